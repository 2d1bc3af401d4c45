/*
 * Writes one .xlsx file. The constructor reserves the path and opens the book, sheets, formats and
 * cells follow, and Close finishes it. A non-null mBook marks the book as unfinished, which is
 * what the destructor goes by. WriteCell picks a number, date or text cell by the column's kind,
 * and Check turns the library's error codes into exceptions. XlsxCellPicture supplies the picture
 * for AddFormat; without one a date cell would show as a plain number.
 */
#include "xlsxbook.h"

#include "eabort.h"
#include "ownerfiles.h"
#include "xlsxapi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxCellText = 32767;

bool IsNumberKind(GridValueKind kind)
{
    return kind == GridValueKind::Integer || kind == GridValueKind::Number;
}

bool IsDateKind(GridValueKind kind)
{
    return kind == GridValueKind::Date || kind == GridValueKind::Time || kind == GridValueKind::DateTime;
}

// A picture of the grid in the spreadsheet's terms: minutes are "mm" there, and the
// spreadsheet has no milliseconds. A printf-style picture has no equivalent: empty.
QString SpreadsheetPicture(const QString& picture)
{
    if (picture.contains(u'%'))
        return {};
    // For example "dd.mm.yyyy hh:nn" becomes "dd.mm.yyyy hh:mm"; the spreadsheet reads "mm" as
    // minutes next to hours or seconds and as months elsewhere.
    QString result = picture;
    result.replace(u"nn"_s, u"mm"_s, Qt::CaseInsensitive);
    result.remove(u"zzz"_s, Qt::CaseInsensitive);
    return result;
}

QString DefaultDatePicture(GridValueKind kind)
{
    switch (kind) {
    case GridValueKind::Date:
        return u"dd.mm.yyyy"_s;
    case GridValueKind::Time:
        return u"hh:mm:ss"_s;
    default:
        return u"dd.mm.yyyy hh:mm:ss"_s;
    }
}

} // namespace

XlsxBook::XlsxBook(const QString& path, bool rowByRow)
    : mPath(path)
{
    // The library reports a missing folder only on stderr at the end.
    if (!QFileInfo(path).absoluteDir().exists())
        throw ESystemError(u"%1 yazılamadı: klasör yok"_s.arg(path));
    // The library writes the file by name and keeps the mode of the one it finds.
    if (!ReserveOwnerOnlyFile(path))
        throw ESystemError(u"%1 yazılamadı"_s.arg(path));
    // Held in a variable because constData() must stay valid throughout the call.
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = rowByRow ? LXW_TRUE : LXW_FALSE;
    mBook = Xlsx().workbook_new_opt(name.constData(), &options);
    if (!mBook) {
        // The reserved file is removed here because the destructor does not run for a constructor
        // that throws.
        QFile::remove(path);
        throw ESystemError(u"%1 yazılamadı"_s.arg(path));
    }
}

XlsxBook::~XlsxBook()
{
    // Only when Close did not finish: the half-made book is dropped.
    if (mBook) {
        // Closing is also what frees the book. It may write the file, so the removal comes after
        // it, and its error is ignored because a destructor must not throw.
        Xlsx().workbook_close(mBook);
        QFile::remove(mPath);
    }
}

lxw_worksheet* XlsxBook::AddSheet(const QString& name)
{
    lxw_worksheet* sheet = Xlsx().workbook_add_worksheet(mBook, name.toUtf8().constData());
    if (!sheet)
        throw ESystemError(u"%1 yazılamadı: sayfa adı %2 kullanılamıyor"_s.arg(mPath, name));
    return sheet;
}

// The format belongs to the book, which frees it on closing; callers must not free it or use it
// after Close.
lxw_format* XlsxBook::AddFormat(const QString& picture)
{
    lxw_format* format = Xlsx().workbook_add_format(mBook);
    if (!picture.isEmpty())
        Xlsx().format_set_num_format(format, picture.toUtf8().constData());
    return format;
}

void XlsxBook::WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const GridSnapshotColumn& column,
                         const QVariant& value, lxw_format* format)
{
    if (!value.isValid() || value.isNull())
        return;
    // A value that does not convert, or is infinite or NaN, falls through to the text cell at the
    // end.
    if (IsNumberKind(column.kind)) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok && std::isfinite(number)) {
            Check(Xlsx().worksheet_write_number(sheet, row, col, number, format));
            return;
        }
    } else if (IsDateKind(column.kind)) {
        const QDateTime dateTime = value.toDateTime();
        // The spreadsheet counts days from 1900; a time alone sits on its first day.
        if (dateTime.isValid() && (column.kind == GridValueKind::Time || dateTime.date().year() >= 1900)) {
            // For a time column year, month and day stay 0, and the library then stores only the
            // fraction of a day: 06:00 becomes 0.25.
            lxw_datetime cell{};
            if (column.kind != GridValueKind::Time) {
                const QDate date = dateTime.date();
                cell.year = date.year();
                cell.month = date.month();
                cell.day = date.day();
            }
            const QTime time = dateTime.time();
            cell.hour = time.hour();
            cell.min = time.minute();
            // Milliseconds go into the fraction: 30 s and 250 ms give 30.25.
            cell.sec = time.second() + time.msec() / 1000.0;
            Check(Xlsx().worksheet_write_datetime(sheet, row, col, &cell, format));
            return;
        }
    }
    WriteText(sheet, row, col, column.kind == GridValueKind::Text ? value.toString() : SnapshotText(column, value),
              format);
}

void XlsxBook::WriteText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QString& text, lxw_format* format)
{
    // Cut before the conversion, so the limit counts UTF-16 units and not bytes: "ş" counts once
    // although it takes two bytes in UTF-8.
    const QByteArray utf8 = QStringView(text).left(kMaxCellText).toUtf8();
    Check(Xlsx().worksheet_write_string(sheet, row, col, utf8.constData(), format));
}

void XlsxBook::Check(lxw_error error) const
{
    if (error != LXW_NO_ERROR)
        throw ESystemError(u"%1 yazılamadı: %2"_s.arg(mPath, QString::fromUtf8(Xlsx().lxw_strerror(error))));
}

void XlsxBook::Close()
{
    lxw_workbook* book = mBook;
    // Cleared first because workbook_close frees the book even when it fails; otherwise the
    // destructor would close it a second time after the throw below. Close may therefore be called
    // only once.
    mBook = nullptr;
    const lxw_error closed = Xlsx().workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(mPath);
        throw ESystemError(u"%1 yazılamadı: %2"_s.arg(mPath, QString::fromUtf8(Xlsx().lxw_strerror(closed))));
    }
}

// A grid picture containing "%" comes back empty from SpreadsheetPicture: a date column then takes
// the default picture, while a number column goes without one. Other kinds get none.
QString XlsxCellPicture(const GridSnapshotColumn& column, bool gridNumberFormat)
{
    QString picture;
    if (IsDateKind(column.kind)) {
        if (gridNumberFormat)
            picture = SpreadsheetPicture(column.displayFormat);
        if (picture.isEmpty())
            picture = DefaultDatePicture(column.kind);
    } else if (IsNumberKind(column.kind) && gridNumberFormat) {
        picture = SpreadsheetPicture(column.displayFormat);
    }
    return picture;
}
