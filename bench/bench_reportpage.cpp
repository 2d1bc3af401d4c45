// Cost of the page design generated from a grid: a 5,000-row sales list grouped by
// department and waiter, with amount sums in the footer and the group footers, generated
// for a laser printer, prepared and exported to PDF, beside QPdfWriter drawing the same
// texts at the same places by hand (taken from a first prepared run, checked equal through
// pdftotext once before timing). The rows come from an SQLite file, opened before timing.
#include "benchpdf.h"
#include "benchsupport.h"
#include "gridpagedesign.h"
#include "reportrender.h"
#include "tdataset.h"
#include "tsorvanadb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Fills a sales table, describes a grid over it and times three stages on the open rows:
// generating the page design, preparing the report and exporting it. Each stage repeats the ones
// before it, so the cost of the export alone is found by subtraction. HandPdf draws from a report
// prepared once beforehand, which makes its time pure drawing, while the engine's time in the
// ratio covers all three stages.
constexpr int kRows = 5000;
constexpr int kRounds = 3;
// A fixed clock: the report behind the hand-drawn PDF and the one exported are prepared
// separately, and a moving time could make their texts differ.
const QDateTime kNow(QDate(2026, 12, 14), QTime(22, 0));

void Fill(TSorvanaDB& db)
{
    static const QString departments[] = {u"BAHÇE"_s, u"BAR"_s, u"RESTORAN"_s, u"TERAS"_s};
    static const QString waiters[] = {u"Ali"_s, u"Ayşe"_s, u"Şükrü"_s, u"Zeynep"_s, u"İsmail"_s};
    static const QString products[] = {u"Rakı 70 cl"_s, u"Izgara Köfte"_s, u"Şiş Kebap"_s, u"Sütlaç"_s};
    db.Exec(u"CREATE TABLE SATIS (ID INT NOT NULL PRIMARY KEY, DEPKODU NVARCHAR(20), GARSON NVARCHAR(20), "
            u"URUNADI NVARCHAR(50), MIKTAR INT, TUTAR FLOAT)"_s);
    // One transaction around all the inserts; otherwise SQLite would commit each row by itself,
    // and filling would take far longer.
    db.Database().transaction();
    for (int i = 0; i < kRows; ++i) {
        // 4 departments of 5 waiters, already in the groups' order.
        const int group = i * 20 / kRows;
        // Each group holds 250 rows: i = 249 still gives group 0, i = 250 gives 1, and the last
        // row, 4999, gives 19, which is department 3 and waiter 4. The amounts are multiples of
        // 0.25, which a FLOAT holds exactly, so the sums pick up no rounding.
        db.Exec(u"INSERT INTO SATIS (ID, DEPKODU, GARSON, URUNADI, MIKTAR, TUTAR) VALUES (?, ?, ?, ?, ?, ?)"_s,
                {i + 1, departments[group / 5], waiters[group % 5], products[i % 4], 1 + i % 3,
                 45.5 + 37.25 * (i % 7)});
    }
    db.Database().commit();
}

GridPageColumn Column(const QString& field, const QString& caption, int width, report::HAlign align)
{
    GridPageColumn column;
    column.fieldName = field;
    column.caption = caption;
    column.width = width;
    column.align = align;
    return column;
}

// The grid as the reporting tool would hand it over: grouped by department and waiter.
GridPageSource Source()
{
    GridPageSource source;
    source.columns << Column(u"DEPKODU"_s, u"Departman"_s, 120, report::HAlign::Left)
                   << Column(u"GARSON"_s, u"Garson"_s, 120, report::HAlign::Left)
                   << Column(u"URUNADI"_s, u"Ürün"_s, 220, report::HAlign::Left);
    GridPageColumn quantity = Column(u"MIKTAR"_s, u"Miktar"_s, 80, report::HAlign::Right);
    quantity.footerSummary = SummaryKind::Sum;
    GridPageColumn amount = Column(u"TUTAR"_s, u"Tutar"_s, 120, report::HAlign::Right);
    amount.editor = GridEditorKind::Currency;
    amount.footerSummary = SummaryKind::Sum;
    source.columns << quantity << amount;
    // Outer group first. The ORDER BY of the dataset in main starts with the same two fields in
    // the same order, which keeps the rows of a group together; change both or neither.
    source.groupFields = {u"DEPKODU"_s, u"GARSON"_s};
    source.groupSummaries = {{u"MIKTAR"_s, SummaryKind::Sum}, {u"TUTAR"_s, SummaryKind::Sum}};
    return source;
}

