// Every report file the program ships, run through the query dialog's core on a site with a
// day of sales, against figures counted by hand; and the refusals of a run.

#include "handcountedreports.h"
#include "rprsite.h"

#include "appglobals.h"
#include "settings.h"
#include "recordingwindow.h"
#include "chartform.h"
#include "gridexport.h"
#include "rprrunner.h"
#include "shippedtemplates.h"
#include "tdataset.h"
#include "tfield.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

class ShippedReportsTest : public RprSiteTest
{
protected:
    // The sales are entered first and the shipped templates are then put on the site, so every
    // test finds both. InstallShippedTemplates returns an error text, and empty means success.
    void SetUp() override
    {
        RprSiteTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(InstallShippedTemplates(), QString());
    }

    // The rows of report `name` for `request`, each as RowText.
    QList<QStringList> Rows(const QString& name, const RprRequest& request = {})
    {
        // Loads and opens the report as a fresh run each time, so no state passes from one call to
        // the next. EXPECT is used because an ASSERT cannot stand in a function that returns a
        // value.
        RprRunner runner;
        const QString loaded = runner.Load(name);
        EXPECT_TRUE(loaded.isEmpty()) << loaded.toStdString();
        QString error;
        const std::unique_ptr<TDataSet> rows = runner.Open(request, &error);
        EXPECT_TRUE(rows) << error.toStdString();
        QList<QStringList> result;
        // The failure is already recorded, and the empty list only keeps the loop from using a
        // null data set.
        if (!rows)
            return result;
        for (rows->First(); !rows->Eof(); rows->Next())
            result << RowText(*rows);
        return result;
    }
};

TEST_P(ShippedReportsTest, EveryShippedReportGivesTheFiguresCountedByHand)
{
    // Collects the files that have a case, for comparison with the list of shipped names. A report
    // added to the program without a hand-counted case fails the second loop.
    QStringList tested;
    for (const HandCountedReport& c : HandCountedReports()) {
        SCOPED_TRACE(c.file.toStdString());
        tested << c.file;
        RprRequest request;
        // Where a case has no condition this row is blank, and a blank row is left out of the
        // statement.
        request.rows[0] = c.condition;
        EXPECT_EQ(Rows(c.file, request), c.rows);
    }
    for (const QString& name : ShippedReportNames())
        EXPECT_TRUE(tested.contains(name)) << name.toStdString() << " has no hand-counted case";
}

