/*
 * Tests the X report, a printed summary of the day's bills for one department or for all of them,
 * against real database rows. CollectXReportBills first sums the bills a request selects into
 * XReportTotals, then BuildXReportText turns those totals and further reads into lines, block by
 * block as the switches allow; XReportText gives the lines in one call. Most tests fill the day
 * through MixedDay and compare whole lines, so column widths and number formats count too. The
 * last suite needs no database and feeds single records to AddBillToXReport.
 */
#include "xreport.h"

#include "dayclosefixture.h"
#include "edatabaseerror.h"
#include "golden.h"
#include "sessionprobe.h"
#include "testpaths.h"
#include "transactionscope.h"

#include <QDir>
#include <QSqlField>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// A day of one department's sales with every kind of bill, and one bill of another
// department.
class XReportTest : public DayCloseTest
{
protected:
    void SetUp() override
    {
        DayCloseTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before anything is written to a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        AddIncomeGroup(u"01"_s, u"Yiyecek"_s);
        AddIncomeGroup(u"02"_s, u"İçecek"_s);
        Product(1, u"Köfte"_s, 100, u"01"_s);
        Product(2, u"Ayran"_s, 20, u"02"_s, u"1"_s);
        Product(3, u"Çiğ Köfte @Ev'de İğüşöç"_s, 50, u"01"_s);
        Product(10, u"Kıyma"_s, 0, {}, u"0"_s, 200.0);
        Product(11, u"Yoğurt"_s, 0, {}, u"0"_s, 12.5);
        Recipe(1, 10, 0.15);
        Recipe(2, 11, 0.2);
        Main().Exec(
            u"INSERT INTO GARSON (GKODU, GADI, GGRUPID) VALUES ('G1', 'Ali', 1), ('G2', 'Ayşe Öztürk', 1)"_s);
    }

    // Department 01 gets four sale bills and five of other types, department 02 gets one sale. The
    // expected figures in the tests below are worked out from these rows, so a changed price,
    // payment or cover count here changes them and the golden files as well.
    void MixedDay()
    {
        ClosedBill({.lines = {{.stokId = 1, .adet = 2, .price = 100}, {.stokId = 2, .adet = 1, .price = 20}},
                    .fisli = true,
                    .covers = 2,
                    .waiter = u"G1"_s});
        // The discount applies to the first line only: 100 less 10% is 90, plus 2 x 20 gives the
        // 130 paid by card.
        ClosedBill({.table = u"6"_s,
                    .lines = {{.stokId = 1, .adet = 1, .price = 100, .indOran = 0.1},
                              {.stokId = 2, .adet = 2, .price = 20}},
                    .cash = 0,
                    .card = 130,
                    .cardType = u"VISA"_s,
                    .ksaati = QTime(21, 15, 0),
                    .covers = 3,
                    .waiter = u"G2"_s});
        // The service of 5 is on top of the line, so 55 is due and is paid as 30 cash and 25
        // ticket.
        ClosedBill({.table = u"7"_s,
                    .lines = {{.stokId = 3, .adet = 1, .price = 50}},
                    .cash = 30,
                    .ticket = {25, 0, 0, 0},
                    .service = 5,
                    .ticketType = u"SODEXO"_s,
                    .currency = u"EUR"_s,
                    .currencyTotal = 1.5,
                    .ksaati = QTime(22, 30, 0),
                    .waiter = u"G1"_s});
        // Two sold and one returned leave 100, all of it left open. The empty closing time puts a
        // bill with a NULL time into the day.
        ClosedBill(
            {.table = u"8"_s,
             .lines = {{.stokId = 1, .adet = 2, .price = 100}, {.stokId = 1, .adet = -1, .price = 100}},
             .cash = 0,
             .open = 100,
             .ksaati = std::nullopt,
             .covers = 4});
        // Table 9: one bill of each other type, no cash taken.
        const struct
        {
            QString type;
            BillLine line;
            QString customerCode, customerName;
        } unpaid[] = {
            {u"PERSONEL"_s, {.stokId = 2, .adet = 1, .price = 20}, u"P01"_s, u"Şükrü Işıkçı"_s},
            {u"IKRAM"_s, {.stokId = 1, .adet = 1, .price = 100}, u"M1"_s, u"Misafir"_s},
            {u"ODENMEZ"_s, {.stokId = 2, .adet = 1, .price = 20}, {}, {}},
            {u"ZAYI"_s, {.stokId = 1, .adet = 1, .price = 100, .zayii = true}, {}, {}},
            {u"SOLD"_s, {.stokId = 2, .adet = 1, .price = 20}, {}, {}},
        };
        for (const auto& bill : unpaid)
            ClosedBill({.table = u"9"_s,
                        .type = bill.type,
                        .lines = {bill.line},
                        .cash = 0,
                        .customerCode = bill.customerCode,
                        .customerName = bill.customerName});
        ClosedBill({.dept = u"02"_s, .lines = {{.stokId = 1, .adet = 1, .price = 100}}, .covers = 2});
        // The two cash movements of the day net to 200 - 150 = 50, the account cash looked for
        // later. The 75 is of another kind, and the 999 belongs to the day before the program
        // date, so neither may show up in that figure.
        AccountMovement(u"NAKIT"_s, 200);
        AccountMovement(u"CEK"_s, 75);
        AccountMovement(u"NAKIT"_s, -150);
        AccountMovement(u"NAKIT"_s, 999, QDate(2026, 12, 13));
    }

