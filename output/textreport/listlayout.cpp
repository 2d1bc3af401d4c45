#include "listlayout.h"

#include "appglobals.h"
#include "base/eabort.h"
#include "dialogroutines.h"
#include "ownerfiles.h"
#include "sitefolder.h"
#include "tdataset.h"
#include "tfield.h"
#include "turkishtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHeaderWidth = 105;
constexpr int kLabelColumn = 87;
constexpr int kSlotColumn = 95;
constexpr int kMaxDetailLine = 1000;

QString HeaderLine(const QString& left, const QString& label, const QString& slot)
{
    QString line = (u' ' + left).leftJustified(kLabelColumn, u' ', true);
    line += label.leftJustified(kSlotColumn - kLabelColumn, u' ', true);
    line += slot.leftJustified(kHeaderWidth - kSlotColumn, u' ', true);
    return line;
}

QString TitleSlot(const QString& name)
{
    // "[UNVAN1", blanks and "]": 85 characters.
    return (u'[' + name).leftJustified(84, u' ') + u']';
}

bool IsNumeric(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

} // namespace

QStringList DefaultListLayout(const QList<ListLayoutColumn>& columns, const QString& title, bool translated)
{
    QStringList lines{QString()};
    // No maker's name above the company's own title (the UNVAN1 slot): the first line
    // carries only the date.
    if (translated) {
        lines << HeaderLine(QString(), u"Date  :"_s, u"[BUGUN   ]"_s)
              << HeaderLine(TitleSlot(u"UNVAN1"_s), u"Time  :"_s, u"[>BUSAAT ]"_s)
              << HeaderLine(TitleSlot(u"UNVAN2"_s), u"User  :"_s, u"[PYETKILI]"_s);
    } else {
        lines << HeaderLine(QString(), u"Tarih :"_s, u"[BUGUN   ]"_s)
              << HeaderLine(TitleSlot(u"UNVAN1"_s), u"Saat  :"_s, u"[>BUSAAT ]"_s)
              << HeaderLine(TitleSlot(u"UNVAN2"_s), u"Yetki.:"_s, u"[PYETKILI]"_s);
    }
    lines << u' ' + title << QString();

    QString titles;
    QString rules;
    QString slots;
    for (const ListLayoutColumn& column : columns) {
        const QString token = column.numeric ? (translated ? u"|"_s : u">"_s) + column.fieldName : column.fieldName;
        int width = std::max(column.width, int(token.size()) + 2);
        const QString upper = TurkishUpper(token);
        if (upper == u"TARİH"_s || upper == u"TARIH"_s)
            width = std::max(width, 10);
        titles += u' ' + column.title.leftJustified(width, u' ', true);
        rules += u' ' + QString(width, u'-');
        slots += u" ["_s + token.leftJustified(width - 2, u' ') + u']';
    }
    lines << titles << rules << u'{' + slots.mid(1, kMaxDetailLine) + u'}';
    return lines;
}

void LoadTextReportHeader(const TDataSet& dataSet, const QString& fileName, const QString& title)
{
    QList<ListLayoutColumn> columns;
    for (const TField* field : dataSet.Fields()) {
        if (field->Visible())
            columns.append({field->FieldName(), field->DisplayLabel(), IsNumeric(field->DataType()),
                            field->DisplayWidth()});
    }
    QString error;
    try {
        const QString folder = AppSubFolder(u"Tsr"_s);
        if (QFileInfo::exists(ResolveSitePath(u"Tsr/"_s + fileName)))
            return;
        QFile file(folder + fileName);
        if (!OpenOwnerOnly(file, QIODevice::WriteOnly))
            error = u"Dosya yazılamadı: %1 (%2)"_s.arg(file.fileName(), file.errorString());
        else if (file.write((DefaultListLayout(columns, title, TranslationActive).join(u'\n') + u'\n').toUtf8()) < 0)
            error = u"Dosya yazılamadı: %1 (%2)"_s.arg(file.fileName(), file.errorString());
    } catch (const ESystemError& failure) {
        error = failure.Message();
    }
    if (!error.isEmpty())
        ShowMsg(error);
}
