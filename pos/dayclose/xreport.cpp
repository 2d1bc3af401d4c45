/*
 * Turns the bills a request selects into the text lines of an X report. CollectXReportBills reads
 * the matching ADISYON rows once and sums them in kuruş through AddBill; XReportBuilder then
 * prints those totals and runs further queries for the blocks that need rows of their own.
 * XReportCondition supplies the bill filter to both steps, so totals and blocks select by the same
 * rule. Totals have to be collected first, since the builder only reads them: XReportText does
 * both steps in order, while BuildXReportText takes totals the caller already has. The builder
 * appends to one list, so its call order is the order of the report.
 */
#include "xreport.h"

#include "appglobals.h"
#include "billtotals.h"
#include "displayformat.h"
#include "edatabaseerror.h"
#include "sqlbasics.h"
#include "sqlroutines.h"
#include "tsorvanadb.h"
#include "turkishtext.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Opens the report in Heading and closes it at the end of StaffBills.
const QString kTitle = u" ***** SORVANA POS SISTEM *****"_s;
// The two rule lines of the report.
const QString R31 = u"-------------------------------"_s;
const QString R25 = u"------------------------- -----"_s;
const QString kProductHeading = u"URUN ADI       MIKT      TUTARI"_s;
const QString kProductRule = u"-------------- ---- -----------"_s;

// Sums stay in whole kuruş and become a fraction only here, for printing: 12345 gives 123.45.
double Money(qint64 kurus)
{
    return double(kurus) / 100.0;
}

QString Num(const QString& pattern, double value)
{
    return FormatSpec(pattern, value);
}

QString Text(const QString& pattern, const QString& value)
{
    return FormatSpec(pattern, value);
}

// "%13.2n" of an amount.
QString Amount(qint64 kurus)
{
    return Num(u"%13.2n"_s, Money(kurus));
}

// `part` of `base` in percent, "%5.0f"; a base of 0 counts as 1.
QString Share(double part, double base)
{
    // With a base of 10000 a part of 2500 prints as 25. When part and base are both 0 the result
    // is 0 rather than a division by zero.
    return Num(u"%5.0f"_s, part * 100.0 / (base == 0 ? 1.0 : base));
}

// The same followed by "%".
QString SharePct(double part, double base)
{
    return Share(part, base) + u'%';
}

// A name and an amount, "%-15s%14.2n".
QString NameAmount(const QString& name, double amount)
{
    return Text(u"%-15s"_s, name) + Num(u"%14.2n"_s, amount);
}

// The report as it grows, with the request's bill condition at hand for every block.
class XReportBuilder
{
public:
    // The settings are read only when the context brings no switches of its own. Request, totals
    // and context are kept by reference, so they must outlive the builder; BuildXReportText builds
    // and uses it within one statement.
    XReportBuilder(TSorvanaDB& db, const XReportRequest& request, const XReportTotals& totals,
                   const XReportContext& context)
        : mDb(db), mRequest(request), mTotals(totals), mContext(context),
          mSwitches(context.switches ? *context.switches : ReadXReportSwitches())
    {}

