// Cost of the laid-out report engine. A 500-row list in three nested groups, with group
// totals and "page n of N" in the page header and footer, prepared and exported to PDF,
// beside QPdfWriter drawing the same texts at the same places by hand (taken from a first
// prepared run, checked equal through pdftotext once before timing). And an 80 mm bill of
// 20 lines prepared, beside the text-report engine filling the shipped ADISYON.RPF for the
// same bill. The rows come from an SQLite file, opened before timing as a print finds them.
#include "benchpdf.h"
#include "benchsupport.h"
#include "preparedreport.h"
#include "reportengine.h"
#include "reportlayout.h"
#include "reportrender.h"
#include "rpftemplate.h"
#include "shippedtemplates.h"
#include "tdataset.h"
#include "tsorvanadb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

// The list is spread over the 40 groups Fill makes, so a count below 40 would leave some groups
// without rows.
constexpr int kListRows = 500;
// main fails unless this many lines land on a single prepared page, so a larger bill must still
// fit the paper height set in BillLayout.
constexpr int kBillLines = 20;
constexpr int kRounds = 5;
constexpr int kListRuns = 3;
// One bill takes too little time to clock well alone, so a round times 200 in a row and
// MillisecondsEach divides the sum back to one run.
constexpr int kBillRuns = 200;

// A fixed clock keeps [Date] and [Time] the same in every preparation. The PDF comparison needs
// this, because the exported file comes from a later preparation than the one drawn by hand.
const QDateTime kNow(QDate(2026, 12, 14), QTime(22, 0));

// Both fills pick names with i % 8, so the modulus must change along with the number of names
// here.
const QString kProducts[] = {u"Rakı 70 cl"_s,   u"Izgara Köfte"_s, u"Şiş Kebap"_s,      u"Sütlaç"_s,
                             u"Çoban Salata"_s, u"Ayran"_s,        u"Mercimek Çorba"_s, u"İskender"_s};

// ------------------------------------------------------------------ the rows

