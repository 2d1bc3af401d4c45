#include "classictemplates.h"

#include "base/eabort.h"
#include "inifile.h"
#include "ownerfiles.h"
#include "sitefolder.h"
#include "typedsettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDetailNameWidth = 20;

const Settings::Switch kDetailListExcel{u"StdForm"_s, u"Detay Listede Excel Aktif"_s, u"1"_s};

} // namespace

QString ClassicTemplateName(const QString& componentName, ClassicTemplate kind)
{
    switch (kind) {
    case ClassicTemplate::List:
        return componentName.left(8) + u".Lst"_s;
    case ClassicTemplate::Record:
        return componentName.left(8) + u".Rpf"_s;
    case ClassicTemplate::DetailList:
        return u'D' + componentName.left(7) + u".Lst"_s;
    case ClassicTemplate::DetailRecord:
        break;
    }
    return u'D' + componentName.left(7) + u".Rpf"_s;
}

QString FindClassicTemplate(const QString& fileName)
{
    const QString path = ResolveSitePath(u"Tsr/"_s + fileName);
    const QFileInfo info(path);
    return info.exists() && info.isFile() ? path : QString();
}

QString ListTemplateBrand(const QString& companyTitle)
{
    const QString title = companyTitle.trimmed();
    return title.isEmpty() ? u"Kavix"_s : title;
}

bool ClassicListColumn::Numeric() const
{
    return fieldExists && (IsNumericFieldType(type) || type == ftBoolean);
}

bool DetailListToSpreadsheet()
{
    return Settings::Value(kDetailListExcel);
}

QStringList DetailRecordTemplateLines(const QStringList& fieldNames)
{
    QStringList lines;
    lines.reserve(fieldNames.size());
    for (const QString& name : fieldNames)
        lines.append(name.leftJustified(kDetailNameWidth, u' ') + u" : ["_s + name + u']');
    return lines;
}

bool WriteTemplateIfMissing(const QString& fileName, const QStringList& lines)
{
    const QString folder = AppSubFolder(u"Tsr"_s);
    if (!FindClassicTemplate(fileName).isEmpty())
        return true;
    QSaveFile file(folder + fileName);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly) || file.write((lines.join(u'\n') + u'\n').toUtf8()) < 0 || !file.commit())
        throw ESystemError(u"Dosya yazılamadı: %1 (%2)"_s.arg(folder + fileName, file.errorString()));
    return true;
}

QString RecordReportChoice::ReportName(const QString& componentName, int index) const
{
    if (!NeedsPicker())
        return componentName;
    return index >= 0 && index < values.size() ? values.at(index) : QString();
}

RecordReportChoice ReadRecordReportChoice(IniFile& design, const QString& componentName)
{
    const QString reports = QString::fromUtf16(kReportsSection);
    RecordReportChoice choice;
    choice.keys = design.Keys(reports);
    // A key with an empty value reads as missing, as every key of the design file does.
    choice.keys.removeIf([&](const QString& key) { return design.ReadString(reports, key).isEmpty(); });
    if (choice.keys.isEmpty()) {
        design.WriteString(reports, componentName + u" Formu"_s, componentName);
        choice.keys = {componentName + u" Formu"_s};
    }
    for (const QString& key : std::as_const(choice.keys))
        choice.values.append(design.ReadString(reports, key));

    const QString print = QString::fromUtf16(kPrintSection);
    const QString laidOutKey = QString::fromUtf16(kLaidOutKey);
    QString kind = design.ReadString(print, laidOutKey).trimmed();
    if (kind.isEmpty()) {
        kind = u"1"_s;
        design.WriteString(print, laidOutKey, kind);
    }
    choice.laidOut = kind == u"1"_s;
    return choice;
}

RecordPrintPlan PlanRecordPrint(const QString& reportName, bool laidOut, bool hasRecordDetail, bool hasDetail)
{
    using Role = ClassicDataSetRole;
    RecordPrintPlan plan;
    plan.laidOut = laidOut;
    if (laidOut) {
        plan.fileName = reportName + u".FR3"_s;
        plan.slot1 = Role::List;
        plan.slot2 = hasRecordDetail ? Role::RecordDetail : Role::None;
        plan.slot3 = hasDetail ? Role::Detail : Role::None;
        return plan;
    }
    plan.fileName = reportName + u".Rpf"_s;
    plan.master = Role::List;
    plan.detail = hasDetail ? Role::Detail : hasRecordDetail ? Role::RecordDetail : Role::List;
    return plan;
}
