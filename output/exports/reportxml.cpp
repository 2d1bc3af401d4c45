#include "reportxml.h"

#include "ownerfiles.h"

#include "sqldialect.h"
#include "tdataset.h"
#include "tfield.h"
#include "tsorvanadb.h"

#include <QLocale>
#include <QSaveFile>
#include <QSqlQuery>

#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const char* TypeName(TFieldType type)
{
    switch (type) {
    case ftInteger:
    case ftSmallint:
    case ftLargeint:
    case ftAutoInc:
        return "integer";
    case ftFloat:
    case ftBCD:
        return "float";
    case ftCurrency:
        return "currency";
    case ftBoolean:
        return "boolean";
    case ftDate:
        return "date";
    case ftTime:
        return "time";
    case ftDateTime:
        return "datetime";
    case ftBlob:
        return "binary";
    default:
        return "text";
    }
}

// Appends `text` escaped as QXmlStreamWriter escapes it, in UTF-8; false for a character
// XML cannot hold.
bool AppendEscaped(QByteArray& out, QStringView text, bool attribute)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0x80) {
            switch (c) {
            case u'<':
                out.append("&lt;");
                break;
            case u'>':
                out.append("&gt;");
                break;
            case u'&':
                out.append("&amp;");
                break;
            case u'"':
                out.append("&quot;");
                break;
            default:
                out.append(char(c));
            }
        } else if (c == u'\t' || c == u'\n' || c == u'\r') {
            if (attribute)
                out.append(c == u'\t' ? "&#9;" : c == u'\n' ? "&#10;" : "&#13;");
            else
                out.append(char(c));
        } else if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || QChar::isLowSurrogate(c)) {
            return false;
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            out.append(text.sliced(i, 2).toUtf8());
            ++i;
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
    return true;
}

// Appends a date and time as yyyy-MM-ddTHH:mm:ss.zzz (or its date or time part).
void AppendDateTime(QByteArray& out, TFieldType type, const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    char text[40];
    int length = 0;
    if (type == ftDate)
        length = std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    else if (type == ftTime)
        length = std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.hour(), t.minute(), t.second(), t.msec());
    else
        length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year(), d.month(), d.day(),
                               t.hour(), t.minute(), t.second(), t.msec());
    out.append(text, length);
}

// Appends the value of a column of type `type` in a form that reads the same whatever the
// locale of the reader; `value` as the dataset engine keeps it (TField::Convert). False for a
// character XML cannot hold.
bool AppendValue(QByteArray& out, TFieldType type, const QVariant& value)
{
    switch (type) {
    case ftInteger:
    case ftSmallint:
    case ftLargeint:
    case ftAutoInc:
        out.append(QByteArray::number(value.toLongLong()));
        return true;
    case ftFloat:
    case ftBCD:
    case ftCurrency:
        out.append(QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
        return true;
    case ftBoolean:
        out.append(value.toBool() ? '1' : '0');
        return true;
    case ftDate:
    case ftTime:
    case ftDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (dateTime.isValid())
            AppendDateTime(out, type, dateTime);
        return true;
    }
    case ftBlob:
        out.append(value.toByteArray().toBase64());
        return true;
    default:
        return AppendEscaped(out, value.toString(), false);
    }
}

// The report's XML, written by hand: the same text QXmlStreamWriter writes with automatic
// formatting (four-blank indents, an empty element closed in place), at a fraction of its
// cost for exports of many rows. The text goes to the file in blocks.
class XmlOut
{
public:
    explicit XmlOut(QSaveFile& file) : mFile(file) { mBlock.reserve(kBlock + 4096); }

    void Raw(const char* text) { mBlock.append(text); }
    void Raw(const QByteArray& text) { mBlock.append(text); }
    // `text` escaped; false for a character XML cannot hold.
    bool Escaped(QStringView text, bool attribute) { return AppendEscaped(mBlock, text, attribute); }
    bool Value(TFieldType type, const QVariant& value) { return AppendValue(mBlock, type, value); }
    // Hands the block to the file once it is large (always when `all`).
    void Drain(bool all)
    {
        if (mBlock.isEmpty() || (!all && mBlock.size() < kBlock))
            return;
        mWritten = mWritten && mFile.write(mBlock) == mBlock.size();
        // Keeps the block's room for the next one.
        mBlock.resize(0);
    }
    bool Written() const { return mWritten; }

private:
    static constexpr qsizetype kBlock = 1 << 20;
    QSaveFile& mFile;
    QByteArray mBlock;
    bool mWritten = true;
};

