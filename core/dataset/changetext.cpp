/*
 * Turns the columns of a deleted row into text with one line per column, and parses such text
 * back, including the unmarked form without escapes. Writing starts with a marker line and passes
 * each value through EscapeDeletedValue; since a carriage return or line feed ends a line, texts
 * have theirs escaped. Reading looks at the first line that is not blank: the marker selects exact
 * decoding through Unescaped and base64, anything else selects trimmed and shortened text. Both
 * directions share the prefix constants, so a change on one side needs its match on the other.
 */
#include "changetext.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

const QString kMarker = u"[SILINEN KAYIT 2]"_s;
const QString kNull = u"\\N"_s;
const QString kBinary = u"\\B"_s;
constexpr int kNameWidth = 12;
constexpr int kOldValueLimit = 1000;

QString TimeText(const QTime& time)
{
    return time.toString(time.msec() ? u"hh:mm:ss.zzz"_s : u"hh:mm:ss"_s);
}

QString Escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Doubling the backslash also keeps a text that really starts with \N or \B apart from the
    // NULL and binary marks: the text \N is written \\N, which the reader finds unequal to kNull.
    for (const QChar c : text) {
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else
            out += c;
    }
    return out;
}

QString Unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(i + 1);
        if (next == u'\\')
            out += u'\\';
        else if (next == u'r')
            out += u'\r';
        else if (next == u'n')
            out += u'\n';
        else {
            // Only the backslash is copied and i stays on it, so the next round copies the
            // character behind it.
            out += c;
            continue;
        }
        ++i;
    }
    return out;
}

} // namespace

QString DeletedRowMarker()
{
    return kMarker;
}

QString EscapeDeletedValue(const QVariant& value, TFieldType type)
{
    if (value.isNull() || !value.isValid())
        return kNull;
    // The field's type is asked before the value's own, so a blob that arrives as text still
    // becomes base64.
    if (type == ftBlob)
        return kBinary + QString::fromLatin1(value.toByteArray().toBase64());
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QTime:
        return TimeText(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.date().toString(u"yyyy-MM-dd"_s) + u' ' + TimeText(dt.time());
    }
    case QMetaType::QByteArray:
        return kBinary + QString::fromLatin1(value.toByteArray().toBase64());
    default:
        return Escaped(value.toString());
    }
}

QString WriteDeletedRowText(const QList<DeletedColumn>& columns)
{
    QString text = kMarker + u'\r';
    for (const DeletedColumn& column : columns)
        text += column.name.leftJustified(kNameWidth, u' ') + u": "_s + EscapeDeletedValue(column.value, column.type) +
                u'\r';
    return text;
}

DeletedRowText ReadDeletedRowText(const QString& text)
{
    DeletedRowText row;
    QString normalised = text;
    normalised.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    const QStringList lines = normalised.split(u'\n');
    qsizetype first = 0;
    while (first < lines.size() && lines.at(first).trimmed().isEmpty())
        ++first;
    row.lossless = first < lines.size() && lines.at(first).trimmed() == kMarker;
    for (qsizetype i = row.lossless ? first + 1 : 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Only the first colon separates, so a value such as 12:30:00 keeps its own.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        DeletedValue value;
        value.name = line.left(colon).trimmed();
        if (value.name.isEmpty())
            continue;
        if (!row.lossless) {
            // The cut comes before the trimming, so the blank after the colon counts towards the
            // limit.
            value.text = line.mid(colon + 1, kOldValueLimit).trimmed();
            row.values.append(value);
            continue;
        }
        // The writer puts one blank after the colon; everything after it is the value.
        QString raw = line.mid(colon + 1);
        if (raw.startsWith(u' '))
            raw.remove(0, 1);
        if (raw == kNull) {
            value.isNull = true;
        } else if (raw.startsWith(kBinary)) {
            value.isBinary = true;
            value.bytes = QByteArray::fromBase64(raw.mid(kBinary.size()).toLatin1());
        } else {
            value.text = Unescaped(raw);
        }
        row.values.append(value);
    }
    return row;
}