    // Each block appends its own lines, so moving a call moves the block. The account payments
    // depend on `general` and not on a switch, because their own switch hides just a part of them.
    // The staff block needs its switch and also a request that is not limited to receipted bills,
    // unless the request is a Z set.
    QStringList Build()
    {
        Heading();
        if (mSwitches.sales)
            Collections();
        if (mRequest.general)
            AccountPayments();
        if (mSwitches.currencies)
            Currencies();
        if (mSwitches.cardTypes)
            CardTypes();
        if (mSwitches.ticketTypes)
            TicketTypes();
        // Added whether or not the blocks around it are switched on. It also serves as the blank
        // line after the ticket block, which adds none itself.
        mLines << QString();
        if (mSwitches.discountService)
            DiscountService();
        if (mSwitches.allTypes)
            AllTypes();
        mLines << QString();
        if (mSwitches.returnedProducts)
            ReturnedProducts();
        if (mSwitches.productsSold)
            ProductsSold();
        if (mSwitches.incomeGroups)
            IncomeGroups();
        if (mSwitches.cost)
            Cost();
        if (mSwitches.waiters)
            Waiters();
        // A Z's set is every bill of the day, receipted or not.
        if (mSwitches.staffBills && (!mRequest.receiptedOnly || mRequest.zSet))
            StaffBills();
        return mLines;
    }

private:
    // The rows of `sql` (whose text has "%1" where the bill condition goes), the condition's
    // values bound first and `more` after them.
    void Read(const QString& sql, const QVariantList& more, const std::function<void(QSqlQuery&)>& row)
    {
        // Placeholders are filled by position, so `%1` has to stand before any `?` of the caller's
        // own text. In the currency query with a full-day, receipted, general request the values
        // are 1 for FISLI and then the currency code; the other way round each would land in the
        // wrong comparison.
        QVariantList binds;
        const QString condition = XReportCondition(mRequest, binds);
        binds << more;
        mDb.ExecRead(sql.arg(condition), binds, [&](QSqlQuery& q) {
            while (q.next())
                row(q);
        });
    }

    // A block whose failure drops only the rest of it: its lines are kept back until all
    // of them are read, and the error is logged. Inside the caller's transaction it runs in
    // a savepoint of its own, so the transaction stays usable.
    void Tolerant(const std::function<void(QStringList&)>& body)
    {
        // The caller puts its heading into mLines before this call, so after a failure the heading
        // stays and the lines collected here are dropped together, including the rows already
        // read. Only an ESystemError is handled; anything else passes through.
        QStringList lines;
        try {
            RunInSavepoint(mDb, [&] { body(lines); });
        } catch (const ESystemError& error) {
            // A lost connection drops every block after it: the report is not given half read.
            const auto* dbError = dynamic_cast<const EDatabaseError*>(&error);
            // Rethrown as it is, so the whole report fails and Build returns nothing.
            if (dbError && dbError->ErrorKind() == EDatabaseError::Kind::ConnectionFailed)
                throw;
            SaveErrorLog(ErrorLogText(error));
            return;
        }
        // Reached only when the body ran to its end, so a block's rows and its closing total
        // appear together or not at all.
        mLines << lines;
    }

    void Heading()
    {
        // The clock's date and the program date are printed separately because they can differ,
        // for example when a business day is still open after midnight.
        mLines << kTitle << QString()
               << u"            TARIH   :"_s + mContext.now.date().toString(u"dd.MM.yyyy"_s)
               << u"            P.TARIH :"_s + mContext.programDate.toString(u"dd.MM.yyyy"_s)
               << u"            SAAT    :"_s + mContext.now.time().toString(u"HH:mm:ss"_s) << QString()
               << (mRequest.general ? u"Genel X Raporu"_s : mRequest.deptName);
    }

    void Collections()
    {
        const XReportTotals& t = mTotals;
        // The divisor of the three shares. With cash 6000, card 3000, open 1000 and no tickets it
        // is 10000, and the lines show 60, 30 and 10. Tickets have no line here but count in the
        // divisor and in ALINAN.
        const double collected = double(t.Collected());
        // ALINAN's share is the fixed 100%, also when nothing was collected. KALAN is sales less
        // everything collected, so it turns negative when more was collected than sold.
        mLines << QString() << u"  S A T I S     A N A L I Z I  "_s << R31 << QString()
               << u"TAHSILAT TOPLAMLARI       ORAN%"_s << R25
               << u"NAKIT   : "_s + Amount(t.cash) + Share(double(t.cash), collected)
               << u"K KARTI : "_s + Amount(t.card) + Share(double(t.card), collected)
               << u"KREDI   : "_s + Amount(t.open) + Share(double(t.open), collected) << R25
               << u"ALINAN  : "_s + Amount(t.Collected()) + SharePct(1, 1) << R25
               << u"TOPLAM  : "_s + Amount(t.sales) << R25
               << u"KALAN   : "_s + Amount(t.sales - t.Collected());
    }

