/*
 * Tests the export of a dataset to xlsx and CSV files, from the naming helpers up to the finished
 * file. Name and CSV field rules are checked as plain functions over tables of cases. The full
 * exports run against a small SATIS table through a fixture that fixes the clock, redirects the
 * output folder and records which files would be opened. Workbooks are read back with XlsxReadBack
 * and compared cell by cell, CSV files byte by byte. Settings live in the database and are cached,
 * so a test that changes them between exports has to clear both.
 */
#include "datasetspreadsheet.h"

#include "appglobals.h"
#include "configtable.h"
#include "datasetcsv.h"
#include "eabort.h"
#include "gridexport.h"
#include "recordingopener.h"
#include "settings.h"
#include "tdataset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "xlsxreadback.h"
#include "xlsxspreadsheetexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// --- names --------------------------------------------------------------------------------

struct ColumnNameCase
{
    // Counts from 1, so 1 is A; values outside the range are clamped rather than refused.
    int n;
    const char* expected;
};

class ExcelColumnNameTest : public ::testing::TestWithParam<ColumnNameCase>
{
};

TEST_P(ExcelColumnNameTest, NamesTheColumn)
{
    EXPECT_EQ(ExcelColumnName(GetParam().n), QString::fromLatin1(GetParam().expected));
}

// Letters count in base 26 without a zero: 53 is 2 * 26 + 1, hence BA, and 702 is 26 * 26 + 26,
// hence ZZ. Anything below 1 gives A and anything above 702 gives ZZ, so the name never grows to
// three letters.
INSTANTIATE_TEST_SUITE_P(Cases, ExcelColumnNameTest,
                         ::testing::Values(ColumnNameCase{-3, "A"}, ColumnNameCase{0, "A"}, ColumnNameCase{1, "A"},
                                           ColumnNameCase{12, "L"}, ColumnNameCase{26, "Z"}, ColumnNameCase{27, "AA"},
                                           ColumnNameCase{51, "AY"}, ColumnNameCase{52, "AZ"}, ColumnNameCase{53, "BA"},
                                           ColumnNameCase{78, "BZ"}, ColumnNameCase{79, "CA"}, ColumnNameCase{701, "ZY"},
                                           ColumnNameCase{702, "ZZ"}, ColumnNameCase{703, "ZZ"},
                                           ColumnNameCase{5000, "ZZ"}),
                         [](const ::testing::TestParamInfo<ColumnNameCase>& info) {
                             // Test names may not contain a minus sign, so -3 becomes "Minus3".
                             return info.param.n < 0 ? "Minus" + std::to_string(-info.param.n)
                                                     : "N" + std::to_string(info.param.n);
                         });

// A title and the two names derived from it in turn: the sheet name from the title, then the CSV
// name from the sheet name.
struct SheetNameCase
{
    const char* name;
    QString title;
    QString sheet;
    QString csv;
};

class ExportNameTest : public ::testing::TestWithParam<SheetNameCase>
{
};

TEST_P(ExportNameTest, SheetAndCsvNamesComeFromTheTitle)
{
    // The CSV name starts from the cleaned sheet name, so it inherits the removed punctuation and
    // the cut to 30 characters.
    const QString sheet = ExcelSheetName(GetParam().title);
    EXPECT_EQ(sheet, GetParam().sheet);
    EXPECT_EQ(CsvBaseName(sheet), GetParam().csv);
}

// Punctuation is dropped without a replacement, so "(2024/1)" becomes "20241". The CSV name raises
// the plain letters a to z alone: "Satış" turns into "SATış" with ı and ş untouched, and i becomes
// an undotted I. It also loses ".xls" and ".rpr" wherever they stand, so "a.rpr.xls.b" ends as
// "A.B", while the sheet name keeps them. Outer blanks survive in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportNameTest,
    ::testing::Values(
        SheetNameCase{"TurkishWithPunctuation", u"Satış: (2024/1)"_s, u"Satış 20241"_s, u"SATış 20241"_s},
        SheetNameCase{"EveryRemovedCharacter", u"a,b\\c/d*e[f]g?h(i)j:k\"l'm"_s, u"abcdefghijklm"_s,
                      u"ABCDEFGHIJKLM"_s},
        SheetNameCase{"FortyCharactersCutToThirty", u"Stok Hareketleri Ocak Şubat Mart Nisan1"_s,
                      u"Stok Hareketleri Ocak Şubat Ma"_s, u"STOK HAREKETLERI OCAK ŞUBAT MA"_s},
        SheetNameCase{"SpreadsheetExtension", u"Liste.xls"_s, u"Liste.xls"_s, u"LISTE"_s},
        SheetNameCase{"TextReport", u"STOK.RPR"_s, u"STOK.RPR"_s, u"STOK"_s},
        SheetNameCase{"BothExtensionsAnywhere", u"a.rpr.xls.b"_s, u"a.rpr.xls.b"_s, u"A.B"_s},
        SheetNameCase{"BlanksKept", u"  Kasa  "_s, u"  Kasa  "_s, u"  KASA  "_s},
        SheetNameCase{"Empty", QString(), QString(), QString()}),
    [](const ::testing::TestParamInfo<SheetNameCase>& info) { return std::string(info.param.name); });

