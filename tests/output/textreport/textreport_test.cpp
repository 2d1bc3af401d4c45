/*
 * Runs whole reports from a template file to their output and compares the text that comes out.
 * The fixture creates two small tables, and each test writes its template into the site folder,
 * sets the output kind and calls PrintReport, which takes its rows from datasets passed in or from
 * a query inside the template. Results land in a text file or a file standing in for the raw
 * printer, both in a temporary folder. OutputType, ModuleNo and similar settings are program-wide,
 * so a test sets what it depends on before the run.
 */
#include "appglobals.h"
#include "businessroutines.h"
#include "configtable.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "sessionend.h"
#include "sitetemplates.h"
#include "settings.h"
#include "tdataset.h"
#include "textreport.h"
#include "textreportwindow.h"
#include "tfsdm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reports run as a terminal runs them: templates in the site's Tsr folder, rows in the
// company database, raw output to a file printer.
class TextReport : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function. Without
        // this check the statements below would run with no usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE ADSD (ADI NVARCHAR(20), ADET FLOAT, TUTAR FLOAT, MASANO NVARCHAR(10))"_s);
        Db().Exec(u"CREATE TABLE ADS (MASANO NVARCHAR(10), GARSON NVARCHAR(20))"_s);
        Db().Exec(u"INSERT INTO ADS (MASANO, GARSON) VALUES ('12', 'Ali')"_s);
        // Table 12 has two rows that add up to 3 pieces and 30,00. The row of table 7 is there to
        // be kept out by the queries that ask for table 12.
        const QVariantList rows[] = {{u"KOLA"_s, 2.0, 25.0, u"12"_s},
                                     {u"SU"_s, 1.0, 5.0, u"12"_s},
                                     {u"ÇAY"_s, 3.0, 9.0, u"7"_s}};
        for (const QVariantList& row : rows)
            Db().Exec(u"INSERT INTO ADSD (ADI, ADET, TUTAR, MASANO) VALUES (?, ?, ?, ?)"_s, row);
        // The "file:" prefix makes the raw printer a plain file, which Printed() then reads back.
        mPrinter = u"file:"_s + mDir.filePath(u"yazici.prn"_s);
        mTextFile = mDir.filePath(u"rapor.txt"_s);
    }

    void WriteTemplate(const QString& name, const QString& text)
    {
        WriteSiteTemplate(SitePath(), name, text);
    }
    QByteArray Printed() const
    {
        return FileBytes(mDir.filePath(u"yazici.prn"_s));
    }
    QString Written() const
    {
        return QString::fromUtf8(FileBytes(mTextFile));
    }
    // The optional last value is left unset, so the run follows the current OutputType unless a
    // test fills it in.
    RpfRunOptions ToFile(RpfQueryCondition filter = {}) const { return {std::move(filter), mTextFile, std::nullopt}; }

    QTemporaryDir mDir;
    QString mPrinter;
    QString mTextFile;
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

// A slot is as wide as its text with the brackets, so "[GARSON ]" prints "Ali" and six blanks. The
// braces mark the line repeated for each row and print as one blank each. "+" and "$" columns are
// aligned right and summed below the rows, "$" with two decimals.
const QString kOrderTemplate = u"MASA :[MASANO] [GARSON ]\r\n"
                               u"URUN        ADET    TUTAR\r\n"
                               u"{[ADI      ] [+ADET] [$TUTAR ]}\r\n"_s;

TEST_P(TextReport, OrderFromDatasetsGoesToTheTextFile)
{
    WriteTemplate(u"SIPARIS.LST"_s, kOrderTemplate);
    TDataSet master(&Db());
    master.SetCommandText(u"SELECT * FROM ADS"_s);
    master.Open();
    TDataSet detail(&Db());
    detail.SetCommandText(u"SELECT ADI, ADET, TUTAR FROM ADSD WHERE MASANO = '12' ORDER BY ADI"_s);
    detail.Open();
    // The detail is moved to its second record on purpose. The report must still list both rows,
    // so it cannot start from wherever the cursor happens to be.
    detail.Next();
    OutputType = 3;
    const PrintResult result = PrintReport(u"SIPARIS.LST"_s, &master, &detail, QString(), ToFile());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(Written().toStdString(), QString(u"MASA :12       Ali      \r\n"
                         u"URUN        ADET    TUTAR\r\n"
                         u" KOLA              2     25,00 \r\n"
                         u" SU                1      5,00 \r\n"
                         u" ==============================\r\n"
                         u"                   3     30,00 \r\n"
                         u" \r\n"
                         u" _______________\r\n"
                         u" Listelenen    2\r\n"
                         u" \r\n"_s).toStdString());
    EXPECT_EQ(detail.RecNo(), 1) << "the detail is left on its first record";
}

