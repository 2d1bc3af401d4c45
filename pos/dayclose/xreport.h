#pragma once

#include "eabort.h"
#include "timewindow.h"
#include "xreportsettings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class QSqlRecord;
class TSorvanaDB;

// Which bills an X report covers: one department's or all departments' (general), within a
// closing-time window, optionally only the receipted ones; or exactly the bills of a running
// Z report (zSet), whatever the other members say.
struct XReportRequest
{
    QString dept{};     // department code (ADISYON.DEPKODU)
    QString deptName{}; // shown under the heading of a department's report
    bool general = false;
    bool receiptedOnly = false;
    TimeWindow window{};
    std::optional<qint64> zSet{}; // ZRAPSET.ZRAPID
};

// What the report prints besides the data: the clock, the program date, the local currency
// (left out of the currency block; LocalCurrency when empty) and, when given, the block
// switches (else read from the settings).
struct XReportContext
{
    QDateTime now{};
    QDate programDate{};
    QString localCurrency{};
    std::optional<XReportSwitches> switches{};
};

// The totals of one run, money in kuruş.
struct XReportTotals
{
    // Sales bills only (TUR "SATIS").
    qint64 cash = 0, card = 0, open = 0;
    qint64 ticket[4]{};
    qint64 sales = 0, discounts = 0, service = 0;
    int bills = 0;
    double covers = 0;
    // TOPLAM by bill type; "SATIS" and "SOLD" are both sale.
    qint64 sale = 0, staff = 0, unpaid = 0, comp = 0, waste = 0;

    // Cash, card, the four tickets and open account.
    qint64 Collected() const;
    // The five type totals.
    qint64 AllTypes() const;
};

// No bill matches the request: "X Raporu Almak İçin Adisyon Yok".
class EXReportEmpty : public ESystemError
{
public:
    EXReportEmpty();
};

// The bill condition of the request in the system's SQL (over ADISYON), its values appended
// to `binds`.
QString XReportCondition(const XReportRequest& request, QVariantList& binds);

// Adds one bill (a row with TUR, INDTOPLAM, SERVISTUTAR, TOPLAM, ONAKIT, OKK, OTICKET,
// OTICKET2-4, OACIK, KISI) to the totals.
void AddBillToXReport(XReportTotals& totals, const QSqlRecord& bill);

// The totals of the request's bills; throws EXReportEmpty when there is none, database
// errors as they come. Reads only.
XReportTotals CollectXReportBills(TSorvanaDB& db, const XReportRequest& request);

// The report's text, 31 characters a line, block by block. Reads only. Errors inside the
// currency, card, ticket, income-group, cost and waiter blocks drop the rest of that block
// (logged); other errors are thrown.
QStringList BuildXReportText(TSorvanaDB& db, const XReportRequest& request, const XReportTotals& totals,
                             const XReportContext& context);

// Collect and build in one call (EXReportEmpty when there is no bill).
QStringList XReportText(TSorvanaDB& db, const XReportRequest& request, const XReportContext& context);
