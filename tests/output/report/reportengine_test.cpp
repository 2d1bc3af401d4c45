/*
 * Prepares report layouts against small database tables and checks the pages that come out. A test
 * builds a layout in code, often from ListLayout or MasterDetailLayout, binds open datasets to its
 * dataset names and calls Run, which fixes the clock and hands over to Prepare. The result is read
 * by item name through Texts and Items, or dumped whole and compared with a golden file. The
 * fixture creates the tables anew for its tests and is instantiated for both database backends, so
 * expected values may not depend on one of them. The last two tests need no database and check the
 * dump format and the font.
 */
#include "reportengine.h"

#include "dbtest.h"
#include "golden.h"
#include "layoutxml.h"
#include "reportlayout.h"
#include "reportrender.h"
#include "tdataset.h"
#include "testpaths.h"
#include "textutils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

// The texts of the items named `name`, in page order.
QStringList Texts(const PreparedReport& report, const QString& name)
{
    QStringList texts;
    for (const PreparedPage& page : report.pages) {
        for (const PreparedItem& item : page.items) {
            // The match is exact and case-sensitive. An item whose text is empty still adds an
            // entry, so a hidden zero shows up as "" while a hidden object adds nothing.
            if (item.name == name)
                texts << item.text;
        }
    }
    return texts;
}

// The items named `name` with the page they are on (1-based).
std::vector<std::pair<int, PreparedItem>> Items(const PreparedReport& report, const QString& name)
{
    // The items are copied, so a result stays usable when the report it came from is gone.
    std::vector<std::pair<int, PreparedItem>> items;
    int pageNo = 0;
    for (const PreparedPage& page : report.pages) {
        // Counted before the items are looked at, so the first page is 1 and pages without a match
        // still count.
        ++pageNo;
        for (const PreparedItem& item : page.items) {
            if (item.name == name)
                items.emplace_back(pageNo, item);
        }
    }
    return items;
}

// A page without margins, so band positions read as plain sums of heights.
ReportPage& SmallPage(ReportLayout& layout, double heightMm = 297)
{
    // The paper is 100 mm wide, about 378 units, which leaves room for the columns used below; the
    // widest layout ends at 340.
    ReportPage& page = layout.AddPage();
    page.paperWidth = 100;
    page.paperHeight = heightMm;
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = 0;
    return page;
}

// Runs once per database backend. The rows set up here are the source of the numbers expected in
// the tests, so a changed row changes many of them, the golden files included.
class ReportEngine : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone. Without
        // this check the statements below would run with no usable connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE FIS (FIS INT NOT NULL PRIMARY KEY, MASA NVARCHAR(10))"_s);
        // The lines refer to their receipt through FIS, but no foreign key ties them. Reports link
        // the two tables through MFIELD and DFIELD.
        Db().Exec(u"CREATE TABLE SATIR (ID INT NOT NULL PRIMARY KEY, FIS INT, GRUP NVARCHAR(20), ADI NVARCHAR(50), "
                  u"TUTAR INT, FIYAT FLOAT)"_s);
        Db().Exec(u"INSERT INTO FIS (FIS, MASA) VALUES (1, 'A1'), (2, 'B2'), (3, 'C3'), (4, 'D4')"_s);
        // TUTAR adds up to 150 over six rows: 60 for receipt 1, 40 for receipt 2 and 50 for
        // receipt 3. Receipt 4 has no lines, Pilav has a zero amount, and both Yemek and Tatlı run
        // on from one receipt into the next. Tests for empty details, hidden zeros and nested
        // groups rely on these.
        Db().Exec(u"INSERT INTO SATIR (ID, FIS, GRUP, ADI, TUTAR, FIYAT) VALUES "
                  u"(1, 1, 'İçecek', 'Çay', 10, 2.5), (2, 1, 'İçecek', 'Kahve', 20, 0), "
                  u"(3, 1, 'Yemek', 'Köfte', 30, 12.75), (4, 2, 'Yemek', 'Pilav', 0, 5), "
                  u"(5, 2, 'Tatlı', 'Baklava', 40, 1234.5), (6, 3, 'Tatlı', 'Künefe', 50, 0.125)"_s);
    }

    // The caller owns the dataset, which works on the fixture's connection. As a local of the test
    // it is gone before the fixture is torn down.
    std::unique_ptr<TDataSet> Open(const QString& sql)
    {
        auto dataSet = std::make_unique<TDataSet>(&Db());
        dataSet->SetCommandText(sql);
        dataSet->Open();
        return dataSet;
    }

    // Ordered by ID, since SQL promises no row order without it and the tests compare lists in
    // order.
    std::unique_ptr<TDataSet> Lines() { return Open(u"SELECT * FROM SATIR ORDER BY ID"_s); }

    PrepareResult Run(const ReportLayout& layout, ReportBindings& bindings)
    {
        // A fixed time makes [Date] and [Time] predictable, in the golden files too. It is written
        // into the caller's bindings and replaces a time set there.
        bindings.now = QDateTime(QDate(2026, 12, 14), QTime(21, 5, 9));
        return Prepare(layout, bindings);
    }

    PrepareResult Run(const ReportLayout& layout, TDataSet* frDB, TDataSet* frDB2 = nullptr)
    {
        ReportBindings bindings;
        // Bound even when null: a name bound to null is a dataset without rows, while a name that
        // is not bound at all is an error for the band that uses it.
        bindings.dataSets.insert(u"frDB"_s, frDB);
        if (frDB2)
            bindings.dataSets.insert(u"frDB2"_s, frDB2);
        return Run(layout, bindings);
    }

    void ExpectGolden(const PrepareResult& result, const QString& file)
    {
        // A failed ASSERT here leaves this helper and not the calling test, so tests that go on to
        // use the result check ok themselves.
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        const QString path = QDir(SourceTreePath(QStringLiteral("tests/output/report/golden"))).filePath(file);
        // Both backends are compared with the same file, so a difference between them fails the
        // test as well.
        EXPECT_TRUE(MatchesGoldenFile(DumpPrepared(result.report), path, Backend() == SqlBackend::Sqlite));
    }
};

// A list layout with every band around one master band: title, page header and footer,
// column header, rows, footer and summary.
ReportLayout ListLayout()
{
    // Bands get generated names such as MasterData1 and PageHeader1, and both the expressions
    // below and the tests use them. Adding another band of the same kind ahead of one of these
    // could shift the numbers.
    ReportLayout layout;
    layout.SetName(u"Liste.fr3"_s);
    ReportPage& page = SmallPage(layout, 50);
    ReportBand& title = layout.AddBand(page, BandKind::ReportTitle, 30);
    // The date in the title is one reason why runs need a fixed clock.
    ReportObject& baslik = layout.AddMemo(title, QRectF(0, 0, 300, 30), u"Satışlar [Date]"_s, u"Baslik"_s);
    baslik.hAlign = HAlign::Center;
    ReportBand& pageHeader = layout.AddBand(page, BandKind::PageHeader, 20);
    // [TotalPages#] is not known while pages are still being made, so this memo is what costs the
    // layout a second pass.
    layout.AddMemo(pageHeader, QRectF(0, 0, 300, 20), u"Sayfa [Page#] / [TotalPages#]"_s, u"SayfaNo"_s);
    ReportBand& header = layout.AddBand(page, BandKind::Header, 20);
    layout.AddMemo(header, QRectF(0, 0, 30, 20), u"No"_s, u"BasNo"_s);
    layout.AddMemo(header, QRectF(30, 0, 150, 20), u"Ürün"_s, u"BasAdi"_s);
    ReportBand& master = layout.AddBand(page, BandKind::MasterData, 20);
    master.dataSet = u"frDB"_s;
    layout.AddMemo(master, QRectF(0, 0, 30, 20), u"[Line#]"_s, u"No"_s);
    layout.AddMemo(master, QRectF(30, 0, 150, 20), u"[frDB.\"ADI\"]"_s, u"Adi"_s);
    ReportObject& tutar = layout.AddMemo(master, QRectF(180, 0, 60, 20), u"[frDB.\"TUTAR\"]"_s, u"Tutar"_s);
    // Pilav's amount of 0 prints as an empty text. The price column has no such setting and prints
    // its zero.
    tutar.hideZeros = true;
    tutar.hAlign = HAlign::Right;
    ReportObject& fiyat = layout.AddMemo(master, QRectF(240, 0, 100, 20), u"[frDB.\"FIYAT\"]"_s, u"Fiyat"_s);
    fiyat.displayFormat = u"#,##0.00"_s;
    fiyat.hAlign = HAlign::Right;
    ReportBand& footer = layout.AddBand(page, BandKind::Footer, 20);
    // The second argument names the band whose rows are added up. The footer belongs to the list,
    // so the sum covers all its rows.
    layout.AddMemo(footer, QRectF(0, 0, 300, 20), u"Toplam [SUM(<frDB.\"TUTAR\">, MasterData1)]"_s, u"Toplam"_s);
    layout.AddLine(footer, QPointF(0, 0), QPointF(340, 0), u"Cizgi"_s);
    ReportBand& summary = layout.AddBand(page, BandKind::ReportSummary, 20);
    layout.AddMemo(summary, QRectF(0, 0, 300, 20), u"[COUNT(MasterData1)] satır"_s, u"Ozet"_s);
    ReportBand& pageFooter = layout.AddBand(page, BandKind::PageFooter, 20);
    layout.AddMemo(pageFooter, QRectF(0, 0, 300, 20), u"[Page#]. sayfa"_s, u"Alt"_s);
    return layout;
}