    static XReportRequest Department() { return {.dept = u"01"_s, .deptName = u"Restoran"_s}; }
    static XReportRequest General() { return {.general = true}; }

    // The waiters block is the one switch that is off by default, so turning it on is enough to
    // get every block.
    static XReportSwitches AllOn()
    {
        XReportSwitches switches;
        switches.waiters = true;
        return switches;
    }

    // The time, program date and local currency are passed in rather than taken from the machine,
    // which keeps the report text the same on each run and comparable with a golden file.
    XReportContext Context(const XReportSwitches& switches = AllOn(), const QString& localCurrency = u"TL"_s)
    {
        return {.now = Now(),
                .programDate = QDate(2026, 12, 14),
                .localCurrency = localCurrency,
                .switches = switches};
    }

    QStringList Report(const XReportRequest& request, const XReportContext& context)
    {
        return XReportText(Main(), request, context);
    }

    ::testing::AssertionResult MatchesGolden(const QStringList& lines, const QString& name)
    {
        const QString path = QDir(SourceTreePath(QStringLiteral("tests/pos/golden"))).filePath(name);
        // join puts a line break between lines only, so the one after the last line is added here.
        return MatchesGoldenFile(lines.join(u'\n') + u'\n', path, Backend() == SqlBackend::Sqlite);
    }

    // The lines from `heading` up to the next empty line.
    static QStringList Block(const QStringList& lines, const QString& heading)
    {
        QStringList block;
        // A heading that is not found gives -1, which stops the loop at once and returns an empty
        // list.
        const qsizetype at = lines.indexOf(heading);
        for (qsizetype i = at; at >= 0 && i < lines.size() && !lines.at(i).isEmpty(); ++i)
            block << lines.at(i);
        return block;
    }
};

// A connection lost in any block that reads ends the report with the loss: no block is
// dropped in silence and the rest read on a new connection. SQLite reopens a closed file
// unnoticed outside a transaction, so only the server can lose the report's session.
TEST_P(XReportTest, ALostConnectionInAnyBlockEndsTheReport)
{
    if (Backend() == SqlBackend::Sqlite)
        GTEST_SKIP() << "a closed SQLite file is reopened by the next read";
    MixedDay();
    auto other = SecondConnection();
    struct BlockCase
    {
        const char* name;
        bool XReportSwitches::*block;
        bool general;
    };
    // Account payments are tested on the general report because only that one shows them. The
    // sales, discount and type blocks have no case here, as their figures are already in the
    // totals before the connection is lost.
    const BlockCase cases[] = {
        {"account payments", &XReportSwitches::accountPayments, true},
        {"currencies", &XReportSwitches::currencies, false},
        {"card types", &XReportSwitches::cardTypes, false},
        {"ticket types", &XReportSwitches::ticketTypes, false},
        {"returned products", &XReportSwitches::returnedProducts, false},
        {"products sold", &XReportSwitches::productsSold, false},
        {"income groups", &XReportSwitches::incomeGroups, false},
        {"cost", &XReportSwitches::cost, false},
        {"waiters", &XReportSwitches::waiters, false},
        {"staff bills", &XReportSwitches::staffBills, false},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        XReportSwitches only;
        // All flags are cleared and one is set again, so the loss can only be met by the block
        // under test. With others on, an earlier block would raise the error and hide a block that
        // swallows it.
        for (bool* flag : {&only.sales, &only.accountPayments, &only.currencies, &only.cardTypes, &only.ticketTypes,
                           &only.discountService, &only.allTypes, &only.returnedProducts, &only.productsSold,
                           &only.incomeGroups, &only.cost, &only.waiters, &only.staffBills})
            *flag = false;
        only.*c.block = true;
        const XReportRequest request = c.general ? General() : Department();
        // The totals are read while the session is still alive. The session is ended from the
        // second connection only afterwards, so the failure falls into BuildXReportText and not
        // into the collecting step.
        const XReportTotals totals = CollectXReportBills(Main(), request);
        EndSession(Main(), *other);
        try {
            BuildXReportText(Main(), request, totals, Context(only));
            ADD_FAILURE() << "the report was given without its block";
        } catch (const EDatabaseError& error) {
            // The kind is checked too, since any other database error would not prove that the
            // loss itself reached the caller.
            EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::ConnectionFailed) << error.Message().toStdString();
        }
        // The dead connection is closed so that the next case can collect its totals on a fresh
        // one.
        Main().Close();
    }
}

