// Cost of opening the product window "Ürün Giriş" on SQLite and, when KAVIX_TEST_PG names a
// server, PostgreSQL: 50 groups of 100 products, 300 stock items, and per product 3 recipe
// rows, 2 options and 4 department prices. Measured: the window made and shown until it has
// read the groups, the first group's products, the first product's options and recipe (its
// tab looked at) and the lookup lists, and painted; the prices are read when their own tab is
// looked at, so neither side reads them. Beside it, the same SELECTs
// (same columns, conditions, order and bound values) read through the connection with every
// value of every row taken, plus one paint of each list the window shows (as the list
// benches add one paint of their grid), so both sides paint the same rows. The figure is
// the median of the ratios of alternating rounds; the move to the next group is reported
// alone. A second baseline is the toolkit's own cost: the same statements read raw, then a
// window of plain toolkit widgets (the same grids, tabs, boxes and headings) built, shown and
// painted with the same rows.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "dialogs.h"
#include "plainwidgets.h"
#include "quietdialogs.h"
#include "possession.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "tdataset.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tfurungiris.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "windowbench.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGroups = 50;
constexpr int kProductsPerGroup = 100;
constexpr int kIngredients = 300;
constexpr int kRecipeRows = 3;
constexpr int kOptions = 2;
constexpr int kHalls = 4;
constexpr int kRounds = 9;
constexpr int kRecipePage = 2;
const QSize kWindowSize(1280, 800);

QString GroupCode(int g)
{
    return u"%1"_s.arg(g, 2, 10, QChar(u'0'));
}

void CreateTables(TSorvanaDB& db)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : {"SAYACLAR", "CONFIG", "USERD", "STOKGRUP", "STOK", "RECETE", "OZELLIK", "UFIYAT",
                                  "HHOUR", "URUNISL", "URUNARSV", "DEPART", "GELIRGRUP", "ADISYON", "ADSSATIR",
                                  "GARSON", "LOG"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);
    TransactionScope scope(db);
    for (const char* group : {"YEM", "ICE", "TAT"})
        db.Exec(u"INSERT INTO GELIRGRUP (KODU, ADI) VALUES (?, ?)"_s,
                {QString::fromLatin1(group), QString::fromLatin1(group)});
    for (int h = 1; h <= kHalls; ++h)
        db.Exec(u"INSERT INTO DEPART (KODU, ADI, TUR, YI, ISLEMTURU) VALUES (?, ?, 'B', 1, 1)"_s,
                {GroupCode(h), u"Salon %1"_s.arg(h)});
    const int firstIngredient = kGroups * kProductsPerGroup + 1;
    for (int i = 0; i < kIngredients; ++i)
        db.Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, BIRIM, SONALISF) VALUES (?, ?, ?, 'KG', ?)"_s,
                {firstIngredient + i, u"HM%1"_s.arg(i, 3, 10, QChar(u'0')), u"Hammadde %1"_s.arg(i), 1.0 + i % 17});
    int id = 0;
    for (int g = 1; g <= kGroups; ++g) {
        const QString group = GroupCode(g);
        db.Exec(u"INSERT INTO STOKGRUP (KODU, ADI, POSAKTIF) VALUES (?, ?, 1)"_s, {group, u"Grup %1"_s.arg(g)});
        for (int p = 1; p <= kProductsPerGroup; ++p) {
            ++id;
            const QString code = group + u"%1"_s.arg(p, 3, 10, QChar(u'0'));
            db.Exec(u"INSERT INTO STOK (STOKID, GRUP, KODU, EKKOD, ADI, TURU, SFIYAT1, SATISKDV, MALIYET, HEDEFCOST, "
                    u"SDOVIZ, GGRUP, HYERI, SDEPART, INDGRUP) VALUES (?, ?, ?, ?, ?, 'Mamul', ?, 10, ?, 30, 'TL', ?, "
                    u"1, '01,02', 1)"_s,
                    {id, group, code, code.mid(group.size()), u"Ürün %1"_s.arg(id), 10.0 + id % 90, 3.0 + id % 11,
                     id % 2 ? u"YEM"_s : u"ICE"_s});
            for (int r = 0; r < kRecipeRows; ++r) {
                const int ingredient = firstIngredient + (id * 7 + r * 13) % kIngredients;
                db.Exec(u"INSERT INTO RECETE (URUNID, STOKID, URUNKODU, STOKKODU, ORAN, FIRE) "
                        u"VALUES (?, ?, ?, ?, ?, 0)"_s,
                        {id, ingredient, code, u"HM%1"_s.arg(ingredient - firstIngredient, 3, 10, QChar(u'0')),
                         0.1 * (r + 1)});
            }
            for (int o = 1; o <= kOptions; ++o)
                db.Exec(u"INSERT INTO OZELLIK (KODU, ADI, FIYATI, STOKID) VALUES (?, ?, ?, ?)"_s,
                        {code, u"Seçenek %1"_s.arg(o), double(o), id});
            for (int h = 1; h <= kHalls; ++h)
                db.Exec(u"INSERT INTO UFIYAT (DEPART, STOKID, FIYAT, DOVIZK) VALUES (?, ?, ?, 'TL')"_s,
                        {GroupCode(h), id, 10.0 + h});
        }
    }
    scope.Commit();
}

