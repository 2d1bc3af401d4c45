/*
 * Runs the page report behind one tab: it picks a stored or a grid-generated design, has the
 * designer's report object prepare it over the current rows, and hands the pages to print, PDF or
 * mail. The public show methods check for a busy state and then meet in Show, which resets the old
 * result, loads the design and prepares synchronously. While that runs, progress calls come back
 * through OnProgress, which updates status and busy state and lets the event loop breathe. The
 * prepared pages stay in the designer's report object, so the outputs read them from there and do
 * nothing when there are none.
 */
#include "pagereportcontroller.h"

#include "gridexport.h"
#include "mailsettings.h"
#include "reporthostsettings.h"
#include "reportmail.h"
#include "reportprinter.h"
#include "reportrender.h"
#include "tfreporttooldm.h"
#include "tfsdm.h"
#include "translate.h"
#include "tsrvpagereport.h"
#include "tsrvreportdesigner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// How often a preparation lets the window answer (the "Durdur" button), in milliseconds.
constexpr int kEventInterval = 50;

} // namespace

PageReportController::PageReportController(TSrvReportDesigner& designer, QObject* parent)
    : QObject(parent), mDesigner(designer)
{
}

PageReportController::~PageReportController()
{
    // The definition outlives the window: its page report must not point at our view.
    mDesigner.frxR().Preview = nullptr;
    // The progress callback captures this controller, so it is emptied as well; otherwise a later
    // preparation by the designer would call into a destroyed object.
    mDesigner.frxR().Progress = {};
}

// Null detaches the view; the frame's destructor uses that. The designer is told too, because it
// keeps its own preview reference besides the one Show sets.
void PageReportController::SetView(PageReportView* view)
{
    mView = view;
    mDesigner.SetFrxPreviewObject(view);
}

PrintResult PageReportController::ShowCustom()
{
    if (mBusy)
        return PrintResult::Success();
    return Show(Kind::Custom, nullptr);
}

// Without grid or rows this fails before Show is reached, so the last kind stays as it was and
// Rerun repeats the earlier report.
PrintResult PageReportController::ShowDynamic(GridReportType type)
{
    if (mBusy)
        return PrintResult::Success();
    if (!mGrid || !mData)
        return PrintResult::Failure(QString::fromUtf16(kNoResultRows));
    // The design follows the window's page settings; the module works on its own copy.
    TfReportToolDM dm;
    if (mLink)
        dm.CompPrinterLink1 = *mLink;
    // The design is a local that lives until Show returns. Its captions are translated before it
    // is handed over, since Show passes it straight to the report object.
    report::ReportLayout design = dm.ACreateFRDesingExecute(*mGrid, int(type), mTexts);
    TranslateStaticTexts(design);
    return Show(type == GridReportType::DotMatrix ? Kind::DotMatrix : Kind::Laser, &design);
}

PrintResult PageReportController::Rerun()
{
    switch (mLastKind) {
    case Kind::Custom: return ShowCustom();
    case Kind::Laser: return ShowDynamic(GridReportType::Laser);
    case Kind::DotMatrix: return ShowDynamic(GridReportType::DotMatrix);
    case Kind::None: break;
    }
    return PrintResult::Success();
}

// A null `generated` means the stored design. The kind is recorded before anything can fail, so
// Rerun repeats a report that failed as well as one that succeeded.
PrintResult PageReportController::Show(Kind kind, const report::ReportLayout* generated)
{
    mLastKind = kind;
    mStopped = false;
    TSrvPageReport& frx = mDesigner.frxR();
    // The old run is stopped and the view emptied before the new design loads, so a load failure
    // leaves an empty view instead of pages from the previous report.
    frx.Stop();
    frx.Preview = mView;
    if (mView)
        mView->ShowPrepared({});
    if (mData)
        mDesigner.SetAdoQuery(mData);
    // A generated design reads a single data set, so earlier registrations are cleared and the
    // designer's one is entered under its user name.
    if (generated) {
        frx.SetLayout(*generated);
        frx.DataSets.clear();
        const TSrvFRDataSet data = mDesigner.FRDataSet();
        frx.DataSets.insert(data.UserName, data.DataSet);
    } else {
        QString error;
        if (!mDesigner.LoadFRDesign(frx, &error))
            return PrintResult::Failure(error);
    }
    frx.ValueRequest = GridPageValues(mTexts);
    frx.Progress = [this](const report::ReportProgress& progress) { OnProgress(progress); };
    // Ends the busy state on every way out from here on, even if no Stop stage was reported. After
    // a normal Stop stage it changes nothing, as SetBusy ignores an unchanged value.
    const auto idle = qScopeGuard([this] { SetBusy(false); });
    const PrintResult shown = frx.ShowReport();
    mShownPage = PreparedPages() > 0 ? 1 : 0;
    SetStatus(ReadyStatus(mShownPage, PreparedPages()));
    // A stop is the user's wish, no failure.
    if (!shown.ok && frx.Prepared().pages.empty() && mStopped) {
        mStopped = false;
        return PrintResult::Success();
    }
    return shown;
}

