/*
 * Brings databases up to the structure the schema definitions describe. SchemaBuilder locks the
 * structure in one transaction, reads the catalogue, plans a list of changes per table and runs it
 * in a savepoint, so a refused table leaves the others standing; views come after the tables, then
 * change triggers and counters, then the commit. Its Report is turned into log lines, messages or
 * an exception by the functions after it. The free functions below share the statement builders
 * and the lock for single tables, columns, routines and once-only rewrites, whose done flags are
 * written after their commit.
 */
#include "schemabuilder.h"

#include "appglobals.h"
#include "auditlog.h"
#include "connectionparams.h"
#include "counters.h"
#include "databasechoice.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "sitefolder.h"
#include "sqlrewriter.h"
#include "sqlroutines.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "translate.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const QString kNoColumnType = u"Bu Alan Tipi Bulunamadı; Field Name :"_s;
const QString kNoLanguageTables = u"Tablo bulunamadı önce genel bakımı çalıştırınız."_s;
// One row per numbered table: TABLENAME names it and SIRANO holds its number. CatchUpCounters
// expects SIRANO to be at least the highest stored value plus one.
const QString kCounterTable = u"SAYACLAR"_s;

// The ten languages of the dictionary, in their order.
const std::pair<const char16_t*, const char16_t*> kLanguages[] = {
    {u"TR", u"TURKCE"},  {u"EN", u"ENGLISH"}, {u"DE", u"DEUTSCH"}, {u"NL", u"DUTCH"}, {u"FR", u"FRENCH"},
    {u"RU", u"RUSSIAN"}, {u"IT", u"ITALIAN"}, {u"AR", u"ARABIC"},  {u"TH", u"THAI"},  {u"FA", u"PERSIAN"},
};

// A message box lists at most this many lines; the error log has them all.
constexpr qsizetype kShownLines = 25;

// The size is passed along because a string_view need not end in a zero byte. The bytes are read
// as Latin-1, which suits the ASCII names of the definitions.
QString Text(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Takes one pair of brackets off and turns doubled closing brackets back into single ones:
// "[A]]B]" becomes "A]B". A text with a bracket at one end only, or shorter than two characters,
// comes back trimmed and otherwise unchanged.
QString Unbracketed(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']')
        return trimmed.mid(1, trimmed.size() - 2).replace(u"]]"_s, u"]"_s);
    return trimmed;
}

// A name in the system's SQL: bracketed, so reserved words (USER, TABLE, PLAN, NOT) work
// in every statement once rewritten.
QString Bracketed(const QString& name)
{
    // Existing brackets are taken off first, so bracketing twice does no harm: "PLAN" and "[PLAN]"
    // both give "[PLAN]". A closing bracket inside the name is doubled, as otherwise it would end
    // the name early.
    return u'[' + Unbracketed(name).replace(u"]"_s, u"]]"_s) + u']';
}

QString Bracketed(std::string_view name)
{
    return Bracketed(Text(name));
}

// Table and column names are ASCII; the catalogue is keyed by the upper-cased name.
QString NameKey(const QString& name)
{
    // The letters are raised by hand because QString::toUpper would also turn the dotless "ı" into
    // "I" and so give two different names one key. Lookups in mCatalogue and mCreated go through
    // this function; a raw name would miss its entry.
    QString key = Unbracketed(name);
    for (QChar& c : key) {
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return key;
}

// Names that do not start with a bracket are compared as they stand, which spares building two
// keys in the many comparisons of a build. As soon as one side is bracketed both go through
// NameKey, so "[User]" equals "USER".
bool SameName(const QString& a, const QString& b)
{
    if (!a.startsWith(u'[') && !b.startsWith(u'['))
        return a.compare(b, Qt::CaseInsensitive) == 0;
    return NameKey(a) == NameKey(b);
}

bool TechnicalMessages()
{
    return Settings::TechnicalErrorMessages();
}

// A null connection means the company connection of the main data module. It throws ESystemError
// when that module does not exist, so callers that must report instead of throw call it inside
// their try block. The reference stays owned by its holder.
TSorvanaDB& CompanyConnection(TSorvanaDB* connection)
{
    if (connection)
        return *connection;
    if (!FSDM)
        throw ESystemError(u"Ana veri modülü oluşturulmadı."_s);
    return FSDM->DB;
}

// ---------------------------------------------------------------------------------------
// Column types

// The column's type in the system's SQL, which the connection rewrites for its backend. An
// identity column that is not the key is a plain integer numbered from a counter.
QString ColumnTypeSql(const schema::ColumnDef& column, bool key)
{
    using schema::ColumnType;
    switch (column.type) {
    case ColumnType::String:
        // A string definition without a size is made 20 characters long, the same figure
        // CreateTableFromDataSet uses for a string field without one.
        return u"NVARCHAR(%1)"_s.arg(column.size > 0 ? column.size : 20);
    case ColumnType::Memo:
        return u"NTEXT"_s;
    case ColumnType::Blob:
        return u"IMAGE"_s;
    case ColumnType::AutoInc:
        return key ? u"INT IDENTITY(1,1)"_s : u"INT"_s;
    case ColumnType::SmallInt:
        return u"SMALLINT"_s;
    case ColumnType::Integer:
        return u"INT"_s;
    case ColumnType::Float:
        return u"FLOAT"_s;
    case ColumnType::DateTime:
        return u"DATETIME"_s;
    case ColumnType::Boolean:
        return u"BIT"_s;
    case ColumnType::Decimal:
        return u"DECIMAL(18,2)"_s;
    case ColumnType::Guid:
        return u"UNIQUEIDENTIFIER"_s;
    }
    return {};
}

bool CanBeKey(schema::ColumnType type)
{
    using schema::ColumnType;
    // Memo, blob, float, boolean and decimal columns are turned down as keys. CreateTable asks
    // this before it plans a statement, so a definition with such a key leaves the database
    // untouched.
    return type == ColumnType::String || type == ColumnType::Integer || type == ColumnType::SmallInt ||
           type == ColumnType::AutoInc || type == ColumnType::DateTime || type == ColumnType::Guid;
}

// How an existing column stands against its definition.
enum class Fit
{
    Same,     // the type holds what the definition holds (a wider column included)
    Narrower, // a string column shorter than its definition: widened
    Other,    // another type: reported, never converted
};

// Judges by the field type and size read from the catalogue; the type's name plays no part.
// Whether an AutoInc column really numbers itself is not decided here: it is compared as an
// integer, and RepairTable looks at the numbering separately.
Fit Compare(const schema::ColumnDef& definition, const TableColumn& column)
{
    using schema::ColumnType;
    const TFieldType t = column.fieldType;
    auto any = [t](std::initializer_list<TFieldType> types) {
        return std::find(types.begin(), types.end(), t) != types.end();
    };
    switch (definition.type) {
    case ColumnType::String:
        // A string column with a negative size is treated as one without a length limit, so it
        // holds what a string of some length or a memo holds.
        if (t == ftMemo || (t == ftString && column.size < 0))
            return Fit::Same;
        if (t != ftString)
            return Fit::Other;
        // With a definition of 50, a column of 30 is Narrower and one of 80 is Same, so a column
        // is never shortened. A definition without a size counts as 1 here and is met by a string
        // column of 1 or more.
        return column.size >= std::max(definition.size, 1) ? Fit::Same : Fit::Narrower;
    case ColumnType::Memo:
        return any({ftMemo}) || (t == ftString && column.size < 0) ? Fit::Same : Fit::Other;
    case ColumnType::Blob:
        return any({ftBlob}) ? Fit::Same : Fit::Other;
    case ColumnType::AutoInc:
    case ColumnType::Integer:
        return any({ftInteger, ftLargeint}) ? Fit::Same : Fit::Other;
    case ColumnType::SmallInt:
    case ColumnType::Boolean:
        return any({ftSmallint, ftInteger, ftLargeint, ftBoolean}) ? Fit::Same : Fit::Other;
    case ColumnType::Float:
        return any({ftFloat, ftCurrency}) ? Fit::Same : Fit::Other;
    case ColumnType::DateTime:
        return any({ftDateTime}) ? Fit::Same : Fit::Other;
    case ColumnType::Decimal:
        return any({ftBCD, ftCurrency}) ? Fit::Same : Fit::Other;
    // A GUID written as text with its hyphens takes 36 characters, so a shorter string column
    // cannot hold one and is reported as another type.
    case ColumnType::Guid:
        return any({ftGuid}) || (t == ftString && (column.size < 0 || column.size >= 36)) ? Fit::Same
                                                                                          : Fit::Other;
    }
    return Fit::Other;
}

// Gives for example "NVARCHAR(30)"; with a size of zero or below the type name stands alone, since
// there is no length to show.
QString TypeText(const TableColumn& column)
{
    return column.size > 0 ? u"%1(%2)"_s.arg(column.typeName).arg(column.size) : column.typeName;
}

// ---------------------------------------------------------------------------------------
// Statements

QString KeyColumnSql(const schema::TableDef& table)
{
    // The key constraint is written into the column itself, so it is there from the moment the
    // table is made and needs no later ALTER TABLE. Passing true for the key is what turns an
    // AutoInc column into an identity instead of a plain integer.
    const schema::ColumnDef& key = schema::KeyColumn(table);
    QString sql = Bracketed(key.name) + u' ' + ColumnTypeSql(key, true) + u" NOT NULL CONSTRAINT "_s +
                  Bracketed(schema::PrimaryKeyName(table)) + u" PRIMARY KEY"_s;
    // The default gives a key to rows inserted without one; the column is NOT NULL, so such an
    // insert would otherwise be refused.
    if (key.type == schema::ColumnType::Guid)
        sql += u" DEFAULT (NEWID())"_s;
    return sql;
}

QString CreateTableSql(const schema::TableDef& table)
{
    // The first column of a definition is its key and is written by KeyColumnSql; subspan(1) takes
    // the rest and needs a definition with at least one column. The others accept NULL, just as
    // RepairTable adds them to an existing table, which may already have rows without a value for
    // them.
    QStringList columns{KeyColumnSql(table)};
    for (const schema::ColumnDef& column : table.columns.subspan(1))
        columns.append(Bracketed(column.name) + u' ' + ColumnTypeSql(column, false) + u" NULL"_s);
    return u"CREATE TABLE %1 (%2)"_s.arg(Bracketed(table.name), columns.join(u", "_s));
}

QString CreateIndexSql(const QString& table, const QString& index, const QStringList& columns, bool unique)
{
    // The columns keep the order they are given in. That order is part of the index, and
    // SameColumns compares it later.
    QStringList names;
    for (const QString& column : columns)
        names.append(Bracketed(column));
    return u"CREATE %1INDEX %2 ON %3 (%4)"_s.arg(unique ? u"UNIQUE "_s : QString(), Bracketed(index),
                                                 Bracketed(table), names.join(u", "_s));
}

QString AddKeySql(const QString& table, const QString& keyColumn)
{
    // The brackets come off before the prefix goes on: for "[A]" the constraint is "[PK_A]", where
    // a plain join would give a name with brackets inside it.
    return u"ALTER TABLE %1 WITH NOCHECK ADD CONSTRAINT %2 PRIMARY KEY (%3)"_s.arg(
        Bracketed(table), Bracketed(u"PK_"_s + Unbracketed(table)), Bracketed(keyColumn));
}

QStringList IndexColumns(const schema::IndexDef& index)
{
    QStringList columns;
    for (std::string_view column : index.columns)
        columns.append(Text(column));
    return columns;
}

// The pointer leads into `table.indexes` and holds only while that catalogue entry stays
// unchanged. Null means there is no index of that name; its columns are not looked at here.
const TableIndex* FindIndex(const CatalogueTable& table, const QString& name)
{
    for (const TableIndex& index : table.indexes) {
        if (SameName(index.name, name))
            return &index;
    }
    return nullptr;
}

bool SameColumns(const QStringList& a, const QStringList& b)
{
    // Position counts: (A, B) and (B, A) are different, because an index is searched from its
    // first column on.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!SameName(a[i], b[i]))
            return false;
    }
    return true;
}

