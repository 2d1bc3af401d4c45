#pragma once

#include "reportmail.h"

#include <utility>

// The report mail over the site's mail account: TFMailForm shows the mail filled from the
// layout (recipients, subject, text) for the user to check, then it goes with the PDF
// attached.
class SmtpReportMail : public ReportMail
{
public:
    // `caFile`: certificates the server's is checked against instead of the system's.
    explicit SmtpReportMail(QString caFile = {}) : mCaFile(std::move(caFile)) {}
    PrintResult SendReportMail(const QString& pdfFile, const QString& reportFile,
                               const ReportMailInfo& info) override;

private:
    QString mCaFile;
};