    // Account movements of the program date; for the general report only.
    void AccountPayments()
    {
        // The day is a half-open range, from its midnight up to but not including the next one.
        // This takes in movements at any time of day, even in the last fraction of a second, and
        // needs no function around the TARIH column.
        const QDateTime dayStart(mContext.programDate, QTime(0, 0));
        const QDateTime nextDay(mContext.programDate.addDays(1), QTime(0, 0));
        mLines << QString() << QString();
        qint64 accountCash = 0;
        // The switch covers only the list by kind; the total and the cash summary below it are
        // printed for every general report.
        if (mSwitches.accountPayments) {
            mLines << u"CARI ODEMELER "_s << R31;
            mDb.ExecRead(
                u"SELECT ENO AS ODEME, SUM(ALACAK) AS TUTAR FROM MUSTISL WHERE TARIH >= ? AND TARIH < ? "
                u"GROUP BY ENO HAVING SUM(ALACAK) <> 0 ORDER BY ENO"_s,
                {dayStart, nextDay}, [&](QSqlQuery& q) {
                    while (q.next()) {
                        const QString kind = q.value(0).toString();
                        const double amount = q.value(1).toDouble();
                        mLines << NameAmount(kind, amount);
                        // The kind is a code typed in ASCII: "nakit" is cash, "nakıt" is not.
                        const QString code = kind.trimmed();
                        if (code.isEmpty() || code.compare(u"NAKIT"_s, Qt::CaseInsensitive) == 0)
                            accountCash = MinorUnits(amount, 2);
                    }
                });
        }
        // Asked as a query of its own, so the total is there even when the list above is switched
        // off.
        const double accountTotal =
            mDb.Scalar(u"SELECT SUM(ALACAK) AS TUTAR FROM MUSTISL WHERE TARIH >= ? AND TARIH < ?"_s,
                       {dayStart, nextDay})
                .toDouble();
        // Account cash and sales cash are added in kuruş and converted once, so the last line is
        // the exact sum of the two amounts held.
        mLines << R31 << NameAmount(u"CARI TOPLAM "_s, accountTotal) << QString() << QString()
               << u"NAKIT KASA TOPLAM "_s << R31 << NameAmount(u"SATIS NAKIT  :"_s, Money(mTotals.cash))
               << NameAmount(u"CARI NAKIT   :"_s, Money(accountCash)) << R31
               << NameAmount(u"TOPLAM NAKIT :"_s, Money(accountCash + mTotals.cash)) << QString()
               << QString();
    }

    // Sales bills grouped by one column with one amount, as name and amount lines.
    void GroupedAmounts(const QString& heading, const QString& sql, const QVariantList& more,
                        bool closingEmpty)
    {
        // The heading is outside Tolerant and so stays in the report when the query fails. The
        // query must select the name first and the amount second. `closingEmpty` asks for a blank
        // line after the closing rule; the ticket block passes false because Build adds one right
        // after it.
        mLines << heading << R31;
        Tolerant([&](QStringList& lines) {
            Read(sql, more,
                 [&](QSqlQuery& q) { lines << NameAmount(q.value(0).toString(), q.value(1).toDouble()); });
            // Part of the tolerant body, so a failed query leaves out the closing rule too.
            lines << R31;
            if (closingEmpty)
                lines << QString();
        });
    }

    // The context's local currency; the program's (LocalCurrency, "TL" when unset) when it
    // gives none.
    QString LocalCurrencyCode() const
    {
        if (!mContext.localCurrency.isEmpty())
            return mContext.localCurrency;
        return LocalCurrency.isEmpty() ? u"TL"_s : LocalCurrency;
    }

    void Currencies()
    {
        // The currency code is the query's own value and is bound after those of the bill
        // condition. Bills whose DTURU is NULL drop out as well, since a comparison with NULL is
        // not true. Each sum of DTOPLAM is printed as read, with no conversion between currencies.
        GroupedAmounts(u"ALINAN DÖVİZ ANALİZİ "_s,
                       u"SELECT DTURU, SUM(DTOPLAM) AS DDTOPLAM FROM ADISYON WHERE TUR = 'SATIS' AND %1 "
                       u"AND ONAKIT > 0 AND DTURU <> '' AND DTURU <> ? GROUP BY DTURU ORDER BY DTURU"_s,
                       {LocalCurrencyCode()}, true);
    }

