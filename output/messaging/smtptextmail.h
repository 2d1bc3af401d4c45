#pragma once

#include "textmail.h"

#include <utility>

// The text mail over the site's mail account: TFMailForm asks the recipients with the
// subject and text filled in.
class SmtpTextMail : public TextMail
{
public:
    // `caFile`: certificates the server's is checked against instead of the system's.
    explicit SmtpTextMail(QString caFile = {}) : mCaFile(std::move(caFile)) {}
    PrintResult SendText(const QString& subject, const QString& body) override;

private:
    QString mCaFile;
};
