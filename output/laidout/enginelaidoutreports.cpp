/*
 * Turns a layout and the caller's datasets into prepared pages and sends them to the screen, a
 * printer, a mail or a file. Each report method keeps its state in a local LayoutRun, which the
 * helpers fill step by step: bind the datasets, load the layout, fill its well-known objects, then
 * Prepare. Filling has to follow loading, because loading replaces the whole layout, and has to
 * precede Prepare, which makes the pages from it. Mail details exist only after Prepare has copied
 * them into the run. Titles, conditions and the current report name travel through globals such as
 * ReportTitleText and CurrentReportFile. Failures come back as a PrintResult, and the first one
 * ends the run.
 */
#include "enginelaidoutreports.h"

#include "appglobals.h"
#include "base/eabort.h"
#include "dialogroutines.h"
#include "fileutils.h"
#include "laidoutroutines.h"
#include "layoutdesignerwindow.h"
#include "layoutxml.h"
#include "listreportgenerator.h"
#include "reportengine.h"
#include "mailmessage.h"
#include "reportexpression.h"
#include "reporthostsettings.h"
#include "mailsettings.h"
#include "menureports.h"
#include "reportmail.h"
#include "reportpreview.h"
#include "reportprinter.h"
#include "reportrender.h"
#include "sitefolder.h"
#include "tdataset.h"
#include "tddset.h"
#include "tfrsor.h"
#include "tfsdm.h"
#include "translate.h"
#include "typedsettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kDefaultVersion = u"1.0"_s;

// Which well-known objects a routine fills.
enum WellKnown : unsigned
{
    FillPicture1 = 1,
    FillPictureLogos = 2,
    FillLogo = 4,
    FillTitles = 8, // Unvan1, Unvan2, Kosullar, Baslik
    FillYetkiliAdi = 16,
    FillYetkili = 32, // Yetkili, Yetkili2
};

// One run of a layout: the layout, what it is bound to and the datasets the run opened.
struct LayoutRun
{
    QString fileName;
    report::ReportLayout layout;
    report::ReportBindings bindings;
    // The bindings refer to these datasets without owning them, so the run has to outlive every
    // use of its bindings. Holding them by unique_ptr keeps a bound address valid when the vector
    // grows.
    std::vector<std::unique_ptr<TDataSet>> owned;
    // Information shown during the run, so the engine's notes do not repeat it.
    QStringList shown;
    // What the layout set for a mail of the report (SetMailExportInfo).
    report::MailExportInfo mail;
};

// Messages are compared by their exact text. The list lives as long as the run, so a note shown
// while the detail queries open, or in an earlier preview from the designer, is not shown again by
// a later Prepare.
void ShowOnce(LayoutRun& run, const QString& message)
{
    if (run.shown.contains(message))
        return;
    run.shown.append(message);
    ShowMsg(message);
}

// A context for report variables that are plain values: every name is unknown.
class NoValues : public report::ExpressionContext
{
public:
    QVariant FieldValue(const QString& dataSet, const QString& field) override
    {
        // The error carries the reference as dataset, dot, field: frDB and ID give "frDB.ID".
        // OpenDetailQueries turns it into a failure.
        throw report::ExpressionError(dataSet + u'.' + field);
    }
    std::optional<QVariant> NameValue(const QString&) override { return std::nullopt; }
    std::optional<QVariant> PathValue(const QStringList&) override { return std::nullopt; }
    QVariant Aggregate(const report::AggregateCall&) override { return {}; }
    std::optional<QVariant> CallFunction(const QString&, const QVariantList&) override
    {
        return std::nullopt;
    }
};

// Clears a value when the run ends, also on failure.
class ClearOnExit
{
public:
    // The callback runs in the destructor, so it also covers early returns and exceptions.
    // Declared as the first local of a method, the object is destroyed last, after the run and the
    // prepared pages.
    explicit ClearOnExit(std::function<void()> clear) : mClear(std::move(clear)) {}
    ~ClearOnExit() { mClear(); }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    std::function<void()> mClear;
};

// Copy to the language folder, refresh from the update server, list right, then the file.
// `missing` (when given) tells a missing file from a refused right.
PrintResult FindCheckedLayout(const QString& fileName, QString& path, bool* missing = nullptr)
{
    // Looked up before the refresh so that a layout already present keeps its path. The second
    // lookup below runs only when this one found nothing, and picks up a file the refresh has just
    // brought.
    const std::optional<QString> beforeRefresh = FindLayoutFile(fileName);
    UpdateReportFileFromFtp(fileName, LayoutFolderName(), kDefaultVersion);
    // The right is checked before a missing file is reported, so a refused user gets the refusal
    // even when there is no file. `missing` stays untouched in that case, which is how
    // ShowFastReport knows not to offer a new layout.
    if (const PrintResult right = CheckReportListRight(fileName, false); !right.ok)
        return right;
    const std::optional<QString> found = beforeRefresh ? beforeRefresh : FindLayoutFile(fileName);
    if (!found) {
        if (missing)
            *missing = true;
        return PrintResult::Failure(LayoutMissingText(fileName));
    }
    path = *found;
    return PrintResult::Success();
}