// The list's rows ordered by branch, department and product group (2 × 4 × 5 groups), and
// one bill of kBillLines lines with its header row.
void Fill(TSorvanaDB& db)
{
    // The sizes of these three arrays are built into the index arithmetic below: 2 branches of 20
    // groups, 4 departments of 5 groups and 5 product groups make 40. Adding a name means changing
    // the divisors too.
    static const QString branches[] = {u"Merkez"_s, u"Sahil"_s};
    static const QString departments[] = {u"BAHÇE"_s, u"BAR"_s, u"RESTORAN"_s, u"TERAS"_s};
    static const QString groups[] = {u"İçecek"_s, u"Izgara"_s, u"Meze"_s, u"Tatlı"_s, u"Çorba"_s};
    db.Exec(u"CREATE TABLE SATIS (ID INT NOT NULL PRIMARY KEY, SUBE NVARCHAR(20), DEPKODU NVARCHAR(20), "
            u"GRUP NVARCHAR(20), URUNADI NVARCHAR(50), MIKTAR FLOAT, FIYAT FLOAT, TUTAR FLOAT, TARIH DATETIME)"_s);
    db.Exec(u"CREATE TABLE ADISYON (FISNO INT NOT NULL PRIMARY KEY, DEPKODU NVARCHAR(20), MASANO NVARCHAR(10), "
            u"KISI INT, GARSONKODU NVARCHAR(20), TARIH DATETIME, ASAATI DATETIME, INDTOPLAM FLOAT, "
            u"SERVISTUTAR FLOAT, TOPLAM FLOAT)"_s);
    db.Exec(u"CREATE TABLE ADISYONSATIR (ID INT NOT NULL PRIMARY KEY, FISNO INT, URUNADI NVARCHAR(50), "
            u"ADET FLOAT, BIRIMFIYAT FLOAT, TUTAR FLOAT)"_s);
    // One transaction holds all the inserts. Without it SQLite would commit every row on its own
    // and filling the file would take far longer.
    db.Database().transaction();
    for (int i = 0; i < kListRows; ++i) {
        // 40 groups of 12 or 13 rows, already in the groups' order.
        const int group = i * 40 / kListRows;
        // Quantities run from 1 to 4 and prices from 45.50 to 269.00. The periods 4 and 7 share no
        // factor, so the pairs repeat only after 28 rows and amounts vary within a group.
        const double quantity = 1 + i % 4;
        const double price = 45.5 + 37.25 * (i % 7);
        // The group number is taken apart into its three keys. Row i = 300 has group 300 * 40 /
        // 500 = 24, which gives branch 24 / 20 = 1 (Sahil), department 24 / 5 % 4 = 0 (BAHÇE) and
        // product group 24 % 5 = 4 (Çorba). Times step back one minute a row.
        db.Exec(u"INSERT INTO SATIS (ID, SUBE, DEPKODU, GRUP, URUNADI, MIKTAR, FIYAT, TUTAR, TARIH) "
                u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {i + 1, branches[group / 20], departments[group / 5 % 4], groups[group % 5], kProducts[i % 8],
                 quantity, price, quantity * price, kNow.addSecs(-60 * i)});
    }
    double total = 0;
    for (int i = 0; i < kBillLines; ++i) {
        const double quantity = i % 3 == 0 ? 0.5 : double(1 + i % 4);
        const double price = 45.5 + 37.25 * (i % 7) + (i == 0 ? 1400 : 0);
        // The total is gathered while the lines are written, so the header's TOPLAM agrees with
        // the SUM the bill layout works out from the same lines. That is why the header row is
        // inserted after the loop.
        total += quantity * price;
        db.Exec(u"INSERT INTO ADISYONSATIR (ID, FISNO, URUNADI, ADET, BIRIMFIYAT, TUTAR) VALUES (?, 48, ?, ?, ?, ?)"_s,
                {i + 1, kProducts[i % 8], quantity, price, quantity * price});
    }
    // Discount and service are zero, so the total is the plain sum of the lines. Number 48 ties
    // this row to the lines above and to both queries in main. TARIH carries the day at midnight
    // and ASAATI the opening time, which the layout shows as separate date and time fields.
    db.Exec(u"INSERT INTO ADISYON (FISNO, DEPKODU, MASANO, KISI, GARSONKODU, TARIH, ASAATI, INDTOPLAM, SERVISTUTAR, "
            u"TOPLAM) VALUES (48, 'BAHÇE', '12', 3, 'ŞÜKRÜ', ?, ?, 0, 0, ?)"_s,
            {QDateTime(kNow.date(), QTime(0, 0)), QDateTime(kNow.date(), QTime(19, 45)), total});
    db.Database().commit();
}

// The caller owns the open dataset and must keep it as long as any ReportBindings refers to it,
// since the bindings receive the bare pointer.
std::unique_ptr<TDataSet> OpenDataSet(TSorvanaDB& db, const QString& sql)
{
    auto dataSet = std::make_unique<TDataSet>(&db);
    dataSet->SetCommandText(sql);
    dataSet->Open();
    return dataSet;
}

// ------------------------------------------------------------------ the list

ReportObject& Memo(ReportLayout& layout, ReportBand& band, double x, double width, const QString& text,
                   const QString& name, const QString& format = QString(), HAlign align = HAlign::Left)
{
    // The memo starts at the band's top and takes its whole height, so the band's height must be
    // set before this call. The returned reference lets callers change the font or alignment
    // afterwards.
    ReportObject& memo = layout.AddMemo(band, QRectF(x, 0, width, band.height), text, name);
    memo.displayFormat = format;
    memo.hAlign = align;
    return memo;
}