TEST_P(XReportTest, DepartmentReportWithEveryBlock)
{
    MixedDay();
    EXPECT_TRUE(MatchesGolden(Report(Department(), Context()), u"xreport_dept.txt"_s));
}

TEST_P(XReportTest, GeneralReportAddsAccountPaymentsAndEveryDepartment)
{
    MixedDay();
    EXPECT_TRUE(MatchesGolden(Report(General(), Context()), u"xreport_general.txt"_s));
}

TEST_P(XReportTest, AllSwitchesOffLeavesTheHeadingAndTheEmptyLines)
{
    MixedDay();
    XReportSwitches off;
    for (bool* flag : {&off.sales, &off.accountPayments, &off.currencies, &off.cardTypes, &off.ticketTypes,
                       &off.discountService, &off.allTypes, &off.returnedProducts, &off.productsSold,
                       &off.incomeGroups, &off.cost, &off.waiters, &off.staffBills})
        *flag = false;
    EXPECT_TRUE(MatchesGolden(Report(General(), Context(off)), u"xreport_off.txt"_s));
}

TEST_P(XReportTest, EachSwitchDropsOnlyItsBlock)
{
    MixedDay();
    const QStringList all = Report(General(), Context());
    // Each switch is paired with the heading line of its block, written with the exact spaces of
    // the report because the lines are compared whole.
    const std::pair<bool XReportSwitches::*, const char16_t*> blocks[] = {
        {&XReportSwitches::sales, u"  S A T I S     A N A L I Z I  "},
        {&XReportSwitches::accountPayments, u"CARI ODEMELER "},
        {&XReportSwitches::currencies, u"ALINAN DÖVİZ ANALİZİ "},
        {&XReportSwitches::cardTypes, u"KREDİ KARTI    ANALİZİ "},
        {&XReportSwitches::ticketTypes, u"TİCKET    ANALİZİ              "},
        {&XReportSwitches::discountService, u"INDIRIM VE SERVIS ANALIZI ORT.%"},
        {&XReportSwitches::allTypes, u"      TUM ISLEMLER ANALIZI"},
        {&XReportSwitches::returnedProducts, u"       IADE URUNLER ANALIZI"},
        {&XReportSwitches::productsSold, u"       URUNLER ANALIZI"},
        {&XReportSwitches::incomeGroups, u"   GELIR GRUPLARI ANALIZI    "},
        {&XReportSwitches::cost, u"   HAMMADDE MALİYET ANALIZI"},
        {&XReportSwitches::waiters, u"   GARSON PERFORMANS ANALIZI"},
        {&XReportSwitches::staffBills, u"PERSONEL  ODENMEZ IKRAM TOPLAMI"},
    };
    for (const auto& [member, heading] : blocks) {
        XReportSwitches switches = AllOn();
        switches.*member = false;
        const QStringList lines = Report(General(), Context(switches));
        const QString title = QString::fromUtf16(heading);
        // Without this check a mistyped heading would pass the next one, as it would be missing
        // from both reports.
        ASSERT_TRUE(all.contains(title)) << title.toStdString();
        EXPECT_FALSE(lines.contains(title)) << title.toStdString();
        // What is left is the full report with lines taken out, never changed or moved; only
        // the account cash, read from the account-payment rows, is 0 without them.
        qsizetype at = 0;
        // Walks both reports in step. The position in the full report only moves forward, so each
        // remaining line has to turn up after the one before it; a changed or moved line runs the
        // position to the end and fails.
        for (const QString& line : lines) {
            // These two lines stay in the report but with other amounts, so they cannot be found
            // in the full one. Their values are checked after the loop.
            if (member == &XReportSwitches::accountPayments &&
                (line.startsWith(u"CARI NAKIT"_s) || line.startsWith(u"TOPLAM NAKIT"_s)))
                continue;
            while (at < all.size() && all.at(at) != line)
                ++at;
            ASSERT_LT(at, all.size()) << title.toStdString() << ": " << line.toStdString();
            ++at;
        }
        // Guards against a switch that removes the heading but puts other lines in its place.
        EXPECT_LT(lines.size(), all.size()) << title.toStdString();
        if (member == &XReportSwitches::accountPayments) {
            EXPECT_TRUE(lines.contains(u"CARI NAKIT   :           0,00"_s));
            // The cash of the bills alone: 220 and 30 from department 01 and 100 from department
            // 02.
            EXPECT_TRUE(lines.contains(u"TOPLAM NAKIT :         350,00"_s));
        }
    }
}

