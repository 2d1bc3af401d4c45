/*
 * Carries one report file from disk to output. Load parses the file into mFile, Open turns a
 * request into a bound statement and runs it on FSDM->DB, and Run hands the opened rows to a
 * chart, a spreadsheet, a laid-out report or PrintReport. The non-static methods work on mFile, so
 * Load comes first. On its way Open sets the shared ReportConditionsText and ReportTitleText and
 * rewrites the template file in Tsr. Refusals travel as strings, while a connection lost during a
 * rights check travels as an exception until Run turns it into a failed result.
 */
#include "rprrunner.h"

#include "appglobals.h"
#include "base/eabort.h"
#include "bugunmacro.h"
#include "businessroutines.h"
#include "chartform.h"
#include "connectionlost.h"
#include "dialogroutines.h"
#include "edatabaseerror.h"
#include "fileutils.h"
#include "gridexport.h"
#include "gridsnapshot.h"
#include "laidoutreports.h"
#include "laidoutroutines.h"
#include "ownerfiles.h"
#include "reportstatement.h"
#include "rights.h"
#include "rpftemplate.h"
#include "sitefolder.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "statementwatch.h"
#include "tdataset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "typedsettings.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Writes `text` over `path`; returns the reason of a failure, empty on success.
QString WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Truncate))
        return file.errorString();
    // Writes are buffered, so a full disk may show up only at the flush; both the byte count and
    // the flush have to succeed.
    if (file.write(text) != text.size() || !file.flush())
        return file.errorString();
    return {};
}

// The list right a report reading these tables needs, and the refusal without it.
struct GuardedTable
{
    // Searched as a plain substring of the upper-cased SQL, so it has to be upper case here, and a
    // longer name that contains it is guarded too.
    QString word;
    QString form;
    QString refusal;
};

// CheckTables walks the entries in this order, and the first one whose right is missing supplies
// the refusal.
const GuardedTable kGuardedTables[] = {
    {u"FOLYO"_s, u"Folyo Islem Listesi"_s, u"Folyo Islem Listesini Görme Yetkiniz Yok"_s},
    {u"GYR"_s, u"Gunluk Yonetim Raporu"_s, u"Gunluk Yonetim Raporunu Görme Yetkiniz Yok"_s},
    {u"DEPISL"_s, u"Folyo Islem Listesi"_s, u"Folyo Islem Listesini Görme Yetkiniz Yok"_s},
};

// Module 16 adds the user's branch condition to reports of invoices, account movements and
// cheque lists.
const Settings::Switch kBranchReports{u"Raporlama"_s, u"Sube SQL fatura,CariISLEM ve CekBordro Rap Ekle"_s, u"0"_s};

// The spreadsheet kind writes the rows straight to a spreadsheet file and opens it.
const Settings::Switch kSpreadsheetSaveThenShow{.section = u"Excel"_s,
                                                .key = u"Excel Ciktisini Once Kaydedip Sonra Goster"_s,
                                                .defaultValue = u"0"_s,
                                                .perStation = true};

// Table names are matched as substrings, so FATURA is also found inside a longer name. The first
// hit returns the one shared condition, so a statement that reads two of the three tables still
// gets it once. An empty string stands for no branch condition.
QString BranchTerm(const QString& sql)
{
    if (ModuleNo != 16 || !Settings::Value(kBranchReports))
        return {};
    const QString upper = sql.toUpper();
    for (const QString& table : {u"FATURA"_s, u"CARIISLEM"_s, u"CEKBORDRO"_s})
        if (upper.contains(table))
            return BranchFilterSql;
    return {};
}

// Ends a report's statement at its time-out or at the user's stop.
class RunWatch : public StatementWatch
{
public:
    // Zero or fewer seconds mean a deadline that never expires. The product is taken in 64 bits
    // because an int would overflow above 2147483 seconds.
    RunWatch(int seconds, RprProgress* progress)
        : mDeadline(seconds > 0 ? QDeadlineTimer(qint64(seconds) * 1000) : QDeadlineTimer(QDeadlineTimer::Forever)),
          mProgress(progress)
    {
    }
    // Both flags latch: once set they stay set, so Open can still tell a stop from a time-out
    // after the statement has ended. The progress is not asked again once it has answered with a
    // stop.
    bool Continue() override
    {
        timedOut = timedOut || mDeadline.hasExpired();
        stopped = stopped || (mProgress && mProgress->StopRequested());
        return !timedOut && !stopped;
    }

