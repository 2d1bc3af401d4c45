#include "rprrunner.h"

#include "appglobals.h"
#include "base/eabort.h"
#include "businessroutines.h"
#include "edatabaseerror.h"
#include "fileutils.h"
#include "laidoutreports.h"
#include "ownerfiles.h"
#include "rights.h"
#include "rpftemplate.h"
#include "chartform.h"
#include "sitefolder.h"
#include "sqlroutines.h"
#include "tdataset.h"
#include "tfsdm.h"
#include "typedsettings.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Writes `text` over `path`; returns the reason of a failure, empty on success.
QString WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Truncate))
        return file.errorString();
    if (file.write(text) != text.size() || !file.flush())
        return file.errorString();
    return {};
}

// The list right a report reading these tables needs, and the refusal without it.
struct GuardedTable
{
    QString word;
    QString form;
    QString refusal;
};

const GuardedTable kGuardedTables[] = {
    {u"FOLYO"_s, u"Folyo Islem Listesi"_s, u"Folyo Islem Listesini Görme Yetkiniz Yok"_s},
    {u"GYR"_s, u"Gunluk Yonetim Raporu"_s, u"Gunluk Yonetim Raporunu Görme Yetkiniz Yok"_s},
    {u"DEPISL"_s, u"Folyo Islem Listesi"_s, u"Folyo Islem Listesini Görme Yetkiniz Yok"_s},
};

} // namespace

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
    const int kind = std::clamp(*mFile->outputType, 0, int(RprOutput::FastReport3));
    if (kind == int(RprOutput::FastReport3)) {
        try {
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
    const qsizetype dot = mFile->name.toUpper().indexOf(u".RPR"_s);
    return (dot < 0 ? QFileInfo(mFile->name).completeBaseName() : mFile->name.left(dot)) + u".FR3"_s;
}

bool RprRunner::ExtraConditionAllowed()
{
    try {
        return FSDM && HasFormRight(FSDM->UserG, QString::fromUtf16(kRprExtraConditionRight), FormRight::Yenile);
    } catch (const EDatabaseError&) {
        return false;
    }
}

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
    const QString upper = mFile->sql.toUpper();
    if (upper.contains(u"USER"_s) || upper.contains(u"CONFIG"_s))
        return QString::fromUtf16(kRprRefusedTables);
    for (const GuardedTable& table : kGuardedTables) {
        if (!upper.contains(table.word))
            continue;
        bool allowed = false;
        try {
            allowed = CanList(FSDM->UserG, table.form);
        } catch (const EDatabaseError&) {
        }
        if (!allowed)
            return table.refusal;
    }
    return {};
}

std::unique_ptr<TDataSet> RprRunner::Open(const RprRequest& request, QString* error)
{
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
    RprRequest asked = request;
    asked.extraAllowed = ExtraConditionAllowed();
    const RprBuildResult built = BuildRprQuery(*mFile, asked, GetProgramDate());
    if (!built.ok())
        return fail(built.error);
    ReportConditionsText = built.query.conditionsText;
    ReportTitleText = mFile->title;
    if (const QString failed = WriteTemplate(built.query.templateLines); !failed.isEmpty())
        return fail(failed);

    auto dataSet = std::make_unique<TDataSet>(&FSDM->DB);
    dataSet->SetCommandText(ReplaceProgramDate(built.query.sql, ProgramDateSql()));
    for (int i = 0; i < built.query.params.size(); ++i)
        dataSet->ParamByName(RprParamName(i + 1).mid(1)) = built.query.params.at(i);
    try {
        FSDM->DB.SetCommandTimeout(Settings::ReportTimeoutSeconds());
        dataSet->Open();
    } catch (const ESystemError& failure) {
        return fail(QString::fromUtf16(kRprQueryFailed).arg(failure.Message()));
    }
    return dataSet;
}

ReportResult RprRunner::Run(const RprRequest& request, int kind)
{
    const auto failed = [](const QString& why) {
        ReportResult result;
        result.ok = false;
        result.error = why;
        return result;
    };
    QString error;
    const std::unique_ptr<TDataSet> rows = Open(request, &error);
    if (!rows)
        return failed(error);
    ReportResult result;
    switch (RprOutput(kind)) {
    case RprOutput::Chart:
        static_cast<PrintResult&>(result) = CurrentChartForm().ShowChart(*rows, rows->CommandText());
        return result;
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
    // A label report prints one label a record.
    for (rows->First(); !rows->Eof(); rows->Next()) {
        result = PrintReport(mFile->name, rows.get(), nullptr, QString(), options);
        if (!result.ok)
            return result;
    }
    return result;
}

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
        dataSet.SetCommandText(ReplaceProgramDate(query.sql, ProgramDateSql()));
        dataSet.ParamByName(RprParamName(1).mid(1)) = value;
        dataSet.Open();
        if (dataSet.Eof())
            return std::nullopt;
        Step step;
        step.value = dataSet.Fields().first()->AsString();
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
