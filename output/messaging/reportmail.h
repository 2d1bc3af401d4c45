#pragma once

#include "printersink.h"

#include <QString>
#include <QStringList>

// What a report's layout and data say about its mail: the addresses, the subject and the
// text the user starts from.
struct ReportMailInfo
{
    QStringList recipients;
    QString subject;
    QString body;
};

// Sends a laid-out report, exported to a PDF file, by mail. The default (no mail wired)
// refuses with kNoReportMail.
class ReportMail
{
public:
    virtual ~ReportMail() = default;
    // `pdfFile` is the exported report (the caller removes it afterwards); `reportFile` is
    // the layout's name. A user who cancels the mail is no failure.
    virtual PrintResult SendReportMail(const QString& pdfFile, const QString& reportFile,
                                       const ReportMailInfo& info);
};

inline constexpr char16_t kNoReportMail[] = u"Raporu e-posta ile gönderme bu sürümde henüz yok.";

// The report mail in force; never null.
ReportMail& CurrentReportMail();
// Installs `mail` (not owned; nullptr restores the default).
void SetReportMail(ReportMail* mail);