// --- the export on both backends -------------------------------------------------------------

const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 20, 30));

// Gives the tests a filled SATIS table, a fixed time and an opener that records instead of
// launching. The user folder and company title are process-wide, so they are saved and put back
// around a test.
class SpreadsheetExportTest : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone. Without this
        // check the code below would go on to use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        mUserFolder = UserFolder;
        mCompanyTitle = CompanyTitle;
        UserFolder = TempPath() + u"/Users/AHMET/"_s;
        CompanyTitle = u"Deniz Otel"_s;
        SetExportedFileOpener(&mOpener);
        // The fixed time makes both the stamp in the file name, 20261215-102030, and the date and
        // time in the sheet's header predictable.
        mExport.SetClock([] { return kNow; });
        // The columns cover whole number, text, fraction, date and bit, so one export passes
        // through the different cell kinds.
        Db().Exec(u"CREATE TABLE SATIS (SATISID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(60), "
                  u"MIKTAR INT, TUTAR FLOAT, TARIH DATETIME, AKTIF BIT)"_s);
        // The first row carries quotes and a semicolon, which CSV has to escape. The second has
        // texts that look like formulas, a negative number and a date at midnight. The third is
        // mostly NULL.
        Add(1, u"S1"_s, u"Çay \"demli\"; ince"_s, 2, 12.5, QDateTime(QDate(2026, 12, 15), QTime(9, 30)), 1);
        Add(2, u"=1+2"_s, u"-5 indirim"_s, 3, -4.25, QDateTime(QDate(2026, 1, 2), QTime(0, 0)), 0);
        Add(3, u"@SUM(A1)"_s, QVariant(), QVariant(), 100.0, QVariant(), QVariant());
    }
    void TearDown() override
    {
        // The opener is a member of this fixture, so the global pointer must be cleared before the
        // fixture is destroyed.
        SetExportedFileOpener(nullptr);
        UserFolder = mUserFolder;
        CompanyTitle = mCompanyTitle;
        ConfigTest::TearDown();
    }

    void Add(int id, const QVariant& kodu, const QVariant& adi, const QVariant& miktar, const QVariant& tutar,
             const QVariant& tarih, const QVariant& aktif)
    {
        // Values are bound as parameters, so quotes and leading equals signs reach the table
        // unchanged, and an empty QVariant is stored as NULL.
        Db().Exec(u"INSERT INTO SATIS (SATISID, KODU, ADI, MIKTAR, TUTAR, TARIH, AKTIF) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                  {id, kodu, adi, miktar, tutar, tarih, aktif});
    }

    // The list as a list form holds it: the key hidden, a caption of its own, the cursor on
    // the last row.
    std::unique_ptr<TDataSet> OpenSatis(const QString& sql = u"SELECT * FROM SATIS ORDER BY SATISID"_s)
    {
        auto ds = std::make_unique<TDataSet>(&Db());
        ds->SetCommandText(sql);
        ds->Open();
        // Starting on the last row exposes an export that reads from the cursor onwards: it would
        // write one row instead of three.
        ds->Last();
        return ds;
    }

    static QByteArray ReadBytes(const QString& path)
    {
        QFile file(path);
        // An unreadable file gives an empty array, which then fails the comparison. Opening
        // without text mode keeps the \r\n line ends as they are on disk.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    RecordingOpener mOpener;
    XlsxSpreadsheetExport mExport;
    QString mUserFolder;
    QString mCompanyTitle;
};

TEST_P(SpreadsheetExportTest, GridExportWritesTheHeaderBlockTitlesRowsAndSums)
{
    const std::unique_ptr<TDataSet> ds = OpenSatis();
    // Hiding the key leaves six of the seven fields, so the columns run from A to F and KODU comes
    // first.
    ds->FieldByName(u"SATISID"_s).SetVisible(false);
    ds->FieldByName(u"ADI"_s).SetDisplayLabel(u"Ürün Adı"_s);

    const PrintResult result = mExport.ExportGridToExcel(ds.get(), u"  Satış: Listesi (2026)  "_s);

    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // One title takes three forms. The file name is cleaned of punctuation and trimmed, the sheet
    // name is cleaned but keeps its outer blanks, and the cell in A3 is trimmed but keeps its
    // punctuation.
    EXPECT_EQ(mExport.LastPath(), UserFolder + u"Satış Listesi 2026_20261215-102030.xlsx"_s);
    EXPECT_EQ(mOpener.opened, QStringList{mExport.LastPath()});
    const XlsxReadBack book(mExport.LastPath());
    EXPECT_EQ(book.Sheets(), QStringList{u"  Satış Listesi 2026  "_s});

    // Six visible fields: the block ends in F.
    EXPECT_EQ(book.Text(u"A1"_s), u"Sorvana"_s);
    EXPECT_EQ(book.Text(u"A2"_s), u"Deniz Otel"_s);
    EXPECT_EQ(book.Text(u"F1"_s), u"15.12.2026"_s);
    EXPECT_EQ(book.Text(u"F2"_s), u"10:20:30"_s);
    EXPECT_EQ(book.Attribute(u"F1"_s, "align"), u"right"_s);
    EXPECT_EQ(book.Attribute(u"F2"_s, "align"), u"right"_s);
    // The header's formatting runs on to column Z, past the last data column F, and stops there:
    // AA1 does not exist.
    for (const QString& cell : {u"A1"_s, u"B1"_s, u"F2"_s, u"Z1"_s, u"Z2"_s})
        EXPECT_EQ(book.FontSize(cell), 8) << cell.toStdString();
    EXPECT_FALSE(book.Has(u"AA1"_s));
    EXPECT_EQ(book.Merged(), QStringList{u"A3:F3"_s});
    EXPECT_EQ(book.Text(u"A3"_s), u"Satış: Listesi (2026)"_s) << "the title as given, blanks trimmed";
    EXPECT_EQ(book.Attribute(u"A3"_s, "align"), u"center"_s);
    for (const QString& cell : {u"A3"_s, u"G3"_s, u"Z3"_s}) {
        EXPECT_EQ(book.FontSize(cell), 14) << cell.toStdString();
        EXPECT_EQ(book.Font(cell).value(u"colour"_s).toString(), u"000080"_s) << cell.toStdString();
    }
    // Row 4 is left out entirely as a gap between the title and the column headings.
    EXPECT_FALSE(book.Has(u"A4"_s));

    // Titles in row 5.
    const QStringList titles{u"KODU"_s, u"Ürün Adı"_s, u"MIKTAR"_s, u"TUTAR"_s, u"TARIH"_s, u"AKTIF"_s};
    for (int c = 0; c < titles.size(); ++c) {
        // The loop counts from 0 and ExcelColumnName from 1; c = 1 gives "B5".
        const QString cell = ExcelColumnName(c + 1) + u'5';
        EXPECT_EQ(book.Text(cell), titles[c]) << cell.toStdString();
        EXPECT_EQ(book.Font(cell).value(u"name"_s).toString(), u"Arial"_s);
        EXPECT_EQ(book.FontSize(cell), 13);
        EXPECT_TRUE(book.Font(cell).value(u"bold"_s).toBool());
        EXPECT_EQ(book.Font(cell).value(u"colour"_s).toString(), u"FFFFFF"_s);
        EXPECT_EQ(book.Attribute(cell, "fill"), u"004080"_s);
        EXPECT_EQ(book.Attribute(cell, "border"), u"thin"_s);
    }
    EXPECT_FALSE(book.Has(u"G5"_s)) << "the hidden key is not exported";

    // Every row from row 6, whatever the cursor; texts as strings, never formulas.
    EXPECT_EQ(book.Text(u"A6"_s), u"S1"_s);
    EXPECT_EQ(book.Text(u"B6"_s), u"Çay \"demli\"; ince"_s);
    EXPECT_EQ(book.Text(u"A7"_s), u"=1+2"_s);
    // Text returns a formula with its equals sign too, as C9 shows below, so the text alone cannot
    // tell a string from a formula. The cell type does.
    EXPECT_EQ(book.Type(u"A7"_s), u"s"_s);
    EXPECT_EQ(book.Text(u"A8"_s), u"@SUM(A1)"_s);
    EXPECT_EQ(book.Type(u"A8"_s), u"s"_s);
    EXPECT_EQ(book.Text(u"B7"_s), u"-5 indirim"_s);
    EXPECT_EQ(book.Value(u"C6"_s).toDouble(), 2);
    EXPECT_EQ(book.Type(u"C6"_s), u"n"_s);
    EXPECT_EQ(book.Value(u"D7"_s).toDouble(), -4.25);
    EXPECT_EQ(book.Text(u"E6"_s), u"2026-12-15 09:30:00"_s) << "a date cell";
    EXPECT_EQ(book.Attribute(u"E6"_s, "format"), u"dd.mm.yyyy hh:mm:ss"_s);
    EXPECT_EQ(book.Value(u"F6"_s).toDouble(), 1) << "BIT is a number on both backends";
    for (const QString& cell : {u"A6"_s, u"D7"_s, u"B8"_s, u"C8"_s}) {
        EXPECT_EQ(book.Font(cell).value(u"name"_s).toString(), u"Arial"_s) << cell.toStdString();
        EXPECT_EQ(book.FontSize(cell), 11) << cell.toStdString();
        EXPECT_EQ(book.Attribute(cell, "fill"), u"FFFFCC"_s) << cell.toStdString();
        EXPECT_EQ(book.Attribute(cell, "border"), u"thin"_s) << cell.toStdString();
    }
    EXPECT_TRUE(book.Value(u"B8"_s).isNull()) << "NULL is an empty cell in the data's colour";

    // The sum row under the rows: a formula for each number column, with its value.
    EXPECT_EQ(book.Text(u"C9"_s), u"=SUM(C6:C8)"_s);
    // The value stored beside the formula is 2 + 3, with the NULL in the third row adding nothing.
    // A reader that does not recalculate formulas can still show it.
    EXPECT_EQ(book.Cached(u"C9"_s).toDouble(), 5);
    EXPECT_EQ(book.Text(u"D9"_s), u"=SUM(D6:D8)"_s);
    // 12.5 - 4.25 + 100 = 108.25.
    EXPECT_EQ(book.Cached(u"D9"_s).toDouble(), 108.25);
    EXPECT_EQ(book.Text(u"B9"_s), QString()) << "no sum of texts";
    EXPECT_EQ(book.Text(u"E9"_s), QString()) << "nor of dates";
    // Cells without a sum are formatted as well, so the sum row is an unbroken band.
    for (const QString& cell : {u"A9"_s, u"D9"_s, u"F9"_s}) {
        EXPECT_EQ(book.FontSize(cell), 15) << cell.toStdString();
        EXPECT_TRUE(book.Font(cell).value(u"bold"_s).toBool()) << cell.toStdString();
        EXPECT_EQ(book.Font(cell).value(u"colour"_s).toString(), u"FFFFFF"_s) << cell.toStdString();
        EXPECT_EQ(book.Attribute(cell, "fill"), u"800040"_s) << cell.toStdString();
        EXPECT_EQ(book.Attribute(cell, "border"), u"double"_s) << cell.toStdString();
        EXPECT_TRUE(book.Cell(cell).value(u"wrap"_s).toBool()) << cell.toStdString();
    }
    // Three data rows fill 6 to 8, the sums take 9, and nothing follows.
    EXPECT_EQ(book.MaxRow(), 9);

    // Columns as wide as their widest text.
    EXPECT_GE(book.Width(u"A"_s), QString(u"@SUM(A1)"_s).size());
    EXPECT_GE(book.Width(u"B"_s), QString(u"Çay \"demli\"; ince"_s).size());
    // The width has to fit the date as displayed, 19 characters, not the shorter number a
    // spreadsheet stores for it.
    EXPECT_GE(book.Width(u"E"_s), QString(u"15.12.2026 09:30:00"_s).size());
    EXPECT_GT(book.Width(u"B"_s), book.Width(u"C"_s));
}

TEST_P(SpreadsheetExportTest, DataSetExportHasEveryFieldOnASheetOfItsOwnName)
{
    const std::unique_ptr<TDataSet> ds = OpenSatis();
    // Visibility is set to false here to show that this export ignores it, unlike the grid export.
    ds->FieldByName(u"SATISID"_s).SetVisible(false);

    ASSERT_TRUE(mExport.ExportDataSetToExcel(ds.get(), u"Satış Detayı"_s).ok);

    EXPECT_EQ(QFileInfo(mExport.LastPath()).fileName(), u"Satış Detayı_20261215-102030.xlsx"_s);
    const XlsxReadBack book(mExport.LastPath());
    // The sheet has a fixed name here; the title goes into the file name.
    EXPECT_EQ(book.Sheets(), QStringList{u"Sorvana"_s});
    EXPECT_EQ(book.Text(u"A5"_s), u"SATISID"_s);
    EXPECT_EQ(book.Value(u"A6"_s).toDouble(), 1);
    EXPECT_EQ(book.Text(u"G1"_s), u"15.12.2026"_s) << "seven fields: the block ends in G";
    EXPECT_EQ(book.Merged(), QStringList{u"A3:G3"_s});
    // The hidden key is summed like other numbers: 1 + 2 + 3.
    EXPECT_EQ(book.Cached(u"A9"_s).toDouble(), 6) << "the key is a number column too";
    EXPECT_EQ(mOpener.opened, QStringList{mExport.LastPath()});
}

TEST_P(SpreadsheetExportTest, TheBlockEndsAtTheLastExportedColumn)
{
    // A list of 703 numbered fields, of which the first n stay visible.
    QStringList columns;
    // Both %1 markers are replaced by the same number, giving "1 AS C1, 2 AS C2" and so on. Column
    // n therefore holds the value n, which lets a cell reveal the field it came from.
    for (int i = 1; i <= 703; ++i)
        columns.append(u"%1 AS C%1"_s.arg(i));
    const std::unique_ptr<TDataSet> ds = OpenSatis(u"SELECT "_s + columns.join(u", "_s));
    struct Case
    {
        int visible;
        const char* last;
    };
    // The counts sit on either side of the step from one letter to two, and the last goes one past
    // ZZ, the highest column name.
    for (const Case& c : {Case{1, "A"}, Case{26, "Z"}, Case{27, "AA"}, Case{52, "AZ"}, Case{703, "ZZ"}}) {
        SCOPED_TRACE(c.visible);
        // The dataset is shared by the cases, so visibility is set anew on all fields and not just
        // on the added ones.
        for (int i = 0; i < ds->FieldCount(); ++i)
            ds->Fields()[i]->SetVisible(i < c.visible);

        ASSERT_TRUE(mExport.ExportGridToExcel(ds.get(), u"Geniş"_s).ok);

        const XlsxReadBack book(mExport.LastPath());
        const QString last = QString::fromLatin1(c.last);
        EXPECT_EQ(book.Text(last + u'1'), u"15.12.2026"_s);
        EXPECT_EQ(book.Text(last + u'2'), u"10:20:30"_s);
        // A single cell cannot be merged, so with one visible column there is no merged range.
        EXPECT_EQ(book.Merged(), c.visible == 1 ? QStringList() : QStringList{u"A3:"_s + last + u'3'});
        EXPECT_EQ(book.Text(u"A3"_s), u"Geniş"_s);
        // With one column the date lands in A1 as well and takes the place of the text otherwise
        // found there.
        if (c.visible > 1) {
            EXPECT_EQ(book.Text(u"A1"_s), u"Sorvana"_s);
        }
        // With 703 visible fields ZZ holds 702: the surplus field is dropped and does not
        // overwrite the last column.
        EXPECT_EQ(book.Value(last + u'6').toDouble(), std::min(c.visible, 702));
    }
}

TEST_P(SpreadsheetExportTest, TextsComeBackAsWritten)
{
    // Data starts in row 6, so ids 4 and 5 land in rows 9 and 10. The key stays visible in this
    // test, which puts KODU in B and ADI in C.
    Add(4, u"zil\x07sesi"_s, u"  iki boşluk  "_s, 1, 1.0, QVariant(), QVariant());
    Add(5, u"<b>&amp;</b>"_s, u"satır 1\nsatır 2"_s, 1, 1.0, QVariant(), QVariant());
    const std::unique_ptr<TDataSet> ds = OpenSatis();

    ASSERT_TRUE(mExport.ExportGridToExcel(ds.get(), u"Metin"_s).ok);

    const XlsxReadBack book(mExport.LastPath());
    EXPECT_EQ(book.Text(u"B9"_s), u"zil_x0007_sesi"_s) << "the spreadsheet's escape of a control character";
    EXPECT_EQ(book.Text(u"C9"_s), StoredText(u"  iki boşluk  "_s));
    // Text that already looks like markup must be escaped exactly once, or "&amp;" would come back
    // as "&" or "&amp;amp;".
    EXPECT_EQ(book.Text(u"B10"_s), u"<b>&amp;</b>"_s);
    EXPECT_EQ(book.Text(u"C10"_s), u"satır 1\nsatır 2"_s);
}

TEST_P(SpreadsheetExportTest, AnEmptyListHasTitlesAndNoSumRow)
{
    // The condition is never true, so the dataset opens with its fields but without rows.
    const std::unique_ptr<TDataSet> ds = OpenSatis(u"SELECT * FROM SATIS WHERE 1 = 0"_s);

    ASSERT_TRUE(mExport.ExportGridToExcel(ds.get(), u"Boş"_s).ok);

    const XlsxReadBack book(mExport.LastPath());
    EXPECT_EQ(book.Text(u"A5"_s), u"SATISID"_s);
    // The headings in row 5 are the last row: with no data there is no range to sum.
    EXPECT_EQ(book.MaxRow(), 5);
}

// What the settings of this computer and of the company make of the two exports.
struct SwitchCase
{
    const char* name;
    // Chooses the call under test: true for the grid export, false for the dataset export.
    bool grid;
    QString section;
    // Left empty for the cases that run with no setting at all.
    QString key;
    // Chooses where the setting is written, for this station or in the general configuration. Some
    // cases write a key to the place the export does not read and expect the default result.
    bool perStation;
    QString extension;
    bool opened;
};

TEST_P(SpreadsheetExportTest, SettingsChooseTheFormatAndWhetherItOpens)
{
    // The two exports use differently spelled save-only keys, one per station and one general, and
    // neither reacts to the other's. The CSV switch works for the grid export alone and only when
    // set for the station. A CSV is not opened by default, although an xlsx is.
    const SwitchCase cases[] = {
        {"GridDefault", true, {}, {}, false, u"xlsx"_s, true},
        {"GridSaveOnly", true, u"Excel"_s, u"Exceli acmadan kaydet"_s, true, u"xlsx"_s, false},
        {"GridSaveOnlyIsNotTheCompanyKey", true, u"Excel"_s, u"Exceli Açmadan Kaydet"_s, false, u"xlsx"_s, true},
        {"GridCsv", true, u"Excel"_s, u"CSV formatinda kaydet"_s, true, u"csv"_s, false},
        {"GridCsvIsPerComputer", true, u"Excel"_s, u"CSV formatinda kaydet"_s, false, u"xlsx"_s, true},
        {"DataSetDefault", false, {}, {}, false, u"xlsx"_s, true},
        {"DataSetSaveOnly", false, u"Excel"_s, u"Exceli Açmadan Kaydet"_s, false, u"xlsx"_s, false},
        {"DataSetIgnoresTheComputersKey", false, u"Excel"_s, u"Exceli acmadan kaydet"_s, true, u"xlsx"_s, true},
        {"DataSetNeverCsv", false, u"Excel"_s, u"CSV formatinda kaydet"_s, true, u"xlsx"_s, true},
    };
    const std::unique_ptr<TDataSet> ds = OpenSatis();
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Db().Exec(u"DELETE FROM CONFIG"_s);
        // Deleting the rows is not enough: values cached from the previous case would still
        // answer.
        ConfigCacheClear();
        if (!c.key.isEmpty()) {
            ASSERT_TRUE(c.perStation ? WriteStationConfig(c.section, c.key, u"1"_s) : WriteConfig(c.section, c.key, u"1"_s));
        }
        // The opener keeps collecting across cases, so its list is emptied to compare this export
        // alone.
        mOpener.opened.clear();

        const PrintResult result = c.grid ? mExport.ExportGridToExcel(ds.get(), u"Liste.xls"_s)
                                          : mExport.ExportDataSetToExcel(ds.get(), u"Liste.xls"_s);

        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_TRUE(QFileInfo::exists(mExport.LastPath()));
        EXPECT_EQ(QFileInfo(mExport.LastPath()).suffix(), c.extension);
        EXPECT_EQ(mOpener.opened, c.opened ? QStringList{mExport.LastPath()} : QStringList());
    }
}

