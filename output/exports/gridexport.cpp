/*
 * Turns a GridSnapshot into an xlsx, tab-separated, HTML or XML file and reads the XML form back
 * into a dataset. ExportGrid picks the folder and a free file name, has WriteGridExport write the
 * file, then hands the path to the current opener. The text and HTML forms use the rows'
 * ready-made texts, while xlsx and XML use the typed values. On the way back ReadXmlRecordSet
 * parses and checks a file, and AppendXmlRecordSet posts its rows. Failures travel as
 * ESystemError, which ExportGrid turns into a failed result.
 */
#include "gridexport.h"

#include "appglobals.h"
#include "datamoduleutils.h"
#include "eabort.h"
#include "ownerfiles.h"
#include "tdataset.h"
#include "tfield.h"
#include "typedsettings.h"
#include "xlsxapi.h"
#include "xlsxbook.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Stands in while no opener is set, so CurrentExportedFileOpener can return a reference in every
// case; its OpenExportedFile just reports failure.
ExportedFileOpener gNotInstalled;
// Not owned and not deleted here: whoever sets it must keep the object alive until another opener
// or null takes its place.
ExportedFileOpener* gOpener = nullptr;

const Settings::Switch kExcelNumberFormatAsGrid{u"Excel"_s, u"Sayi Formati Griddeki Gibi Olsun"_s, u"0"_s};

// `text` with control characters and `unsafe` ones replaced by '_'.
QString ReplaceUnsafe(QString text, QStringView unsafe)
{
    // Replaced one for one, so the length stays the same: with '/' as unsafe, "A/B" and a tab
    // inside "A B" both give "A_B".
    for (QChar& c : text)
        if (c.unicode() < 0x20 || unsafe.contains(c))
            c = u'_';
    return text;
}

// A text cell of the tab-separated export: its own tabs and line breaks would start
// another cell or row.
QString TextCell(QString text)
{
    // Each character becomes one blank, so a CR LF pair inside a cell leaves two. The change is
    // one-way: the exported text no longer shows where the breaks were.
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

// --- XML ---------------------------------------------------------------------------------

struct KindName
{
    // Links a snapshot's value kind, its name in the XML and the field type given to it on
    // reading.
    GridValueKind kind;
    QStringView name;
    TFieldType type;
};

// Used in both directions: KindText goes from kind to name when writing, ParseXmlRecordSet from
// name to type when reading. The names are therefore part of the file format, and changing one
// makes existing files unreadable. A type added here also needs its case in ParseXmlValue, or its
// values stay plain strings.
constexpr KindName kKindNames[] = {
    {GridValueKind::Text, u"Text", ftString},       {GridValueKind::Integer, u"Integer", ftLargeint},
    {GridValueKind::Number, u"Number", ftFloat},    {GridValueKind::Date, u"Date", ftDate},
    {GridValueKind::Time, u"Time", ftTime},         {GridValueKind::DateTime, u"DateTime", ftDateTime},
    {GridValueKind::Boolean, u"Boolean", ftBoolean},
};

QString KindText(GridValueKind kind)
{
    for (const KindName& entry : kKindNames)
        if (entry.kind == kind)
            return entry.name.toString();
    // A kind without a table entry is written as text, a name the reader knows.
    return u"Text"_s;
}

// The value as the XML keeps it: numbers in C form with every digit needed to read the same
// double back, dates in ISO form with milliseconds, Booleans 1/0.
QString XmlValue(GridValueKind kind, const QVariant& value)
{
    // Must stay in step with ParseXmlValue: each form written here is the one that function
    // parses, down to the three digits of milliseconds.
    switch (kind) {
    case GridValueKind::Integer:
        return QString::number(value.toLongLong());
    case GridValueKind::Number:
        // 17 significant digits identify any double exactly: 0.1 is written as 0.10000000000000001
        // and reads back as the same value, which 15 digits would not ensure for every number.
        return QString::number(value.toDouble(), 'g', 17);
    case GridValueKind::Date:
        return value.toDateTime().date().toString(Qt::ISODate);
    case GridValueKind::Time:
        // The date part is dropped; ParseXmlValue puts the time back on a fixed base day.
        return value.toDateTime().time().toString(u"HH:mm:ss.zzz");
    case GridValueKind::DateTime:
        return value.toDateTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz");
    case GridValueKind::Boolean:
        return value.toBool() ? u"1"_s : u"0"_s;
    case GridValueKind::Text:
        break;
    }
    return value.toString();
}

// Characters XML 1.0 cannot hold at all; they are dropped rather than making the file
// unreadable.
QString XmlSafe(QString text)
{
    text.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0
        // allows, so they stay.
        return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
    });
    return text;
}

