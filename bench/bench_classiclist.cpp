// Cost of opening the classic list form over a table of 100,000 rows with two conditions
// in its filter row, on SQLite and, when KAVIX_TEST_PG names a server, PostgreSQL: the form
// made, shown with its list read through its own statement and painted, against the same
// filtered statement read through the connection with every value of every row taken,
// plus one paint of the list's grid. The median of the ratios of alternating rounds.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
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

// The list with its filter row typed in before it opens: a group (a prefix) and an amount.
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
        Filter(u"GRUP"_s, u"G01"_s);
        Filter(u"TUTAR"_s, u">=100"_s);
    }

private:
    void Filter(const QString& field, const QString& text)
    {
        auto* edit = new QLineEdit(PFilter());
        edit->setObjectName(field);
        edit->setText(text);
        FilterEdits.append({field, edit, nullptr, 0});
    }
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

// A statement and its bound values, read with every value of every row taken.
struct Read
{
    QString sql;
    QVariantHash params;
};

Read ReadOf(const TDataSet& set)
{
    Read read{set.CommandText(), {}};
    for (const QString& name : set.ParamNames())
        read.params.insert(name, set.ParamValue(name));
    return read;
}

double Raw(TSorvanaDB& db, const Read& read, int* rows = nullptr)
{
    int count = 0;
    const double ms = Milliseconds([&] {
        std::vector<QVariant> values;
        db.ExecRead(read.sql, read.params, [&](QSqlQuery& q) {
            const int columns = q.record().count();
            while (db.Next(q)) {
                for (int c = 0; c < columns; ++c)
                    values.push_back(q.value(c));
                ++count;
            }
        });
    });
    if (rows)
        *rows = count;
    return ms;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::unique_ptr<TFBenchKlasik> OpenForm()
{
    auto form = std::make_unique<TFBenchKlasik>();
    form->resize(kWindowSize);
    form->show();
    QApplication::processEvents();
    return form;
}

double GridPaint(TFStdAdo& form)
{
    return Milliseconds([&] { form.DBG()->viewport()->repaint(); });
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
    Read filtered;
    int listRows = 0;
    {
        auto form = OpenForm();
        filtered = ReadOf(form->tDBG());
        listRows = form->tDBG().RecordCount();
        form->close();
    }
    int rawRows = 0;
    Raw(db, filtered, &rawRows);
    if (rawRows != listRows || listRows == 0 || listRows >= kRows / kGroups)
        FailBench(u"the list read %1 rows, the raw statement %2"_s.arg(listRows).arg(rawRows));
    std::printf("%-10s the filter row keeps %d of %d rows\n", qPrintable(database.label), listRows, kRows);

    std::vector<double> raws, ours, ratios;
    for (int round = 1; round <= kRounds; ++round) {
        double rawMs = 0;
        double ourMs = 0;
        double paintMs = 0;
        const auto raw = [&] { rawMs = Raw(db, filtered); };
        const auto ourSide = [&] {
            std::unique_ptr<TFBenchKlasik> form;
            ourMs = Milliseconds([&] { form = OpenForm(); });
            paintMs = GridPaint(*form);
            form->close();
        };
        // The two sides take turns going first.
        if (round % 2 == 0) {
            raw();
            ourSide();
        } else {
            ourSide();
            raw();
        }
        rawMs += paintMs;
        raws.push_back(rawMs);
        ours.push_back(ourMs);
        ratios.push_back(ourMs / rawMs);
    }
    std::printf("%-10s open the classic list with a 2-condition filter row: raw %8.2f ms   classic list %8.2f ms   "
                "ratio %.2f (goal <= %.1f, median of %d rounds)\n",
                qPrintable(database.label), Median(raws), Median(ours), Median(ratios), kGoal, kRounds);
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