TEST_P(SpreadsheetExportTest, ACsvIsOpenedWhenThisComputerAsks)
{
    ASSERT_TRUE(WriteStationConfig(u"Excel"_s, u"CSV formatinda kaydet"_s, u"1"_s));
    // This second switch is what brings the CSV to the opener; the format switch by itself saves
    // silently.
    ASSERT_TRUE(WriteStationConfig(u"Excel"_s, u"CSV formatini Open Office ile ac"_s, u"1"_s));
    const std::unique_ptr<TDataSet> ds = OpenSatis();

    ASSERT_TRUE(mExport.ExportGridToExcel(ds.get(), u"Liste.xls"_s).ok);

    EXPECT_EQ(QFileInfo(mExport.LastPath()).fileName(), u"LISTE_20261215-102030.csv"_s);
    EXPECT_EQ(mOpener.opened, QStringList{mExport.LastPath()});
}

// Every row, every field (the hidden key too), whatever the cursor; quotes doubled, texts
// that would start a formula made inert, numbers and dates in Turkish forms.
TEST_P(SpreadsheetExportTest, CsvHoldsEveryFieldOfEveryRow)
{
    ASSERT_TRUE(WriteStationConfig(u"Excel"_s, u"CSV formatinda kaydet"_s, u"1"_s));
    const std::unique_ptr<TDataSet> ds = OpenSatis();
    ds->FieldByName(u"SATISID"_s).SetVisible(false);
    // Places the cursor on the second row, away from both ends, so a cursor that was moved and not
    // restored shows up in the RecNo check at the end.
    ds->First();
    ds->Next();

    ASSERT_TRUE(mExport.ExportGridToExcel(ds.get(), u"STOK.RPR"_s).ok);

    EXPECT_EQ(QFileInfo(mExport.LastPath()).fileName(), u"STOK_20261215-102030.csv"_s);
    // The file begins with the UTF-8 byte order mark, the last field of a line also ends in a
    // semicolon, and lines end in \r\n. A leading apostrophe marks the text "-5 indirim" but not
    // the number -4,25. The date at midnight is written without a time, and NULL becomes an empty
    // pair of quotes.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "\"SATISID\";\"KODU\";\"ADI\";\"MIKTAR\";\"TUTAR\";\"TARIH\";\"AKTIF\";\r\n"
                                "\"1\";\"S1\";\"Çay \"\"demli\"\"; ince\";\"2\";\"12,5\";\"15.12.2026 09:30:00\";\"1\";\r\n"
                                "\"2\";\"'=1+2\";\"'-5 indirim\";\"3\";\"-4,25\";\"02.01.2026\";\"0\";\r\n"
                                "\"3\";\"'@SUM(A1)\";\"\";\"\";\"100\";\"\";\"\";\r\n";
    EXPECT_EQ(ReadBytes(mExport.LastPath()), expected);
    EXPECT_EQ(ds->RecNo(), 2) << "the cursor stays";
}

