#pragma once

#include "eabort.h"
#include "sqldialect.h"
#include "tabledefs.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDDSet;
class TransactionScope;
class TSorvanaDB;

// Creates the company and setup databases from the table definitions and keeps their
// structure current: missing tables and columns are added, short string columns widened,
// views and once-only steps run behind their done-flags in CONFIG. Nothing here drops a
// table or a column or loses a row.

// Creates or replaces a view once per version: the flag "Guncelleme"/"<name> <version>
// Olusturuldu" is set only after the view was created. `text` is the view's SELECT in the
// system's SQL.
void CreateOrReplaceView(const QString& version, const QString& name, const QString& text,
                         TSorvanaDB* connection = nullptr);

// Checks and prepares the language tables of the setup database; ends the action with
// "Tablo bulunamadı önce genel bakımı çalıştırınız." when they are missing.
void PrepareLanguageTables();

// Creates the menu tables TDMENU and TDCONNSTR when missing.
void CreateMenuTables();

// Creates the setup database when missing, with its counter table and tables, and
// prepares its language tables.
void CreateSetupDatabase();

// Builds or repairs every table of a set of definitions on a connection.
void CreateTablesOfForm(const std::vector<const schema::TableDef*>& tables, TSorvanaDB& connection);

// ---------------------------------------------------------------------------------------
// The builder behind the routines above, and the smaller steps of the same kind.

// Builds and repairs tables from their definitions on one connection. It reads the
// database's catalogue once, compares in memory and changes only what differs: a missing
// table is created whole (its key the first column, NOT NULL, primary key PK_<table>,
// unique index IX_<table>, then its named indexes); a missing column is added (allowing
// NULL); a string column shorter than its definition is widened; a missing key constraint
// or index is added. A column of another type than its definition, a key it cannot add and
// a column the definition does not know are reported and left as they are. A step the
// server refuses is reported and the others go on; each table changes in a step of its
// own, so a refused step leaves that table as it was. The changes of one build are
// committed together at its end; a build that finds nothing to change writes nothing.
//
// Views (schema::Views) whose sources are all among the tables of a build are built after
// those tables: a missing view is created; a table standing in a view's place (an older
// database's copy of the rows) is renamed to "<view>_ESKI" (or "_ESKI2", ...) with its rows,
// and the view takes its name. A table repaired while a view reads it loses the view for
// the change (PostgreSQL refuses to alter a column a view reads), and the view is made
// again in the same build.
//
// A table with a change counter gets the triggers that move it (SqlDialect::CreateChangeCounter)
// once it and SAYACLAR are there; missing triggers are made again.
//
// Identity columns that are not the key (GARSON.ID, STOKGRUP.STOKGRUPID, RT_REPORTS.REPORTID)
// are numbered from the counter named after the table (SqlDialect::CreateCounterIdentity).
// Afterwards a counter of SAYACLAR that is behind the highest key (or numbered column) of
// its table is moved past it; a counter is never moved back.
class SchemaBuilder
{
public:
    // What the builder found or did, one line each, for the error log and the messages.
    struct Report
    {
        QStringList changes;           // what was changed, one line per change
        QStringList mismatches;        // differences left as they are (type, key, unknown column)
        QStringList failures;          // steps the server refused, one line each
        QStringList failureDetails;    // the error log text of each failure (ErrorLogText), in the same order
        bool permissionDenied = false; // a failure was a missing right of the login
        // Tables (or "" for the catalogue) the check could not read: a build that meets one
        // keeps none of its changes, and a start stops (StopIfUnreadable).
        QStringList unreadable;
    };

    explicit SchemaBuilder(TSorvanaDB& connection);
    ~SchemaBuilder();
    SchemaBuilder(const SchemaBuilder&) = delete;
    SchemaBuilder& operator=(const SchemaBuilder&) = delete;

    void Build(const std::vector<const schema::TableDef*>& tables);
    void Build(const schema::TableDef& table);

    const Report& Result() const { return mReport; }

    // Shown before each table is checked; by default the wait window's text.
    std::function<void(const QString& table)> OnTable;

private:
    // One change of a table: its line for the report and the work.
    struct Change
    {
        QString line;
        std::function<void()> run;
    };