    void CardTypes()
    {
        // Card bills without a type are not lost: the NULLs form one group, which is sorted like
        // an empty text and printed with a blank name.
        GroupedAmounts(u"KREDİ KARTI    ANALİZİ "_s,
                       u"SELECT KKTURU, SUM(OKK) AS KKTOPLAM FROM ADISYON WHERE TUR = 'SATIS' AND %1 "
                       u"AND OKK > 0 GROUP BY KKTURU ORDER BY ISNULL(KKTURU, '')"_s,
                       {}, true);
    }

    void TicketTypes()
    {
        GroupedAmounts(u"TİCKET    ANALİZİ              "_s,
                       u"SELECT TICKETTURU, SUM(OTICKET) AS TTOPLAM FROM ADISYON WHERE TUR = 'SATIS' AND %1 "
                       u"AND OTICKET > 0 GROUP BY TICKETTURU ORDER BY ISNULL(TICKETTURU, '')"_s,
                       {}, false);
    }

    void DiscountService()
    {
        const XReportTotals& t = mTotals;
        // The base of both percentages and both averages. With sales of 1000.00, a service of
        // 100.00 prints as 10% and 4 covers give 250.00 each. No covers or no bills count as 1, so
        // the average then shows the sales amount itself.
        const double sales = Money(t.sales);
        mLines << u"INDIRIM VE SERVIS ANALIZI ORT.%"_s << R25
               << u"SERVIS  : "_s + Amount(t.service) + SharePct(Money(t.service), sales)
               << u"INDIRIM : "_s + Amount(t.discounts) + SharePct(Money(t.discounts), sales) << R25
               << QString() << QString() << u"KISI-ADISYON       ORTALAMA(TL)"_s << R31
               << u"KISI    : "_s + Num(u"%6g"_s, t.covers) +
                      Num(u"%13.2n"_s, sales / (t.covers == 0 ? 1.0 : t.covers))
               << u"ADISYON : "_s + Num(u"%6g"_s, double(t.bills)) +
                      Num(u"%13.2n"_s, sales / (t.bills == 0 ? 1.0 : double(t.bills)))
               << R31 << QString();
    }

    void AllTypes()
    {
        const XReportTotals& t = mTotals;
        // The percentages are shares of all five types together, not of sales: with SATIS 80000
        // and staff 20000 they are 80% and 20%. The SATIS line uses `sale`, which also holds SOLD
        // bills, so it can be above the sales total of the other blocks.
        const double all = double(t.AllTypes());
        auto line = [&](const QString& label, qint64 amount) {
            return label + Amount(amount) + SharePct(double(amount), all);
        };
        mLines << QString() << u"      TUM ISLEMLER ANALIZI"_s << R31 << u"ISLEM TOPLAMLARI          ORAN%"_s
               << R25 << line(u"SATIS   : "_s, t.sale) << line(u"PERS/UYE: "_s, t.staff)
               << line(u"ODENMEZ : "_s, t.unpaid) << line(u"IKRAM   : "_s, t.comp)
               << line(u"ZAYI    : "_s, t.waste) << R25
               << u"TOPLAM  : "_s + Amount(t.AllTypes()) + SharePct(1, 1) << QString();
    }

    // A product line: name cut to 14, quantity, amount.
    static QString ProductLine(QSqlQuery& q)
    {
        // Reads the name, quantity and amount from columns 1, 4 and 5. Both product queries select
        // their columns in the same order for this reason; a column added or moved in either has
        // to be matched here.
        return Text(u"%-14.14s"_s, q.value(1).toString()) + Num(u"%5.1f"_s, q.value(4).toDouble()) +
               Num(u"%10.2n"_s, q.value(5).toDouble());
    }

