#pragma once

#include "smsprovider.h"

#include <QString>

// The XML-POST protocol ("XML Post SMS Aktif"): the message template filled and posted to
// the message address, the credit template to the credit address. Each post is written to
// the day's log "Sms_dd.mm.yy.log" (the body without the password, then the reply).
class XmlPostSmsProvider : public SmsProvider
{
public:
    XmlPostSmsProvider(QString messageUrl, QString creditUrl, QString messageTemplate, QString creditTemplate);

    // [UNAME] user, [PWD] password, [KONU] company, [MESAJ] message, [TELNO] number.
    SmsResult Send(const SmsAccount& account, const QString& number, const QString& message) override;
    // The whole reply is the credit.
    SmsCredit Credit(const SmsAccount& account) override;
    bool NeedsCompany() const override { return false; }

    static QString MessageBody(const QString& messageTemplate, const SmsAccount& account, const QString& number,
                               const QString& message);
    static QString CreditBody(const QString& creditTemplate, const SmsAccount& account);
    // The day's log file name.
    static QString LogName();

private:
    // Posts `body`; `shownBody` is what the log keeps of it. The reply, logged and returned,
    // never shows `password`, also when the gateway echoes the request.
    SmsResult Post(const QString& url, const QString& body, const QString& shownBody, const QString& password);

    QString mMessageUrl;
    QString mCreditUrl;
    QString mMessageTemplate;
    QString mCreditTemplate;
};