// The data module's product datasets and the lookup lists their fields read.
std::vector<TDataSet*> WindowDataSets(TFDM& fdm)
{
    std::vector<TDataSet*> sets{fdm.tSGrup.get(), fdm.tUrunKart.get(), fdm.tOzellik.get(), fdm.tUFiyat.get(),
                                fdm.tRecete.get()};
    for (size_t i = 0, n = sets.size(); i < n; ++i) {
        for (const TField* field : sets[i]->Fields()) {
            TDataSet* lookup = field->LookupDataSet();
            if (lookup && std::find(sets.begin(), sets.end(), lookup) == sets.end())
                sets.push_back(lookup);
        }
    }
    return sets;
}

void CloseAll(const std::vector<TDataSet*>& sets)
{
    for (TDataSet* set : sets)
        set->Close();
}

// What the window reads, kept after its first open: each open dataset's statement and
// bound values, and the rows it holds.
struct Read
{
    QString name;
    QString sql;
    QVariantHash params;
    int rows = 0;
};

std::vector<Read> ReadsOf(const std::vector<TDataSet*>& sets)
{
    std::vector<Read> reads;
    for (TDataSet* set : sets) {
        if (!set->Active())
            continue;
        Read read;
        if (auto* dd = dynamic_cast<TDDSet*>(set))
            read.name = dd->Name;
        read.sql = set->CommandText();
        for (const QString& name : set->ParamNames())
            read.params.insert(name, set->ParamValue(name));
        read.rows = set->RecordCount();
        reads.push_back(read);
    }
    return reads;
}

// Where the window's time goes: making its controls, showing it (its lists read), painting.
struct WindowParts
{
    double make = 0;
    double open = 0;
    double paint = 0;
};

// One paint of every list grid the shown window shows, in milliseconds.
double GridsPaint(TFUrunGiris& form)
{
    double ms = 0;
    for (TDBGrid* grid : form.findChildren<TDBGrid*>()) {
        if (grid->isVisible())
            ms += Milliseconds([&] { grid->viewport()->repaint(); });
    }
    return ms;
}

// The window made, shown with its recipe tab looked at, painted; then, outside the clock,
// its grids painted once more (`gridsPaint` gets that time) and the window closed.
double ThroughWindow(const std::vector<TDataSet*>& sets, double& gridsPaint,
                     std::vector<WindowParts>* steps = nullptr)
{
    std::unique_ptr<TFUrunGiris> form;
    WindowParts parts;
    const double ms = Milliseconds([&] {
        parts.make = Milliseconds([&] {
            form = std::make_unique<TFUrunGiris>();
            form->resize(kWindowSize);
        });
        parts.open = Milliseconds([&] {
            form->show();
            form->PageControl1->setCurrentIndex(kRecipePage);
        });
        parts.paint = Milliseconds([] { QApplication::processEvents(); });
    });
    if (steps)
        steps->push_back(parts);
    gridsPaint = GridsPaint(*form);
    form->close();
    form.reset();
    CloseAll(sets);
    return ms;
}

// The same statements with every value of every row taken; returns the rows of each.
double Raw(TSorvanaDB& db, const std::vector<Read>& reads, std::vector<int>& rows)
{
    rows.assign(reads.size(), 0);
    return Milliseconds([&] {
        for (size_t i = 0; i < reads.size(); ++i) {
            std::vector<QVariant> values;
            db.ExecRead(reads[i].sql, reads[i].params, [&](QSqlQuery& q) {
                const int columns = q.record().count();
                while (db.Next(q)) {
                    for (int c = 0; c < columns; ++c)
                        values.push_back(q.value(c));
                    ++rows[i];
                }
            });
        }
    });
}

