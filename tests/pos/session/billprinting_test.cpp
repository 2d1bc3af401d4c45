// The bill's print step without the window: the printout decision, the department's print
// settings by code, the VAT breakdown, the march places, the bill numbers, the printed marks
// and a failing printer, on both backends.

#include "billprintfixture.h"
#include "billprinting.h"
#include "enginelaidoutreports.h"
#include "fakeservices.h"
#include "golden.h"
#include "laidoutreports.h"
#include "settings.h"
#include "tdataset.h"
#include "testpaths.h"
#include "textreportwindow.h"
#include "textutils.h"
#include "typedsettings.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

TEST(BillPrintDecision, PrintsOnlyWhenAskedAndNoSettingHoldsItBack)
{
    const struct
    {
        PrintDecisionInput in;
        bool printed;
    } cases[] = {
        {{.ciktiAl = true}, true},
        {{.ciktiAl = false}, false},
        {{.ciktiAl = true, .zeroTotalNoPrint = true, .totalIsZero = false}, true},
        {{.ciktiAl = true, .zeroTotalNoPrint = true, .totalIsZero = true}, false},
        {{.ciktiAl = true, .zeroTotalNoPrint = false, .totalIsZero = true}, true},
        {{.ciktiAl = true, .typeNoPrint = true}, false},
        {{.ciktiAl = false, .zeroTotalNoPrint = true, .totalIsZero = true, .typeNoPrint = true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.ciktiAl << c.in.zeroTotalNoPrint << c.in.totalIsZero
                                          << c.in.typeNoPrint);
        EXPECT_EQ(ShouldPrintBill(c.in), c.printed);
    }
}

TEST(BillSubtotal, TotalAndDiscountInTheTurkishForm)
{
    const struct
    {
        double total;
        double discount;
        QString text;
    } cases[] = {
        {1234.5, 0, u"Toplam:1.234,50"_s},
        {90, 10, u"İnd:10,00 Toplam:90,00"_s},
        {0, 0, u"Toplam:0,00"_s},
        {1000000, 0.004, u"Toplam:1.000.000,00"_s},
        {45.255, 1.5, u"İnd:1,50 Toplam:45,26"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SubtotalText(c.total, c.discount), c.text);
    }
}

using BillPrinting = BillPrintTest;

TEST_P(BillPrinting, TheVatBreakdownAppliesTheBillsServiceAndDiscountPerRate)
{
    Line(3, 4, 95);     // 1 %
    Line(1, 2, 320);    // 10 %
    Line(1, 0.5, 320);  // 10 %
    Line(2, 1, 1450);   // 20 %
    Product(9, u"Vale"_s, 50, 18, 0, u"Hizmet"_s);
    Line(9, 1, 50);     // not a prepared product: no VAT row
    const struct
    {
        int rate;
        double gross;
    } rates[] = {{1, 380}, {10, 800}, {20, 1450}};
    for (double service : {0.0, 10.0}) {
        for (double discount : {0.0, 15.0}) {
            SCOPED_TRACE(::testing::Message() << "service " << service << " discount " << discount);
            TDataSet vat(&Main());
            OpenVatBreakdown(vat, kBill, service, discount);
            ASSERT_EQ(vat.RecordCount(), 3);
            vat.First();
            for (const auto& r : rates) {
                EXPECT_EQ(vat.FieldByName(u"KDVORAN"_s).AsInteger(), r.rate);
                const double expected =
                    (100 + service) / 100 * (100 - discount) / 100 * (r.rate * r.gross) / (100 + r.rate);
                EXPECT_EQ(qRound64(RoundToDecimals(vat.FieldByName(u"KDVTUTAR"_s).AsFloat(), 2) * 100),
                          qRound64(RoundToDecimals(expected, 2) * 100))
                    << "rate " << r.rate;
                vat.Next();
            }
        }
    }
}

TEST_P(BillPrinting, TheMarchPlacesAreTheOrderGroupsOfTheBillsProducts)
{
    Product(4, u"Ekmek"_s, 0, 1, 0);
    Line(2, 1, 1450);
    Line(1, 1, 320);
    Line(4, 1, 0);
    Line(2, 1, 1450);
    Line(3, 1, 95, 0, false, false, 2); // another bill's
    EXPECT_EQ(MarchPlaces(Main(), kBill), (QList<int>{1, 2}));
    EXPECT_TRUE(MarchPlaces(Main(), 99).isEmpty());
}

TEST_P(BillPrinting, ABillIsNumberedOnceAndOnlyASettlementCloses)
{
    UsualLines();
    OpenTheBill();
    Pos.CurrentCashierCode = u"KASA1"_s;

    Pos.BillPrintInProgress = true;
    FisNoVer(Fdm());
    EXPECT_EQ(BillValue(u"FISNO"_s).toInt(), 1);
    EXPECT_EQ(BillValue(u"MASANO"_s).toString(), u"12"_s);
    EXPECT_EQ(BillValue(u"KASIYER"_s).toString(), u"KASA1"_s);
    EXPECT_EQ(BillValue(u"YETKILIKODU"_s).toString(), u"KASA1"_s);
    FisNoVer(Fdm());
    EXPECT_EQ(BillValue(u"FISNO"_s).toInt(), 1) << "a bill printed twice keeps its number";

    Pos.BillPrintInProgress = false;
    FisNoVer(Fdm());
    EXPECT_EQ(BillValue(u"FISNO"_s).toInt(), 1);
    EXPECT_EQ(BillValue(u"MASANO"_s).toString(), u"Z12"_s);

    // Closed: no further number, and closing again changes nothing.
    FisNoVer(Fdm());
    AdisyonKapat2(Fdm());
    EXPECT_EQ(BillValue(u"FISNO"_s).toInt(), 1);
    EXPECT_EQ(BillValue(u"MASANO"_s).toString(), u"Z12"_s);

    // The counter belongs to the department: another department starts at 1.
    Pos.CurrentDepartmentCode = u"02"_s;
    Main().Exec(u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, TUR) VALUES (7, '02', '3', 'SATIS')"_s);
    ASSERT_TRUE(Fdm().OpenBill(QString(), 7));
    Pos.BillPrintInProgress = true;
    FisNoVer(Fdm());
    Pos.BillPrintInProgress = false;
    EXPECT_EQ(BillValue(u"FISNO"_s, 7).toInt(), 1);
}

TEST_P(BillPrinting, AdisyonKapat2ClosesTheBillOnce)
{
    UsualLines();
    OpenTheBill();
    AdisyonKapat2(Fdm());
    EXPECT_EQ(BillValue(u"MASANO"_s).toString(), u"Z12"_s);
    AdisyonKapat2(Fdm());
    EXPECT_EQ(BillValue(u"MASANO"_s).toString(), u"Z12"_s);
    EXPECT_EQ(BillValue(u"FISNO"_s).toInt(), 0) << "closing alone takes no number";
}

TEST_P(BillPrinting, ThePrintedBillIsNumberedMarkedAndPrintedAsTheGoldenText)
{
    UsualLines();
    OpenTheBill();

    AdisyonYazKaydet(Fdm(), QString(), true, false);

    EXPECT_TRUE(Dialogs().PosMessages().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_FALSE(Pos.BillPrintInProgress);
    EXPECT_EQ(BillValue(u"FISNO"_s).toInt(), 1);
    EXPECT_EQ(BillValue(u"MASANO"_s).toString(), u"12"_s) << "the bill stays open at its table";
    EXPECT_EQ(BillValue(u"MASASTATU"_s).toInt(), 2);
    EXPECT_EQ(TableStatus(), 2);
    EXPECT_EQ(UnprintedLines(), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = 1 AND COALESCE(SIP,0)=0"_s), 0)
        << "the orders went out first";
    // The data module holds what was written: the bill can be worked on and posted again.
    EXPECT_EQ(Fdm().tAdisyon->FieldByName(u"MASASTATU"_s).AsInteger(), 2);
    EXPECT_NO_THROW(Fdm().PostBill());

    const QString golden = QDir(SourceTreePath(QStringLiteral("tests/pos/golden"))).filePath(u"adisyon.txt"_s);
    EXPECT_TRUE(MatchesGoldenFile(VisibleBytes(Printed(u"adisyon.prn"_s)), golden, Backend() == SqlBackend::Sqlite));

    // Every print counts, and the data module holds the count.
    EXPECT_EQ(BillValue(u"YAZCOUNT"_s).toInt(), 1);
    AdisyonYazKaydet(Fdm(), QString(), true, false);
    EXPECT_EQ(BillValue(u"YAZCOUNT"_s).toInt(), 2);
    EXPECT_EQ(Fdm().tAdisyon->FieldByName(u"YAZCOUNT"_s).AsInteger(), 2);
}

TEST_P(BillPrinting, ASettlementPrintClosesTheBillWithItsNumber)
{
    UsualLines();
    OpenTheBill();
    AdisyonYazKaydet(Fdm(), u"Z"_s, true, false);
    EXPECT_EQ(BillValue(u"FISNO"_s).toInt(), 1);
    EXPECT_EQ(BillValue(u"MASANO"_s).toString(), u"Z12"_s);
    EXPECT_EQ(BillValue(u"MASASTATU"_s).toInt(), 2);
    EXPECT_TRUE(PrintedText(u"adisyon.prn"_s, u"Fiş No    : 1"_s));
}

TEST_P(BillPrinting, ABillOpenedByItsTableIsSettledAndMarkedAsTheScreenOpensIt)
{
    UsualLines();
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"12"_s));
    ASSERT_EQ(Fdm().BillCounter(), kBill);
    AdisyonYazKaydet(Fdm(), u"Z"_s, true, false);
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_EQ(BillValue(u"MASANO"_s).toString(), u"Z12"_s);
    EXPECT_EQ(BillValue(u"MASASTATU"_s).toInt(), 2);
    EXPECT_EQ(UnprintedLines(), 0);
    Fdm().CloseBill();
    // The table is free for a new bill.
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"12"_s));
    EXPECT_EQ(Fdm().BillCounter(), 0);
}

