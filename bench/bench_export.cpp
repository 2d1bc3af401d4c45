// Cost of the spreadsheet and CSV exports on a list of 100,000 rows and 12 fields (texts
// with Turkish letters and quotes, whole numbers, amounts, dates), read once from an SQLite
// file; the exports read the rows the dataset holds, so one backend is enough. Each against
// a hand-written loop over the same dataset rows producing the same file:
// - xlsx: the export's writer against libxlsxwriter driven directly with the same workbook
//   options, cells, formats, sum formulas and column widths;
// - CSV: the export's writer against a plain loop that formats and quotes the same bytes
//   into a buffer and writes it with stdio (checked equal once before timing).
// Both sides alternate going first; the medians of 5 rounds are printed.
#include "benchsupport.h"
#include "datasetcsv.h"
#include "datasetspreadsheet.h"
#include "tdataset.h"
#include "tfield.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 5;
constexpr double kGoal = 1.3;

const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 20, 30));

void Fill(TSorvanaDB& db)
{
    db.Exec(u"CREATE TABLE BEXPORT (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(60), "
            u"GRUP NVARCHAR(10), ACIKLAMA NVARCHAR(100), TARIH DATETIME, MIKTAR INT, FIYAT FLOAT, TUTAR FLOAT, "
            u"KDV FLOAT, DURUM INT, NOTU NVARCHAR(40))"_s);
    static const QString names[] = {u"Çay"_s, u"Türk Kahvesi"_s, u"Şiş Kebap"_s, u"Izgara Köfte"_s,
                                    u"Sütlaç"_s, u"Ayran 30 cl"_s, u"İskender"_s, u"Mercimek Çorbası"_s};
    TransactionScope scope(db);
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    for (int id = 1; id <= kRows; ++id) {
        const double price = 12.5 + (id * 37) % 500 / 4.0;
        const int quantity = 1 + id % 9;
        // Some notes would start a formula or hold quotes and separators.
        const QString note = id % 50 == 0   ? u"=1+%1"_s.arg(id)
                             : id % 7 == 0 ? u"\"acil\"; masa %1"_s.arg(id % 40)
                                           : u"Not %1"_s.arg(id);
        db.Exec(u"INSERT INTO BEXPORT (ID, KODU, ADI, GRUP, ACIKLAMA, TARIH, MIKTAR, FIYAT, TUTAR, KDV, DURUM, NOTU) "
                u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {id, u"K%1"_s.arg(id, 6, 10, QChar(u'0')), names[id % 8], u"G%1"_s.arg(id % 40),
                 u"Satış açıklaması %1, ödeme bekleniyor"_s.arg(id), start.addSecs(qint64(id) * 300), quantity, price,
                 price * quantity, price * quantity * 0.08, id % 3, note});
    }
    scope.Commit();
}

// ------------------------------------------------------------------ xlsx by hand

void Check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        FailBench(QString::fromUtf8(lxw_strerror(error)));
}

enum class Kind { Text, Whole, Amount, Stamp };

Kind KindOf(const TField& field)
{
    switch (field.DataType()) {
    case ftInteger:
    case ftSmallint:
    case ftLargeint:
    case ftAutoInc:
        return Kind::Whole;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return Kind::Amount;
    case ftDateTime:
        return Kind::Stamp;
    default:
        return Kind::Text;
    }
}

void SetFont(lxw_format* f, double size, bool bold, lxw_color_t colour, lxw_color_t back, uint8_t border)
{
    format_set_font_name(f, "Arial");
    format_set_font_size(f, size);
    if (bold)
        format_set_bold(f);
    if (colour != LXW_COLOR_BLACK)
        format_set_font_color(f, colour);
    format_set_bg_color(f, back);
    format_set_border(f, border);
}