TEST_P(ReportEngine, ListOverAMasterBand)
{
    auto lines = Lines();
    const PrepareResult result = Run(ListLayout(), lines.get());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(Texts(result.report, u"No"_s), QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));
    EXPECT_EQ(Texts(result.report, u"Adi"_s),
              QStringList({u"Çay"_s, u"Kahve"_s, u"Köfte"_s, u"Pilav"_s, u"Baklava"_s, u"Künefe"_s}));
    // The zero of Pilav is hidden.
    EXPECT_EQ(Texts(result.report, u"Tutar"_s), QStringList({u"10"_s, u"20"_s, u"30"_s, u""_s, u"40"_s, u"50"_s}));
    EXPECT_EQ(Texts(result.report, u"Toplam"_s), QStringList({u"Toplam 150"_s}));
    EXPECT_EQ(Texts(result.report, u"Ozet"_s), QStringList({u"6 satır"_s}));
    // The list runs over two pages, yet its column header is printed once; it is the page header
    // that repeats.
    EXPECT_EQ(Texts(result.report, u"BasAdi"_s).size(), 1);
    EXPECT_EQ(result.report.name, u"Liste.fr3"_s);
    // Messages are remarks that do not stop a run. A sound layout must leave none.
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    ExpectGolden(result, u"list.txt"_s);
}

TEST_P(ReportEngine, PagesBreakRepeatingHeadersWithTheTotalPageCount)
{
    auto lines = Lines();
    // 50 mm = 189 units: title 30, page header 20, column header 20, then four rows of 20
    // above the page footer's 20.
    const PrepareResult result = Run(ListLayout(), lines.get());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // Rows start at 30 + 20 + 20 = 70 and must end above 189 - 20 = 169. The fourth ends at 150; a
    // fifth would end at 170, so it opens page 2.
    ASSERT_EQ(result.report.pages.size(), 2u);
    EXPECT_EQ(Texts(result.report, u"SayfaNo"_s), QStringList({u"Sayfa 1 / 2"_s, u"Sayfa 2 / 2"_s}));
    EXPECT_EQ(Texts(result.report, u"Alt"_s), QStringList({u"1. sayfa"_s, u"2. sayfa"_s}));
    EXPECT_EQ(Texts(result.report, u"Baslik"_s).size(), 1);
    const double pageHeight = 50 * kUnitsPerMm;
    for (const auto& [pageNo, item] : Items(result.report, u"Alt"_s))
        EXPECT_DOUBLE_EQ(item.rect.bottom(), pageHeight) << "page footer at the bottom of page " << pageNo;
    // On page 1 the title stands above the page header and pushes it down by 30. Page 2 has no
    // title.
    for (const auto& [pageNo, item] : Items(result.report, u"SayfaNo"_s))
        EXPECT_DOUBLE_EQ(item.rect.top(), pageNo == 1 ? 30 : 0);
    // Every row lies above the page footer.
    for (const auto& [pageNo, item] : Items(result.report, u"Adi"_s))
        EXPECT_LE(item.rect.bottom(), pageHeight - 20) << item.text.toStdString();
    // The first row of page 2 comes right under the repeated page header.
    const auto rows = Items(result.report, u"Adi"_s);
    // The rows come in page order, so the first one with page 2 is the top row of that page.
    const auto second = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.first == 2; });
    ASSERT_NE(second, rows.end());
    EXPECT_DOUBLE_EQ(second->second.rect.top(), 20);
}

TEST_P(ReportEngine, PageNumbersTakeOnePassWithoutTotalPages)
{
    auto lines = Lines();
    ReportLayout layout = ListLayout();
    // Replaces the one memo that asks for the total, so that nothing in the layout needs counting
    // first.
    layout.SetMemoText(u"SayfaNo"_s, u"Sayfa [Page#]"_s);
    int starts = 0;
    ReportBindings bindings;
    bindings.dataSets.insert(u"frDB"_s, lines.get());
    bindings.progress = [&](const ReportProgress& p) {
        EXPECT_EQ(p.kind, ReportProgress::Kind::Prepare);
        // The page number starts over with each pass, so page 1 being reported a second time means
        // a second pass.
        if (p.stage == ReportProgress::Stage::Progress && p.page == 1)
            ++starts;
    };
    const PrepareResult result = Run(layout, bindings);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(Texts(result.report, u"SayfaNo"_s), QStringList({u"Sayfa 1"_s, u"Sayfa 2"_s}));
    EXPECT_EQ(starts, 1) << "the first page was made once";

    // The bindings are used again with the same callback, which counts into this variable by
    // reference.
    starts = 0;
    const PrepareResult twoPasses = Run(ListLayout(), bindings);
    ASSERT_TRUE(twoPasses.ok);
    EXPECT_EQ(starts, 2) << "[TotalPages#] needs a counting pass";
}

TEST_P(ReportEngine, StartNewPageAndPrintOnFirstPage)
{
    auto lines = Lines();
    ReportLayout layout = ListLayout();
    // The header is left out on the first page, so its memo appears once less than there are
    // pages.
    layout.FindBand(u"PageHeader1"_s)->printOnFirstPage = false;
    layout.FindBand(u"ReportSummary1"_s)->startNewPage = true;
    // With no height and its memo hidden, the page footer takes no room at the bottom of the page.
    layout.FindBand(u"PageFooter1"_s)->height = 0;
    layout.FindObject(u"Alt"_s)->visible = false;
    const PrepareResult result = Run(layout, lines.get());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const auto summary = Items(result.report, u"Ozet"_s);
    ASSERT_EQ(summary.size(), 1u);
    // The test does not fix the number of pages, just that the summary, which starts a new page,
    // ends up on the last one.
    EXPECT_EQ(summary[0].first, int(result.report.pages.size()));
    EXPECT_EQ(Texts(result.report, u"SayfaNo"_s).size(), result.report.pages.size() - 1);
    EXPECT_TRUE(Texts(result.report, u"Alt"_s).isEmpty());
    // A summary alone on its page sits under the page header.
    EXPECT_DOUBLE_EQ(summary[0].second.rect.top(), 20);
}