TEST_P(BillPrinting, AFailedPrintTakesTheNumberMarksNothingAndIsShownInRed)
{
    for (const QString& z : {QString(), u"Z"_s}) {
        SCOPED_TRACE(z.toStdString());
        Main().Exec(u"UPDATE ADISYON SET MASANO = '12', FISNO = NULL, MASASTATU = 0 WHERE FISCOUNTER = 1"_s);
        Main().Exec(u"DELETE FROM ADSSATIR"_s);
        Dialogs().Clear();
        UsualLines();
        SetBillPrinter(u"01"_s, u"yok/adisyon.prn"_s);
        OpenTheBill();

        AdisyonYazKaydet(Fdm(), z, true, false);

        EXPECT_GT(BillValue(u"FISNO"_s).toInt(), 0) << "the number is taken";
        EXPECT_NE(BillValue(u"MASASTATU"_s).toInt(), 2);
        EXPECT_EQ(TableStatus(), 1);
        EXPECT_EQ(UnprintedLines(), 3);
        EXPECT_EQ(BillValue(u"YAZCOUNT"_s).toInt(), 0) << "nothing was printed";
        EXPECT_EQ(BillValue(u"MASANO"_s).toString(), z + u"12"_s) << "a settlement closes all the same";
        const QList<ScriptedDialogs::PosMessage>& shown = Dialogs().PosMessages();
        ASSERT_EQ(shown.size(), 1) << Dialogs().Texts().join(u'\n').toStdString();
        EXPECT_TRUE(shown.at(0).text.startsWith(u"Adisyon yazdırılamadı: "_s)) << shown.at(0).text.toStdString();
        EXPECT_EQ(shown.at(0).rgb, 0xFF0000u);
        EXPECT_FALSE(shown.at(0).cancelVisible);
        EXPECT_FALSE(PrintedSomething(u"yok/adisyon.prn"_s));
        Fdm().CloseBill();
    }
}

