#pragma once

#include "smsprovider.h"

#include <QString>

// The SOAP protocol of the provider ttmesaj ("SMS Firma" = "ttmesaj"): sendSingleSMS of
// the service with the company code as the sender name. An answer holding "*OK*" is a
// sent message (the answer without it is logged), one beginning with "WP:" too (logged
// empty); any other answer is a refusal. The service has no credit query.
class TTMesajSmsProvider : public SmsProvider
{
public:
    // `endpoint`: the service's address; empty for the one of the settings.
    explicit TTMesajSmsProvider(QString endpoint = {});

    SmsResult Send(const SmsAccount& account, const QString& number, const QString& message) override;
    bool HasCreditQuery() const override { return false; }
    SmsCredit Credit(const SmsAccount& account) override;

private:
    QString mEndpoint;
};
