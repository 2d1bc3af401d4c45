#include "textreport.h"

#include "appglobals.h"
#include "base/eabort.h"
#include "businessroutines.h"
#include "connectionlost.h"
#include "dialogroutines.h"
#include "dosprint.h"
#include "edatabaseerror.h"
#include "fileutils.h"
#include "laidoutreports.h"
#include "laidoutroutines.h"
#include "ownerfiles.h"
#include "reportxml.h"
#include "savefiledialog.h"
#include "sitefolder.h"
#include "spreadsheetexport.h"
#include "sqlroutines.h"
#include "tdataset.h"
#include "tfield.h"
#include "templateeditor.h"
#include "textreportwindow.h"
#include "tfsdm.h"
#include "translate.h"
#include "typedsettings.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kOutputDesign = 4;
constexpr int kOutputRawPrinter = 9;

// Where a run's lines go.
enum class ReportOutput { None, TextWindow, LaidOutList, Spreadsheet, TextFile, Xml, LaidOutFr3, RawPrinter };

enum class TemplateKind { Form, List, Query };

TemplateKind KindOfName(const QString& upperName)
{
    if (upperName.contains(u".RPF"_s))
        return TemplateKind::Form;
    if (upperName.contains(u".LST"_s))
        return TemplateKind::List;
    return TemplateKind::Query;
}

bool IsFolioForm(const QString& upperName)
{
    return upperName.contains(u"TCIN.RPF"_s) || upperName.contains(u"FFATURA.RPF"_s) ||
           upperName.contains(u"OZFAT.RPF"_s);
}

// The output table of the text reports.
ReportOutput OutputFor(const QString& upperName, int kind)
{
    if (IsFolioForm(upperName)) {
        switch (Settings::FolioOutputKind()) {
        case 0:
        case 2:
            return ReportOutput::TextWindow;
        case 1:
            return ReportOutput::RawPrinter;
        case 3:
            return ReportOutput::Spreadsheet;
        case 4:
            return ReportOutput::TextFile;
        default:
            return ReportOutput::None;
        }
    }
    const TemplateKind templateKind = KindOfName(upperName);
    switch (kind) {
    case 0:
        return ReportOutput::TextWindow;
    case 1:
        return templateKind == TemplateKind::Form ? ReportOutput::TextWindow : ReportOutput::LaidOutList;
    case 2:
        return ReportOutput::Spreadsheet;
    case 3:
        return ReportOutput::TextFile;
    case 5:
        if (templateKind == TemplateKind::Form)
            return ReportOutput::None;
        return templateKind == TemplateKind::List ? ReportOutput::LaidOutFr3 : ReportOutput::Xml;
    case kOutputRawPrinter:
        return templateKind == TemplateKind::List ? ReportOutput::None : ReportOutput::RawPrinter;
    default:
        return ReportOutput::None;
    }
}

ReportResult Failed(const QString& reason)
{
    ReportResult result;
    result.ok = false;
    result.error = reason;
    return result;
}

ReportResult From(const PrintResult& printed, ReportOutcome outcome = ReportOutcome::Output)
{
    ReportResult result;
    result.ok = printed.ok;
    result.error = printed.error;
    result.outcome = printed.ok ? outcome : ReportOutcome::Output;
    return result;
}

ReportResult Nothing(ReportOutcome outcome, const QString& note = {})
{
    ReportResult result;
    result.outcome = outcome;
    result.note = note;
    return result;
}

QVariant EngineValue(const TField& field)
{
    const QVariant value = field.Value();
    if (value.isNull())
        return field.IsDateTime() ? QVariant(QString()) : value;
    switch (field.DataType()) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return value.toDouble();
    case ftInteger:
    case ftSmallint:
    case ftLargeint:
    case ftAutoInc:
        return value.toLongLong();
    default:
        return value;
    }
}

// The query dialog's "?" placeholders as parameters of the dataset, outside quoted text.
QString NamedPlaceholders(const QString& condition, int count)
{
    QString result;
    bool quoted = false;
    int number = 0;
    for (const QChar c : condition) {
        if (c == u'\'')
            quoted = !quoted;
        if (c == u'?' && !quoted && number < count)
            result += u":RPFQ%1"_s.arg(++number);
        else
            result += c;
    }
    return result;
}

// The template's query as the run's detail dataset, with the query dialog's condition
// around it.
std::unique_ptr<TDataSet> QueryDataSet(const QString& query, const RpfQueryCondition& filter)
{
    auto dataSet = std::make_unique<TDataSet>(&FSDM->DB);
    if (filter.condition.trimmed().isEmpty()) {
        dataSet->SetCommandText(query);
    } else {
        dataSet->SetCommandText(u"SELECT * FROM (%1) RPFQ WHERE %2"_s.arg(
            query, NamedPlaceholders(filter.condition, int(filter.values.size()))));
        for (int i = 0; i < filter.values.size(); ++i)
            dataSet->ParamByName(u"RPFQ%1"_s.arg(i + 1)) = filter.values[i];
    }
    dataSet->Open();
    return dataSet;
}