// The account cash row is the one whose kind is empty or NAKIT in any ASCII case; a
// dotless "nakıt" is another kind.
TEST_P(XReportTest, AccountCashKindMatchesNakitInAnyCase)
{
    MixedDay();
    const struct
    {
        const char* name;
        QString kind;
        bool cash;
    } cases[] = {
        {"upper", u"NAKIT"_s, true},
        {"lower", u"nakit"_s, true},
        {"capitalised", u"Nakit"_s, true},
        {"dotless i", u"nakıt"_s, false},
    };
    QString current = u"NAKIT"_s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round renames the rows from the kind set in the round before, so current has to
        // follow. The row of the other kind is never touched.
        Main().Exec(u"UPDATE MUSTISL SET ENO = ? WHERE ENO = ?"_s, {c.kind, current});
        current = c.kind;
        const QStringList lines = Report(General(), Context());
        // Exactly one of the two lines may appear: 50,00 when the kind counts as cash, 0,00 when
        // it does not.
        EXPECT_EQ(lines.contains(u"CARI NAKIT   :           0,00"_s), !c.cash);
        EXPECT_EQ(lines.contains(u"CARI NAKIT   :          50,00"_s), c.cash);
    }
}

TEST_P(XReportTest, SwitchesComeFromTheSettingsWithTheirDefaults)
{
    MixedDay();
    const XReportSwitches defaults = ReadXReportSwitches();
    EXPECT_TRUE(defaults.sales && defaults.accountPayments && defaults.currencies && defaults.cardTypes &&
                defaults.ticketTypes && defaults.discountService && defaults.allTypes &&
                defaults.returnedProducts && defaults.productsSold && defaults.incomeGroups &&
                defaults.cost && defaults.staffBills);
    EXPECT_FALSE(defaults.waiters);
    // The third argument is a value no switch can have, so a missing entry could not be mistaken
    // for a stored 0.
    EXPECT_EQ(ReadConfig(u"X Raporu"_s, u"Garson Performans Analizi"_s, u"?"_s), u"0"_s);

    XReportSwitches stored = defaults;
    stored.waiters = true;
    stored.productsSold = false;
    ASSERT_TRUE(WriteXReportSwitches(stored));
    // Empties the cached settings, so that the values checked next come from what was stored.
    ConfigCacheClear();
    EXPECT_EQ(ReadConfig(u"X Raporu"_s, u"Satılan Ürünler Analizi"_s, u"?"_s), u"0"_s);
    XReportContext context = Context();
    // With no switches in the context the report has to use the stored ones, which now show
    // waiters and hide products sold. The returned products block has a similar heading but its
    // own switch and stays.
    context.switches.reset();
    const QStringList lines = Report(Department(), context);
    EXPECT_TRUE(lines.contains(u"   GARSON PERFORMANS ANALIZI"_s));
    EXPECT_FALSE(lines.contains(u"       URUNLER ANALIZI"_s));
    EXPECT_TRUE(lines.contains(u"       IADE URUNLER ANALIZI"_s));
}

