#pragma once

#include "printersink.h"

#include <QString>

// Sends a laid-out report, exported to a PDF file, by mail. This version has no report
// mail: the default refuses with kNoReportMail.
class ReportMail
{
public:
    virtual ~ReportMail() = default;
    // `pdfFile` is the exported report (the caller removes it afterwards); `reportFile` is
    // the layout's name.
    virtual PrintResult SendReportMail(const QString& pdfFile, const QString& reportFile);
};

inline constexpr char16_t kNoReportMail[] = u"Raporu e-posta ile gönderme bu sürümde henüz yok.";

// The report mail in force; never null.
ReportMail& CurrentReportMail();
// Installs `mail` (not owned; nullptr restores the default).
void SetReportMail(ReportMail* mail);