// A run given its own kind leaves the list kind of the next report as it was.
TEST_P(TextReport, TheRunsOwnKindLeavesTheListKindAlone)
{
    WriteTemplate(u"KISA.LST"_s, u"MASA [MASANO]\r\n"_s);
    TDataSet master(&Db());
    master.SetCommandText(u"SELECT * FROM ADS"_s);
    master.Open();
    OutputType = 0;
    RpfRunOptions options = ToFile();
    // The kind given with the run wins over the 0 in OutputType, which would otherwise decide
    // where this list goes.
    options.outputKind = 3;
    const PrintResult result = PrintReport(u"KISA.LST"_s, &master, nullptr, QString(), options);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(Written().startsWith(u"MASA 12"_s)) << Written().toStdString();
    EXPECT_EQ(OutputType, 0);
}

TEST_P(TextReport, EmbeddedQueryWithTheDialogConditionAppliedOutside)
{
    WriteTemplate(u"ADS.LST"_s, u"LISTE\r\n>>>>>>>>>>>>>>>\r\n"
                                u"SELECT ADI, ADET, TUTAR FROM ADSD WHERE ADET > 0\r\n"
                                u"{[ADI ][+ADET]}\r\n"_s);
    // With this setting at "0" the block with the rule and the "Listelenen" row count is left out,
    // so the expected text ends right after the totals.
    ASSERT_TRUE(WriteStationConfig(u"Rapor Ciktisi"_s, u"Listelenen Kismi Yazsin"_s, u"0"_s));
    OutputType = 3;
    // A value with a quote reaches the statement bound, never spliced into its text.
    const PrintResult result =
        PrintReport(u"ADS.LST"_s, nullptr, nullptr, QString(),
                    ToFile({u"ADI = ? OR ADI = ?"_s, {u"ÇAY"_s, u"x' OR 1=1 --"_s}}));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // Of the three rows only ÇAY meets the condition, so the total is 3 and not the 6 of the whole
    // table. The second bound value is compared as a plain name and matches no row.
    EXPECT_EQ(Written().toStdString(),
              QString(u"LISTE\r\n ÇAY         3 \r\n ==============\r\n             3 \r\n \r\n"_s).toStdString());
}

TEST_P(TextReport, EmbeddedQueryReadsTheProgramDate)
{
    Db().Exec(u"CREATE TABLE SATIS (ADI NVARCHAR(20), TARIH DATETIME)"_s);
    // The rows are dated from the program date, not the system clock, because BUGUN in the query
    // stands for that date. Midnight of the day itself still passes the ">=" test, and the day
    // before does not.
    Db().Exec(u"INSERT INTO SATIS (ADI, TARIH) VALUES (?, ?)"_s, {u"BUGUNKU"_s, QDateTime(GetProgramDate(), QTime())});
    Db().Exec(u"INSERT INTO SATIS (ADI, TARIH) VALUES (?, ?)"_s,
              {u"DUNKU"_s, QDateTime(GetProgramDate().addDays(-1), QTime())});
    WriteTemplate(u"GUN.LST"_s, u">>>>>>>>>>>>>>>\r\nSELECT ADI FROM SATIS WHERE TARIH >= BUGUN\r\n{[ADI    ]}\r\n"_s);
    ASSERT_TRUE(WriteStationConfig(u"Rapor Ciktisi"_s, u"Listelenen Kismi Yazsin"_s, u"0"_s));
    OutputType = 3;
    const PrintResult result = PrintReport(u"GUN.LST"_s, nullptr, nullptr, QString(), ToFile());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The totals rule straight after the first row shows that no second row was listed.
    EXPECT_TRUE(Written().startsWith(u" BUGUNKU   \r\n ==="_s)) << Written().toStdString();
}