// An A4 sales list: a title, a page header and footer with the page count, branch,
// department and product group headers with their totals in the footers, six formatted
// memos a row and a grand total.
ReportLayout ListLayout()
{
    ReportLayout layout;
    layout.SetName(u"SatisListesi.fr3"_s);
    ReportPage& page = layout.AddPage();
    ReportBand& title = layout.AddBand(page, BandKind::ReportTitle, 30, u"Baslik"_s);
    ReportObject& heading = Memo(layout, title, 0, 718, u"Satış Listesi [Date]"_s, u"BaslikYazi"_s);
    heading.font.pointSize = 14;
    heading.font.bold = true;
    heading.hAlign = HAlign::Center;

    ReportBand& pageHeader = layout.AddBand(page, BandKind::PageHeader, 20, u"SayfaBasi"_s);
    Memo(layout, pageHeader, 0, 400, u"Çınaraltı Lokantası"_s, u"Firma"_s);
    // The page total is known only when the last page has been laid out, so this text makes the
    // engine come back to pages it has already filled. The box ends at 418 + 300 = 718, the width
    // the title and the rule also use.
    Memo(layout, pageHeader, 418, 300, u"Sayfa [Page#] / [TotalPages#]"_s, u"SayfaNo"_s, {}, HAlign::Right);
    layout.AddLine(pageHeader, QPointF(0, 19), QPointF(718, 19), u"SayfaCizgi"_s);

    // The field name goes in twice: for SUBE the condition is the expression <frDB."SUBE">, while
    // the memo holds [frDB."SUBE"] as text to be filled in.
    const auto groupHeader = [&](const QString& name, const QString& field, double indent) {
        ReportBand& band = layout.AddBand(page, BandKind::GroupHeader, 20, name);
        band.condition = u"<frDB.\"%1\">"_s.arg(field);
        ReportObject& memo = Memo(layout, band, indent, 400, u"[frDB.\"%1\"]"_s.arg(field), name + u"Yazi"_s);
        memo.font.bold = true;
    };
    // The headers are added from the outermost group in, the same order as SUBE, DEPKODU, GRUP in
    // main's ORDER BY. That sort brings the rows of a group together; with another order a group
    // would be split into several pieces.
    groupHeader(u"SubeBas"_s, u"SUBE"_s, 0);
    groupHeader(u"DepBas"_s, u"DEPKODU"_s, 20);
    groupHeader(u"GrupBas"_s, u"GRUP"_s, 40);

    // The band's name is part of the report's expressions: the COUNT and SUM in the footers and
    // the summary refer to Satirlar, so renaming it means changing them as well.
    ReportBand& rows = layout.AddBand(page, BandKind::MasterData, 18, u"Satirlar"_s);
    // This is the key under which main binds the opened dataset, and the field expressions use it
    // too.
    rows.dataSet = u"frDB"_s;
    Memo(layout, rows, 40, 40, u"[Line#]"_s, u"No"_s, {}, HAlign::Right);
    Memo(layout, rows, 90, 190, u"[frDB.\"URUNADI\"]"_s, u"Urun"_s);
    Memo(layout, rows, 280, 70, u"[frDB.\"MIKTAR\"]"_s, u"Miktar"_s, u"#,##0.##"_s, HAlign::Right);
    Memo(layout, rows, 350, 100, u"[frDB.\"FIYAT\"]"_s, u"Fiyat"_s, u"#,##0.00"_s, HAlign::Right);
    Memo(layout, rows, 450, 110, u"[frDB.\"TUTAR\"]"_s, u"Tutar"_s, u"#,##0.00"_s, HAlign::Right);
    // In these format strings mm is the month and nn the minutes.
    Memo(layout, rows, 578, 140, u"[frDB.\"TARIH\"]"_s, u"Tarih"_s, u"dd.mm.yyyy hh:nn"_s, HAlign::Right);

    // Group footers close from the innermost out.
    const auto groupFooter = [&](const QString& name, const QString& field, double indent) {
        // The same COUNT and SUM text serves the three group levels and the grand total. Only the
        // band it stands in tells which rows it covers.
        ReportBand& band = layout.AddBand(page, BandKind::GroupFooter, 20, name);
        Memo(layout, band, indent, 300, u"[frDB.\"%1\"] toplamı ([COUNT(Satirlar)] satır)"_s.arg(field),
             name + u"Yazi"_s);
        // Position 450 and width 110 repeat those of the row's Tutar memo, so totals line up under
        // the amounts.
        ReportObject& sum =
            Memo(layout, band, 450, 110, u"[SUM(<frDB.\"TUTAR\">, Satirlar)]"_s, name + u"Toplam"_s, u"#,##0.00"_s,
                 HAlign::Right);
        sum.font.bold = true;
    };
    groupFooter(u"GrupSon"_s, u"GRUP"_s, 40);
    groupFooter(u"DepSon"_s, u"DEPKODU"_s, 20);
    groupFooter(u"SubeSon"_s, u"SUBE"_s, 0);

    ReportBand& summary = layout.AddBand(page, BandKind::ReportSummary, 24, u"Ozet"_s);
    Memo(layout, summary, 0, 300, u"Genel toplam ([COUNT(Satirlar)] satır)"_s, u"GenelYazi"_s);
    Memo(layout, summary, 450, 110, u"[SUM(<frDB.\"TUTAR\">, Satirlar)]"_s, u"GenelToplam"_s, u"#,##0.00"_s,
         HAlign::Right);

    ReportBand& pageFooter = layout.AddBand(page, BandKind::PageFooter, 20, u"SayfaSonu"_s);
    Memo(layout, pageFooter, 0, 300, u"[Date] [Time]"_s, u"Saat"_s, u"dd.mm.yyyy"_s);
    Memo(layout, pageFooter, 418, 300, u"[Page#]. sayfa, toplam [TotalPages#]"_s, u"AltSayfa"_s, {},
         HAlign::Right);
    return layout;
}