    // Only the returned lines count here, so a return is shown even when the same product
    // was sold again at the same price.
    void ReturnedProducts()
    {
        mLines << u"       IADE URUNLER ANALIZI"_s << R31 << kProductHeading << kProductRule;
        // The condition on ADET works on single lines, before the sums, so quantities and amounts
        // come out negative. Each price and department has its own row: one returned at 50.00 and
        // two at 45.00 give -1.0 with -50.00 and -2.0 with -90.00. The read is not tolerant, so an
        // error here ends the report.
        Read(u"SELECT ADISYON.DEPKODU, URUN.ADI AS URUNADI, URUN.KODU AS URUNKODU, ADSSATIR.BIRIMFIYAT, "
             u"SUM(ADSSATIR.ADET) AS ADETT, SUM(ADSSATIR.BIRIMFIYAT * ADSSATIR.ADET) AS GTOPLAM "
             u"FROM ADSSATIR, ADISYON, STOK AS URUN WHERE URUN.STOKID = ADSSATIR.STOKID "
             u"AND ADSSATIR.FISCOUNTER = ADISYON.FISCOUNTER AND ADSSATIR.ADET < 0 AND %1 "
             u"GROUP BY ADISYON.DEPKODU, URUN.ADI, URUN.KODU, ADSSATIR.BIRIMFIYAT "
             u"ORDER BY URUN.KODU, ADISYON.DEPKODU, ADSSATIR.BIRIMFIYAT"_s,
             {}, [&](QSqlQuery& q) { mLines << ProductLine(q); });
        mLines << QString() << QString();
    }

    void ProductsSold()
    {
        mLines << u"       URUNLER ANALIZI"_s << R31 << kProductHeading << kProductRule;
        // Returned lines are summed in with the sold ones: 3 sold and 1 returned at the same price
        // in one department show as 2.0. A product sold in two departments or at two prices gets a
        // line for each, though neither is printed. Grouping by STOKID keeps apart stock records
        // that share a name and code.
        Read(u"SELECT ADISYON.DEPKODU, URUN.ADI AS URUNADI, URUN.KODU AS URUNKODU, ADSSATIR.BIRIMFIYAT, "
             u"SUM(ADSSATIR.ADET) AS ADETT, SUM(ADSSATIR.BIRIMFIYAT * ADSSATIR.ADET) AS GTOPLAM "
             u"FROM ADSSATIR, ADISYON, STOK AS URUN WHERE URUN.STOKID = ADSSATIR.STOKID "
             u"AND ADSSATIR.FISCOUNTER = ADISYON.FISCOUNTER AND %1 "
             u"GROUP BY ADISYON.DEPKODU, ADSSATIR.STOKID, URUN.ADI, URUN.KODU, ADSSATIR.BIRIMFIYAT "
             u"ORDER BY URUN.KODU, ADISYON.DEPKODU, ADSSATIR.STOKID, ADSSATIR.BIRIMFIYAT"_s,
             {}, [&](QSqlQuery& q) { mLines << ProductLine(q); });
        // These figures come from the collected totals; they are not added up from the product
        // lines above.
        mLines << R31 << u"SERVIS         +"_s + Amount(mTotals.service)
               << u"INDIRIM        -"_s + Amount(mTotals.discounts) << R31
               << u"TUKETILEN URUN: "_s + Amount(mTotals.sales) << QString();
    }

