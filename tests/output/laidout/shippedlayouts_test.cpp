/*
 * Runs the report layouts that come with the program through the real engine and reads the result
 * back as text. SetUp builds the tables, installs the layouts into the site and stores one known
 * bill with its surroundings; a test then opens datasets on them, exports or prints a layout to
 * PDF and passes the file through pdftotext. Expected words, page counts and golden receipts all
 * follow from the amounts in FillData, so a change there reaches many tests. The datasets are
 * opened by each test and handed to the engine as plain pointers, so they must outlive the call.
 */
#include "appglobals.h"
#include "configtable.h"
#include "enginelaidoutreports.h"
#include "golden.h"
#include "layoutxml.h"
#include "reportlayout.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "shippedtemplates.h"
#include "tabledefs.h"
#include "tdataset.h"
#include "testpaths.h"
#include "tfsdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// "-layout" keeps the columns where they stand on the page, and "-" sends the text to standard
// output. pdftotext ends each page with a form feed, which the tests use to count pages. If the
// program does not start, the result is an empty string.
QString PdfText(const QString& path)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The lines of a bill as bill printing hands them over, with the product's name.
const QString kBillLines = u"SELECT STOK.ADI AS URUNADI, ADSSATIR.* FROM ADSSATIR INNER JOIN STOK ON "
                           u"ADSSATIR.STOKID=STOK.STOKID WHERE ADSSATIR.FISCOUNTER = %1 ORDER BY ADSSATIR.COUNTER"_s;
// An order group's lines as the order slip selects them.
const QString kOrderLines =
    u"SELECT STOK.ADI AS URUNADI, ADSSATIR.ADET, ADSSATIR.ACIKLAMA, ADSSATIR.SAAT, STOK.EK1 AS ADI2, "
    u"STOK.EK2 AS ADI3, ADSSATIR.SERVIS AS S, (ADSSATIR.ADET*ADSSATIR.BIRIMFIYAT) AS TUTAR, CASE ADSSATIR.SERVIS "
    u"WHEN 1 THEN 'BASLANGIC' WHEN 2 THEN 'ANA YEMEK' WHEN 3 THEN 'TATLI' ELSE 'DIGER' END AS SERVISTURU "
    u"FROM ADSSATIR INNER JOIN STOK ON ADSSATIR.STOKID=STOK.STOKID WHERE ADSSATIR.FISCOUNTER = 1 "
    u"ORDER BY COALESCE(ADSSATIR.SERVIS,0), ADSSATIR.COUNTER"_s;
// The VAT breakdown bill printing builds beside the bill.
const QString kVat = u"SELECT 10 AS KDVORAN, 185.5 AS KDVTUTAR UNION ALL SELECT 20 AS KDVORAN, 42.25 AS KDVTUTAR"_s;