// The sheet the export writes, laid out by hand on the library.
void HandXlsx(const TDataSet& ds, const QString& path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* book = workbook_new_opt(name.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Satış Listesi");
    const int columns = ds.FieldCount();
    const lxw_col_t last = lxw_col_t(columns - 1);

    lxw_format* small = workbook_add_format(book);
    format_set_font_size(small, 8);
    lxw_format* smallRight = workbook_add_format(book);
    format_set_font_size(smallRight, 8);
    format_set_align(smallRight, LXW_ALIGN_RIGHT);
    lxw_format* big = workbook_add_format(book);
    format_set_font_size(big, 14);
    format_set_font_color(big, 0x000080);
    lxw_format* title = workbook_add_format(book);
    format_set_font_size(title, 14);
    format_set_font_color(title, 0x000080);
    format_set_align(title, LXW_ALIGN_CENTER);
    for (lxw_row_t row = 0; row < 2; ++row) {
        for (lxw_col_t col = 0; col < 26; ++col) {
            if (col == 0)
                Check(worksheet_write_string(sheet, row, col, row == 0 ? "Sorvana" : "Deniz Otel", small));
            else if (col == last)
                Check(worksheet_write_string(sheet, row, col, row == 0 ? "15.12.2026" : "10:20:30", smallRight));
            else
                Check(worksheet_write_blank(sheet, row, col, small));
        }
    }
    Check(worksheet_merge_range(sheet, 2, 0, 2, last, "Satış Listesi", title));
    for (lxw_col_t col = last + 1; col < 26; ++col)
        Check(worksheet_write_blank(sheet, 2, col, big));

    lxw_format* head = workbook_add_format(book);
    SetFont(head, 13, true, LXW_COLOR_WHITE, 0x004080, LXW_BORDER_THIN);
    std::vector<Kind> kinds;
    // One format for plain cells, one for dates and one for the sums: the library looks a
    // format up by its whole content at every cell unless it is the first of its kind.
    lxw_format* plain = workbook_add_format(book);
    SetFont(plain, 11, false, LXW_COLOR_BLACK, 0xFFFFCC, LXW_BORDER_THIN);
    lxw_format* stamp = workbook_add_format(book);
    SetFont(stamp, 11, false, LXW_COLOR_BLACK, 0xFFFFCC, LXW_BORDER_THIN);
    format_set_num_format(stamp, "dd.mm.yyyy hh:mm:ss");
    lxw_format* sum = workbook_add_format(book);
    SetFont(sum, 15, true, LXW_COLOR_WHITE, 0x800040, LXW_BORDER_DOUBLE);
    format_set_text_wrap(sum);
    std::vector<lxw_format*> data;
    std::vector<size_t> widest(size_t(columns), 0);
    std::vector<double> totals(size_t(columns), 0);
    for (int c = 0; c < columns; ++c) {
        const TField& field = *ds.Fields()[c];
        kinds.push_back(KindOf(field));
        Check(worksheet_write_string(sheet, 4, lxw_col_t(c), field.FieldName().toUtf8().constData(), head));
        data.push_back(kinds.back() == Kind::Stamp ? stamp : plain);
    }
    const int rows = ds.RecordCount();
    for (int r = 0; r < rows; ++r) {
        const lxw_row_t row = lxw_row_t(5 + r);
        for (int c = 0; c < columns; ++c) {
            const QVariant value = ds.ValueAt(r, *ds.Fields()[c]);
            if (value.isNull()) {
                Check(worksheet_write_blank(sheet, row, lxw_col_t(c), data[c]));
                continue;
            }
            switch (kinds[c]) {
            case Kind::Whole:
            case Kind::Amount: {
                const double number = value.toDouble();
                Check(worksheet_write_number(sheet, row, lxw_col_t(c), number, data[c]));
                totals[c] += number;
                widest[c] = std::max(widest[c], size_t(std::log10(std::fabs(number) + 1)) + 4);
                break;
            }
            case Kind::Stamp: {
                const QDateTime stamp = value.toDateTime();
                lxw_datetime cell{stamp.date().year(), stamp.date().month(), stamp.date().day(),
                                  stamp.time().hour(), stamp.time().minute(), double(stamp.time().second())};
                Check(worksheet_write_datetime(sheet, row, lxw_col_t(c), &cell, data[c]));
                widest[c] = 19;
                break;
            }
            case Kind::Text: {
                const QString text = value.toString();
                Check(worksheet_write_string(sheet, row, lxw_col_t(c), text.toUtf8().constData(), data[c]));
                widest[c] = std::max(widest[c], size_t(text.size()));
                break;
            }
            }
        }
    }
    const lxw_row_t sumRow = lxw_row_t(5 + rows);
    for (int c = 0; c < columns; ++c) {
        if (kinds[c] == Kind::Whole || kinds[c] == Kind::Amount) {
            char range[32];
            lxw_rowcol_to_range(range, 5, lxw_col_t(c), sumRow - 1, lxw_col_t(c));
            const std::string formula = std::string("=SUM(") + range + ")";
            Check(worksheet_write_formula_num(sheet, sumRow, lxw_col_t(c), formula.c_str(), sum, totals[c]));
        } else {
            Check(worksheet_write_blank(sheet, sumRow, lxw_col_t(c), sum));
        }
        Check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(255.0, widest[c] * 1.05 + 2), nullptr));
    }
    Check(workbook_close(book));
}

// ------------------------------------------------------------------ CSV by hand