TEST_P(BillPrinting, ABillNotToBePrintedIsStillNumberedAndMarked)
{
    // Only the department's own "no bills" still ends in the printed marks of the lines.
    const struct
    {
        const char* name;
        std::function<void()> setUp;
        bool ciktiAl;
        int unprintedLines;
        int printCount = 0; // YAZCOUNT goes with the lines' printed marks
    } cases[] = {
        {"not asked", [] {}, false, 3},
        {"department prints no bills",
         [this] { SetConfig(u"01 Nolu Departman Adisyon"_s, u"Adisyonu Yazdir"_s, u"0"_s); }, true, 0, 1},
        {"zero total",
         [this] {
             SetConfig(u"Adisyon"_s, u"Adisyon Toplam 0 ise Yazdirma"_s, u"1"_s);
             Main().Exec(u"UPDATE ADSSATIR SET BIRIMFIYAT = 0, TUTAR = 0"_s);
         },
         true, 3},
        {"complimentary bill",
         [this] {
             SetConfig(u"Adisyon"_s, u"IKRAM ise Yazdirma"_s, u"1"_s);
             Main().Exec(u"UPDATE ADISYON SET TUR = 'IKRAM'"_s);
         },
         true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Main().Exec(u"UPDATE ADISYON SET MASANO = '12', FISNO = NULL, MASASTATU = 0, YAZCOUNT = 0, TUR = 'SATIS'"_s);
        Main().Exec(u"UPDATE MASALAR SET STATU = 1"_s);
        Main().Exec(u"DELETE FROM ADSSATIR"_s);
        Main().Exec(u"DELETE FROM CONFIG WHERE KEYNAME IN ('Adisyonu Yazdir', 'Adisyon Toplam 0 ise Yazdirma', "
                    u"'IKRAM ise Yazdirma')"_s);
        ConfigCacheClear();
        QFile::remove(PrinterFile(u"adisyon.prn"_s));
        UsualLines();
        c.setUp();
        OpenTheBill();

        AdisyonYazKaydet(Fdm(), u"Z"_s, c.ciktiAl, false);

        EXPECT_FALSE(PrintedSomething(u"adisyon.prn"_s));
        EXPECT_EQ(BillValue(u"FISNO"_s).toInt() > 0, true);
        EXPECT_EQ(BillValue(u"MASANO"_s).toString(), u"Z12"_s);
        EXPECT_EQ(BillValue(u"MASASTATU"_s).toInt(), 2);
        EXPECT_EQ(TableStatus(), 2);
        EXPECT_EQ(UnprintedLines(), c.unprintedLines);
        EXPECT_EQ(BillValue(u"YAZCOUNT"_s).toInt(), c.printCount);
        EXPECT_TRUE(Dialogs().PosMessages().isEmpty());
        Fdm().CloseBill();
    }
}

TEST_P(BillPrinting, TheDepartmentsPrintSettingsAreFoundByItsCode)
{
    const QString key = u"Adisyonu Yazdir"_s;
    const auto stored = [&](const QString& section) { return StoredConfigValue(section, key); };

    // No row anywhere: the code's row is made with the default.
    EXPECT_TRUE(BillPrintSettings::DeptPrintsBill(u"01"_s));
    EXPECT_EQ(stored(u"01 Nolu Departman Adisyon"_s), std::optional<QString>(u"1"_s));
    EXPECT_EQ(stored(u"RestoranAdisyon"_s), std::nullopt);

    // A site whose setting still lives under the department's name keeps it.
    Main().Exec(u"INSERT INTO DEPART (KODU, ADI) VALUES ('02', 'Bar')"_s);
    SetConfig(u"BarAdisyon"_s, key, u"0"_s);
    EXPECT_FALSE(BillPrintSettings::DeptPrintsBill(u"02"_s));
    EXPECT_EQ(stored(u"02 Nolu Departman Adisyon"_s), std::nullopt) << "the old row is read, none is made";

    // The code's row wins over the name's.
    SetConfig(u"02 Nolu Departman Adisyon"_s, key, u"1"_s);
    EXPECT_TRUE(BillPrintSettings::DeptPrintsBill(u"02"_s));

    // One section per department: the code's section holds a key, so both are read there.
    const QString direct = u"Adisyonu Direkt Yazdir F.R."_s;
    SetConfig(u"BarAdisyon"_s, direct, u"0"_s);
    EXPECT_TRUE(BillPrintSettings::DeptPrintsLayoutDirect(u"02"_s));
    EXPECT_EQ(StoredConfigValue(u"02 Nolu Departman Adisyon"_s, direct), std::optional<QString>(u"1"_s));
    EXPECT_TRUE(BillPrintSettings::DeptPrintsLayoutDirect(u"01"_s));

    // The old section holding either key serves both, its missing row made there.
    Main().Exec(u"INSERT INTO DEPART (KODU, ADI) VALUES ('03', 'Teras')"_s);
    SetConfig(u"TerasAdisyon"_s, direct, u"0"_s);
    EXPECT_FALSE(BillPrintSettings::DeptPrintsLayoutDirect(u"03"_s));
    EXPECT_TRUE(BillPrintSettings::DeptPrintsBill(u"03"_s));
    EXPECT_EQ(StoredConfigValue(u"TerasAdisyon"_s, key), std::optional<QString>(u"1"_s));
    EXPECT_EQ(StoredConfigValue(u"03 Nolu Departman Adisyon"_s, key), std::nullopt);
}

TEST_P(BillPrinting, TheBillGoesToTheCurrentDepartmentsPrinterOrTheWaitersOwn)
{
    UsualLines();
    Main().Exec(u"INSERT INTO DEPART (KODU, ADI) VALUES ('02', 'Bar')"_s);
    SetBillPrinter(u"02"_s, u"bar.prn"_s);
    OpenTheBill();

    const struct
    {
        const char* name;
        QString dept;
        bool byUser;
        QString file;
    } cases[] = {
        {"department", u"01"_s, false, u"adisyon.prn"_s},
        {"after a quick switch", u"02"_s, false, u"bar.prn"_s},
        {"the user's own", u"01"_s, true, u"kasa.prn"_s},
    };
    WindowsUserName = u"kasa"_s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : {u"adisyon.prn"_s, u"bar.prn"_s, u"kasa.prn"_s})
            QFile::remove(PrinterFile(f));
        SetConfig(u"Yazici Ayarlari"_s, u"Departman Yazicisi NetworkUserName Gore"_s, c.byUser ? u"1"_s : u"0"_s);
        if (c.byUser) {
            const auto userKey = PrinterKeyScheme::Current().UserBillKey(u"01"_s);
            ASSERT_TRUE(userKey);
            ASSERT_TRUE(PosPrinters::SetPrinter(*userKey, u"file:"_s + PrinterFile(u"kasa.prn"_s)));
        }
        Pos.CurrentDepartmentCode = c.dept;
        const PrintResult printed = PrintBill(Fdm(), false);
        ASSERT_TRUE(printed.ok) << printed.error.toStdString();
        EXPECT_TRUE(PrintedText(c.file, u"Izgara Köfte"_s));
        for (const QString& f : {u"adisyon.prn"_s, u"bar.prn"_s, u"kasa.prn"_s}) {
            if (f != c.file) {
                EXPECT_FALSE(PrintedSomething(f)) << f.toStdString();
            }
        }
    }
    WindowsUserName.clear();

    // After the switch the new department's own settings hold.
    Pos.CurrentDepartmentCode = u"02"_s;
    SetConfig(u"02 Nolu Departman Adisyon"_s, u"Adisyonu Yazdir"_s, u"0"_s);
    QFile::remove(PrinterFile(u"bar.prn"_s));
    EXPECT_TRUE(PrintBill(Fdm(), false).ok);
    EXPECT_FALSE(PrintedSomething(u"bar.prn"_s));
}

