#pragma once

#include "smsprovider.h"

#include <QString>

// Where the default provider's gateway answers on its host.
inline constexpr char16_t kMobilusPath[] = u"/com.mobilus";

// The default provider's XML protocol: a message "MainmsgBody" or a report query
// "MainReportRoot" sent as the body of a GET to the gateway, answered by a reply code
// ("01" … "16", see MobilusReplyMessage) or the result. The account name is user, "-",
// company.
class MobilusSmsProvider : public SmsProvider
{
public:
    // `gateway`: scheme, host and port; kMobilusPath is added.
    explicit MobilusSmsProvider(const QString& gateway);

    SmsResult Send(const SmsAccount& account, const QString& number, const QString& message) override;
    // The reply's text before the first line feed is the credit; each following line ended
    // by a line feed names one sender (a last line without one is dropped).
    SmsCredit Credit(const SmsAccount& account) override;
    bool NeedsCredit() const override { return true; }
    bool NeedsOriginator() const override { return true; }

    // The request bodies, as sent.
    static QByteArray SendBody(const SmsAccount& account, const QString& number, const QString& message);
    static QByteArray CreditBody(const SmsAccount& account);

private:
    QString mUrl;
};