    void BuildTable(const schema::TableDef& table);
    void BuildView(const schema::ViewDef& view);
    // The table's change counter (schema::TableDef::changeCounter), when its triggers are missing.
    void BuildChangeCounter(const schema::TableDef& table);
    // The views reading `table` that exist now, dropped as the first change of a repair and
    // made again after the tables.
    std::vector<Change> DropViewsReading(const QString& table);
    bool Exists(const QString& name);
    std::vector<Change> CreateTable(const schema::TableDef& table);
    std::vector<Change> RepairTable(const schema::TableDef& table, const CatalogueTable& existing);
    // Runs a table's changes in one savepoint; `failure` names the step in the report.
    void Apply(const QString& failure, const std::vector<Change>& changes);
    void CatchUpCounters(const std::vector<const schema::TableDef*>& tables);
    void Fail(const QString& what, const ESystemError& error);
    // A read of `table` (empty: the catalogue) failed: reported, and the build keeps nothing.
    void FailToRead(const QString& table, const QString& what, const ESystemError& error);

    TSorvanaDB& mDb;
    const SqlDialect& mDialect;
    Catalogue mCatalogue;
    bool mWholeCatalogue = true;
    QSet<QString> mCreated; // upper-cased names of the tables this build created
    // Views this build makes after its tables (those a repair dropped included).
    std::vector<const schema::ViewDef*> mViews;
    // The transaction that holds every change of a build; begun at the first change, so a
    // build that changes nothing writes nothing.
    std::unique_ptr<TransactionScope> mTransaction;
    Report mReport;
};

// A database the structure check could not read in part: whoever started the check stops.
class EUnreadableDatabase : public ESystemError
{
public:
    using ESystemError::ESystemError;
};

// A build that could not read a table of the database stops whoever started it: throws
// EUnreadableDatabase naming the database (the file, for a file database) and the table,
// after the error log has the details. Nothing when every table was read.
void StopIfUnreadable(const SchemaBuilder::Report& report, const TSorvanaDB& db);

// Reports what a build found: every line goes to the error log; refused steps are shown,
// and the differences left as they are too when `showMismatches` is set or the per-computer
// setting "Database Islemleri" / "Teknik Hata Mesajlarini Uyar" is "1" (which also adds
// the server's own texts to the message).
void ReportSchemaResult(const SchemaBuilder::Report& report, bool showMismatches = false);

// Builds or repairs one table from a dataset's persistent fields (its first field the
// key) on the dataset's connection (FSDM->DB when it has none). A dataset without fields or
// without a table name is left alone; a field type that has no column type shows "Bu Alan
// Tipi Bulunamadı; Field Name :" with the field's name and is skipped.
void CreateTableFromDataSet(TDDSet& dataSet);
// Adds to the dataset's table (eTableName, on FSDM->DB) every data field of the dataset
// that the table lacks, through RunSql3, then opens the dataset. A field type without a
// column type shows "Bu Alan Tipi Bulunamadı; Field Name :" (translated) with its name.
void AddMissingColumns(TDDSet& dataSet);
// Builds or repairs one table from its definition on `connection` (FSDM->DB when null),
// reporting as CreateTablesOfForm does.
void CreateTableFromDataSet(const schema::TableDef& table, TSorvanaDB* connection = nullptr);

// Creates `table` from column text when it is missing: `columnText` is what follows
// "CREATE TABLE [table] (" in the system's SQL, closing the column list (and possibly
// naming a file group). The key column gets the primary key PK_<table> with the table and
// the unique index IX_<table>; an existing table without them gets them added. Runs on
// `connection` (FSDM->DB when null). False, with the failure reported, when a step failed.
bool CreateTableIfMissing(const QString& table, const QString& keyColumn, const QString& columnText,
                          TSorvanaDB* connection = nullptr);

// Whether the company database (FSDM->DB) has a table or view of that name.
bool TableExists(const QString& table);