TEST_P(BillPrinting, LinesByPersonPrintInPersonOrderAndTheScreenKeepsItsOwn)
{
    Line(1, 1, 320, 2);
    Line(2, 1, 1450, 1);
    Line(3, 1, 95, 2);
    OpenTheBill();
    const auto screenOrder = [this] {
        QList<int> products;
        TDDSet& lines = *Fdm().tAdsSatir;
        for (lines.First(); !lines.Eof(); lines.Next())
            products.append(lines.FieldByName(u"STOKID"_s).AsInteger());
        return products;
    };
    const QList<int> before = screenOrder();

    ASSERT_TRUE(PrintBill(Fdm(), true).ok);

    const QByteArray printed = Printed(u"adisyon.prn"_s);
    const qsizetype raki = printed.indexOf("Rak");
    const qsizetype kofte = printed.indexOf("Izgara");
    ASSERT_GE(raki, 0);
    ASSERT_GE(kofte, 0);
    EXPECT_LT(raki, kofte) << "person 1 before person 2";
    EXPECT_EQ(screenOrder(), before);
}

TEST_P(BillPrinting, AdisyonYazOnItsOwnClosesTheBillAndMarksItsTable)
{
    UsualLines();
    OpenTheBill();
    AdisyonYaz(Fdm(), QString(), true, false);
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_EQ(BillValue(u"MASANO"_s).toString(), u"Z12"_s);
    EXPECT_EQ(BillValue(u"MASASTATU"_s).toInt(), 2);
    EXPECT_EQ(TableStatus(), 2) << "the table is the one before the bill was closed";
    EXPECT_EQ(UnprintedLines(), 0);
}