TEST_P(ShippedReportsTest, ARangeReportTotalsTheWholeRange)
{
    // Yesterday's closed bill of G1 in the restaurant: 2 covers, one Köfte for 60.
    TSorvanaDB& db = Fsdm().DB;
    // Dated yesterday, so it is inside the range from -1 to 0 and is the only bill in the range
    // from -1 to -1.
    db.Exec(u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, FISNO, GARSONKODU, KISI, TOPLAM, ONAKIT, OKK, "
            "OTICKET, OACIK, MUSTERIKODU, TARIH, ASAATI) VALUES (5, 'RES', 'Z6', 100, 'G1', 2, 60, 60, 0, 0, 0, '', "
            "?, ?)"_s,
            {Day(-1), Day(-1)});
    db.Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ACIKLAMA, ADET, BIRIMFIYAT, TUTAR, GARSONKODU, SIP, SAAT) "
            "VALUES (5, 2, 'Köfte', 1, 60, 60, 'G1', 1, ?)"_s,
            {Day(-1)});
    // Both ends are given as typed dates and belong to the range. `more` fills the second row, and
    // left out it adds no condition.
    const auto range = [](const QString& field, int from, int to, const RprConditionRow& more = {}) {
        RprRequest request;
        request.rows[0] = {field, DayText(from), DayText(to)};
        request.rows[1] = more;
        return request;
    };
    // For G1 the bills are 1, 3 and 5: covers 2 + 1 + 2 = 5, sales 100 + 40 + 60 = 200, average
    // 200 / 3 = 66.67. G2 has only bill 2, since the open bill 4 does not count. The case with
    // ADISYON from 2 compares the count over the whole range, so G1 stays with 3 and G2 drops out
    // with 1.
    const struct
    {
        QString file;
        RprRequest request;
        QList<QStringList> rows;
    } cases[] = {
        // One row a waiter over both days; the average is the range's sales over its bills.
        {u"TPGarson.RPR"_s, range(u"TARIH"_s, -1, 0),
         {{u"G1"_s, u"Ayşe"_s, u"3.00"_s, u"5.00"_s, u"200.00"_s, u"66.67"_s},
          {u"G2"_s, u"Mehmet"_s, u"1.00"_s, u"3.00"_s, u"60.00"_s, u"60.00"_s}}},
        {u"TPGarson.RPR"_s, range(u"TARIH"_s, -1, -1), {{u"G1"_s, u"Ayşe"_s, u"1.00"_s, u"2.00"_s, u"60.00"_s, u"60.00"_s}}},
        {u"TPGarson.RPR"_s, range(u"TARIH"_s, -1, 0, {u"ADISYON"_s, u"2"_s, {}}),
         {{u"G1"_s, u"Ayşe"_s, u"3.00"_s, u"5.00"_s, u"200.00"_s, u"66.67"_s}}},
        {u"TPGPA.RPR"_s, range(u"TARIH"_s, -1, 0),
         {{u"G1"_s, u"YEM"_s, u"190.00"_s, u"10.00"_s, u"19.00"_s}, {u"G2"_s, u"ICE"_s, u"60.00"_s, u"5.00"_s, u"3.00"_s}}},
        {u"TPXUrunSat.RPR"_s, range(u"TARIH"_s, -1, 0),
         {{u"1.00"_s, u"Çay"_s, u"ICE"_s, u"6.00"_s, u"70.00"_s}, {u"2.00"_s, u"Köfte"_s, u"YEM"_s, u"4.00"_s, u"190.00"_s}}},
        {u"TPXDept.RPR"_s, range(u"TARIH"_s, -1, 0),
         {{u"BAR"_s, u"3.00"_s, u"40.00"_s}, {u"RES"_s, u"7.00"_s, u"220.00"_s}}},
        {u"TPXTahs.RPR"_s, range(u"TARIH"_s, -1, 0, {u"DEPKODU"_s, u"RES"_s, u"RES"_s}),
         {{u"160.00"_s, u"60.00"_s, u"0.00"_s, u"0.00"_s, u"220.00"_s}}},
    };
    // The other figures come from the same bills. G1's YEM is 100 + 30 + 60 = 190, and 10 percent
    // is 19. Çay is 4 + 2 = 6 pieces for 70, Köfte 2 + 1 + 1 = 4 for 190. RES has 2 + 4 + 1 = 7
    // pieces. The payments of RES are 100 + 60 in cash and 60 by card, 220 together.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(Rows(c.file, c.request), c.rows);
    }
}