TEST_P(ReportEngine, GroupsWithFootersAndAggregatesPerGroup)
{
    // A group ends when its condition's value changes from one row to the next, so the rows must
    // arrive sorted by receipt for each receipt to form one group.
    auto lines = Open(u"SELECT * FROM SATIR ORDER BY FIS, ID"_s);
    ReportLayout layout;
    ReportPage& page = SmallPage(layout);
    ReportBand& fis = layout.AddBand(page, BandKind::GroupHeader, 20);
    fis.condition = u"<frDB.\"FIS\">"_s;
    layout.AddMemo(fis, QRectF(0, 0, 200, 20), u"Fiş [frDB.\"FIS\"]"_s, u"FisBas"_s);
    // The header declared first is the outer group. This one is nested in it and lies next to the
    // data band.
    ReportBand& grup = layout.AddBand(page, BandKind::GroupHeader, 20);
    grup.condition = u"<frDB.\"GRUP\">"_s;
    layout.AddMemo(grup, QRectF(0, 0, 200, 20), u"[frDB.\"GRUP\"]"_s, u"GrupBas"_s);
    ReportBand& master = layout.AddBand(page, BandKind::MasterData, 20);
    master.dataSet = u"frDB"_s;
    layout.AddMemo(master, QRectF(0, 0, 200, 20), u"[Line#] [frDB.\"ADI\"]"_s, u"Satir"_s);
    ReportBand& grupSon = layout.AddBand(page, BandKind::GroupFooter, 20);
    // The same aggregates mean different things by band: here they cover the rows of the group
    // that is closing. [frDB."GRUP"] must also show that group's value, not the value of the row
    // that caused the change. For İçecek the rows 10 and 20 give "30 / 2 / 10-20".
    layout.AddMemo(grupSon, QRectF(0, 0, 300, 20),
                   u"[frDB.\"GRUP\"]: [SUM(<frDB.\"TUTAR\">, MasterData1)] / [COUNT(MasterData1)] / "
                   u"[MIN(<frDB.\"TUTAR\">, MasterData1)]-[MAX(<frDB.\"TUTAR\">, MasterData1)]"_s,
                   u"GrupSon"_s);
    // Footers close groups from the inside out. The first belongs to the header nearest the data
    // band, and this second one to the receipt.
    ReportBand& fisSon = layout.AddBand(page, BandKind::GroupFooter, 20);
    layout.AddMemo(fisSon, QRectF(0, 0, 300, 20), u"Fiş [frDB.\"FIS\"]: [SUM(<frDB.\"TUTAR\">, MasterData1)]"_s,
                   u"FisSon"_s);
    ReportBand& footer = layout.AddBand(page, BandKind::Footer, 20);
    // Outside the groups the aggregates cover all six rows: 150 in total and 150 / 6 = 25 on
    // average.
    layout.AddMemo(footer, QRectF(0, 0, 300, 20),
                   u"[SUM(<frDB.\"TUTAR\">, MasterData1)] [AVG(<frDB.\"TUTAR\">, MasterData1)]"_s, u"Genel"_s);

    const PrepareResult result = Run(layout, lines.get());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(Texts(result.report, u"FisBas"_s), QStringList({u"Fiş 1"_s, u"Fiş 2"_s, u"Fiş 3"_s}));
    // A new receipt opens its groups again even when the group's value repeats.
    EXPECT_EQ(Texts(result.report, u"GrupBas"_s),
              QStringList({u"İçecek"_s, u"Yemek"_s, u"Yemek"_s, u"Tatlı"_s, u"Tatlı"_s}));
    EXPECT_EQ(Texts(result.report, u"GrupSon"_s),
              QStringList({u"İçecek: 30 / 2 / 10-20"_s, u"Yemek: 30 / 1 / 30-30"_s, u"Yemek: 0 / 1 / 0-0"_s,
                           u"Tatlı: 40 / 1 / 40-40"_s, u"Tatlı: 50 / 1 / 50-50"_s}));
    EXPECT_EQ(Texts(result.report, u"FisSon"_s), QStringList({u"Fiş 1: 60"_s, u"Fiş 2: 40"_s, u"Fiş 3: 50"_s}));
    EXPECT_EQ(Texts(result.report, u"Genel"_s), QStringList({u"150 25"_s}));
    // Line# runs on over the groups.
    EXPECT_EQ(Texts(result.report, u"Satir"_s).last(), u"6 Künefe"_s);
    ExpectGolden(result, u"groups.txt"_s);
}

// A master band over the receipts and a detail band over all lines, linked by MFIELD and
// DFIELD.
ReportLayout MasterDetailLayout()
{
    // The order of the bands decides what belongs to what. A header belongs to the data band after
    // it, and the two footers close the detail first and then the master. The link fields are left
    // to the tests, which try valid, missing and wrong ones.
    ReportLayout layout;
    ReportPage& page = SmallPage(layout);
    ReportBand& master = layout.AddBand(page, BandKind::MasterData, 20);
    master.dataSet = u"frDB"_s;
    layout.AddMemo(master, QRectF(0, 0, 200, 20), u"Masa [frDB.\"MASA\"] ([MasterData1.Dataset.RecordCount])"_s,
                   u"Masa"_s);
    ReportBand& header = layout.AddBand(page, BandKind::Header, 20);
    layout.AddMemo(header, QRectF(0, 0, 200, 20), u"Ürünler"_s, u"DetayBas"_s);
    ReportBand& detail = layout.AddBand(page, BandKind::DetailData, 20);
    detail.dataSet = u"frDB2"_s;
    // Line# and RecordCount count within the current master row, so both start over with each
    // receipt.
    layout.AddMemo(detail, QRectF(20, 0, 200, 20),
                   u"[Line#]. [frDB2.\"ADI\"] ([DetailData1.Dataset.RecordCount])"_s, u"Urun"_s);
    ReportBand& detailFooter = layout.AddBand(page, BandKind::Footer, 20);
    layout.AddMemo(detailFooter, QRectF(0, 0, 200, 20), u"Fiş toplamı [SUM(<frDB2.\"TUTAR\">, DetailData1)]"_s,
                   u"FisToplam"_s);
    ReportBand& masterFooter = layout.AddBand(page, BandKind::Footer, 20);
    // The sum names the detail band but stands in the master's footer, so it covers the lines of
    // all receipts and not just those of the last one.
    layout.AddMemo(masterFooter, QRectF(0, 0, 200, 20), u"Genel [SUM(<frDB2.\"TUTAR\">, DetailData1)]"_s,
                   u"Genel"_s);
    return layout;
}

TEST_P(ReportEngine, DetailRowsFollowTheMasterRow)
{
    auto receipts = Open(u"SELECT * FROM FIS ORDER BY FIS"_s);
    auto lines = Lines();
    ReportLayout layout = MasterDetailLayout();
    // A layout variable holds an expression, so a field name needs its own quotes inside the
    // string.
    layout.SetVariable(u"MFIELD"_s, u"'FIS'"_s);
    layout.SetVariable(u"DFIELD"_s, u"'FIS'"_s);
    const PrepareResult result = Run(layout, receipts.get(), lines.get());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The count is that of the whole master dataset. D4 is printed too, although it has no lines.
    EXPECT_EQ(Texts(result.report, u"Masa"_s),
              QStringList({u"Masa A1 (4)"_s, u"Masa B2 (4)"_s, u"Masa C3 (4)"_s, u"Masa D4 (4)"_s}));
    // Receipt 1 has three lines, receipt 2 two and receipt 3 one, and the numbering begins at 1 in
    // each.
    EXPECT_EQ(Texts(result.report, u"Urun"_s),
              QStringList({u"1. Çay (3)"_s, u"2. Kahve (3)"_s, u"3. Köfte (3)"_s, u"1. Pilav (2)"_s,
                           u"2. Baklava (2)"_s, u"1. Künefe (1)"_s}));
    // Each receipt's own column header and footer; D4 has no lines, so neither.
    EXPECT_EQ(Texts(result.report, u"DetayBas"_s).size(), 3);
    EXPECT_EQ(Texts(result.report, u"FisToplam"_s),
              QStringList({u"Fiş toplamı 60"_s, u"Fiş toplamı 40"_s, u"Fiş toplamı 50"_s}));
    EXPECT_EQ(Texts(result.report, u"Genel"_s), QStringList({u"Genel 150"_s}));
    EXPECT_TRUE(result.messages.isEmpty());
    ExpectGolden(result, u"masterdetail.txt"_s);
}

