#include "xmlpostsmsprovider.h"

#include "auditlog.h"
#include "httpexchange.h"
#include "maskedstatement.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

SmsAccount WithoutPassword(SmsAccount account)
{
    account.password.clear();
    return account;
}

} // namespace

XmlPostSmsProvider::XmlPostSmsProvider(QString messageUrl, QString creditUrl, QString messageTemplate,
                                       QString creditTemplate)
    : mMessageUrl(std::move(messageUrl)), mCreditUrl(std::move(creditUrl)),
      mMessageTemplate(std::move(messageTemplate)), mCreditTemplate(std::move(creditTemplate))
{
}

QString XmlPostSmsProvider::MessageBody(const QString& messageTemplate, const SmsAccount& account,
                                        const QString& number, const QString& message)
{
    return FillSmsTemplate(messageTemplate, {{u"[UNAME]"_s, account.user},
                                             {u"[PWD]"_s, account.password},
                                             {u"[KONU]"_s, account.company},
                                             {u"[MESAJ]"_s, message},
                                             {u"[TELNO]"_s, number}});
}

QString XmlPostSmsProvider::CreditBody(const QString& creditTemplate, const SmsAccount& account)
{
    return FillSmsTemplate(creditTemplate, {{u"[UNAME]"_s, account.user}, {u"[PWD]"_s, account.password}});
}

QString XmlPostSmsProvider::LogName()
{
    return u"Sms_"_s + QDate::currentDate().toString(u"dd.MM.yy") + u".log"_s;
}

SmsResult XmlPostSmsProvider::Post(const QString& url, const QString& body, const QString& shownBody,
                                   const QString& password)
{
    LogAction(LogName(), u"Gönderilen :"_s + shownBody);
    HttpRequest request;
    request.url = url;
    request.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    request.body = body.toUtf8();
    const HttpReply reply = CredentialExchange(request);
    SmsResult result = GatewayAnswer(reply);
    result.answer = MaskedSecrets(result.answer, {password});
    result.reason = MaskedSecrets(result.reason, {password});
    LogAction(LogName(), u"Sms Sonuç:"_s + (result.outcome == SmsResult::Outcome::Unreachable
                                                 ? result.reason
                                                 : MaskedSecrets(QString::fromUtf8(reply.body), {password})));
    return result;
}

SmsResult XmlPostSmsProvider::Send(const SmsAccount& account, const QString& number, const QString& message)
{
    return Post(mMessageUrl, MessageBody(mMessageTemplate, account, number, message),
                MessageBody(mMessageTemplate, WithoutPassword(account), number, message), account.password);
}

SmsCredit XmlPostSmsProvider::Credit(const SmsAccount& account)
{
    const SmsResult result =
        Post(mCreditUrl, CreditBody(mCreditTemplate, account), CreditBody(mCreditTemplate, WithoutPassword(account)),
             account.password);
    SmsCredit credit;
    if (result.Sent())
        credit.credit = result.answer;
    else
        credit.error = result.reason;
    return credit;
}
