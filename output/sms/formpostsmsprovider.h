#pragma once

#include "smsprovider.h"

#include <QString>

// The HTML-form protocol ("URL Post SMS Aktif"): the fields posted to "URL Post SMS
// Adresi", a send as apiNo=1, user, pass, mesaj, numaralar, baslik and a credit query as
// apiNo=2, user, pass. A reply must arrive within kFormPostTimeoutMs.
class FormPostSmsProvider : public SmsProvider
{
public:
    explicit FormPostSmsProvider(QString url);

    SmsResult Send(const SmsAccount& account, const QString& number, const QString& message) override;
    // The whole reply is the credit; the protocol names no senders.
    SmsCredit Credit(const SmsAccount& account) override;
    bool NeedsCredit() const override { return true; }

    // The fields in order, form-encoded as posted.
    static QByteArray FormBody(const QList<QPair<QString, QString>>& fields);

private:
    QString mUrl;
};

inline constexpr int kFormPostTimeoutMs = 5000;