void Measure(const BenchDatabase& database)
{
    CompanyConnStr = database.connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    CreateTables(db);
    db.ExecNative(u"ANALYZE"_s);
    ResetPosSession();
    Pos.CurrentDepartmentCode = u"01"_s;
    TFDM fdm(&db);
    FDM = &fdm;
    const std::vector<TDataSet*> sets = WindowDataSets(fdm);

    // The first open tells what the window reads; the raw statements must read the same rows.
    std::vector<Read> reads;
    PlainWidget plain;
    {
        TFUrunGiris form;
        form.resize(kWindowSize);
        form.show();
        form.PageControl1->setCurrentIndex(kRecipePage);
        QApplication::processEvents();
        reads = ReadsOf(sets);
        plain = DescribeWindow(form);
        if (fdm.tUrunKart->RecordCount() != kProductsPerGroup || fdm.tRecete->RecordCount() != kRecipeRows
            || fdm.tOzellik->RecordCount() != kOptions
            || (fdm.tUFiyat->Active() && fdm.tUFiyat->RecordCount() != kHalls))
            FailBench(u"the window read %1 products, %2 recipe rows, %3 options, %4 prices"_s
                          .arg(fdm.tUrunKart->RecordCount())
                          .arg(fdm.tRecete->RecordCount())
                          .arg(fdm.tOzellik->RecordCount())
                          .arg(fdm.tUFiyat->RecordCount()));

        // The next group: its products and the first product's details.
        const double groupSwitch = BestOf(3, [&] {
            fdm.tSGrup->First();
            QApplication::processEvents();
            return Milliseconds([&] {
                fdm.tSGrup->Next();
                QApplication::processEvents();
            });
        });
        std::printf("%-10s group switch %.2f ms (reported, no goal)\n", qPrintable(database.label), groupSwitch);
        form.close();
    }
    CloseAll(sets);
    std::vector<int> rows;
    Raw(db, reads, rows);
    QStringList names;
    for (size_t i = 0; i < reads.size(); ++i) {
        if (rows[i] != reads[i].rows)
            FailBench(u"%1: the window read %2 rows, the raw statement %3"_s.arg(reads[i].name)
                          .arg(reads[i].rows)
                          .arg(rows[i]));
        names.append(u"%1 %2"_s.arg(reads[i].name).arg(rows[i]));
    }
    std::printf("%-10s statements read: %s\n", qPrintable(database.label), qPrintable(names.join(u", "_s)));

    std::vector<double> raws, plains, windows, ratios, plainRatios;
    std::vector<WindowParts> parts;
    for (int round = 1; round <= kRounds; ++round) {
        double rawMs = 0;
        double plainMs = 0;
        double windowMs = 0;
        double gridsPaint = 0;
        const auto baselines = [&] {
            rawMs = Raw(db, reads, rows);
            plainMs = rawMs + ShowPlainWindow(plain);
        };
        if (round % 2 == 0) {
            baselines();
            windowMs = ThroughWindow(sets, gridsPaint, &parts);
        } else {
            windowMs = ThroughWindow(sets, gridsPaint, &parts);
            baselines();
        }
        rawMs += gridsPaint;
        raws.push_back(rawMs);
        plains.push_back(plainMs);
        windows.push_back(windowMs);
        ratios.push_back(windowMs / rawMs);
        plainRatios.push_back(windowMs / plainMs);
    }
    const auto medianOf = [&](double WindowParts::*part) {
        std::vector<double> values;
        for (const WindowParts& p : parts)
            values.push_back(p.*part);
        return Median(values);
    };
    std::printf("%-10s window parts: controls made %.2f ms, shown with its lists read %.2f ms, painted %.2f ms "
                "(reported, no goal)\n",
                qPrintable(database.label), medianOf(&WindowParts::make), medianOf(&WindowParts::open),
                medianOf(&WindowParts::paint));
    std::printf("%-10s product window on %d groups x %d products: raw %7.2f ms   window %7.2f ms   ratio %.2f "
                "(goal <= 1.5, median of %d rounds)\n",
                qPrintable(database.label), kGroups, kProductsPerGroup, Median(raws), Median(windows), Median(ratios),
                kRounds);
    std::printf("%-10s product window against plain toolkit widgets: raw read + plain window %7.2f ms   "
                "window %7.2f ms   ratio %.2f (goal <= 1.3, median of %d rounds)\n",
                qPrintable(database.label), Median(plains), Median(windows), Median(plainRatios), kRounds);
    FDM = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBench(argc, argv, u"bench_products"_s, Measure);
}