TEST_P(ShippedReportsTest, AReportReachesTheTextWindowWithItsTitleConditionsAndTotals)
{
    // Takes the place of the text window, so the printed lines can be read from `shown`. It has to
    // exist before Run is called.
    RecordingWindow window;
    RprRunner runner;
    ASSERT_EQ(runner.Load(u"TPGDG.RPR"_s), QString());
    EXPECT_EQ(runner.File().title, u"GÜNLÜK DEPARTMAN GELİRLERİ RAPORU"_s);
    EXPECT_EQ(runner.OutputKind(5), 0);
    RprRequest request;
    // Only the first value is given, so the condition is DEPKODU >= RES. BAR sorts before RES and
    // drops out, and 100 + 60 = 160 remains.
    request.rows[2] = {u"DEPKODU"_s, u"RES"_s, {}};
    const ReportResult result = runner.Run(request, int(RprOutput::Screen));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_EQ(window.shown.size(), 1);
    const QString text = window.shown.first().second.join(u'\n');
    EXPECT_TRUE(text.contains(u"GÜNLÜK DEPARTMAN GELİRLERİ RAPORU"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Koşullar : DEPKODU: RES .. "_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"160"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"BAR"_s)) << text.toStdString();
}

TEST_P(ShippedReportsTest, ARunRefusesWhatItMustNotRun)
{
    // QFile makes no folders, so RPR must already exist on the site. The file is closed when the
    // lambda ends, before a runner reads it.
    const auto write = [this](const QString& name, const QString& text) {
        QFile file(QDir(SitePath()).filePath(u"RPR/"_s + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    };
    // All three files are well formed and load without an error; what they ask for is refused only
    // by Open. The first would delete, the second reads the USERS table, and the third uses FOR
    // XML, which the rewriter does not take.
    write(u"SIL.RPR"_s, u"DELETE FROM ADISYON\n0\n{[A ]}\n"_s);
    write(u"KULLANICI.RPR"_s, u"SELECT USERCODE AS A FROM USERS\n0\n{[A ]}\n"_s);
    write(u"YAZIM.RPR"_s, u"SELECT MASANO AS A FROM ADISYON FOR XML PATH\n0\n{[A ]}\n"_s);
    const struct
    {
        QString file;
        RprConditionRow row;
        QString error;
    } cases[] = {
        {u"SIL.RPR"_s, {}, QString::fromUtf16(kRprNotAQuery)},
        {u"KULLANICI.RPR"_s, {}, QString::fromUtf16(kRprRefusedTables)},
        {u"TPXRap.RPR"_s, {u"TARIH"_s, u"31.02.2026"_s, {}}, u"\"31.02.2026\" geçerli bir tarih değil (TARIH)"_s},
        {u"TPXRap.RPR"_s, {u"FISNO"_s, u"1,2,3"_s, {}}, u"\"1,2,3\" geçerli bir sayı değil (FISNO)"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        RprRunner runner;
        ASSERT_EQ(runner.Load(c.file), QString());
        RprRequest request;
        // A blank row for the first two files, whose refusal comes from the SQL itself and not
        // from a condition.
        request.rows[0] = c.row;
        QString error;
        EXPECT_FALSE(runner.Open(request, &error));
        EXPECT_EQ(error, c.error);
    }
    // All four bills are still there, so the DELETE file was refused before anything reached the
    // table.
    EXPECT_EQ(TableRows(Fsdm().DB, u"SELECT COUNT(*) FROM ADISYON"_s).first().first().toInt(), 4);

    // A quote in a value is a value like any other.
    EXPECT_EQ(Rows(u"TPAAL.RPR"_s, [] {
                  RprRequest request;
                  // The same text at both ends makes the range an equality. Pasted into the SQL it
                  // would match every row; bound as a value it is compared with MASANO as a whole,
                  // and no table has that name.
                  request.rows[0] = {u"MASANO"_s, u"7' OR '1'='1"_s, u"7' OR '1'='1"_s};
                  return request;
              }()),
              QList<QStringList>{});

    // The rewriter's refusal names the construct.
    RprRunner runner;
    ASSERT_EQ(runner.Load(u"YAZIM.RPR"_s), QString());
    QString error;
    EXPECT_FALSE(runner.Open({}, &error));
    EXPECT_TRUE(error.startsWith(u"Rapor sorgusu çalışmadı: "_s)) << error.toStdString();
    EXPECT_TRUE(error.contains(u"XML"_s)) << error.toStdString();
}

TEST_P(ShippedReportsTest, WithoutTheChartFormTheChartOutputSaysSo)
{
    // The fixture installs no chart form, so Run meets the default one and has to return its
    // message as a failed result.
    RprRunner runner;
    ASSERT_EQ(runner.Load(u"TPGDG.RPR"_s), QString());
    const ReportResult result = runner.Run({}, int(RprOutput::Chart));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QString::fromUtf16(kNoChartForm));
}

TEST_P(ShippedReportsTest, ValuesStepThroughTheReportsOwnRows)
{
    RprRunner runner;
    ASSERT_EQ(runner.Load(u"TPGarson.RPR"_s), QString());
    // The last argument is the direction: false goes to the next greater value, true to the next
    // smaller. The name is taken from the report's row for the value found.
    const std::optional<RprRunner::Step> next = runner.StepValue(u"GARSONKODU"_s, u"G1"_s, false);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->value, u"G2"_s);
    EXPECT_EQ(next->name, u"Mehmet"_s);
    const std::optional<RprRunner::Step> previous = runner.StepValue(u"GARSONKODU"_s, u"G2"_s, true);
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->value, u"G1"_s);
    EXPECT_EQ(previous->name, u"Ayşe"_s);
    // G2 is the last waiter in the rows, so there is no further step and the result is empty; it
    // does not start again at G1.
    EXPECT_FALSE(runner.StepValue(u"GARSONKODU"_s, u"G2"_s, false));
}

TEST_P(ShippedReportsTest, AReportIsAddedToTheMenuUnderItsTitle)
{
    QFile untitled(QDir(SitePath()).filePath(u"RPR/BASLIKSIZ.RPR"_s));
    ASSERT_TRUE(untitled.open(QIODevice::WriteOnly));
    // The only template line is the detail line, so this report has no title and its menu entry
    // falls back to the file name.
    untitled.write("SELECT DEPKODU FROM ADISYON\n0\n{[DEPKODU ]}\n");
    untitled.close();
    const QString menu = QDir(SitePath()).filePath(u"MNU/KASA.MNU"_s);
    QDir().mkpath(QFileInfo(menu).absolutePath());
    QFile existing(menu);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // Written without a line break at the end. AddToMenu has to put one in first, or the new entry
    // would run on from ESKI.RPR on the same line.
    existing.write("Eski=ESKI.RPR");
    existing.close();

    // Two additions one after the other, each with its own runner: the entries are appended in
    // this order and the existing one is kept.
    for (const QString& name : {u"TPGDG.RPR"_s, u"BASLIKSIZ.RPR"_s}) {
        RprRunner runner;
        ASSERT_EQ(runner.Load(name), QString());
        EXPECT_EQ(runner.AddToMenu(menu), QString());
    }

    QFile read(menu);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(read.readAll()),
              u"Eski=ESKI.RPR\nGÜNLÜK DEPARTMAN GELİRLERİ RAPORU=TPGDG.RPR\nBASLIKSIZ.RPR=BASLIKSIZ.RPR\n"_s);
    RprRunner runner;
    ASSERT_EQ(runner.Load(u"TPGDG.RPR"_s), QString());
    // With true the list also names the FR3 file of the same base name, parted by a semicolon;
    // with false it holds the report file alone.
    EXPECT_EQ(runner.FtpFileList(true), u"RPR/TPGDG.RPR;FR3/TPGDG.FR3"_s);
    EXPECT_EQ(runner.FtpFileList(false), u"RPR/TPGDG.RPR"_s);
}

TEST_P(ShippedReportsTest, AFreeConditionRunsWhereNothingCanBeWritten)
{
    TSorvanaDB& db = Fsdm().DB;
    RightsActive = false; // every right held, the free condition's among them
    RprRequest request;
    request.extraCondition = u"AND DEPKODU = 'RES'"_s;
    // The closed bills of RES: 2 bills, 2 + 3 = 5 covers, 100 + 60 = 160. The AND at the start of
    // the condition is dropped.
    EXPECT_EQ(Rows(u"TPGDG.RPR"_s, request), (QList<QStringList>{{u"RES"_s, u"2.00"_s, u"5.00"_s, u"160.00"_s}}));
    // The connection writes again after the run.
    db.Exec(u"INSERT INTO GARSON (GKODU, GADI) VALUES ('G3', 'Can')"_s);
    // The two waiters of the site and the one just inserted. Had the read-only state of the run
    // stayed on, the insert would have failed.
    EXPECT_EQ(TableRows(db, u"SELECT COUNT(*) FROM GARSON"_s).first().first().toInt(), 3);

    // A function that writes is refused by the database while the report runs.
    if (GetParam() != SqlBackend::Postgres)
        return;
    // PostgreSQL folds the unquoted name to lower case, which is why the condition below asks for
    // 'rprsayac'. nextval changes the sequence although it stands in a SELECT, so looking at the
    // kind of statement would not stop it; a read-only transaction does.
    db.ExecNative(u"CREATE SEQUENCE RPRSAYAC"_s);
    request.extraCondition = u"AND nextval('rprsayac') > 0"_s;
    RprRunner runner;
    ASSERT_EQ(runner.Load(u"TPGDG.RPR"_s), QString());
    QString error;
    EXPECT_FALSE(runner.Open(request, &error));
    EXPECT_TRUE(error.startsWith(u"Rapor sorgusu çalışmadı: "_s)) << error.toStdString();
    // The query has to work on the same connection straight after the refusal, so the failed run
    // may not leave an aborted transaction behind.
    EXPECT_EQ(TableRows(db, u"SELECT COUNT(*) FROM GARSON"_s).first().first().toInt(), 3);
}

// Remembers the spreadsheet files it is asked to open.
class OpenedFiles : public ExportedFileOpener
{
public:
    // Registers itself for the lifetime of the object, so it has to be created before the report
    // runs. The destructor sets null again, so no pointer to a dead object remains.
    OpenedFiles() { SetExportedFileOpener(this); }
    ~OpenedFiles() override { SetExportedFileOpener(nullptr); }
    // A copy would clear the registration in its own destructor while the first object is still in
    // use.
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;
    // Notes the path and reports success, so the run ends normally without a spreadsheet program
    // being started.
    PrintResult OpenExportedFile(const QString& path) override
    {
        opened.append(path);
        return PrintResult::Success();
    }
    QStringList opened;
};

TEST_P(ShippedReportsTest, TheSpreadsheetKindSavesTheRowsThenShowsTheFileWhenTheComputerSaysSo)
{
    RecordingWindow window;
    OpenedFiles files;
    // The setting that has the file opened after saving. It is written before Run, because the
    // test expects this run to act on it.
    ASSERT_TRUE(WriteStationConfig(u"Excel"_s, u"Excel Ciktisini Once Kaydedip Sonra Goster"_s, u"1"_s));
    RprRunner runner;
    ASSERT_EQ(runner.Load(u"TPGDG.RPR"_s), QString());

    const ReportResult result = runner.Run({}, int(RprOutput::Spreadsheet));

    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(window.shown.isEmpty()) << "not through the text engine";
    ASSERT_EQ(files.opened.size(), 1);
    // The file name begins with the report's base name and an underscore. The size check below
    // shows that the file was already written when the opener was called.
    EXPECT_TRUE(QFileInfo(files.opened.first()).fileName().startsWith(u"TPGDG_"_s)) << files.opened.first().toStdString();
    EXPECT_TRUE(files.opened.first().endsWith(u".xlsx"_s));
    EXPECT_GT(QFileInfo(files.opened.first()).size(), 0);
}

// Stops the report the `after`-th time it is asked.
class StoppingProgress : public RprProgress
{
public:
    explicit StoppingProgress(int after) : mAfter(after) {}
    // Counts first and compares afterwards, so `after` 1 stops at the very first question. Because
    // of >= the answer stays true if the report asks again.
    bool StopRequested() override { return ++asked >= mAfter; }
    int asked = 0;

private:
    int mAfter;
};

TEST_P(ShippedReportsTest, AStoppedReportOutputsNothing)
{
    RecordingWindow window;
    RprRunner runner;
    ASSERT_EQ(runner.Load(u"TPGDG.RPR"_s), QString());
    StoppingProgress progress(1);

    const ReportResult result = runner.Run({}, int(RprOutput::Screen), &progress);

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QString::fromUtf16(kRprStopped));
    // The stop has to come before the output: a report broken off halfway may not show a partial
    // list as if it were complete.
    EXPECT_TRUE(window.shown.isEmpty());
    EXPECT_GE(progress.asked, 1);
}

