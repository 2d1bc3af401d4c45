#include "xreport.h"

#include <QSqlRecord>

qint64 XReportTotals::Collected() const
{
    return cash + card + ticket[0] + ticket[1] + ticket[2] + ticket[3] + open;
}

qint64 XReportTotals::AllTypes() const
{
    return sale + staff + unpaid + comp + waste;
}

EXReportEmpty::EXReportEmpty()
    : ESystemError(QStringLiteral("X Raporu Almak İçin Adisyon Yok"))
{
}

QString XReportCondition(const XReportRequest&, QVariantList&)
{
    return QStringLiteral("1=1");
}

void AddBillToXReport(XReportTotals&, const QSqlRecord&) {}

XReportTotals CollectXReportBills(TSorvanaDB&, const XReportRequest&)
{
    throw EXReportEmpty();
}

QStringList BuildXReportText(TSorvanaDB&, const XReportRequest&, const XReportTotals&, const XReportContext&)
{
    return {};
}

QStringList XReportText(TSorvanaDB& db, const XReportRequest& request, const XReportContext& context)
{
    return BuildXReportText(db, request, CollectXReportBills(db, request), context);
}