// Adds a column once: when the flag "Guncelleme YeniAlanlar" / "<table> <column> Eklendi"
// is not set, the column is added with the type text (system SQL, "NVARCHAR(1000)") unless
// the table has it, and the flag is set, but only when the table has the column afterwards.
// A failure is reported and tried again at the next call. True when the table has the
// column (or the flag says so).
bool AddColumnIfMissing(const QString& table, const QString& column, const QString& typeText,
                        TSorvanaDB* connection = nullptr);

// Creates or replaces a stored function or procedure once per version, as
// CreateOrReplaceView does with its flag. The text is PostgreSQL's (what follows the name,
// see SqlDialect::CreateOrReplaceRoutine): the system's T-SQL bodies cannot be rewritten.
// On SQLite a function is registered by the program on every connection, so the step only
// checks that it is; SQLite has no procedures. True when the routine is in place.
bool CreateOrReplaceFunction(const QString& version, const QString& name, const QString& postgresDefinition,
                             TSorvanaDB* connection = nullptr, bool dropFirst = false);
bool CreateOrReplaceProcedure(const QString& version, const QString& name, const QString& postgresDefinition,
                              TSorvanaDB* connection = nullptr, bool dropFirst = false);

// Rewrites the stored dates of the database of `connection` (FSDM->DB when null) into the
// stored form with milliseconds, once: the flag "Guncelleme" / StoredDatesFlag(<database>)
// is set only after the whole change was committed in one transaction. A failure is
// reported and tried again at the next call. True when the dates are in that form.
bool ConvertStoredDates(TSorvanaDB* connection = nullptr);
// "<database> Tarihler Milisaniyeli", the flag of ConvertStoredDates.
QString StoredDatesFlag(const QString& database);

// Removes the trailing blanks of the stored text of the database of `connection` (FSDM->DB
// when null) where the backend would count them, once: the flag "Guncelleme" /
// TrailingBlanksFlag(<database>) is set only after the whole change was committed in one
// transaction. Two rows of a unique index that would become equal are reported by table,
// column and value, and nothing is changed. True when the stored text has no trailing blanks.
bool TrimStoredTrailingBlanks(TSorvanaDB* connection = nullptr);
// "<database> Sondaki Bosluklar Silindi", the flag of TrimStoredTrailingBlanks.
QString TrailingBlanksFlag(const QString& database);

// Masks the values of secret settings in the LOG rows of the database of `connection`
// (FSDM->DB when null) written before such values were kept out (MaskLoggedSecretSettings),
// once: the flag "Guncelleme" / SecretSettingsMaskedFlag(<database>) is set after the change
// was committed. True when no such value is left.
bool MaskStoredSecretSettings(TSorvanaDB* connection = nullptr);
// "<database> Gizli Ayarlar Loglardan Silindi", the flag of MaskStoredSecretSettings.
QString SecretSettingsMaskedFlag(const QString& database);

// The once-only flag of a view, function or procedure: "<name> <version> Olusturuldu" in
// the section "Guncelleme".
QString VersionedObjectFlag(const QString& name, const QString& version);
// The once-only flag of a column: "<table> <column> Eklendi" in "Guncelleme YeniAlanlar".
QString NewColumnFlag(const QString& table, const QString& column);

// INSERT INTO target (columns) SELECT columns FROM source <where>: the columns both tables
// have (schema::CopyColumns, in the target's order, the target's identity left to the
// target), each name bracketed. `where` carries its own "WHERE" and may be empty; its
// values are the caller's parameters.
QString CopyRowsSql(const schema::TableDef& source, const schema::TableDef& target,
                    const QString& where = {});

// Creates the company database `name` (asked with "Şirket Adını Giriniz " when empty) on
// the configured server or in the site's DB folder, builds its tables for ModuleNo, creates
// or repairs the setup database, lists the company in SIRKETLER (its connection string,
// which never carries a password) and, when Database.Ini names no database yet or the user
// agrees, makes it the database opened at start. `version` and `module` are SQL number
// literals or "NULL". A name in use ends with "Bu veritabanı zaten mevcut!". False when no
// name was given. The implementation of TFSDM::DMDatabaseYarat.
bool CreateCompanyDatabase(const QString& name, const QString& version, const QString& module);
