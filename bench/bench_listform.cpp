// Cost of the list-and-record form over a table of 100,000 rows, on SQLite and, when
// KAVIX_TEST_PG names a server, PostgreSQL. Three figures, each the median of the ratios of
// alternating rounds:
// - opening: the form made, shown with its list read and painted, against the statement the
//   list runs (its row limit included) read through the connection with every value of
//   every row taken, plus one paint of the list's grid;
// - filtering: three conditions of the grid applied, against the filtered statement read
//   the same way;
// - footers: a sum, a count and an average per group and over the list (no row limit),
//   against the same GROUP BY written by hand.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "dialogs.h"
#include "gridcriteria.h"
#include "gridsummaries.h"
#include "quietdialogs.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfsdm.h"
#include "tfstddev.h"
#include "tgridview.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "windowbench.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 100000;
constexpr int kGroups = 40;
constexpr int kRounds = 7;
const QSize kWindowSize(1280, 800);

class TFBenchListe : public TFStdDev
{
public:
    TFBenchListe()
    {
        setObjectName(u"FBenchListe"_s);
        setWindowTitle(u"Bench Listesi"_s);
    }

protected:
    void SetupDataSets() override
    {
        tDBG().eTableName = u"BLISTE"_s;
        tDBG().eOrder = u"BLISTEID"_s;
    }
};

void CreateTables(TSorvanaDB& db)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : {"SAYACLAR", "CONFIG", "USERD", "FORMLAR", "FORMDETAY", "LOG"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);
    db.Exec(u"CREATE TABLE BLISTE (BLISTEID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(50), "
            u"GRUP NVARCHAR(10), TARIH DATETIME, TUTAR FLOAT, MIKTAR INT)"_s);
    db.Exec(u"CREATE INDEX IX_BLISTE_TARIH ON BLISTE (TARIH)"_s);
    db.Exec(u"CREATE INDEX IX_BLISTE_GRUP ON BLISTE (GRUP)"_s);
    TransactionScope scope(db);
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    for (int id = 1; id <= kRows; ++id)
        db.Exec(u"INSERT INTO BLISTE (BLISTEID, KODU, ADI, GRUP, TARIH, TUTAR, MIKTAR) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                {id, u"K%1"_s.arg(id, 6, 10, QChar(u'0')), u"Kayıt %1"_s.arg(id), u"G%1"_s.arg(id % kGroups, 2, 10, QChar(u'0')),
                 start.addSecs(qint64(id) * 300), 1.0 + (id * 37) % 500, id % 9});
    scope.Commit();
}

// The three conditions: a group (a text, so a prefix), an amount and a date range.
TCriteriaGroup ThreeConditions()
{
    TCriteriaGroup group;
    group.nodes.emplace_back(TCriteriaItem{u"GRUP"_s, TCriteriaOperator::Equal, u"G1"_s, {}, {}});
    group.nodes.emplace_back(TCriteriaItem{u"TUTAR"_s, TCriteriaOperator::GreaterEqual, 100.0, {}, {}});
    group.nodes.emplace_back(TCriteriaItem{u"TARIH"_s, TCriteriaOperator::Between,
                                           QDateTime(QDate(2026, 2, 1), QTime(0, 0)),
                                           QDateTime(QDate(2026, 6, 30), QTime(23, 59)), {}});
    return group;
}

// Where opening goes: making the form, showing it (its list read), painting.
struct OpenParts
{
    std::vector<double> make, show, paint;
};

std::unique_ptr<TFBenchListe> OpenForm(OpenParts* parts = nullptr)
{
    std::unique_ptr<TFBenchListe> form;
    const double make = Milliseconds([&] {
        form = std::make_unique<TFBenchListe>();
        form->resize(kWindowSize);
    });
    const double show = Milliseconds([&] { form->show(); });
    const double paint = Milliseconds([] { QApplication::processEvents(); });
    if (parts) {
        parts->make.push_back(make);
        parts->show.push_back(show);
        parts->paint.push_back(paint);
    }
    return form;
}

double GridPaint(TFStdDev& form)
{
    return Milliseconds([&] { form.DBG()->Table()->viewport()->repaint(); });
}