// Needs run.fileName to be set, as the error text starts with it. On success the run's whole
// layout is replaced, so anything filled into it earlier would be lost; on failure it stays as it
// was.
PrintResult LoadLayout(LayoutRun& run, const QString& path)
{
    report::LayoutResult loaded = report::LayoutFromFile(path);
    if (!loaded.Ok())
        return PrintResult::Failure(run.fileName + u": "_s + loaded.error);
    run.layout = std::move(*loaded.layout);
    return PrintResult::Success();
}

// A null dataset leaves the slot unbound instead of storing a null pointer, so callers can pass
// their optional sets straight through.
void Bind(LayoutRun& run, const QString& slot, TDataSet* dataSet)
{
    if (dataSet)
        run.bindings.dataSets.insert(slot, dataSet);
}

// The branch table SUBELER in frDB6 (and as "Subeler") unless the caller gave a set of its
// own; a site without the table simply has none bound.
void BindBranches(LayoutRun& run, TDataSet* given)
{
    TDataSet* branches = given;
    if (!branches && FSDM && FSDM->tSube) {
        try {
            // tSube belongs to the shared data module. It is opened only when it is not active yet
            // and is left open for later runs.
            if (!FSDM->tSube->Active())
                FSDM->tSube->Open();
            branches = FSDM->tSube.get();
        } catch (const ESystemError&) {
            branches = nullptr;
        }
    }
    Bind(run, u"frDB6"_s, branches);
    Bind(run, u"Subeler"_s, branches);
}

// Without a data module the connection and user code keep their defaults, while the branch id is
// set in either case.
void BindHost(LayoutRun& run)
{
    if (FSDM) {
        run.bindings.connection = &FSDM->DB;
        run.bindings.host.userCode = FSDM->User;
    }
    run.bindings.host.branchId = UserBranchId;
}

// An empty result stands for a logo that cannot be opened. FillWellKnownObjects then leaves the
// layout's pictures as they are.
QByteArray LogoBytes()
{
    QFile logo(ResolveSitePath(u"LOGO/LOGO.JPG"_s));
    if (!logo.open(QIODevice::ReadOnly))
        return {};
    return logo.readAll();
}

// Works on the layout in memory, so the file on disk is not changed. The logo is read once for all
// the picture flags, and only when one of them is set. `firstPageOnly` applies to Picture1 alone.
void FillWellKnownObjects(report::ReportLayout& layout, unsigned what, bool firstPageOnly = false)
{
    if (what & (FillPicture1 | FillPictureLogos | FillLogo)) {
        const QByteArray logo = LogoBytes();
        if (!logo.isEmpty()) {
            if (what & FillPicture1)
                layout.SetPicture(u"Picture1"_s, logo, firstPageOnly);
            if (what & FillPictureLogos) {
                layout.SetPicture(u"PictureLogo"_s, logo);
                layout.SetPicture(u"PictureLogo2"_s, logo);
            }
            if (what & FillLogo)
                layout.SetPicture(u"Logo"_s, logo);
        }
    }
    if (what & FillTitles) {
        layout.SetMemoText(u"Unvan1"_s, CompanyTitle);
        layout.SetMemoText(u"Unvan2"_s, ReportTitle2);
        // Kosullar and Baslik are replaced only when there is a text, so the layout's own wording
        // stays otherwise. Unvan1 and Unvan2 above are written even when their globals are empty.
        if (!ReportConditionsText.isEmpty())
            layout.SetMemoText(u"Kosullar"_s, ReportConditionsText);
        if (!ReportTitleText.isEmpty())
            layout.SetMemoText(u"Baslik"_s, ReportTitleText);
    }
    // Both user flags depend on a known user name; without one the layout keeps the memos it was
    // designed with.
    const QString userName = FSDM ? FSDM->UserName : QString();
    if (!userName.isEmpty()) {
        if (what & FillYetkiliAdi)
            layout.SetMemoText(u"YetkiliAdi"_s, userName);
        if (what & FillYetkili) {
            layout.SetMemoText(u"Yetkili"_s, userName);
            layout.SetMemoText(u"Yetkili2"_s, userName);
        }
    }
}