TEST_P(SpreadsheetExportTest, AFileThatCannotBeWrittenIsNamedAndLeftAlone)
{
    const std::unique_ptr<TDataSet> ds = OpenSatis();
    // A folder in the file's place, and a file where its folder should be.
    ASSERT_TRUE(QDir(TempPath()).mkpath(u"klasor.csv"_s));
    // A plain file called dosya makes any path below it impossible, as a file cannot contain
    // others.
    QFile file(TempPath() + u"/dosya"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& path : {TempPath() + u"/klasor.csv"_s, TempPath() + u"/dosya/liste.csv"_s,
                                TempPath() + u"/dosya/liste.xlsx"_s}) {
        SCOPED_TRACE(path.toStdString());
        try {
            // The extension picks the writer, so the CSV and the workbook code must both report
            // failure in the same way.
            if (path.endsWith(u".csv"_s))
                WriteDataSetCsv(path, *ds);
            else
                WriteDataSetSpreadsheet(*ds, {u"KODU"_s}, path, {});
            // Reached when no exception was thrown. The failure is not fatal, so the remaining
            // paths are still tried.
            ADD_FAILURE() << "written";
        } catch (const ESystemError& error) {
            EXPECT_TRUE(error.Message().startsWith(path + u" yazılamadı"_s)) << error.Message().toStdString();
        }
    }
    // The obstacles must outlive the attempts: the folder is still a folder and the file is still
    // empty.
    EXPECT_TRUE(QFileInfo(TempPath() + u"/klasor.csv"_s).isDir());
    EXPECT_EQ(QFileInfo(TempPath() + u"/dosya"_s).size(), 0);
}