// Always throws, and the parser relies on it: the code after a failed check goes on as if the
// check had passed, for example by using the table entry it looked up. An empty path, as when
// bytes are parsed without a file, shows as "XML" in the message.
[[noreturn]] void Refuse(const QString& path, const QString& reason)
{
    const QString where = path.isEmpty() ? u"XML"_s : path;
    throw ESystemError(u"%1 okunamadı: %2"_s.arg(where, reason));
}

// Converts one stored value to the type of its field, or refuses the whole file. A missing
// attribute arrives as empty text: a text field takes it as an empty string, while a number, date
// or Boolean field refuses it. Nulls never get here, since the caller handles them first.
QVariant ParseXmlValue(const XmlRecordSetField& field, const QString& text, const QString& path)
{
    bool ok = true;
    QVariant value;
    switch (field.type) {
    case ftLargeint:
        value = text.toLongLong(&ok);
        break;
    case ftFloat:
        value = text.toDouble(&ok);
        break;
    case ftDate: {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        ok = date.isValid();
        value = QDateTime(date, QTime(0, 0));
        break;
    }
    case ftTime: {
        const QTime time = QTime::fromString(text, u"HH:mm:ss.zzz");
        ok = time.isValid();
        // A QDateTime needs a date, so each time of day gets the same fixed base day; that way two
        // times compare by their clock time alone.
        value = QDateTime(QDate(1899, 12, 30), time);
        break;
    }
    case ftDateTime: {
        const QDateTime dateTime = QDateTime::fromString(text, u"yyyy-MM-ddTHH:mm:ss.zzz");
        ok = dateTime.isValid();
        value = dateTime;
        break;
    }
    case ftBoolean:
        // Just the two forms XmlValue writes are accepted; "true" or "yes" refuses the file.
        ok = text == u"1"_s || text == u"0"_s;
        value = text == u"1"_s;
        break;
    // Text fields end here, and ok is still true, so text cannot fail.
    default:
        value = text;
        break;
    }
    if (!ok)
        Refuse(path, u"%1 alanının değeri okunamıyor: %2"_s.arg(field.name, text));
    return value;
}

// --- xlsx --------------------------------------------------------------------------------

// A sheet name the spreadsheet takes: at most 31 characters, none of []:*?/\.
QString SheetName(const QString& title)
{
    // Trimmed a second time because the cut at 31 may leave a blank at the end. The replacement
    // keeps the length, so "Stok/Depo" becomes "Stok_Depo" and the limit counts the same
    // characters as before.
    QString name = ReplaceUnsafe(title.trimmed(), u"[]:*?/\\").left(31).trimmed();
    // The name may not start or end with an apostrophe.
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    // Blank titles and titles made only of apostrophes have nothing left by now, and a sheet needs
    // a name.
    return name.isEmpty() ? u"Sayfa1"_s : name;
}