// A report variable's value as its text (a variable holds an expression, usually a quoted
// statement).
QString VariableText(const report::ReportLayout& layout, const QString& name)
{
    // NoValues offers no datasets or names, so the expression has to stand on its own, like a
    // quoted statement. One that refers to a dataset field ends in an ExpressionError.
    NoValues context;
    return report::ValueText(report::Expression::Parse(layout.Variable(name))->Evaluate(context));
}

// The detail queries of the variables SQLD and SQLD2 in frDB2 and frDB3, linked to the
// master by MFIELD and DFIELD (the engine filters per master row).
PrintResult OpenDetailQueries(LayoutRun& run)
{
    // Each variable has its fixed slot and is handled on its own: a layout with only SQLD2 gets
    // frDB3 and leaves frDB2 as the caller bound it. The layout has to be loaded first, since the
    // variables are read from it.
    const std::pair<QString, QString> queries[] = {{u"SQLD"_s, u"frDB2"_s}, {u"SQLD2"_s, u"frDB3"_s}};
    for (const auto& [variable, slot] : queries) {
        if (!run.layout.VariableExists(variable))
            continue;
        // A missing link field is only told to the user; the query is opened all the same. With
        // both SQLD and SQLD2 present the note still appears once, because ShowOnce knows its
        // text.
        if (!run.layout.VariableExists(u"MFIELD"_s))
            ShowOnce(run, u"Detay SQL İçin Master Field Tanımlayınız : MFIELD ?"_s);
        if (!run.layout.VariableExists(u"DFIELD"_s))
            ShowOnce(run, u"Detay SQL İçin Detay Field Tanımlayınız  : DFIELD ?"_s);
        if (!FSDM)
            return PrintResult::Failure(run.fileName + u": "_s + variable);
        auto detail = std::make_unique<TDataSet>(&FSDM->DB);
        try {
            detail->SetCommandText(VariableText(run.layout, variable));
            detail->Open();
        } catch (const report::ExpressionError& error) {
            return PrintResult::Failure(run.fileName + u": "_s + variable + u": "_s + error.Message());
        } catch (const ESystemError& error) {
            return PrintResult::Failure(run.fileName + u": "_s + variable + u": "_s + error.Message());
        }
        // Bound before the move, because `detail` is null afterwards. The dataset itself keeps its
        // address when ownership passes to the run.
        Bind(run, slot, detail.get());
        run.owned.push_back(std::move(detail));
    }
    return PrintResult::Success();
}

// The start of every run: the branch bands go when the site hides them. (The preview has
// no page editing, so the setting that allowed it has nothing to switch.)
void BeginDoc(report::ReportLayout& layout)
{
    if (!ReportHostSettings::HideBranchBands())
        return;
    for (const QString& name : {u"SubeHeader"_s, u"SubeMaster"_s, u"SubeFooter"_s})
        layout.SetVisible(name, false);
}

// `prepared` and run.mail are written only on success. With `showMessages` false, as for bills and
// FRExport, the engine's messages are dropped and no message box for them interrupts the run.
PrintResult Prepare(LayoutRun& run, report::PreparedReport& prepared, bool showMessages)
{
    BeginDoc(run.layout);
    report::PrepareResult result = report::Prepare(run.layout, run.bindings);
    if (!result.ok)
        return PrintResult::Failure(run.fileName + u": "_s +
                                    (result.error.isEmpty() ? u"Rapor hazırlanamadı."_s : result.error));
    if (showMessages) {
        for (const QString& message : result.messages)
            ShowOnce(run, message);
    }
    prepared = std::move(result.report);
    // MailInfo reads the recipient, subject and body from here, so a mail can only be put together
    // after this point.
    run.mail = result.mail;
    if (prepared.name.isEmpty())
        prepared.name = run.fileName;
    return PrintResult::Success();
}

PrintResult Preview(const report::PreparedReport& prepared)
{
    // The active modal dialog, if there is one, is handed over as the parent, since Qt blocks
    // input to windows that do not belong to it. The result is success however the preview is
    // closed.
    ShowPreview(prepared, QApplication::activeModalWidget());
    return PrintResult::Success();
}