TEST_P(XReportTest, WritesNothing)
{
    MixedDay();
    // A line whose bill is gone: the X report leaves it for the Z to clear.
    Main().Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT) VALUES (99999, 1, 1, 100)"_s);
    // The fingerprint is taken after the orphan line is added, so it covers that line as well, and
    // both kinds of report have to leave it unchanged.
    const QStringList before = Fingerprint();
    Report(General(), Context());
    Report(Department(), Context());
    EXPECT_EQ(Fingerprint(), before);
}

TEST_P(XReportTest, NoBillIsRefusedWithItsMessage)
{
    MixedDay();
    XReportRequest request = Department();
    // No bill of the day belongs to this department. The refusal comes from the collecting step,
    // before any text is built.
    request.dept = u"03"_s;
    try {
        CollectXReportBills(Main(), request);
        FAIL() << "no refusal";
    } catch (const EXReportEmpty& error) {
        EXPECT_EQ(error.Message(), u"X Raporu Almak İçin Adisyon Yok"_s);
    }
}

TEST_P(XReportTest, TotalsOfTheMixedDay)
{
    MixedDay();
    // Money is counted in whole kuruş, so sums can be compared exactly. Only the four sale bills
    // count for bills, covers and payments; the other types go to their own totals.
    const XReportTotals t = CollectXReportBills(Main(), Department());
    EXPECT_EQ(t.bills, 4);
    EXPECT_DOUBLE_EQ(t.covers, 10);
    // 220, then 130 after the discount, 55 with service and 100 net of the return. Cash 25000,
    // card 13000, ticket 2500 and open 10000 give the same 50500 in Collected().
    EXPECT_EQ(t.sales, 22000 + 13000 + 5500 + 10000);
    EXPECT_EQ(t.cash, 22000 + 3000);
    EXPECT_EQ(t.card, 13000);
    EXPECT_EQ(t.ticket[0], 2500);
    EXPECT_EQ(t.open, 10000);
    EXPECT_EQ(t.Collected(), 50500);
    EXPECT_EQ(t.discounts, 1000);
    EXPECT_EQ(t.service, 500);
    // SOLD counts as sale among the types and nowhere else.
    EXPECT_EQ(t.sale, 50500 + 2000);
    EXPECT_EQ(t.staff, 2000);
    EXPECT_EQ(t.unpaid, 2000);
    EXPECT_EQ(t.comp, 10000);
    EXPECT_EQ(t.waste, 10000);
    EXPECT_EQ(t.AllTypes(), 52500 + 2000 + 2000 + 10000 + 10000);
}

TEST_P(XReportTest, ReceiptedOnlyCountsReceiptedBillsAndDropsTheStaffBlock)
{
    MixedDay();
    XReportRequest request = Department();
    request.receiptedOnly = true;
    // Only the first bill of the day is receipted, which leaves one bill of 220,00.
    const XReportTotals t = CollectXReportBills(Main(), request);
    EXPECT_EQ(t.bills, 1);
    EXPECT_EQ(t.sales, 22000);
    const QStringList lines = Report(request, Context());
    EXPECT_FALSE(lines.contains(u"PERSONEL  ODENMEZ IKRAM TOPLAMI"_s));
    // The full report ends with this closing line; a report on receipted bills only must not.
    EXPECT_NE(lines.last(), u" ***** SORVANA POS SISTEM *****"_s);
    EXPECT_TRUE(lines.contains(u"TOPLAM  :        220,00"_s)) << lines.join(u'\n').toStdString();
}

TEST_P(XReportTest, ComplimentaryOnlyDayDividesByOne)
{
    ClosedBill({.type = u"IKRAM"_s, .lines = {{.stokId = 1, .adet = 1, .price = 100}}, .cash = 0});
    const QStringList lines = Report(Department(), Context());
    // With no sale there are neither covers nor bills to divide by. The averages per person and
    // per bill must then come out as 0,00, while the complimentary bill still makes up 100% of all
    // types.
    EXPECT_TRUE(lines.contains(u"TOPLAM  :          0,00"_s));
    EXPECT_TRUE(lines.contains(u"KISI    :      0         0,00"_s));
    EXPECT_TRUE(lines.contains(u"ADISYON :      0         0,00"_s));
    EXPECT_TRUE(lines.contains(u"IKRAM   :        100,00  100%"_s));
}