// Called from inside ShowReport, so Show is still on the stack. The Stop stage carries the number
// of pages made: 5 gives page 1 of 5, 0 gives page 0 of 0.
void PageReportController::OnProgress(const report::ReportProgress& progress)
{
    switch (progress.stage) {
    case report::ReportProgress::Stage::Start:
        SetBusy(true);
        SetStatus(ProgressStatus(progress.kind));
        mSinceEvents.start();
        break;
    case report::ReportProgress::Stage::Progress:
        SetStatus(ProgressStatus(progress.kind));
        if (mSinceEvents.elapsed() >= kEventInterval) {
            // This is where a click on "Durdur" gets through to Stop during a preparation. Other
            // commands can arrive here too, which is why the public methods test mBusy first.
            QCoreApplication::processEvents();
            mSinceEvents.restart();
        }
        break;
    case report::ReportProgress::Stage::Stop:
        SetStatus(ReadyStatus(progress.page > 0 ? 1 : 0, progress.page));
        SetBusy(false);
        break;
    }
}

void PageReportController::Stop()
{
    if (!mDesigner.frxR().Preparing())
        return;
    // Show reads this flag after ShowReport returns, to tell a stopped run without pages from a
    // real failure.
    mStopped = true;
    mDesigner.frxR().Stop();
}

// The busy state keeps a new preparation from replacing the pages while they are printed. A
// cancelled dialog comes back as an error text and is turned into success.
PrintResult PageReportController::Print()
{
    if (mBusy || PreparedPages() == 0)
        return PrintResult::Success();
    SetBusy(true);
    SetStatus(ProgressStatus(report::ReportProgress::Kind::Print));
    report::ReportPrintOptions options;
    options.showDialog = true;
    PrintResult result = report::PrintPrepared(mDesigner.frxR().Prepared(), options);
    SetBusy(false);
    SetStatus(ReadyStatus(mShownPage, PreparedPages()));
    if (!result.ok && result.error == QString::fromUtf16(report::kPrintCancelled))
        return PrintResult::Success();
    return result;
}

PrintResult PageReportController::ExportPdf(const QString& fileName)
{
    if (mBusy || PreparedPages() == 0)
        return PrintResult::Success();
    SetBusy(true);
    SetStatus(ProgressStatus(report::ReportProgress::Kind::Export));
    const PrintResult result = report::ExportPdf(mDesigner.frxR().Prepared(), fileName);
    SetBusy(false);
    SetStatus(ReadyStatus(mShownPage, PreparedPages()));
    return result;
}

PrintResult PageReportController::Mail()
{
    if (mBusy || PreparedPages() == 0)
        return PrintResult::Success();
    // The folder and the PDF in it are deleted when this method returns, so the mail call must
    // have finished with the file by then.
    QTemporaryDir folder;
    if (!folder.isValid())
        return PrintResult::Failure(u"Geçici klasör oluşturulamadı."_s);
    const QString caption = mDesigner.ReportCaption();
    const QString pdf = folder.filePath(SafeFileNamePart(caption, u"Rapor"_s) + u".pdf"_s);
    if (const PrintResult exported = ExportPdf(pdf); !exported.ok)
        return exported;
    ReportMailInfo info;
    if (FSDM && !FSDM->RaporuMaileEmailAt.trimmed().isEmpty())
        info.recipients = {FSDM->RaporuMaileEmailAt.trimmed()};
    info.subject = ReportHostSettings::BrandText() + caption + u" Çıktısı"_s;
    // A configured standard subject replaces the one composed of brand text, caption and suffix.
    if (const QString standard = MailSettings::StandardSubject(); !standard.isEmpty())
        info.subject = standard;
    return CurrentReportMail().SendReportMail(pdf, caption, info);
}

void PageReportController::PageShown(int page)
{
    mShownPage = page;
    SetStatus(ReadyStatus(page, PreparedPages()));
}

int PageReportController::PreparedPages() const
{
    return int(mDesigner.frxR().Prepared().pages.size());
}

PageOutputState PageReportController::State(ResultPage page) const
{
    PageOutputState state;
    state.page = page;
    state.busy = mBusy;
    state.hasCustomDesign = TSrvReportDesigner::HasDesign(mDesigner.FastReportDesign);
    state.preparedPages = PreparedPages();
    return state;
}

void PageReportController::TranslateStaticTexts(report::ReportLayout& layout)
{
    for (report::ReportPage& page : layout.Pages()) {
        for (report::ReportBand& band : page.bands) {
            for (report::ReportObject& object : band.objects) {
                // Memos with "[" hold data references and must reach the report unchanged. A plain
                // text such as " Toplam\r\n" becomes "Toplam" before it is looked up.
                if (object.kind != report::ObjectKind::Memo || object.text.isEmpty() || object.text.contains(u'['))
                    continue;
                QString text = object.text;
                text.remove(u'\r');
                text.remove(u'\n');
                object.text = Translate(text.trimmed());
            }
        }
    }
}

// The member is set before the signal goes out, because the connected slots read the new value
// back through State.
void PageReportController::SetBusy(bool busy)
{
    if (mBusy == busy)
        return;
    mBusy = busy;
    Q_EMIT BusyChanged(busy);
}

void PageReportController::SetStatus(const QString& text)
{
    if (mStatus == text)
        return;
    mStatus = text;
    Q_EMIT StatusChanged(text);
}
