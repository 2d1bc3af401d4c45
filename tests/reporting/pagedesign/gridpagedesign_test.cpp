/*
 * Checks how a grid's arrangement becomes a printable page design and how that design is printed.
 * The first tests build a GridPageSource by hand and inspect the generated layout as objects, with
 * no database. The fixture tests then start from a real grid over sales rows, let the reporting
 * tool derive the design from it, and prepare that design with the same data set. Output is judged
 * by the text found in the PDF, in the character cells and in the error of a failed preview.
 */
#include "charactercells.h"
#include "dbtest.h"
#include "golden.h"
#include "gridpagedesign.h"
#include "layoutdump.h"
#include "samplereport.h"
#include "scripteddialogs.h"
#include "tdataset.h"
#include "testpaths.h"
#include "tfreporttooldm.h"
#include "tgridgrouping.h"
#include "tgridview.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString Golden(const QString& name)
{
    return SourceTreePath(u"tests/reporting/pagedesign/golden/"_s + name);
}

// Leaves the column visible, bound and without a summary unless the caller changes the returned
// copy, as far as the defaults of GridPageColumn go.
GridPageColumn Column(const QString& field, const QString& caption, int width,
                      report::HAlign align = report::HAlign::Left)
{
    GridPageColumn column;
    column.fieldName = field;
    column.caption = caption;
    column.width = width;
    column.align = align;
    return column;
}

// Sales grouped by department and waiter, with amounts summed and lines counted, a date
// column, a hidden column and a column whose field the data lacks.
GridPageSource GroupedSales()
{
    GridPageSource source;
    source.columns << Column(u"DEPART"_s, u"Departman"_s, 120) << Column(u"GARSON"_s, u"Garson"_s, 100);
    GridPageColumn date = Column(u"TARIH"_s, u"Tarih"_s, 90);
    date.editor = GridEditorKind::Date;
    date.displayFormat = u"dd.mm.yyyy"_s;
    GridPageColumn amount = Column(u"TUTAR"_s, u"Tutar"_s, 110, report::HAlign::Right);
    amount.editor = GridEditorKind::Currency;
    amount.displayFormat = u",0.00"_s;
    amount.footerSummary = SummaryKind::Sum;
    GridPageColumn count = Column(u"ADET"_s, u"Adet"_s, 60, report::HAlign::Right);
    count.footerSummary = SummaryKind::Count;
    GridPageColumn hidden = Column(u"SATISID"_s, u"No"_s, 40);
    hidden.visible = false;
    // Unlike the hidden column, this one stays visible, so the design has to cope with a column on
    // the page that has no data field behind it.
    GridPageColumn unbound = Column(u"YOK"_s, u"Yok"_s, 80);
    unbound.bound = false;
    source.columns << date << amount << unbound << count << hidden;
    // The outer group comes first, so waiters are nested within departments. ADET is counted in
    // the footer but averaged per group, which lets the dumps show whether the two summaries are
    // kept apart.
    source.groupFields = {u"DEPART"_s, u"GARSON"_s};
    source.groupSummaries = {{u"TUTAR"_s, SummaryKind::Sum}, {u"ADET"_s, SummaryKind::Average}};
    return source;
}

GridPageTexts Texts()
{
    GridPageTexts texts;
    texts.caption = u"Satışlar"_s;
    texts.filterText = u"Departman = Bar"_s;
    texts.companyTitle = u"Deniz Otel"_s;
    return texts;
}

// The generated design as objects, for the laser and the dot-matrix form.
TEST(GridPageDesign, GeneratedDesignsMatchTheirGoldenDumps)
{
    GridPrintLink link;
    link.headerLeft = u"Satış Raporu"_s;
    // Copied before the first design is made, so the comparison at the end covers both report
    // types.
    const GridPrintLink before = link;
    const report::ReportLayout laser = CreateGridPageDesign(GroupedSales(), link, Texts(), GridReportType::Laser);
    EXPECT_TRUE(MatchesGoldenFile(DumpLayout(laser), Golden(u"grid_laser.txt"_s), true));
    const report::ReportLayout dot = CreateGridPageDesign(GroupedSales(), link, Texts(), GridReportType::DotMatrix);
    EXPECT_TRUE(MatchesGoldenFile(DumpLayout(dot), Golden(u"grid_dotmatrix.txt"_s), true));
    // The date, time and page number the page shows never reach the user's link.
    EXPECT_EQ(link, before);
}

