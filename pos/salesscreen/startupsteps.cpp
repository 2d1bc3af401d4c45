/*
 * Brings a site's database up to what the sales screen works with: missing columns, product ids in
 * the detail tables, a first set of waiters and the tables behind the bill views. Steps that need
 * to succeed once check a stored flag and set it after their work went through, so a failed step
 * is tried again at the next call. The bill columns have no flag, and the waiters depend on the
 * table's content instead.
 */
#include "startupsteps.h"

#include "schemabuilder.h"
#include "settings.h"
#include "sqldialect.h"
#include "tabledefs.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace StartupSteps {

namespace {

// The type is given as SQL text and passed on unchanged to AddColumnIfMissing.
struct NewColumn
{
    QString table;
    QString column;
    QString type;
};

// Adds the columns still missing; true when every table has its column afterwards.
bool AddColumns(TSorvanaDB& db, const QList<NewColumn>& columns)
{
    bool all = true;
    // The call stands before `&& all` on purpose: the other way round, one failure would
    // short-circuit the remaining columns.
    for (const NewColumn& c : columns)
        all = AddColumnIfMissing(c.table, c.column, c.type, &db) && all;
    return all;
}

// Runs the columns' step while its flag is not "1"; the flag is set once they are in place.
void OnceOnly(TSorvanaDB& db, const QString& section, const QString& key, const QList<NewColumn>& columns)
{
    if (ReadConfig(section, key, u"0"_s).trimmed() == u"1"_s)
        return;
    // One failed column leaves the flag unset, so the whole list is gone through again next time;
    // columns already there do no harm.
    if (AddColumns(db, columns))
        WriteConfig(section, key, u"1"_s);
}

} // namespace

// Runs its check at each call, and the result of AddColumns is dropped, so a failure does not stop
// the caller here.
void AddBillColumns(TSorvanaDB& db)
{
    AddColumns(db, {
                       {u"ADISYON"_s, u"MASASTATU"_s, u"INT"_s},
                       {u"FISARSIV"_s, u"MASASTATU"_s, u"INT"_s},
                       {u"INDTANIM"_s, u"URUNGRUBU2"_s, u"NVARCHAR(1000)"_s},
                       {u"INDTANIM"_s, u"URUNKODLARI"_s, u"NVARCHAR(1000)"_s},
                       {u"INDTANIM"_s, u"PAN"_s, u"NVARCHAR(150)"_s},
                   });
}

void EnsureTableGroupColumn(TSorvanaDB& db)
{
    OnceOnly(db, u"Masalar"_s, u"MASALAR a MASAGRUP Eklendi"_s, {{u"MASALAR"_s, u"MASAGRUP"_s, u"NVARCHAR(15)"_s}});
}

void EnsureServiceAndMarchColumns(TSorvanaDB& db)
{
    OnceOnly(db, u"Guncelleme"_s, u"SERVIS ve MARS Alanlari Eklendi"_s,
             {
                 {u"STOK"_s, u"SIPYAZICI"_s, u"NVARCHAR(20)"_s},
                 {u"ADSSATIR"_s, u"SERVIS"_s, u"INT"_s},
                 {u"FSSTRARV"_s, u"SERVIS"_s, u"INT"_s},
                 {u"STOK"_s, u"SERVIS"_s, u"INT"_s},
                 {u"ADISYON"_s, u"MARS"_s, u"INT"_s},
                 {u"FISARSIV"_s, u"MARS"_s, u"INT"_s},
             });
}

