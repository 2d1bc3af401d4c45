#include "mobilussmsprovider.h"

#include "httpexchange.h"
#include "soapenvelope.h"

#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

QByteArray Document(const QString& root, const QList<QPair<QString, QString>>& elements)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartElement(root);
    for (const auto& [name, value] : elements)
        WriteXmlTextElement(writer, QString(), name, value);
    writer.writeEndElement();
    return out;
}

QString AccountName(const SmsAccount& account)
{
    return account.user + u'-' + account.company;
}

HttpReply Ask(const QString& url, const QByteArray& body)
{
    HttpRequest request;
    // The gateway reads its request from the body of a GET.
    request.method = u"GET"_s;
    request.url = url;
    request.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    request.body = body;
    return CredentialExchange(request);
}

} // namespace

MobilusSmsProvider::MobilusSmsProvider(const QString& gateway)
{
    QString base = gateway.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    if (!base.isEmpty())
        mUrl = base + QString::fromUtf16(kMobilusPath);
}

QByteArray MobilusSmsProvider::SendBody(const SmsAccount& account, const QString& number, const QString& message)
{
    return Document(u"MainmsgBody"_s, {{u"UserName"_s, AccountName(account)},
                                       {u"PassWord"_s, account.password},
                                       {u"Action"_s, u"0"_s},
                                       {u"Mesgbody"_s, message},
                                       {u"Numbers"_s, number},
                                       {u"Originator"_s, QString()},
                                       {u"SDate"_s, QString()}});
}

QByteArray MobilusSmsProvider::CreditBody(const SmsAccount& account)
{
    return Document(u"MainReportRoot"_s,
                    {{u"UserName"_s, AccountName(account)}, {u"PassWord"_s, account.password}, {u"Action"_s, u"4"_s}});
}

SmsResult MobilusSmsProvider::Send(const SmsAccount& account, const QString& number, const QString& message)
{
    SmsResult result = GatewayAnswer(Ask(mUrl, SendBody(account, number, message)));
    if (result.Sent()) {
        if (const QString refusal = MobilusReplyMessage(result.answer); !refusal.isEmpty()) {
            result.outcome = SmsResult::Outcome::Refused;
            result.reason = refusal;
        }
    }
    return result;
}

SmsCredit MobilusSmsProvider::Credit(const SmsAccount& account)
{
    SmsCredit credit;
    const HttpReply reply = Ask(mUrl, CreditBody(account));
    if (!reply.Success()) {
        const QString why = reply.Answered() ? HttpStatusText(reply) : reply.error;
        credit.error = u"Sunucudan bilgi alınamıyor. (393) "_s + why;
        return credit;
    }
    const QString text = QString::fromUtf8(reply.body);
    if (const QString refusal = MobilusReplyMessage(text); !refusal.isEmpty()) {
        credit.error = refusal;
        return credit;
    }
    const qsizetype firstBreak = text.indexOf(u'\n');
    if (firstBreak < 0) {
        credit.error = u"Rapor bilgisi işlenemiyor. (397)"_s;
        return credit;
    }
    credit.credit = text.left(firstBreak).trimmed();
    qsizetype start = firstBreak + 1;
    for (qsizetype end = text.indexOf(u'\n', start); end >= 0; end = text.indexOf(u'\n', start)) {
        const QString name = text.mid(start, end - start).trimmed();
        if (!name.isEmpty())
            credit.originators.append(name);
        start = end + 1;
    }
    if (credit.originators.isEmpty())
        credit.error = u"Rapor bilgisi işlenemiyor. (397)"_s;
    return credit;
}