TEST_P(BillPrinting, PrintBillOnItsOwnWritesTheHeldLinesFirst)
{
    UsualLines();
    OpenTheBill();
    TDDSet& lines = *Fdm().tAdsSatir;
    lines.Append();
    lines.FieldByName(u"STOKID"_s).SetAsInteger(3);
    lines.FieldByName(u"BIRIMFIYAT"_s).SetAsFloat(95);
    lines.FieldByName(u"ADET"_s).SetAsFloat(2);
    lines.Post();

    const PrintResult printed = PrintBill(Fdm(), false);

    EXPECT_TRUE(printed.ok) << printed.error.toStdString();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {kBill}), 4);
    EXPECT_FALSE(Fdm().trAdisyon.HasChanges());
    EXPECT_TRUE(PrintedText(u"adisyon.prn"_s, u"Sütlaç"_s));
    EXPECT_EQ(UnprintedLines(), 4) << "printing alone marks nothing";
}

// A text window that keeps what it was shown.
class ShownTextWindow : public TextReportWindow
{
public:
    PrintResult ShowTextReport(const QString& caption, const QStringList& lines) override
    {
        captions << caption;
        shown = lines;
        return PrintResult::Success();
    }
    QStringList captions;
    QStringList shown;
};

TEST_P(BillPrinting, TheTextBillGoesOutAsTheListOutputKindSays)
{
    UsualLines();
    OpenTheBill();
    ShownTextWindow window;
    SetTextReportWindow(&window);
    const auto restore = qScopeGuard([] { SetTextReportWindow(nullptr); });
    SetConfig(u"Yazici"_s, u"Siparis ve Adisyon Direk Dos Ciktisi Ver"_s, u"0"_s);
    OutputType = 0;

    ASSERT_TRUE(PrintBill(Fdm(), false).ok);

    EXPECT_EQ(window.captions, QStringList{u"ADISYON.RPF"_s});
    EXPECT_TRUE(window.shown.join(u'\n').contains(u"Izgara Köfte"_s));
    EXPECT_FALSE(PrintedSomething(u"adisyon.prn"_s));
    EXPECT_EQ(OutputType, 0);
}