// The rows of a snapshot into one sheet, the headers and footer bold.
void WriteXlsx(const GridSnapshot& snapshot, const QString& path, const GridExportOptions& options)
{
    XlsxBook book(path, false);
    // The 0-based row of the column titles, and so also the number of rows kept free above them; a
    // negative setting counts as none.
    const int headerRow = std::max(0, options.titleRows);
    // The 0-based index of the last row used. With 2 title rows, 10 data rows and a footer, the
    // column titles are in row 2, the data in rows 3 to 12 and the footer in row 13, which is 2 +
    // 10 + 1. The sum is made in 64 bits so that a huge snapshot cannot overflow it before the
    // check.
    const qint64 lastRow = qint64(headerRow) + qint64(snapshot.rows.size()) + (snapshot.footer.isEmpty() ? 0 : 1);
    if (lastRow >= kMaxSheetRows)
        throw ESystemError(u"%1 yazılamadı: Excel sayfasına en çok %2 satır sığar"_s.arg(path).arg(kMaxSheetRows));
    lxw_worksheet* sheet = book.AddSheet(SheetName(snapshot.title));
    lxw_format* bold = book.AddFormat();
    Xlsx().format_set_bold(bold);
    // Without title rows the column titles take row 0 themselves, so the title appears only as the
    // sheet name.
    if (headerRow > 0)
        book.WriteText(sheet, 0, 0, snapshot.title, bold);
    // Runs parallel to the snapshot's columns, with null for a column that has no picture; the row
    // loop below picks the format by the same index.
    std::vector<lxw_format*> formats;
    for (std::size_t c = 0; c < snapshot.columns.size(); ++c) {
        const GridSnapshotColumn& column = snapshot.columns[c];
        book.WriteText(sheet, lxw_row_t(headerRow), lxw_col_t(c), column.caption, bold);
        const QString picture = XlsxCellPicture(column, options.gridNumberFormat);
        formats.push_back(picture.isEmpty() ? nullptr : book.AddFormat(picture));
        // The wider of the column's own width and its caption, plus 2 for padding, held between 6
        // and 60: a width of 3 under a 10-character caption gives 12, and a width of 200 gives 60.
        const double width =
            std::clamp(double(std::max<qsizetype>(column.width, column.caption.size())) + 2, 6.0, 60.0);
        book.Check(Xlsx().worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr));
    }
    lxw_row_t row = lxw_row_t(headerRow + 1);
    for (const GridSnapshotRow& line : snapshot.rows) {
        // Rows may hold fewer values than there are columns; the cells left over are not written.
        for (std::size_t c = 0; c < snapshot.columns.size() && c < line.values.size(); ++c)
            book.WriteCell(sheet, row, lxw_col_t(c), snapshot.columns[c], line.values[c], formats[c]);
        ++row;
    }
    // By now row is one past the last data row. Empty footer texts are skipped, so those cells
    // stay without content or format.
    for (int c = 0; c < snapshot.footer.size(); ++c)
        if (!snapshot.footer[c].isEmpty())
            book.WriteText(sheet, row, lxw_col_t(c), snapshot.footer[c], bold);
    book.Close();
}

// QSaveFile writes to a temporary file and puts it in place only on commit. If opening, writing or
// committing fails, the steps after it are not tried, and a file already at path keeps its old
// content.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ESystemError(u"%1 yazılamadı: %2"_s.arg(path, file.errorString()));
}

} // namespace

// Makes a name usable as one part of a path. A blank name gives fallback, which is returned as it
// is, without replacing or cutting anything, so callers must pass one that is already fit for a
// file name.
QString SafeFileNamePart(const QString& name, const QString& fallback)
{
    const QString part = ReplaceUnsafe(name.trimmed(), u"/\\:*?\"<>|");
    // A name made only of dots would name the folder itself or its parent.
    if (part.isEmpty() || std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c == u'.'; }))
        return fallback;
    // Room for a time stamp within the file system's 255 bytes, Turkish letters taking two.
    return part.left(64);
}

QString ExportExtension(GridExportFormat format)
{
    switch (format) {
    case GridExportFormat::Xlsx:
        return u"xlsx"_s;
    case GridExportFormat::Text:
        return u"txt"_s;
    case GridExportFormat::Html:
        return u"html"_s;
    case GridExportFormat::Xml:
        return u"xml"_s;
    }
    // Reached by a value that none of the cases names.
    return u"txt"_s;
}

QString ExportFileName(const QString& folder, const QString& baseName, const QString& extension,
                       const QDateTime& now)
{
    // The stamp goes down to the second, so two exports of the same list within one second want
    // the same name; the loop below then tries the endings -2, -3 and so on. The extension is
    // given without its dot.
    const QString stem = QDir(folder).filePath(SafeFileNamePart(baseName, u"Liste"_s) + u'_' + now.toString(u"yyyyMMdd-HHmmss"));
    const QString suffix = extension.isEmpty() ? QString() : u'.' + extension;
    QString path = stem + suffix;
    // Starts at 2 because the name without a number counts as the first. This only finds a free
    // name and creates nothing.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + u'-' + QString::number(n) + suffix;
    return path;
}