    bool timedOut = false;
    bool stopped = false;

private:
    QDeadlineTimer mDeadline;
    // Not owned, and may be null; then the deadline alone can end the statement.
    RprProgress* mProgress;
};

} // namespace

// The previous report is dropped first, so a failed read leaves Loaded() false instead of keeping
// the old file in use. The template is written last because WriteTemplate names its file after
// mFile->name.
QString RprRunner::Load(const QString& reportName)
{
    mFile.reset();
    if (!FSDM)
        return u"Veritabanı açık değil"_s;
    const QString path = RprFilePath(reportName, FSDM->DB.Backend());
    QString error;
    std::optional<RprFile> file = ReadRprFile(reportName, path, &error);
    if (!file)
        return error;
    mFile = std::move(file);
    // The copy as read is a backup only: a failure to keep it stops nothing.
    try {
        QFile source(path);
        if (source.open(QIODevice::ReadOnly))
            WriteText(AppSubFolder(u"Rprs"_s) + mFile->name, source.readAll());
    } catch (const ESystemError&) {
    }
    return WriteTemplate(mFile->templateLines);
}

int RprRunner::OutputKind(int previous) const
{
    if (!mFile || !mFile->outputType)
        return previous;
    // A number outside 0 to 7 is pulled to the nearest end: 12 is treated as 7 and -1 as 0. Kind 7
    // alone is then checked for its layout file; kind 6 is returned as it is.
    const int kind = std::clamp(*mFile->outputType, 0, int(RprOutput::FastReport3));
    if (kind == int(RprOutput::FastReport3)) {
        try {
            // A folder that cannot be resolved counts like a missing layout, and both fall back to
            // the spreadsheet.
            if (!QFileInfo(ResolveSitePath(Fr3FolderName + u'/' + LayoutName())).isFile())
                return int(RprOutput::Spreadsheet);
        } catch (const ESystemError&) {
            return int(RprOutput::Spreadsheet);
        }
    }
    return kind;
}

QString RprRunner::LayoutName() const
{
    if (!mFile)
        return {};
    // The position is found in an upper-cased copy and applied to the original name, so "stok.rpr"
    // gives "stok.FR3". A name without ".RPR", such as "stok.txt", loses its last extension
    // instead and gives the same.
    const qsizetype dot = mFile->name.toUpper().indexOf(u".RPR"_s);
    return (dot < 0 ? QFileInfo(mFile->name).completeBaseName() : mFile->name.left(dot)) + u".FR3"_s;
}

bool RprRunner::ExtraConditionAllowed()
{
    try {
        return FSDM && HasFormRight(FSDM->UserG, QString::fromUtf16(kRprExtraConditionRight), FormRight::Yenile);
    } catch (const EDatabaseError& error) {
        // A lost connection is no missing right: the run tells it.
        if (IsConnectionLost(error))
            throw;
        // Any other database error counts as a missing right, so a free condition is refused when
        // the right cannot be read.
        return false;
    }
}

// Load writes the template as it was read; Open later writes it over the same file with the group
// marker moved.
QString RprRunner::WriteTemplate(const QStringList& lines) const
{
    try {
        const QString reason = WriteText(AppSubFolder(u"Tsr"_s) + mFile->name, lines.join(u"\r\n"_s).toUtf8());
        return reason.isEmpty() ? QString() : u"%1: %2"_s.arg(mFile->name, reason);
    } catch (const ESystemError& error) {
        return error.Message();
    }
}

QString RprRunner::CheckTables() const
{
    // The search covers the whole statement, column names and literals included, so a column
    // called USERID is enough to refuse the report. USER and CONFIG are refused for everyone,
    // before a right is looked up.
    const QString upper = mFile->sql.toUpper();
    if (upper.contains(u"USER"_s) || upper.contains(u"CONFIG"_s))
        return QString::fromUtf16(kRprRefusedTables);
    for (const GuardedTable& table : kGuardedTables) {
        if (!upper.contains(table.word))
            continue;
        // Stays false when the right cannot be read, so a failed lookup refuses the report; a lost
        // connection is passed on instead.
        bool allowed = false;
        try {
            allowed = CanList(FSDM->UserG, table.form);
        } catch (const EDatabaseError& error) {
            if (IsConnectionLost(error))
                throw;
        }
        if (!allowed)
            return table.refusal;
    }
    return {};
}