TEST_P(ReportEngine, DetailLinkOnSeveralFieldsFromTheHostsVariables)
{
    // The constant column gives every receipt a GRUP to link on. With both fields compared, just
    // the Yemek line of receipts 1 and 2 is left, and receipt 3 has none.
    auto receipts = Open(u"SELECT FIS, MASA, 'Yemek' AS GRUP FROM FIS ORDER BY FIS"_s);
    auto lines = Lines();
    ReportBindings bindings;
    bindings.dataSets.insert(u"frDB"_s, receipts.get());
    bindings.dataSets.insert(u"FRDB2"_s, lines.get());
    // Variables from the host are plain values, unlike those in the layout, so the field list has
    // no inner quotes. Names of datasets, variables and fields match whatever their case, and the
    // space after the semicolon is ignored.
    bindings.variables.insert(u"MFIELD"_s, u"FIS;GRUP"_s);
    bindings.variables.insert(u"dfield"_s, u"fis; grup"_s);
    const PrepareResult result = Run(MasterDetailLayout(), bindings);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(Texts(result.report, u"Urun"_s), QStringList({u"1. Köfte (1)"_s, u"1. Pilav (1)"_s}));
}

TEST_P(ReportEngine, DetailWithoutLinkFieldsIsUnfilteredAndSaysSo)
{
    auto receipts = Open(u"SELECT * FROM FIS WHERE FIS <= 2 ORDER BY FIS"_s);
    auto lines = Lines();
    ReportLayout layout = MasterDetailLayout();
    // DFIELD stays unset on purpose, so there is no pair of fields to link the two datasets by.
    layout.SetVariable(u"MFIELD"_s, u"'FIS'"_s);
    const PrepareResult result = Run(layout, receipts.get(), lines.get());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // Two receipts times all six lines, as nothing filters the detail.
    EXPECT_EQ(Texts(result.report, u"Urun"_s).size(), 12);
    // The message appears once for the run, not once for each master row, and the run still
    // succeeds.
    EXPECT_EQ(result.messages, QStringList({u"Detay SQL İçin Master Field Tanımlayınız : MFIELD ?"_s}));
}

TEST_P(ReportEngine, BadDetailLinksFail)
{
    auto receipts = Open(u"SELECT * FROM FIS ORDER BY FIS"_s);
    auto lines = Lines();
    struct Case
    {
        QString mfield;
        QString dfield;
        QString error;
    };
    // The error names the band whose dataset lacks the field: the detail band for DFIELD, the
    // master band for MFIELD. Two fields against one is a fault of the link as a whole and is
    // reported for the detail.
    for (const Case& c : {Case{u"'FIS;MASA'"_s, u"'FIS'"_s, u"DetailData1: MFIELD ile DFIELD alan sayıları farklı"_s},
                          Case{u"'FIS'"_s, u"'YOK'"_s, u"DetailData1: DFIELD alanı bulunamadı: YOK"_s},
                          Case{u"'YOK'"_s, u"'FIS'"_s, u"MasterData1: MFIELD alanı bulunamadı: YOK"_s}}) {
        // Built anew for each case, so no variable is left over from the one before.
        ReportLayout layout = MasterDetailLayout();
        layout.SetVariable(u"MFIELD"_s, c.mfield);
        layout.SetVariable(u"DFIELD"_s, c.dfield);
        const PrepareResult result = Run(layout, receipts.get(), lines.get());
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.report.pages.empty());
    }
}

TEST_P(ReportEngine, HighlightAndHideZeros)
{
    auto lines = Lines();
    ReportLayout layout;
    ReportPage& page = SmallPage(layout);
    ReportBand& master = layout.AddBand(page, BandKind::MasterData, 20);
    master.dataSet = u"frDB"_s;
    ReportObject& memo = layout.AddMemo(master, QRectF(0, 0, 200, 20), u"[frDB.\"TUTAR\"] TL"_s, u"Tutar"_s);
    memo.hideZeros = true;
    memo.fill = Qt::white;
    // The members are the condition, the text colour, the fill and bold. The condition is
    // evaluated for each row, so the memo must go back to its own look on odd rows.
    memo.highlight = {u"<Line#> mod 2 = 0"_s, Qt::red, Qt::yellow, true};
    ReportObject& big = layout.AddMemo(master, QRectF(200, 0, 100, 20), u"[frDB.\"ADI\"]"_s, u"Adi"_s);
    // Just bold is set. A highlight without colours must leave the memo's own colours as they are.
    big.highlight.condition = u"<frDB.\"TUTAR\"> >= 40"_s;
    big.highlight.bold = true;
    const PrepareResult result = Run(layout, lines.get());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const auto items = Items(result.report, u"Tutar"_s);
    ASSERT_EQ(items.size(), 6u);
    for (size_t i = 0; i < items.size(); ++i) {
        const PreparedItem& item = items[i].second;
        const bool even = (i + 1) % 2 == 0;
        EXPECT_EQ(item.fill, even ? QColor(Qt::yellow) : QColor(Qt::white)) << i;
        EXPECT_EQ(item.color, even ? QColor(Qt::red) : QColor(Qt::black)) << i;
        EXPECT_EQ(item.font.bold, even) << i;
    }
    // Row 4 is Pilav with amount 0. The zero is dropped from the expression's value and the fixed
    // text around it stays.
    EXPECT_EQ(items[3].second.text, u" TL"_s);
    const auto names = Items(result.report, u"Adi"_s);
    for (const auto& [pageNo, item] : names) {
        EXPECT_EQ(item.font.bold, item.text == u"Baklava"_s || item.text == u"Künefe"_s) << item.text.toStdString();
        EXPECT_EQ(item.color, QColor(Qt::black)) << "no colour given, none changed";
    }
}

TEST_P(ReportEngine, StretchingBandGrowsToItsLongestText)
{
    // The long text is a constant of the query, so both rows have to grow by the same amount.
    auto lines = Open(u"SELECT ID, ADI, 'Bu satırın açıklaması o kadar uzun ki dar bir alana tek satırda sığmaz, "
                      u"birkaç satıra bölünür' AS ACIKLAMA FROM SATIR WHERE ID <= 2 ORDER BY ID"_s);
    ReportLayout layout;
    ReportPage& page = SmallPage(layout);
    ReportBand& master = layout.AddBand(page, BandKind::MasterData, 20);
    master.dataSet = u"frDB"_s;
    master.stretch = true;
    layout.AddMemo(master, QRectF(0, 0, 100, 20), u"[frDB.\"ADI\"]"_s, u"Adi"_s);
    // The memo starts 2 units down and is 18 high, so it just fills the band of 20 before it
    // grows. The offset of 2 has to stay when the height changes.
    ReportObject& text = layout.AddMemo(master, QRectF(100, 2, 120, 18), u"[frDB.\"ACIKLAMA\"]"_s, u"Aciklama"_s);
    text.autoHeight = true;
    const PrepareResult result = Run(layout, lines.get());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const auto texts = Items(result.report, u"Aciklama"_s);
    const auto names = Items(result.report, u"Adi"_s);
    ASSERT_EQ(texts.size(), 2u);
    ASSERT_EQ(names.size(), 2u);
    const PreparedItem& first = texts[0].second;
    // The expected height is measured with the metrics for the prepared item's own font, so the
    // test does not depend on which fonts are installed.
    const QFontMetricsF metrics = ItemFontMetrics(first.font);
    const double textHeight =
        metrics.boundingRect(QRectF(0, 0, 120, 1e9), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, first.text)
            .height();
    EXPECT_GT(textHeight, 3 * metrics.height()) << "the text wraps onto several lines";
    // The height is rounded up to whole units, since rounding down could cut off the last line.
    EXPECT_DOUBLE_EQ(first.rect.height(), std::ceil(textHeight));
    // The next row starts below the grown text; the short memo keeps its height.
    EXPECT_DOUBLE_EQ(names[1].second.rect.top(), 2 + std::ceil(textHeight));
    EXPECT_DOUBLE_EQ(names[0].second.rect.height(), 20);

    // Without stretch the band keeps its height and the memo its own.
    layout.FindBand(u"MasterData1"_s)->stretch = false;
    const PrepareResult fixed = Run(layout, lines.get());
    ASSERT_TRUE(fixed.ok);
    EXPECT_DOUBLE_EQ(Items(fixed.report, u"Adi"_s)[1].second.rect.top(), 20);
    // The memo still has autoHeight set, but it grows only in a band that is allowed to stretch.
    EXPECT_DOUBLE_EQ(Items(fixed.report, u"Aciklama"_s)[0].second.rect.height(), 18);
}