// The text file of kind 3: the caller's, or else the one the user chooses.
std::optional<QString> TextFilePath(const QString& chosen)
{
    if (!chosen.isEmpty())
        return chosen;
    return CurrentSaveFileDialog().AskSaveFileName(AppSubFolder(u"Text"_s), u"Txt"_s, u"Text|*.txt"_s);
}

// The template file, in the language folder when the program runs in another language.
QString TemplatePath(const QString& reportName)
{
    const QString base = ResolveSitePath(u"Tsr/"_s + reportName);
    CopyLanguageFile(reportName, u"Tsr"_s);
    const QString language = LangCode.trimmed().toLower();
    if (TranslationActive && !language.isEmpty() && language != u"tr"_s) {
        const QString translated = ResolveSitePath(u"Tsr_"_s + language + u'/' + reportName);
        if (QFileInfo::exists(translated))
            return translated;
    }
    return base;
}

ReportResult Design(const QString& reportName)
{
    const QString path = ResolveSitePath(u"Tsr/"_s + reportName);
    if (!QFileInfo::exists(path))
        return Failed(u"%1 Form Dosyasi Bulunamadi"_s.arg(path));
    if (!AskNamedPassword(QString::fromUtf16(kDesignPasswordName)))
        return Nothing(ReportOutcome::NoOutput, QString::fromUtf16(kDesignRefused).arg(reportName));
    return From(CurrentTemplateEditor().OpenForEditing(path), ReportOutcome::OpenedForDesign);
}

PrintResult WriteTextFile(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Truncate))
        return PrintResult::Failure(u"Dosya yazılamadı: %1"_s.arg(path));
    const QByteArray text = (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
    if (file.write(text) != text.size())
        return PrintResult::Failure(u"Dosya yazılamadı: %1"_s.arg(path));
    return PrintResult::Success();
}

}  // namespace

RpfRecord RpfRecordOf(const TDataSet& dataSet)
{
    RpfRecord record;
    for (const TField* field : dataSet.Fields()) {
        record.names << field->FieldName();
        record.values << EngineValue(*field);
        record.currency.push_back(field->DataType() == ftCurrency);
    }
    return record;
}