TEST(GridPageDesign, ColumnsAreScaledToThePrintableWidth)
{
    GridPageSource source;
    source.columns << Column(u"A"_s, u"A"_s, 100) << Column(u"B"_s, u"B"_s, 200) << Column(u"C"_s, u"C"_s, 100);
    GridPrintLink link;
    link.landscape = false;
    link.marginLeft = link.marginRight = 10;
    EXPECT_EQ(GridPrintablePixels(link), 718);
    const report::ReportLayout design = CreateGridPageDesign(source, link, Texts(), GridReportType::Laser);
    // The column widths add up to 100 + 200 + 100 = 400 and are stretched to 718 pixels, a factor
    // of 1.795. The columns therefore take 179.5, 359 and 179.5 pixels.
    const double s = 718.0 / 400;
    QList<QRectF> captions;
    QList<QRectF> cells;
    for (const report::ReportObject& object : design.FindBand(u"PageHeader1"_s)->objects) {
        // The page header can hold other objects as well; the column captions are picked out by
        // having a bottom frame and no other.
        if (object.frame == report::FrameBottom)
            captions << object.rect;
    }
    for (const report::ReportObject& object : design.FindBand(u"MasterData1"_s)->objects)
        cells << object.rect;
    // The sizes are asserted first because the checks below index both lists, which also relies on
    // objects being stored in column order.
    ASSERT_EQ(captions.size(), 3);
    ASSERT_EQ(cells.size(), 3);
    // A column gives up 2 pixels as a gap to its right neighbour, so the middle caption is 359 - 2
    // = 357 wide. The last column has no neighbour and keeps its full 179.5, which lets the cells
    // end exactly at 718.
    EXPECT_DOUBLE_EQ(captions[1].width(), 200 * s - 2);
    EXPECT_DOUBLE_EQ(captions[1].left(), cells[0].right() + 2);
    EXPECT_DOUBLE_EQ(captions[0].left(), 0);
    EXPECT_DOUBLE_EQ(captions[2].width(), 100 * s);
    EXPECT_DOUBLE_EQ(cells[2].right(), 718);
}

TEST(GridPageDesign, TheLogoTakesThePlaceOfTheCompanyTitle)
{
    // The directory and the logo in it are deleted when this object goes out of scope, so it has
    // to outlive the creation of the design.
    QTemporaryDir dir;
    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString file = dir.filePath(u"logo.jpg"_s);
    ASSERT_TRUE(logo.save(file));
    GridPageTexts texts = Texts();
    texts.logoFile = file;
    const report::ReportLayout design = CreateGridPageDesign(GroupedSales(), GridPrintLink(), texts,
                                                             GridReportType::Laser);
    const report::ReportBand& title = *design.FindBand(u"ReportTitle1"_s);
    EXPECT_EQ(title.height, 90);
    ASSERT_EQ(title.objects.front().kind, report::ObjectKind::Picture);
    // The picture keeps the image's own size of 120 by 40, and the caption starts 2 below it, at
    // 42.
    EXPECT_EQ(title.objects.front().rect, QRectF(0, 0, 120, 40));
    for (const report::ReportObject& object : title.objects) {
        EXPECT_NE(object.text, u"[FirmaUnvanı]"_s);
        if (object.text == texts.caption)
            EXPECT_EQ(object.rect.top(), 42);
    }
}

// A grid on sales rows as the reporting tool shows it, grouped by department with sums.
class GridPageOutput : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE SATIS (SATISID INT NOT NULL PRIMARY KEY, DEPART NVARCHAR(30), "
                  u"GARSON NVARCHAR(20), TUTAR FLOAT, ADET INT)"_s);
        const QList<QVariantList> rows{{1, u"Bar"_s, u"Ali"_s, 10.5, 1},
                                       {2, u"Bar"_s, u"Veli"_s, 4.25, 2},
                                       {3, u"Restoran"_s, u"Ali"_s, 20.0, 3}};
        for (const QVariantList& row : rows)
            Db().Exec(u"INSERT INTO SATIS (SATISID, DEPART, GARSON, TUTAR, ADET) VALUES (?, ?, ?, ?, ?)"_s, row);
        mList = std::make_unique<TDataSet>(&Db());
        // Ordering by department keeps each group's rows together, and SATISID fixes the order
        // within a group.
        mList->SetCommandText(u"SELECT DEPART, GARSON, TUTAR, ADET FROM SATIS ORDER BY DEPART, SATISID"_s);
        mList->Open();
        mView = std::make_unique<TGridView>();
        mView->SetDataSet(mList.get());
        mView->SetColumns({{u"DEPART"_s, u"Departman"_s, 150}, {u"GARSON"_s, u"Garson"_s, 150},
                           {u"TUTAR"_s, u"Tutar"_s, 120}, {u"ADET"_s, u"Adet"_s, 80}});
        mGrouping = new TGridGrouping(mView.get());
        mGrouping->SetGroupFields({u"DEPART"_s});
        // The two calls set different things: the first a total for the whole grid, the second a
        // sum for each group. GridPageSourceOf reports them apart, as footerSummary and
        // groupSummaries.
        EXPECT_TRUE(mGrouping->SetSummary(u"TUTAR"_s, SummaryKind::Sum));
        EXPECT_TRUE(mGrouping->SetGroupSummary(u"ADET"_s, SummaryKind::Sum));
    }
    void TearDown() override
    {
        // The view goes first because it was given a plain pointer to the data set, and the data
        // set goes before the base class tears down the database it was opened on.
        mView.reset();
        mList.reset();
        DbTest::TearDown();
    }

    std::unique_ptr<TDataSet> mList;
    std::unique_ptr<TGridView> mView;
    TGridGrouping* mGrouping = nullptr;
};