GridPageTexts Texts()
{
    return {u"Satışlar"_s, u"Tarih = 14.12.2026"_s, u"Çınaraltı Lokantası"_s, QString()};
}

template <typename Run>
double Milliseconds(Run run)
{
    // The repetition is already inside, so callers pass the bare work and must not wrap it in
    // BestOf again.
    return BestOf(kRounds, [&] {
        QElapsedTimer timer;
        timer.start();
        run();
        return timer.nsecsElapsed() / 1e6;
    });
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Declared before the database and the dataset so that it is destroyed after them: the
    // directory goes once nothing here holds the SQLite file open.
    QTemporaryDir temp;
    TSorvanaDB db(u"BENCHREPORTPAGE"_s);
    db.SetConnectionString(SqliteConnectionString(temp.path(), u"REPORTPAGE"_s, u"REPORTPAGE"_s));
    Fill(db);
    TDataSet rows(&db);
    rows.SetCommandText(u"SELECT * FROM SATIS ORDER BY DEPKODU, GARSON, ID"_s);
    rows.Open();

    const QString enginePdf = QDir(temp.path()).filePath(u"engine.pdf"_s);
    const QString handPdf = QDir(temp.path()).filePath(u"hand.pdf"_s);
    const auto prepared = [&] {
        const report::ReportLayout design =
            CreateGridPageDesign(Source(), GridPrintLink(), Texts(), GridReportType::Laser);
        report::PrepareResult result = PrepareGridPage(design, &rows, Texts(), kNow);
        if (!result.ok)
            FailBench(u"the generated page could not be prepared: "_s + result.error);
        // The report is a member of a local, which a plain return would copy; the move hands its
        // pages over instead.
        return std::move(result.report);
    };
    const auto engine = [&] {
        const PrintResult written = report::ExportPdf(prepared(), enginePdf);
        if (!written.ok)
            FailBench(written.error);
    };
    const report::PreparedReport drawn = prepared();
    // Both files must be written before their texts are read. This first export also stays out of
    // the timings.
    engine();
    HandPdf(drawn, handPdf);
    const QString engineText = PdfText(enginePdf);
    if (engineText != PdfText(handPdf))
        FailBench(u"the hand-drawn PDF reads other text than the exported one"_s);
    // Two empty texts pass the comparison above, so an empty one is reported here instead of
    // counting as a match.
    if (engineText.isEmpty())
        std::printf("(pdftotext not found: the two PDFs were not compared)\n");

    const double generate = Milliseconds(
        [] { CreateGridPageDesign(Source(), GridPrintLink(), Texts(), GridReportType::Laser); });
    const double prepare = Milliseconds(prepared);
    const double full = Milliseconds(engine);
    const double hand = Milliseconds([&] { HandPdf(drawn, handPdf); });
    // The 2 groups are levels, department and waiter; the data has 20 pairs of them. The prepare
    // time includes generating the design, so the three figures do not add up to the full time.
    std::printf("generated page of %d rows in 2 groups, %zu pages: generate %.2f ms, prepare %.1f ms, "
                "PDF export %.1f ms\n",
                kRows, drawn.pages.size(), generate, prepare, full - prepare);
    std::printf("generated 5000-row 2-group laser page prepared and exported to PDF: engine %.1f ms, "
                "hand-drawn PDF %.1f ms, ratio %.2f (goal <= 3)\n",
                full, hand, full / hand);
    return 0;
}