PreparedReport PrepareOrFail(const ReportLayout& layout, ReportBindings& bindings)
{
    PrepareResult result = Prepare(layout, bindings);
    if (!result.ok)
        FailBench(u"%1 could not be prepared: %2"_s.arg(layout.Name(), result.error));
    // The report is a member of a local, which a plain return would copy. The move avoids copying
    // every page, a cost that would otherwise count in the timed runs.
    return std::move(result.report);
}

// ------------------------------------------------------------------ the bill

// A receipt on 80 mm paper: the company and the bill's header, the lines with their
// amounts, then the discount, service, total and the total in words.
ReportLayout BillLayout()
{
    ReportLayout layout;
    layout.SetName(u"ADISYON.FR3"_s);
    ReportPage& page = layout.AddPage();
    page.paperWidth = 80;
    page.paperHeight = 297;
    page.marginLeft = page.marginRight = 3;
    page.marginTop = page.marginBottom = 5;
    // Read after the paper and margins are set, because they decide it. The columns below are
    // shares of this width: 0.55 + 0.15 + 0.30 fill the line exactly.
    const double width = page.PrintableWidth();

    const auto memo = [&](ReportBand& band, double x, double y, double w, const QString& text, const QString& name,
                          const QString& format = QString(), HAlign align = HAlign::Left) -> ReportObject& {
        // Memos are 16 high, so rows placed 16 apart, such as 24, 40, 56, 72 and 88, touch without
        // overlapping.
        ReportObject& object = layout.AddMemo(band, QRectF(x, y, w, 16), text, name);
        object.displayFormat = format;
        object.hAlign = align;
        object.font.pointSize = 8;
        return object;
    };
    // The height covers the column headings, which end at 112 + 16 = 128, and the rule at 129.
    ReportBand& title = layout.AddBand(page, BandKind::ReportTitle, 130, u"Baslik"_s);
    ReportObject& company = memo(title, 0, 0, width, u"Çınaraltı Lokantası"_s, u"Firma"_s, {}, HAlign::Center);
    company.font.bold = true;
    memo(title, 0, 24, width, u"Departman : [frDB.\"DEPKODU\"]"_s, u"Departman"_s);
    memo(title, 0, 40, width / 2, u"Masa : [frDB.\"MASANO\"]"_s, u"Masa"_s);
    memo(title, width / 2, 40, width / 2, u"Kişi : [frDB.\"KISI\"]"_s, u"Kisi"_s);
    memo(title, 0, 56, width, u"Fiş No : [frDB.\"FISNO\"]"_s, u"FisNo"_s);
    memo(title, 0, 72, width, u"Garson : [frDB.\"GARSONKODU\"]"_s, u"Garson"_s);
    memo(title, 0, 88, width / 2, u"Tarih : [frDB.\"TARIH\"]"_s, u"Tarih"_s, u"dd.mm.yyyy"_s);
    memo(title, width / 2, 88, width / 2, u"Saat : [frDB.\"ASAATI\"]"_s, u"Saat"_s, u"hh:nn"_s);
    memo(title, 0, 112, width * 0.55, u"ÜRÜN"_s, u"BasUrun"_s);
    memo(title, width * 0.55, 112, width * 0.15, u"MİKTAR"_s, u"BasMiktar"_s, {}, HAlign::Right);
    memo(title, width * 0.7, 112, width * 0.3, u"TUTAR"_s, u"BasTutar"_s, {}, HAlign::Right);
    layout.AddLine(title, QPointF(0, 129), QPointF(width, 129), u"BasCizgi"_s);

    // The band is as high as its memos, so the bill's lines follow one another without gaps. Its
    // rows come from frDB2, the lines, while frDB is the single header row.
    ReportBand& lines = layout.AddBand(page, BandKind::MasterData, 16, u"Satirlar"_s);
    lines.dataSet = u"frDB2"_s;
    // main counts the prepared items with this name to check that the bill has all its lines.
    memo(lines, 0, 0, width * 0.55, u"[frDB2.\"URUNADI\"]"_s, u"Urun"_s);
    memo(lines, width * 0.55, 0, width * 0.15, u"[frDB2.\"ADET\"]"_s, u"Adet"_s, u"#,##0.#"_s, HAlign::Right);
    memo(lines, width * 0.7, 0, width * 0.3, u"[frDB2.\"TUTAR\"]"_s, u"Tutar"_s, u"#,##0.00"_s, HAlign::Right);

    // The last memo starts at 108 and is 16 high, which gives the band its 124.
    ReportBand& totals = layout.AddBand(page, BandKind::ReportSummary, 124, u"Toplamlar"_s);
    layout.AddLine(totals, QPointF(0, 2), QPointF(width, 2), u"AltCizgi"_s);
    // This subtotal is summed from the lines, whereas the total further down is read from the
    // header row.
    memo(totals, width * 0.7, 6, width * 0.3, u"[SUM(<frDB2.\"TUTAR\">, Satirlar)]"_s, u"AraToplam"_s, u"#,##0.00"_s,
         HAlign::Right);
    memo(totals, 0, 26, width * 0.6, u"İndirim"_s, u"IndYazi"_s);
    memo(totals, width * 0.6, 26, width * 0.4, u"[frDB.\"INDTOPLAM\"]"_s, u"Indirim"_s, u"#,##0.00"_s, HAlign::Right);
    memo(totals, 0, 42, width * 0.6, u"Servis"_s, u"SerYazi"_s);
    memo(totals, width * 0.6, 42, width * 0.4, u"[frDB.\"SERVISTUTAR\"]"_s, u"Servis"_s, u"#,##0.00"_s, HAlign::Right);
    ReportObject& totalText = memo(totals, 0, 58, width * 0.6, u"TOPLAM"_s, u"TopYazi"_s);
    totalText.font.bold = true;
    ReportObject& total = memo(totals, width * 0.6, 58, width * 0.4, u"[frDB.\"TOPLAM\"]"_s, u"Toplam"_s,
                               u"#,##0.00"_s, HAlign::Right);
    total.font.bold = true;
    ReportObject& words = memo(totals, 0, 78, width, u"Yalnız: [Yaziyla(<frDB.\"TOPLAM\">)]"_s, u"Yaziyla"_s);
    // The amount in words can need a second line. Starting at 78, the box now ends at 106, just
    // above the closing text at 108.
    words.rect.setHeight(28);
    memo(totals, 0, 108, width, u"Afiyet olsun"_s, u"Dilek"_s, {}, HAlign::Center);
    return layout;
}

