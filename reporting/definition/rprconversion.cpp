#include "rprconversion.h"

#include "codepage.h"
#include "eabort.h"
#include "gridlayouttext.h"
#include "textutils.h"

#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

bool IsTitleLine(const QString& line)
{
    const QString upper = AsciiUpper(line);
    for (const QString& keyword : {u"L İ S T E S İ"_s, u"R A P O R U"_s, u"LISTESI"_s, u"LİSTESİ"_s, u"RAPORU"_s,
                                   u"REPORT"_s, u"LIST"_s}) {
        if (upper.contains(keyword))
            return true;
    }
    return false;
}

// The text after the first `mark`, or all of it when there is none.
QString After(const QString& text, QChar mark)
{
    const qsizetype at = text.indexOf(mark);
    return at < 0 ? text : text.mid(at + 1);
}

QString Before(const QString& text, QChar mark)
{
    const qsizetype at = text.indexOf(mark);
    return at < 0 ? text : text.left(at);
}

// The field a slot of the detail line names: the text after the marks of the slot's kind,
// without its format and closing bracket.
QString SlotField(const QString& slot)
{
    QString text = slot.trimmed();
    for (const QChar mark : {u'^', u'+', u'~', u'['})
        text = After(text, mark);
    return Before(Before(text, u':'), u']').trimmed();
}

} // namespace

RprConversion ConvertRprText(const QString& text)
{
    QString body = text;
    body.replace(u"\r\n"_s, u"\n"_s);
    const QStringList lines = body.split(u'\n');
    RprConversion result;
    if (lines.isEmpty())
        return result;
    result.sql = lines.first();
    if (const qsizetype order = AsciiUpper(result.sql).indexOf(u"ORDER BY"_s); order >= 0)
        result.sql = result.sql.left(order);

    QList<RprColumn> columns;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const qsizetype ruler = line.indexOf(u"--"_s);
        if (ruler < 0) {
            if (IsTitleLine(line))
                result.caption = line.trimmed();
            continue;
        }
        if (i + 1 >= lines.size())
            continue;
        const QString& detail = lines.at(i + 1);
        const QString& captions = lines.at(i - 1);
        // Each group starts one position after the end of the one before it, so the blanks
        // between groups keep their columns.
        qsizetype start = ruler;
        for (const QString& group : line.mid(ruler).split(u' ')) {
            if (!group.isEmpty()) {
                const QString field = SlotField(detail.mid(start, group.size()));
                if (!field.isEmpty())
                    columns.append({field, captions.mid(start, group.size()).trimmed()});
            }
            start += group.size() + 1;
        }
    }
    if (!columns.isEmpty())
        result.gridDesign = ConvertedLayoutText(columns);
    return result;
}

RprConversion ConvertRprFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ESystemError(u"Dosya okunamadı: "_s + fileName);
    const QByteArray bytes = file.readAll();
    // A UTF-16 or UTF-32 byte-order mark names the encoding; otherwise the file is UTF-8,
    // as the shipped files and the query dialog write them, or else the Turkish code page.
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes);
    if (encoding && *encoding != QStringConverter::Utf8) {
        QStringDecoder decoder(*encoding);
        return ConvertRprText(decoder.decode(bytes));
    }
    return ConvertRprText(DecodeUtf8OrCp1254(bytes));
}
