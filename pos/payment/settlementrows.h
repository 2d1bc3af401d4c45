#pragma once

#include "billtotals.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <span>
#include <vector>

// The amounts and rows of a settlement, computed from a snapshot of the bill without a
// database: income-group terms, the apportioning of a paid share over the groups, the folio
// and account rows, the guest-limit and staff-posting decisions and the share input checks.
// Every amount named in kuruş is a whole number of minor units.

// The bill's payment shares in kuruş.
struct SettlementShares
{
    qint64 cash = 0;    // ONAKIT
    qint64 card = 0;    // OKK
    qint64 ticket = 0;  // OTICKET
    qint64 ticket2 = 0; // OTICKET2
    qint64 ticket3 = 0; // OTICKET3
    qint64 open = 0;    // OACIK
};

// One bill line with its product's income group; comment lines are not among them.
struct SnapshotLine
{
    qint64 counter = 0;      // ADSSATIR.COUNTER
    QString group;           // STOK.GGRUP
    bool hasGroup = false;   // a GELIRGRUP row of that code exists
    bool odenmez = false;    // STOK.ODENMEZ
    QString productName;     // STOK.ADI, for the refusal of a line without income group
    double quantity = 0;     // ADET
    double unitPrice = 0;    // BIRIMFIYAT
    double lineDiscount = 0; // ADSSATIR.INDORAN, a fraction
};

// The bill as the settlement read it inside its transaction.
struct BillSnapshot
{
    qint64 counter = 0; // FISCOUNTER
    QString dept, tableNo, type, fkisino, modano, kkturu;
    qint64 fisNo = 0, mkno = 0, musteriId = 0;
    double indOran = 0, servisOran = 0; // percent
    qint64 total = 0;                   // TOPLAM in kuruş
    SettlementShares stored;            // the shares on the bill
    QDateTime closeTime;                // KSAATI, also the bill's stamp
    QDate date;                         // the program date
    std::vector<SnapshotLine> lines;
};

// Which lines a term covers: all, those of ODENMEZ products, or the others.
enum class LineFilter
{
    All,
    Odenmez,
    Payable
};

// The amounts of one income group: net and line discount in kuruş, gross (quantity × price)
// and gross with the bill discount unrounded.
struct GroupTerms
{
    QString group;
    qint64 net = 0, lineDiscount = 0;
    double gross = 0, grossWithBillDisc = 0;
};

// The income groups of the lines `filter` covers, in the order they first appear.
std::vector<GroupTerms> AmountTerms(const BillSnapshot& bill, LineFilter filter);
// `share` split by `weights`, each part rounded to a kuruş, the residue on the last part, so
// the parts sum to `share`; all parts 0 when the weights sum to 0.
std::vector<qint64> Apportion(qint64 share, std::span<const qint64> weights);

// What every row of one settlement shares.
struct PostingContext
{
    qint64 folioNo = 0; // FOLYONO and ILKKNO
    QString folioCurrency, baseCurrency, deptName, waiter;
    double rate = 1; // of folioCurrency, 1 for the base currency
    QDate programDate;
    std::optional<qint64> cariId; // staff rows only
};

// One FOLYOISL row.
struct FolioRow
{
    std::optional<qint64> cariId;
    std::optional<QString> group; // GELIRGRUBU; none on payment rows
    qint64 folioNo = 0;
    QString dept;
    double borc = 0, dovizTutar = 0, indTutar = 0;
    QString dovizKodu, iade;
    QDate tarih;
    qint64 adisyon = 0;
    QString kisiNo;
    QDateTime saat;
    QString yetkili, eno;
};