// One line for the captions, one per row and one for a footer if there is one. The caption line is
// there even when the snapshot has no rows.
QByteArray GridText(const GridSnapshot& snapshot)
{
    QStringList lines;
    QStringList header;
    for (const GridSnapshotColumn& column : snapshot.columns)
        header.append(TextCell(column.caption));
    lines.append(header.join(u'\t'));
    for (const GridSnapshotRow& row : snapshot.rows) {
        QStringList cells;
        for (const QString& text : row.texts)
            cells.append(TextCell(text));
        lines.append(cells.join(u'\t'));
    }
    if (!snapshot.footer.isEmpty()) {
        QStringList cells;
        for (const QString& text : snapshot.footer)
            cells.append(TextCell(text));
        lines.append(cells.join(u'\t'));
    }
    // Joining puts breaks between the lines only, so the last one gets its own here. The bytes are
    // UTF-8 without a byte order mark.
    return (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
}

// Titles, captions and cell texts all pass through toHtmlEscaped, so a '<' or '&' in the data
// shows as a character and cannot act as markup. Text added here later needs the same.
QByteArray GridHtml(const GridSnapshot& snapshot)
{
    const auto align = [](const GridSnapshotColumn& column) {
        return column.alignment.testFlag(Qt::AlignRight) ? u" style=\"text-align:right\""_s : QString();
    };
    QString html = u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"_s +
                   snapshot.title.toHtmlEscaped() + u"</title>\n</head>\n<body>\n"_s;
    if (!snapshot.title.isEmpty())
        html += u"<h1>"_s + snapshot.title.toHtmlEscaped() + u"</h1>\n"_s;
    html += u"<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<thead>\n<tr>"_s;
    for (const GridSnapshotColumn& column : snapshot.columns)
        html += u"<th>"_s + column.caption.toHtmlEscaped() + u"</th>"_s;
    html += u"</tr>\n</thead>\n<tbody>\n"_s;
    for (const GridSnapshotRow& row : snapshot.rows) {
        html += u"<tr>"_s;
        for (int c = 0; c < row.texts.size(); ++c) {
            // A row may hold more texts than there are columns; the extra cells are written
            // without alignment.
            const QString attribute = std::size_t(c) < snapshot.columns.size() ? align(snapshot.columns[c]) : QString();
            html += u"<td"_s + attribute + u'>' + row.texts[c].toHtmlEscaped() + u"</td>"_s;
        }
        html += u"</tr>\n"_s;
    }
    html += u"</tbody>\n"_s;
    if (!snapshot.footer.isEmpty()) {
        html += u"<tfoot>\n<tr>"_s;
        for (const QString& text : snapshot.footer)
            html += u"<td>"_s + text.toHtmlEscaped() + u"</td>"_s;
        html += u"</tr>\n</tfoot>\n"_s;
    }
    html += u"</table>\n</body>\n</html>\n"_s;
    return html.toUtf8();
}

// Writes the form ParseXmlRecordSet reads: the fields first, then rows with exactly one V per
// field. The footer is left out, and the reader makes no use of the captions.
QByteArray GridXml(const GridSnapshot& snapshot)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(u"RecordSet"_s);
    xml.writeAttribute(u"version"_s, u"1"_s);
    xml.writeAttribute(u"title"_s, XmlSafe(snapshot.title));
    xml.writeStartElement(u"Fields"_s);
    for (const GridSnapshotColumn& column : snapshot.columns) {
        xml.writeEmptyElement(u"Field"_s);
        xml.writeAttribute(u"name"_s, XmlSafe(column.fieldName));
        xml.writeAttribute(u"type"_s, KindText(column.kind));
        // A missing size reads back as 0.
        if (column.width > 0)
            xml.writeAttribute(u"size"_s, QString::number(column.width));
        xml.writeAttribute(u"caption"_s, XmlSafe(column.caption));
    }
    xml.writeEndElement();
    xml.writeStartElement(u"Rows"_s);
    for (const GridSnapshotRow& row : snapshot.rows) {
        xml.writeStartElement(u"Row"_s);
        for (std::size_t c = 0; c < snapshot.columns.size(); ++c) {
            // A row shorter than the column list is filled up with nulls, because the reader
            // refuses a row whose value count differs from its field count.
            const QVariant value = c < row.values.size() ? row.values[c] : QVariant();
            if (!value.isValid() || value.isNull()) {
                xml.writeEmptyElement(u"V"_s);
                // Nulls carry their own mark, so they stay distinct from an empty text.
                xml.writeAttribute(u"null"_s, u"1"_s);
                continue;
            }
            // As an attribute, so line breaks and blanks come back exactly as written.
            xml.writeEmptyElement(u"V"_s);
            xml.writeAttribute(u"v"_s, XmlSafe(XmlValue(snapshot.columns[c].kind, value)));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// The options matter only for xlsx. The other three forms are built completely in memory before
// path is touched. An existing file is replaced; finding a free name is ExportFileName's work.
void WriteGridExport(const GridSnapshot& snapshot, GridExportFormat format, const QString& path,
                     const GridExportOptions& options)
{
    switch (format) {
    case GridExportFormat::Xlsx:
        WriteXlsx(snapshot, path, options);
        return;
    case GridExportFormat::Text:
        WriteBytes(path, GridText(snapshot));
        return;
    case GridExportFormat::Html:
        WriteBytes(path, GridHtml(snapshot));
        return;
    case GridExportFormat::Xml:
        WriteBytes(path, GridXml(snapshot));
        return;
    }
}

// Reads strictly in order and refuses the whole file at the first fault, so a caller gets a
// complete record set or an exception. In the result each row has as many values as there are
// fields, in the same order, which AppendXmlRecordSet depends on.
XmlRecordSet ParseXmlRecordSet(const QByteArray& bytes, const QString& path)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement())
        Refuse(path, xml.hasError() ? xml.errorString() : u"dosya boş"_s);
    if (xml.name() != u"RecordSet"_s)
        Refuse(path, u"kayıt dosyası değil"_s);
    if (xml.attributes().value(u"version"_s) != u"1"_s)
        Refuse(path, u"sürüm %1 okunamıyor"_s.arg(xml.attributes().value(u"version"_s).toString()));
    XmlRecordSet recordSet;
    recordSet.title = xml.attributes().value(u"title"_s).toString();
    bool fieldsRead = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Fields"_s) {
            while (xml.readNextStartElement()) {
                if (xml.name() != u"Field"_s)
                    Refuse(path, u"beklenmeyen öğe %1"_s.arg(xml.name().toString()));
                XmlRecordSetField field;
                field.name = xml.attributes().value(u"name"_s).toString();
                if (field.name.isEmpty())
                    Refuse(path, u"alan adı yok"_s);
                const QStringView type = xml.attributes().value(u"type"_s);
                const auto known = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                                [&type](const KindName& entry) { return entry.name == type; });
                if (known == std::end(kKindNames))
                    Refuse(path, u"%1 alanının türü bilinmiyor: %2"_s.arg(field.name, type.toString()));
                field.type = known->type;
                // A missing or unreadable size gives 0, not an error.
                field.size = xml.attributes().value(u"size"_s).toInt();
                recordSet.fields.push_back(field);
                // Moves on to the end of this Field. Without it the next readNextStartElement
                // would meet that end, return false and stop the list after the first field.
                xml.skipCurrentElement();
            }
            fieldsRead = true;
        } else if (xml.name() == u"Rows"_s) {
            // Values are converted by the type of the field at their position, so the fields must
            // be known first.
            if (!fieldsRead)
                Refuse(path, u"alanlar satırlardan önce gelmeli"_s);
            while (xml.readNextStartElement()) {
                if (xml.name() != u"Row"_s)
                    Refuse(path, u"beklenmeyen öğe %1"_s.arg(xml.name().toString()));
                std::vector<QVariant> row;
                while (xml.readNextStartElement()) {
                    // row.size() is the position of the value about to be read. With 3 fields a
                    // fourth V finds it at 3 and is refused before it could index past the fields;
                    // an element with another name gets the same message.
                    if (xml.name() != u"V"_s || row.size() >= recordSet.fields.size())
                        Refuse(path, u"%1. satırda fazla değer var"_s.arg(recordSet.rows.size() + 1));
                    const QXmlStreamAttributes attributes = xml.attributes();
                    if (attributes.value(u"null"_s) == u"1"_s)
                        row.emplace_back();
                    else
                        row.push_back(ParseXmlValue(recordSet.fields[row.size()],
                                                    attributes.value(u"v"_s).toString(), path));
                    xml.skipCurrentElement();
                }
                if (row.size() != recordSet.fields.size())
                    Refuse(path, u"%1. satırda eksik değer var"_s.arg(recordSet.rows.size() + 1));
                recordSet.rows.push_back(std::move(row));
            }
        } else {
            // Unknown elements beside Fields and Rows are passed over with all their content,
            // while unknown ones inside those two are refused.
            xml.skipCurrentElement();
        }
    }
    // readNextStartElement returns false for malformed XML as well as for the end of an element,
    // so leaving the loop does not yet mean the file was read to its end.
    if (xml.hasError())
        Refuse(path, xml.errorString());
    if (!fieldsRead)
        Refuse(path, u"alan listesi yok"_s);
    return recordSet;
}