TEST_P(ReportEngine, HiddenBandsAndObjectsAreSkipped)
{
    auto lines = Lines();
    ReportLayout layout = ListLayout();
    // SetVisible finds bands and objects alike by name.
    layout.SetVisible(u"Header1"_s, false);
    layout.SetVisible(u"Fiyat"_s, false);
    layout.SetVisible(u"ReportTitle1"_s, false);
    const PrepareResult result = Run(layout, lines.get());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(Texts(result.report, u"BasAdi"_s).isEmpty());
    EXPECT_TRUE(Texts(result.report, u"Fiyat"_s).isEmpty());
    EXPECT_TRUE(Texts(result.report, u"Baslik"_s).isEmpty());
    // The page header now starts the page.
    EXPECT_DOUBLE_EQ(Items(result.report, u"SayfaNo"_s)[0].second.rect.top(), 0);
    // A hidden column header leaves no gap: the first row comes right under the page header of 20.
    EXPECT_DOUBLE_EQ(Items(result.report, u"No"_s)[0].second.rect.top(), 20);

    // A hidden master band takes its column header, footer and rows with it.
    layout.SetVisible(u"MasterData1"_s, false);
    const PrepareResult hidden = Run(layout, lines.get());
    ASSERT_TRUE(hidden.ok);
    EXPECT_TRUE(Texts(hidden.report, u"Adi"_s).isEmpty());
    EXPECT_TRUE(Texts(hidden.report, u"Toplam"_s).isEmpty());
    // The summary does not belong to the master band. It is still printed, and counts no rows.
    EXPECT_EQ(Texts(hidden.report, u"Ozet"_s), QStringList({u"0 satır"_s}));

    // Branch bands the host hides need no dataset and no sound expressions.
    layout.SetVisible(u"MasterData1"_s, true);
    ReportPage& page = layout.Pages().front();
    layout.AddBand(page, BandKind::Header, 20, u"SubeHeader"_s).visible = false;
    ReportBand& sube = layout.AddBand(page, BandKind::MasterData, 20, u"SubeMaster"_s);
    sube.dataSet = u"Subeler"_s;
    sube.visible = false;
    // Both the dataset and the expression are broken here. The run can succeed only because a
    // hidden band is neither bound nor evaluated.
    layout.AddMemo(sube, QRectF(0, 0, 100, 20), u"[Subeler.\"ADI\"] [1 +]"_s);
    const PrepareResult branches = Run(layout, lines.get());
    ASSERT_TRUE(branches.ok) << branches.error.toStdString();
    EXPECT_EQ(Texts(branches.report, u"Adi"_s).size(), 6);
    layout.SetVisible(u"SubeMaster"_s, true);
    // Once visible, the band fails on its unbound dataset, which is reported rather than the
    // faulty expression in its memo.
    EXPECT_EQ(Run(layout, lines.get()).error, u"SubeMaster: Subeler veri kümesi bağlanmamış"_s);
}

TEST_P(ReportEngine, HostValuesFunctionsAndVariables)
{
    // A single row, Köfte with amount 30, so each memo below gives exactly one text.
    auto lines = Open(u"SELECT * FROM SATIR WHERE ID = 3"_s);
    ReportLayout layout;
    ReportPage& page = SmallPage(layout);
    // A layout variable is evaluated as an expression, with access to the current row, and gives
    // "Fiş Köfte". KDV is 18 here but 8 in the bindings below, and the host's value wins.
    layout.SetVariable(u"Baslik"_s, u"'Fiş ' + <frDB.\"ADI\">"_s);
    layout.SetVariable(u"KDV"_s, u"18"_s);
    ReportBand& master = layout.AddBand(page, BandKind::MasterData, 20);
    master.dataSet = u"frDB"_s;
    struct Case
    {
        QString text;
        QString expected;
    };
    // The angle brackets around two of the names are literal text, so "<>" shows that a value the
    // host has not set comes out empty and not as an error.
    const std::vector<Case> cases{
        {u"[USER]"_s, u"GARSON1"_s},
        {u"<[FirmaUnvanı]>"_s, u"<>"_s},
        {u"<[ReportFilterText]>"_s, u"<>"_s},
        {u"[Baslik]"_s, u"Fiş Köfte"_s},
        {u"[KDV]"_s, u"8"_s},
        {u"[Masa]"_s, u"A1"_s},
        {u"[Yaziyla(<frDB.\"TUTAR\">)]"_s, AmountInWords(30)},
        {u"[GetRecordId]"_s, u"77"_s},
        {u"[AktifDonemYil] [AktifDonemAy] [AktifDonemFirmaID]"_s, u"2026 12 3"_s},
        {u"[AktifUserID]/[AktifSubeID]"_s, u"5/2"_s},
        {u"[Ikiye(<frDB.\"TUTAR\">)]"_s, u"60"_s},
        {u"[SetMailExportInfo('a@b.com', 'Fatura', 'Ekte', 'x')]!"_s, u"!"_s},
        {u"[Date] [Time]"_s, u"14.12.2026 21:05:09"_s},
    };
    // All cases share one band and one run, each in a memo of its own name. They lie on top of
    // each other, which does not matter because just the texts are read.
    for (size_t i = 0; i < cases.size(); ++i)
        layout.AddMemo(master, QRectF(0, 0, 100, 20), cases[i].text, u"Deger%1"_s.arg(i));
    ReportBindings bindings;
    bindings.dataSets.insert(u"frDB"_s, lines.get());
    bindings.variables.insert(u"kdv"_s, 8);
    bindings.host.userCode = u"GARSON1"_s;
    bindings.host.userId = u"5"_s;
    bindings.host.branchId = u"2"_s;
    bindings.host.periodYear = 2026;
    bindings.host.periodMonth = 12;
    bindings.host.periodCompanyId = 3;
    bindings.host.recordId = 77;
    // An empty optional tells the engine that the host does not know the name, which is different
    // from a known name with an empty value.
    bindings.hostValue = [](const QString& name) -> std::optional<QVariant> {
        if (name == u"Masa"_s)
            return QVariant(u"A1"_s);
        return std::nullopt;
    };
    bindings.hostFunction = [](const QString& name, const QVariantList& arguments) -> std::optional<QVariant> {
        // Function names are compared without regard to case. The amount of 30 comes back doubled
        // as 60.
        if (name.compare(u"Ikiye"_s, Qt::CaseInsensitive) == 0)
            return QVariant(arguments.value(0).toLongLong() * 2);
        return std::nullopt;
    };
    const PrepareResult result = Run(layout, bindings);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Texts(result.report, u"Deger%1"_s.arg(i)), QStringList({cases[i].expected}))
            << cases[i].text.toStdString();
    // SetMailExportInfo prints nothing. Its arguments are handed to the caller through the result
    // instead.
    EXPECT_EQ(result.mail.recipient, u"a@b.com"_s);
    EXPECT_EQ(result.mail.subject, u"Fatura"_s);
    EXPECT_EQ(result.mail.body, u"Ekte"_s);
}