// A design command's request: the layout file as it is on disk (not the filled copy of the
// run), the run's data, and a preview that prepares the designed bytes as this run would,
// filling the well-known objects `fill`.
LayoutDesignRequest DesignRequest(LayoutRun& run, const QString& path, unsigned fill)
{
    // The bindings are copied here, so the datasets have to be bound before the request is made.
    // The preview callback, however, holds the run by reference and may be called only while that
    // run is alive; the callers keep it as a local until the designer call returns.
    LayoutDesignRequest request;
    request.filePath = path;
    request.title = run.fileName;
    request.dataSets = run.bindings.dataSets;
    request.variables = run.bindings.variables;
    request.connection = run.bindings.connection;
    request.preview = [&run, fill](const QByteArray& bytes) {
        report::LayoutResult read = report::LayoutFromXml(bytes, report::LayoutReadMode::KeepUnknown);
        if (!read.Ok())
            return PrintResult::Failure(run.fileName + u": "_s + read.error);
        // Prepare works on run.layout, so the designed layout takes its place for the preview and
        // the run's own one is put back below, whether or not preparing succeeded. This way each
        // preview starts from the designer's current bytes.
        report::ReportLayout kept = std::exchange(run.layout, std::move(*read.layout));
        FillWellKnownObjects(run.layout, fill);
        report::PreparedReport prepared;
        const PrintResult ready = Prepare(run, prepared, true);
        run.layout = std::move(kept);
        return ready.ok ? Preview(prepared) : ready;
    };
    return request;
}

// A layout that ShowFastReport misses: on request it is made from the list template,
// after the design right, and opened for design.
PrintResult DesignMissingLayout(LayoutRun& run, const QString& fileName, unsigned fill)
{
    // Declining is the user's choice and counts as success, so the caller has no error to show.
    // The design right is asked for only after a yes, and before anything is written.
    if (!Confirm(u"FR3 dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? "_s))
        return PrintResult::Success();
    if (!HasLayoutDesignRight())
        return PrintResult::Failure(QString::fromUtf16(kLayoutDesignRefused));
    QString path;
    try {
        path = ResolveSitePath(Fr3Folder() + fileName);
    } catch (const ESystemError& error) {
        return PrintResult::Failure(error.Message());
    }
    // `fileName` may contain a subfolder, so the folder of the full path is created rather than
    // just the layout folder. The layout's name takes the last part only: "A/B.FR3" gives "B.FR3".
    QDir().mkpath(QFileInfo(path).absolutePath());
    report::ReportLayout layout = BuiltInListTemplate();
    layout.SetName(QFileInfo(fileName).fileName());
    if (const QString error = report::LayoutToFile(layout, path); !error.isEmpty())
        return PrintResult::Failure(error);
    ShowMsg(u"Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız..."_s);
    // The file is written before this call because the request names it by path. The run has no
    // loaded layout here; the preview callback swaps in the designed one.
    return CurrentLayoutDesigner().Design(DesignRequest(run, path, fill));
}

// Callers pass page 0 for the whole report and a number from 1 for a single page. An empty printer
// name goes together with the dialog, where the user chooses.
PrintResult Print(const report::PreparedReport& prepared, const QString& printer, int page, bool dialog)
{
    report::ReportPrintOptions options;
    options.printerName = printer;
    options.pageNumber = page;
    options.showDialog = dialog;
    const PrintResult result = report::PrintPrepared(prepared, options);
    // A print dialog the user cancelled is no failure to report.
    if (!result.ok && result.error == QString::fromUtf16(report::kPrintCancelled))
        return PrintResult::Success();
    return result;
}

// The value of `field` in the current row of the dataset bound as `slot`; empty when there
// is no such dataset or field.
QString BoundFieldText(const LayoutRun& run, const QString& slot, const QString& field)
{
    // An unbound slot gives a null pointer here. That case, a closed or empty dataset and an
    // unknown field all end as an empty text, which MailInfo takes as a sign to try the next
    // source.
    const TDataSet* dataSet = run.bindings.dataSets.value(slot);
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return {};
    const TField* found = dataSet->FindField(field);
    return found ? found->AsString().trimmed() : QString();
}