// The whole file is read into memory; path goes on to the parser only for its messages.
XmlRecordSet ReadXmlRecordSet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Refuse(path, file.errorString());
    return ParseXmlRecordSet(file.readAll(), path);
}

// Adds each row as a new record and returns how many were posted. Fields are matched by name, and
// those the dataset lacks are ignored. If a row fails, the rows posted before it are not taken
// back here: a failure in the fourth leaves three posted, and the exception goes on to the caller.
int AppendXmlRecordSet(const XmlRecordSet& recordSet, TDataSet& dataSet)
{
    std::vector<TField*> targets;
    for (const XmlRecordSetField& field : recordSet.fields)
        targets.push_back(dataSet.FindField(field.name));
    int appended = 0;
    for (const std::vector<QVariant>& row : recordSet.rows) {
        dataSet.Append();
        try {
            // Fields that hold no stored data, read-only ones and auto-increment ones are left
            // alone, so a new record does not take over its old number from the file. Nulls are
            // set like other values.
            for (std::size_t c = 0; c < targets.size(); ++c)
                if (targets[c] && targets[c]->IsData() && !targets[c]->ReadOnly() && targets[c]->DataType() != ftAutoInc)
                    targets[c]->SetValue(row[c]);
            dataSet.Post();
        } catch (...) {
            // Drops the half-filled record, so the dataset is not left in the middle of an insert
            // when the exception leaves.
            dataSet.Cancel();
            throw;
        }
        ++appended;
    }
    return appended;
}