TEST_P(ShippedReportsTest, ALongStatementEndsAtTheReportTimeOutOrAtTheStop)
{
    // Two thousand million rows: only the time-out or the stop ends it.
    QString from;
    // Twelve times the same table without a join condition: the site has six lines in ADSSATIR,
    // and 6 to the power of 12 is 2,176,782,336 rows. Removing lines from the site shrinks this
    // quickly and could let the statement finish in time.
    for (int i = 0; i < 12; ++i)
        from += (i ? u", "_s : QString()) + u"ADSSATIR A%1"_s.arg(i);
    QFile file(QDir(SitePath()).filePath(u"RPR/UZUN.RPR"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((u"SELECT COUNT(*) AS ADET FROM "_s + from + u"\n0\n{[ADET:N ]}\n"_s).toUtf8());
    file.close();
    // One second, the same number that appears in the expected message. It is set before the
    // report is opened.
    ASSERT_TRUE(WriteConfig(u"Raporlar"_s, u"Zaman Asimi Suresi"_s, u"1"_s));

    RprRunner runner;
    ASSERT_EQ(runner.Load(u"UZUN.RPR"_s), QString());
    QString error;
    EXPECT_FALSE(runner.Open({}, &error));
    EXPECT_EQ(error, QString::fromUtf16(kRprTimedOut).arg(1));

    // PostgreSQL is not asked while a statement runs; there the stop comes after it.
    if (GetParam() != SqlBackend::Sqlite)
        return;
    // Raised far above the time the stop needs, so that the error below can come only from the
    // stop and not from the time-out.
    ASSERT_TRUE(WriteConfig(u"Raporlar"_s, u"Zaman Asimi Suresi"_s, u"300"_s));
    // Fifty questions show that SQLite is asked again and again while the statement is running,
    // not just once before it starts.
    StoppingProgress progress(50);
    EXPECT_FALSE(runner.Open({}, &error, &progress));
    EXPECT_EQ(error, QString::fromUtf16(kRprStopped));
    // Exactly 50 also means that nobody asks again after the stop was given.
    EXPECT_EQ(progress.asked, 50);
    // The connection serves the next report as before.
    EXPECT_EQ(Rows(u"TPGDG.RPR"_s).size(), 2);
}

// Runs each TEST_P above once for each backend and gives GetParam its value. Without an
// instantiation the TEST_P bodies would not run at all.
KAVIX_BOTH_BACKENDS(ShippedReportsTest);

} // namespace
