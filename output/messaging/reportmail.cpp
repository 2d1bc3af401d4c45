/*
 * Hands callers the installed report mail, or a built-in refusing one while the pointer is null;
 * an installed object must outlive its use here.
 */
#include "reportmail.h"

namespace {
ReportMail gNotBuilt;
ReportMail* gCurrent = nullptr;
} // namespace

PrintResult ReportMail::SendReportMail(const QString& /*pdfFile*/, const QString& /*reportFile*/,
                                       const ReportMailInfo& /*info*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoReportMail));
}

ReportMail& CurrentReportMail()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetReportMail(ReportMail* mail)
{
    gCurrent = mail;
}