// The mail of a report: the addresses the layout set, else the EMAIL of frDB's or frDB2's
// row, else the main data module's report address, and then EMAIL2 and EMAIL3 of both;
// the subject the layout set, else the brand text and "<layout> Çıktısı", both replaced by the
// site's standard subject when it has one.
ReportMailInfo MailInfo(const LayoutRun& run)
{
    ReportMailInfo info;
    QStringList addresses{run.mail.recipient};
    // A recipient of blanks counts as none. The fallbacks are tried in order and stop at the first
    // text found: with EMAIL empty in frDB and filled in frDB2, the data module's address is not
    // used.
    if (run.mail.recipient.trimmed().isEmpty()) {
        QString first = BoundFieldText(run, u"frDB"_s, u"EMAIL"_s);
        if (first.isEmpty())
            first = BoundFieldText(run, u"frDB2"_s, u"EMAIL"_s);
        if (first.isEmpty() && FSDM)
            first = FSDM->RaporuMaileEmailAt;
        addresses = {first};
    }
    // These addresses are added even when the layout names its own recipient. Empty fields are
    // appended too, so SplitMailAddresses is given a text that can hold neighbouring commas.
    for (const QString& slot : {u"frDB"_s, u"frDB2"_s}) {
        for (const QString& field : {u"EMAIL2"_s, u"EMAIL3"_s})
            addresses.append(BoundFieldText(run, slot, field));
    }
    info.recipients = SplitMailAddresses(addresses.join(u','));
    // The default subject uses CurrentReportFile, not run.fileName, so the methods that can end in
    // a mail set that global before Output.
    info.subject = run.mail.subject.isEmpty() ? ReportHostSettings::BrandText() + CurrentReportFile + u" Çıktısı"_s
                                              : run.mail.subject;
    if (const QString standard = MailSettings::StandardSubject(); !standard.isEmpty())
        info.subject = standard;
    info.body = run.mail.body;
    return info;
}

PrintResult Mail(const LayoutRun& run, const report::PreparedReport& prepared)
{
    // The folder and the PDF in it are deleted when this function returns, so SendReportMail has
    // to be done with the file by then.
    QTemporaryDir folder;
    if (!folder.isValid())
        return PrintResult::Failure(u"Geçici klasör oluşturulamadı."_s);
    // Only the last suffix is replaced and folders are dropped: "A/Liste.v2.FR3" becomes
    // "Liste.v2.pdf".
    const QString pdf = folder.filePath(QFileInfo(run.fileName).completeBaseName() + u".pdf"_s);
    if (const PrintResult exported = report::ExportPdf(prepared, pdf); !exported.ok)
        return exported;
    return CurrentReportMail().SendReportMail(pdf, run.fileName, MailInfo(run));
}

PrintResult Output(const LayoutRun& run, const report::PreparedReport& prepared, ReportDestination destination)
{
    switch (destination) {
    case ReportDestination::Print:
        return Print(prepared, QString(), 0, true);
    case ReportDestination::Mail:
        return Mail(run, prepared);
    // Covers Screen. Cancel and Design do not get this far, as the callers that ask for a
    // destination handle both before preparing.
    default:
        return Preview(prepared);
    }
}

// The list template of the user's layout folder; when it is missing the built-in one is
// written there for the site to edit. A template that does not read, or lacks the names the
// columns are placed by, gives way to the built-in one.
report::ReportLayout ListTemplate()
{
    const QString name = QString::fromUtf16(kListTemplateName);
    if (const std::optional<QString> found = FindLayoutFile(name)) {
        report::LayoutResult read = report::LayoutFromFile(*found);
        // A template that exists but cannot be used is left on disk unchanged; the built-in one
        // then serves this run only and is not written over the site's file.
        if (read.Ok() && MissingListTemplateName(*read.layout).isEmpty())
            return std::move(*read.layout);
        return BuiltInListTemplate();
    }
    const report::ReportLayout builtIn = BuiltInListTemplate();
    try {
        report::LayoutToFile(builtIn, Fr3Folder() + name);
    } catch (const ESystemError&) {
        // The built-in template serves this run all the same.
    }
    return builtIn;
}

// Reads ReportConditionsText, so it has to be called before the caller's ClearOnExit empties it.
// Without a data module the user code and name stay empty.
ListReportTexts ListTexts()
{
    ListReportTexts texts;
    texts.userLabel = Translate(u"Yetkili:"_s);
    if (FSDM) {
        texts.userCode = FSDM->User;
        texts.userName = FSDM->UserName;
    }
    texts.conditions = ReportConditionsText;
    texts.brand = ReportHostSettings::BrandText();
    texts.companyTitle = CompanyTitle;
    return texts;
}

// A .RPR report's generated list is kept as "<name>.FR3" in the layout folder unless the
// site has one; a failure is told and the run goes on.
void KeepListLayout(const QString& reportName, const report::ReportLayout& layout)
{
    // Everything from the first ".RPR" on is cut, in any letter case, and folders are dropped:
    // "Alt/Liste.rpr" gives "Liste.FR3". Names without it are not kept at all.
    const qsizetype rpr = reportName.indexOf(u".RPR"_s, 0, Qt::CaseInsensitive);
    if (rpr < 0)
        return;
    const QString fileName = QFileInfo(reportName.left(rpr)).fileName() + u".FR3"_s;
    QString path;
    try {
        path = ResolveSitePath(LayoutFolderName() + u'/' + fileName);
        // An existing layout may hold the site's own changes, so it is never overwritten.
        if (QFileInfo::exists(path))
            return;
        AppSubFolder(LayoutFolderName());
    } catch (const ESystemError&) {
    }
    // An empty path means it could not be resolved, and the message then shows the bare file name.
    // If only AppSubFolder failed, the path is known and the write is still tried.
    if (path.isEmpty() || !report::LayoutToFile(layout, path).isEmpty())
        ShowMsg((path.isEmpty() ? fileName : path) + u" Tasarımı Kaydedilemedi"_s);
}

} // namespace

