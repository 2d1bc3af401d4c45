// Cost of a menu report through the query dialog's core, on SQLite and, when KAVIX_TEST_PG
// names a server, PostgreSQL: "Genel İşlem Raporu" (TPXRap.RPR) over 100,000 archived bills
// and a day of 200, read, built and run by RprRunner to the text window, against the same
// statement opened raw plus the text engine's render of its rows to the same window. The
// figure is the median of the ratios of alternating rounds.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "rpftemplate.h"
#include "rprrunner.h"
#include "schemabuilder.h"
#include "shippedtemplates.h"
#include "sqlroutines.h"
#include "tabledefs.h"
#include "tdataset.h"
#include "textreportwindow.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "windowbench.h"

#include <cstdio>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kArchivedBills = 100000;
constexpr int kDayBills = 200;
constexpr int kRounds = 5;
constexpr double kGoal = 1.5;

// The text window as a counter: the lines reach it and nothing is drawn.
class CountingWindow : public TextReportWindow
{
public:
    PrintResult ShowTextReport(const QString&, const QStringList& lines) override
    {
        shownLines = int(lines.size());
        return PrintResult::Success();
    }
    int shownLines = 0;
};

void CreateTables(TSorvanaDB& db)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : {"SAYACLAR", "CONFIG", "USERD", "ADISYON", "FISARSIV"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);
    TransactionScope scope(db);
    db.Exec(u"CREATE TABLE BNUM (N INT NOT NULL PRIMARY KEY)"_s);
    for (int n = 0; n < 1000; ++n)
        db.Exec(u"INSERT INTO BNUM (N) VALUES (?)"_s, {n});
    const QDateTime night(QDate(2026, 4, 30), QTime(0, 0));
    db.Exec(u"INSERT INTO FISARSIV (FISCOUNTER, DEPKODU, MASANO, FISNO, TARIH, GARSONKODU, TOPLAM) "
            u"SELECT A.N * 1000 + B.N + 1, '01', 'Z12', A.N * 1000 + B.N + 1, ?, '01', 60 "
            u"FROM BNUM A CROSS JOIN BNUM B WHERE A.N < ?"_s,
            {night, kArchivedBills / 1000});
    const QDateTime today(QDate(2026, 5, 1), QTime(0, 0));
    db.Exec(u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, FISNO, TARIH, GARSONKODU, KISI, TOPLAM) "
            u"SELECT ? + N + 1, '01', 'Z5', ? + N + 1, ?, '02', 2, 45 FROM BNUM WHERE N < ?"_s,
            {kArchivedBills, kArchivedBills, today, kDayBills});
    scope.Commit();
}

void Measure(const BenchDatabase& database)
{
    BenchSite site;
    CompanyConnStr = database.connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    CreateTables(db);
    db.ExecNative(u"ANALYZE"_s);
    FSDM->User = u"BENCH"_s;
    UserLevel = 9;
    RightsActive = false;
    if (const QString failed = InstallShippedTemplates(); !failed.isEmpty())
        FailBench(failed);
    CountingWindow window;
    SetTextReportWindow(&window);

    // The statement the report runs, for the raw side.
    RprRunner probe;
    if (const QString failed = probe.Load(u"TPXRap.RPR"_s); !failed.isEmpty())
        FailBench(failed);
    const QString statement = ReplaceProgramDate(probe.File().sql, ProgramDateSql());
    int rawLines = 0;
    int dialogLines = 0;
    Comparison run;
    for (int round = 1; round <= kRounds; ++round) {
        run.Round(
            round,
            [&] {
                return Milliseconds([&] {
                    TDataSet rows(&db);
                    rows.SetCommandText(statement);
                    rows.Open();
                    RpfRunOptions options;
                    options.outputKind = 0;
                    if (!PrintReport(u"TPXRap.RPR"_s, &rows, &rows, QString(), options).ok)
                        FailBench(u"the raw render failed"_s);
                    rawLines = window.shownLines;
                });
            },
            [&] {
                return Milliseconds([&] {
                    RprRunner runner;
                    if (const QString failed = runner.Load(u"TPXRap.RPR"_s); !failed.isEmpty())
                        FailBench(failed);
                    const ReportResult result = runner.Run({}, int(RprOutput::Screen));
                    if (!result.ok)
                        FailBench(result.error);
                    dialogLines = window.shownLines;
                });
            });
    }
    SetTextReportWindow(nullptr);
    if (dialogLines != rawLines || dialogLines < kArchivedBills)
        FailBench(u"the dialog showed %1 lines, the raw render %2"_s.arg(dialogLines).arg(rawLines));
    std::printf("%-10s Genel İşlem Raporu shows %d lines for %d bills\n", qPrintable(database.label), dialogLines,
                kArchivedBills + kDayBills);
    run.Print(database, "\"Genel İşlem Raporu\" through the query dialog to the text window",
              "raw statement + render", "query dialog", kGoal, kRounds);
}

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBench(argc, argv, u"bench_menureport"_s, Measure);
}