void Measure(const BenchDatabase& database)
{
    CompanyConnStr = database.connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    CreateTables(db);
    db.ExecNative(u"ANALYZE"_s);
    FSDM->User = u"BENCH"_s;
    UserLevel = 9;
    RightsActive = false;

    // The first open tells what the list reads (and writes the form's registry row).
    BenchRead list;
    int listRows = 0;
    BenchRead filtered;
    int filteredRows = 0;
    {
        auto form = OpenForm();
        list = ReadOf(form->tDBG());
        listRows = form->tDBG().RecordCount();
        form->DBG()->SetCriteria(ThreeConditions());
        form->Filitrele();
        filtered = ReadOf(form->tDBG());
        filteredRows = form->tDBG().RecordCount();
        form->close();
    }
    int rawRows = 0;
    RawRead(db, list, &rawRows);
    if (rawRows != listRows || listRows == 0)
        FailBench(u"the list read %1 rows, the raw statement %2"_s.arg(listRows).arg(rawRows));
    RawRead(db, filtered, &rawRows);
    if (rawRows != filteredRows || filteredRows == 0)
        FailBench(u"the filtered list read %1 rows, the raw statement %2"_s.arg(filteredRows).arg(rawRows));
    std::printf("%-10s list shows %d of %d rows; the filter keeps %d\n", qPrintable(database.label), listRows, kRows,
                filteredRows);

    Comparison opening;
    OpenParts parts;
    for (int round = 1; round <= kRounds; ++round) {
        std::unique_ptr<TFBenchListe> form;
        double paintMs = 0;
        opening.Round(
            round, [&] { return RawRead(db, list); },
            [&] {
                const double ms = Milliseconds([&] { form = OpenForm(&parts); });
                paintMs = GridPaint(*form);
                form->close();
                form.reset();
                return ms;
            },
            [&] { return paintMs; });
    }
    std::printf("%-10s opening parts: form made %.2f ms, shown with its list read %.2f ms, painted %.2f ms "
                "(reported, no goal)\n",
                qPrintable(database.label), Median(parts.make), Median(parts.show), Median(parts.paint));
    opening.Print(database, "open the list and show the first screen", "raw", "list form", 1.3, kRounds);

    Comparison filtering;
    {
        auto form = OpenForm();
        for (int round = 1; round <= kRounds; ++round) {
            filtering.Round(round, [&] { return RawRead(db, filtered); }, [&] {
                form->DBG()->ClearCriteria();
                form->Filitrele();
                QApplication::processEvents();
                return Milliseconds([&] {
                    form->DBG()->SetCriteria(ThreeConditions());
                    form->Filitrele();
                    QApplication::processEvents();
                });
            });
        }
        form->close();
    }
    filtering.Print(database, "apply a 3-condition filter", "raw", "list form", 1.5, kRounds);

    // Footers over the whole table: the list dataset without a row limit.
    TDDSet set(&db);
    set.eTableName = u"BLISTE"_s;
    set.eOrder = u"BLISTEID"_s;
    set.Open();
    SummaryRequest request;
    request.groupFields = {u"GRUP"_s};
    request.items = {{u"TUTAR"_s, SummaryKind::Sum}, {u"BLISTEID"_s, SummaryKind::Count},
                     {u"MIKTAR"_s, SummaryKind::Average}};
    const SummaryResult check = ComputeSummaries(set, request);
    if (check.source != SummaryResult::Source::Server || check.rowCount != kRows || check.groups.size() != kGroups)
        FailBench(u"the footers covered %1 rows in %2 groups"_s.arg(check.rowCount).arg(check.groups.size()));
    const BenchRead groupBy{u"SELECT GRUP, SUM(TUTAR), COUNT(BLISTEID), AVG(MIKTAR) FROM BLISTE GROUP BY GRUP"_s, {}};
    Comparison footers;
    for (int round = 1; round <= kRounds; ++round)
        footers.Round(round, [&] { return RawRead(db, groupBy); },
                      [&] { return Milliseconds([&] { ComputeSummaries(set, request); }); });
    const QByteArray what = u"group footers over %1 rows"_s.arg(kRows).toUtf8();
    footers.Print(database, what.constData(), "raw GROUP BY", "footers", 2.0, kRounds);
}

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBench(argc, argv, u"bench_listform"_s, Measure);
}
