// Cost of the layout designer: the A4 invoice layout opened in the designer window and its
// page drawn from scratch, beside the preview's drawing of the first page the same layout
// prepares over a bill of 30 lines; and a drag of 20 selected objects redrawn.
#include "benchsupport.h"
#include "layoutcanvas.h"
#include "layoutdesignerwindow.h"
#include "layoutdocument.h"
#include "reportengine.h"
#include "reportrender.h"
#include "shippedtemplates.h"
#include "tdataset.h"
#include "tsorvanadb.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRounds = 20;

void Fill(TSorvanaDB& db)
{
    // The bill's figures agree with each other: 1350 less 10 percent (135) is 1215, and 5 percent
    // service on that (60.75) gives 1275.75.
    db.Exec(u"CREATE TABLE FATURA (FISNO INT, TARIH DATETIME, ASAATI DATETIME, MASANO NVARCHAR(10), "
            u"GARSONKODU NVARCHAR(10), MUSTERIADI NVARCHAR(40), FUNVANI NVARCHAR(60), FADRESI1 NVARCHAR(60), "
            u"FADRESI2 NVARCHAR(60), FVD NVARCHAR(30), FVDNO NVARCHAR(20), STOPLAM FLOAT, INDORAN FLOAT, "
            u"INDTUTAR FLOAT, INDTOPLAM FLOAT, SERVISORAN FLOAT, SERVISTUTAR FLOAT, TOPLAM FLOAT)"_s);
    db.Exec(u"INSERT INTO FATURA VALUES (1042, '2026-12-14 21:05:00', '2026-12-14 21:05:00', '12', 'AYSE', 'Deniz Otel', "
            u"'Deniz Turizm A.Ş.', 'Sahil Yolu 1', 'Antalya', 'Muratpaşa', '1234567890', 1350, 0.1, 135, 1215, "
            u"0.05, 60.75, 1275.75)"_s);
    db.Exec(u"CREATE TABLE SATIR (ID INT, URUNADI NVARCHAR(50), ADET FLOAT, BIRIMFIYAT FLOAT, INDORAN FLOAT, "
            u"TUTAR FLOAT)"_s);
    for (int i = 1; i <= 30; ++i)
        db.Exec(u"INSERT INTO SATIR VALUES (?, ?, ?, ?, 0, ?)"_s, {i, u"Izgara Köfte %1"_s.arg(i), 1 + i % 3, 45.0,
                                                                   45.0 * (1 + i % 3)});
    db.Exec(u"CREATE TABLE KDV (KDVORAN FLOAT, KDVTUTAR FLOAT)"_s);
    db.Exec(u"INSERT INTO KDV VALUES (0.08, 94.5), (0.18, 12.6)"_s);
}

std::unique_ptr<TDataSet> Open(TSorvanaDB& db, const QString& sql)
{
    // The dataset keeps working on the connection it was given, so the connection must outlive it;
    // main declares db before the three datasets for that reason.
    auto data = std::make_unique<TDataSet>(&db);
    data->SetCommandText(sql);
    data->Open();
    return data;
}

} // namespace