PrintResult ExportedFileOpener::OpenExportedFile(const QString& /*path*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoExportedFileOpener));
}

PrintResult DesktopExportedFileOpener::OpenExportedFile(const QString& path)
{
    // fromLocalFile escapes the path; parsed as a plain URL, a '#' or '%' in a file name would
    // change its meaning.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return PrintResult::Failure(u"%1 açılamadı"_s.arg(path));
    return PrintResult::Success();
}

ExportedFileOpener& CurrentExportedFileOpener()
{
    return gOpener ? *gOpener : gNotInstalled;
}

// Null goes back to the built-in opener that reports failure.
void SetExportedFileOpener(ExportedFileOpener* opener)
{
    gOpener = opener;
}

QString ListExportFolder()
{
    if (UserFolder.isEmpty())
        return EnsureUsersFolder();
    // mkpath also succeeds when the folder is already there, so this fails only if it cannot be
    // made.
    if (!QDir().mkpath(UserFolder))
        throw ESystemError(u"Klasör oluşturulamadı: %1"_s.arg(UserFolder));
    return UserFolder;
}

// Only ESystemError becomes a failed result; other exceptions reach the caller. The path is set
// before writing starts, so a failed write still tells which file was meant, while a folder
// failure leaves it unset.
GridExportResult ExportGrid(const GridSnapshot& snapshot, GridExportFormat format, const QString& folder,
                            const QString& baseName, const GridExportOptions& options)
{
    GridExportResult result;
    try {
        const QString target = folder.isEmpty() ? ListExportFolder() : folder;
        if (!QDir().mkpath(target))
            throw ESystemError(u"Klasör oluşturulamadı: %1"_s.arg(target));
        result.path = ExportFileName(target, baseName, ExportExtension(format), QDateTime::currentDateTime());
        WriteGridExport(snapshot, format, result.path, options);
    } catch (const ESystemError& error) {
        result.result = PrintResult::Failure(error.Message());
        return result;
    }
    // Runs only after the file is written. If opening fails, the result is a failure although the
    // export exists at result.path.
    result.result = CurrentExportedFileOpener().OpenExportedFile(result.path);
    return result;
}

namespace Settings {
// The only way to the switch, which is local to this file. The export functions do not ask it
// themselves; they go by options.gridNumberFormat alone.
bool ExcelNumberFormatAsGrid()
{
    return Value(kExcelNumberFormatAsGrid);
}
} // namespace Settings