TEST_P(TextReport, BillGoesToTheRawPrinterAtThePointOfSale)
{
    WriteTemplate(u"ADISYON.RPF"_s, u"<027069>MASA [MASANO]\r\n>>>>>>>>>>>>>>>\r\n"
                                    u"SELECT ADI, TUTAR FROM ADSD WHERE MASANO = '12' ORDER BY ADI\r\n"
                                    u"{[ADI ][$TUTAR ]}\r\n"_s);
    TDataSet master(&Db());
    master.SetCommandText(u"SELECT * FROM ADS"_s);
    master.Open();
    OutputType = 3;
    // No run options are passed, so the bill has to find its way by itself to the printer named in
    // the last argument, even though OutputType holds the list kind 3.
    const PrintResult result = PrintReport(u"ADISYON.RPF"_s, &master, nullptr, mPrinter);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(OutputType, 3) << "the run's kind never changes the list kind";
    const QByteArray printed = Printed();
    // "<027069>" sends the bytes 27 and 69, escape and "E", and its eight characters still take up
    // eight blanks in the line. The literal is split because "E" is a hex digit and would
    // otherwise be read as part of "\x1b".
    EXPECT_TRUE(printed.contains("\x1b" "E        MASA 12      ")) << printed.constData();
    EXPECT_TRUE(printed.contains(" KOLA      25,00 ")) << printed.constData();
    EXPECT_TRUE(printed.contains("           30,00 ")) << printed.constData();
}

// The same kind of form that reaches the printer at the point of sale is sent to the window once
// ModuleNo is 1. With no window available the run fails, and it must not fall back to the text
// file named in the options.
TEST_P(TextReport, FormsOutsideThePointOfSaleGoToTheWindow)
{
    ModuleNo = 1;
    WriteTemplate(u"FORM.RPF"_s, u"X\r\n"_s);
    OutputType = 3;
    const PrintResult result = PrintReport(u"FORM.RPF"_s, nullptr, nullptr, QString(), ToFile());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(OutputType, 3);
    EXPECT_EQ(result.error, QString::fromUtf16(kNoTextReportWindow)) << "the window comes in a later version";
    EXPECT_FALSE(QFile::exists(mTextFile));
}

// One way for a report to fail: the template that causes it and how the error text must begin.
struct FailureCase
{
    const char* name;
    QString form;
    QString expectedStart;
};

// A connection lost at any statement of a report with its own query is told in the words every
// lost connection is told and nothing is written; or the next statement connected anew and the
// report is whole. The next run is whole.
TEST_P(TextReport, ALostConnectionAtAnyStatementSaysSoAndWritesNothing)
{
    if (Backend() == SqlBackend::Sqlite)
        GTEST_SKIP() << "no server can end an SQLite file's session";
    const QString lost = u"Veritabanı bağlantısı koptu: rapor alınamadı. Bağlantı gelince yeniden deneyin."_s;
    WriteTemplate(u"ADS.LST"_s, u"LISTE\r\n>>>>>>>>>>>>>>>\r\n"
                                u"SELECT ADI, ADET, TUTAR FROM ADSD WHERE ADET > 0 ORDER BY ADI\r\n"
                                u"{[ADI ][+ADET]}\r\n"_s);
    OutputType = 3;
    PrintResult result;
    // The old file is removed before each run, so a file found afterwards was written by that run.
    // The result goes to the outer variable because the helpers below call this without taking a
    // value from it.
    const auto run = [&] {
        QFile::remove(mTextFile);
        result = PrintReport(u"ADS.LST"_s, nullptr, nullptr, QString(), ToFile());
    };
    TSorvanaDB& db = FSDM->DB;
    // Counting the statements also performs a normal run, whose text becomes the yardstick for the
    // runs that follow.
    const int statements = StatementsOf(db, run);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QString whole = Written();
    ASSERT_TRUE(whole.contains(u"KOLA"_s)) << whole.toStdString();
    const std::unique_ptr<TSorvanaDB> other = SecondConnectionTo(db);
    int told = 0;
    for (int at = 0; at < statements; ++at) {
        SCOPED_TRACE(at);
        // The second connection ends the first one's session at statement `at`, so the loop tries
        // the loss at each position in turn. A run that succeeds must match the whole text, since
        // a partial report would be worse than an error.
        RunEndingSessionAt(db, *other, at, run);
        if (result.ok) {
            EXPECT_EQ(Written(), whole);
            continue;
        }
        ++told;
        EXPECT_EQ(result.error, lost);
        EXPECT_FALSE(QFile::exists(mTextFile));
        run();
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(Written(), whole);
    }
    // If each run had quietly reconnected, the checks on the error would have been skipped and the
    // loop would still pass. At least one reported loss is therefore required.
    EXPECT_GT(told, 0) << "the report's query meets the loss";
}