TEST_P(ReportEngine, ExpressionErrorsFailNamingTheMemo)
{
    auto lines = Lines();
    struct Case
    {
        QString text;
        QString start;
    };
    // Some of these fail while the text is parsed, such as an unclosed bracket, and others only
    // with a row at hand, such as the division by zero. Both must name the memo in the same way.
    for (const Case& c : {Case{u"[<frDB.\"TUTAR\"> / 0]"_s, u"Hata: "_s},
                          Case{u"[frDB.\"YOKALAN\"]"_s, u"Hata: "_s},
                          Case{u"[yokDB.\"ADI\"]"_s, u"Hata: "_s},
                          Case{u"[BilinmeyenAd]"_s, u"Hata: "_s},
                          Case{u"[1 +]"_s, u"Hata: "_s},
                          Case{u"Toplam [frDB.\"TUTAR\""_s, u"Hata: "_s},
                          Case{u"[SUM(<frDB.\"TUTAR\">, Yok1)]"_s, u"Hata: "_s},
                          Case{u"[Yaziyla('on')]"_s, u"Hata: "_s}}) {
        // The faulty memo is added to a layout that is otherwise in order, so the error can come
        // from nothing else.
        ReportLayout layout = ListLayout();
        ReportBand* master = layout.FindBand(u"MasterData1"_s);
        layout.AddMemo(*master, QRectF(0, 0, 10, 10), c.text, u"Hata"_s);
        const PrepareResult result = Run(layout, lines.get());
        EXPECT_FALSE(result.ok) << c.text.toStdString();
        EXPECT_TRUE(result.error.startsWith(c.start)) << c.text.toStdString() << " → " << result.error.toStdString();
        EXPECT_GT(result.error.size(), c.start.size() + 3) << "a reason follows the name";
        EXPECT_TRUE(result.report.pages.empty()) << "nothing half prepared comes back";
    }
    // Group conditions and highlights name their band and memo.
    ReportLayout layout = ListLayout();
    // The condition breaks off after the equals sign, so it cannot be parsed. The error must carry
    // the name of the memo that owns the highlight.
    layout.FindObject(u"Adi"_s)->highlight.condition = u"<frDB.\"ADI\"> = "_s;
    EXPECT_TRUE(Run(layout, lines.get()).error.startsWith(u"Adi: "_s));
}

TEST_P(ReportEngine, DesignFaultsFailWithTheirReason)
{
    auto lines = Lines();
    struct Case
    {
        // Each builder puts one fault into an empty layout with one page. It gets the page as well
        // because bands are added to a page.
        std::function<void(ReportLayout&, ReportPage&)> build;
        QString error;
    };
    const std::vector<Case> cases{
        {[](ReportLayout& l, ReportPage& p) { l.AddBand(p, BandKind::MasterData, 20).dataSet = u"frDB5"_s; },
         u"MasterData1: frDB5 veri kümesi bağlanmamış"_s},
        {[](ReportLayout& l, ReportPage& p) { l.AddBand(p, BandKind::DetailData, 20); },
         u"DetailData1: üstünde MasterData bandı yok"_s},
        {[](ReportLayout& l, ReportPage& p) {
             // The data band is there so that the group header is what is missing for the footer.
             l.AddBand(p, BandKind::MasterData, 20);
             l.AddBand(p, BandKind::GroupFooter, 20);
         },
         u"GroupFooter1: eşleşen GroupHeader bandı yok"_s},
        {[](ReportLayout& l, ReportPage& p) { l.AddBand(p, BandKind::GroupHeader, 20).condition = u"1"_s; },
         u"GroupHeader1: ardından MasterData bandı yok"_s},
        {[](ReportLayout& l, ReportPage& p) {
             // This time a master band follows the group header, which leaves the empty condition
             // as the fault to report.
             l.AddBand(p, BandKind::GroupHeader, 20);
             l.AddBand(p, BandKind::MasterData, 20);
         },
         u"GroupHeader1: grup koşulu boş"_s},
        {[](ReportLayout& l, ReportPage& p) { l.AddBand(p, BandKind::Footer, 20); },
         u"Footer1: bağlı olduğu veri bandı yok"_s},
        {[](ReportLayout& l, ReportPage& p) { l.AddBand(p, BandKind::Header, 20); },
         u"Header1: ardından veri bandı yok"_s},
        {[](ReportLayout& l, ReportPage&) { l.DeclareDataSet(u"Subeler"_s, u"SELECT * FROM SUBE"_s); },
         u"Subeler veri kümesinin sorgusu çalıştırılamadı: bağlantı yok"_s},
    };
    for (const Case& c : cases) {
        ReportLayout layout;
        ReportPage& page = SmallPage(layout);
        c.build(layout, page);
        // frDB is bound in every case, and no connection is given. That is why frDB5 counts as
        // unbound and why the declared query of Subeler cannot run.
        const PrepareResult result = Run(layout, lines.get());
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
    }
}

TEST_P(ReportEngine, CallersCursorAndStateAreKept)
{
    auto lines = Lines();
    // Records count from 1, so this is the Pilav row. The report still has to start at the first
    // row and put the cursor back afterwards.
    lines->SetRecNo(4);
    const PrepareResult result = Run(ListLayout(), lines.get());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(lines->RecNo(), 4);
    EXPECT_EQ(Texts(result.report, u"Adi"_s).size(), 6);

    // Outside its band a dataset shows the caller's row.
    ReportLayout layout = ListLayout();
    // The summary is printed after the master band has gone through all rows, so it would show
    // another row if the cursor were not put back first.
    layout.SetMemoText(u"Ozet"_s, u"[frDB.\"ADI\"]"_s);
    EXPECT_EQ(Texts(Run(layout, lines.get()).report, u"Ozet"_s), QStringList({u"Pilav"_s}));

    // A closed dataset is opened for the run and closed again; one bound to nothing has no rows.
    lines->Close();
    const PrepareResult closed = Run(ListLayout(), lines.get());
    ASSERT_TRUE(closed.ok) << closed.error.toStdString();
    EXPECT_EQ(Texts(closed.report, u"Adi"_s).size(), 6);
    EXPECT_FALSE(lines->Active());
    const PrepareResult none = Run(ListLayout(), nullptr);
    ASSERT_TRUE(none.ok) << none.error.toStdString();
    EXPECT_TRUE(Texts(none.report, u"Adi"_s).isEmpty());
    EXPECT_EQ(Texts(none.report, u"Ozet"_s), QStringList({u"0 satır"_s}));
}

TEST_P(ReportEngine, LayoutQueriesRunOnTheConnection)
{
    ReportLayout layout;
    // TOP, the NOLOCK hint and bracketed names are SQL Server syntax, and the query has to give
    // the same rows on SQLite. In descending order the first two receipts are 4 and 3, so D4 and
    // C3.
    layout.DeclareDataSet(u"Masalar"_s, u"SELECT TOP 2 * FROM FIS WITH(NOLOCK) ORDER BY [FIS] DESC"_s);
    ReportPage& page = SmallPage(layout);
    ReportBand& master = layout.AddBand(page, BandKind::MasterData, 20);
    master.dataSet = u"Masalar"_s;
    layout.AddMemo(master, QRectF(0, 0, 100, 20), u"[Masalar.\"MASA\"]"_s, u"Masa"_s);
    ReportBindings bindings;
    bindings.connection = &Db();
    const PrepareResult result = Run(layout, bindings);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(Texts(result.report, u"Masa"_s), QStringList({u"D4"_s, u"C3"_s}));

    // A dataset the host binds wins over the layout's query.
    auto receipts = Open(u"SELECT * FROM FIS WHERE FIS = 1"_s);
    // The name differs in case from the one in the layout, and the bound dataset must still take
    // the place of the query.
    bindings.dataSets.insert(u"masalar"_s, receipts.get());
    EXPECT_EQ(Texts(Run(layout, bindings).report, u"Masa"_s), QStringList({u"A1"_s}));

    // Declaring the same name again replaces the query.
    layout.DeclareDataSet(u"Masalar"_s, u"SELECT * FROM YOKTABLO"_s);
    // A bound dataset wins over the query, so it has to go or the failing query would not be run.
    bindings.dataSets.clear();
    const PrepareResult failed = Run(layout, bindings);
    EXPECT_FALSE(failed.ok);
    // The reason after the prefix comes from the database and differs between the backends, so it
    // is not compared.
    EXPECT_TRUE(failed.error.startsWith(u"Masalar veri kümesinin sorgusu çalıştırılamadı: "_s))
        << failed.error.toStdString();
}

