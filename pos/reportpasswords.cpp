#include "reportpasswords.h"

XReportAccess CheckXReportPassword(const QString&, QString*)
{
    return XReportAccess::Refused;
}

bool AskReportPassword(const QString&, const QString&, const QString&)
{
    return false;
}

bool SetReportPassword(const QString&, const QString&, const QString&)
{
    return false;
}