KAVIX_BOTH_BACKENDS(SpreadsheetExportTest);

// --- CSV fields ---------------------------------------------------------------------------

struct CsvCase
{
    const char* name;
    QVariant value;
    // Decides how the value is formatted, and whether a leading minus is a sign to keep or text to
    // neutralise.
    GridValueKind kind;
    // The full bytes of the field, including its quotes and the semicolon that closes it.
    QByteArray expected;
};

class CsvFieldTest : public ::testing::TestWithParam<CsvCase>
{
};

TEST_P(CsvFieldTest, IsQuotedAndInert)
{
    // Calls the field function directly, so these rules are checked without a database or a file.
    EXPECT_EQ(CsvField(GetParam().value, GetParam().kind), GetParam().expected);
}

// A text starting with =, +, -, @, tab or carriage return gets an apostrophe inside the quotes;
// one starting with a blank does not. Quotes are doubled, so a lone one becomes four. 0.1 + 0.2 is
// rounded to 15 digits and prints 0,3. The large integer is 2^53 + 1, which a double cannot hold,
// so it must not pass through one. A value of kind Number that is not numeric falls back to the
// text rules.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvFieldTest,
    ::testing::Values(
        CsvCase{"Plain", u"Elma"_s, GridValueKind::Text, "\"Elma\";"},
        CsvCase{"TurkishLetters", u"Şişli Çığ"_s, GridValueKind::Text, "\"Şişli Çığ\";"},
        CsvCase{"Empty", QString(), GridValueKind::Text, "\"\";"},
        CsvCase{"Null", QVariant(), GridValueKind::Number, "\"\";"},
        CsvCase{"QuotesDoubled", u"12\" boru \"A\""_s, GridValueKind::Text, "\"12\"\" boru \"\"A\"\"\";"},
        CsvCase{"OnlyAQuote", u"\""_s, GridValueKind::Text, "\"\"\"\";"},
        CsvCase{"SeparatorInside", u"a;b"_s, GridValueKind::Text, "\"a;b\";"},
        CsvCase{"LineBreaksInside", u"satır 1\r\nsatır 2"_s, GridValueKind::Text, "\"satır 1\r\nsatır 2\";"},
        CsvCase{"Formula", u"=HYPERLINK(\"x\")"_s, GridValueKind::Text, "\"'=HYPERLINK(\"\"x\"\")\";"},
        CsvCase{"Plus", u"+90 555"_s, GridValueKind::Text, "\"'+90 555\";"},
        CsvCase{"MinusText", u"-1+1"_s, GridValueKind::Text, "\"'-1+1\";"},
        CsvCase{"At", u"@A1"_s, GridValueKind::Text, "\"'@A1\";"},
        CsvCase{"LeadingTab", u"\t=1"_s, GridValueKind::Text, "\"'\t=1\";"},
        CsvCase{"LeadingReturn", u"\r=1"_s, GridValueKind::Text, "\"'\r=1\";"},
        CsvCase{"EqualsLaterIsText", u"a=b"_s, GridValueKind::Text, "\"a=b\";"},
        CsvCase{"LeadingBlankThenEquals", u" =1"_s, GridValueKind::Text, "\" =1\";"},
        CsvCase{"NegativeNumber", -4.25, GridValueKind::Number, "\"-4,25\";"},
        CsvCase{"WholeNumberAsDouble", 100.0, GridValueKind::Number, "\"100\";"},
        CsvCase{"FifteenDigits", 0.1 + 0.2, GridValueKind::Number, "\"0,3\";"},
        CsvCase{"LargeNumberNoGrouping", 1234567.5, GridValueKind::Number, "\"1234567,5\";"},
        CsvCase{"NegativeInteger", qint64(-7), GridValueKind::Integer, "\"-7\";"},
        CsvCase{"LargeInteger", qint64(9007199254740993LL), GridValueKind::Integer, "\"9007199254740993\";"},
        CsvCase{"Date", QDateTime(QDate(2026, 3, 4), QTime(0, 0)), GridValueKind::Date, "\"04.03.2026\";"},
        CsvCase{"DateTime", QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), GridValueKind::DateTime,
                "\"04.03.2026 05:06:07\";"},
        CsvCase{"DateTimeAtMidnight", QDateTime(QDate(2026, 3, 4), QTime(0, 0)), GridValueKind::DateTime,
                "\"04.03.2026\";"},
        CsvCase{"Time", QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)), GridValueKind::Time, "\"23:59:59\";"},
        CsvCase{"True", true, GridValueKind::Boolean, "\"True\";"},
        CsvCase{"False", false, GridValueKind::Boolean, "\"False\";"},
        CsvCase{"NotANumberIsText", u"=abc"_s, GridValueKind::Number, "\"'=abc\";"}),
    [](const ::testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

} // namespace