std::unique_ptr<TDataSet> RprRunner::Open(const RprRequest& request, QString* error, RprProgress* progress)
{
    // Gives the refusals below one shape: the reason in `error`, when the caller passed one, and a
    // null dataset.
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    if (!mFile || !FSDM)
        return fail(u"Rapor dosyası okunmadı"_s);
    if (const QString refused = CheckTables(); !refused.isEmpty())
        return fail(refused);
    if (!IsRprQuery(mFile->sql))
        return fail(QString::fromUtf16(kRprNotAQuery));
    // The right and the branch condition are set on a copy here, so whatever the caller put in
    // those two members has no effect.
    RprRequest asked = request;
    asked.extraAllowed = ExtraConditionAllowed();
    asked.branchTerm = BranchTerm(mFile->sql);
    const RprBuildResult built = BuildRprQuery(*mFile, asked, GetProgramDate());
    if (!built.ok())
        return fail(built.error);
    // Reached only with a built statement; a request refused above leaves the earlier texts in
    // place.
    ReportConditionsText = built.query.conditionsText;
    ReportTitleText = mFile->title;
    if (const QString failed = WriteTemplate(built.query.templateLines); !failed.isEmpty())
        return fail(failed);

    auto dataSet = std::make_unique<TDataSet>(&FSDM->DB);
    // This expands BUGUN in the statement's text. A BUGUN typed as a condition value has already
    // become a date while the statement was built.
    dataSet->SetCommandText(ExpandBugunEverywhere(built.query.sql, ProgramDateSql()));
    if (Settings::ShowSqlWithFilters())
        ShowMsg(dataSet->CommandText());
    // RprParamName counts from 1 and starts with a colon that ParamByName does not take:
    // params.at(0) is bound to "RPRQ1".
    for (int i = 0; i < built.query.params.size(); ++i)
        dataSet->ParamByName(RprParamName(i + 1).mid(1)) = built.query.params.at(i);
    const int seconds = Settings::ReportTimeoutSeconds();
    // Declared outside the try because the handler reads its flags to choose the message.
    RunWatch watch(seconds, progress);
    if (progress)
        progress->SetText(mFile->title.trimmed().isEmpty() ? mFile->name : mFile->title.trimmed());
    try {
        TSorvanaDB& db = FSDM->DB;
        // The limit is given to the connection as well as to the watch; whichever ends the
        // statement first, the handler reports the same time-out message.
        db.SetCommandTimeout(seconds);
        const StatementWatchScope watching(db, watch);
        // What the user typed runs where nothing can be written.
        const bool readOnly = !request.extraCondition.trimmed().isEmpty();
        if (readOnly)
            db.Dialect().BeginReadOnly(db);
        // Created after BeginReadOnly has succeeded, so a failing begin ends nothing. From there
        // on the mode is ended whether Open returns or throws, before the handler runs; otherwise
        // the connection would stay read-only for later statements.
        const auto endReadOnly = qScopeGuard([&db, readOnly] {
            if (readOnly)
                db.Dialect().EndReadOnly(db);
        });
        dataSet->Open();
    } catch (const ESystemError& failure) {
        // A statement ended by the watch arrives here as an ordinary exception, so the flags are
        // asked before the error itself. When both are set, the user's stop wins over the
        // time-out.
        if (watch.stopped)
            return fail(QString::fromUtf16(kRprStopped));
        const auto* database = dynamic_cast<const EDatabaseError*>(&failure);
        if (watch.timedOut || (database && database->ErrorKind() == EDatabaseError::Kind::TimedOut))
            return fail(QString::fromUtf16(kRprTimedOut).arg(seconds));
        if (IsConnectionLost(failure))
            return fail(ReportErrorText(failure, &FSDM->DB));
        return fail(QString::fromUtf16(kRprQueryFailed).arg(ReportErrorText(failure)));
    }
    // A backend that cannot be asked mid-statement is stopped before anything is output.
    if (watch.stopped || (progress && progress->StopRequested()))
        return fail(QString::fromUtf16(kRprStopped));
    return dataSet;
}