int main(int argc, char** argv)
{
    DropPlatformNotes();
    // The platform is chosen when QApplication is constructed, so the variable has to be set
    // before it. A value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before the connection, so the database is closed before the folder with its file is
    // removed.
    QTemporaryDir temp;
    TSorvanaDB db(u"BENCHDESIGNER"_s);
    db.SetConnectionString(SqliteConnectionString(temp.path(), u"DESIGNER"_s, u"DESIGNER"_s));
    Fill(db);
    const std::unique_ptr<TDataSet> bill = Open(db, u"SELECT * FROM FATURA"_s);
    const std::unique_ptr<TDataSet> lines = Open(db, u"SELECT * FROM SATIR ORDER BY ID"_s);
    const std::unique_ptr<TDataSet> vat = Open(db, u"SELECT * FROM KDV"_s);

    LayoutDesignRequest request;
    request.bytes = ShippedLayoutText(u"AdsFatura.FR3"_s);
    // The benchmark has no use for saving, so this callback stores nothing.
    request.save = [](const QByteArray&) { return QString(); };
    // The request holds plain pointers; bill, lines and vat own the datasets and, declared
    // earlier, outlive the window that gets the request.
    request.dataSets = {{u"frDB"_s, bill.get()}, {u"frDB2"_s, lines.get()}, {u"frDB3"_s, vat.get()}};
    report::LayoutResult loaded = LoadLayoutForDesign(request);
    if (!loaded.Ok())
        FailBench(loaded.error);
    const report::ReportLayout layout = *loaded.layout;

    report::ReportBindings bindings;
    bindings.dataSets = request.dataSets;
    const report::PrepareResult prepared = report::Prepare(layout, bindings);
    if (!prepared.ok || prepared.report.pages.empty())
        FailBench(u"the invoice did not prepare: "_s + prepared.error);
    // A reference into prepared, which has to stay alive until the preview has been timed.
    const report::PreparedPage& firstPage = prepared.report.pages.front();

    double open = 0;
    std::unique_ptr<LayoutDesignerWindow> window;
    // Measured once, not as the best of several rounds, because only the first opening is a cold
    // one. Handling the events inside the timed part brings in the layout and painting that show()
    // merely queues.
    open = Milliseconds([&] {
        window = std::make_unique<LayoutDesignerWindow>(layout, request);
        window->resize(1200, 900);
        window->show();
        QCoreApplication::processEvents();
    });
    LayoutCanvas* canvas = window->Canvas();
    // Made after the events have run, when the canvas has its size; the same image then takes
    // every drawing.
    QImage target(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    const double design = BestOf(kRounds, [&] {
        return Milliseconds([&] {
            // A scale set anew drops the drawn page, so the whole design is drawn.
            canvas->SetScale(1.0);
            canvas->render(&target);
        });
    });
    // Drawn at scale 1.0, the scale the canvas was set to, so the two times compare like with
    // like.
    const double preview = BestOf(kRounds, [&] { return Milliseconds([&] { report::RenderPage(firstPage, 1.0); }); });

    // Twenty objects of the line and total bands selected and dragged across the page.
    QStringList twenty;
    // Takes the first twenty memos in the order of pages, bands and objects. With fewer in the
    // layout the list stays short, and the check after the drag reports it.
    for (const report::ReportPage& page : layout.Pages())
        for (const report::ReportBand& band : page.bands)
            for (const report::ReportObject& object : band.objects)
                if (twenty.size() < 20 && object.kind == report::ObjectKind::Memo)
                    twenty << object.name;
    window->Document().Select(twenty);
    const report::ReportBand* band = window->Document().BandOf(twenty.first());
    const QPointF at = window->Document().Object(twenty.first())->rect.center();
    // The press has to land on a selected object, so it goes to the centre of the first one,
    // turned from the band's coordinates into the widget's.
    const QPoint from = canvas->ToWidget(band->name, at);
    // Draws the page once before the drag, so the first move does not pay for a full drawing.
    canvas->render(&target);
    QMouseEvent press(QEvent::MouseButtonPress, from, canvas->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &press);
    int step = 0;
    const double drag = BestOf(kRounds, [&] {
        return Milliseconds([&] {
            ++step;
            // Each step moves to another point than the one before, so there is always something
            // to redraw: step 1 is 1 right and 1 down, step 8 is 8 right and 1 down. The drag
            // stays within 39 by 6 pixels.
            const QPoint to = from + QPoint(step % 40, step % 7);
            // A move names no button of its own and carries the held left button in the state, as
            // Qt reports a drag. sendEvent runs the handler before it returns, so its work falls
            // inside the timing.
            QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(canvas, &move);
            canvas->render(&target);
        });
    });
    QMouseEvent release(QEvent::MouseButtonRelease, from, canvas->mapToGlobal(from), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &release);
    // Checked after the release, so it covers both a layout with too few memos and a selection
    // lost during the drag; in either case the drag time would not be for twenty objects.
    if (window->Document().Selection().size() != 20)
        FailBench(u"the twenty objects were not selected"_s);

    std::printf("A4 invoice layout opened in the designer window: %.1f ms\n", open);
    std::printf("A4 invoice layout drawn in the designer: %.2f ms, the preview's first page %.2f ms, ratio %.2f "
                "(goal <= 2)\n",
                design, preview, design / preview);
    std::printf("20 selected objects dragged, one redraw: %.2f ms (goal < 16 ms)\n", drag);
    return 0;
}
