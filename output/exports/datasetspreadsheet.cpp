#include "datasetspreadsheet.h"

#include "eabort.h"
#include "gridsnapshot.h"
#include "tdataset.h"
#include "tfield.h"
#include "xlsxapi.h"
#include "xlsxbook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Rows and columns of the layout, counted from 0 as the library counts them.
constexpr lxw_row_t kTitleRow = 2;
constexpr lxw_row_t kColumnTitleRow = 4;
constexpr lxw_row_t kFirstDataRow = 5;
// The header block's fonts reach to column Z.
constexpr lxw_col_t kHeaderColumns = 26;

// Excel colour values are blue-green-red; the library takes red-green-blue.
constexpr lxw_color_t FromExcelColour(std::uint32_t bgr)
{
    return ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

constexpr lxw_color_t kColumnTitleBack = FromExcelColour(8404992);
constexpr lxw_color_t kDataBack = FromExcelColour(13434879);
constexpr lxw_color_t kSummaryBack = FromExcelColour(4194432);
constexpr lxw_color_t kTitleColour = FromExcelColour(8388608);

constexpr double kColumnTitleFont = 13;
constexpr double kDataFont = 11;
constexpr double kSummaryFont = 15;

bool IsNumberKind(GridValueKind kind)
{
    return kind == GridValueKind::Integer || kind == GridValueKind::Number;
}

void SetFont(lxw_format* format, double size, bool bold)
{
    Xlsx().format_set_font_name(format, "Arial");
    Xlsx().format_set_font_size(format, size);
    if (bold)
        Xlsx().format_set_bold(format);
}

void SetColumnTitleLook(lxw_format* format)
{
    SetFont(format, kColumnTitleFont, true);
    Xlsx().format_set_font_color(format, LXW_COLOR_WHITE);
    Xlsx().format_set_bg_color(format, kColumnTitleBack);
    Xlsx().format_set_border(format, LXW_BORDER_THIN);
}

void SetDataLook(lxw_format* format)
{
    SetFont(format, kDataFont, false);
    Xlsx().format_set_bg_color(format, kDataBack);
    Xlsx().format_set_border(format, LXW_BORDER_THIN);
}

void SetSummaryLook(lxw_format* format)
{
    SetFont(format, kSummaryFont, true);
    Xlsx().format_set_font_color(format, LXW_COLOR_WHITE);
    Xlsx().format_set_bg_color(format, kSummaryBack);
    Xlsx().format_set_border(format, LXW_BORDER_DOUBLE);
    Xlsx().format_set_text_wrap(format);
}

// Characters a number takes in the spreadsheet's general form, near enough for the column
// width: its whole digits, the sign and, for a fraction, a separator and two places.
int NumberChars(double value)
{
    if (!std::isfinite(value))
        return 5;
    const double magnitude = std::fabs(value);
    const int digits = magnitude < 10 ? 1 : std::min(15, int(std::log10(magnitude)) + 1);
    return digits + (value < 0 ? 1 : 0) + (magnitude != std::floor(magnitude) ? 3 : 0);
}

// The width in characters the cell of `value` needs, near enough for the column width.
qsizetype CellChars(const GridSnapshotColumn& column, const QVariant& value, qsizetype pictureChars)
{
    switch (column.kind) {
    case GridValueKind::Integer:
    case GridValueKind::Number:
        return NumberChars(value.toDouble()) + (pictureChars > 0 ? 4 : 0);
    case GridValueKind::Date:
    case GridValueKind::Time:
    case GridValueKind::DateTime:
        return pictureChars;
    case GridValueKind::Boolean:
        return 5;
    case GridValueKind::Text:
        break;
    }
    return value.toString().size();
}

// The column width fitting its widest cell: the titles' and sums' larger bold fonts take
// more room than the data's.
double FittedWidth(qsizetype titleChars, qsizetype dataChars, qsizetype sumChars)
{
    const double needed = std::max({titleChars * 1.3, dataChars * 1.05, sumChars * 1.45});
    return std::clamp(needed + 2, 4.0, 255.0);
}

struct Column
{
    const TField* field = nullptr;
    GridSnapshotColumn look;
    lxw_format* data = nullptr;
    lxw_format* summary = nullptr;
    qsizetype pictureChars = 0;
    qsizetype widest = 0;
    double sum = 0;
};

class SheetWriter
{
public:
    SheetWriter(const TDataSet& dataSet, const QStringList& fieldNames, const QString& path,
                const SpreadsheetHeader& header)
        : mDataSet(dataSet), mHeader(header), mBook(path, true)
    {
        for (const QString& name : fieldNames) {
            const TField* field = dataSet.FindField(name);
            if (!field)
                continue;
            Column column;
            column.field = field;
            column.look = SnapshotColumn(*field);
            const QString picture = XlsxCellPicture(column.look, header.gridNumberFormat);
            column.pictureChars = picture.size();
            column.data = Format(mDataFormats, picture, SetDataLook);
            if (IsNumberKind(column.look.kind)) {
                column.summary = Format(mSummaryFormats, picture, SetSummaryLook);
                mHasNumbers = true;
            }
            mColumns.push_back(column);
        }
        mRows = dataSet.Active() ? dataSet.RecordCount() : 0;
    }

    void Write()
    {
        if (qint64(kFirstDataRow) + mRows + 1 > kMaxSheetRows)
            throw ESystemError(u"%1 yazılamadı: Excel sayfasına en çok %2 satır sığar"_s.arg(mBook.Path()).arg(kMaxSheetRows));
        mSheet = mBook.AddSheet(mHeader.sheetName.isEmpty() ? QString::fromUtf16(kSpreadsheetBrand) : mHeader.sheetName);
        // The last column of the header block: the one of the last exported field, named
        // with at most two letters.
        const QByteArray last = ExcelColumnName(int(mColumns.size())).toLatin1();
        mLastColumn = Xlsx().lxw_name_to_col(last.constData());
        WriteHeaderBlock();
        WriteColumnTitles();
        WriteRows();
        WriteSums();
        for (std::size_t c = 0; c < mColumns.size(); ++c) {
            const Column& column = mColumns[c];
            const double width = FittedWidth(column.look.caption.size(), column.widest,
                                             column.summary ? NumberChars(column.sum) : 0);
            mBook.Check(Xlsx().worksheet_set_column(mSheet, lxw_col_t(c), lxw_col_t(c), width, nullptr));
        }
        mBook.Close();
    }

private:
    // One format for each look and picture: the library looks a format up by its whole
    // content at every cell unless the format object is the first of its kind.
    lxw_format* Format(std::map<QString, lxw_format*>& formats, const QString& picture, void (*look)(lxw_format*))
    {
        lxw_format*& format = formats[picture];
        if (!format) {
            format = mBook.AddFormat(picture);
            look(format);
        }
        return format;
    }

    // Rows 1 and 2 in a small font to column Z: the name and the date in row 1, the
    // installation title and the time in row 2, the last two right-aligned in the last
    // column (where a single column puts them over the first).
    void WriteHeaderBlock()
    {
        lxw_format* small = mBook.AddFormat();
        Xlsx().format_set_font_size(small, 8);
        lxw_format* smallRight = mBook.AddFormat();
        Xlsx().format_set_font_size(smallRight, 8);
        Xlsx().format_set_align(smallRight, LXW_ALIGN_RIGHT);
        // Beyond Z the small font does not reach.
        lxw_format* right = mBook.AddFormat();
        Xlsx().format_set_align(right, LXW_ALIGN_RIGHT);
        const QString firstRow[] = {QString::fromUtf16(kSpreadsheetBrand), mHeader.companyTitle};
        const QString lastRow[] = {mHeader.now.date().toString(u"dd.MM.yyyy"_s),
                                   mHeader.now.time().toString(u"HH:mm:ss"_s)};
        const lxw_col_t end = std::max<lxw_col_t>(kHeaderColumns, mLastColumn + 1);
        for (lxw_row_t row = 0; row < 2; ++row) {
            for (lxw_col_t col = 0; col < end; ++col) {
                const bool inSmall = col < kHeaderColumns;
                if (col == mLastColumn)
                    mBook.WriteText(mSheet, row, col, lastRow[row], inSmall ? smallRight : right);
                else if (col == 0)
                    mBook.WriteText(mSheet, row, col, firstRow[row], small);
                else if (inSmall)
                    mBook.Check(Xlsx().worksheet_write_blank(mSheet, row, col, small));
            }
        }
        // Row 3: the title centred across the exported columns, large and navy to column Z.
        lxw_format* title = mBook.AddFormat();
        Xlsx().format_set_font_size(title, 14);
        Xlsx().format_set_font_color(title, kTitleColour);
        lxw_format* centred = mBook.AddFormat();
        Xlsx().format_set_font_size(centred, 14);
        Xlsx().format_set_font_color(centred, kTitleColour);
        Xlsx().format_set_align(centred, LXW_ALIGN_CENTER);
        const QByteArray text = mHeader.title.trimmed().toUtf8();
        if (mLastColumn == 0)
            mBook.WriteText(mSheet, kTitleRow, 0, mHeader.title.trimmed(), centred);
        else
            mBook.Check(Xlsx().worksheet_merge_range(mSheet, kTitleRow, 0, kTitleRow, mLastColumn,
                                                     text.constData(), centred));
        for (lxw_col_t col = mLastColumn + 1; col < kHeaderColumns; ++col)
            mBook.Check(Xlsx().worksheet_write_blank(mSheet, kTitleRow, col, title));
    }

    void WriteColumnTitles()
    {
        lxw_format* format = mBook.AddFormat();
        SetColumnTitleLook(format);
        for (std::size_t c = 0; c < mColumns.size(); ++c)
            mBook.WriteText(mSheet, kColumnTitleRow, lxw_col_t(c), mColumns[c].look.caption, format);
    }

    void WriteRows()
    {
        for (int r = 0; r < mRows; ++r) {
            const lxw_row_t row = kFirstDataRow + lxw_row_t(r);
            for (std::size_t c = 0; c < mColumns.size(); ++c) {
                Column& column = mColumns[c];
                const QVariant value = mDataSet.ValueAt(r, *column.field);
                if (!value.isValid() || value.isNull()) {
                    // The data's colour and border run through empty cells too.
                    mBook.Check(Xlsx().worksheet_write_blank(mSheet, row, lxw_col_t(c), column.data));
                    continue;
                }
                mBook.WriteCell(mSheet, row, lxw_col_t(c), column.look, value, column.data);
                column.widest = std::max(column.widest, CellChars(column.look, value, column.pictureChars));
                if (column.summary) {
                    const double number = value.toDouble();
                    if (std::isfinite(number))
                        column.sum += number;
                }
            }
        }
    }

    // The sum of every number column under the rows, as a formula carrying its value.
    void WriteSums()
    {
        if (mRows == 0 || !mHasNumbers)
            return;
        const lxw_row_t row = kFirstDataRow + lxw_row_t(mRows);
        lxw_format* blank = Format(mSummaryFormats, {}, SetSummaryLook);
        for (std::size_t c = 0; c < mColumns.size(); ++c) {
            const Column& column = mColumns[c];
            if (!column.summary) {
                mBook.Check(Xlsx().worksheet_write_blank(mSheet, row, lxw_col_t(c), blank));
                continue;
            }
            char range[32];
            Xlsx().lxw_rowcol_to_range(range, kFirstDataRow, lxw_col_t(c), row - 1, lxw_col_t(c));
            const QByteArray formula = "=SUM(" + QByteArray(range) + ")";
            mBook.Check(Xlsx().worksheet_write_formula_num(mSheet, row, lxw_col_t(c), formula.constData(),
                                                           column.summary, column.sum));
        }
    }

    const TDataSet& mDataSet;
    const SpreadsheetHeader& mHeader;
    XlsxBook mBook;
    lxw_worksheet* mSheet = nullptr;
    std::map<QString, lxw_format*> mDataFormats;
    std::map<QString, lxw_format*> mSummaryFormats;
    std::vector<Column> mColumns;
    lxw_col_t mLastColumn = 0;
    int mRows = 0;
    bool mHasNumbers = false;
};

} // namespace

QString ExcelColumnName(int n)
{
    if (n <= 0)
        return u"A"_s;
    if (n >= 703)
        return u"ZZ"_s;
    if (n <= 26)
        return QString(QChar(64 + n));
    const int q = n / 26;
    const int r = n % 26;
    if (r != 0)
        return QString(QChar(64 + q)) + QChar(64 + r);
    return QString(QChar(63 + q)) + u'Z';
}

QString ExcelSheetName(const QString& title)
{
    QString name = title;
    name.removeIf([](QChar c) { return QStringView(u",\\/*[]?():\"'").contains(c); });
    return name.left(30);
}

void WriteDataSetSpreadsheet(const TDataSet& dataSet, const QStringList& fieldNames, const QString& path,
                             const SpreadsheetHeader& header)
{
    SheetWriter(dataSet, fieldNames, path, header).Write();
}