void AppendQuoted(std::string& out, const QByteArray& text)
{
    out += '"';
    if (!text.isEmpty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        out += '\'';
    for (const char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += "\";";
}

void HandCsv(const TDataSet& ds, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    std::FILE* file = std::fopen(name.constData(), "wb");
    if (!file)
        FailBench(u"cannot write %1"_s.arg(path));
    const int columns = ds.FieldCount();
    std::vector<Kind> kinds;
    std::string out = "\xEF\xBB\xBF";
    for (int c = 0; c < columns; ++c) {
        kinds.push_back(KindOf(*ds.Fields()[c]));
        out += '"';
        out += ds.Fields()[c]->FieldName().toStdString();
        out += "\";";
    }
    out += "\r\n";
    char buffer[64];
    const int rows = ds.RecordCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QVariant value = ds.ValueAt(r, *ds.Fields()[c]);
            if (value.isNull()) {
                out += "\"\";";
                continue;
            }
            switch (kinds[c]) {
            case Kind::Whole: {
                out += '"';
                out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value.toLongLong()).ptr);
                out += "\";";
                break;
            }
            case Kind::Amount: {
                char* const end =
                    std::to_chars(buffer, buffer + sizeof buffer, value.toDouble(), std::chars_format::general, 15).ptr;
                std::replace(buffer, end, '.', ',');
                out += '"';
                out.append(buffer, end);
                out += "\";";
                break;
            }
            case Kind::Stamp: {
                const QDateTime stamp = value.toDateTime();
                const QDate d = stamp.date();
                const QTime t = stamp.time();
                if (t == QTime(0, 0))
                    std::snprintf(buffer, sizeof buffer, "\"%02d.%02d.%04d\";", d.day(), d.month(), d.year());
                else
                    std::snprintf(buffer, sizeof buffer, "\"%02d.%02d.%04d %02d:%02d:%02d\";", d.day(), d.month(),
                                  d.year(), t.hour(), t.minute(), t.second());
                out += buffer;
                break;
            }
            case Kind::Text:
                AppendQuoted(out, value.toString().toUtf8());
                break;
            }
        }
        out += "\r\n";
        if (out.size() >= (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), file);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Measure(const BenchDatabase& database)
{
    // The exports read the dataset's rows in memory; the backend only fills them.
    if (database.backend != SqlBackend::Sqlite)
        return;
    TSorvanaDB db(u"BENCH"_s);
    database.Configure(db);
    db.Open();
    Fill(db);
    TDataSet ds(&db);
    ds.SetCommandText(u"SELECT * FROM BEXPORT ORDER BY ID"_s);
    ds.Open();
    if (ds.RecordCount() != kRows || ds.FieldCount() != 12)
        FailBench(u"the list has %1 rows and %2 fields"_s.arg(ds.RecordCount()).arg(ds.FieldCount()));
    const QDir folder(database.folder);
    const QString ourXlsx = folder.filePath(u"ours.xlsx"_s);
    const QString handXlsx = folder.filePath(u"hand.xlsx"_s);
    const QString ourCsv = folder.filePath(u"ours.csv"_s);
    const QString handCsv = folder.filePath(u"hand.csv"_s);
    SpreadsheetHeader header;
    header.sheetName = u"Satış Listesi"_s;
    header.title = u"Satış Listesi"_s;
    header.companyTitle = u"Deniz Otel"_s;
    header.now = kNow;
    QStringList fields;
    for (const TField* field : ds.Fields())
        fields.append(field->FieldName());

    WriteDataSetCsv(ourCsv, ds);
    HandCsv(ds, handCsv);
    if (ReadBytes(ourCsv) != ReadBytes(handCsv))
        FailBench(u"the two CSV files differ"_s);

    Comparison xlsx;
    Comparison csv;
    for (int round = 0; round < kRounds; ++round) {
        xlsx.Round(round, [&] { return Milliseconds([&] { HandXlsx(ds, handXlsx); }); },
                   [&] { return Milliseconds([&] { WriteDataSetSpreadsheet(ds, fields, ourXlsx, header); }); });
        csv.Round(round, [&] { return Milliseconds([&] { HandCsv(ds, handCsv); }); },
                  [&] { return Milliseconds([&] { WriteDataSetCsv(ourCsv, ds); }); });
    }
    xlsx.Print(database, "xlsx export of 100,000 rows x 12 fields", "libxlsxwriter", "export", kGoal, kRounds);
    csv.Print(database, "CSV export of 100,000 rows x 12 fields", "write loop", "export", kGoal, kRounds);
    std::printf("%-10s xlsx file %lld bytes (by hand %lld), CSV file %lld bytes\n", qPrintable(database.label),
                QFileInfo(ourXlsx).size(), QFileInfo(handXlsx).size(), QFileInfo(ourCsv).size());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ForEachBenchDatabase(u"bench_export"_s, Measure);
    return 0;
}