// Writes the document: the root, then one row per call of `nextRow` until it returns false;
// `field(i)` gives column i's value (null for NULL), already in the engine's form.
PrintResult WriteRows(const QString& reportName, const QString& path, const QStringList& names,
                      const std::vector<TFieldType>& types, const std::function<bool()>& nextRow,
                      const std::function<QVariant(int)>& field)
{
    QSaveFile file(path);
    if (const QString failure = OpenOwnerOnlyFile(file); !failure.isEmpty())
        return PrintResult::Failure(u"Dosya yazılamadı: %1 (%2)"_s.arg(path, failure));
    XmlOut xml(file);
    bool valid = true;
    xml.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report name=\"");
    valid = xml.Escaped(reportName, true) && valid;
    // Each field's opening is the same on every row.
    std::vector<QByteArray> openings;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QByteArray opening = "        <field name=\"";
        valid = AppendEscaped(opening, names[i], true) && valid;
        openings.push_back(opening + "\" type=\"" + TypeName(types[size_t(i)]));
    }
    bool first = true;
    while (nextRow()) {
        if (first)
            xml.Raw("\">\n");
        first = false;
        if (names.isEmpty()) {
            xml.Raw("    <row/>\n");
            continue;
        }
        xml.Raw("    <row>\n");
        for (int i = 0; i < int(names.size()); ++i) {
            xml.Raw(openings[size_t(i)]);
            const QVariant value = field(i);
            if (value.isNull()) {
                xml.Raw("\" null=\"1\"/>\n");
                continue;
            }
            xml.Raw("\">");
            valid = xml.Value(types[size_t(i)], value) && valid;
            xml.Raw("</field>\n");
        }
        xml.Raw("    </row>\n");
        xml.Drain(false);
    }
    xml.Raw(first ? "\"/>\n" : "</report>\n");
    xml.Drain(true);
    if (!valid || !xml.Written() || !file.commit())
        return PrintResult::Failure(u"Dosya yazılamadı: %1 (%2)"_s.arg(path, file.errorString()));
    return PrintResult::Success();
}

} // namespace

PrintResult WriteReportXml(TDataSet& dataSet, const QString& reportName, const QString& path)
{
    QStringList names;
    std::vector<TFieldType> types;
    for (const TField* field : dataSet.Fields()) {
        names << field->FieldName();
        types.push_back(field->DataType());
    }
    const QList<TField*> fields = dataSet.Fields();
    bool first = true;
    dataSet.DisableControls();
    PrintResult result;
    try {
        result = WriteRows(
            reportName, path, names, types,
            [&] {
                if (first)
                    dataSet.First();
                else
                    dataSet.Next();
                first = false;
                return !dataSet.Eof();
            },
            [&](int i) {
                const TField& field = *fields[i];
                return field.IsNull() ? QVariant() : TField::Convert(field.Value(), field.DataType());
            });
        dataSet.First();
    } catch (...) {
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
    return result;
}

PrintResult WriteQueryXml(TSorvanaDB& db, const QString& sql, const QVariantList& params, const QString& reportName,
                          const QString& path)
{
    PrintResult result;
    db.ExecRead(sql, params, [&](QSqlQuery& query) {
        const std::vector<ResultColumn> columns = db.Dialect().DescribeResult(query);
        QStringList names;
        std::vector<TFieldType> types;
        for (const ResultColumn& column : columns) {
            names << column.name;
            types.push_back(column.type);
        }
        result = WriteRows(
            reportName, path, names, types, [&] { return db.Next(query); },
            [&](int i) {
                const QVariant raw = query.value(i);
                return raw.isNull() ? QVariant() : TField::Convert(raw, types[size_t(i)]);
            });
    });
    return result;
}
