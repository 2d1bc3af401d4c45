#include "textreport.h"

#include "appglobals.h"
#include "base/eabort.h"
#include "businessroutines.h"
#include "dialogroutines.h"
#include "dosprint.h"
#include "edatabaseerror.h"
#include "sitefolder.h"
#include "sqlroutines.h"
#include "tdataset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "typedsettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

constexpr int kOutputTextFile = 3;
constexpr int kOutputRawPrinter = 9;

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

// The rows of the template's query, with the query dialog's condition around it.
std::vector<RpfRecord> QueryRows(const QString& query, const RpfQueryCondition& filter)
{
    QString sql = query;
    if (!filter.condition.trimmed().isEmpty())
        sql = u"SELECT * FROM (%1) RPFQ WHERE %2"_s.arg(query, filter.condition);
    TSorvanaDB& db = FSDM->DB;
    QSqlQuery result = db.Exec(sql, filter.values);
    std::vector<RpfRecord> rows;
    while (db.Next(result)) {
        const QSqlRecord record = result.record();
        RpfRecord row;
        for (int i = 0; i < record.count(); ++i) {
            row.names << record.fieldName(i);
            row.values << record.value(i);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QString TextFilePath(const QString& reportName, const QString& chosen)
{
    if (!chosen.isEmpty())
        return chosen;
    return AppSubFolder(u"Text"_s) + QFileInfo(reportName).completeBaseName() + u".txt"_s;
}

PrintResult WriteTextFile(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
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

PrintResult PrintReport(const QString& reportName, TDataSet* master, TDataSet* detail, const QString& printerName,
                        const RpfRunOptions& options)
{
    const QString upperName = reportName.toUpper();
    // The kind belongs to this run: printing a bill never changes what the next list uses.
    int kind = options.outputKind.value_or(OutputType);
    if (upperName.contains(u".RPF"_s)) {
        // Forms are records, not lists: they go to the window unless printing raw.
        if (kind != kOutputRawPrinter)
            kind = 0;
        if (ModuleNo == 8 && Settings::RpfDirectToPrinter())
            kind = kOutputRawPrinter;
    }
    if (kind != kOutputRawPrinter && kind != kOutputTextFile)
        return PrintResult::Failure(u"Bu çıktı türü kullanılamıyor: %1 (%2)"_s.arg(kind).arg(reportName));

    const QString path = ResolveSitePath(u"Tsr/"_s + reportName);
    if (!QFileInfo::exists(path))
        return PrintResult::Failure(u"%1 Form Dosyasi Bulunamadi"_s.arg(path));
    const std::optional<RpfTemplate> form = ReadRpfTemplate(path, ProgramDateSql());
    if (!form)
        return PrintResult::Failure(u"Form dosyası okunamadı: %1"_s.arg(path));

    RpfContext context;
    context.programDate = GetProgramDate();
    context.now = QDateTime::currentDateTime();
    context.user = FSDM ? FSDM->User : QString();
    context.companyTitle = CompanyTitle;
    context.reportTitle2 = ReportTitle2;
    context.reportTitle = Settings::ReportTitleOf(DatabaseName);
    context.reportName = reportName;
    context.trialBalanceByDifference = Settings::TrialBalanceByDifference();
    context.listedCountLines = !upperName.contains(u".RPF"_s) && Settings::RpfListedCountLines();
    context.boldByFont = Settings::RpfBoldByFont();
    context.boldOn = Settings::RpfBoldOnCode();
    context.boldOff = Settings::RpfBoldOffCode();

    std::optional<std::vector<RpfRecord>> rows;
    try {
        if (!form->query.isEmpty())
            rows = QueryRows(form->query, options.filter);
        else if (detail)
            rows = RpfRecordsOf(*detail);
    } catch (const ESystemError& error) {
        return PrintResult::Failure(u"Rapor sorgusu çalışmadı: %1"_s.arg(error.Message()));
    }
    const RpfRecord masterRecord = master ? RpfRecordOf(*master) : RpfRecord{};
    const RpfOutput output = FillRpfTemplate(form->lines, masterRecord, rows, context);
    if (!output.ok())
        return PrintResult::Failure(output.error);

    if (kind == kOutputRawPrinter)
        return PrintBillRpf(output.lines, reportName, printerName, output.header1, output.header2);
    try {
        return WriteTextFile(TextFilePath(reportName, options.textFile), output.lines);
    } catch (const ESystemError& error) {
        return PrintResult::Failure(error.Message());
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