TEST_P(XReportTest, ReturnsAreShownEvenWhenTheSameProductWasSoldAgain)
{
    ClosedBill({.lines = {{.stokId = 1, .adet = 2, .price = 100}, {.stokId = 1, .adet = -1, .price = 100}}});
    const QStringList lines = Report(Department(), Context());
    // The return is listed by itself, -1,0 and -100,00. If the block worked from the net quantity
    // of 2 - 1 = 1, the product would not look returned and the row would vanish.
    EXPECT_EQ(Block(lines, u"       IADE URUNLER ANALIZI"_s),
              (QStringList{u"       IADE URUNLER ANALIZI"_s, u"-------------------------------"_s,
                           u"URUN ADI       MIKT      TUTARI"_s, u"-------------- ---- -----------"_s,
                           u"Köfte          -1,0   -100,00"_s}));
    // The products block, on the other hand, shows the net: 1,0 and 100,00.
    EXPECT_TRUE(lines.contains(u"Köfte           1,0    100,00"_s));
}

TEST_P(XReportTest, NamesWithMarksApostrophesAndTurkishLettersKeepTheirWidth)
{
    ClosedBill({.lines = {{.stokId = 3, .adet = 1, .price = 50}}});
    const QStringList lines = Report(Department(), Context());
    // The name column holds 14 characters, so the name is cut right after the apostrophe. Counting
    // UTF-8 bytes instead would cut it earlier, since several of its letters take two bytes.
    EXPECT_TRUE(lines.contains(u"Çiğ Köfte @Ev'  1,0     50,00"_s)) << lines.join(u'\n').toStdString();
    // 31 is the full width: 14 for the name, 4 for the quantity, 11 for the amount and two spaces
    // between.
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 31) << line.toStdString();
}

TEST_P(XReportTest, CurrencyBlockLeavesOutTheLocalCurrency)
{
    for (const char* currency : {"TL", "EUR", "USD"})
        ClosedBill({.lines = {{.stokId = 1, .adet = 1, .price = 100}},
                    .currency = QString::fromLatin1(currency),
                    .currencyTotal = 10});
    // Each bill carries a currency total of 10, so rows ending in 10,00 are the currency rows and
    // the headings drop out. The name is what stands in the first 15 columns.
    const auto currencies = [&](const QString& local) {
        QStringList names;
        for (const QString& line :
             Block(Report(Department(), Context(AllOn(), local)), u"ALINAN DÖVİZ ANALİZİ "_s))
            if (line.endsWith(u"10,00"_s))
                names << line.left(15).trimmed();
        return names;
    };
    EXPECT_EQ(currencies(u"TL"_s), (QStringList{u"EUR"_s, u"USD"_s}));
    EXPECT_EQ(currencies(u"EUR"_s), (QStringList{u"TL"_s, u"USD"_s}));
    // Without one in the context, the program's local currency.
    LocalCurrency = u"USD"_s;
    EXPECT_EQ(currencies({}), (QStringList{u"EUR"_s, u"TL"_s}));
    // LocalCurrency is shared by the whole program, so it is cleared for the tests that follow.
    // With none set anywhere, TL is the one left out.
    LocalCurrency.clear();
    EXPECT_EQ(currencies({}), (QStringList{u"EUR"_s, u"USD"_s}));
}

struct WindowCase
{
    const char* start;
    const char* end;
    std::vector<int> billsIn; // closing minutes after midnight of the bills counted; -1 NULL
};

// 1439 closes at 23:59:30, 1440 at 23:59:59.750: the last second with milliseconds.
const int kClosingMinutes[] = {-1, 0, 60, 12 * 60, 22 * 60 + 30, 23 * 60 + 30, 23 * 60 + 59, 24 * 60};