    // Income groups, each net of its lines' discounts (INDORAN is a fraction).
    void IncomeGroups()
    {
        mLines << u"   GELIR GRUPLARI ANALIZI    "_s << R31;
        Tolerant([&](QStringList& lines) {
            qint64 total = 0;
            // The inner query groups by INDORAN as well, because one rate can be applied to a sum
            // only if all its lines share it; the outer one joins the rates of a group again.
            // Lines of 100.00 at 0.10 and 50.00 without discount give 90.00 + 50.00 = 140.00. A
            // NULL rate takes the ELSE branch and counts as no discount.
            Read(u"SELECT SUM(TTUTAR) AS TTUTAR, ADI FROM (SELECT SUBSTRING(GELIRGRUP.ADI, 1, 16) AS ADI, "
                 u"CASE WHEN ADSSATIR.INDORAN > 0 THEN SUM(ADSSATIR.ADET * ADSSATIR.BIRIMFIYAT) - "
                 u"SUM(ADSSATIR.ADET * ADSSATIR.BIRIMFIYAT) * ADSSATIR.INDORAN "
                 u"ELSE SUM(ADSSATIR.ADET * ADSSATIR.BIRIMFIYAT) END AS TTUTAR "
                 u"FROM ADSSATIR, STOK AS URUN, GELIRGRUP, ADISYON WHERE URUN.STOKID = ADSSATIR.STOKID "
                 u"AND ADISYON.FISCOUNTER = ADSSATIR.FISCOUNTER AND GELIRGRUP.KODU = URUN.GGRUP AND %1 "
                 u"GROUP BY GELIRGRUP.ADI, ADSSATIR.INDORAN) AS TBL GROUP BY ADI ORDER BY ADI"_s,
                 {}, [&](QSqlQuery& q) {
                     const double amount = q.value(0).toDouble();
                     // Each row is converted to kuruş before it is added, so the total does not
                     // gather floating-point error.
                     total += MinorUnits(amount, 2);
                     lines << NameAmount(q.value(1).toString(), amount);
                 });
            lines << R31 << u"TOPLAM:         "_s + Amount(total) << QString();
        });
    }

    // Raw materials used through the recipes, at their purchase price.
    void Cost()
    {
        mLines << u"   HAMMADDE MALİYET ANALIZI"_s << R31 << u"STOK ADI     MIKT       TUTARI"_s
               << u"------------ ---- ------------"_s;
        Tolerant([&](QStringList& lines) {
            qint64 total = 0;
            // STOK is joined twice: as URUN for the product sold and under its own name for the
            // material its recipe uses. Four sold with an ORAN of 0.25 use 1.000 of the material,
            // which at a price of 20.00 costs 20.00. Products without a recipe add nothing, and a
            // material without a price is still listed, at 0.
            Read(u"SELECT STOK.KODU AS STOKKODU, STOK.ADI AS STOKADI, SUM(ADSSATIR.ADET * RECETE.ORAN) AS "
                 u"TADET, "
                 u"SUM(ADSSATIR.ADET * RECETE.ORAN * ISNULL(STOK.SALISFIYAT, 0)) AS TTUTAR "
                 u"FROM ADISYON, ADSSATIR, RECETE, STOK, STOK AS URUN WHERE STOK.STOKID = RECETE.STOKID "
                 u"AND ADSSATIR.STOKID = URUN.STOKID AND ADSSATIR.FISCOUNTER = ADISYON.FISCOUNTER "
                 u"AND URUN.STOKID = RECETE.URUNID AND %1 GROUP BY STOK.KODU, STOK.ADI ORDER BY STOK.KODU"_s,
                 {}, [&](QSqlQuery& q) {
                     const double amount = q.value(3).toDouble();
                     total += MinorUnits(amount, 2);
                     lines << Text(u"%-10.10s"_s, q.value(1).toString()) +
                                  Num(u"%9.3f"_s, q.value(2).toDouble()) + Num(u"%10.2n"_s, amount);
                 });
            lines << R31 << u"TUKETILEN HAM.: "_s + Amount(total) << QString();
        });
    }

    void Waiters()
    {
        const QString rule = u"--------------- ---------------"_s;
        mLines << u"   GARSON PERFORMANS ANALIZI"_s << R31 << u"GARSON             SATIS TUTARI"_s << rule;
        Tolerant([&](QStringList& lines) {
            // The LEFT JOIN keeps bills whose waiter code is missing from GARSON; they form one
            // row with a blank code and name. An inner join would drop their amounts from the
            // list.
            Read(
                u"SELECT GARSON.GKODU AS GARSONKODU, GARSON.GADI, SUM(ADISYON.TOPLAM) AS GTOPLAM "
                u"FROM ADISYON LEFT JOIN GARSON ON ADISYON.GARSONKODU = GARSON.GKODU WHERE %1 "
                u"GROUP BY GARSON.GKODU, GARSON.GADI ORDER BY ISNULL(GARSON.GKODU, ''), ISNULL(GARSON.GADI, '')"_s,
                {}, [&](QSqlQuery& q) {
                    lines << Text(u"%-4s"_s, q.value(0).toString()) +
                                 Text(u"%-10s"_s, q.value(1).toString()) +
                                 Num(u"%13.2n"_s, q.value(2).toDouble());
                });
            // The closing amount is the sales total collected before the blocks, not a sum of the
            // rows above.
            lines << rule << u"SATIS TOPLAMI : "_s + Amount(mTotals.sales) << QString() << QString()
                  << QString();
        });
    }