namespace {

ReportResult Failed(const QString& why)
{
    ReportResult result;
    result.ok = false;
    result.error = why;
    return result;
}

} // namespace

ReportResult RprRunner::Run(const RprRequest& request, int kind, RprProgress* progress)
{
    try {
        return RunChecked(request, kind, progress);
    } catch (const EDatabaseError& error) {
        // Wherever the loss was met (a right, the statement, the output), the user reads it
        // and no half report is output.
        if (!IsConnectionLost(error) || !FSDM)
            throw;
        return Failed(ReportConnectionLost(error, &FSDM->DB));
    }
}

ReportResult RprRunner::RunChecked(const RprRequest& request, int kind, RprProgress* progress)
{
    QString error;
    // The dataset lives as long as this call, so an output that receives the raw pointer must be
    // finished with it on return.
    const std::unique_ptr<TDataSet> rows = Open(request, &error, progress);
    if (!rows)
        return Failed(error);
    ReportResult result;
    // A window or a file of its own follows: the progress goes first.
    if (progress && (RprOutput(kind) == RprOutput::Chart || RprOutput(kind) == RprOutput::Spreadsheet ||
                     RprOutput(kind) == RprOutput::FastReport || RprOutput(kind) == RprOutput::FastReport3))
        progress->Finished();
    switch (RprOutput(kind)) {
    case RprOutput::Chart:
        // The outputs that return a PrintResult fill just that part of the ReportResult; the other
        // members keep their defaults.
        static_cast<PrintResult&>(result) = CurrentChartForm().ShowChart(*rows, rows->CommandText());
        return result;
    case RprOutput::Spreadsheet:
        // With the setting off, the spreadsheet leaves the switch and goes through PrintReport, as
        // kinds 0, 1, 3 and 5 do.
        if (Settings::Value(kSpreadsheetSaveThenShow)) {
            ReportTitleText = mFile->title;
            QStringList fields;
            for (const TField* field : rows->Fields())
                fields << field->FieldName();
            const GridExportResult exported =
                ExportGrid(SnapshotDataSet(*rows, fields, mFile->title.trimmed()), GridExportFormat::Xlsx, UserFolder,
                           QFileInfo(mFile->name).completeBaseName().toUpper());
            static_cast<PrintResult&>(result) = exported.result;
            return result;
        }
        break;
    case RprOutput::FastReport:
    case RprOutput::FastReport3:
        ReportTitleText = mFile->title;
        static_cast<PrintResult&>(result) = CurrentLaidOutReports().ShowFastReport(LayoutName(), rows.get());
        return result;
    default:
        break;
    }
    RpfRunOptions options;
    options.outputKind = kind;
    if (!mFile->IsLabel())
        return PrintReport(mFile->name, rows.get(), rows.get(), QString(), options);
    // A label report prints one label a record, each a job of its own.
    const QString printer = Settings::LabelReportPrinter();
    // This loop does the stepping itself and passes no dataset in the second place. A failing
    // label ends the run, with the labels before it already sent; without rows the default result
    // is returned.
    for (rows->First(); !rows->Eof(); rows->Next()) {
        if (progress && progress->StopRequested())
            return Failed(QString::fromUtf16(kRprStopped));
        result = PrintReport(mFile->name, rows.get(), nullptr, printer, options);
        if (!result.ok)
            return result;
    }
    return result;
}