TEST_P(BillPrinting, TheOtherTemplateServesThePaymentBill)
{
    UsualLines();
    OpenTheBill();
    SetConfig(u"Yazdir"_s, u"Odeme Al Icin Farkli Adisyon Dizayni Kullan"_s, u"1"_s);
    AdisyonYazKaydet(Fdm(), u"Z"_s, true, false);
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
    const QString golden = QDir(SourceTreePath(QStringLiteral("tests/pos/golden"))).filePath(u"adisyon2.txt"_s);
    EXPECT_TRUE(MatchesGoldenFile(VisibleBytes(Printed(u"adisyon.prn"_s)), golden, Backend() == SqlBackend::Sqlite));
}

// A day's missing rate is told where a rate is used: at the first bill whose template prints a
// foreign total, once; a template printing none never tells it.
TEST_P(BillPrinting, AMissingRateIsToldOnceABillPrintsAForeignTotal)
{
    UsualLines();
    OpenTheBill();
    Pos.UsdCurrencyCode = u"USD"_s;
    Pos.EuroCurrencyCode = u"EURO"_s;
    Pos.UsdRateMissing = true;
    Pos.EuroRateMissing = true;
    Pos.MissingRateTold = false;
    FakeStatusLine status;
    const auto rateNotes = [&status] { return status.Texts().filter(u"günün kuru"_s); };

    ASSERT_TRUE(PrintBill(Fdm(), false).ok);
    EXPECT_TRUE(rateNotes().isEmpty());

    QFile bill(QDir(SitePath()).filePath(u"Tsr/ADISYON.RPF"_s));
    ASSERT_TRUE(bill.open(QIODevice::Append));
    bill.write("USD TOPLAM            : [$USDTOPLAM    ]\n");
    bill.close();
    ASSERT_TRUE(PrintBill(Fdm(), false).ok);
    ASSERT_TRUE(PrintBill(Fdm(), false).ok);
    EXPECT_EQ(rateNotes(), QStringList{u"USD için günün kuru bulunamadı; 1 alındı."_s});
}

