/*
 * Turns a dataset into CSV bytes gathered in a memory buffer that is written out in large blocks.
 * Each value is formatted by its column's kind, and one that does not convert to that kind falls
 * back to quoted text. Any failure to open, write or flush ends in one place that throws, after
 * removing a file already opened.
 */
#include "datasetcsv.h"

#include "eabort.h"
#include "ownerfiles.h"
#include "tdataset.h"
#include "tfield.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kFlushBytes = 1 << 20;

// Fills from the right with leading zeros, so 7 in width 2 gives "07". Higher digits that do not
// fit are dropped; the value must not be negative and the width at most 12.
void AppendDigits(QByteArray& out, int value, int width)
{
    char digits[12];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(digits, width);
}

void AppendDate(QByteArray& out, QDate date)
{
    AppendDigits(out, date.day(), 2);
    out += '.';
    AppendDigits(out, date.month(), 2);
    out += '.';
    AppendDigits(out, date.year(), 4);
}

void AppendTime(QByteArray& out, QTime time)
{
    AppendDigits(out, time.hour(), 2);
    out += ':';
    AppendDigits(out, time.minute(), 2);
    out += ':';
    AppendDigits(out, time.second(), 2);
}

// `utf8` between quotes with its quotes doubled, then the separator.
void AppendQuoted(QByteArray& out, const QByteArray& utf8, bool inert)
{
    out += '"';
    // A spreadsheet program reads these first characters as the start of a formula.
    if (inert && !utf8.isEmpty() && QByteArrayView("=+-@\t\r").contains(utf8.front()))
        out += '\'';
    // Searching bytes is enough, because in UTF-8 a quote byte never occurs inside a longer
    // character. The text 5" boru becomes "5"" boru"; with its separator.
    if (!utf8.contains('"')) {
        out += utf8;
    } else {
        for (const char c : utf8) {
            out += c;
            if (c == '"')
                out += '"';
        }
    }
    out += "\";";
}

void AppendText(QByteArray& out, const QString& text)
{
    AppendQuoted(out, text.toUtf8(), true);
}

// A value of a known kind whose text holds neither quotes nor the characters that start a
// formula.
void AppendPlain(QByteArray& out, const auto& write)
{
    out += '"';
    write();
    out += "\";";
}

// Breaking out of the switch means the value did not fit its kind and is written as text. The
// number -5 is therefore written as "-5", while the text -5 gets the leading apostrophe.
void AppendValue(QByteArray& out, const QVariant& value, GridValueKind kind)
{
    if (!value.isValid() || value.isNull()) {
        out += "\"\";";
        return;
    }
    switch (kind) {
    case GridValueKind::Integer: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (!ok)
            break;
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        AppendPlain(out, [&] { out.append(digits, end - digits); });
        return;
    }
    case GridValueKind::Number: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // Infinity and NaN have no numeric form here and go out as text.
        if (!ok || !std::isfinite(number))
            break;
        // Fifteen significant digits, as printf's %.15g gives them, with a decimal comma.
        char digits[32];
        char* const end = std::to_chars(digits, digits + sizeof digits, number, std::chars_format::general, 15).ptr;
        // to_chars writes a point whatever the locale, so 1234.5 becomes 1234,5.
        std::replace(digits, end, '.', ',');
        AppendPlain(out, [&] { out.append(digits, end - digits); });
        return;
    }
    case GridValueKind::Date:
    case GridValueKind::Time:
    case GridValueKind::DateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.isValid())
            break;
        AppendPlain(out, [&] {
            if (kind == GridValueKind::Time) {
                AppendTime(out, dateTime.time());
                return;
            }
            AppendDate(out, dateTime.date());
            // A date and time at midnight is written as its date alone.
            if (kind == GridValueKind::DateTime && dateTime.time() != QTime(0, 0)) {
                out += ' ';
                AppendTime(out, dateTime.time());
            }
        });
        return;
    }
    case GridValueKind::Boolean:
        out += value.toBool() ? "\"True\";" : "\"False\";";
        return;
    case GridValueKind::Text:
        break;
    }
    AppendText(out, value.toString());
}

} // namespace

void WriteDataSetCsv(const QString& fileName, const TDataSet& dataSet)
{
    QFile file(fileName);
    bool opened = false;
    const auto fail = [&file, &fileName, &opened] {
        // The reason is read first, because closing and removing the file can reset the error
        // text.
        const QString reason = file.errorString();
        // A half-written file is no export.
        if (opened) {
            file.close();
            file.remove();
        }
        throw ESystemError(u"%1 yazılamadı: %2"_s.arg(fileName, reason));
    };
    // A folder in the file's place would be opened and then refused; it is named at once.
    if (QFileInfo(fileName).isDir() || !OpenOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Truncate))
        fail();
    // From here on a failure deletes the file; before this, a file that could not be opened is
    // left alone.
    opened = true;
    // Fields and kinds share one index, so each column's kind is worked out once and not per cell.
    std::vector<const TField*> fields;
    std::vector<GridValueKind> kinds;
    for (const TField* field : dataSet.Fields()) {
        fields.push_back(field);
        kinds.push_back(ValueKindOfType(field->DataType()));
    }
    QByteArray buffer;
    // The size is checked only after a whole row, so the extra 64 KB lets a usual last row run
    // past the limit without the buffer growing.
    buffer.reserve(kFlushBytes + 64 * 1024);
    const auto flush = [&] {
        // A short write, as on a full disk, counts as a failure.
        if (file.write(buffer) != buffer.size())
            fail();
        // Keeps its room for the next lines.
        buffer.resize(0);
    };
    // The mark tells spreadsheet programs the file is UTF-8.
    buffer += "\xEF\xBB\xBF";
    for (const TField* field : fields)
        AppendQuoted(buffer, field->FieldName().toUtf8(), false);
    buffer += "\r\n";
    // A closed dataset gives a file with the header line only.
    const int rows = dataSet.Active() ? dataSet.RecordCount() : 0;
    for (int row = 0; row < rows; ++row) {
        for (std::size_t c = 0; c < fields.size(); ++c)
            AppendValue(buffer, dataSet.ValueAt(row, *fields[c]), kinds[c]);
        buffer += "\r\n";
        if (buffer.size() >= kFlushBytes)
            flush();
    }
    flush();
    // Errors in QFile's own buffer show up here, while the file can still be reported and removed;
    // close returns no result.
    if (!file.flush())
        fail();
    file.close();
}

QString CsvBaseName(const QString& sheetName)
{
    QString name = sheetName;
    // Upper-casing comes first so that lower-case endings match below: "rapor.xls" becomes
    // "RAPOR". Letters outside a to z, such as ş, stay as they are.
    for (QChar& c : name)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    name.remove(u".XLS"_s);
    name.remove(u".RPR"_s);
    return name;
}

QByteArray CsvField(const QVariant& value, GridValueKind kind)
{
    QByteArray out;
    AppendValue(out, value, kind);
    return out;
}