TEST_P(TextReport, FailuresPrintNothing)
{
    const FailureCase cases[] = {
        {"SqlError", u"A\r\n>>>>>>>>>>>>>>>\r\nSELECT YOK FROM ADSD\r\n{[ADI]}\r\n"_s, u"Rapor sorgusu çalışmadı: "_s},
        {"MissingField", u"A\r\n>>>>>>>>>>>>>>>\r\nSELECT ADI FROM ADSD\r\n{[ADI][FIYAT]}\r\n"_s,
         u"FIYAT isimli alan hatalı"_s},
        {"BrokenControlString", u"<027X>\r\n{[ADI]}\r\n"_s, u"Yazıcı Komutları Hatalı"_s},
        {"FieldNumberOutOfRange", u"[.9]\r\n"_s, u"Alan numarası bulunamadı: .9"_s},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing field is asked about; "no" stops the report.
        if (QString::fromUtf8(c.name) == u"MissingField"_s)
            mDialogs.QueueAnswer(Dialogs::Answer::No);
        // Each case overwrites the same template. The printer file is shared too, so output from
        // an earlier case would show up in the later checks as well.
        WriteTemplate(u"HATA.RPF"_s, c.form);
        OutputType = 9;
        const PrintResult result = PrintReport(u"HATA.RPF"_s, nullptr, nullptr, mPrinter);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.startsWith(c.expectedStart)) << result.error.toStdString();
        EXPECT_TRUE(Printed().isEmpty());
    }
}

// "Yes" to the missing-field question prints the report with the slot blank, asking once.
TEST_P(TextReport, AMissingFieldCanBeLeftBlank)
{
    WriteTemplate(u"EKSIK.LST"_s, u"A\r\n>>>>>>>>>>>>>>>\r\nSELECT ADI FROM ADSD ORDER BY ADI\r\n{[ADI ][FIYAT]}\r\n"_s);
    mDialogs.QueueAnswer(Dialogs::Answer::Yes);
    OutputType = 3;
    const PrintResult result = PrintReport(u"EKSIK.LST"_s, nullptr, nullptr, QString(), ToFile());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The query returns three rows that all lack the field, yet the question comes once.
    EXPECT_EQ(mDialogs.Questions(), QStringList{u"FIYAT isimli alan hatali ; Devam Edilsin mi ?"_s});
    // The ten blanks are the two left in the name slot, seven for "[FIYAT]" with its brackets and
    // one for the closing brace.
    EXPECT_TRUE(Written().contains(u" KOLA"_s + QString(10, u' ') + u"\r\n"_s)) << Written().toStdString();
}

// The setting is looked up under the database name. While it is absent the name itself fills the
// 15 characters of "[SORVANA      ]", and once written its value takes that place on the next run.
TEST_P(TextReport, ReportTitleComesFromTheCompanyDatabaseSetting)
{
    DatabaseName = u"OTEL2026"_s;
    WriteTemplate(u"BASLIK.LST"_s, u"[SORVANA      ]|[unvan1  ]\r\n"_s);
    CompanyTitle = u"Deniz Otel"_s;
    OutputType = 3;
    ASSERT_TRUE(PrintReport(u"BASLIK.LST"_s, nullptr, nullptr, QString(), ToFile()).ok);
    EXPECT_EQ(Written(), u"OTEL2026       |Deniz Otel\r\n"_s);
    ASSERT_TRUE(WriteConfig(u"Rapor Baslik"_s, u"OTEL2026"_s, u"Günlük Satış"_s));
    ASSERT_TRUE(PrintReport(u"BASLIK.LST"_s, nullptr, nullptr, QString(), ToFile()).ok);
    EXPECT_EQ(Written(), u"Günlük Satış   |Deniz Otel\r\n"_s);
}

TEST_P(TextReport, MissingTemplateNamesItsPath)
{
    OutputType = 9;
    const PrintResult result = PrintReport(u"YOK.RPF"_s, nullptr, nullptr, mPrinter);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.endsWith(u"YOK.RPF Form Dosyasi Bulunamadi"_s)) << result.error.toStdString();
}

TEST_P(TextReport, DefaultRecordTemplateListsTheFields)
{
    TDataSet master(&Db());
    master.SetCommandText(u"SELECT * FROM ADS"_s);
    master.Open();
    // The name is cut to eight characters for the file, so MASALISTESI is stored as MASALIST.Rpf.
    // The template did not exist before, and the call builds it from the dataset's fields, one
    // line each.
    LoadRpfTemplate(master, u"MASALISTESI"_s);
    QFile file(QDir(SitePath()).filePath(u"Tsr/MASALIST.Rpf"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Upper case on both sides keeps the comparison independent of the letter case in which the
    // field names arrive.
    const QString text = QString::fromUtf8(file.readAll()).toUpper();
    EXPECT_EQ(text, u"MASANO       :        [MASANO]\nGARSON       :        [GARSON]\n"_s);
}

// The tests above take the database backend as their parameter, and this line makes them run on
// both.
KAVIX_BOTH_BACKENDS(TextReport);

}  // namespace