// The guest folio's revenue rows for the open share.
std::vector<FolioRow> GuestFolioRows(const BillSnapshot& bill, const PostingContext& ctx);
// The staff folio's revenue rows of the lines `filter` covers.
std::vector<FolioRow> StaffFolioRows(const BillSnapshot& bill, const PostingContext& ctx, LineFilter filter);
// The cash folio's revenue rows for a cash or card share (kuruş).
std::vector<FolioRow> CashRevenueRows(const BillSnapshot& bill, const PostingContext& ctx, qint64 share);
// The cash folio's payment row of `registerCode` for a share (kuruş).
FolioRow CashPaymentRow(const BillSnapshot& bill, const PostingContext& ctx, const QString& registerCode,
                        qint64 share);

// One CARIISL row: a staff posting, or the open share of a customer-account settlement.
struct AccountRow
{
    qint64 cariId = 0;
    QString group;
    double borc = 0;
    int islemNo = 0;
    QString islTur;
    int subeId = 0;
    bool open = false; // the customer-account row
    QDate tarih;
    qint64 adisyonId = 0;
    QString dept, kyapan, evrakNo;
};

// The staff account rows of the payable lines.
std::vector<AccountRow> StaffAccountRows(const BillSnapshot& bill, const PostingContext& ctx);
// The customer-account row of the open share.
AccountRow OpenAccountRow(const BillSnapshot& bill, const PostingContext& ctx, qint64 cariId, int subeId);

// The guest-limit decision on the balance after the bill (kuruş).
enum class LimitVerdict
{
    Pass,
    Warn,
    Refuse
};
LimitVerdict GuestLimit(qint64 balance, qint64 limit, qint64 max);

// How a staff bill is posted: refused with a text, to the account, or to the folio after
// asking about the shortfall (kuruş).
struct StaffPlan
{
    enum Kind
    {
        Refuse,
        AccountRows,
        AskThenFolio
    } kind = Refuse;
    QString refusal;
    qint64 shortfall = 0;
};
// a, b: the ODENMEZ and payable net; c: the account balance; f, fAgain: the folio balance
// and its second read; limit, upper: account limit and folio upper limit; all kuruş.
StaffPlan PlanStaffPosting(qint64 a, qint64 b, qint64 c, qint64 f, qint64 fAgain, qint64 limit, qint64 upper,
                           bool accountOnly);

// A typed share in kuruş, read as every typed number is (ReadNumberText) with at most two
// decimals; none when the text is not such an amount.
std::optional<qint64> ParseShare(const QString& text);
// The refusal text when the shares do not pay `total` (kuruş) exactly; none when they do.
std::optional<QString> CheckShares(const SettlementShares& shares, qint64 total);
// What is left to pay of `total` (kuruş) after the shares typed so far: 0 once they cover it,
// never of the opposite sign to the total.
qint64 RemainingToPay(const SettlementShares& shares, qint64 total);

// A change of one bill line a screen prepared but did not write: its sales group, discount
// (INDID text and a fraction) and unit price.
struct PendingLineChange
{
    qint64 counter = 0; // ADSSATIR.COUNTER
    QString salesGroup, indId;
    double discount = 0, unitPrice = 0;
};

// Changes of the bill's payer and lines that the settlement writes inside its own
// transaction, on the bill as it was when `baseStamp` (KSAATI) was read.
struct PendingBillChanges
{
    QDateTime baseStamp;
    QString tur, fkisino, musteriKodu, musteriAdi, modano, modaadi, fyaziyla;
    qint64 mkno = 0, musteriId = 0, secIndId = 0;
    std::optional<double> indOran; // percent; none keeps the bill's
    std::vector<PendingLineChange> lines;
};

// One stored line of the bill by its COUNTER, comment and product-less lines included, for
// the totals after pending changes.
struct CountedTotalsLine
{
    qint64 counter = 0;
    TotalsLine line;
};

// `bill` with `pending` laid over it: payer fields, the bill discount and the lines by
// counter; `total` recomputed over every line of `allLines` (changed ones replaced) with
// the bill's service and `decimals`. Also returns the totals through `totals` when given.
BillSnapshot OverlayPending(BillSnapshot bill, const PendingBillChanges& pending,
                            std::span<const CountedTotalsLine> allLines, int decimals,
                            BillTotals* totals = nullptr);