PrintResult EngineLaidOutReports::ShowListReport(const QString& reportName, TDataSet* master, const QStringList&)
{
    // The conditions and title belong to this one report. They are cleared on every way out,
    // including the early failures, so they do not show up on the next one.
    const ClearOnExit clearTexts([] {
        ReportConditionsText.clear();
        ReportTitleText.clear();
    });
    QString path;
    try {
        path = ResolveSitePath(u"Tsr/"_s + reportName);
    } catch (const ESystemError& error) {
        return PrintResult::Failure(error.Message());
    }
    // A missing file and one DizayniOku gives no lines for end in the same failure.
    const std::optional<QStringList> lines = QFileInfo(path).isFile() ? DizayniOku(path) : std::nullopt;
    if (!lines)
        return PrintResult::Failure(path + Translate(u" Form Dosyasi Bulunamadi"_s));
    // Without a master dataset the field list is empty, and the columns are worked out from the
    // template lines alone.
    const QList<ListField> fields = master ? ListFieldsOf(*master) : QList<ListField>{};
    ListReportResult built = AlanlariYarat(ListTemplate(), AlanlariBelirle(*lines, fields), fields, ListTexts());
    if (!built.Ok())
        return PrintResult::Failure(reportName + u": "_s + built.error);

    LayoutRun run;
    run.fileName = reportName;
    run.layout = std::move(*built.layout);
    run.layout.SetName(reportName);
    Bind(run, u"frDB"_s, master);
    Bind(run, u"MasterDataSet"_s, master);
    BindBranches(run, nullptr);
    BindHost(run);
    CurrentReportFile = reportName;
    report::PreparedReport prepared;
    if (const PrintResult ready = Prepare(run, prepared, true); !ready.ok)
        return ready;
    // Comes after a successful Prepare, so a generated layout that cannot be prepared is not kept
    // for later runs.
    KeepListLayout(reportName, run.layout);
    return Preview(prepared);
}

PrintResult EngineLaidOutReports::ShowFastReport(const QString& fr3File, TDataSet* dataSet)
{
    const ClearOnExit clearTexts([] {
        ReportConditionsText.clear();
        ReportTitleText.clear();
    });
    LayoutRun run;
    run.fileName = fr3File;
    constexpr unsigned fill = FillPicture1 | FillPictureLogos | FillLogo | FillTitles | FillYetkiliAdi | FillYetkili;
    QString path;
    bool missing = false;
    // Bound before the lookup because a missing layout can lead straight to the designer, whose
    // request copies these bindings.
    Bind(run, u"frDB"_s, dataSet);
    Bind(run, u"MasterDataSet"_s, dataSet);
    if (const PrintResult found = FindCheckedLayout(fr3File, path, &missing); !found.ok) {
        if (!missing)
            return found;
        BindBranches(run, nullptr);
        BindHost(run);
        return DesignMissingLayout(run, fr3File, fill);
    }
    if (const PrintResult loaded = LoadLayout(run, path); !loaded.ok)
        return loaded;
    // Needs the loaded layout for its variables, and comes before the destination question so that
    // the designer also receives the detail datasets.
    if (const PrintResult details = OpenDetailQueries(run); !details.ok)
        return details;
    CurrentReportFile = fr3File;
    FillWellKnownObjects(run.layout, fill);
    BindBranches(run, nullptr);
    BindHost(run);

    ReportDestination destination = ReportDestination::Screen;
    // Users below level 6, and runs with a current query dialog, are not asked and get the
    // preview.
    if (UserLevel >= 6 && !CurrentQueryDialog())
        destination = AskReportDestination();
    if (destination == ReportDestination::Cancel)
        return PrintResult::Success();
    // Leaves before Prepare, because the designer opens the layout file itself and prepares only
    // when its preview is called.
    if (destination == ReportDestination::Design)
        return OpenReportDesigner(fr3File, DesignRequest(run, path, fill));
    report::PreparedReport prepared;
    if (const PrintResult ready = Prepare(run, prepared, true); !ready.ok)
        return ready;
    return Output(run, prepared, destination);
}