// The shipped layouts installed into a company database's site, with a bill of four lines
// (a line discount, a bill discount and service), its payments and customer, and two
// stored X reports.
class ShippedLayouts : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        SchemaBuilder builder(Db());
        builder.Build({schema::FindTable("ADISYON"), schema::FindTable("ADSSATIR"), schema::FindTable("STOK"),
                       schema::FindTable("XRAP"), schema::FindTable("CARI"), schema::FindTable("CARIISL"),
                       schema::FindTable("PERSFOLYO"), schema::FindTable("REHBER")});
        ASSERT_TRUE(builder.Result().failures.isEmpty()) << builder.Result().failures.join(u'\n').toStdString();
        // An empty string means success. The files must be in the site before a test prints by
        // layout name or overwrites one of them.
        ASSERT_EQ(InstallShippedTemplates(), QString());
        // The rights of layouts are other tests' matter.
        ASSERT_TRUE(WriteConfig(u"Raporlar"_s, u"Menudeki Raporlar Liste Yetkisi Ile Sinirli"_s, u"0"_s));
        // These are globals, not fields of a dataset; the layouts print the company title from
        // here.
        CompanyTitle = u"Çınaraltı Lokantası"_s;
        ReportTitle2 = u"Kordon Boyu No 12 İzmir"_s;
        FillData();
        mPdf = QDir(TempPath()).filePath(u"adisyon.pdf"_s);
    }

    // The amounts fit together. The lines come to 1500 + 600 + 125 + 95 = 2320. The line discount
    // is 10% of 600, so 60, and leaves 2260; the bill discount of 10% is 226 and leaves 2034;
    // service of 10% is 203.4, which makes 2237.4. Cash of 1000 and card of 1237.4 pay exactly
    // that. Whoever changes one number has to carry it through the rest, and into the golden
    // files.
    void FillData()
    {
        const QDate day(2026, 12, 13);
        Db().Exec(u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, TARIH, ASAATI, FISNO, GARSONKODU, KISI, "
                  u"INDORAN, SERVISORAN, STOPLAM, INDTOPLAM, INDTUTAR, SERVISTUTAR, TOPLAM, ONAKIT, OKK, "
                  u"FUNVANI, FADRESI1, FADRESI2, FVD, FVDNO) "
                  u"VALUES (1, 'BAHÇE', '12', ?, ?, 48, 'ŞÜKRÜ', 3, 10, 10, 2320, 60, 226, 203.4, 2237.4, 1000, "
                  u"1237.4, 'Deniz Turizm A.Ş.', 'Kordon Cad. No 5', 'Alsancak İzmir', 'Konak', '1234567890')"_s,
                  {QDateTime(day, QTime()), QDateTime(day, QTime(19, 45))});
        // Two products carry a second name in EK1, which the order slip prints as ADI2; the other
        // two have none.
        const QString product = u"INSERT INTO STOK (STOKID, ADI, EK1, HYERI) VALUES (?, ?, ?, 1)"_s;
        Db().Exec(product, {1, u"Rakı 70 cl"_s, QString()});
        Db().Exec(product, {2, u"Izgara Köfte"_s, u"Grilled meatballs"_s});
        Db().Exec(product, {3, u"Şiş Kebap"_s, QString()});
        Db().Exec(product, {4, u"Sütlaç"_s, u"Rice pudding"_s});
        AddLine(1, 1, 1, 1500, 0, QString(), 0);
        // The line discount is a fraction, 0.1 for 10%, while INDORAN of the bill above holds 10
        // as a percentage.
        AddLine(1, 2, 2, 300, 0.1, u"Az pişmiş"_s, 2);
        AddLine(1, 3, 0.5, 250, 0, QString(), 2);
        AddLine(1, 4, 1, 95, 0, u"Tarçınsız"_s, 3);

        // Two cards are of type CARI and one is a cash desk. The member, number 2, is the one the
        // movements and folio entries belong to.
        const QString card = u"INSERT INTO CARI (CARIID, UNVANI, TIP, KARTNO, KARTTURU) VALUES (?, ?, ?, ?, ?)"_s;
        Db().Exec(card, {1, u"Ali Veli"_s, u"CARI"_s, QString(), u"PERSONEL"_s});
        Db().Exec(card, {2, u"Berk Üye"_s, u"CARI"_s, u"5501"_s, u"UYE"_s});
        Db().Exec(card, {10, u"Merkez Kasa"_s, u"KASA"_s, QString(), QString()});
        const QString movement = u"INSERT INTO CARIISL (CARIID, CARIID2, TARIH, VADE, KTARIH, EVRAKNO, ISLTUR, "
                                 u"ACIKLAMA, BORC, ALACAK, DBORC, DALACAK, DOVIZ, KYAPAN) "
                                 u"VALUES (2, 10, ?, ?, ?, ?, 'KASA', ?, ?, ?, ?, ?, 'TL', 'G01')"_s;
        const QDateTime voucherDay(day, QTime());
        // Inserted first, so that it gets the number 1 under which the voucher query looks for it.
        // The 1500 paid in here less the 1120 spent in the next movement leave the 380,00 expected
        // on the statement.
        Db().Exec(movement, {voucherDay, voucherDay, QDateTime(day, QTime(9, 30)), u"10001"_s, u"Yükleme"_s, 0.0,
                             1500.0, 0.0, 1500.0});
        Db().Exec(movement, {voucherDay.addDays(1), voucherDay.addDays(1), QDateTime(day.addDays(1), QTime(9, 30)),
                             u"10002"_s, u"Bar"_s, 1120.0, 0.0, 1120.0, 0.0});
        const QString folio = u"INSERT INTO PERSFOLYO (TARIH, SAAT, CARIID, DEPADI, ADISYON, BORC) VALUES (?, ?, 2, ?, ?, ?)"_s;
        // The two folio entries add up to the 100,50 expected on the staff folio.
        Db().Exec(folio, {voucherDay, QDateTime(day, QTime(13, 0)), u"Restoran"_s, 48, 40.0});
        Db().Exec(folio, {voucherDay, QDateTime(day, QTime(21, 0)), u"Bar"_s, 51, 60.5});

        const QString report = u"INSERT INTO XRAP (TARIH, SAAT, DEPT, XRAP) VALUES (?, ?, 'BAHÇE', ?)"_s;
        Db().Exec(report, {QDateTime(day, QTime()), QDateTime(day, QTime(23, 10, 5)),
                           u"NAKİT          1.000,00\nKREDİ KARTI    1.237,40\nTOPLAM         2.237,40"_s});
        Db().Exec(report, {QDateTime(day, QTime()), QDateTime(day, QTime(23, 40, 0)),
                           u"NAKİT            500,00\nTOPLAM           500,00"_s});
    }

    // The line amount is quantity times price before the discount, as in 2 x 300 = 600 with a
    // discount of 0.1. A null note is stored as NULL, and course 0 stands for a line without a
    // course.
    void AddLine(qint64 bill, int product, double quantity, double price, double discount, const QString& note,
                 int course)
    {
        Db().Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, TUTAR, INDORAN, ACIKLAMA, SERVIS, "
                  u"GARSONKODU, SAAT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'ŞÜKRÜ', ?)"_s,
                  {bill, product, quantity, price, quantity * price, discount,
                   note.isNull() ? QVariant() : QVariant(note), course,
                   QDateTime(QDate(2026, 12, 13), QTime(19, 50))});
    }

    // Returns an open dataset that the caller owns. Tests keep it in a local variable while the
    // engine works on its pointer.
    std::unique_ptr<TDataSet> Open(const QString& sql)
    {
        auto set = std::make_unique<TDataSet>(&Db());
        set->SetCommandText(sql);
        set->Open();
        return set;
    }
    std::unique_ptr<TDataSet> Bill(qint64 counter = 1)
    {
        return Open(u"SELECT * FROM ADISYON WHERE FISCOUNTER = %1"_s.arg(counter));
    }
    std::unique_ptr<TDataSet> Lines(qint64 counter = 1) { return Open(kBillLines.arg(counter)); }

    // The text of the layout exported to PDF with up to three datasets; empty on failure.
    QString Exported(const QString& layout, TDataSet* set1, TDataSet* set2, TDataSet* set3)
    {
        // The name is built from the layout, as "Adisyon.pdf" from "Adisyon.FR3", so a second
        // export of the same layout uses the same name. That does no harm because the text is read
        // before the function returns.
        const QString file = QFileInfo(layout).completeBaseName() + u".pdf"_s;
        const PrintResult result = mReports.FRExport(layout, file, u"PDF"_s, set1, set2, set3);
        // ASSERT_TRUE cannot be used in a function that returns a value. The failure is recorded
        // here and the caller goes on with an empty text.
        EXPECT_TRUE(result.ok) << layout.toStdString() << ": " << result.error.toStdString();
        return result.ok ? PdfText(SitePath() + u"/EXPORT/"_s + file) : QString();
    }

    void ExpectGolden(const QString& printed, const QString& goldenFile)
    {
        // Without this an export that failed would be held against the golden file as an empty
        // text. The assertion leaves this helper only; the calling test runs on.
        ASSERT_FALSE(printed.trimmed().isEmpty());
        const QString goldenPath = QDir(SourceTreePath(QStringLiteral("tests/output/laidout/golden"))).filePath(goldenFile);
        // The text is compared on each backend, but the last argument is true on SQLite alone.
        EXPECT_TRUE(MatchesGoldenFile(printed, goldenPath, Backend() == SqlBackend::Sqlite));
    }

    EngineLaidOutReports mReports;
    ScriptedDialogs mDialogs;
    // Declared after mDialogs because it is built on it: members are constructed in this order and
    // destroyed in reverse, so the scope ends while the dialogs still exist.
    DialogsScope mScope{mDialogs};
    QString mPdf;
};