    // Staff, unpaid and complimentary bills by customer, then the closing line.
    void StaffBills()
    {
        const QString rule = u"------------------ ------------"_s;
        mLines << u"PERSONEL  ODENMEZ IKRAM TOPLAMI"_s << R31 << u"PERSONEL           HARCA.TUTARI"_s << rule;
        qint64 total = 0;
        // Takes every type other than SATIS, so ZAYI and SOLD bills are listed here too. This read
        // is not tolerant: a failure is thrown to the caller.
        Read(u"SELECT MUSTERIKODU, MUSTERIADI, SUM(TOPLAM) AS GTOPLAM FROM ADISYON WHERE TUR <> 'SATIS' AND "
             u"%1 "
             u"GROUP BY MUSTERIKODU, MUSTERIADI ORDER BY ISNULL(MUSTERIKODU, ''), ISNULL(MUSTERIADI, '')"_s,
             {}, [&](QSqlQuery& q) {
                 const double amount = q.value(2).toDouble();
                 // The rows print without decimals while the total keeps them: 12.40 and 7.40
                 // appear as 12 and 7 above a total of 19.80.
                 total += MinorUnits(amount, 2);
                 mLines << Text(u"%-4.4s"_s, q.value(0).toString()) +
                               Text(u"%-14.14s"_s, q.value(1).toString()) + Num(u"%13.0n"_s, amount);
             });
        // The closing title belongs to this block, so a report without the staff list ends without
        // it.
        mLines << rule << Text(u"%15.15s"_s, u"PERSONEL TOPLAMI :"_s) + Num(u"%14.2n"_s, Money(total))
               << QString(31, u' ') << kTitle;
    }

    TSorvanaDB& mDb;
    const XReportRequest& mRequest;
    const XReportTotals& mTotals;
    const XReportContext& mContext;
    XReportSwitches mSwitches;
    QStringList mLines;
};

} // namespace

qint64 XReportTotals::Collected() const
{
    // The open-account amount counts as collected. With sales of 10000, cash 6000 and open 4000,
    // KALAN is therefore 0.
    return cash + card + ticket[0] + ticket[1] + ticket[2] + ticket[3] + open;
}

qint64 XReportTotals::AllTypes() const
{
    return sale + staff + unpaid + comp + waste;
}

EXReportEmpty::EXReportEmpty() : ESystemError(u"X Raporu Almak İçin Adisyon Yok"_s) {}

QString XReportCondition(const XReportRequest& request, QVariantList& binds)
{
    // A Z set replaces all other filters: window, department and receipt flag are not looked at,
    // and one value is bound.
    if (request.zSet) {
        binds << *request.zSet;
        return u"ADISYON.FISCOUNTER IN (SELECT FISCOUNTER FROM ZRAPSET WHERE ZRAPID = ?)"_s;
    }
    // Each part appends its values in the order its placeholders appear, so the window comes
    // first. Department D1 from 10:00:00 to 12:00:59, receipted only, binds 10:00:00, 12:00:59, D1
    // and 1. A full-day window binds nothing.
    QString condition = request.window.SqlCondition(binds);
    if (!request.general) {
        condition += u" AND ADISYON.DEPKODU = ?"_s;
        binds << request.dept;
    }
    if (request.receiptedOnly) {
        condition += u" AND ADISYON.FISLI = ?"_s;
        binds << 1;
    }
    // The brackets keep the condition one unit wherever a query places it among its own terms.
    return u'(' + condition + u')';
}