TEST_P(XReportTest, TimeWindowsSelectByClosingTime)
{
    // One bill per closing time; the bill's covers name its time.
    for (const int minute : kClosingMinutes) {
        // Stays empty for -1, which stores a NULL closing time.
        std::optional<QTime> closing;
        // 24:00 is not a valid QTime, so 1440 serves as a marker for the last second of the day.
        if (minute == 24 * 60)
            closing = QTime(23, 59, 59, 750);
        else if (minute >= 0)
            closing = QTime(minute / 60, minute % 60, minute == 23 * 60 + 59 ? 30 : 0);
        // The offset of 2 keeps the covers positive: the NULL bill gets 1, midnight gets 2. It is
        // taken off again when the rows are read back.
        ClosedBill(
            {.lines = {{.stokId = 1, .adet = 1, .price = 100}}, .ksaati = closing, .covers = minute + 2});
    }
    // The NULL bill is in each window. "12:00" to "12:00" ends at 12:00:59 and so still holds the
    // noon bill, while "23:59:00" with its seconds given shuts out the one closed at 23:59:30.
    // "00:00:01" to "23:59:58" is a real filter and loses both the midnight bill and the last one.
    // "22:00" to "02:00" takes the bills on both sides of midnight.
    const WindowCase cases[] = {
        {"00:00", "23:59", {-1, 0, 60, 720, 1350, 1410, 1439, 1440}},
        {"00:00:01", "23:59:59", {-1, 0, 60, 720, 1350, 1410, 1439, 1440}},
        {"22:00", "02:00", {-1, 0, 60, 1350, 1410, 1439, 1440}},
        {"12:00", "12:00", {-1, 720}},
        {"23:00", "23:59", {-1, 1410, 1439, 1440}},
        {"23:00", "23:59:00", {-1, 1410}},
        {"00:00:01", "23:59:58", {-1, 60, 720, 1350, 1410, 1439}},
        {"7:5", "99:99", {-1, 720, 1350, 1410, 1439, 1440}},
        {"", "", {-1, 0, 60, 720, 1350, 1410, 1439, 1440}},
        {"ab:cd", "01:00", {-1, 0, 60}},
    };
    for (const WindowCase& c : cases) {
        XReportRequest request = Department();
        request.window = TimeWindow::Parse(QString::fromLatin1(c.start), QString::fromLatin1(c.end));
        QVariantList binds;
        const QString condition = XReportCondition(request, binds);
        std::vector<int> got;
        // The condition is first run by itself to see which bills it picks, and the order by
        // covers makes the rows match the ascending lists. The collected totals must then count
        // the same number of bills.
        Main().ExecRead(u"SELECT KISI FROM ADISYON WHERE "_s + condition + u" ORDER BY KISI"_s, binds,
                        [&](QSqlQuery& q) {
                            while (q.next())
                                got.push_back(q.value(0).toInt() - 2);
                        });
        EXPECT_EQ(got, c.billsIn) << c.start << " - " << c.end;
        const XReportTotals totals = CollectXReportBills(Main(), request);
        EXPECT_EQ(totals.bills, int(c.billsIn.size())) << c.start << " - " << c.end;
    }
}

TEST_P(XReportTest, FailingIncomeGroupBlockDropsOnlyItsRestInsideATransaction)
{
    MixedDay();
    // A missing table makes the reads of this block fail while the connection stays good. Such an
    // error costs only the block, unlike a lost connection, which ends the whole report.
    Main().Exec(u"DROP TABLE GELIRGRUP"_s);
    TransactionScope tx(Main());
    const QStringList lines = Report(Department(), Context());
    const qsizetype at = lines.indexOf(u"   GELIR GRUPLARI ANALIZI    "_s);
    ASSERT_GE(at, 0);
    // The heading and the rule were written before the read failed and stay. The next block
    // follows directly, without rows or the usual empty line.
    EXPECT_EQ(lines.at(at + 1), u"-------------------------------"_s);
    EXPECT_EQ(lines.at(at + 2), u"   HAMMADDE MALİYET ANALIZI"_s);
    EXPECT_EQ(lines.last(), u" ***** SORVANA POS SISTEM *****"_s);
    // The transaction is still usable after the failed block.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 10);
    tx.Rollback();
}

TEST_P(XReportTest, ZSetReportsExactlyTheBillsOfTheSet)
{
    MixedDay();
    // This bill is in another department than the request and is the only one put into the set.
    // Finding it, and none of the day's other bills, shows that the set replaces the department
    // filter.
    const qint64 other = ClosedBill({.dept = u"03"_s, .lines = {{.stokId = 2, .adet = 5, .price = 20}}});
    Main().Exec(u"INSERT INTO ZRAPSET (ZRAPID, FISCOUNTER) VALUES (7, ?)"_s, {other});
    XReportRequest request = Department();
    request.zSet = 7;
    request.receiptedOnly = true; // ignored with a set
    const XReportTotals t = CollectXReportBills(Main(), request);
    EXPECT_EQ(t.bills, 1);
    // 5 x 20 = 100, in kuruş.
    EXPECT_EQ(t.sales, 10000);
    const QStringList lines = BuildXReportText(Main(), request, t, Context());
    EXPECT_TRUE(lines.contains(u"Ayran           5,0    100,00"_s));
    EXPECT_FALSE(lines.contains(u"Köfte           1,0    100,00"_s));
    // The closing line is back although receiptedOnly is set, which shows that the flag is ignored
    // in the text as well as in the totals.
    EXPECT_EQ(lines.last(), u" ***** SORVANA POS SISTEM *****"_s);
}