// The optional sets come in the order 6, 5, 4, 3. They all have the same type, so a call that
// mixes them up still compiles and binds data to the wrong slots.
PrintResult EngineLaidOutReports::ShowFastReportEx(const QString& fr3File, TDataSet* dataSet1,
                                                   TDataSet* dataSet2, bool mailExport, bool printDirect,
                                                   TDataSet* dataSet6, TDataSet* dataSet5, TDataSet* dataSet4,
                                                   TDataSet* dataSet3)
{
    LayoutRun run;
    run.fileName = fr3File;
    QString path;
    if (const PrintResult found = FindCheckedLayout(fr3File, path); !found.ok)
        return found;
    Bind(run, u"frDB"_s, dataSet1);
    Bind(run, u"MasterDataSet"_s, dataSet1);
    Bind(run, u"frDB2"_s, dataSet2);
    Bind(run, u"frDB3"_s, dataSet3);
    Bind(run, u"frDB4"_s, dataSet4);
    Bind(run, u"frDB5"_s, dataSet5);
    // A set given as dataSet6 takes the place of the branch table in both frDB6 and Subeler; null
    // falls back to the shared table.
    BindBranches(run, dataSet6);
    BindHost(run);
    if (const PrintResult loaded = LoadLayout(run, path); !loaded.ok)
        return loaded;
    CurrentReportFile = fr3File;

    ReportDestination destination = ReportDestination::Screen;
    if (printDirect)
        destination = ReportDestination::Print;
    else if (UserLevel > 5)
        destination = AskReportDestination();
    if (destination == ReportDestination::Cancel)
        return PrintResult::Success();
    constexpr unsigned fill = FillPicture1 | FillPictureLogos | FillTitles | FillYetkiliAdi | FillYetkili;
    if (destination == ReportDestination::Design)
        return OpenReportDesigner(fr3File, DesignRequest(run, path, fill));
    // Applied after the question, so it overrides Print and Screen but not Cancel or Design, which
    // have already returned. With both printDirect and mailExport set, the report is mailed and
    // not printed.
    if (mailExport)
        destination = ReportDestination::Mail;
    FillWellKnownObjects(run.layout, fill);
    report::PreparedReport prepared;
    if (const PrintResult ready = Prepare(run, prepared, true); !ready.ok)
        return ready;
    return Output(run, prepared, destination);
}

PrintResult EngineLaidOutReports::RunChosenLayout(const ChosenLayoutRun& chosen)
{
    LayoutRun run;
    run.fileName = chosen.fr3File;
    QString path;
    if (const PrintResult found = FindCheckedLayout(chosen.fr3File, path); !found.ok)
        return found;
    Bind(run, u"frDB"_s, chosen.list);
    Bind(run, u"MasterDataSet"_s, chosen.list);
    Bind(run, u"frDB2"_s, chosen.record);
    Bind(run, u"frDB3"_s, chosen.detail);
    Bind(run, u"frDB4"_s, chosen.balance);
    BindBranches(run, chosen.branches);
    BindHost(run);
    // Emptied first, so a layout that fails to load leaves no report name behind. After loading it
    // holds the full path, where the other methods store the name they were given.
    CurrentReportFile.clear();
    if (const PrintResult loaded = LoadLayout(run, path); !loaded.ok)
        return loaded;
    CurrentReportFile = path;
    FillWellKnownObjects(run.layout, FillPicture1 | FillPictureLogos | FillLogo | FillTitles | FillYetkiliAdi |
                                         FillYetkili);
    report::PreparedReport prepared;
    if (const PrintResult ready = Prepare(run, prepared, true); !ready.ok)
        return ready;
    switch (chosen.output) {
    case ChosenLayoutOutput::Printer:
        // The dialog appears only when no printer was chosen; a named printer gets the whole
        // report at once.
        return Print(prepared, chosen.printerName, 0, chosen.printerName.isEmpty());
    case ChosenLayoutOutput::MailProgram:
        return Output(run, prepared, ReportDestination::Mail);
    case ChosenLayoutOutput::Pdf:
        return report::ExportPdf(prepared, chosen.pdfPath);
    case ChosenLayoutOutput::Screen:
        break;
    }
    return Preview(prepared);
}