TEST_P(ReportEngine, CancelStopsThePrepare)
{
    auto lines = Lines();
    std::atomic_bool cancel = false;
    ReportBindings bindings;
    bindings.dataSets.insert(u"frDB"_s, lines.get());
    // The engine gets a pointer to the flag and looks at it while it works. The flag must
    // therefore live until Run returns.
    bindings.cancel = &cancel;
    bool stopped = false;
    // The callback is called during the run itself, so setting the flag at page 2 stops a report
    // that already has a page made.
    bindings.progress = [&](const ReportProgress& p) {
        if (p.page == 2)
            cancel = true;
        if (p.stage == ReportProgress::Stage::Stop)
            stopped = true;
    };
    const PrepareResult result = Run(ListLayout(), bindings);
    EXPECT_FALSE(result.ok);
    // A stopped run counts as not ok, and this flag tells it apart from a run that failed.
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.error, u"Rapor hazırlama durduruldu."_s);
    EXPECT_TRUE(result.report.pages.empty());
    EXPECT_TRUE(stopped) << "a stopped run still reports its end";
}

TEST_P(ReportEngine, TenThousandDetailRows)
{
    Db().Exec(u"CREATE TABLE BUYUK (ID INT NOT NULL PRIMARY KEY, FIS INT, ADI NVARCHAR(10), TUTAR INT)"_s);
    // One transaction around all the inserts, as committing each block by itself would make the
    // setup slower.
    Db().BeginTrans();
    for (int block = 0; block < 20; ++block) {
        QStringList values;
        for (int i = 1; i <= 500; ++i) {
            // Twenty blocks of 500 give the numbers 1 to 10000 without gaps; the last is 19 * 500
            // + 500. The amount is the remainder by 7, so the total can be worked out again below.
            const int id = block * 500 + i;
            values << u"(%1, 1, 'x', %2)"_s.arg(id).arg(id % 7);
        }
        Db().Exec(u"INSERT INTO BUYUK (ID, FIS, ADI, TUTAR) VALUES "_s + values.join(u", "_s));
    }
    Db().CommitTrans();
    // All the lines belong to receipt 1, so one master row carries the whole detail.
    auto receipts = Open(u"SELECT * FROM FIS WHERE FIS = 1"_s);
    auto lines = Open(u"SELECT * FROM BUYUK ORDER BY ID"_s);
    ASSERT_EQ(lines->RecordCount(), 10000);
    ReportLayout layout = MasterDetailLayout();
    layout.SetVariable(u"MFIELD"_s, u"'FIS'"_s);
    layout.SetVariable(u"DFIELD"_s, u"'FIS'"_s);
    ReportBand* pageFooter = &layout.AddBand(layout.Pages().front(), BandKind::PageFooter, 20);
    layout.AddMemo(*pageFooter, QRectF(0, 0, 100, 20), u"[Page#]/[TotalPages#]"_s, u"Sayfa"_s);
    int progressCalls = 0;
    int lastRow = 0;
    ReportBindings bindings;
    bindings.dataSets.insert(u"frDB"_s, receipts.get());
    bindings.dataSets.insert(u"frDB2"_s, lines.get());
    bindings.progress = [&](const ReportProgress& p) {
        ++progressCalls;
        lastRow = std::max(lastRow, p.row);
    };
    const PrepareResult result = Run(layout, bindings);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QStringList rows = Texts(result.report, u"Urun"_s);
    ASSERT_EQ(rows.size(), 10000);
    EXPECT_EQ(rows.last(), u"10000. x (10000)"_s);
    // 297 mm pages hold 55 rows of 20 units above the footer.
    const int pages = int(result.report.pages.size());
    // 10000 rows at 55 to a page take about 182 pages. The bound is lower, so small changes in the
    // layout do not break the test.
    EXPECT_GT(pages, 170);
    // On the last page both numbers are the same, which shows that the counting pass and the
    // printing pass made the same number of pages.
    EXPECT_EQ(Texts(result.report, u"Sayfa"_s).last(), u"%1/%1"_s.arg(pages));
    long long sum = 0;
    for (int id = 1; id <= 10000; ++id)
        sum += id % 7;
    EXPECT_EQ(Texts(result.report, u"Genel"_s), QStringList({u"Genel %1"_s.arg(sum)}));
    EXPECT_GT(progressCalls, 100);
    // One master row and 10000 detail rows. The row count starts over for the second pass, or the
    // highest value would be about twice as large.
    EXPECT_EQ(lastRow, 10001);
}

TEST_P(ReportEngine, PreparesFromALayoutReadFromXml)
{
    auto lines = Lines();
    const LayoutResult read = LayoutFromXml(LayoutToXml(ListLayout()));
    ASSERT_TRUE(read.Ok()) << read.error.toStdString();
    // Both runs use the same rows and the same fixed time, so any difference in the dumps comes
    // from the way through XML.
    const PrepareResult direct = Run(ListLayout(), lines.get());
    const PrepareResult fromXml = Run(*read.layout, lines.get());
    ASSERT_TRUE(fromXml.ok) << fromXml.error.toStdString();
    EXPECT_EQ(DumpPrepared(fromXml.report), DumpPrepared(direct.report));
}

TEST_P(ReportEngine, PageFooterTotalsThePageAndSummaryTheWholeRun)
{
    auto lines = Lines();
    ReportLayout layout = ListLayout();
    // In a page footer the sum covers the rows of that page: 10 + 20 + 30 + 0 = 60 on the first
    // and 40 + 50 = 90 on the second. It has to start again at each page without disturbing the
    // total of the summary.
    layout.SetMemoText(u"Alt"_s, u"Sayfa toplamı [SUM(<frDB.\"TUTAR\">, MasterData1)]"_s);
    // MAX works on text too, and by the order of letters, not of character codes. The code of Ç is
    // higher than that of P, so a plain comparison would give Çay instead of Pilav. The counting
    // pass must not add to the sum either.
    layout.SetMemoText(u"Ozet"_s, u"[SUM(<frDB.\"TUTAR\">, MasterData1)] / [MAX(<frDB.\"ADI\">, MasterData1)]"_s);
    const PrepareResult result = Run(layout, lines.get());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // Page 1 holds the first four rows, page 2 the last two.
    EXPECT_EQ(Texts(result.report, u"Alt"_s), QStringList({u"Sayfa toplamı 60"_s, u"Sayfa toplamı 90"_s}));
    EXPECT_EQ(Texts(result.report, u"Ozet"_s), QStringList({u"150 / Pilav"_s}));
}