// The bill as the text-report engine gets it: the header row and the lines as records.
struct RpfBill
{
    RpfRecord master;
    std::vector<RpfRecord> lines;
};

// Names and values are parallel lists: entry n of one belongs to entry n of the other, in the
// dataset's field order.
RpfRecord Record(const TDataSet& dataSet, int row)
{
    RpfRecord record;
    for (const TField* field : dataSet.Fields()) {
        record.names << field->FieldName();
        record.values << dataSet.ValueAt(row, *field);
    }
    return record;
}

// The bill must have at least one row, since row 0 is read without a check; Fill writes exactly
// one for number 48. The records are built once, before the clock starts, so the timed fill does
// not read the datasets.
RpfBill MakeRpfBill(const TDataSet& bill, const TDataSet& lines)
{
    RpfBill out;
    out.master = Record(bill, 0);
    for (int row = 0; row < lines.RecordCount(); ++row)
        out.lines.push_back(Record(lines, row));
    return out;
}

// ------------------------------------------------------------------ timing

// The best of kRounds rounds of `runs` runs of `run`, in milliseconds per run.
template <typename Run>
double MillisecondsEach(int runs, Run run)
{
    // A round's time covers all its runs, and the lowest round is kept, as the one least disturbed
    // by other work. A best round of 30 ms over 200 runs gives 0.15 ms each.
    return BestOf(kRounds, [&] {
               QElapsedTimer timer;
               timer.start();
               for (int i = 0; i < runs; ++i)
                   run();
               return timer.nsecsElapsed() / 1e6;
           }) /
           runs;
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts and painting need a QGuiApplication; a QCoreApplication would not do for the PDF work.
    QGuiApplication app(argc, argv);
    // Declared before the connection so that it is destroyed after it: the database file is closed
    // before its directory is removed.
    QTemporaryDir temp;
    TSorvanaDB db(u"BENCHREPORT"_s);
    db.SetConnectionString(SqliteConnectionString(temp.path(), u"REPORT"_s, u"REPORT"_s));
    Fill(db);

    // The list.
    {
        auto rows = OpenDataSet(db, u"SELECT * FROM SATIS ORDER BY SUBE, DEPKODU, GRUP, ID"_s);
        const ReportLayout layout = ListLayout();
        ReportBindings bindings;
        bindings.dataSets.insert(u"frDB"_s, rows.get());
        bindings.now = kNow;
        const QString enginePdf = QDir(temp.path()).filePath(u"engine.pdf"_s);
        const QString handPdf = QDir(temp.path()).filePath(u"hand.pdf"_s);
        // A run prepares the report anew and then exports it, so its time includes the
        // preparation.
        const auto engine = [&] {
            const PreparedReport report = PrepareOrFail(layout, bindings);
            const PrintResult written = ExportPdf(report, enginePdf);
            if (!written.ok)
                FailBench(written.error);
        };
        // This one preparation supplies the texts and places for the hand-drawn side, which
        // therefore pays for drawing alone when it is timed.
        const PreparedReport drawn = PrepareOrFail(layout, bindings);
        // The untimed runs write the two files to be compared and also take first-use costs, such
        // as loading fonts, out of the measurements.
        engine();
        HandPdf(drawn, handPdf);
        const QString engineText = PdfText(enginePdf);
        // Without pdftotext both texts are empty and compare equal, so the run goes on and the
        // notice below tells that nothing was compared.
        if (engineText != PdfText(handPdf))
            FailBench(u"the hand-drawn PDF reads other text than the exported one"_s);
        if (engineText.isEmpty())
            std::printf("(pdftotext not found: the two PDFs were not compared)\n");
        qsizetype items = 0;
        for (const PreparedPage& page : drawn.pages)
            items += qsizetype(page.items.size());
        const double prepare = MillisecondsEach(kListRuns, [&] { PrepareOrFail(layout, bindings); });
        const double full = MillisecondsEach(kListRuns, engine);
        const double hand = MillisecondsEach(kListRuns, [&] { HandPdf(drawn, handPdf); });
        // The export figure is not clocked by itself: it is the best full run less the best
        // preparation, so it carries the noise of both.
        std::printf("list of %d rows in 3 nested groups, %zu pages, %lld items: prepare %.1f ms, PDF export %.1f ms\n",
                    kListRows, drawn.pages.size(), static_cast<long long>(items), prepare, full - prepare);
        std::printf("list of 500 rows prepared and exported to PDF: engine %.1f ms, hand-drawn PDF %.1f ms, "
                    "ratio %.2f (goal <= 3)\n",
                    full, hand, full / hand);
    }

    // The bill.
    {
        auto bill = OpenDataSet(db, u"SELECT * FROM ADISYON WHERE FISNO = 48"_s);
        auto lines = OpenDataSet(db, u"SELECT * FROM ADISYONSATIR WHERE FISNO = 48 ORDER BY ID"_s);
        const ReportLayout layout = BillLayout();
        ReportBindings bindings;
        bindings.dataSets.insert(u"frDB"_s, bill.get());
        bindings.dataSets.insert(u"frDB2"_s, lines.get());
        bindings.now = kNow;
        const PreparedReport prepared = PrepareOrFail(layout, bindings);
        qsizetype lineItems = 0;
        for (const PreparedItem& item : prepared.pages.front().items)
            lineItems += item.name == u"Urun"_s ? 1 : 0;
        // Checking both the page count and the line count makes sure the engine lays out the same
        // 20 lines that the text report is given.
        if (prepared.pages.size() != 1 || lineItems != kBillLines)
            FailBench(u"the bill is not one page of %1 lines"_s.arg(kBillLines));

        const QByteArray templateText = ShippedTemplateText(u"ADISYON.RPF"_s);
        if (templateText.isEmpty())
            FailBench(u"no shipped template ADISYON.RPF"_s);
        // The template is parsed once outside the clock, just as the layout on the other side is
        // built beforehand, so both timings cover filling a ready form. The quoted date is the day
        // of kNow.
        const RpfTemplate form = ParseRpfTemplate(QString::fromUtf8(templateText), u"'2026-12-14'"_s);
        RpfContext context;
        context.programDate = kNow.date();
        context.now = kNow;
        context.user = u"AYŞE"_s;
        context.companyTitle = u"Çınaraltı Lokantası"_s;
        context.reportName = u"ADISYON.RPF"_s;
        const RpfBill rpfBill = MakeRpfBill(*bill, *lines);
        const auto fill = [&] {
            const RpfOutput filled = FillRpfTemplate(form.lines, rpfBill.master, rpfBill.lines, context);
            if (!filled.ok())
                FailBench(filled.error);
            // The filled lines are not used otherwise, so this keeps the compiler from dropping
            // the work being timed.
            benchmark::DoNotOptimize(filled.lines.size());
        };
        // A first untimed fill brings out a template error before any timing starts.
        fill();
        const double engine = MillisecondsEach(kBillRuns, [&] { PrepareOrFail(layout, bindings); });
        const double text = MillisecondsEach(kBillRuns, fill);
        // The times are in milliseconds per bill, and the factor 1e3 turns them into microseconds:
        // 0.15 ms prints as 150.0 us.
        std::printf("80 mm bill of 20 lines prepared: engine %.1f us, text-report fill %.1f us, ratio %.2f (goal <= 5)\n",
                    engine * 1e3, text * 1e3, engine / text);
    }
    return 0;
}