// Nothing is returned when the text does not read as the field's type, when no step statement can
// be built or when there is no further row. The dialog then leaves its edit unchanged.
std::optional<RprRunner::Step> RprRunner::StepValue(const QString& field, const QString& current, bool up)
{
    if (!mFile || !FSDM)
        return std::nullopt;
    const RprFieldType type = FieldTypeOf(*mFile, field);
    const QVariant value = RprConditionValue(current, type, GetProgramDate());
    if (!value.isValid())
        return std::nullopt;
    const RprQuery query = RprStepQuery(*mFile, field, value, up);
    if (query.sql.isEmpty())
        return std::nullopt;
    // Stepping is a convenience: a failing statement steps nowhere.
    try {
        TDataSet dataSet(&FSDM->DB);
        dataSet.SetCommandText(ExpandBugunEverywhere(query.sql, ProgramDateSql()));
        dataSet.ParamByName(RprParamName(1).mid(1)) = value;
        dataSet.Open();
        if (dataSet.Eof())
            return std::nullopt;
        Step step;
        step.value = dataSet.Fields().first()->AsString();
        // The first name the row has wins: for a field CARI, CARIADI is taken before a plain ADI.
        // With none of the three the name stays empty.
        for (const QString& name : {field + u"ADI"_s, field + u"NAME"_s, u"ADI"_s}) {
            if (const TField* named = dataSet.FindField(name)) {
                step.name = named->AsString();
                break;
            }
        }
        return step;
    } catch (const ESystemError&) {
        return std::nullopt;
    }
}

std::optional<QDate> RprRunner::StockCountDate() const
{
    if (!mFile || !FSDM || !mFile->sql.contains(u"QMUH_SAYIM2"_s, Qt::CaseInsensitive) ||
        !mFile->fields.contains(u"TARIH"_s, Qt::CaseInsensitive))
        return std::nullopt;
    // A preset only: a site without the count table simply gets none.
    try {
        TDataSet last(&FSDM->DB);
        last.SetCommandText(u"SELECT MAX(TARIH) AS MAXTAR FROM SAYIM2 WHERE SUBEID = :SUBE"_s);
        // The leading zero makes an empty branch id read as 0, while "12" becomes "012" and still
        // reads as 12.
        last.ParamByName(u"SUBE"_s) = (u"0"_s + UserBranchId.trimmed()).toInt();
        last.Open();
        // MAX over no rows still yields one row holding null, so the null test is what catches a
        // branch without counts.
        if (last.Eof() || last.FieldByName(u"MAXTAR"_s).IsNull())
            return std::nullopt;
        return last.FieldByName(u"MAXTAR"_s).AsDateTime().date();
    } catch (const ESystemError&) {
        return std::nullopt;
    }
}

QStringList RprRunner::AttendanceDepartments()
{
    QStringList names;
    if (!FSDM)
        return names;
    try {
        TDataSet departments(&FSDM->DB);
        departments.SetCommandText(u"SELECT DEPADI FROM [PDEPARTMAN]"_s);
        departments.Open();
        for (departments.First(); !departments.Eof(); departments.Next())
            names << departments.FieldByName(u"DEPADI"_s).AsString();
    } catch (const ESystemError&) {
        // A read that breaks off half way gives no partial list; the dialog shows no picker for an
        // empty one.
        names.clear();
    }
    return names;
}

QString RprRunner::AddToMenu(const QString& menuFile) const
{
    if (!mFile)
        return u"Rapor dosyası okunmadı"_s;
    const QString title = mFile->title.trimmed().isEmpty() ? mFile->name : mFile->title.trimmed();
    QFile file(menuFile);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return u"%1: %2"_s.arg(menuFile, file.errorString());
    QByteArray line;
    // The menu file may end without a line break.
    if (file.size() > 0) {
        // The handle above is open for appending, so a second one reads the last byte. Without the
        // added break, a file ending in "A=a.rpr" would grow into "A=a.rprB=b.rpr".
        QFile read(menuFile);
        if (read.open(QIODevice::ReadOnly) && read.seek(read.size() - 1) && read.read(1) != "\n")
            line = "\n";
    }
    line += (title + u'=' + mFile->name + u'\n').toUtf8();
    if (file.write(line) != line.size())
        return u"%1: %2"_s.arg(menuFile, file.errorString());
    return {};
}

QString RprRunner::FtpFileList(bool withLayout) const
{
    if (!mFile)
        return {};
    // Paths are folder/name, joined by a semicolon: with no report folder set, "stok.rpr" is
    // listed as "RPR/stok.rpr", and its layout follows as "stok.FR3" under the layout folder.
    const QString report = (RprFolderName.isEmpty() ? u"RPR"_s : RprFolderName) + u'/' + mFile->name;
    return withLayout ? report + u';' + Fr3FolderName + u'/' + LayoutName() : report;
}