// The cut command of the shipped "SayfaKes.RPF".
const QByteArray kPaperCut("\x1d\x56\x01");

// The bill through the shipped layout on the laid-out report engine.
class LaidOutBillPrinting : public BillPrintTest
{
protected:
    void SetUp() override
    {
        BillPrintTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetLaidOutReports(&mReports);
        SetConfig(u"Yazdir"_s, u"Adisyon Cıktısında FR3 Kullan"_s, u"1"_s);
        // The rights of layouts are other tests' matter.
        SetConfig(u"Raporlar"_s, u"Menudeki Raporlar Liste Yetkisi Ile Sinirli"_s, u"0"_s);
    }
    void TearDown() override
    {
        SetLaidOutReports(nullptr);
        BillPrintTest::TearDown();
    }

    EngineLaidOutReports mReports;
};

TEST_P(LaidOutBillPrinting, TheBillPrintsWithItsVatBreakdownAndTheCut)
{
    UsualLines();
    // A waiter code the layout's field holds on one line.
    Main().Exec(u"UPDATE ADISYON SET GARSONKODU = 'ŞÜKRÜ'"_s);
    OpenTheBill();

    AdisyonYazKaydet(Fdm(), QString(), true, false);

    EXPECT_TRUE(Dialogs().Messages().empty()) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_EQ(BillValue(u"MASASTATU"_s).toInt(), 2);
    const QByteArray printed = Printed(u"adisyon.prn"_s);
    for (const QString& text : {u"Izgara Köfte"_s, u"KDV Dökümü"_s, u"KDV %10"_s, u"KDV %20"_s})
        EXPECT_TRUE(PrintedText(u"adisyon.prn"_s, text)) << text.toStdString();
    EXPECT_GT(printed.lastIndexOf(kPaperCut), printed.indexOf("Izgara")) << "the cut follows the bill";
    EXPECT_EQ(CurrentPrinterName, mBillPrinter);
    // The row the slips read is the one the bill read: made once, with the one default.
    EXPECT_EQ(StoredConfigValue(u"Kesme"_s, u"01 Kesme Komutu Gonder"_s), std::optional<QString>(u"1"_s));

    const QString golden = QDir(SourceTreePath(QStringLiteral("tests/pos/golden"))).filePath(u"adisyon_fr3.txt"_s);
    EXPECT_TRUE(MatchesGoldenFile(VisibleBytes(printed), golden, Backend() == SqlBackend::Sqlite));
}

