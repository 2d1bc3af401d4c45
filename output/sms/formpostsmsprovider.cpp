#include "formpostsmsprovider.h"

#include "httpexchange.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

HttpReply Post(const QString& url, const QByteArray& body)
{
    HttpRequest request;
    request.url = url;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = body;
    request.timeoutMs = kFormPostTimeoutMs;
    return CredentialExchange(request);
}

} // namespace

FormPostSmsProvider::FormPostSmsProvider(QString url) : mUrl(std::move(url)) {}

QByteArray FormPostSmsProvider::FormBody(const QList<QPair<QString, QString>>& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

SmsResult FormPostSmsProvider::Send(const SmsAccount& account, const QString& number, const QString& message)
{
    const HttpReply reply = Post(mUrl, FormBody({{u"apiNo"_s, u"1"_s},
                                                {u"user"_s, account.user},
                                                {u"pass"_s, account.password},
                                                {u"mesaj"_s, message},
                                                {u"numaralar"_s, number},
                                                {u"baslik"_s, account.originator}}));
    SmsResult result = GatewayAnswer(reply);
    if (result.outcome == SmsResult::Outcome::Unreachable)
        result.reason = PageNotOpenedText(mUrl, reply);
    return result;
}

SmsCredit FormPostSmsProvider::Credit(const SmsAccount& account)
{
    SmsCredit credit;
    const HttpReply reply =
        Post(mUrl, FormBody({{u"apiNo"_s, u"2"_s}, {u"user"_s, account.user}, {u"pass"_s, account.password}}));
    if (!reply.Answered())
        credit.error = PageNotOpenedText(mUrl, reply);
    else if (!reply.Success())
        credit.error = HttpStatusText(reply);
    else
        credit.credit = QString::fromUtf8(reply.body).trimmed();
    return credit;
}