// The key constraint and the key's unique index a table lacks, as statements; what cannot
// be added goes to `mismatches`.
QList<std::pair<QString, QString>> MissingKeyStatements(const CatalogueTable& table, const QString& keyColumn,
                                                        QStringList& mismatches)
{
    // Each pair is the line for the report and the statement that earns it. RepairTable turns the
    // pairs into changes, while CreateTableIfMissing runs the statements directly, so both give an
    // existing table the same key and index.
    QList<std::pair<QString, QString>> statements;
    const QString pkName = u"PK_"_s + table.name;
    const QString ixName = u"IX_"_s + table.name;
    const TableIndex* primary = nullptr;
    for (const TableIndex& index : table.indexes) {
        if (index.primaryKey)
            primary = &index;
    }
    // SQLite cannot add a primary key to a table: the key added later is a unique index of
    // the key's name, which serves the same end.
    const TableIndex* namedKey = primary ? primary : FindIndex(table, pkName);
    // A key that stands on another column is reported and left alone: replacing it could fail on
    // repeated values or break what refers to it.
    if (!namedKey) {
        statements.append(
            {u"Anahtar eklendi: %1.%2"_s.arg(table.name, pkName), AddKeySql(table.name, keyColumn)});
    } else if (!SameColumns(namedKey->columns, {keyColumn})) {
        mismatches.append(u"%1: anahtar %2 sütununda değil (%3)"_s.arg(table.name, keyColumn,
                                                                       namedKey->columns.join(u", "_s)));
    }
    // The unique index is wanted beside the key constraint and is looked for by name alone. It can
    // be missing although the key is there, so the two are checked independently.
    if (!FindIndex(table, ixName))
        statements.append({u"İndeks eklendi: %1.%2"_s.arg(table.name, ixName),
                           CreateIndexSql(table.name, ixName, {keyColumn}, true)});
    return statements;
}

QString VersionComment(const QString& version)
{
    QString user = FSDM ? FSDM->User : QString();
    QString ver = version;
    // The comment closes where the text says so; neither part may end it early.
    user.remove(u"*/"_s);
    ver.remove(u"*/"_s);
    // The three values go into one arg call, which replaces the placeholders in a single pass: a
    // "%2" inside the version text is then not taken for the user. The time is that of this
    // computer's clock.
    return u"\n\n/* Ver No:%1  Created by %2 at %3 */"_s.arg(
        ver, user, QDateTime::currentDateTime().toString(u"dd.MM.yyyy HH:mm:ss"));
}

// A once-only step that failed: it stays undone, is tried again at the next start, and
// says so. The server's text is shown when the station asks for technical messages.
void ReportStepFailure(const QString& what, const ESystemError& error)
{
    // The log gets the error text whatever the station's setting. Nothing is rethrown, so the
    // caller must see to it that its done flag stays unwritten; that alone makes the promised new
    // attempt happen.
    SaveErrorLog(what + u" "_s + ErrorLogText(error));
    QString text = what + u" Bir sonraki açılışta yeniden denenecek."_s;
    if (TechnicalMessages()) {
        text += u'\n' + error.Message();
        // Only a station that asks for it sees the server's own text.
        if (const auto* dbError = dynamic_cast<const EDatabaseError*>(&error); dbError && !dbError->Detail().isEmpty())
            text += u'\n' + dbError->Detail();
    }
    ShowMsg(text);
}

bool CreateOrReplaceRoutine(RoutineKind kind, const QString& version, const QString& name,
                            const QString& postgresDefinition, TSorvanaDB* connection, bool dropFirst)
{
    // The flag joins name and version, so a raised version makes the routine again while an
    // unchanged one costs a single settings lookup. With the flag set the database is not asked
    // whether the routine still exists.
    const QString flag = VersionedObjectFlag(name, version);
    if (Settings::UpdateStepDone(flag))
        return true;
    // Remembers whether the wait form was already up. Only a form opened by this call is closed at
    // its end, so a longer job that showed its own keeps it.
    const bool opened = !WaitFormShown();
    ShowWaitForm(name + u" is being created..."_s);
    QString text = postgresDefinition;
    // No-break spaces (0xA0) in a procedure's text become ordinary blanks, since SQL does not take
    // them as separators. A function's text is passed on with them.
    if (kind == RoutineKind::Procedure)
        text.replace(QChar(0xA0), u' ');
    bool done = false;
    try {
        TSorvanaDB& db = CompanyConnection(connection);
        TransactionScope scope(db);
        // The lock is taken inside the transaction and before the routine is replaced, so two
        // terminals starting together do it one after the other. Leaving the block by an exception
        // skips the commit.
        DialectFor(db).LockSchema(db);
        DialectFor(db).CreateOrReplaceRoutine(db, kind, name, text + VersionComment(version), dropFirst);
        scope.Commit();
        done = true;
    } catch (const ESystemError& error) {
        ReportStepFailure((kind == RoutineKind::Function ? u"%1 fonksiyonu oluşturulamadı."_s
                                                         : u"%1 yordamı oluşturulamadı."_s)
                              .arg(name),
                          error);
    }
    // Making the routine and noting it are separate successes. When the flag cannot be stored the
    // result is false although the routine exists, and the next start makes it once more.
    if (done)
        done = Settings::SetUpdateStepDone(flag);
    if (opened)
        CloseWaitForm();
    return done;
}

// "NULL", empty, or a whole number; a value for a SMALLINT column of the company list.
QVariant NumberLiteral(const QString& text)
{
    const QString trimmed = text.trimmed();
    // An empty QVariant that still has the type int is bound as NULL of a number. "12" gives 12,
    // while "12a" throws, so a mistyped value is not stored as 0.
    if (trimmed.isEmpty() || trimmed.compare(u"NULL"_s, Qt::CaseInsensitive) == 0)
        return QVariant(QMetaType::fromType<int>());
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    if (!ok)
        throw ESystemError(u"Geçersiz sayı: %1"_s.arg(text));
    return value;
}

// The setup connection, opened; its database is created first when the server lacks it.
// False after "Can not create VIDIVIZORU Database. " was shown.
bool OpenSetupDatabase(TSorvanaDB& setup)
{
    // Opening is tried first, so the usual start does not ask separately whether the database
    // exists.
    try {
        setup.EnsureOpen();
        return true;
    } catch (const EDatabaseError& error) {
        // Creation is tried only when the database is known to be missing and the connection has a
        // descriptor to create it from. A refused login or an unreachable server would fail there
        // as well and would hide the real cause.
        if (error.ErrorKind() != EDatabaseError::Kind::DatabaseMissing || !setup.Descriptor()) {
            SaveErrorLog(u"Can not create VIDIVIZORU Database. "_s + ErrorLogText(error));
            ShowMsg(u"Can not create VIDIVIZORU Database. "_s + error.Message());
            return false;
        }
    }
    try {
        // The dialect is chosen by the descriptor's backend, as there is no open connection to
        // ask. Creating does not open: Open follows, and its failure is handled like that of the
        // creation.
        DialectFor(setup.Descriptor()->backend).CreateDatabase(*setup.Descriptor(), SqlPassword);
        setup.Open();
        return true;
    } catch (const ESystemError& error) {
        // Another terminal may have made it meanwhile.
        try {
            setup.Open();
            return true;
        } catch (const ESystemError&) {
        }
        SaveErrorLog(u"Can not create VIDIVIZORU Database. "_s + ErrorLogText(error));
        ShowMsg(u"Can not create VIDIVIZORU Database. "_s + error.Message());
        return false;
    }
}

// Points the company connection at a new database (PrepareMainConnection opens
// CompanyDbName) for the scope, and closes it and forgets the name again at the end,
// whether the creation went through or not.
class NewCompanyDatabase
{
public:
    // The connection is closed before the globals change, so the next open goes to the new name
    // instead of going on with the old database. FSDM must exist here; CreateCompanyDatabase
    // checks it before building one of these.
    explicit NewCompanyDatabase(const QString& name)
    {
        FSDM->DB.Close();
        CompanyConnStr.clear();
        CompanyDbName = name;
    }
    // Runs on exceptions too, so a failed creation does not leave the program pointed at a
    // half-made database. FSDM is tested again because it may be gone by now, and the name must be
    // cleared even then.
    ~NewCompanyDatabase()
    {
        if (FSDM)
            FSDM->DB.Close();
        CompanyDbName.clear();
    }
    // A copy would close the connection and clear the name at its own end, while the first object
    // still counts on both.
    NewCompanyDatabase(const NewCompanyDatabase&) = delete;
    NewCompanyDatabase& operator=(const NewCompanyDatabase&) = delete;
};