PrintResult EngineLaidOutReports::PrintBillFastReport(const QString& fr3File, TDataSet* bill, TDataSet* lines,
                                                      const QString& printerName, bool multiPage,
                                                      TDataSet* set3, TDataSet* set4)
{
    LayoutRun run;
    run.fileName = fr3File;
    QString path;
    if (const PrintResult found = FindCheckedLayout(fr3File, path); !found.ok)
        return found;
    Bind(run, u"frDB"_s, bill);
    Bind(run, u"MasterDataSet"_s, bill);
    Bind(run, u"frDB2"_s, lines);
    Bind(run, u"frDB3"_s, set3);
    Bind(run, u"frDB4"_s, set4);
    // No branch table is bound for bills, so frDB6 and Subeler stay without data here.
    BindHost(run);
    if (const PrintResult loaded = LoadLayout(run, path); !loaded.ok)
        return loaded;
    FillWellKnownObjects(run.layout, FillPicture1 | FillPictureLogos | FillTitles);
    // Resolved before either branch, so every page of a long bill goes to the same printer.
    const QString printer = ResolveReportPrinter(printerName);
    report::PreparedReport prepared;
    if (const PrintResult ready = Prepare(run, prepared, false); !ready.ok)
        return ready;
    // With this setting the method ends at the preview, and neither the page prompts nor the
    // direct print below are reached.
    if (Settings::BillPreviewFirst())
        return Preview(prepared);

    const int pages = int(prepared.pages.size());
    if (PrintsPageByPage(fr3File, multiPage, pages)) {
        // Each page waits for its message to be closed, then goes out as its own print job: a bill
        // of 3 pages asks for "1/3", "2/3" and "3/3" in turn. The first page that fails ends the
        // loop, and the later ones are not sent.
        for (int page = 1; page <= pages; ++page) {
            ShowMsg(QString::number(page) + u'/' + QString::number(pages) + u" sayfayı takınız."_s);
            if (const PrintResult printed = Print(prepared, printer, page, false); !printed.ok)
                return printed;
        }
        return PrintResult::Success();
    }
    if (Settings::ShowOrderPrinterName())
        ShowMsg(u"Grup Yazicisi:"_s + printer);
    return Print(prepared, printer, 0, false);
}

PrintResult EngineLaidOutReports::FRExport(const QString& frName, const QString& fileName,
                                           const QString& exportType, TDataSet* tFR, TDataSet* tFR2,
                                           TDataSet* tFR3)
{
    LayoutRun run;
    run.fileName = frName;
    QString target;
    QString path;
    try {
        // The name is used as given; no suffix is added to match the export type.
        target = ExportFolder() + fileName;
        // Always the base layout folder, whatever the user's language.
        path = ResolveSitePath(u"FR3/"_s + frName);
    } catch (const ESystemError& error) {
        return PrintResult::Failure(error.Message());
    }
    if (!QFileInfo(path).isFile())
        return PrintResult::Failure(FormatMessage(u"%s Dosyası Bulunamadı"_s, {u"FR3/"_s + frName}));
    Bind(run, u"frDB"_s, tFR);
    Bind(run, u"MasterDataSet"_s, tFR);
    Bind(run, u"frDB2"_s, tFR2);
    Bind(run, u"frDB3"_s, tFR3);
    BindBranches(run, nullptr);
    BindHost(run);
    if (const PrintResult loaded = LoadLayout(run, path); !loaded.ok)
        return loaded;
    FillWellKnownObjects(run.layout, FillTitles | FillYetkiliAdi);
    // A separate call, because here Picture1 is to appear on the first page only. The first call
    // asks for no pictures, so the logo is read just once.
    FillWellKnownObjects(run.layout, FillPicture1, true);
    report::PreparedReport prepared;
    if (const PrintResult ready = Prepare(run, prepared, false); !ready.ok)
        return ready;
    // Blanks and letter case do not matter, so " html " also selects HTML. Any other type, an
    // empty one included, gives a PDF.
    if (exportType.trimmed().compare(u"HTML"_s, Qt::CaseInsensitive) == 0)
        return report::ExportHtml(prepared, target);
    return report::ExportPdf(prepared, target);
}

// The global hooks receive the addresses of this object's own members. Copying is disabled, so
// those addresses stay valid for as long as the object lives.
LaidOutServices::LaidOutServices()
{
    SetLaidOutReports(&mReports);
    SetLayoutDesigner(&mDesigner);
    mServices = {{u"LaidOutReports"_s, ProgramServices::State::Installed},
                 {u"LayoutDesigner"_s, ProgramServices::State::Installed}};
}

// The hooks are reset in the destructor body, which runs before the members are destroyed, so they
// do not point at a dead object.
LaidOutServices::~LaidOutServices()
{
    SetLaidOutReports(nullptr);
    SetLayoutDesigner(nullptr);
}

// The caller has to keep the returned pointer for as long as reports are needed; dropping it takes
// the services out again at once.
std::unique_ptr<LaidOutServices> InstallLaidOutReports()
{
    return std::make_unique<LaidOutServices>();
}