namespace {

// The columns a bill brings to the totals, in the order CollectXReportBills reads them.
const char16_t* const kBillColumns[] = {u"TUR",     u"INDTOPLAM", u"SERVISTUTAR", u"TOPLAM", u"ONAKIT",
                                        u"OKK",     u"OTICKET",   u"OTICKET2",    u"OTICKET3", u"OTICKET4",
                                        u"OACIK",   u"KISI"};

// Adds the bill whose column i (of kBillColumns) `value(i)` gives.
template <typename ValueOf>
void AddBill(XReportTotals& totals, const ValueOf& value)
{
    // The numbers passed here and to `value` are positions in kBillColumns, so a new column goes
    // at the end of that list or every later number shifts. Each amount becomes whole kuruş before
    // it is added, which keeps the sums exact.
    auto kurus = [&](int column) { return MinorUnits(value(column).toDouble(), 2); };
    // A type that matches none of the names below adds nothing to the totals, though
    // CollectXReportBills still counts its bill as found.
    const QString type = TurkishUpper(value(0).toString().trimmed());
    const qint64 toplam = kurus(3);
    if (type == u"SATIS"_s) {
        totals.discounts += kurus(1);
        totals.service += kurus(2);
        totals.sales += toplam;
        totals.cash += kurus(4);
        totals.card += kurus(5);
        totals.ticket[0] += kurus(6);
        totals.ticket[1] += kurus(7);
        totals.ticket[2] += kurus(8);
        totals.ticket[3] += kurus(9);
        totals.open += kurus(10);
        totals.bills += 1;
        totals.covers += value(11).toDouble();
    }
    // A SATIS bill counts in both groups, a SOLD bill only in this one. SATIS of 50.00 and SOLD of
    // 20.00 give sales 5000, sale 7000 and one bill.
    if (type == u"SATIS"_s || type == u"SOLD"_s)
        totals.sale += toplam;
    else if (type == u"PERSONEL"_s)
        totals.staff += toplam;
    else if (type == u"ODENMEZ"_s)
        totals.unpaid += toplam;
    else if (type == u"IKRAM"_s)
        totals.comp += toplam;
    else if (type == u"ZAYI"_s)
        totals.waste += toplam;
}

} // namespace

void AddBillToXReport(XReportTotals& totals, const QSqlRecord& bill)
{
    // Looks the columns up by name, so their order in the record does not matter. A column the
    // record lacks yields an invalid value and counts as 0 or empty text.
    AddBill(totals, [&](int column) { return bill.value(QString::fromUtf16(kBillColumns[column])); });
}

XReportTotals CollectXReportBills(TSorvanaDB& db, const XReportRequest& request)
{
    QVariantList binds;
    const QString condition = XReportCondition(request, binds);
    XReportTotals totals;
    // Emptiness is judged by rows and not by amounts, since bills may exist whose totals are all
    // zero.
    bool any = false;
    // Built from kBillColumns, so the positions read below are the ones AddBill expects.
    QStringList columns;
    for (const char16_t* column : kBillColumns)
        columns << QString::fromUtf16(column);
    // Read by position: a record copied and searched by name for every bill costs more
    // than the bill's arithmetic.
    db.ExecRead(u"SELECT "_s + columns.join(u", "_s) + u" FROM ADISYON WHERE "_s + condition, binds,
                [&](QSqlQuery& q) {
                    while (q.next()) {
                        any = true;
                        AddBill(totals, [&](int column) { return q.value(column); });
                    }
                });
    if (!any)
        throw EXReportEmpty();
    return totals;
}

QStringList BuildXReportText(TSorvanaDB& db, const XReportRequest& request, const XReportTotals& totals,
                             const XReportContext& context)
{
    return XReportBuilder(db, request, totals, context).Build();
}

QStringList XReportText(TSorvanaDB& db, const XReportRequest& request, const XReportContext& context)
{
    // The totals are collected before the builder starts, so a request without bills throws before
    // any block is read. The temporary totals live until the whole call has returned, which the
    // builder's reference relies on.
    return BuildXReportText(db, request, CollectXReportBills(db, request), context);
}