// The table definition a dataset's persistent fields describe; the names live in `names`.
struct DataSetTable
{
    // The column names in `columns` and the table's name in its definition are views into these
    // strings. `names` must not grow once the views are set: growing moves the strings, and a
    // short one carries its characters with it, leaving the view dangling.
    std::vector<std::string> names;
    std::vector<schema::ColumnDef> columns;
    std::string tableName;
};

// Types that share storage are folded together: currency becomes a float, and date, time and
// date-time become one type. ftLargeint and ftUnknown give nullopt, which CreateTableFromDataSet
// shows to the user and skips.
std::optional<schema::ColumnType> ColumnTypeOf(TFieldType type)
{
    using schema::ColumnType;
    switch (type) {
    case ftString:
        return ColumnType::String;
    case ftMemo:
        return ColumnType::Memo;
    case ftBlob:
        return ColumnType::Blob;
    case ftAutoInc:
        return ColumnType::AutoInc;
    case ftSmallint:
        return ColumnType::SmallInt;
    case ftInteger:
        return ColumnType::Integer;
    case ftFloat:
    case ftCurrency:
        return ColumnType::Float;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return ColumnType::DateTime;
    case ftBoolean:
        return ColumnType::Boolean;
    case ftBCD:
        return ColumnType::Decimal;
    case ftGuid:
        return ColumnType::Guid;
    case ftLargeint:
    case ftUnknown:
        break;
    }
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------------------------------
// SchemaBuilder

SchemaBuilder::SchemaBuilder(TSorvanaDB& connection) : mDb(connection), mDialect(DialectFor(connection)) {}

// Defined here, where TransactionScope is a complete type, because the unique_ptr member has to be
// able to delete it.
SchemaBuilder::~SchemaBuilder() = default;

// Goes through the list form with one entry, which makes that form read a partial catalogue;
// checks for other tables then have to ask the database.
void SchemaBuilder::Build(const schema::TableDef& table)
{
    Build(std::vector<const schema::TableDef*>{&table});
}

// Errors of kind ESystemError end up in mReport and are not thrown from the guarded steps, so the
// caller has to look at Result afterwards. The order of the steps matters: each of them relies on
// what the earlier ones put into mCatalogue and mCreated.
void SchemaBuilder::Build(const std::vector<const schema::TableDef*>& tables)
{
    try {
        // Terminals starting at once build one after another: the lock holds to the commit,
        // and the catalogue read after it sees the tables an earlier build made.
        mTransaction = std::make_unique<TransactionScope>(mDb);
        mDialect.LockSchema(mDb);
    } catch (const EDatabaseError& error) {
        // The scope is dropped before the error is judged, since the failed lock leaves a
        // transaction that is of no further use. On the permission path the build goes on with no
        // transaction, and Apply opens one if a change turns up; its refusal then sets
        // permissionDenied.
        mTransaction.reset();
        // A database the login may not write (a read-only file) is still checked: it cannot
        // be changed by anyone's build.
        if (!mDialect.PermissionDenied(error)) {
            // A lock refused for another reason, such as another terminal holding it too long,
            // ends the build, because changing tables without the lock could collide with that
            // terminal.
            Fail(u"Veritabanı yapısı kilitlenemedi"_s, error);
            return;
        }
    }
    try {
        // One table alone reads only its own part of the catalogue.
        mWholeCatalogue = tables.size() != 1;
        // With a partial catalogue a missing name proves nothing, which is why Exists,
        // DropViewsReading and CatchUpCounters look at mWholeCatalogue before they trust an
        // absence. An empty table list counts as whole.
        mCatalogue = mDialect.ReadCatalogue(mDb, mWholeCatalogue ? QString() : Text(tables.front()->name));
    } catch (const ESystemError& error) {
        mTransaction.reset();
        // The empty table name stands for the list of tables itself; StopIfUnreadable words its
        // message by it.
        FailToRead({}, u"Veritabanı yapısı okunamadı"_s, error);
        return;
    }
    mViews.clear();
    for (const schema::ViewDef& view : schema::Views()) {
        // A view is made from here only when its sources are all among the tables of this build,
        // so a single form's table does not bring up a view whose other tables may not exist yet.
        // Views dropped for a repair are added later by DropViewsReading.
        const bool sourcesBuilt = std::all_of(view.sources.begin(), view.sources.end(), [&](std::string_view source) {
            return std::any_of(tables.begin(), tables.end(),
                               [&](const schema::TableDef* table) { return schema::SameName(table->name, source); });
        });
        if (sourcesBuilt)
            mViews.push_back(&view);
    }
    bool counters = false;
    // The new SAYACLAR is recognised by its absence from the catalogue read at the start. Tables
    // made by this build go into mCreated and not into mCatalogue, so the test still holds after
    // BuildTable.
    for (const schema::TableDef* table : tables) {
        BuildTable(*table);
        // The counters of a new SAYACLAR are prepared once it is there.
        counters = counters || (SameName(Text(table->name), kCounterTable) &&
                                !mCatalogue.contains(NameKey(kCounterTable)));
    }
    // After every table, so that a view finds the columns the build added to its sources.
    for (const schema::ViewDef* view : mViews)
        BuildView(*view);
    // A separate pass after the tables, because the triggers write to SAYACLAR, which may itself
    // be made in this build and stand later in the list than the table that needs it.
    for (const schema::TableDef* table : tables)
        BuildChangeCounter(*table);
    // Must come before the test of `unreadable` below: it reads the tables' rows and can itself
    // find one that cannot be read.
    CatchUpCounters(tables);
    if (!mReport.unreadable.isEmpty()) {
        // A database that cannot be read in part is not changed at all.
        mTransaction.reset();
        mReport.changes.clear();
        return;
    }
    if (mTransaction) {
        try {
            mTransaction->Commit();
        } catch (const ESystemError& error) {
            // After a failed commit none of the listed changes is in the database, so the report
            // must not name them as done.
            mReport.changes.clear();
            Fail(u"Yapı değişiklikleri kaydedilemedi"_s, error);
        }
        mTransaction.reset();
    }
    // Runs when the builder's own transaction is over and the new table is committed. An error
    // here is reported and leaves the tables as they are.
    if (counters) {
        try {
            CreateCounterProcedure(&mDb);
        } catch (const ESystemError& error) {
            Fail(u"SAYACLAR: sayaçlar hazırlanamadı"_s, error);
        }
    }
}

void SchemaBuilder::BuildTable(const schema::TableDef& table)
{
    const QString name = Text(table.name);
    if (OnTable)
        OnTable(name);
    const auto existing = mCatalogue.constFind(NameKey(name));
    if (existing == mCatalogue.constEnd()) {
        // The table was made earlier by this same builder, for instance because the list names it
        // twice. mCatalogue does not know it, so without this test it would be created again and
        // fail.
        if (mCreated.contains(NameKey(name)))
            return;
        const std::vector<Change> changes = CreateTable(table);
        // An empty list means CreateTable refused the definition and has already put the reason
        // into the report.
        if (changes.empty())
            return;
        // Apply returns nothing; whether it failed is read from the number of failures. With 2
        // before and 3 after, the table was refused and must not count as made.
        const qsizetype failures = mReport.failures.size();
        Apply(u"%1 tablosu oluşturulamadı"_s.arg(name), changes);
        if (mReport.failures.size() == failures)
            mCreated.insert(NameKey(name));
        return;
    }
    // A view of that name stands in for the table (bills kept in two tables, say).
    if (existing->view)
        return;
    std::vector<Change> changes = RepairTable(table, *existing);
    if (changes.empty())
        return;
    // The views that read the table are dropped first, since PostgreSQL refuses to change the type
    // of a column a view uses. Standing at the front of the same list they share its savepoint, so
    // a repair that fails brings them back.
    std::vector<Change> drops = DropViewsReading(name);
    changes.insert(changes.begin(), drops.begin(), drops.end());
    const qsizetype failures = mReport.failures.size();
    Apply(u"%1 tablosu güncellenemedi"_s.arg(name), changes);
    // A refused repair keeps its views; the others are made again after the tables.
    if (mReport.failures.size() != failures)
        return;
    // BuildView leaves a view alone when the catalogue has it. Taking the dropped ones out of the
    // catalogue is what makes it build them again after the tables.
    for (const schema::ViewDef& view : schema::Views()) {
        if (std::any_of(view.sources.begin(), view.sources.end(),
                        [&](std::string_view source) { return SameName(Text(source), name); }))
            mCatalogue.remove(NameKey(Text(view.name)));
    }
}

void SchemaBuilder::BuildChangeCounter(const schema::TableDef& table)
{
    if (table.changeCounter.empty())
        return;
    const QString name = Text(table.name);
    // The triggers write SAYACLAR: without it every write of the table would fail.
    if (!mCreated.contains(NameKey(kCounterTable)) && !Exists(kCounterTable))
        return;
    const auto existing = mCatalogue.constFind(NameKey(name));
    // A table absent from the catalogue must have been made by this build; one that is in it must
    // not be a view. In the other cases there is no table to hang the triggers on.
    if (existing == mCatalogue.constEnd() ? !mCreated.contains(NameKey(name)) : existing->view)
        return;
    if (existing != mCatalogue.constEnd()) {
        const QStringList& present = existing->triggers;
        const QStringList wanted = ChangeCounterTriggers(name);
        // One missing trigger is enough to run CreateChangeCounter for the whole table. A table
        // made just now has no catalogue entry and gets here without this check.
        if (std::all_of(wanted.begin(), wanted.end(), [&](const QString& trigger) {
                return present.contains(trigger, Qt::CaseInsensitive);
            }))
            return;
    }
    QStringList columns;
    for (std::string_view column : table.changeColumns)
        columns.append(Text(column));
    const QString counter = Text(table.changeCounter);
    // Goes through Apply like a table's changes, so refused triggers cost this table its counter
    // and leave the table itself and the rest of the build in place.
    Apply(u"%1 tablosunun değişim sayacı eklenemedi"_s.arg(name),
          {{u"Değişim sayacı eklendi: %1"_s.arg(name),
            [this, name, counter, columns] { mDialect.CreateChangeCounter(mDb, name, counter, columns); }}});
}

// Says whether a table or view of that name was there, asking the database when the catalogue
// covers one table only. Tables made by this build are not looked up in mCreated, so a caller that
// cares about those tests it too.
bool SchemaBuilder::Exists(const QString& name)
{
    if (mCatalogue.contains(NameKey(name)))
        return true;
    return !mWholeCatalogue && mDialect.TableExists(mDb, name);
}

// Plans the drops and does not run them: each becomes a change that BuildTable places before the
// repair. A view that is missing, or whose name belongs to a table, is passed over.
std::vector<SchemaBuilder::Change> SchemaBuilder::DropViewsReading(const QString& table)
{
    std::vector<Change> changes;
    for (const schema::ViewDef& view : schema::Views()) {
        if (std::none_of(view.sources.begin(), view.sources.end(),
                         [&](std::string_view source) { return SameName(Text(source), table); }))
            continue;
        const QString name = Text(view.name);
        const QString key = NameKey(name);
        // With one table's catalogue the view's entry is fetched on its own and kept, so
        // BuildTable and BuildView later find the same answer in mCatalogue.
        if (!mCatalogue.contains(key) && !mWholeCatalogue) {
            const Catalogue one = mDialect.ReadCatalogue(mDb, name);
            if (!one.isEmpty())
                mCatalogue.insert(key, one.cbegin().value());
        }
        const auto existing = mCatalogue.constFind(key);
        if (existing == mCatalogue.constEnd() || !existing->view)
            continue;
        // An empty line keeps the drop out of the report: the view comes back in the same build
        // and is reported when it is made.
        changes.push_back(
            {QString(), [this, name] { mDb.ExecNative(u"DROP VIEW %1"_s.arg(mDialect.QuoteName(name))); }});
        // Compared by address, which works because both this loop and the one in Build take their
        // pointers from schema::Views(). The test prevents a view that reads two repaired tables
        // from being queued twice.
        if (std::find(mViews.begin(), mViews.end(), &view) == mViews.end())
            mViews.push_back(&view);
    }
    return changes;
}

void SchemaBuilder::BuildView(const schema::ViewDef& view)
{
    const QString name = Text(view.name);
    if (OnTable)
        OnTable(name);
    const auto existing = mCatalogue.constFind(NameKey(name));
    // The text of a view that is already there is not compared with the definition; it stays
    // unless a repair of one of its sources removed it.
    if (existing != mCatalogue.constEnd() && existing->view)
        return;
    std::vector<Change> changes;
    QString aside;
    CatalogueTable kept;
    if (existing != mCatalogue.constEnd()) {
        kept = existing.value();
        // An older database kept the rows in a table of the view's name: they stay, under
        // a name of their own.
        aside = name + u"_ESKI"_s;
        // Finds the first free name: for a view V it tries V_ESKI, then V_ESKI2, V_ESKI3 and so
        // on, so rows put aside by an earlier run are not overwritten.
        for (int n = 2; Exists(aside); ++n)
            aside = name + u"_ESKI"_s + QString::number(n);
        // The rename has to run before the view is made, because both want the same name. In one
        // savepoint, a view that then fails also gives the table its name back.
        changes.push_back({u"Tablo %1 adıyla saklandı: %2"_s.arg(aside, name), [this, name, aside] {
                               mDb.ExecNative(u"ALTER TABLE %1 RENAME TO %2"_s.arg(mDialect.QuoteName(name),
                                                                                   mDialect.QuoteName(aside)));
                           }});
    }
    // The select text goes through the rewriter like any other statement, but is handed to the
    // dialect as finished native SQL. A text that splits into several statements is refused, as a
    // view has room for one.
    changes.push_back({u"Görünüm oluşturuldu: %1"_s.arg(name), [this, name, &view] {
                           // A copy: the rewrite lives in the connection's cache, which a table change empties.
                           QString select;
                           {
                               const RewrittenSql& rewritten = mDb.Rewrite(QString::fromStdString(schema::ViewSelect(view)));
                               if (rewritten.statements.size() != 1)
                                   throw ESystemError(u"Görünüm metni tek bir SELECT olmalı: %1"_s.arg(name));
                               select = rewritten.statements.constFirst();
                           }
                           mDialect.CreateOrReplaceView(mDb, name, select);
                       }});
    const qsizetype failures = mReport.failures.size();
    Apply(u"%1 görünümü oluşturulamadı"_s.arg(name), changes);
    if (mReport.failures.size() != failures)
        return;
    // Recorded as a view so that later steps of the build, BuildChangeCounter among them, do not
    // take the name for a table. Its columns are left empty.
    CatalogueTable made;
    made.name = name;
    made.view = true;
    mCatalogue.insert(NameKey(name), made);
    if (!aside.isEmpty()) {
        // The kept table moves to its new key with the columns and triggers read earlier, so
        // Exists finds it when another free name is sought.
        kept.name = aside;
        mCatalogue.insert(NameKey(aside), kept);
    }
}

std::vector<SchemaBuilder::Change> SchemaBuilder::CreateTable(const schema::TableDef& table)
{
    const QString name = Text(table.name);
    const schema::ColumnDef& key = schema::KeyColumn(table);
    if (!CanBeKey(key.type)) {
        // `failures` and `failureDetails` run in step: entry i of one belongs to entry i of the
        // other, so whoever adds to one must add to both.
        mReport.failures.append(u"%1 tablosu oluşturulamadı"_s.arg(name));
        mReport.failureDetails.append(u"%1 sütununun türü anahtar olamaz."_s.arg(Text(key.name)));
        return {};
    }
    std::vector<Change> changes;
    // The table is captured by reference, as the index and column definitions are below. The list
    // must therefore run while the definition lives; BuildTable does so at once. This is also the
    // only change here with a line, so a new table shows as one line in the report.
    changes.push_back(
        {u"Tablo oluşturuldu: %1"_s.arg(name), [this, &table] { mDb.Exec(CreateTableSql(table)); }});
    const QString keyIndex = Text(schema::KeyIndexName(table));
    changes.push_back({QString(), [this, name, keyIndex, key] {
                           mDb.Exec(CreateIndexSql(name, keyIndex, {Text(key.name)}, true));
                       }});
    for (const schema::IndexDef& index : table.indexes) {
        changes.push_back({QString(), [this, name, &index] {
                               mDb.Exec(
                                   CreateIndexSql(name, Text(index.name), IndexColumns(index), index.unique));
                           }});
    }
    // Numbered columns that are not the key were created as plain integers. Their numbering is
    // added last because it needs the finished table.
    for (const schema::ColumnDef& column : table.columns.subspan(1)) {
        if (column.type == schema::ColumnType::AutoInc)
            changes.push_back({QString(), [this, name, &column] {
                                   mDialect.CreateCounterIdentity(mDb, name, Text(column.name), name);
                               }});
    }
    return changes;
}

std::vector<SchemaBuilder::Change> SchemaBuilder::RepairTable(const schema::TableDef& table,
                                                              const CatalogueTable& existing)
{
    std::vector<Change> changes;
    // The spelling found in the database is used in the statements and report lines, and may
    // differ in case from the definition's.
    const QString name = existing.name;
    const QString keyName = Text(schema::KeyColumn(table).name);
    // Columns mostly stand where their definitions put them: looked up by name only when
    // they do not.
    QHash<QString, const TableColumn*> columns;
    // Tries position i first and falls back to a hash of all columns, filled at the first miss. An
    // unchanged table of 80 columns thus needs 80 plain comparisons and no keys. The returned
    // pointer leads into `existing`, which must stay unchanged meanwhile.
    auto find = [&](std::size_t i, const schema::ColumnDef& definition) -> const TableColumn* {
        const QLatin1StringView wanted(definition.name.data(), qsizetype(definition.name.size()));
        if (i < std::size_t(existing.columns.size()) &&
            existing.columns[qsizetype(i)].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &existing.columns[qsizetype(i)];
        if (columns.isEmpty()) {
            for (const TableColumn& column : existing.columns)
                columns.insert(NameKey(column.name), &column);
        }
        return columns.value(NameKey(Text(definition.name)));
    };

    bool keyPresent = true;
    // Counts the definitions that found their column. If it equals the number of existing columns,
    // there can be no undefined ones and the search for them further down is skipped.
    qsizetype matched = 0;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const schema::ColumnDef& definition = table.columns[i];
        const bool key = i == 0;
        const TableColumn* found = find(i, definition);
        matched += found ? 1 : 0;
        if (!found) {
            const QString column = Text(definition.name);
            keyPresent = keyPresent && !key;
            // Asked for as an ordinary column even when it is the key, so a missing AutoInc key is
            // added as a plain INT that accepts NULL: rows already in the table have no value for
            // it. The same reasoning withholds the key constraint afterwards.
            const QString type = ColumnTypeSql(definition, false);
            changes.push_back({u"Sütun eklendi: %1.%2"_s.arg(name, column), [this, name, column, type] {
                                   mDb.Exec(u"ALTER TABLE %1 ADD %2 %3 NULL"_s.arg(Bracketed(name),
                                                                                   Bracketed(column), type));
                               }});
            if (definition.type == schema::ColumnType::AutoInc && !key)
                changes.push_back({QString(), [this, name, column] {
                                       mDialect.CreateCounterIdentity(mDb, name, column, name);
                                   }});
            if (key)
                mReport.mismatches.append(
                    u"%1: anahtar sütunu %2 eksikti; boş değerlerle eklendi"_s.arg(name, column));
            continue;
        }
        switch (Compare(definition, *found)) {
        case Fit::Same:
            break;
        case Fit::Narrower: {
            // A character type keeps its own name, so a VARCHAR(30) with a definition of 50
            // becomes VARCHAR(50) and not NVARCHAR. A type name without CHAR in it is widened as
            // NVARCHAR.
            const QString type = found->typeName.contains(u"CHAR"_s) ? found->typeName : u"NVARCHAR"_s;
            const int size = definition.size;
            changes.push_back(
                {u"Sütun genişletildi: %1.%2 (%3 → %4)"_s.arg(name, found->name).arg(found->size).arg(size),
                 [this, name, columnName = found->name, type, size] {
                     mDb.Exec(u"ALTER TABLE %1 ALTER COLUMN %2 %3(%4)"_s.arg(
                         Bracketed(name), Bracketed(columnName), type, QString::number(size)));
                 }});
            break;
        }
        case Fit::Other:
            mReport.mismatches.append(u"%1.%2: türü %3, tanımı %4"_s.arg(name, found->name, TypeText(*found),
                                                                         ColumnTypeSql(definition, key)));
            break;
        }
        // Having an integer type is not enough for an AutoInc column. A key that the database does
        // not number is reported only; another column can get its numbers from the counter,
        // provided it accepts the NULL of a row not yet numbered.
        if (definition.type == schema::ColumnType::AutoInc && !found->identity) {
            if (key) {
                mReport.mismatches.append(u"%1.%2: veritabanı numaralamıyor"_s.arg(name, found->name));
            } else if (!found->nullable) {
                mReport.mismatches.append(
                    u"%1.%2: NULL kabul etmediğinden sayaçtan numaralanamıyor"_s.arg(name, found->name));
            } else {
                changes.push_back({u"Numaralama eklendi: %1.%2"_s.arg(name, found->name),
                                   [this, name, columnName = found->name] {
                                       mDialect.CreateCounterIdentity(mDb, name, columnName, name);
                                   }});
            }
        }
    }
    // A partial definition, such as one made from a dataset's fields, knows some of the columns,
    // so finding more in the table is no mismatch there. Columns outside a full definition are
    // named in the report and kept with their data.
    if (!table.partial && existing.columns.size() > matched) {
        QStringList extra;
        for (const TableColumn& column : existing.columns) {
            if (!schema::FindColumn(table, column.name.toStdString()))
                extra.append(column.name);
        }
        if (!extra.isEmpty())
            mReport.mismatches.append(
                u"%1: tanımda olmayan sütunlar bırakıldı: %2"_s.arg(name, extra.join(u", "_s)));
    }

    // A key column added now holds NULLs: no key can go on it (reported above).
    if (keyPresent) {
        for (const auto& [line, sql] : MissingKeyStatements(existing, keyName, mReport.mismatches))
            changes.push_back({line, [this, sql] { mDb.Exec(sql); }});
    }
    // A missing index is added, but one whose columns or uniqueness differ is only reported.
    // Rebuilding it could take long or fail on repeated values, and the site may have made it so.
    for (const schema::IndexDef& index : table.indexes) {
        const QString indexName = Text(index.name);
        const TableIndex* found = FindIndex(existing, indexName);
        if (!found) {
            changes.push_back(
                {u"İndeks eklendi: %1.%2"_s.arg(name, indexName), [this, name, indexName, &index] {
                     mDb.Exec(CreateIndexSql(name, indexName, IndexColumns(index), index.unique));
                 }});
        } else if (!SameColumns(found->columns, IndexColumns(index)) || found->unique != index.unique) {
            mReport.mismatches.append(
                u"%1.%2: indeks tanımından farklı (%3)"_s.arg(name, indexName, found->columns.join(u", "_s)));
        }
    }
    return changes;
}

void SchemaBuilder::Apply(const QString& failure, const std::vector<Change>& changes)
{
    if (changes.empty())
        return;
    try {
        // No transaction is open when the lock was refused for lack of rights. It is opened for
        // the first change that needs it and is then kept for the following ones, and Build
        // commits it.
        if (!mTransaction)
            mTransaction = std::make_unique<TransactionScope>(mDb);
        // A table's changes stand or fall together; the others go on.
        RunInSavepoint(mDb, [&] {
            for (const Change& change : changes)
                change.run();
        });
    } catch (const ESystemError& error) {
        Fail(failure, error);
        return;
    }
    // The lines are added after the whole list has run. Had they been noted one by one, a failure
    // at the third change would leave two lines for changes the savepoint took back.
    for (const Change& change : changes) {
        if (!change.line.isEmpty())
            mReport.changes.append(change.line);
    }
}

void SchemaBuilder::CatchUpCounters(const std::vector<const schema::TableDef*>& tables)
{
    // Without SAYACLAR there is nothing to catch up. A partial catalogue cannot tell, so the
    // database is asked; a failure of that question counts as an unreadable table and stops the
    // build from committing.
    if (!mCatalogue.contains(NameKey(kCounterTable)) && !mCreated.contains(NameKey(kCounterTable))) {
        try {
            if (mWholeCatalogue || !mDialect.TableExists(mDb, kCounterTable))
                return;
        } catch (const ESystemError& error) {
            FailToRead(kCounterTable, u"SAYACLAR okunamadı"_s, error);
            return;
        }
    }
    // Counters that exist: a missing one starts after the highest value at its first draw.
    QHash<QString, qint64> counters;
    try {
        QSqlQuery query = mDb.Exec(u"SELECT TABLENAME, SIRANO FROM SAYACLAR WHERE SIRANO IS NOT NULL"_s);
        while (query.next())
            counters.insert(NameKey(query.value(0).toString()), query.value(1).toLongLong());
    } catch (const ESystemError& error) {
        FailToRead(kCounterTable, u"SAYACLAR okunamadı"_s, error);
        return;
    }
    if (counters.isEmpty())
        return;
    // The column each counter numbers: an integer key the program draws, or a column the
    // counter numbers for the database.
    QStringList parts;
    for (const schema::TableDef* table : tables) {
        const QString name = Text(table->name);
        // A table made in this build has no rows yet, so its counter cannot be behind. Tables
        // without a row in SAYACLAR are left out as well.
        if (!counters.contains(NameKey(name)) || mCreated.contains(NameKey(name)))
            continue;
        const auto existing = mCatalogue.constFind(NameKey(name));
        if (existing == mCatalogue.constEnd() || existing->view)
            continue;
        const schema::ColumnDef* column = nullptr;
        const schema::ColumnDef& key = schema::KeyColumn(*table);
        // An AutoInc key is numbered by the database itself and does not use the counter, so the
        // search goes on to the other columns. If several of them are AutoInc, the last one is
        // taken.
        if (key.type == schema::ColumnType::Integer || key.type == schema::ColumnType::SmallInt) {
            column = &key;
        } else {
            for (const schema::ColumnDef& c : table->columns.subspan(1)) {
                if (c.type == schema::ColumnType::AutoInc)
                    column = &c;
            }
        }
        // The catalogue shows the columns as they were before the build. A column added a moment
        // ago is not among them, and it holds nothing that could be ahead of the counter.
        const bool present =
            column && std::any_of(existing->columns.begin(), existing->columns.end(),
                                  [&](const TableColumn& c) { return SameName(c.name, Text(column->name)); });
        // The name travels along as T because the rows of the joined statement would otherwise not
        // show which table a maximum belongs to.
        if (present)
            parts.append(u"SELECT %1 AS T, MAX(%2) AS M FROM %3"_s.arg(
                SqlQuote(name), Bracketed(column->name), Bracketed(name)));
    }
    // One statement for many tables; SQLite limits the terms of a compound SELECT.
    constexpr qsizetype kPerStatement = 100;
    // With 250 tables this makes three statements of 100, 100 and 50 terms; mid() stops at the end
    // of the list by itself.
    for (qsizetype from = 0; from < parts.size(); from += kPerStatement) {
        // The tables that lag are gathered first and updated after the loop, when the query has
        // gone out of scope, so no update runs while its result is still being read.
        QList<std::pair<QString, qint64>> behind;
        try {
            QSqlQuery query = mDb.Exec(parts.mid(from, kPerStatement).join(u" UNION ALL "_s));
            while (query.next()) {
                if (query.value(1).isNull())
                    continue;
                const QString name = query.value(0).toString();
                // With a highest value of 41 the next number is 42: a counter at 40 is raised to
                // 42, one at 42 or above stays. A table without rows gives a NULL maximum and was
                // skipped above.
                const qint64 next = query.value(1).toLongLong() + 1;
                if (next > counters.value(NameKey(name)))
                    behind.append({name, next});
            }
        } catch (const ESystemError& error) {
            // The tables the statement reads: one of them could not be read.
            QStringList read;
            // Takes the name back out of the statement text: in "SELECT 'T1' AS T, ..." the part
            // between the first two quotes is T1. The joined statement does not say which term
            // failed, so all of its tables are named.
            for (const QString& part : parts.mid(from, kPerStatement))
                read.append(part.section(u'\'', 1, 1));
            FailToRead(read.join(u", "_s), u"Sayaçlar denetlenemedi"_s, error);
            return;
        }
        for (const auto& [name, next] : behind) {
            const qint64 before = counters.value(NameKey(name));
            Apply(u"%1 sayacı ilerletilemedi"_s.arg(name),
                  {{u"Sayaç ilerletildi: %1 (%2 → %3)"_s.arg(name).arg(before).arg(next), [this, name, next] {
                        // The number is tested again in the statement, so a counter that has moved
                        // past it since it was read is not turned back. The new value is bound
                        // twice, for the assignment and for the comparison.
                        mDb.Exec(u"UPDATE SAYACLAR SET SIRANO = ? WHERE TABLENAME = ? AND SIRANO < ?"_s,
                                 {next, name, next});
                    }}});
        }
    }
}

void SchemaBuilder::Fail(const QString& what, const ESystemError& error)
{
    mReport.failures.append(what);
    mReport.failureDetails.append(ErrorLogText(error));
    // Only a database error can tell of missing rights. The flag is set and not cleared again
    // here, so one refused table is enough for ReportSchemaResult to add its sentence about
    // rights.
    if (const auto* database = dynamic_cast<const EDatabaseError*>(&error)) {
        if (mDialect.PermissionDenied(*database))
            mReport.permissionDenied = true;
    }
}

void SchemaBuilder::FailToRead(const QString& table, const QString& what, const ESystemError& error)
{
    // The entry in `unreadable` is what makes Build roll everything back and StopIfUnreadable
    // throw. A plain Fail leaves the other tables' changes to be committed.
    mReport.unreadable.append(table);
    Fail(what, error);
}

void StopIfUnreadable(const SchemaBuilder::Report& report, const TSorvanaDB& db)
{
    if (report.unreadable.isEmpty())
        return;
    // Logged here because the exception keeps CreateTablesOfForm from reaching ReportSchemaResult,
    // which would otherwise write these lines.
    for (qsizetype i = 0; i < report.failures.size(); ++i)
        SaveErrorLog(report.failures[i] + u": "_s + report.failureDetails.value(i));
    // The file of a file database, the schema of a server's.
    const ConnectionDescriptor* descriptor = db.Descriptor();
    const QString database = !descriptor                ? DatabaseNameOfConnection(db)
                             : descriptor->file.isEmpty() ? descriptor->catalog
                                                          : descriptor->file;
    // Empty entries stand for the list of tables and are taken out. If nothing remains, the
    // message says that the list could not be read; otherwise it names each table once.
    QStringList tables = report.unreadable;
    tables.removeAll(QString());
    tables.removeDuplicates();
    if (tables.isEmpty())
        throw EUnreadableDatabase(
            u"Veritabanı okunamadı: %1: tabloların listesi okunamadı. Yedekten geri yükleyin."_s.arg(database));
    throw EUnreadableDatabase(
        u"Veritabanı okunamadı: %1: %2 tablosu okunamadı. Yedekten geri yükleyin."_s.arg(database, tables.join(u", "_s)));
}

void ReportSchemaResult(const SchemaBuilder::Report& report, bool showMismatches)
{
    if (report.failures.isEmpty() && report.mismatches.isEmpty())
        return;
    // value(i) gives an empty text when a detail is missing, where an index beyond the end would
    // not be allowed.
    for (qsizetype i = 0; i < report.failures.size(); ++i)
        SaveErrorLog(report.failures[i] + u": "_s + report.failureDetails.value(i));
    for (const QString& line : report.mismatches)
        SaveErrorLog(line);
    const bool technical = TechnicalMessages();
    auto listed = [](const QStringList& lines) {
        // With 40 lines the box shows 25 and a closing line that speaks of 15 more. The log was
        // written in full just before.
        QString text = lines.mid(0, kShownLines).join(u'\n');
        if (lines.size() > kShownLines)
            text += u"\n... (%1 satır daha; hepsi hata kaydında)"_s.arg(lines.size() - kShownLines);
        return text;
    };
    if (!report.failures.isEmpty()) {
        QStringList lines;
        for (qsizetype i = 0; i < report.failures.size(); ++i)
            lines.append(technical ? report.failures[i] + u": "_s + report.failureDetails.value(i)
                                   : report.failures[i]);
        QString text = u"Veritabanı yapısı güncellenemedi:\n"_s + listed(lines);
        if (report.permissionDenied)
            text += u"\nVeritabanı kullanıcısının tablo ve veritabanı oluşturma yetkisi yok."_s;
        ShowMsg(text);
    }
    // Differences are always in the log, but come up as a message only when the caller wants them
    // or the station shows technical texts. They need no action from an ordinary user, and would
    // return at each check.
    if (!report.mismatches.isEmpty() && (showMismatches || technical))
        ShowMsg(u"Veritabanı yapısı tanımından farklı (değiştirilmedi):\n"_s + listed(report.mismatches));
}

// ---------------------------------------------------------------------------------------
// Tables

void CreateTablesOfForm(const std::vector<const schema::TableDef*>& tables, TSorvanaDB& connection)
{
    const bool opened = !WaitFormShown();
    std::optional<SchemaBuilder> builder;
    // Making the builder looks up the connection's dialect and can already fail. The optional lets
    // that step be guarded alone and the builder still be used after the block.
    try {
        builder.emplace(connection);
    } catch (const ESystemError& error) {
        SchemaBuilder::Report report;
        report.failures.append(u"Veritabanına bağlanılamadı"_s);
        report.failureDetails.append(ErrorLogText(error));
        if (opened)
            CloseWaitForm();
        ReportSchemaResult(report);
        return;
    }
    builder->OnTable = [](const QString& table) { ShowWaitForm(table + u" is checked now..."_s); };
    builder->Build(tables);
    if (opened)
        CloseWaitForm();
    // Throws EUnreadableDatabase to the caller when a table could not be read. The wait form is
    // closed before this, as nothing after the throw would do it.
    StopIfUnreadable(builder->Result(), connection);
    ReportSchemaResult(builder->Result());
}

void CreateTableFromDataSet(TDDSet& dataSet)
{
    // The dataset is closed before its table may be changed, and is not opened again here; that is
    // left to the caller.
    dataSet.Close();
    const QString tableName = Unbracketed(dataSet.TableNameFind());
    if (tableName.isEmpty() || dataSet.Fields().isEmpty())
        return;
    DataSetTable table;
    table.tableName = tableName.toStdString();
    for (const TField* field : dataSet.Fields()) {
        if (!field->IsData())
            continue;
        const std::optional<schema::ColumnType> type = ColumnTypeOf(field->DataType());
        if (!type) {
            ShowMsg(kNoColumnType + field->FieldName());
            continue;
        }
        table.names.push_back(field->FieldName().toStdString());
        // Only strings carry a size. The name stays empty for now, because a view into `names` set
        // here would not survive the next push_back.
        const int size = *type == schema::ColumnType::String ? (field->Size() > 0 ? field->Size() : 20) : 0;
        table.columns.push_back({{}, *type, size});
    }
    if (table.columns.empty())
        return;
    // The names are in place now that the vector no longer grows.
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        table.columns[i].name = table.names[i];
    // The first data field becomes the key, since a definition's first column is its key. Marked
    // partial, so columns the dataset has no field for are not reported as undefined.
    const schema::TableDef definition{.name = table.tableName, .columns = table.columns, .partial = true};
    TSorvanaDB& db = dataSet.Connection() ? *dataSet.Connection() : CompanyConnection(nullptr);
    const bool opened = !WaitFormShown();
    ShowWaitForm(tableName + u" is checked now..."_s);
    SchemaBuilder::Report report;
    try {
        SchemaBuilder builder(db);
        builder.Build(definition);
        report = builder.Result();
    } catch (const ESystemError& error) {
        report.failures.append(u"%1 tablosu denetlenemedi"_s.arg(tableName));
        report.failureDetails.append(ErrorLogText(error));
    }
    if (opened)
        CloseWaitForm();
    ReportSchemaResult(report);
}

void AddMissingColumns(TDDSet& dataSet)
{
    if (!FSDM)
        throw ESystemError(u"Ana veri modülü yok."_s);
    TSorvanaDB& company = FSDM->DB;
    DialectFor(company).RefreshSchema(company);
    TDDSet columns(&company);
    columns.eTableName = dataSet.eTableName;
    // The condition matches no row: the query is made for its columns, and its fields are then
    // compared with those of the dataset.
    columns.eFilter = u"1=0"_s;
    columns.Open();
    for (const TField* field : dataSet.Fields()) {
        if (!field->IsData() || columns.FindField(field->FieldName()))
            continue;
        const QString type = TDDSet::ColumnTypeSql(*field);
        if (type.isEmpty()) {
            ShowMsg(Translate(kNoColumnType) + field->FieldName());
            continue;
        }
        RunSql3(u"ALTER TABLE "_s + TDDSet::Bracketed(dataSet.eTableName) + u" ADD ["_s + field->FieldName() +
                u"] "_s + type);
    }
    columns.Close();
    if (dataSet.Connection() && dataSet.Connection() != &company)
        DialectFor(*dataSet.Connection()).RefreshSchema(*dataSet.Connection());
    // The dataset ends up open whether columns were added or not, unlike after
    // CreateTableFromDataSet.
    dataSet.Open();
}

void CreateTableFromDataSet(const schema::TableDef& table, TSorvanaDB* connection)
{
    TSorvanaDB* db = connection;
    // A missing main data module becomes a reported failure here and not an exception. An
    // unreadable database still throws from CreateTablesOfForm, which is called outside this
    // block.
    try {
        db = &CompanyConnection(connection);
    } catch (const ESystemError& error) {
        SchemaBuilder::Report report;
        report.failures.append(u"%1 tablosu denetlenemedi"_s.arg(Text(table.name)));
        report.failureDetails.append(ErrorLogText(error));
        ReportSchemaResult(report);
        return;
    }
    CreateTablesOfForm({&table}, *db);
}

bool CreateTableIfMissing(const QString& table, const QString& keyColumn, const QString& columnText,
                          TSorvanaDB* connection)
{
    const QString name = Unbracketed(table);
    const QString key = Unbracketed(keyColumn);
    SchemaBuilder::Report report;
    // Stays null when no connection could be had. The error handler tests it, because without a
    // connection there is no dialect to ask about missing rights.
    TSorvanaDB* used = nullptr;
    try {
        TSorvanaDB& db = CompanyConnection(connection);
        used = &db;
        const SqlDialect& dialect = DialectFor(db);
        // Checked and made under the structure lock, so two terminals never both make it.
        TransactionScope scope(db);
        dialect.LockSchema(db);
        const Catalogue catalogue = dialect.ReadCatalogue(db, name);
        QList<std::pair<QString, QString>> statements;
        if (!catalogue.contains(NameKey(name))) {
            // The key goes into the table's own text: SQLite cannot add a primary key later.
            QString text = columnText;
            if (!text.contains(u"PRIMARY KEY"_s, Qt::CaseInsensitive)) {
                // The text starts after the opening parenthesis and may go on after the closing
                // one. From "[A] INT) ON [PRIMARY]" comes "[A] INT, CONSTRAINT [PK_T] PRIMARY KEY
                // ([A])) ON [PRIMARY]": the last ")" is the end of the column list, and the
                // constraint goes just before it.
                const qsizetype close = text.lastIndexOf(u')');
                const QString constraint =
                    u", CONSTRAINT %1 PRIMARY KEY (%2)"_s.arg(Bracketed(u"PK_"_s + name), Bracketed(key));
                if (close < 0)
                    text += constraint + u')';
                else
                    text.insert(close, constraint);
            }
            // The format opens a parenthesis and does not close it; the closing one is in `text`,
            // from the caller or added above.
            statements.append(
                {u"Tablo oluşturuldu: %1"_s.arg(name), u"CREATE TABLE %1 (%2"_s.arg(Bracketed(name), text)});
            statements.append({QString(), CreateIndexSql(name, u"IX_"_s + name, {key}, true)});
        } else if (!catalogue.value(NameKey(name)).view) {
            statements = MissingKeyStatements(catalogue.value(NameKey(name)), key, report.mismatches);
        }
        // The order of the list counts: the table comes before the index on it. The statements
        // share one transaction, so a failing index also takes the new table back.
        for (const auto& statement : std::as_const(statements))
            db.Exec(statement.second);
        scope.Commit();
    } catch (const ESystemError& error) {
        report.failures.append(u"%1 tablosu oluşturulamadı"_s.arg(name));
        report.failureDetails.append(ErrorLogText(error));
        if (const auto* database = dynamic_cast<const EDatabaseError*>(&error); database && used)
            report.permissionDenied = DialectFor(used->Backend()).PermissionDenied(*database);
    }
    ReportSchemaResult(report);
    return report.failures.isEmpty();
}

bool TableExists(const QString& table)
{
    TSorvanaDB& db = CompanyConnection(nullptr);
    return DialectFor(db).TableExists(db, table);
}

void CreateMenuTables()
{
    if (!FSDM)
        return;
    // The results are not looked at: a failure has already been logged and shown, and the second
    // table does not depend on the first.
    CreateTableIfMissing(
        u"TDMENU"_s, u"MENUID"_s,
        u"[MENUID] INT IDENTITY(1,1) NOT NULL, [FORMADI] NVARCHAR(50) NULL, [CAPTION] NVARCHAR(200) "
        u"NULL, [USTMENU] INT NULL, [TUR] NVARCHAR(15) NULL, [KOMUT] NVARCHAR(200) NULL) ON [PRIMARY]"_s);
    CreateTableIfMissing(
        u"TDCONNSTR"_s, u"TDCONNSTRID"_s,
        u"[TDCONNSTRID] INT IDENTITY(1,1) NOT NULL, [DEFAULTSTR] NVARCHAR(250) NULL, [CONNSTR] "
        u"NVARCHAR(250) NULL, [ADI] NVARCHAR(50) NULL, [DBNAME] NVARCHAR(50) NULL) ON [PRIMARY]"_s);
}

bool AddColumnIfMissing(const QString& table, const QString& column, const QString& typeText,
                        TSorvanaDB* connection)
{
    const QString tableName = Unbracketed(table);
    const QString columnName = Unbracketed(column);
    const QString flag = NewColumnFlag(tableName, columnName);
    // Once flagged, the column is taken to be there without a look at the database, which keeps
    // repeated starts cheap. A column removed by hand afterwards is not brought back.
    if (Settings::NewColumnAdded(flag))
        return true;
    try {
        TSorvanaDB& db = CompanyConnection(connection);
        TransactionScope scope(db);
        DialectFor(db).LockSchema(db);
        // An empty list means the table does not exist. Throwing sends it down the path of a
        // failed step, with the flag left unset, so the column is added once the table is there.
        const QList<TableColumn> columns = DialectFor(db).Columns(db, tableName);
        if (columns.isEmpty())
            throw ESystemError(u"Tablo bulunamadı: %1"_s.arg(tableName));
        const bool present = std::any_of(columns.begin(), columns.end(),
                                         [&](const TableColumn& c) { return SameName(c.name, columnName); });
        if (!present)
            db.Exec(u"ALTER TABLE %1 ADD %2 %3"_s.arg(Bracketed(tableName), Bracketed(columnName), typeText));
        scope.Commit();
    } catch (const ESystemError& error) {
        ReportStepFailure(u"%1.%2 sütunu eklenemedi."_s.arg(tableName, columnName), error);
        return false;
    }
    // Also set when the column was there already, so the next start can skip the lock and the
    // catalogue. The result of storing it is not part of the return value.
    Settings::SetNewColumnAdded(flag);
    return true;
}

QString NewColumnFlag(const QString& table, const QString& column)
{
    // For table T and column C the flag reads "T C Eklendi". The text is the stored name of the
    // step: changing a letter of it makes finished steps run again at the sites.
    return table + u' ' + column + u" Eklendi"_s;
}

QString VersionedObjectFlag(const QString& name, const QString& version)
{
    return name + u' ' + version + u" Olusturuldu"_s;
}

QString StoredDatesFlag(const QString& database)
{
    // This flag and the two like it below carry the database name, so with several companies each
    // database gets its own conversion, done once.
    return database + u" Tarihler Milisaniyeli"_s;
}

namespace {

// A once-only rewrite of stored values in one transaction; the flag is written only after the
// commit, so a failed run is tried again at the next start. `step` returns how many values it
// changed; `changedText` takes that number, `failure` words the error for the user.
bool RunStoredValuesStep(TSorvanaDB& db, const QString& flag, const QString& waitText,
                         const std::function<int(TSorvanaDB&)>& step, const QString& changedText,
                         const std::function<QString(const ESystemError&)>& failure)
{
    // A finished step returns before the wait form and the lock, so ordinary starts pay for one
    // settings lookup per step.
    if (Settings::UpdateStepDone(flag))
        return true;
    const bool opened = !WaitFormShown();
    ShowWaitForm(waitText);
    bool done = false;
    try {
        TransactionScope scope(db);
        DialectFor(db).LockSchema(db);
        const int changed = step(db);
        scope.Commit();
        // Written after the commit, so the log does not speak of values that were rolled back.
        // `changedText` must have %1 for the database and %2 for the count; a run that changed
        // nothing leaves no line.
        if (changed > 0)
            SaveErrorLog(changedText.arg(db.DefaultDatabase()).arg(changed));
        done = true;
    } catch (const ESystemError& error) {
        ReportStepFailure(failure(error), error);
    }
    // True needs both the rewrite and its flag. If the flag cannot be stored the step runs again
    // later, so a step must bear being run on values it has already converted.
    if (done)
        done = Settings::SetUpdateStepDone(flag);
    if (opened)
        CloseWaitForm();
    return done;
}

} // namespace

bool ConvertStoredDates(TSorvanaDB* connection)
{
    // Fetched outside the guarded part, so a missing main data module throws to the caller here
    // and does not become a reported step failure.
    TSorvanaDB& db = CompanyConnection(connection);
    return RunStoredValuesStep(
        db, StoredDatesFlag(db.DefaultDatabase()), u"Tarihler güncelleniyor..."_s,
        [](TSorvanaDB& d) { return DialectFor(d).ConvertStoredDates(d); },
        u"%1: %2 tarih milisaniyeli biçime çevrildi."_s, [&db](const ESystemError&) {
            return u"%1 veritabanındaki tarihler güncellenemedi."_s.arg(db.DefaultDatabase());
        });
}

QString TrailingBlanksFlag(const QString& database)
{
    return database + u" Sondaki Bosluklar Silindi"_s;
}

bool TrimStoredTrailingBlanks(TSorvanaDB* connection)
{
    TSorvanaDB& db = CompanyConnection(connection);
    return RunStoredValuesStep(
        db, TrailingBlanksFlag(db.DefaultDatabase()), u"Metinler güncelleniyor..."_s,
        [](TSorvanaDB& d) { return DialectFor(d).TrimStoredTrailingBlanks(d); },
        u"%1: %2 metnin sonundaki boşluklar silindi."_s, [&db](const ESystemError& error) {
            QString what =
                u"%1 veritabanındaki metinlerin sonundaki boşluklar silinemedi."_s.arg(db.DefaultDatabase());
            // Rows that a unique key keeps apart only by their blanks need the user's hand, so
            // which ones is always shown.
            const auto* database = dynamic_cast<const EDatabaseError*>(&error);
            // 23505 is PostgreSQL's code for a unique violation: here two values became equal once
            // their blanks were gone. The whole step is then rolled back.
            if (database && database->NativeCode() == u"23505")
                what += u' ' + error.Message();
            return what;
        });
}

QString SecretSettingsMaskedFlag(const QString& database)
{
    return database + u" Gizli Ayarlar Loglardan Silindi"_s;
}

bool MaskStoredSecretSettings(TSorvanaDB* connection)
{
    TSorvanaDB& db = CompanyConnection(connection);
    return RunStoredValuesStep(
        db, SecretSettingsMaskedFlag(db.DefaultDatabase()), u"Log kayıtları güncelleniyor..."_s,
        [](TSorvanaDB& d) {
            // A database without a LOG table counts as 0 values changed. That is a success, so the
            // flag is set and the step is not tried there again.
            return DialectFor(d).TableExists(d, u"LOG"_s) ? MaskLoggedSecretSettings(d) : 0;
        },
        u"%1: %2 log kaydındaki gizli ayar değeri silindi."_s,
        [&db](const ESystemError&) {
            return u"%1 veritabanındaki log kayıtlarında gizli ayar değerleri silinemedi."_s.arg(
                db.DefaultDatabase());
        });
}

// ---------------------------------------------------------------------------------------
// Views and routines

void CreateOrReplaceView(const QString& version, const QString& name, const QString& text,
                         TSorvanaDB* connection)
{
    const QString flag = VersionedObjectFlag(name, version);
    if (Settings::UpdateStepDone(flag))
        return;
    const bool opened = !WaitFormShown();
    ShowWaitForm(name + u" is being created..."_s);
    bool done = false;
    try {
        TSorvanaDB& db = CompanyConnection(connection);
        const SqlDialect& dialect = DialectFor(db);
        TransactionScope scope(db);
        dialect.LockSchema(db);
        // A copy: the rewrite lives in the connection's cache, which a table change empties.
        QString select;
        {
            const RewrittenSql& rewritten = db.Rewrite(text);
            // Refuses a text of several statements and one the rewriter marks as a column change;
            // a view takes exactly one SELECT. The throw leads to the step's failure message and
            // leaves the flag unset.
            if (rewritten.statements.size() != 1 || rewritten.columnChange)
                throw ESystemError(u"Görünüm metni tek bir SELECT olmalı: %1"_s.arg(name));
            select = rewritten.statements.constFirst();
        }
        // The version comment is added after the rewrite, so the test for a single statement sees
        // the caller's text alone.
        dialect.CreateOrReplaceView(db, name, select + VersionComment(version));
        scope.Commit();
        done = true;
    } catch (const ESystemError& error) {
        ReportStepFailure(u"%1 görünümü oluşturulamadı."_s.arg(name), error);
    }
    // Here a flag that cannot be stored has no one to be told to, as the function returns nothing;
    // the view is simply made again at the next start.
    if (done)
        Settings::SetUpdateStepDone(flag);
    if (opened)
        CloseWaitForm();
}

bool CreateOrReplaceFunction(const QString& version, const QString& name, const QString& postgresDefinition,
                             TSorvanaDB* connection, bool dropFirst)
{
    return CreateOrReplaceRoutine(RoutineKind::Function, version, name, postgresDefinition, connection,
                                  dropFirst);
}

bool CreateOrReplaceProcedure(const QString& version, const QString& name, const QString& postgresDefinition,
                              TSorvanaDB* connection, bool dropFirst)
{
    return CreateOrReplaceRoutine(RoutineKind::Procedure, version, name, postgresDefinition, connection,
                                  dropFirst);
}

QString CopyRowsSql(const schema::TableDef& source, const schema::TableDef& target, const QString& where)
{
    // Both lists come from one string, so source and target columns line up by name even when the
    // tables order them differently. Columns A and B from S to T give "INSERT INTO [T] ([A],[B])
    // SELECT [A],[B] FROM [S]".
    QStringList names;
    for (std::string_view column : schema::CopyColumns(source, target))
        names.append(Bracketed(column));
    const QString list = names.join(u","_s);
    QString sql =
        u"INSERT INTO %1 (%2) SELECT %2 FROM %3"_s.arg(Bracketed(target.name), list, Bracketed(source.name));
    // `where` is put on unchanged after a blank and must bring its own WHERE keyword; empty or
    // blank text copies all rows.
    if (!where.trimmed().isEmpty())
        sql += u' ' + where.trimmed();
    return sql;
}

// ---------------------------------------------------------------------------------------
// Databases

void PrepareLanguageTables()
{
    if (!FSDM)
        return;
    TSorvanaDB& setup = FSDM->DBSetup;
    bool present = false;
    // A missing setup database is treated like a missing LANGCODE and ends with the hint to run
    // general maintenance. Other database errors go on to the caller, since that hint would not
    // help there.
    try {
        present = DialectFor(setup).TableExists(setup, u"LANGCODE"_s);
    } catch (const EDatabaseError& error) {
        if (error.ErrorKind() != EDatabaseError::Kind::DatabaseMissing)
            throw;
    }
    if (!present)
        AbortWithError(kNoLanguageTables);
    const SqlDialect& dialect = DialectFor(setup);

    // A repeated dictionary entry is dropped on insert (SqlDialect::InsertOrIgnore); the
    // unique index is what makes it a repeat.
    if (const schema::TableDef* dictionary = schema::FindTable("LANGDICT", schema::Database::Setup)) {
        for (const schema::IndexDef& index : dictionary->indexes) {
            try {
                // One transaction per index, so an index that cannot be made does not undo the one
                // before it. Its existence is asked under the lock, because another terminal may
                // have made it since.
                TransactionScope scope(setup);
                dialect.LockSchema(setup);
                if (dialect.TableExists(setup, u"LANGDICT"_s) &&
                    !dialect.IndexExists(setup, u"LANGDICT"_s, Text(index.name)))
                    setup.Exec(CreateIndexSql(u"LANGDICT"_s, Text(index.name), IndexColumns(index), index.unique));
                scope.Commit();
            } catch (const ESystemError& error) {
                // Entries repeated before the index existed keep it from being made; the
                // dictionary works without it.
                SaveErrorLog(u"LANGDICT: %1 oluşturulamadı: %2"_s.arg(Text(index.name), ErrorLogText(error)));
            }
        }
    }
    try {
        // The languages are added only to an empty table, so a site that removed some of them does
        // not get them back. One transaction covers the ten, which avoids a partly filled table
        // that would later count as filled.
        if (setup.Scalar(u"SELECT COUNT(*) FROM LANGCODE"_s).toLongLong() == 0) {
            TransactionScope scope(setup);
            for (const auto& [code, language] : kLanguages)
                dialect.InsertOrIgnore(setup, u"LANGCODE"_s, {u"LANGCODE"_s, u"LANGNAME"_s},
                                       {QString::fromUtf16(code), QString::fromUtf16(language)});
            scope.Commit();
        }
    } catch (const ESystemError& error) {
        SaveErrorLog(u"LANGCODE: diller eklenemedi: "_s + ErrorLogText(error));
    }
}

void CreateSetupDatabase()
{
    if (!FSDM)
        return;
    TSorvanaDB& setup = FSDM->DBSetup;
    if (!OpenSetupDatabase(setup))
        return;
    const std::span<const schema::TableDef* const> tables = schema::Tables(schema::Database::Setup);
    // The tables come first because PrepareLanguageTables ends the action when LANGCODE is
    // missing. An unreadable setup database throws here, before the language step.
    CreateTablesOfForm({tables.begin(), tables.end()}, setup);
    PrepareLanguageTables();
}

bool CreateCompanyDatabase(const QString& name, const QString& version, const QString& module)
{
    if (!FSDM)
        throw ESystemError(u"Ana veri modülü oluşturulmadı."_s);
    QString database = name.trimmed();
    if (database.isEmpty())
        database = AskText(u"Şirket Adını Giriniz "_s).trimmed();
    // An empty answer to the question is taken as a change of mind: false, without a message, and
    // nothing has been created.
    if (database.isEmpty())
        return false;
    // The name becomes a file name or a schema name: letters, digits and "_" only.
    if (!IsValidDatabaseName(database))
        AbortWithError(
            u"Veritabanı adı harfle başlamalı; yalnızca harf, rakam ve _ içerebilir: %1"_s.arg(database));
    // Both numbers are read before the first lasting step. Were they read where they are stored, a
    // mistyped version would stop the action with the database already made.
    const QVariant versionValue = NumberLiteral(version);
    const QVariant moduleValue = NumberLiteral(module);

    LoadConnectionParams();
    // This connection serves to work out the descriptor for the new name and is not opened. The
    // descriptor is then copied, so it does not depend on the connection.
    TSorvanaDB target(u"CreateCompanyDatabase"_s);
    if (!SetDatabaseConnection(target, database) || !target.Descriptor())
        AbortWithError(u"Veritabanı bağlantı bilgileri tanımlı değil."_s);
    const ConnectionDescriptor descriptor = *target.Descriptor();
    if (TSorvanaDB::DatabaseExists(descriptor, SqlPassword))
        AbortWithError(u"Bu veritabanı zaten mevcut!"_s);
    const SqlDialect& dialect = DialectFor(descriptor.backend);
    // The code after this block relies on AbortWithError not returning: going on past a failed
    // creation would build tables in a database that is not there.
    try {
        dialect.CreateDatabase(descriptor, SqlPassword);
    } catch (const EDatabaseError& error) {
        SaveErrorLog(u"Veritabanı oluşturulamadı: %1: %2"_s.arg(database, ErrorLogText(error)));
        if (dialect.PermissionDenied(error))
            AbortWithError(
                u"Veritabanı oluşturulamadı: %1\nVeritabanı kullanıcısının veritabanı oluşturma yetkisi yok."_s
                    .arg(database));
        AbortWithError(u"Veritabanı oluşturulamadı: %1\n%2"_s.arg(database, error.Message()));
    }

    // It must have a name: a temporary would end at once and forget the new database. It lives to
    // the end of the function, so the connection string read below is still that of the new
    // company.
    const NewCompanyDatabase company(database);

    {
        const bool opened = !WaitFormShown();
        SchemaBuilder::Report report;
        try {
            SchemaBuilder builder(FSDM->DB);
            builder.OnTable = [](const QString& table) { ShowWaitForm(table + u" is checked now..."_s); };
            builder.Build(schema::CompanyTablesForModule(ModuleNo));
            report = builder.Result();
        } catch (const ESystemError& error) {
            report.failures.append(u"%1: tablolar oluşturulamadı"_s.arg(database));
            report.failureDetails.append(ErrorLogText(error));
        }
        if (opened)
            CloseWaitForm();
        // Set even when some tables failed, so that maintenance gets another chance at them. The
        // new database is kept and goes on to be listed.
        FSDM->DatabaseGenelBakimYapilmali = true;
        ReportSchemaResult(report, true);
    }

    CreateSetupDatabase();

    // The company list; the connection string never carries the password.
    const QString connectionString = FSDM->DB.ConnectionString();
    TSorvanaDB& setup = FSDM->DBSetup;
    {
        TransactionScope scope(setup);
        // Both statements use this one list, which is why each names the company last: as the
        // condition of the UPDATE and as the final column of the INSERT. The insert runs only when
        // no row was updated, so creating a company already listed renews its row.
        const QVariantList values{connectionString, versionValue, moduleValue, database};
        if (setup.ExecCount(
                u"UPDATE SIRKETLER SET SIRKETCS = ?, JOQVERSION = ?, MODUL = ? WHERE SIRKETADI = ?"_s,
                values) == 0)
            setup.Exec(
                u"INSERT INTO SIRKETLER (SIRKETCS, JOQVERSION, MODUL, SIRKETADI) VALUES (?, ?, ?, ?)"_s,
                values);
        scope.Commit();
    }

    // Database.Ini: the database opened at start.
    const bool named =
        SqlServerMode ? !DatabaseName.trimmed().isEmpty()
                      : !DatabaseName.trimmed().isEmpty() && ConfiguredDatabaseProblem(DatabaseName).isEmpty();
    // Without a usable start-up database the new one is entered unasked; the question comes only
    // when there is one to displace. In file mode a configured file with a problem counts as none.
    if (!named || Confirm(u"Bu veritabanının açılışta otomatik olarak gelmesini ister misiniz.?"_s)) {
        if (SqlServerMode)
            WriteDatabaseIni(u"SQL Server Params"_s, u"Database Name"_s, database);
        else
            WriteDatabaseIni(ModuleIniSection, u"Veri Tabanı Dosyası"_s, u"DB\\"_s + database + u".db"_s);
    }
    return true;
}
