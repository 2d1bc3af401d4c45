// The report tree of the reporting tool: 2,000 reports in 100 categories read for a user group
// with 50 rights rows, the tree built and shown (goal: 100 ms at most), and the search walked
// from its first match to the 500th with "Sonraki" (goal: 50 ms at most), beside the plain read
// of the same rows; on SQLite and, when KAVIX_TEST_PG names a server, on PostgreSQL.
#include "appglobals.h"
#include "benchsupport.h"
#include "reportguid.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "tfrmtree.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "tsrvreportdesigner.h"
#include "ttreelist.h"
#include "windowbench.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Fills the report tables once per database, then times three things on them: a plain read of the
// rows, a new tree frame filled and shown, and a search stepped through one frame that stays open.
// The plain read also gives the row count against which the tree's node count is checked. Setup
// such as making the frame or resetting the current node stays outside the timed lambdas.
constexpr int kCategories = 100;
constexpr int kReportsPerCategory = 20;
constexpr int kRightsRows = 50;
constexpr int kMatches = 500;
constexpr int kRounds = 15;

void CreateReports(TSorvanaDB& db)
{
    CreateTablesOfForm({schema::FindTable("CONFIG")}, db);
    if (!TSrvReportDesigner::DBBakim(db))
        FailBench(u"the report tables could not be made"_s);
    TransactionScope scope(db);
    int order = 0;
    QList<int> someReports;
    for (int c = 0; c < kCategories; ++c) {
        const QString category = NewGuid();
        // Categories and reports draw on one counter, so each category comes right before its own
        // reports: category 0 gets 0, its reports 1 to 20, and category 1 gets 21.
        db.Exec(u"INSERT INTO RT_REPORTS ([GUID], TITLE, REPORTTYPE, ORDERNO, MODULEID) VALUES (?, ?, 0, ?, 8)"_s,
                {category, u"Kategori %1"_s.arg(c, 3, 10, QChar(u'0')), order++});
        for (int r = 0; r < kReportsPerCategory; ++r) {
            db.Exec(u"INSERT INTO RT_REPORTS ([GUID], MASTERGUID, TITLE, REPORTTYPE, ORDERNO, MODULEID, SQL) "
                    u"VALUES (?, ?, ?, 1, ?, 8, 'SELECT 1 AS A')"_s,
                    {NewGuid(), category, u"Rapor %1-%2"_s.arg(c, 3, 10, QChar(u'0')).arg(r), order++});
        }
    }
    // The rights rows below pick from this list by index. The largest, 49 * 37 = 1813, is under
    // 2000, so the fifty rows name fifty different reports; the denials, at i = 0, 5, 10 and so
    // on, fall on indexes 0, 185, 370.
    QSqlQuery ids = db.Exec(u"SELECT REPORTID FROM RT_REPORTS WHERE REPORTTYPE = 1 ORDER BY REPORTID"_s);
    while (db.Next(ids))
        someReports << ids.value(0).toInt();
    // Ten denials spread over the tree; the rest allow.
    for (int i = 0; i < kRightsRows; ++i)
        db.Exec(u"INSERT INTO RT_USERRIGHTS (USERCODE, RIGHTS, REPORTID) VALUES ('MUDUR', ?, ?)"_s,
                {i % 5 == 0 ? 0 : 1, someReports[(i * 37) % someReports.size()]});
    scope.Commit();
}

double RawRows(TSorvanaDB& db, int& count)
{
    return Milliseconds([&] {
        // Reset inside the timed read because BestOf repeats it; otherwise the count would add up
        // over the rounds.
        count = 0;
        QSqlQuery rows = db.Exec(u"SELECT PARENTID, REPORTID, TITLE, ORDERNO, REPORTTYPE, [GUID], MASTERGUID, MODULEID "
                                 u"FROM RT_REPORTS WHERE MODULEID = 8 ORDER BY ORDERNO"_s);
        while (db.Next(rows)) {
            rows.value(2).toString();
            ++count;
        }
    });
}

void Measure(const BenchDatabase& database)
{
    CompanyConnStr = database.connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    CreateReports(db);
    UserLevel = 0;

    int rawCount = 0;
    const double raw = BestOf(kRounds, [&] { return RawRows(db, rawCount); });

    int shown = 0;
    const double build = BestOf(kRounds, [&] {
        TfrmTree frame;
        frame.resize(500, 700);
        // show() leaves painting to the event loop, so the events are processed before the clock
        // stops; without that the time would miss the drawing.
        const double ms = Milliseconds([&] {
            frame.PrepareReports(db, nullptr, 8, db, u"MUDUR"_s);
            frame.show();
            QApplication::processEvents();
        });
        shown = int(frame.Tree()->ItemsInOrder().size());
        return ms;
    });
    // Of 2,100 rows, ten reports are denied, so about 2,090 nodes are expected. A tree with every
    // row means the rights had no effect, and one missing more than 20 has lost too much.
    if (shown >= rawCount || shown < rawCount - 20)
        FailBench(u"the tree shows %1 of %2 rows"_s.arg(shown).arg(rawCount));

    TfrmTree frame;
    frame.resize(500, 700);
    frame.PrepareReports(db, nullptr, 8, db, u"MUDUR"_s);
    frame.show();
    QApplication::processEvents();
    // Both widgets are found by object name, so renaming them in the frame breaks this walk.
    auto* search = frame.findChild<QLineEdit*>(u"txtSearch"_s);
    auto* next = frame.findChild<QPushButton*>(u"btnSearchNext"_s);
    QString last;
    const double walk = BestOf(kRounds, [&] {
        // Back to the first node before each round, or the next walk would start from where the
        // last one ended.
        frame.Tree()->setCurrentItem(frame.Tree()->FirstItem());
        return Milliseconds([&] {
            search->setText(u"rapor"_s);
            // From the second round on the text is already "rapor" and QLineEdit signals no
            // change, so the search is started by hand.
            frame.SearchTyped(search->text());
            // The typed search gives the first match, so 499 clicks lead to the 500th.
            for (int i = 1; i < kMatches; ++i)
                next->click();
            QApplication::processEvents();
            last = frame.Tree()->currentItem()->text(0);
        });
    });
    // Categories are titled "Kategori", so this tells a report from a category but does not prove
    // which match was reached.
    if (!last.startsWith(u"Rapor"_s))
        FailBench(u"the search ended on "_s + last);

    std::printf("%-10s read %d rows with plain SQL: %7.3f ms\n", qPrintable(database.label), rawCount, raw);
    std::printf("%-10s tree of %d nodes (%d categories, %d rights rows) built and shown: %7.3f ms (goal <= 100 ms)\n",
                qPrintable(database.label), shown, kCategories, kRightsRows, build);
    std::printf("%-10s search to the %dth match: %7.3f ms (goal <= 50 ms)\n", qPrintable(database.label), kMatches,
                walk);
}

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBench(argc, argv, u"bench_reporttree"_s, Measure);
}