TEST_P(ReportEngine, StylesPicturesAndDesignPages)
{
    auto lines = Open(u"SELECT * FROM SATIR WHERE ID <= 2 ORDER BY ID"_s);
    ReportLayout layout;
    ReportStyle style;
    style.name = u"Kalin"_s;
    style.font = {u"DejaVu Serif"_s, 14, true, false, false};
    style.color = Qt::darkBlue;
    style.fill = Qt::lightGray;
    style.frame = FrameAll;
    layout.SetStyle(style);
    ReportPage& first = SmallPage(layout);
    ReportBand& title = layout.AddBand(first, BandKind::ReportTitle, 50);
    ReportObject& styled = layout.AddMemo(title, QRectF(0, 0, 100, 20), u"Başlık"_s, u"Stilli"_s);
    // The style is found although its name differs in case. The memo also sets a font size of its
    // own, and the check for 14 below shows that the style wins over it.
    styled.style = u"kalin"_s;
    styled.font.pointSize = 6;
    QImage image(40, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    {
        // The inner block closes the buffer before its bytes are used for the picture.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    ReportObject& logo = layout.AddPicture(title, QRectF(100, 0, 200, 50), u"PictureLogo"_s);
    logo.pictureData = png;
    logo.stretch = false;
    const QString file = TempPath() + u"/logo.png"_s;
    ASSERT_TRUE(image.save(file));
    // Stretching is left at its default here, so the small image fills the whole frame of 80 by
    // 50.
    layout.AddPicture(title, QRectF(300, 0, 80, 50), u"Logo"_s).pictureFile = file;
    // The file does not exist. The report must still be prepared, with an empty picture in this
    // place and a message about it.
    layout.AddPicture(title, QRectF(0, 20, 10, 10), u"Picture1"_s).pictureFile = TempPath() + u"/yok.png"_s;
    ReportPage& second = SmallPage(layout);
    // Landscape swaps the sides: the page is given as 100 by 297 mm, so its prepared width is 297
    // mm.
    second.landscape = true;
    ReportBand& master = layout.AddBand(second, BandKind::MasterData, 20);
    master.dataSet = u"frDB"_s;
    layout.AddMemo(master, QRectF(0, 0, 100, 20), u"[frDB.\"ADI\"] [Page#]"_s, u"Adi"_s);

    const PrepareResult result = Run(layout, lines.get());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // Each design page starts pages of its own, with its own paper.
    ASSERT_EQ(result.report.pages.size(), 2u);
    EXPECT_FALSE(result.report.pages[0].landscape);
    EXPECT_TRUE(result.report.pages[1].landscape);
    EXPECT_DOUBLE_EQ(result.report.pages[1].size.width(), 297 * kUnitsPerMm);
    // Page numbers run on from one design page to the next, so the rows of the second are on page
    // 2.
    EXPECT_EQ(Texts(result.report, u"Adi"_s), QStringList({u"Çay 2"_s, u"Kahve 2"_s}));

    const PreparedItem memo = Items(result.report, u"Stilli"_s).at(0).second;
    EXPECT_EQ(memo.font.family, u"DejaVu Serif"_s);
    EXPECT_EQ(memo.font.pointSize, 14);
    EXPECT_TRUE(memo.font.bold);
    EXPECT_EQ(memo.color, QColor(Qt::darkBlue));
    EXPECT_EQ(memo.fill, QColor(Qt::lightGray));
    EXPECT_EQ(memo.frame, unsigned(FrameAll));

    const PreparedItem fromBytes = Items(result.report, u"PictureLogo"_s).at(0).second;
    EXPECT_EQ(fromBytes.kind, PreparedItem::Kind::Picture);
    EXPECT_EQ(fromBytes.picture.size(), QSize(40, 10));
    EXPECT_EQ(fromBytes.rect, QRectF(100, 0, 40, 10)) << "not stretched: its own size";
    const PreparedItem fromFile = Items(result.report, u"Logo"_s).at(0).second;
    // A red pixel shows that the file was really decoded, not just that an item was made for it.
    EXPECT_EQ(fromFile.picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(fromFile.rect, QRectF(300, 0, 80, 50));
    EXPECT_TRUE(Items(result.report, u"Picture1"_s).at(0).second.picture.isNull());
    // One message for the missing file and none for the two pictures that could be read.
    ASSERT_EQ(result.messages.size(), 1);
    EXPECT_TRUE(result.messages[0].startsWith(u"Picture1: resim dosyası okunamadı"_s))
        << result.messages[0].toStdString();
}


// SQLite gives a computed column's date as text, PostgreSQL as a date: both print the date.
TEST_P(ReportEngine, DatesPrintWhateverTypeTheBackendGivesThem)
{
    Db().Exec(u"CREATE TABLE GUN (ID INT NOT NULL PRIMARY KEY, TARIH DATETIME)"_s);
    // Row 1 is the later day at midnight and row 2 the earlier day at 19:45. The smallest and
    // largest values therefore differ in both date and time.
    Db().Exec(u"INSERT INTO GUN (ID, TARIH) VALUES (1, ?), (2, ?)"_s,
              {QDateTime(QDate(2026, 12, 14), QTime(0, 0)), QDateTime(QDate(2026, 12, 13), QTime(19, 45))});
    ReportLayout layout;
    ReportPage& page = SmallPage(layout);
    ReportBand& master = layout.AddBand(page, BandKind::MasterData, 20);
    master.dataSet = u"frDB"_s;
    // In this format mm is the month, and minutes are written nn, as in the memo below.
    layout.AddMemo(master, QRectF(0, 0, 200, 20), u"Tarih: [FormatDateTime('dd.mm.yyyy', <frDB.\"TARIH\">)]"_s,
                   u"Tarih"_s);
    layout.AddMemo(master, QRectF(0, 20, 200, 20), u"Saat: [FormatDateTime('hh:nn', <frDB.\"SON\">)]"_s,
                   u"Saat"_s);
    struct Case
    {
        QString sql;
        QString date;
        QString time;
    };
    // The first query reads the column itself, the others compute it, which is where the type may
    // change. A midnight value must print as 00:00, even if it arrives without a time part.
    const Case cases[] = {
        {u"SELECT TARIH, TARIH AS SON FROM GUN WHERE ID = 1"_s, u"Tarih: 14.12.2026"_s, u"Saat: 00:00"_s},
        {u"SELECT MIN(TARIH) AS TARIH, MAX(TARIH) AS SON FROM GUN"_s, u"Tarih: 13.12.2026"_s, u"Saat: 00:00"_s},
        {u"SELECT MAX(TARIH) AS TARIH, MIN(TARIH) AS SON FROM GUN"_s, u"Tarih: 14.12.2026"_s, u"Saat: 19:45"_s},
    };
    for (const Case& c : cases) {
        // The loop shares its checks, so a failure has to say which query it belongs to.
        SCOPED_TRACE(c.sql.toStdString());
        auto rows = Open(c.sql);
        const PrepareResult result = Run(layout, rows.get());
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(Texts(result.report, u"Tarih"_s), QStringList({c.date}));
        EXPECT_EQ(Texts(result.report, u"Saat"_s), QStringList({c.time}));
    }
}

// Tests defined with TEST_P run only once the suite is instantiated. This line does that for both
// databases.
KAVIX_BOTH_BACKENDS(ReportEngine);

TEST(DumpPrepared, OneLinePerItemRounded)
{
    PreparedReport report;
    PreparedPage& first = report.pages.emplace_back();
    PreparedItem text;
    text.name = u"Memo1"_s;
    // The numbers fall on both sides of a half: 10.4 becomes 10, 20.5 becomes 21, 100.49 becomes
    // 100 and 19.6 becomes 20.
    text.rect = QRectF(10.4, 20.5, 100.49, 19.6);
    // A line break is dumped as \n and a backslash is doubled. Each item so stays on one line of
    // the golden file, and the two cannot be mixed up.
    text.text = u"iki\nsatır \\ son"_s;
    first.items.push_back(text);
    PreparedPage& second = report.pages.emplace_back();
    PreparedItem line;
    line.kind = PreparedItem::Kind::Line;
    line.name = u"Line1"_s;
    // The line runs to the left, so its width is -3. The dump keeps the sign, and with it the
    // direction.
    line.rect = QRectF(QPointF(0, 5), QPointF(-3, 5));
    second.items.push_back(line);
    EXPECT_EQ(DumpPrepared(report), u"1 10 21 100 20 Memo1: iki\\nsatır \\\\ son\n2 0 5 -3 0 Line1: \n"_s);
}

TEST(ReportFont, IsTheFontPagesAreDrawnWith)
{
    // Measured and drawn alike: a 12 pt text is 16 units high at 96 units per inch.
    const ItemFont item{u"DejaVu Sans"_s, 12, true, true, false};
    const QFont font = ReportFont(item);
    // If the two fonts differed, text would be measured with one and drawn with the other, and
    // stretched bands would come out too high or too low.
    EXPECT_EQ(font, ItemQFont(item));
    // A point is 1/72 inch, so 12 * 96 / 72 = 16.
    EXPECT_DOUBLE_EQ(font.pointSizeF() * kUnitsPerInch / 72.0, 16.0);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_FALSE(font.underline());
}

} // namespace