// Fills the id columns from the product codes. Rows that already have an id are left alone by the
// IS NULL conditions.
void LinkProductDetailsById(TSorvanaDB& db)
{
    const QString section = u"Guncelleme"_s;
    const QString key = u"RECETE ve OZELLIK Id Alanlari Dolduruldu"_s;
    if (ReadConfig(section, key, u"0"_s).trimmed() == u"1"_s)
        return;
    // A table the site does not have holds no old rows; it is made with its ids.
    const bool recipes = db.Dialect().TableExists(db, u"RECETE"_s);
    const bool options = db.Dialect().TableExists(db, u"OZELLIK"_s);
    QList<NewColumn> columns;
    if (recipes)
        columns += {{u"RECETE"_s, u"URUNID"_s, u"INT"_s}, {u"RECETE"_s, u"STOKID"_s, u"INT"_s}};
    if (options)
        columns += {{u"OZELLIK"_s, u"STOKID"_s, u"INT"_s}};
    // Leaves before any row is updated, with the flag unset. With neither table present the list
    // is empty, which counts as success, and the flag is still written.
    if (!AddColumns(db, columns))
        return;
    TransactionScope scope(db);
    // Where an old site holds one code twice, the first card written keeps the details.
    if (recipes) {
        // If STOK holds one code under the ids 7 and 12, the rows get 7. A code without a card
        // yields NULL, so the row stays unlinked.
        db.Exec(u"UPDATE RECETE SET URUNID = (SELECT MIN(S.STOKID) FROM STOK S WHERE S.KODU = RECETE.URUNKODU) "
                u"WHERE URUNID IS NULL"_s);
        db.Exec(u"UPDATE RECETE SET STOKID = (SELECT MIN(S.STOKID) FROM STOK S WHERE S.KODU = RECETE.STOKKODU) "
                u"WHERE STOKID IS NULL"_s);
    }
    if (options)
        db.Exec(u"UPDATE OZELLIK SET STOKID = (SELECT MIN(S.STOKID) FROM STOK S WHERE S.KODU = OZELLIK.KODU) "
                u"WHERE STOKID IS NULL"_s);
    WriteConfig(section, key, u"1"_s);
    scope.Commit();
}

// Returns true when the six waiters were added, false when the table already had rows. The count
// must come after the lock, or two terminals could both find it empty.
bool AddDefaultWaiters(TSorvanaDB& db)
{
    TransactionScope scope(db);
    // Terminals starting together check the table one after the other.
    db.Dialect().LockSchema(db);
    if (db.Scalar(u"SELECT COUNT(*) FROM GARSON"_s).toInt() > 0)
        return false;
    // Gives the codes "01" to "06" with the names "Garson 1" to "Garson 6"; the password stays
    // NULL.
    for (int i = 1; i <= 6; ++i)
        db.Exec(u"INSERT INTO GARSON (GKODU, GADI, GSIFRE) VALUES (?, ?, NULL)"_s,
                {u"%1"_s.arg(i, 2, 10, QLatin1Char('0')), u"Garson %1"_s.arg(i)});
    scope.Commit();
    return true;
}

void CreateBillViews(TSorvanaDB& db)
{
    QStringList flags;
    std::vector<const schema::TableDef*> tables;
    for (const schema::ViewDef& view : schema::Views()) {
        flags.append(VersionedObjectFlag(QString::fromLatin1(view.name.data(), qsizetype(view.name.size())), u"1"_s));
        for (std::string_view source : view.sources) {
            const schema::TableDef* table = schema::FindTable(source);
            // Sources that are not tables are skipped, and a table used by several views is listed
            // once.
            if (table && std::find(tables.begin(), tables.end(), table) == tables.end())
                tables.push_back(table);
        }
    }
    // A single missing flag is enough to build the tables of all views again.
    if (std::all_of(flags.begin(), flags.end(), [](const QString& flag) { return Settings::UpdateStepDone(flag); }))
        return;
    SchemaBuilder builder(db);
    builder.Build(tables);
    StopIfUnreadable(builder.Result(), db);
    ReportSchemaResult(builder.Result());
    // Any failure keeps every flag unset.
    if (!builder.Result().failures.isEmpty())
        return;
    for (const QString& flag : std::as_const(flags))
        Settings::SetUpdateStepDone(flag);
}

// NULL and an empty group both count as missing.
int ProductsWithoutIncomeGroup(TSorvanaDB& db)
{
    return db.Scalar(u"SELECT COUNT(*) FROM STOK WHERE TURU = 'MAMUL' AND (GGRUP IS NULL OR GGRUP = '')"_s).toInt();
}

} // namespace StartupSteps
