// Cost of the classic list form over a table of 100,000 rows, on SQLite and, when
// KAVIX_TEST_PG names a server, PostgreSQL. Two figures, each the median of the ratios of
// alternating rounds:
// - opening (reported, no goal): the form made, shown with its first rows read and painted, against the
//   statement the list runs (its row limit included) read through the connection with
//   every value of every row taken, plus one paint of the list's grid;
// - filtering: two conditions typed into the filter row and applied, the grid painted,
//   against the filtered statement read the same way plus one paint of the grid.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "classiclistbench.h"
#include "dialogs.h"
#include "quietdialogs.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfsdm.h"
#include "tfstdado.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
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
constexpr double kGoal = 1.5;
const QSize kWindowSize(1280, 800);

class TFBenchKlasik : public TFStdAdo
{
public:
    TFBenchKlasik()
    {
        setObjectName(u"FBenchKlasik"_s);
        setWindowTitle(u"Bench Klasik Liste"_s);
        tDBG().eTableName = u"BKLASIK"_s;
        tDBG().eOrder = u"BKLASIKID"_s;
        tDBG().AddField(u"BKLASIKID"_s, ftInteger);
        tDBG().AddField(u"KODU"_s, ftString, 20);
        tDBG().AddField(u"ADI"_s, ftString, 50);
        tDBG().AddField(u"GRUP"_s, ftString, 10);
        tDBG().AddField(u"TARIH"_s, ftDateTime);
        tDBG().AddField(u"TUTAR"_s, ftFloat);
        tDBG().AddField(u"MIKTAR"_s, ftInteger);
    }

    // The filter-row edit of `field`; made when the design file gave the row none.
    QLineEdit* FilterEdit(const QString& field)
    {
        for (const TFStdAdoFilterEdit& entry : std::as_const(FilterEdits)) {
            if (entry.fieldName == field && entry.edit)
                return entry.edit;
        }
        auto* edit = new QLineEdit(PFilter());
        edit->setObjectName(field);
        FilterEdits.append({field, edit, nullptr, 0});
        return edit;
    }

    // The two conditions: a group (a prefix) and an amount.
    void TypeConditions()
    {
        FilterEdit(u"GRUP"_s)->setText(u"G01"_s);
        FilterEdit(u"TUTAR"_s)->setText(u">=100"_s);
        Filitrele();
    }
    void ClearConditions() { SBSilClick(); }
};

void CreateTables(TSorvanaDB& db)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : {"SAYACLAR", "CONFIG", "USERD", "FORMLAR", "FORMDETAY", "LOG"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);
    db.Exec(u"CREATE TABLE BKLASIK (BKLASIKID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(50), "
            u"GRUP NVARCHAR(10), TARIH DATETIME, TUTAR FLOAT, MIKTAR INT)"_s);
    db.Exec(u"CREATE INDEX IX_BKLASIK_GRUP ON BKLASIK (GRUP)"_s);
    TransactionScope scope(db);
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    for (int id = 1; id <= kRows; ++id)
        db.Exec(u"INSERT INTO BKLASIK (BKLASIKID, KODU, ADI, GRUP, TARIH, TUTAR, MIKTAR) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                {id, u"K%1"_s.arg(id, 6, 10, QChar(u'0')), u"Kayıt %1"_s.arg(id),
                 u"G%1"_s.arg(id % kGroups, 2, 10, QChar(u'0')), start.addSecs(qint64(id) * 300),
                 1.0 + (id * 37) % 500, id % 9});
    scope.Commit();
}

std::unique_ptr<TFBenchKlasik> OpenForm()
{
    auto form = std::make_unique<TFBenchKlasik>();
    form->resize(kWindowSize);
    form->show();
    QApplication::processEvents();
    return form;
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

    // The first open tells what the list reads (and writes the form's design file).
    BenchRead first;
    int firstRows = 0;
    BenchRead filtered;
    int filteredRows = 0;
    {
        auto form = OpenForm();
        first = ReadOf(form->tDBG());
        firstRows = form->tDBG().RecordCount();
        form->TypeConditions();
        filtered = ReadOf(form->tDBG());
        filteredRows = form->tDBG().RecordCount();
        form->close();
    }
    int rawRows = 0;
    RawRead(db, first, &rawRows);
    if (rawRows != firstRows || firstRows == 0)
        FailBench(u"the list read %1 rows, the raw statement %2"_s.arg(firstRows).arg(rawRows));
    RawRead(db, filtered, &rawRows);
    if (rawRows != filteredRows || filteredRows == 0 || filteredRows >= kRows / kGroups)
        FailBench(u"the filtered list read %1 rows, the raw statement %2"_s.arg(filteredRows).arg(rawRows));
    std::printf("%-10s list shows %d of %d rows; the filter row keeps %d\n", qPrintable(database.label), firstRows,
                kRows, filteredRows);

    const Comparison opening = CompareOpenings(db, first, [] { return OpenForm(); }, kRounds);
    // Reported for where the time goes; the goal is the filter's.
    opening.Print(database, "open the classic list and show the first screen", "raw", "classic list", {}, kRounds);

    Comparison filtering;
    {
        auto form = OpenForm();
        double paintMs = 0;
        for (int round = 1; round <= kRounds; ++round) {
            filtering.Round(
                round, [&] { return RawRead(db, filtered); },
                [&] {
                    form->ClearConditions();
                    QApplication::processEvents();
                    const double ms = Milliseconds([&] {
                        form->TypeConditions();
                        QApplication::processEvents();
                    });
                    paintMs = GridPaint(*form);
                    return ms;
                },
                [&] { return paintMs; });
        }
        form->close();
    }
    filtering.Print(database, "apply a 2-condition filter row", "raw", "classic list", kGoal, kRounds);
}

} // namespace

int main(int argc, char** argv)
{
    DropPlatformNotes();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    BenchSite site;
    InitPointOfSaleProcess();
    QuietDialogs dialogs;
    DialogsScope scope(dialogs);
    ForEachBenchDatabase(u"bench_classiclist"_s, [](const BenchDatabase& database) { Measure(database); });
    return 0;
}