TEST_P(GridPageOutput, TheGridsArrangementIsWhatThePageShows)
{
    const GridPageSource source = GridPageSourceOf(*mView);
    ASSERT_EQ(source.columns.size(), 4);
    EXPECT_EQ(source.columns[0].caption, u"Departman"_s);
    // SetUp passes only field, caption and width, so the right alignment of TUTAR has to be worked
    // out rather than copied from there.
    EXPECT_EQ(source.columns[2].align, report::HAlign::Right);
    EXPECT_EQ(source.columns[2].footerSummary, SummaryKind::Sum);
    EXPECT_EQ(source.groupFields, QStringList{u"DEPART"_s});
    EXPECT_EQ(source.groupSummaries, (QList<SummaryItem>{{u"ADET"_s, SummaryKind::Sum}}));
}

TEST_P(GridPageOutput, APdfOfThePageShowsTitleFilterGroupsTotalsAndPages)
{
    TfReportToolDM dm;
    const GridPrintLink link = dm.CompPrinterLink1;
    // The second argument selects the form: 0 for laser, 1 for dot matrix. The stored link is
    // compared afterwards because making a design must not alter the user's settings.
    const report::ReportLayout design = dm.ACreateFRDesingExecute(*mView, 0, Texts());
    EXPECT_EQ(dm.CompPrinterLink1, link);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"satis.pdf"_s);
    const PrintResult exported = dm.ExportPdf(design, mList.get(), Texts(), pdf);
    ASSERT_TRUE(exported.ok) << exported.error.toStdString();
    const QString text = sample::PdfText(pdf);
    // The expected total is 10.5 + 4.25 + 20 = 34.75, written with a decimal comma, and the count
    // of 3 is the number of sales rows. Both group headings must appear, along with the caption,
    // company title and filter text from Texts().
    for (const QString& shown : {u"Satışlar"_s, u"Deniz Otel"_s, u"Departman = Bar"_s, u"Departman : Bar"_s,
                                 u"Departman : Restoran"_s, u"Veli"_s, u"34,75"_s, u"Listelenen 3"_s,
                                 u"Sayfa : 1/1"_s})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in\n" << text.toStdString();
    // The group footer sums the group's lines: 1 + 2 for the bar.
    EXPECT_TRUE(text.contains(QRegularExpression(u"\\n\\s+3\\s*\\n"_s))) << text.toStdString();

    // The dot-matrix form prints the same as character cells.
    const report::ReportLayout dot = dm.ACreateFRDesingExecute(*mView, 1, Texts());
    EXPECT_EQ(dm.FFRReportType, 1);
    // Preparing fills the design with the data set's rows; the character cells are then read from
    // the prepared report, not from the design.
    report::PrepareResult prepared = PrepareGridPage(dot, mList.get(), Texts());
    ASSERT_TRUE(prepared.ok) << prepared.error.toStdString();
    const QString cells = report::CharacterCellLines(prepared.report).join(u'\n');
    for (const QString& shown : {u"Satışlar"_s, u"Departman : Bar"_s, u"Listelenen 3"_s, u"Sayfa : 1/1"_s})
        EXPECT_TRUE(cells.contains(shown)) << shown.toStdString() << " in\n" << cells.toStdString();
}

TEST_P(GridPageOutput, ThePreviewShowsThePreparedPages)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    // Queued before Preview is called, so that the preview form is answered by the script instead
    // of waiting for a user.
    dialogs.QueueModalForm(u"TFReportPreview"_s, 0);
    TfReportToolDM dm;
    const report::ReportLayout design = dm.ACreateFRDesingExecute(*mView, 0, Texts());
    ASSERT_TRUE(dm.Preview(design, mList.get(), Texts()).ok);
    EXPECT_EQ(dialogs.FormsShown(), QStringList{u"TFReportPreview"_s});

    // A design that cannot be prepared shows nothing and says why.
    report::ReportLayout broken = design;
    // Works on a copy and points the first data cell at a field the query does not select. The
    // failure therefore arises while the page is being prepared, and the error has to name the
    // field.
    broken.FindBand(u"MasterData1"_s)->objects.front().text = u"[MasterDataSet.\"YOK\"]"_s;
    const PrintResult failed = dm.Preview(broken, mList.get(), Texts());
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains(u"YOK"_s)) << failed.error.toStdString();
    // Still the single entry from the successful preview: the failed one added no form.
    EXPECT_EQ(dialogs.FormsShown(), QStringList{u"TFReportPreview"_s});
}

KAVIX_BOTH_BACKENDS(GridPageOutput);

} // namespace