TEST_P(LaidOutBillPrinting, AWaiterTooLongForItsMemoIsCutAtTheEnd)
{
    UsualLines();
    // Twelve cells are left for the code after "Garson: ".
    Main().Exec(u"UPDATE ADISYON SET GARSONKODU = 'ŞÜKRÜÇAĞLAYANGİ'"_s);
    OpenTheBill();
    ASSERT_TRUE(PrintBill(Fdm(), false).ok);
    EXPECT_TRUE(PrintedText(u"adisyon.prn"_s, u" Garson: ŞÜKRÜÇAĞLAYA "_s));
    EXPECT_FALSE(PrintedText(u"adisyon.prn"_s, u"ŞÜKRÜÇAĞLAYAN"_s));
    EXPECT_TRUE(PrintedText(u"adisyon.prn"_s, u"Tarih: 14.12.2026"_s));
}

TEST_P(LaidOutBillPrinting, TheDepartmentsCutSettingIsTheSlipsOne)
{
    UsualLines();
    OpenTheBill();
    SetConfig(u"Kesme"_s, u"01 Kesme Komutu Gonder"_s, u"0"_s);
    EXPECT_FALSE(Settings::DeptPaperCut(u"01"_s));
    ASSERT_TRUE(PrintBill(Fdm(), false).ok);
    EXPECT_TRUE(PrintedText(u"adisyon.prn"_s, u"Izgara Köfte"_s));
    EXPECT_FALSE(Printed(u"adisyon.prn"_s).contains(kPaperCut));
}

TEST_P(LaidOutBillPrinting, AFailedCutIsShownInRedAndThePrintStands)
{
    // The site's own cut template with a broken printer command.
    QFile cut(QDir(SitePath()).filePath(u"Tsr/SayfaKes.RPF"_s));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write("<02A>\n");
    cut.close();
    UsualLines();
    OpenTheBill();

    AdisyonYazKaydet(Fdm(), QString(), true, false);

    EXPECT_TRUE(PrintedText(u"adisyon.prn"_s, u"Izgara Köfte"_s));
    EXPECT_EQ(UnprintedLines(), 0) << "the bill went out";
    EXPECT_TRUE(Dialogs().Messages().empty()) << Dialogs().Texts().join(u'\n').toStdString();
    ASSERT_EQ(Dialogs().PosMessages().size(), 1) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_TRUE(Dialogs().PosMessages().at(0).text.startsWith(u"Kağıt kesilemedi: "_s))
        << Dialogs().PosMessages().at(0).text.toStdString();
    EXPECT_EQ(Dialogs().PosMessages().at(0).rgb, 0xFF0000u);
}

TEST_P(LaidOutBillPrinting, AMissingLayoutFailsThePrint)
{
    UsualLines();
    OpenTheBill();
    ASSERT_TRUE(QFile::remove(QDir(SitePath()).filePath(u"FR3/Adisyon.FR3"_s)));
    AdisyonYazKaydet(Fdm(), QString(), true, false);
    EXPECT_EQ(UnprintedLines(), 3);
    ASSERT_EQ(Dialogs().PosMessages().size(), 1) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_TRUE(Dialogs().PosMessages().at(0).text.startsWith(u"Adisyon yazdırılamadı: "_s));
}

KAVIX_BOTH_BACKENDS(BillPrinting);
KAVIX_BOTH_BACKENDS(LaidOutBillPrinting);

} // namespace