std::vector<RpfRecord> RpfRecordsOf(TDataSet& dataSet)
{
    std::vector<RpfRecord> rows;
    dataSet.DisableControls();
    try {
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            rows.push_back(RpfRecordOf(dataSet));
        dataSet.First();
    } catch (...) {
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
    return rows;
}

namespace {

ReportResult PrintReportChecked(const QString& reportName, TDataSet* master, TDataSet* detail,
                                const QString& printerName, const RpfRunOptions& options)
{
    const QString upperName = reportName.toUpper();
    const TemplateKind templateKind = KindOfName(upperName);
    // The kind belongs to this run: printing a bill never changes what the next list uses.
    int kind = options.outputKind.value_or(OutputType);
    if (templateKind == TemplateKind::Form && ModuleNo == 8 && Settings::RpfDirectToPrinter())
        kind = kOutputRawPrinter;
    if (kind == kOutputDesign && templateKind != TemplateKind::Query)
        return Design(reportName);
    // Forms are records, not lists: they go to the window unless printing raw.
    if (templateKind == TemplateKind::Form && kind != kOutputRawPrinter)
        kind = 0;
    const ReportOutput target = OutputFor(upperName, kind);
    if (target == ReportOutput::None)
        return Nothing(ReportOutcome::NoOutput, QString::fromUtf16(kNoOutputForKind).arg(reportName).arg(kind));
    // Query reports export their dataset or lay it out without the template.
    if (templateKind == TemplateKind::Query && target == ReportOutput::Spreadsheet)
        return From(CurrentSpreadsheetExport().ExportGridToExcel(detail, reportName));
    if (templateKind == TemplateKind::Query && target == ReportOutput::LaidOutList)
        return From(CurrentLaidOutReports().ShowListReport(reportName, master, {}));

    QString path;
    try {
        if (!QFileInfo::exists(ResolveSitePath(u"Tsr/"_s + reportName)))
            return Failed(u"%1 Form Dosyasi Bulunamadi"_s.arg(ResolveSitePath(u"Tsr/"_s + reportName)));
        path = TemplatePath(reportName);
    } catch (const ESystemError& error) {
        return Failed(error.Message());
    }
    const std::optional<RpfTemplate> form = ReadRpfTemplate(path, ProgramDateSql());
    if (!form)
        return Failed(u"Form dosyası okunamadı: %1"_s.arg(path));

    RpfContext context;
    context.programDate = GetProgramDate();
    context.now = QDateTime::currentDateTime();
    context.user = FSDM ? FSDM->User : QString();
    context.companyTitle = CompanyTitle;
    context.reportTitle2 = ReportTitle2;
    context.reportTitle = Settings::ReportTitleOf(DatabaseName);
    context.reportName = reportName;
    context.trialBalanceByDifference = Settings::TrialBalanceByDifference();
    context.listedCountLines = templateKind != TemplateKind::Form && Settings::RpfListedCountLines();
    context.boldByFont = Settings::RpfBoldByFont();
    context.boldOn = Settings::RpfBoldOnCode();
    context.boldOff = Settings::RpfBoldOffCode();
    context.printBillKeepAtTable = PrintBillKeepAtTable;
    if (templateKind != TemplateKind::Form)
        context.conditionsText = ReportConditionsText;
    context.continueWithoutField = [](const QString& field) {
        return AskYesNoCancel(field + Translate(u" isimli alan hatali ; Devam Edilsin mi ?"_s));
    };

    // After an embedded query its rows are the detail dataset of the run.
    std::unique_ptr<TDataSet> queried;
    std::optional<std::vector<RpfRecord>> rows;
    try {
        if (!form->query.isEmpty()) {
            queried = QueryDataSet(form->query, options.filter);
            detail = queried.get();
        }
        if (detail)
            rows = RpfRecordsOf(*detail);
    } catch (const ESystemError& error) {
        if (IsConnectionLost(error))
            return Failed(ReportConnectionLost(error, &FSDM->DB));
        return Failed(u"Rapor sorgusu çalışmadı: %1"_s.arg(error.Message()));
    }
    const RpfRecord masterRecord = master ? RpfRecordOf(*master) : RpfRecord{};
    const RpfOutput output = FillRpfTemplate(form->lines, masterRecord, rows, context);
    if (!output.ok())
        return Failed(output.error);
    // The list keeps its conditions as printed, for the screens that show them with it.
    if (!output.conditionsLine.isEmpty())
        ReportConditionsText = output.conditionsLine;

    try {
        switch (target) {
        case ReportOutput::TextWindow:
            return From(CurrentTextReportWindow().ShowTextReport(reportName, output.lines));
        case ReportOutput::LaidOutList:
            return From(CurrentLaidOutReports().ShowListReport(reportName, master, output.lines));
        case ReportOutput::Spreadsheet:
            return From(CurrentSpreadsheetExport().ExportGridToExcel(detail, reportName));
        case ReportOutput::LaidOutFr3: {
            QString layout = upperName;
            layout.replace(u".LST"_s, u".FR3"_s);
            return From(CurrentLaidOutReports().ShowFastReport(layout, detail));
        }
        case ReportOutput::Xml: {
            if (!detail)
                return Nothing(ReportOutcome::NoOutput, u"Raporun verisi yok: %1"_s.arg(reportName));
            const QString file = ExportFolder() + QFileInfo(reportName).completeBaseName() + u".xml"_s;
            ReportResult result = From(WriteReportXml(*detail, reportName, file));
            if (result.ok)
                result.file = file;
            return result;
        }
        case ReportOutput::TextFile: {
            const std::optional<QString> file = TextFilePath(options.textFile);
            if (!file || file->isEmpty())
                return Nothing(ReportOutcome::Cancelled);
            ReportResult result = From(WriteTextFile(*file, output.lines));
            if (result.ok)
                result.file = *file;
            return result;
        }
        case ReportOutput::RawPrinter:
            return From(PrintBillRpf(output.lines, reportName, printerName, output.header1, output.header2));
        case ReportOutput::None:
            break;
        }
    } catch (const ESystemError& error) {
        return Failed(error.Message());
    }
    return Nothing(ReportOutcome::NoOutput, QString::fromUtf16(kNoOutputForKind).arg(reportName).arg(kind));
}

} // namespace

ReportResult PrintReport(const QString& reportName, TDataSet* master, TDataSet* detail, const QString& printerName,
                         const RpfRunOptions& options)
{
    try {
        return PrintReportChecked(reportName, master, detail, printerName, options);
    } catch (const EDatabaseError& error) {
        // Wherever the loss was met (a setting, the query, the output), nothing is output.
        if (!IsConnectionLost(error) || !FSDM)
            throw;
        return Failed(ReportConnectionLost(error, &FSDM->DB));
    }
}

void LoadRpfTemplate(const TDataSet& dataSet, const QString& formName)
{
    QStringList names;
    for (const TField* field : dataSet.Fields())
        names << field->FieldName();
    QString error;
    try {
        error = WriteDefaultRpfTemplate(AppSubFolder(u"Tsr"_s) + formName.left(8) + u".Rpf"_s, names);
    } catch (const ESystemError& failure) {
        error = failure.Message();
    }
    if (!error.isEmpty())
        ShowMsg(error);
}