// Twelve layouts are loaded and nine of them exported with data. The labels and the two envelopes
// need contacts and have the next test to themselves.
TEST_P(ShippedLayouts, EveryShippedLayoutLoadsAndPrepares)
{
    const QStringList names = ShippedLayoutNames();
    // The comparison is exact in order and in letter case. PersFolyo comes before Perscari because
    // a capital F sorts before a small c.
    EXPECT_EQ(names, (QStringList{u"Adisyon.FR3"_s, u"Adisyon2.FR3"_s, u"AdsFatura.FR3"_s, u"BZarf.FR3"_s,
                                  u"CISLEM.FR3"_s, u"Etiket.FR3"_s, u"KZarf.FR3"_s, u"PersFolyo.FR3"_s,
                                  u"Perscari.FR3"_s, u"Sablon.FR3"_s, u"Siparis.fr3"_s, u"Xrap.fr3"_s}));
    for (const QString& name : names) {
        const report::LayoutResult loaded = report::LayoutFromXml(ShippedLayoutText(name));
        EXPECT_TRUE(loaded.Ok()) << name.toStdString() << ": " << loaded.error.toStdString();
    }

    auto bill = Bill();
    auto lines = Lines();
    auto vat = Open(kVat);
    auto orders = Open(kOrderLines);
    auto group = Open(u"SELECT '3' AS SIPGRUP"_s);
    auto reports = Open(u"SELECT * FROM XRAP ORDER BY ID"_s);
    // The voucher as its print reads it, and the member card with its movements and folio.
    auto voucher = Open(u"SELECT CARIISL.*, C1.UNVANI AS UNVANI, C2.UNVANI AS UNVANI2 FROM CARIISL "
                        u"LEFT JOIN CARI C1 ON C1.CARIID = CARIISL.CARIID "
                        u"LEFT JOIN CARI C2 ON C2.CARIID = CARIISL.CARIID2 WHERE CARIISL.CARIISLID = 1"_s);
    auto cards = Open(u"SELECT * FROM CARI WHERE TIP = 'CARI' ORDER BY UNVANI"_s);
    // Sorted by UNVANI, Ali Veli comes first. The cursor is moved to Berk Üye, whose movements and
    // folio entries are opened next, so that card and details belong together.
    ASSERT_TRUE(cards->Locate(u"CARIID"_s, 2));
    auto movements = Open(u"SELECT * FROM CARIISL WHERE CARIID = 2 ORDER BY TARIH DESC"_s);
    auto folio = Open(u"SELECT * FROM PERSFOLYO WHERE CARIID = 2 ORDER BY TARIH"_s);
    // The pointers are borrowed from the datasets above, and a null stands for a dataset the
    // layout is not given. "shows" lists texts that must all appear in the export.
    struct Case
    {
        QString layout;
        TDataSet* set1;
        TDataSet* set2;
        TDataSet* set3;
        QStringList shows;
    };
    // Several rows share a dataset, so a layout may meet one that an earlier export has already
    // read through. The amounts are those of FillData in Turkish notation: 2237.4 appears as
    // 2.237,40.
    const Case cases[] = {
        {u"Adisyon.FR3"_s, bill.get(), lines.get(), vat.get(),
         {u"Çınaraltı Lokantası"_s, u"Izgara Köfte"_s, u"2.237,40"_s, u"KDV %20"_s}},
        {u"Adisyon2.FR3"_s, bill.get(), lines.get(), vat.get(),
         {u"Ödemeler"_s, u"Kredi Kartı"_s, u"1.237,40"_s, u"Izgara Köfte"_s}},
        {u"AdsFatura.FR3"_s, bill.get(), lines.get(), vat.get(),
         {u"Deniz Turizm A.Ş."_s, u"V.D.: Konak No: 1234567890"_s, u"Sayfa 1/1"_s, u"Birim Fiyat"_s}},
        {u"Siparis.fr3"_s, bill.get(), orders.get(), group.get(),
         {u"Grup 3"_s, u"Masa: 12"_s, u"Grilled meatballs"_s, u"* Az pişmiş"_s, u"-- ANA YEMEK --"_s}},
        {u"Xrap.fr3"_s, reports.get(), nullptr, nullptr,
         {u"X RAPORLARI"_s, u"KREDİ KARTI"_s, u"1.237,40"_s, u"23:40:00"_s, u"Rapor Sayısı: 2"_s}},
        {u"CISLEM.FR3"_s, voucher.get(), nullptr, nullptr,
         {u"CARİ TAHSİLAT VE ÖDEME"_s, u"Berk Üye"_s, u"Merkez Kasa"_s, u"Evrak No: 10001"_s, u"Yükleme"_s,
          u"1.500,00"_s, u"beşyüz TL"_s, u"Teslim Alan"_s}},
        {u"Perscari.FR3"_s, cards.get(), movements.get(), folio.get(),
         {u"CARİ HESAP EKSTRESİ"_s, u"Berk Üye"_s, u"Kart No: 5501"_s, u"Yükleme"_s, u"1.120,00"_s, u"380,00"_s}},
        {u"PersFolyo.FR3"_s, cards.get(), movements.get(), folio.get(),
         {u"PERSONEL FOLYO"_s, u"Berk Üye"_s, u"Restoran"_s, u"100,50"_s}},
        // The list template alone: its title and the company; the list generation fills it.
        {u"Sablon.FR3"_s, lines.get(), nullptr, nullptr, {u"Report"_s, u"Çınaraltı Lokantası"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.toStdString());
        const QString text = Exported(c.layout, c.set1, c.set2, c.set3);
        for (const QString& shown : c.shows)
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in\n" << text.toStdString();
    }
    // A layout could print its text and still have raised a message, so the dialogs are checked as
    // well.
    EXPECT_TRUE(mDialogs.Messages().empty()) << mDialogs.Texts().join(u'\n').toStdString();
}

// The address book's labels and envelopes write the address each contact asked to be
// written to ("EV" home, anything else work); an envelope takes a page of its own.
TEST_P(ShippedLayouts, LabelsAndEnvelopesWriteTheChosenAddress)
{
    const QString contact = u"INSERT INTO REHBER (ADISOYADI, FIRMA, YAZISMA, ISADRES, ISADRES2, ISPKODU, ISADRES3, "
                            u"EVADRES, EVPKODU, EVADRES3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    // Both contacts have a full home and a full work address, so printing the wrong one shows.
    // This one asks for work, and "Gül Sok. 3" must not appear.
    Db().Exec(contact, {u"Ayşe Çelik"_s, u"Deniz Turizm A.Ş."_s, u"IS"_s, u"Kordon Cad. No 5"_s, u"Kat 2"_s,
                        u"35220"_s, u"İZMİR"_s, u"Gül Sok. 3"_s, u"35000"_s, u"KONAK"_s});
    // The reverse case, with home chosen. The company and the second address line are NULL.
    Db().Exec(contact, {u"Şükrü Öztürk"_s, QVariant(), u"EV"_s, u"Atatürk Bul. 1"_s, QVariant(), u"06100"_s,
                        u"ANKARA"_s, u"Lale Sok. 7"_s, u"34710"_s, u"KADIKÖY"_s});
    auto contacts = Open(u"SELECT * FROM REHBER ORDER BY ADISOYADI"_s);
    struct Case
    {
        QString layout;
        int pages;
    };
    for (const Case& c : {Case{u"Etiket.FR3"_s, 1}, Case{u"KZarf.FR3"_s, 2}, Case{u"BZarf.FR3"_s, 2}}) {
        SCOPED_TRACE(c.layout.toStdString());
        const QString text = Exported(c.layout, contacts.get(), nullptr, nullptr);
        for (const QString& shown : {u"Ayşe Çelik"_s, u"Deniz Turizm A.Ş."_s, u"Kordon Cad. No 5"_s, u"Kat 2"_s,
                                     u"35220 İZMİR"_s, u"Şükrü Öztürk"_s, u"Lale Sok. 7"_s, u"34710 KADIKÖY"_s})
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in\n" << text.toStdString();
        for (const QString& notShown : {u"Gül Sok. 3"_s, u"Atatürk Bul. 1"_s, u"ANKARA"_s})
            EXPECT_FALSE(text.contains(notShown)) << notShown.toStdString() << " in\n" << text.toStdString();
        // Trimming also removes the form feed after the last page, so the feeds left stand between
        // pages: two envelopes leave one feed, and 1 + 1 = 2.
        EXPECT_EQ(text.trimmed().count(u'\f') + 1, c.pages) << text.toStdString();
    }
    EXPECT_TRUE(mDialogs.Messages().empty()) << mDialogs.Texts().join(u'\n').toStdString();
}

TEST_P(ShippedLayouts, TheBillPrintsAsTheGoldenReceipt)
{
    auto bill = Bill();
    auto lines = Lines();
    auto vat = Open(kVat);
    // The "pdf:" prefix sends the print to the file mPdf instead of a printer, so the bill's own
    // print path can be read back.
    const PrintResult printed = mReports.PrintBillFastReport(u"Adisyon.FR3"_s, bill.get(), lines.get(), u"pdf:"_s + mPdf,
                                                    true, vat.get(), nullptr);
    ASSERT_TRUE(printed.ok) << printed.error.toStdString();
    ExpectGolden(PdfText(mPdf), u"adisyon.txt"_s);
    // An export gives the same receipt as the print.
    ExpectGolden(Exported(u"Adisyon.FR3"_s, bill.get(), lines.get(), vat.get()), u"adisyon.txt"_s);
    EXPECT_TRUE(mDialogs.Messages().empty()) << mDialogs.Texts().join(u'\n').toStdString();
}

TEST_P(ShippedLayouts, ThePaymentBillPrintsAsItsGoldenReceipt)
{
    auto bill = Bill();
    auto lines = Lines();
    auto vat = Open(kVat);
    const PrintResult printed = mReports.PrintBillFastReport(u"Adisyon2.FR3"_s, bill.get(), lines.get(),
                                                             u"pdf:"_s + mPdf, true, vat.get(), nullptr);
    ASSERT_TRUE(printed.ok) << printed.error.toStdString();
    ExpectGolden(PdfText(mPdf), u"adisyon2.txt"_s);
}

TEST_P(ShippedLayouts, TheBillsDateIsItsOwnSoAReprintIsTheSame)
{
    auto bill = Bill();
    auto lines = Lines();
    const QString first = Exported(u"Adisyon.FR3"_s, bill.get(), lines.get(), nullptr);
    // There is one bill, so the statement needs no condition. The lines keep their old time, and
    // only the date and time of the bill change.
    Db().Exec(u"UPDATE ADISYON SET TARIH = ?, ASAATI = ?"_s,
              {QDateTime(QDate(2025, 1, 2), QTime()), QDateTime(QDate(2025, 1, 2), QTime(8, 5))});
    // Opened again so that the second export works on the changed row.
    bill = Bill();
    const QString second = Exported(u"Adisyon.FR3"_s, bill.get(), lines.get(), nullptr);
    EXPECT_TRUE(first.contains(u"13.12.2026"_s)) << first.toStdString();
    EXPECT_TRUE(first.contains(u"19:45"_s));
    EXPECT_TRUE(second.contains(u"02.01.2025"_s)) << second.toStdString();
    EXPECT_TRUE(second.contains(u"08:05"_s));
    // Printing the unchanged bill once more must give the same text to the letter, which a date or
    // time taken at the moment of printing could break.
    EXPECT_EQ(Exported(u"Adisyon.FR3"_s, bill.get(), lines.get(), nullptr), second);
}

TEST_P(ShippedLayouts, WhatABillDoesNotCarryIsLeftOut)
{
    // No VAT breakdown, no discounts, no service, no payments.
    Db().Exec(u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, TARIH, ASAATI, FISNO, GARSONKODU, KISI, "
              u"STOPLAM, TOPLAM) VALUES (2, 'BAHÇE', '7', ?, ?, 49, 'ŞÜKRÜ', 1, 95, 95)"_s,
              {QDateTime(QDate(2026, 12, 13), QTime()), QDateTime(QDate(2026, 12, 13), QTime(20, 0))});
    AddLine(2, 4, 1, 95, 0, QString(), 0);
    auto bill = Bill(2);
    auto lines = Lines(2);
    // Each word below is missing for a reason in the data: no VAT dataset is passed for "KDV", and
    // the insert above names no discount, service, payment or tax office column. The product and
    // the total in words show that the rest of the bill was printed.
    for (const QString& layout : {u"Adisyon.FR3"_s, u"Adisyon2.FR3"_s, u"AdsFatura.FR3"_s}) {
        SCOPED_TRACE(layout.toStdString());
        const QString text = Exported(layout, bill.get(), lines.get(), nullptr);
        EXPECT_TRUE(text.contains(u"Sütlaç"_s)) << text.toStdString();
        // 95 written out in words. Letter case is ignored, so each layout may write it in its own
        // style.
        EXPECT_TRUE(text.contains(u"Doksan beş TL"_s, Qt::CaseInsensitive)) << text.toStdString();
        for (const QString& absent : {u"KDV"_s, u"İndirim"_s, u"Servis"_s, u"Ödemeler"_s, u"V.D."_s})
            EXPECT_FALSE(text.contains(absent)) << absent.toStdString() << " in\n" << text.toStdString();
    }
}

TEST_P(ShippedLayouts, ALongInvoicePrintsPageByPage)
{
    // With the four lines of FillData the bill has 134, which fill three pages. The products
    // repeat in the order 1, 2, 3, 4, and the prices run from 10 to 139.
    for (int i = 0; i < 130; ++i)
        AddLine(1, 1 + i % 4, 1, 10 + i, 0, QString(), 0);
    auto bill = Bill();
    auto lines = Lines();
    const QString text = Exported(u"AdsFatura.FR3"_s, bill.get(), lines.get(), nullptr);
    // Here the text is not trimmed, so each page counts with its own closing form feed.
    EXPECT_EQ(text.count(u'\f'), 3) << text.toStdString();
    for (const QString& page : {u"Sayfa 1/3"_s, u"Sayfa 2/3"_s, u"Sayfa 3/3"_s})
        EXPECT_TRUE(text.contains(page)) << page.toStdString();
    // The column heads are on every page, the title on the first alone.
    EXPECT_EQ(text.count(u"Birim Fiyat"_s), 3);
    EXPECT_EQ(text.count(u"ADİSYON FATURA"_s), 1);

    const PrintResult printed = mReports.PrintBillFastReport(u"AdsFatura.FR3"_s, bill.get(), lines.get(),
                                                    u"pdf:"_s + mPdf, true, nullptr, nullptr);
    ASSERT_TRUE(printed.ok) << printed.error.toStdString();
    // The bill print asks for each sheet before it goes out. Since the whole list is compared, it
    // also shows that the export before it asked for nothing.
    EXPECT_EQ(mDialogs.Texts(),
              (QStringList{u"1/3 sayfayı takınız."_s, u"2/3 sayfayı takınız."_s, u"3/3 sayfayı takınız."_s}));
    // Each page went out on its own; the file holds the last.
    const QString last = PdfText(mPdf);
    EXPECT_EQ(last.count(u'\f'), 1);
    EXPECT_TRUE(last.contains(u"Sayfa 3/3"_s)) << last.toStdString();
    EXPECT_TRUE(last.contains(u"TOPLAM"_s));
}

TEST_P(ShippedLayouts, AnOrderSlipWithoutItsGroupPrintsNoGroupLine)
{
    // The third dataset, which holds the group number, is left out on purpose; bill and lines are
    // as in the full slip.
    auto bill = Bill();
    auto orders = Open(kOrderLines);
    const QString text = Exported(u"Siparis.fr3"_s, bill.get(), orders.get(), nullptr);
    EXPECT_TRUE(text.contains(u"Izgara Köfte"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Grup"_s)) << text.toStdString();
    // Lines without a course have no course heading; the courses come in their order.
    EXPECT_FALSE(text.contains(u"DIGER"_s));
    EXPECT_LT(text.indexOf(u"ANA YEMEK"_s), text.indexOf(u"TATLI"_s));
}

TEST_P(ShippedLayouts, ASiteLayoutNamingAMissingFieldFailsThePrint)
{
    QFile own(SitePath() + u"/FR3/Adisyon.FR3"_s);
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The quotes belong to the search text, so just the whole field name is exchanged. The layout
    // still loads as XML, and the mistake shows only when the bill has no such field.
    own.write(ShippedLayoutText(u"Adisyon.FR3"_s).replace("&quot;FISNO&quot;", "&quot;FISNUMARASI&quot;"));
    // The print reads the file by name, so its contents have to be on disk first.
    own.close();
    auto bill = Bill();
    auto lines = Lines();
    const PrintResult printed = mReports.PrintBillFastReport(u"Adisyon.FR3"_s, bill.get(), lines.get(), u"pdf:"_s + mPdf,
                                                    true, nullptr, nullptr);
    EXPECT_FALSE(printed.ok);
    EXPECT_TRUE(printed.error.contains(u"FISNUMARASI"_s)) << printed.error.toStdString();
    // A failed print leaves no file behind, not even a partial one.
    EXPECT_FALSE(QFileInfo::exists(mPdf));
}

KAVIX_BOTH_BACKENDS(ShippedLayouts);

} // namespace