// Tests written with TEST_P run only once they are instantiated, which this line does for each
// database backend. The tests above ask Backend() where the two differ.
KAVIX_BOTH_BACKENDS(XReportTest);

// One bill's share of the totals, by type; money in kuruş.
struct BillCase
{
    const char* type;
    qint64 sales, sale, staff, unpaid, comp, waste;
};

class AddBillToXReportTest : public ::testing::TestWithParam<BillCase>
{
};

TEST_P(AddBillToXReportTest, CountsTheBillByItsType)
{
    const BillCase& c = GetParam();
    QSqlRecord bill;
    // The payments add up to 14.20 and not to the bill total of 12.34. A total taken from the
    // wrong field would therefore show.
    const std::pair<const char*, QVariant> fields[] = {{"TUR", QString::fromLatin1(c.type)},
                                                       {"INDTOPLAM", 1.1},
                                                       {"SERVISTUTAR", 2.2},
                                                       {"TOPLAM", 12.34},
                                                       {"ONAKIT", 3.3},
                                                       {"OKK", 4.4},
                                                       {"OTICKET", 0.1},
                                                       {"OTICKET2", 0.2},
                                                       {"OTICKET3", 0.3},
                                                       {"OTICKET4", 0.4},
                                                       {"OACIK", 5.5},
                                                       {"KISI", 3}};
    for (const auto& [name, value] : fields) {
        // The field is created with the type of its value, so numbers stay numbers and the type
        // stays text.
        QSqlField field(QString::fromLatin1(name), value.metaType());
        field.setValue(value);
        bill.append(field);
    }
    XReportTotals t;
    AddBillToXReport(t, bill);
    // Adding the same bill twice shows that the amounts build up: 2 x 1234 gives the 2468 of the
    // cases, and the covers become 6.
    AddBillToXReport(t, bill);
    EXPECT_EQ(t.sales, c.sales);
    EXPECT_EQ(t.sale, c.sale);
    EXPECT_EQ(t.staff, c.staff);
    EXPECT_EQ(t.unpaid, c.unpaid);
    EXPECT_EQ(t.comp, c.comp);
    EXPECT_EQ(t.waste, c.waste);
    // Only SATIS has a sales amount. SOLD counts as sale among the types but adds nothing to
    // bills, covers, payments, discounts or service.
    const bool sale = c.sales != 0;
    EXPECT_EQ(t.bills, sale ? 2 : 0);
    EXPECT_DOUBLE_EQ(t.covers, sale ? 6 : 0);
    // Each amount is turned into kuruş by itself, so the four ticket fields give exactly 10 + 20 +
    // 30 + 40 and one bill collects 1420.
    EXPECT_EQ(t.Collected(), sale ? 2 * (330 + 440 + 10 + 20 + 30 + 40 + 550) : 0);
    EXPECT_EQ(t.discounts, sale ? 220 : 0);
    EXPECT_EQ(t.service, sale ? 440 : 0);
    EXPECT_EQ(t.AllTypes(), c.sale + c.staff + c.unpaid + c.comp + c.waste);
}

// IADE is none of the counted types, so such a bill must leave all totals at 0. The bill type also
// names the test, which works because each one is unique and made of letters only.
INSTANTIATE_TEST_SUITE_P(
    Types, AddBillToXReportTest,
    ::testing::Values(BillCase{"SATIS", 2468, 2468, 0, 0, 0, 0}, BillCase{"SOLD", 0, 2468, 0, 0, 0, 0},
                      BillCase{"PERSONEL", 0, 0, 2468, 0, 0, 0}, BillCase{"ODENMEZ", 0, 0, 0, 2468, 0, 0},
                      BillCase{"IKRAM", 0, 0, 0, 0, 2468, 0}, BillCase{"ZAYI", 0, 0, 0, 0, 0, 2468},
                      BillCase{"IADE", 0, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<BillCase>& info) { return std::string(info.param.type); });

} // namespace
