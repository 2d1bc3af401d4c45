/*
 * Checks that databases are built, repaired and upgraded from their table definitions, and that
 * the once-only steps of the start-up leave a flag and are not repeated. A test works with a
 * company database, reached by Db() and Fsdm().DB, and a setup database behind Fsdm().DBSetup. The
 * usual path is to make an older database by hand, build, compare the report and the catalogue
 * read back, then build again with CountChanges in place and expect no changing statement. Steps
 * that keep a flag need the CONFIG table, so those tests build it first. Two derived fixtures
 * cover logins without rights and the creation of a whole company database.
 */
#include "appglobals.h"
#include "connectionparams.h"
#include "dbtest.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "errorlogtexts.h"
#include "fakeservices.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "sqldialect.h"
#include "tabledefs.h"
#include "tddset.h"
#include "tfsdm.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// A string_view need not end in a zero byte, so its length is handed over with the pointer.
QString Text(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Throws instead of returning null, so a misspelt name ends the test with that name in the error.
// The reference is to the definition that FindTable found and not to a copy, which Defs relies on
// when it keeps the address.
const schema::TableDef& Def(std::string_view name, schema::Database database = schema::Database::Company)
{
    const schema::TableDef* table = schema::FindTable(name, database);
    if (!table)
        throw ESystemError(u"no definition: "_s + Text(name));
    return *table;
}

// Keeps the order given and looks in the company database, the default of Def. Tables of the setup
// database are taken from schema::Tables instead.
std::vector<const schema::TableDef*> Defs(std::initializer_list<std::string_view> names)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : names)
        tables.push_back(&Def(name));
    return tables;
}

// The field type and size the catalogue reports for a column built from its definition.
std::pair<TFieldType, int> Expected(const schema::ColumnDef& column)
{
    using schema::ColumnType;
    // There is no default branch, so a compiler can warn when a new column type has no case here.
    switch (column.type) {
    case ColumnType::String:
        return {ftString, column.size};
    case ColumnType::Memo:
        return {ftMemo, -1}; // unbounded text
    case ColumnType::Blob:
        return {ftBlob, 0};
    case ColumnType::AutoInc:
    case ColumnType::Integer:
        return {ftInteger, 0};
    case ColumnType::SmallInt:
    case ColumnType::Boolean: // BIT is kept as a small integer on both backends
        return {ftSmallint, 0};
    case ColumnType::Float:
        return {ftFloat, 0};
    case ColumnType::DateTime:
        return {ftDateTime, 0};
    case ColumnType::Decimal:
        return {ftBCD, 0};
    case ColumnType::Guid: // text of 38 characters on both backends
        return {ftString, 38};
    }
    // Reached for a value no case names. Columns of a built table are not expected to report
    // ftUnknown, so the comparison in ExpectAsDefined then fails.
    return {ftUnknown, 0};
}

// A backend may give a name back in another case than it was defined in: PostgreSQL folds names
// without quotes to lower case, while the definitions are in capitals.
bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The database building, repair and once-only steps, on both backends: the company
// database is the test database, the setup database a second one of its own.
class SchemaBuilderTest : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        // A skip or a fatal failure in the base SetUp does not throw, it just returns here.
        // Without this check the lines below would go on without a test database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The setup database takes the test database's name with its first three characters
        // replaced, so both belong to the same test but stay apart.
        mSetupString = ConnectionStringFor(u"KXS"_s + Catalog().mid(3));
        Fsdm().DBSetup.BeforeConnect = [this](TSorvanaDB& c) { c.SetConnectionString(mSetupString); };
        Fsdm().User = u"ADMIN"_s;
        // Settings are cached outside the fixture. Without clearing, a flag read in an earlier
        // test could answer for this database, and a step would be taken for done.
        ConfigCacheClear();
    }

    void TearDown() override
    {
        // Cleared before the base class takes the database down, so no setting of this test is
        // left for the next one.
        ConfigCacheClear();
        FsdmTest::TearDown();
    }

    Catalogue ReadCatalogue(TSorvanaDB& db) { return DialectFor(db).ReadCatalogue(db); }

    // Counts the statements that change something, through both hooks of the connection:
    // the text as given (which also sees SQLite's column changes, made without a
    // statement) and the text run.
    void CountChanges(TSorvanaDB& db)
    {
        // Judges a statement by its first word, after trimming and in capitals: "  create table X"
        // counts as CREATE, a SELECT does not count. BEGIN and SAVEPOINT are in the list so that
        // even a transaction without any change in it is noticed.
        auto changes = [](const QString& sql) {
            static const QStringList verbs{u"CREATE"_s, u"ALTER"_s, u"INSERT"_s, u"UPDATE"_s,
                                           u"DELETE"_s, u"DROP"_s,  u"BEGIN"_s,  u"SAVEPOINT"_s};
            const QString first = sql.trimmed().section(u' ', 0, 0).toUpper();
            return verbs.contains(first);
        };
        // Counting starts with this call and mChanging is not emptied, so call it after the
        // preparing writes. A statement seen by both hooks is listed twice, which does no harm
        // because the tests ask only whether the list is empty. The lambda is captured by copy
        // because it outlives this method only inside the hooks.
        db.OnWillExecute = [this, changes](const QString& sql) {
            if (changes(sql))
                mChanging.append(sql);
        };
        db.OnExecuted = [this, changes](const QString& sql, qint64) {
            if (changes(sql))
                mChanging.append(sql);
        };
    }

    // Every table of `tables` in `db` as defined: the columns in order with their types
    // and sizes, the key PK_<table> on the first column, the unique index IX_<table> on it,
    // the named indexes, and identity columns numbered by the database.
    void ExpectAsDefined(TSorvanaDB& db, const std::vector<const schema::TableDef*>& tables)
    {
        const Catalogue catalogue = ReadCatalogue(db);
        for (const schema::TableDef* table : tables) {
            const QString name = Text(table->name);
            SCOPED_TRACE(name.toStdString());
            // The catalogue is keyed by names in capitals. An ASSERT in a helper returns from the
            // helper only, so the calling test goes on after it.
            ASSERT_TRUE(catalogue.contains(name.toUpper()));
            const CatalogueTable& found = catalogue.value(name.toUpper());
            EXPECT_FALSE(found.view);
            // The count must match before the loop, which takes the column found at the same
            // position as the one defined. Order is therefore part of the check.
            ASSERT_EQ(found.columns.size(), qsizetype(table->columns.size()));
            for (std::size_t i = 0; i < table->columns.size(); ++i) {
                const schema::ColumnDef& column = table->columns[i];
                const TableColumn& actual = found.columns[qsizetype(i)];
                SCOPED_TRACE(Text(column.name).toStdString());
                EXPECT_TRUE(SameName(actual.name, Text(column.name))) << actual.name.toStdString();
                const auto [type, size] = Expected(column);
                EXPECT_EQ(actual.fieldType, type);
                EXPECT_EQ(actual.size, size);
                EXPECT_EQ(actual.identity, column.type == schema::ColumnType::AutoInc);
            }
            const QString key = Text(schema::KeyColumn(*table).name);
            // The primary key is one entry in the list of indexes, told by its flag. The name is
            // compared afterwards, so a key with a wrong name gives its own failure.
            const auto primary = std::find_if(found.indexes.begin(), found.indexes.end(),
                                              [](const TableIndex& i) { return i.primaryKey; });
            ASSERT_NE(primary, found.indexes.end());
            EXPECT_TRUE(SameName(primary->name, Text(schema::PrimaryKeyName(*table))))
                << primary->name.toStdString();
            ASSERT_EQ(primary->columns.size(), 1);
            EXPECT_TRUE(SameName(primary->columns.front(), key));
            // Its ASSERTs return from the lambda alone, so one missing index does not keep the
            // others from being checked. Columns are compared by position, because their order
            // decides which searches an index serves.
            auto expectIndex = [&](const QString& indexName, const QStringList& columns, bool unique) {
                const auto index =
                    std::find_if(found.indexes.begin(), found.indexes.end(),
                                 [&](const TableIndex& i) { return SameName(i.name, indexName); });
                ASSERT_NE(index, found.indexes.end()) << indexName.toStdString();
                EXPECT_EQ(index->unique, unique) << indexName.toStdString();
                ASSERT_EQ(index->columns.size(), columns.size()) << indexName.toStdString();
                for (qsizetype i = 0; i < columns.size(); ++i)
                    EXPECT_TRUE(SameName(index->columns[i], columns[i])) << indexName.toStdString();
            };
            // The key column carries this unique index besides the primary key, so each table has
            // at least two entries on it.
            expectIndex(Text(schema::KeyIndexName(*table)), {key}, true);
            for (const schema::IndexDef& index : table->indexes) {
                QStringList columns;
                for (std::string_view column : index.columns)
                    columns.append(Text(column));
                expectIndex(Text(index.name), columns, index.unique);
            }
        }
    }

    // The whole catalogue, read in one go, says of every table what the catalogue says when
    // asked about that table alone (on SQLite the first reads the stored table texts, the
    // second asks SQLite's pragmas).
    void ExpectCatalogueReadsAgree(TSorvanaDB& db)
    {
        const SqlDialect& dialect = DialectFor(db);
        const Catalogue whole = dialect.ReadCatalogue(db);
        // With an empty catalogue the loop below would compare nothing and the check would pass.
        ASSERT_FALSE(whole.isEmpty());
        for (const CatalogueTable& table : whole) {
            SCOPED_TRACE(table.name.toStdString());
            if (table.view)
                continue;
            const Catalogue alone = dialect.ReadCatalogue(db, table.name);
            ASSERT_EQ(alone.size(), 1);
            // The reference points into alone, which lives to the end of this round of the loop.
            const CatalogueTable& asked = alone.cbegin().value();
            EXPECT_EQ(asked.name, table.name);
            ASSERT_EQ(asked.columns.size(), table.columns.size());
            for (qsizetype i = 0; i < table.columns.size(); ++i) {
                const TableColumn& a = asked.columns[i];
                const TableColumn& b = table.columns[i];
                SCOPED_TRACE(b.name.toStdString());
                EXPECT_EQ(a.name, b.name);
                EXPECT_EQ(a.typeName, b.typeName);
                EXPECT_EQ(a.fieldType, b.fieldType);
                EXPECT_EQ(a.size, b.size);
                EXPECT_EQ(a.nullable, b.nullable);
                EXPECT_EQ(a.defaultText, b.defaultText);
                EXPECT_EQ(a.defaultValue, b.defaultValue);
                EXPECT_EQ(a.identity, b.identity);
            }
            // The two ways of reading may list indexes in a different order, so each index becomes
            // one line of text and the lines are sorted. The columns within a line keep their
            // order, since that is part of the index.
            auto described = [](const QList<TableIndex>& indexes) {
                QStringList lines;
                for (const TableIndex& index : indexes)
                    lines.append(u"%1 %2 %3 (%4)"_s.arg(index.name)
                                     .arg(index.unique)
                                     .arg(index.primaryKey)
                                     .arg(index.columns.join(u',')));
                lines.sort();
                return lines.join(u"; "_s).toStdString();
            };
            EXPECT_EQ(described(asked.indexes), described(table.indexes));
            // Takes the list by value because it sorts it. Capitals make names equal that differ
            // in case only.
            auto sorted = [](QStringList names) {
                names.sort(Qt::CaseInsensitive);
                return names.join(u' ').toUpper().toStdString();
            };
            EXPECT_EQ(sorted(asked.triggers), sorted(table.triggers));
        }
    }

    // Each call has a builder of its own, so nothing noted in one pass reaches the next, and a
    // second pass judges the database as it stands.
    SchemaBuilder::Report Build(TSorvanaDB& db, const std::vector<const schema::TableDef*>& tables)
    {
        SchemaBuilder builder(db);
        builder.Build(tables);
        return builder.Result();
    }

    QStringList ErrorLog() const { return ErrorLogTexts(SitePath()); }

    QString mSetupString;
    QStringList mChanging;
    ScriptedDialogs mDialogs;
    // Declared after mDialogs on purpose: members are destroyed in reverse order, so the scope
    // ends while the dialogs it was given still exist.
    DialogsScope mScope{mDialogs};
};

// Goes through both databases in full: build, compare with the definitions, read the catalogue in
// both ways, then build the company tables again and expect silence in the report and on the
// connection.
TEST_P(SchemaBuilderTest, BuildsACompleteModule8DatabaseAsDefinedAndASecondPassChangesNothing)
{
    const std::vector<const schema::TableDef*> company = schema::CompanyTablesForModule(8);
    CreateTablesOfForm(company, Fsdm().DB);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    ExpectAsDefined(Db(), company);

    CreateSetupDatabase();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    // The setup tables come as a span, while ExpectAsDefined takes a vector, so the pointers are
    // copied into one below.
    const std::span<const schema::TableDef* const> setup = schema::Tables(schema::Database::Setup);
    ExpectAsDefined(Fsdm().DBSetup, {setup.begin(), setup.end()});
    ExpectCatalogueReadsAgree(Db());
    ExpectCatalogueReadsAgree(Fsdm().DBSetup);

    // Hooked in only now, since the first pass is meant to change a great deal.
    CountChanges(Fsdm().DB);
    SchemaBuilder again(Fsdm().DB);
    again.Build(company);
    // The report keeps three lists: what was changed, what differs but was left as it is, and what
    // was tried and failed. A complete database must leave all three empty.
    EXPECT_TRUE(again.Result().changes.isEmpty()) << again.Result().changes.join(u'\n').toStdString();
    EXPECT_TRUE(again.Result().mismatches.isEmpty()) << again.Result().mismatches.join(u'\n').toStdString();
    EXPECT_TRUE(again.Result().failures.isEmpty()) << again.Result().failureDetails.join(u'\n').toStdString();
    EXPECT_TRUE(mChanging.isEmpty()) << mChanging.join(u'\n').toStdString();
}

TEST_P(SchemaBuilderTest, UpgradesAnOlderDatabaseAddingExactlyWhatIsMissingAndKeepingItsRows)
{
    // An older database: counters, products with fewer and shorter columns, one column of
    // another type and one the definitions do not know, currencies left half-created
    // (the key column only, no key), and no users, waiters, audit or settings tables.
    Db().Exec(u"CREATE TABLE SAYACLAR (TABLENAME NVARCHAR(50) NOT NULL CONSTRAINT PK_SAYACLAR PRIMARY KEY, "
              u"SIRANO INT NULL)"_s);
    // SIRANO is the next number to give out. Here it stands at 1 while the rows below use 1 and 2,
    // so the build has to move it to 3, or the next product would get a number in use.
    Db().Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('STOK', 1)"_s);
    Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL, GRUP NVARCHAR(10) NULL, KODU NVARCHAR(30) NULL, "
              u"ADI NVARCHAR(40) NULL, SALISFIYAT NVARCHAR(10) NULL, ESKIALAN NVARCHAR(20) NULL, "
              u"CONSTRAINT PK_STOK PRIMARY KEY (STOKID))"_s);
    // The price is text with a decimal comma in a column the definitions have as FLOAT. The build
    // must leave such a column and its text alone.
    Db().Exec(u"INSERT INTO STOK (STOKID, GRUP, KODU, ADI, SALISFIYAT, ESKIALAN) VALUES (1, 'ICECEK', 'K1', "
              u"N'Çay', '12,5', 'eski1'), (2, NULL, 'K2', N'Kahve', NULL, 'eski2')"_s);
    Db().Exec(u"CREATE TABLE DOVIZ (KODU NVARCHAR(5) NOT NULL)"_s);
    Db().Exec(u"INSERT INTO DOVIZ (KODU) VALUES ('TL')"_s);

    // Tables that exist and tables that do not are passed together: CONFIG, USER, GARSON and LOG
    // have to be created, the other three repaired.
    const std::vector<const schema::TableDef*> tables =
        Defs({"SAYACLAR", "CONFIG", "STOK", "DOVIZ", "USER", "GARSON", "LOG"});
    const SchemaBuilder::Report report = Build(Fsdm().DB, tables);

    // A set, because the order in which the changes are reported is not part of what is checked
    // here.
    std::set<QString> expected{
        u"Tablo oluşturuldu: CONFIG"_s,
        u"Tablo oluşturuldu: USER"_s,
        u"Tablo oluşturuldu: GARSON"_s,
        u"Tablo oluşturuldu: LOG"_s,
        u"İndeks eklendi: SAYACLAR.IX_SAYACLAR"_s,
        u"Sütun genişletildi: STOK.ADI (40 → 100)"_s,
        u"İndeks eklendi: STOK.IX_STOK"_s,
        u"İndeks eklendi: STOK.IX_STOK_GRUP"_s,
        u"İndeks eklendi: STOK.IX_STOK_KODU"_s,
        u"Sütun eklendi: DOVIZ.ADI"_s,
        u"Sütun eklendi: DOVIZ.TCMBKODU"_s,
        u"Sütun eklendi: DOVIZ.ISONUM"_s,
        u"Anahtar eklendi: DOVIZ.PK_DOVIZ"_s,
        u"İndeks eklendi: DOVIZ.IX_DOVIZ"_s,
        u"Sayaç ilerletildi: STOK (1 → 3)"_s,
        u"Değişim sayacı eklendi: STOK"_s,
    };
    // The defined columns the old STOK has already, in whatever width or type. For the rest the
    // loop expects an added column, so the list follows the definition when it grows. ESKIALAN is
    // missing here because no definition knows it.
    const std::set<QString> present{u"STOKID"_s, u"GRUP"_s, u"KODU"_s, u"ADI"_s, u"SALISFIYAT"_s};
    for (const schema::ColumnDef& column : Def("STOK").columns) {
        if (!present.contains(Text(column.name)))
            expected.insert(u"Sütun eklendi: STOK."_s + Text(column.name));
    }
    const std::set<QString> changes(report.changes.begin(), report.changes.end());
    EXPECT_EQ(changes, expected);
    // The set above swallows repeated lines, so the counts are compared too: a change reported
    // twice fails here.
    EXPECT_EQ(report.changes.size(), qsizetype(expected.size()));
    EXPECT_TRUE(report.failures.isEmpty()) << report.failureDetails.join(u'\n').toStdString();
    // Just the two differences the builder does not settle: the column of another type and the
    // column no definition knows.
    EXPECT_EQ(report.mismatches.size(), 2) << report.mismatches.join(u'\n').toStdString();
    EXPECT_TRUE(report.mismatches.filter(u"STOK.SALISFIYAT: türü NVARCHAR(10), tanımı FLOAT"_s).size() == 1)
        << report.mismatches.join(u'\n').toStdString();
    EXPECT_TRUE(report.mismatches.filter(u"STOK: tanımda olmayan sütunlar bırakıldı: ESKIALAN"_s).size() == 1)
        << report.mismatches.join(u'\n').toStdString();

    // The new tables are as defined; the old ones have every defined column, the rows and
    // the columns that were there, the column of another type untouched.
    ExpectAsDefined(Db(), Defs({"CONFIG", "USER", "GARSON", "LOG"}));
    const Catalogue catalogue = ReadCatalogue(Db());
    const CatalogueTable stok = catalogue.value(u"STOK"_s);
    // One more than defined, which is ESKIALAN, kept although the definition does not have it.
    EXPECT_EQ(stok.columns.size(), qsizetype(Def("STOK").columns.size()) + 1);
    for (const TableColumn& column : stok.columns) {
        if (SameName(column.name, u"ADI"_s)) {
            EXPECT_EQ(column.size, 100);
        }
        if (SameName(column.name, u"SALISFIYAT"_s)) {
            EXPECT_EQ(column.fieldType, ftString);
            EXPECT_EQ(column.size, 10);
        }
    }
    QSqlQuery rows = Db().Exec(
        u"SELECT STOKID, GRUP, KODU, ADI, SALISFIYAT, ESKIALAN, BARKOD FROM STOK ORDER BY STOKID"_s);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(1).toString(), u"ICECEK"_s);
    EXPECT_EQ(rows.value(3).toString(), u"Çay"_s);
    EXPECT_EQ(rows.value(4).toString(), u"12,5"_s);
    EXPECT_EQ(rows.value(5).toString(), u"eski1"_s);
    // BARKOD was added by the build, so rows from before hold null in it.
    EXPECT_TRUE(rows.value(6).isNull());
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(3).toString(), u"Kahve"_s);
    EXPECT_EQ(rows.value(5).toString(), u"eski2"_s);
    EXPECT_FALSE(rows.next());
    // The widened column takes its full width.
    const QString longName(100, u'Ş');
    // Ş takes two bytes in UTF-8, so 100 of them also show that the width is counted in
    // characters.
    Db().Exec(u"UPDATE STOK SET ADI = ? WHERE STOKID = 2"_s, {longName});
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM STOK WHERE STOKID = 2"_s).toString(), longName);
    // The half-created table has its key now: a repeated key is refused.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM DOVIZ WHERE KODU = 'TL'"_s).toInt(), 1);
    // The refusal comes from the primary key that the build added to the table.
    EXPECT_THROW(Db().Exec(u"INSERT INTO DOVIZ (KODU) VALUES ('TL')"_s), EDatabaseError);
    ExpectCatalogueReadsAgree(Db());

    // A second pass changes nothing, and says again what it left as it was.
    CountChanges(Fsdm().DB);
    const SchemaBuilder::Report again = Build(Fsdm().DB, tables);
    EXPECT_TRUE(again.changes.isEmpty()) << again.changes.join(u'\n').toStdString();
    EXPECT_TRUE(again.failures.isEmpty());
    // The lists are compared as they are, so the second pass has to report the same differences in
    // the same order.
    EXPECT_EQ(again.mismatches, report.mismatches);
    EXPECT_TRUE(mChanging.isEmpty()) << mChanging.join(u'\n').toStdString();
}

// Recipe rows name products and stock items by codes as wide as the products' own, and
// products, recipes and options are indexed by what the product window reads them by: an
// older database gets both on its upgrade, its rows kept.
TEST_P(SchemaBuilderTest, AnOlderDatabaseGetsTheWiderRecipeCodesAndTheProductIndexes)
{
    Db().Exec(u"CREATE TABLE RECETE (RECETEID INT IDENTITY(1,1) NOT NULL CONSTRAINT PK_RECETE PRIMARY KEY, "
              u"URUNKODU NVARCHAR(18) NULL, STOKKODU NVARCHAR(25) NULL, ORAN FLOAT NULL, FIRE FLOAT NULL, "
              u"STOKID INT NULL, URUNID INT NULL)"_s);
    // The table has its key index already, so the build has to add only the index on URUNID here.
    Db().Exec(u"CREATE UNIQUE INDEX IX_RECETE ON RECETE (RECETEID)"_s);
    Db().Exec(u"INSERT INTO RECETE (URUNKODU, STOKKODU, ORAN, STOKID, URUNID) VALUES ('0101', 'H01', 0.2, 7, 1)"_s);

    const std::vector<const schema::TableDef*> tables = Defs({"SAYACLAR", "STOK", "RECETE", "OZELLIK"});
    const SchemaBuilder::Report report = Build(Fsdm().DB, tables);
    EXPECT_TRUE(report.failures.isEmpty()) << report.failureDetails.join(u'\n').toStdString();
    // Looks for these three lines among the changes and leaves room for others, such as the tables
    // the same build creates.
    for (const QString& change : {u"Sütun genişletildi: RECETE.URUNKODU (18 → 30)"_s,
                                  u"Sütun genişletildi: RECETE.STOKKODU (25 → 30)"_s,
                                  u"İndeks eklendi: RECETE.IX_RECETE_URUNID"_s}) {
        EXPECT_TRUE(report.changes.contains(change)) << report.changes.join(u'\n').toStdString();
    }

    const Catalogue catalogue = ReadCatalogue(Db());
    const struct
    {
        const char* table;
        const char* index;
        const char* column;
    } indexes[] = {{"STOK", "IX_STOK_GRUP", "GRUP"},
                   {"STOK", "IX_STOK_KODU", "KODU"},
                   {"RECETE", "IX_RECETE_URUNID", "URUNID"},
                   {"OZELLIK", "IX_OZELLIK_STOKID", "STOKID"}};
    for (const auto& expected : indexes) {
        SCOPED_TRACE(expected.index);
        const CatalogueTable table = catalogue.value(QString::fromLatin1(expected.table));
        const auto found = std::find_if(table.indexes.begin(), table.indexes.end(), [&](const TableIndex& index) {
            return SameName(index.name, QString::fromLatin1(expected.index));
        });
        ASSERT_NE(found, table.indexes.end());
        // Not unique: accounting shares STOK, and older sites may repeat a code.
        EXPECT_FALSE(found->unique);
        ASSERT_EQ(found->columns.size(), 1);
        EXPECT_TRUE(SameName(found->columns.front(), QString::fromLatin1(expected.column)));
    }
    // Two products with the same group and the same code: this insert would throw if one of the
    // new indexes were unique.
    Db().Exec(u"INSERT INTO STOK (STOKID, GRUP, KODU) VALUES (1, '01', '0101'), (2, '01', '0101')"_s);

    // The widened codes take 30 characters; the old row is kept.
    const QString product(30, u'Ü');
    const QString item(30, u'Ş');
    Db().Exec(u"INSERT INTO RECETE (URUNKODU, STOKKODU, ORAN, STOKID, URUNID) VALUES (?, ?, 1, 8, 2)"_s,
              {product, item});
    EXPECT_EQ(Db().Scalar(u"SELECT URUNKODU FROM RECETE WHERE URUNID = 2"_s).toString(), product);
    EXPECT_EQ(Db().Scalar(u"SELECT STOKKODU FROM RECETE WHERE URUNID = 2"_s).toString(), item);
    EXPECT_EQ(Db().Scalar(u"SELECT URUNKODU FROM RECETE WHERE URUNID = 1"_s).toString(), u"0101"_s);

    // A second pass changes nothing.
    CountChanges(Fsdm().DB);
    const SchemaBuilder::Report again = Build(Fsdm().DB, tables);
    EXPECT_TRUE(again.changes.isEmpty()) << again.changes.join(u'\n').toStdString();
    EXPECT_TRUE(mChanging.isEmpty()) << mChanging.join(u'\n').toStdString();
}

// An older database's bills get the customer name as wide as the account cards' titles, their
// rows kept.
TEST_P(SchemaBuilderTest, AnOlderDatabaseGetsTheWiderCustomerNameOfBills)
{
    Db().Exec(u"CREATE TABLE ADISYON (FISCOUNTER INT NOT NULL CONSTRAINT PK_ADISYON PRIMARY KEY, "
              u"MUSTERIADI NVARCHAR(50) NULL)"_s);
    Db().Exec(u"CREATE UNIQUE INDEX IX_ADISYON ON ADISYON (FISCOUNTER)"_s);
    Db().Exec(u"INSERT INTO ADISYON (FISCOUNTER, MUSTERIADI) VALUES (1, 'Ahmet Öztürk')"_s);

    // FISARSIV does not exist yet and is created in its full width, so only ADISYON has a column
    // to widen.
    const SchemaBuilder::Report report = Build(Fsdm().DB, Defs({"SAYACLAR", "ADISYON", "FISARSIV"}));
    EXPECT_TRUE(report.failures.isEmpty()) << report.failureDetails.join(u'\n').toStdString();
    EXPECT_TRUE(report.changes.contains(u"Sütun genişletildi: ADISYON.MUSTERIADI (50 → 100)"_s))
        << report.changes.join(u'\n').toStdString();

    const QString title(100, u'Ş');
    Db().Exec(u"INSERT INTO ADISYON (FISCOUNTER, MUSTERIADI) VALUES (2, ?)"_s, {title});
    EXPECT_EQ(Db().Scalar(u"SELECT MUSTERIADI FROM ADISYON WHERE FISCOUNTER = 2"_s).toString(), title);
    EXPECT_EQ(Db().Scalar(u"SELECT MUSTERIADI FROM ADISYON WHERE FISCOUNTER = 1"_s).toString(), u"Ahmet Öztürk"_s);
    // Closed bills are copied from ADISYON to FISARSIV, so a name that fits the bill must fit the
    // archive as well.
    Db().Exec(u"INSERT INTO FISARSIV (FISCOUNTER, MUSTERIADI) VALUES (2, ?)"_s, {title});
    EXPECT_EQ(Db().Scalar(u"SELECT MUSTERIADI FROM FISARSIV WHERE FISCOUNTER = 2"_s).toString(), title);
}

// Covers the case where a view's name is held by a table: the table is renamed and keeps its rows,
// and the view is then created under the name.
TEST_P(SchemaBuilderTest, BillViewsTakeThePlaceOfOlderTablesOfTheirNamesWhoseRowsAreKept)
{
    // An older database kept the bills of both tables in tables of the views' names; the
    // first name for a kept table is taken already.
    Db().Exec(u"CREATE TABLE TUMADS (FISCOUNTER INT NOT NULL PRIMARY KEY, MASANO NVARCHAR(11))"_s);
    Db().Exec(u"INSERT INTO TUMADS (FISCOUNTER, MASANO) VALUES (7, N'eski')"_s);
    // Takes the first name a kept table would get. TUMADS therefore has to become TUMADS_ESKI2,
    // while TUMADSSTR, whose first name is free, becomes TUMADSSTR_ESKI.
    Db().Exec(u"CREATE TABLE TUMADS_ESKI (X INT)"_s);
    Db().Exec(u"CREATE TABLE TUMADSSTR (COUNTER INT NOT NULL PRIMARY KEY, FISCOUNTER INT)"_s);
    Db().Exec(u"INSERT INTO TUMADSSTR (COUNTER, FISCOUNTER) VALUES (70, 7)"_s);

    // Both pairs of tables are passed, the bills with their archive and the lines with theirs,
    // because each view reads one pair.
    const std::vector<const schema::TableDef*> bills = Defs({"SAYACLAR", "ADISYON", "ADSSATIR", "FISARSIV", "FSSTRARV"});
    const SchemaBuilder::Report report = Build(Fsdm().DB, bills);
    EXPECT_TRUE(report.failures.isEmpty()) << report.failureDetails.join(u'\n').toStdString();
    for (const QString& line : {u"Tablo TUMADS_ESKI2 adıyla saklandı: TUMADS"_s, u"Görünüm oluşturuldu: TUMADS"_s,
                                u"Tablo TUMADSSTR_ESKI adıyla saklandı: TUMADSSTR"_s,
                                u"Görünüm oluşturuldu: TUMADSSTR"_s})
        EXPECT_TRUE(report.changes.contains(line)) << line.toStdString() << "\n" << report.changes.join(u'\n').toStdString();

    const Catalogue catalogue = ReadCatalogue(Db());
    for (const QString& view : {u"TUMADS"_s, u"TUMADSSTR"_s}) {
        ASSERT_TRUE(catalogue.contains(view)) << view.toStdString();
        EXPECT_TRUE(catalogue.value(view).view) << view.toStdString();
    }
    EXPECT_EQ(Db().Scalar(u"SELECT MASANO FROM TUMADS_ESKI2 WHERE FISCOUNTER = 7"_s).toString(), u"eski"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT FISCOUNTER FROM TUMADSSTR_ESKI WHERE COUNTER = 70"_s).toInt(), 7);
    // The table that already had the name is still there and still empty, so the rename did not go
    // into it.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM TUMADS_ESKI"_s).toInt(), 0);

    // The views list the day's and the archived bills and lines together.
    Db().Exec(u"INSERT INTO ADISYON (FISCOUNTER, MASANO, TOPLAM) VALUES (1, N'12', 30)"_s);
    Db().Exec(u"INSERT INTO FISARSIV (FISCOUNTER, MASANO, TOPLAM, ACIKLAMA) VALUES (2, N'Z4', 45.5, N'arşiv')"_s);
    Db().Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, ACIKLAMA, ADET, BIRIMFIYAT, TUTAR) VALUES (1, N'Çay', 2, 15, 30)"_s);
    Db().Exec(u"INSERT INTO FSSTRARV (FISCOUNTER, ACIKLAMA, ADET, BIRIMFIYAT, TUTAR) VALUES (2, N'Kola', 1, 45.5, 45.5)"_s);
    // The rows of a union come in no fixed order, so the query sorts them before they are compared
    // as text.
    QSqlQuery bills2 = Db().Exec(u"SELECT FISCOUNTER, MASANO, TOPLAM FROM TUMADS ORDER BY FISCOUNTER"_s);
    QStringList rows;
    while (bills2.next())
        rows.append(u"%1 %2 %3"_s.arg(bills2.value(0).toInt()).arg(bills2.value(1).toString()).arg(bills2.value(2).toDouble()));
    EXPECT_EQ(rows, (QStringList{u"1 12 30"_s, u"2 Z4 45.5"_s}));
    EXPECT_DOUBLE_EQ(Db().Scalar(u"SELECT SUM(TUTAR) FROM TUMADSSTR WHERE FISCOUNTER = 2"_s).toDouble(), 45.5);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM TUMADSSTR"_s).toInt(), 2);

    // In the second pass the names belong to views. The builder must see that and neither rename
    // nor create them again.
    CountChanges(Fsdm().DB);
    const SchemaBuilder::Report again = Build(Fsdm().DB, bills);
    EXPECT_TRUE(again.changes.isEmpty()) << again.changes.join(u'\n').toStdString();
    EXPECT_TRUE(mChanging.isEmpty()) << mChanging.join(u'\n').toStdString();
}

// A column that a view reads cannot simply be widened on every backend, so the builder takes the
// view away, widens the column and makes the view again from its definition.
TEST_P(SchemaBuilderTest, ATableAViewReadsIsWidenedAndTheViewMadeAgain)
{
    Build(Fsdm().DB, Defs({"SAYACLAR", "ADISYON", "ADSSATIR", "FISARSIV", "FSSTRARV"}));
    // An older archive: a short customer name, read by an older view of the bills.
    Db().ExecNative(u"DROP VIEW TUMADS"_s);
    // The view had to go before this: a column that a view reads cannot be dropped while the view
    // stands.
    Db().ExecNative(u"ALTER TABLE FISARSIV DROP COLUMN MUSTERIADI"_s);
    Db().Exec(u"ALTER TABLE FISARSIV ADD MUSTERIADI NVARCHAR(50)"_s);
    Db().ExecNative(u"CREATE VIEW TUMADS AS SELECT FISCOUNTER, MUSTERIADI FROM ADISYON "
                    u"UNION ALL SELECT FISCOUNTER, MUSTERIADI FROM FISARSIV"_s);
    Db().Exec(u"INSERT INTO FISARSIV (FISCOUNTER, MUSTERIADI) VALUES (5, N'Ayşe Işık')"_s);
    // The structure was changed through native statements. The dialect has to take notice of that
    // before the builder reads the catalogue.
    DialectFor(Db()).RefreshSchema(Db());

    // The archive alone: the builder reads only its part of the catalogue.
    const SchemaBuilder::Report report = Build(Fsdm().DB, Defs({"FISARSIV"}));
    EXPECT_TRUE(report.failures.isEmpty()) << report.failureDetails.join(u'\n').toStdString();
    EXPECT_TRUE(report.changes.contains(u"Sütun genişletildi: FISARSIV.MUSTERIADI (50 → 100)"_s))
        << report.changes.join(u'\n').toStdString();
    // Only FISARSIV was passed, without ADISYON and without any view, and still the view that
    // depends on it has to come back.
    EXPECT_TRUE(report.changes.contains(u"Görünüm oluşturuldu: TUMADS"_s)) << report.changes.join(u'\n').toStdString();

    const QString title(100, u'Ş');
    Db().Exec(u"INSERT INTO FISARSIV (FISCOUNTER, MUSTERIADI) VALUES (6, ?)"_s, {title});
    // Reads the long name through the view, which shows that neither the column nor the view cuts
    // it to the old 50 characters.
    EXPECT_EQ(Db().Scalar(u"SELECT MUSTERIADI FROM TUMADS WHERE FISCOUNTER = 6"_s).toString(), title);
    EXPECT_EQ(Db().Scalar(u"SELECT MUSTERIADI FROM TUMADS WHERE FISCOUNTER = 5"_s).toString(), u"Ayşe Işık"_s);
    // Made again from its definition: every bill column is back.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(MASASTATU) FROM TUMADS"_s).toInt(), 0);
    EXPECT_TRUE(ReadCatalogue(Db()).value(u"TUMADS"_s).view);
}

TEST_P(SchemaBuilderTest, TheCatalogueReadsTablesWrittenByHandAsSQLiteAndPostgreSQLDescribeThem)
{
    // Puts together forms that are easy to misread in a table's text: a negative default, NOT NULL
    // after the default, a collation, a default in brackets, a blank in a table name, reserved
    // words as column names, columns added or altered later, and a descending index column.
    const QString statements[] = {
        u"CREATE TABLE KX1 (A INT NOT NULL DEFAULT -1, B NVARCHAR(10) COLLATE Turkish_CI_AS DEFAULT 'x' NOT "
        u"NULL, "
        u"C DATETIME DEFAULT GETDATE(), D DECIMAL(18, 2) NULL, E FLOAT DEFAULT (0), "
        u"CONSTRAINT PK_KX1 PRIMARY KEY (A, B))"_s,
        u"CREATE TABLE [KX 2] ([Ad Soyad] NVARCHAR(40) NULL, [NOT] INT NULL, "
        u"ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY)"_s,
        u"CREATE TABLE KX3 (K NVARCHAR(5) NOT NULL, V FLOAT NULL, CONSTRAINT UQ_KX3 UNIQUE (K))"_s,
        u"ALTER TABLE KX3 ADD W NTEXT NULL, [TABLE] NVARCHAR(15) NULL"_s,
        u"ALTER TABLE KX3 ALTER COLUMN K NVARCHAR(20) NOT NULL"_s,
        u"CREATE INDEX IX_KX3_V ON KX3 (V DESC, K)"_s,
        u"CREATE UNIQUE INDEX [IX KX3 W] ON KX3 ([TABLE])"_s,
        u"CREATE VIEW KXV AS SELECT K, V FROM KX3"_s,
    };
    for (const QString& statement : statements)
        Db().Exec(statement);
    ExpectCatalogueReadsAgree(Db());
    const Catalogue catalogue = ReadCatalogue(Db());
    EXPECT_TRUE(catalogue.value(u"KXV"_s).view);
    const CatalogueTable kx1 = catalogue.value(u"KX1"_s);
    ASSERT_EQ(kx1.columns.size(), 5);
    // defaultValue is the bare value: quotes are gone from 'x', and GETDATE() comes back in lower
    // case on both backends.
    EXPECT_EQ(kx1.columns[0].defaultValue, u"-1"_s);
    EXPECT_EQ(kx1.columns[1].defaultValue, u"x"_s);
    EXPECT_FALSE(kx1.columns[1].nullable);
    EXPECT_EQ(kx1.columns[2].defaultValue, u"getdate()"_s);
    EXPECT_EQ(kx1.columns[3].fieldType, ftBCD);
    const auto key = std::find_if(kx1.indexes.begin(), kx1.indexes.end(),
                                  [](const TableIndex& i) { return i.primaryKey; });
    ASSERT_NE(key, kx1.indexes.end());
    // The order of the key's columns is compared as well: A before B, as the constraint lists
    // them.
    EXPECT_EQ(key->columns, (QStringList{u"A"_s, u"B"_s}));
    const CatalogueTable kx2 = catalogue.value(u"KX 2"_s);
    ASSERT_EQ(kx2.columns.size(), 3);
    EXPECT_TRUE(SameName(kx2.columns[0].name, u"Ad Soyad"_s));
    EXPECT_TRUE(kx2.columns[2].identity);
    const CatalogueTable kx3 = catalogue.value(u"KX3"_s);
    // K and V from CREATE TABLE, then W and TABLE from ALTER TABLE, so added columns stand at the
    // end.
    ASSERT_EQ(kx3.columns.size(), 4);
    // 20 comes from ALTER COLUMN and replaces the 5 of the first statement.
    EXPECT_EQ(kx3.columns[0].size, 20);
    EXPECT_EQ(kx3.columns[2].fieldType, ftMemo);
    EXPECT_TRUE(DialectFor(Db()).IndexExists(Db(), u"KX3"_s, u"IX_KX3_V"_s));
    // The index is asked for with its brackets, so IndexExists has to take them off before it
    // compares.
    EXPECT_TRUE(DialectFor(Db()).IndexExists(Db(), u"KX3"_s, u"[IX KX3 W]"_s));
}

TEST_P(SchemaBuilderTest, DifferencesLeftAsTheyAreGoToTheErrorLogAndShowOnlyOnRequest)
{
    Db().Exec(u"CREATE TABLE DOVIZ (KODU NVARCHAR(5) NOT NULL PRIMARY KEY, ADI INT NULL)"_s);
    // CONFIG comes first and by itself, because the setting that decides whether differences are
    // shown is read from the settings.
    CreateTablesOfForm(Defs({"CONFIG"}), Fsdm().DB);
    CreateTablesOfForm(Defs({"DOVIZ"}), Fsdm().DB);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    // Exactly one entry in the error log after one build, although the user saw nothing of it.
    EXPECT_EQ(ErrorLog().filter(u"DOVIZ.ADI: türü INT, tanımı NVARCHAR(25)"_s).size(), 1)
        << ErrorLog().join(u'\n').toStdString();

    // With this setting at 1 the same difference is shown in a message as well, so the build below
    // must raise exactly one.
    WriteStationConfig(u"Database Islemleri"_s, u"Teknik Hata Mesajlarini Uyar"_s, u"1"_s);
    CreateTablesOfForm(Defs({"DOVIZ"}), Fsdm().DB);
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_TRUE(mDialogs.Messages().front().text.contains(u"DOVIZ.ADI: türü INT, tanımı NVARCHAR(25)"_s));
}

// One round trip through a table: insert is run with values, then select is run with key as its
// single parameter and must give expected. The type of expected decides how the two are compared.
struct ReservedWordCase
{
    const char* table;
    QString insert;
    QVariantList values;
    QString select;
    QVariant key;
    QVariant expected;
};

TEST_P(SchemaBuilderTest, TablesAndColumnsNamedByReservedWordsWorkWithBracketedNames)
{
    // An older audit table without its reserved-word columns: they are added too.
    Db().Exec(
        u"CREATE TABLE [LOG] (LOGID INT IDENTITY(1,1) NOT NULL CONSTRAINT PK_LOG PRIMARY KEY, TARIH DATETIME NULL)"_s);
    Build(Fsdm().DB, Defs({"CONFIG", "USER", "LOG", "PLAN", "REHBER"}));

    // The statements are in SQL Server's spelling. Neither backend knows WITH(NOLOCK), so running
    // them also shows that the connection translates what it is given.
    const ReservedWordCase cases[] = {
        {"USER",
         u"INSERT INTO [USER] (KODU, ADI) VALUES (?, ?)"_s,
         {u"KASA1"_s, u"Kasiyer"_s},
         u"SELECT [USER].ADI FROM [USER] WITH(NOLOCK) WHERE [USER].KODU = ?"_s,
         u"KASA1"_s,
         u"Kasiyer"_s},
        {"LOG",
         u"INSERT INTO [LOG] (TARIH, [USER], [TABLE], ISLEM) VALUES (GETDATE(), ?, ?, ?)"_s,
         {u"KASA1"_s, u"STOK"_s, u"Ekleme"_s},
         u"SELECT [TABLE] FROM [LOG] WHERE [USER] = ?"_s,
         u"KASA1"_s,
         u"STOK"_s},
        {"PLAN",
         u"INSERT INTO [PLAN] (KKODU, BORC) VALUES (?, ?)"_s,
         {u"C1"_s, 125.5},
         u"SELECT SUM(BORC) FROM [PLAN] WHERE KKODU = ?"_s,
         u"C1"_s,
         125.5},
        {"REHBER",
         u"INSERT INTO REHBER (ADISOYADI, [NOT]) VALUES (?, ?)"_s,
         {u"Ayşe"_s, u"Öncelikli"_s},
         u"SELECT [NOT] FROM REHBER WHERE ADISOYADI = ?"_s,
         u"Ayşe"_s,
         u"Öncelikli"_s},
    };
    for (const ReservedWordCase& c : cases) {
        SCOPED_TRACE(c.table);
        // The number of rows inserted is checked first, so a failed insert is not mistaken for a
        // failed search.
        EXPECT_EQ(Fsdm().DB.ExecCount(c.insert, c.values), 1);
        const QVariant value = Fsdm().DB.Scalar(c.select, {c.key});
        // Only the sum over PLAN is a double and needs a comparison that allows for rounding. The
        // other values are text.
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(value.toDouble(), c.expected.toDouble());
        else
            EXPECT_EQ(value.toString(), c.expected.toString());
    }
    // The audit list of the start-up reads the reserved-word columns through a view.
    CreateOrReplaceView(
        u"3"_s, u"LOGLISTESI"_s,
        u" SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS TABLOADI,ICERIK1,KAYITNO,"
        u"DEGISIKLIK FROM [LOG] WITH(NOLOCK) "_s);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    QSqlQuery list = Fsdm().DB.Exec(u"SELECT KULLANICI, TABLOADI FROM LOGLISTESI"_s);
    ASSERT_TRUE(list.next());
    EXPECT_EQ(list.value(0).toString(), u"KASA1"_s);
    EXPECT_EQ(list.value(1).toString(), u"STOK"_s);
    // The flag's name is made of the view, its version and a fixed word, so each version has a
    // flag of its own.
    EXPECT_EQ(ReadConfigRaw(u"Guncelleme"_s, u"LOGLISTESI 3 Olusturuldu"_s, u"0"_s), u"1"_s);
}

// Follows one view through four calls that matter: a failure, the retry of the same version, a
// changed text under an old version, and a new version. At the end a failing version must leave
// the working view alone.
TEST_P(SchemaBuilderTest, AViewIsReplacedOncePerVersionAndItsFlagSetOnlyAfterItWasCreated)
{
    Build(Fsdm().DB, Defs({"CONFIG"}));
    const QString flag1 = u"KXLISTE 1 Olusturuldu"_s;

    // Over a table that does not exist yet: reported, flag not set, tried again next time.
    CreateOrReplaceView(u"1"_s, u"KXLISTE"_s, u"SELECT A FROM KXKAYNAK"_s);
    // The failure is shown and the call returns without an exception, so the start-up can go on.
    // The flag stays at 0, which is what makes the next start try again.
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_TRUE(mDialogs.Messages().front().text.startsWith(
        u"KXLISTE görünümü oluşturulamadı. Bir sonraki açılışta yeniden denenecek."_s))
        << mDialogs.Messages().front().text.toStdString();
    EXPECT_EQ(ErrorLog().filter(u"KXLISTE görünümü oluşturulamadı."_s).size(), 1);
    EXPECT_EQ(ReadConfigRaw(u"Guncelleme"_s, flag1, u"0"_s), u"0"_s);
    EXPECT_FALSE(DialectFor(Db()).TableExists(Db(), u"KXLISTE"_s));

    Db().Exec(u"CREATE TABLE KXKAYNAK (A INT NULL)"_s);
    Db().Exec(u"INSERT INTO KXKAYNAK (A) VALUES (7)"_s);
    mDialogs.Clear();
    CreateOrReplaceView(u"1"_s, u"KXLISTE"_s, u"SELECT A FROM KXKAYNAK"_s);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
    EXPECT_EQ(ReadConfigRaw(u"Guncelleme"_s, flag1, u"0"_s), u"1"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT A FROM KXLISTE"_s).toInt(), 7);

    // The same version again: nothing happens, not even with a new text.
    CountChanges(Fsdm().DB);
    // The version decides and not the text. Whoever changes a view's text has to raise its
    // version, or existing databases keep the old view.
    CreateOrReplaceView(u"1"_s, u"KXLISTE"_s, u"SELECT A, A + 1 AS B FROM KXKAYNAK"_s);
    EXPECT_TRUE(mChanging.isEmpty()) << mChanging.join(u'\n').toStdString();
    // Column B is unknown to the view, so the old text is still in force.
    EXPECT_THROW(Db().Exec(u"SELECT B FROM KXLISTE"_s), EDatabaseError);

    // A new version replaces it once, with its new columns.
    CreateOrReplaceView(u"2"_s, u"KXLISTE"_s, u"SELECT A, A + 1 AS B FROM KXKAYNAK"_s);
    // The source row holds 7, so A + 1 gives 8.
    EXPECT_EQ(Db().Scalar(u"SELECT B FROM KXLISTE"_s).toInt(), 8);
    EXPECT_EQ(ReadConfigRaw(u"Guncelleme"_s, u"KXLISTE 2 Olusturuldu"_s, u"0"_s), u"1"_s);

    // A version that fails keeps the view that was there.
    mDialogs.Clear();
    CreateOrReplaceView(u"3"_s, u"KXLISTE"_s, u"SELECT X FROM KXYOK"_s);
    EXPECT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(ReadConfigRaw(u"Guncelleme"_s, u"KXLISTE 3 Olusturuldu"_s, u"0"_s), u"0"_s);
    // The view of version 2 still answers with its own column, so the failed replacement did not
    // cost the working view.
    EXPECT_EQ(Db().Scalar(u"SELECT B FROM KXLISTE"_s).toInt(), 8);
}

// Rows with trailing blanks are written natively, past the connection's own treatment of text. The
// step must then bring them into the form that new rows have, once for each database.
TEST_P(SchemaBuilderTest, StoredTextLosesItsTrailingBlanksOnceWhereTheBackendWouldCountThem)
{
    Build(Fsdm().DB, Defs({"CONFIG"}));
    Db().Exec(u"CREATE TABLE KXBOSLUK (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(10) NOT NULL, "
              u"ADI NVARCHAR(20) NULL, NOTU NTEXT NULL)"_s);
    Db().Exec(u"CREATE UNIQUE INDEX IX_KXBOSLUK_KODU ON KXBOSLUK (KODU)"_s);
    // Rows written before text was stored without its trailing blanks.
    Db().ExecNative(u"INSERT INTO KXBOSLUK (ID, KODU, ADI, NOTU) VALUES (1, 'A1  ', '  iç  ', 'not '), "
                    u"(2, 'b2', 'a b', NULL), (3, 'C3 ', NULL, '   ')"_s);

    ASSERT_TRUE(TrimStoredTrailingBlanks());
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    // The flag's name is derived from the database name, so the step counts as done for this
    // database and not for another one.
    EXPECT_EQ(ReadConfigRaw(u"Guncelleme"_s, TrailingBlanksFlag(Db().DefaultDatabase()), u"0"_s), u"1"_s);
    const QString row = u"SELECT KODU, ADI, NOTU FROM KXBOSLUK WHERE ID = ?"_s;
    QSqlQuery first = Db().Exec(row, {1});
    ASSERT_TRUE(first.next());
    // StoredText gives the form in which this backend keeps a text, so one expectation serves both
    // backends.
    EXPECT_EQ(first.value(0).toString(), StoredText(u"A1  "_s));
    EXPECT_EQ(first.value(1).toString(), StoredText(u"  iç  "_s)) << "leading blanks stay";
    EXPECT_EQ(first.value(2).toString(), StoredText(u"not "_s));
    EXPECT_EQ(Db().Scalar(row, {2}).toString(), u"b2"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM KXBOSLUK WHERE ID = 2"_s).toString(), u"a b"_s);
    // SQL Server's answers on both backends.
    EXPECT_EQ(Db().Scalar(u"SELECT ID FROM KXBOSLUK WHERE KODU = 'a1'"_s).toInt(), 1);
    // The stored text is '  iç  '. Case does not count, with İ as the capital of i, and neither do
    // trailing blanks, so '  İÇ' finds it. Leading blanks do count, so 'iç' in the next line finds
    // nothing.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM KXBOSLUK WHERE ADI = '  İÇ'"_s).toInt(), 1);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM KXBOSLUK WHERE ADI = 'iç'"_s).toInt(), 0);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM (SELECT DISTINCT KODU FROM KXBOSLUK) D"_s).toInt(), 3);
    // 'c3' equals the stored 'C3 ' once case and trailing blanks are left aside, so the unique
    // index refuses it.
    EXPECT_THROW(Db().Exec(u"INSERT INTO KXBOSLUK (ID, KODU) VALUES (4, 'c3')"_s), EDatabaseError);

    // Once done, the step does not run again.
    Db().ExecNative(u"UPDATE KXBOSLUK SET ADI = 'x ' WHERE ID = 2"_s);
    ASSERT_TRUE(TrimStoredTrailingBlanks());
    // The blank written after the first run is still there, which shows that the flag and not the
    // data decided.
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM KXBOSLUK WHERE ID = 2"_s).toString(), u"x "_s);
}

// Change rows of settings written before secret values were kept out of LOG: the structure
// check masks the values of secret keys once, in the short text and in the content, and
// leaves every other row as it was.
TEST_P(SchemaBuilderTest, SecretSettingValuesInOlderLogRowsAreMaskedOnce)
{
    Build(Fsdm().DB, Defs({"CONFIG", "LOG"}));
    // change is the short text of a log row, with its parts split by slashes, and content the long
    // one with a line for each column. The last two fields are what both should look like after
    // the check. In the second case the key stands in the content alone, so the two texts have to
    // be looked at together.
    const struct
    {
        const char* name;
        QString change;
        QString content;
        QString maskedChange;
        QString maskedContent;
    } cases[] = {
        {"a new SMS password",
         u"BE : CONFIGID:7 / PROGNAME:KAVIX / SECTIONSTR:SMS / KEYNAME:SMS Şifre / VALUESTR:SmsGizli42 / "_s,
         u"CONFIGID    : 7\rSECTIONSTR  : SMS\rKEYNAME     : SMS Şifre\rVALUESTR    : SmsGizli42\r"_s,
         u"BE : CONFIGID:7 / PROGNAME:KAVIX / SECTIONSTR:SMS / KEYNAME:SMS Şifre / VALUESTR:*** / "_s,
         u"CONFIGID    : 7\rSECTIONSTR  : SMS\rKEYNAME     : SMS Şifre\rVALUESTR    : ***\r"_s},
        {"a changed mail password, the key only in the content", u"BP : VALUESTR:eski1->MailGizli9 / "_s,
         u"KEYNAME     : Mail Server Password\rVALUESTR    : eski1\t--> MailGizli9\r"_s,
         u"BP : VALUESTR:*** / "_s, u"KEYNAME     : Mail Server Password\rVALUESTR    : ***\r"_s},
        {"a plain setting", u"BP : VALUESTR:0->1 / "_s,
         u"KEYNAME     : Adisyonu Yazdir\rVALUESTR    : 0\t--> 1\r"_s, u"BP : VALUESTR:0->1 / "_s,
         u"KEYNAME     : Adisyonu Yazdir\rVALUESTR    : 0\t--> 1\r"_s},
    };
    for (const auto& c : cases)
        Db().Exec(
            u"INSERT INTO LOG ([TABLE], ISLEM, DEGISIKLIK, ICERIK1) VALUES ('CONFIG', 'YENILE', ?, ?)"_s,
            {c.change, c.content});
    // Another table's row with a value of that spelling is none of the check's business.
    Db().Exec(
        u"INSERT INTO LOG ([TABLE], ISLEM, DEGISIKLIK) VALUES ('STOK', 'YENILE', 'BP : VALUESTR:x->y / ')"_s);

    // A changed value is masked as a whole: from "eski1->MailGizli9" nothing stays, because the
    // old password is as secret as the new one.
    ASSERT_TRUE(MaskStoredSecretSettings());
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    EXPECT_EQ(ReadConfigRaw(u"Guncelleme"_s, SecretSettingsMaskedFlag(Db().DefaultDatabase()), u"0"_s),
              u"1"_s);
    QSqlQuery rows =
        Db().Exec(u"SELECT DEGISIKLIK, ICERIK1 FROM LOG WHERE [TABLE] = 'CONFIG' ORDER BY LOGID"_s);
    // The rows come in the order of LOGID, which is the order they were inserted in, so they can
    // be walked side by side with the cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rows.next());
        // PostgreSQL keeps text without its trailing blanks (SQL Server's comparison).
        EXPECT_EQ(rows.value(0).toString().trimmed(), c.maskedChange.trimmed());
        EXPECT_EQ(rows.value(1).toString().trimmed(), c.maskedContent.trimmed());
    }
    EXPECT_EQ(Db().Scalar(u"SELECT DEGISIKLIK FROM LOG WHERE [TABLE] = 'STOK'"_s).toString().trimmed(),
              u"BP : VALUESTR:x->y /"_s);

    // Once done, the check leaves LOG alone.
    Db().Exec(u"INSERT INTO LOG ([TABLE], ISLEM, DEGISIKLIK) VALUES ('CONFIG', 'EKLE', "
              u"'BE : KEYNAME:SMS Şifre / VALUESTR:sonra / ')"_s);
    ASSERT_TRUE(MaskStoredSecretSettings());
    // This row holds a secret key and an open value, and still it stays as written: with the flag
    // set the check does not read the table again.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM LOG WHERE DEGISIKLIK LIKE '%sonra%'"_s).toInt(), 1);
}

TEST_P(SchemaBuilderTest, RowsThatOnlyTheirTrailingBlanksKeepApartInAUniqueKeyAreReportedAndKept)
{
    if (Backend() != SqlBackend::Postgres)
        GTEST_SKIP() << "SQLite's Turkish collation never let such rows in";
    Build(Fsdm().DB, Defs({"CONFIG"}));
    Db().Exec(u"CREATE TABLE KXCIFT (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(10) NOT NULL, ADI NVARCHAR(10) NULL)"_s);
    Db().Exec(u"CREATE UNIQUE INDEX IX_KXCIFT_KODU ON KXCIFT (KODU)"_s);
    // The index takes 'A1' and 'a1 ' as two keys because the trailing blank still tells them
    // apart. Once it is trimmed they would be equal, since case does not count. ExecNative is
    // needed to get the blank into the table.
    Db().ExecNative(u"INSERT INTO KXCIFT (ID, KODU, ADI) VALUES (1, 'A1', 'x '), (2, 'a1 ', 'y ')"_s);

    EXPECT_FALSE(TrimStoredTrailingBlanks());
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    const QString text = mDialogs.Messages().front().text;
    // The message has to name the table, the column, the index and the value, so that the user can
    // find the rows and settle them.
    EXPECT_TRUE(text.contains(u"KXCIFT"_s) && text.contains(u"KODU"_s) && text.contains(u"IX_KXCIFT_KODU"_s,
                                                                                      Qt::CaseInsensitive) &&
                text.contains(u"'a1'"_s, Qt::CaseInsensitive))
        << text.toStdString();
    // The flag stays at 0, so the next start tries again.
    EXPECT_EQ(ReadConfigRaw(u"Guncelleme"_s, TrailingBlanksFlag(Db().DefaultDatabase()), u"0"_s), u"0"_s);
    // Nothing changed, not even the columns without a unique key.
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM KXCIFT WHERE ID = 1"_s).toString(), u"x "_s);
    EXPECT_EQ(Db().Scalar(u"SELECT KODU FROM KXCIFT WHERE ID = 2"_s).toString(), u"a1 "_s);

    // Once the user has settled the rows, the next start does the rest.
    Db().Exec(u"DELETE FROM KXCIFT WHERE ID = 2"_s);
    mDialogs.Clear();
    // With the second row gone nothing collides, so the same call now trims and reports success.
    EXPECT_TRUE(TrimStoredTrailingBlanks());
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM KXCIFT WHERE ID = 1"_s).toString(), u"x"_s);
}

TEST_P(SchemaBuilderTest, AColumnIsAddedOnceAndItsFlagSetOnlyWhenTheTableHasIt)
{
    Build(Fsdm().DB, Defs({"CONFIG"}));
    const QString flag = u"KXMASA ACIKLAMA2 Eklendi"_s;

    // The table does not exist yet: the call says false, shows one message and leaves the flag
    // unset, so a later start can still add the column.
    EXPECT_FALSE(AddColumnIfMissing(u"KXMASA"_s, u"ACIKLAMA2"_s, u"NVARCHAR(1000)"_s));
    EXPECT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(ReadConfigRaw(u"Guncelleme YeniAlanlar"_s, flag, u"0"_s), u"0"_s);

    Db().Exec(u"CREATE TABLE KXMASA (MASAID INT NOT NULL PRIMARY KEY, ACIKLAMA NVARCHAR(20) NULL)"_s);
    Db().Exec(u"INSERT INTO KXMASA (MASAID, ACIKLAMA) VALUES (1, 'Bahçe')"_s);
    EXPECT_TRUE(AddColumnIfMissing(u"KXMASA"_s, u"ACIKLAMA2"_s, u"NVARCHAR(1000)"_s));
    EXPECT_EQ(ReadConfigRaw(u"Guncelleme YeniAlanlar"_s, flag, u"0"_s), u"1"_s);
    // An added column stands last, so it is found at position 2 behind the two the table was made
    // with.
    const QList<TableColumn> columns = DialectFor(Db()).Columns(Db(), u"KXMASA"_s);
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[2].size, 1000);
    EXPECT_EQ(Db().Scalar(u"SELECT ACIKLAMA FROM KXMASA WHERE MASAID = 1"_s).toString(), u"Bahçe"_s);

    // Done once: the next call does not touch the database.
    CountChanges(Fsdm().DB);
    // The flag alone is enough for a true answer, without a look at the table.
    EXPECT_TRUE(AddColumnIfMissing(u"KXMASA"_s, u"ACIKLAMA2"_s, u"NVARCHAR(1000)"_s));
    EXPECT_TRUE(mChanging.isEmpty()) << mChanging.join(u'\n').toStdString();

    // A column the table has already only sets the flag; a reserved word works as a name.
    Db().Exec(u"CREATE TABLE KXKART (KARTID INT NOT NULL PRIMARY KEY, [NOT] NVARCHAR(10) NULL)"_s);
    EXPECT_TRUE(AddColumnIfMissing(u"KXKART"_s, u"NOT"_s, u"NVARCHAR(50)"_s));
    // Still two columns, so NOT was found although it is a reserved word and was asked for without
    // brackets. The next call adds TABLE and makes it three.
    EXPECT_EQ(DialectFor(Db()).Columns(Db(), u"KXKART"_s).size(), 2);
    EXPECT_TRUE(AddColumnIfMissing(u"KXKART"_s, u"TABLE"_s, u"INT"_s));
    EXPECT_EQ(DialectFor(Db()).Columns(Db(), u"KXKART"_s).size(), 3);
    EXPECT_EQ(ReadConfigRaw(u"Guncelleme YeniAlanlar"_s, u"KXKART NOT Eklendi"_s, u"0"_s), u"1"_s);
}

// Archiving a bill is an insert from a select over the columns both tables share, with a condition
// supplied by the caller. The test closes one of two bills and checks that the other one stays out
// of the archive.
TEST_P(SchemaBuilderTest, ClosedBillsAreCopiedIntoTheArchiveByTheColumnsBothTablesHave)
{
    Build(Fsdm().DB, Defs({"SAYACLAR", "ADISYON", "ADSSATIR", "FISARSIV", "FSSTRARV"}));
    Db().Exec(
        u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, TARIH, ADISYONNO, FISNO) VALUES (?, ?, ?, ?, ?, ?)"_s,
        {41, u"REST"_s, u"12"_s, QDateTime(QDate(2026, 3, 1), QTime(21, 5)), u"A-41"_s, 900});
    Db().Exec(u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO) VALUES (42, 'BAR', '3')"_s);
    Db().Exec(
        u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ACIKLAMA, ADET, BIRIMFIYAT) VALUES (41, 5, N'Çay', 2, 12.5)"_s);
    // Takes number 1 in the archive, the number the first line of ADSSATIR has as well. The copied
    // line must get a number of its own there, or the two would collide.
    Db().Exec(u"INSERT INTO FSSTRARV (FISCOUNTER, STOKID, ACIKLAMA) VALUES (1, 1, 'önceki')"_s);

    // The condition is put into the statement as text with a placeholder, and its value is bound
    // when it runs. One row is expected, since bill 42 does not match.
    EXPECT_EQ(
        Fsdm().DB.ExecCount(CopyRowsSql(Def("ADISYON"), Def("FISARSIV"), u"WHERE FISCOUNTER = ?"_s), {41}),
        1);
    EXPECT_EQ(
        Fsdm().DB.ExecCount(CopyRowsSql(Def("ADSSATIR"), Def("FSSTRARV"), u"WHERE FISCOUNTER = ?"_s), {41}),
        1);

    QSqlQuery bill =
        Db().Exec(u"SELECT FISCOUNTER, DEPKODU, MASANO, TARIH, ADISYONNO, FISNO FROM FISARSIV"_s);
    ASSERT_TRUE(bill.next());
    EXPECT_EQ(bill.value(0).toInt(), 41);
    EXPECT_EQ(bill.value(1).toString(), u"REST"_s);
    EXPECT_EQ(bill.value(2).toString(), u"12"_s);
    EXPECT_EQ(bill.value(3).toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(21, 5)));
    EXPECT_EQ(bill.value(4).toString(), u"A-41"_s);
    EXPECT_EQ(bill.value(5).toInt(), 900);
    EXPECT_FALSE(bill.next());
    // The archive numbers its own lines after the ones it has.
    QSqlQuery line =
        Db().Exec(u"SELECT COUNTER, ACIKLAMA, ADET, BIRIMFIYAT FROM FSSTRARV WHERE FISCOUNTER = 41"_s);
    ASSERT_TRUE(line.next());
    // 2, the next number of the archive, and not the number the line had in ADSSATIR.
    EXPECT_EQ(line.value(0).toInt(), 2);
    EXPECT_EQ(line.value(1).toString(), u"Çay"_s);
    EXPECT_DOUBLE_EQ(line.value(2).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(line.value(3).toDouble(), 12.5);
}

// GARSON has its code as the key and an ID besides it that the database numbers. The numbers come
// from the GARSON row of SAYACLAR on both backends.
TEST_P(SchemaBuilderTest, AnIdentityColumnOutsideTheKeyIsNumberedFromTheCounter)
{
    Build(Fsdm().DB, Defs({"SAYACLAR", "GARSON"}));
    Db().Exec(u"INSERT INTO GARSON (GKODU, GADI) VALUES ('G1', 'Ali')"_s);
    Db().Exec(u"INSERT INTO GARSON (GKODU, GADI) VALUES ('G2', N'Ayşe')"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT ID FROM GARSON WHERE GKODU = 'G2'"_s).toInt(), 2);
    // The two rows got 1 and 2, so the counter stands at 3, the next number to give out.
    EXPECT_EQ(Db().Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'GARSON'"_s).toInt(), 3);
    // The counter decides, as for every other number: moved on, it is followed.
    Db().Exec(u"UPDATE SAYACLAR SET SIRANO = 50 WHERE TABLENAME = 'GARSON'"_s);
    Db().Exec(u"INSERT INTO GARSON (GKODU) VALUES ('G3')"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT ID FROM GARSON WHERE GKODU = 'G3'"_s).toInt(), 50);
    // A value given is kept.
    Db().Exec(u"INSERT INTO GARSON (GKODU, ID) VALUES ('G4', 7)"_s);
    // 7 lies far below the counter and is still stored as given.
    EXPECT_EQ(Db().Scalar(u"SELECT ID FROM GARSON WHERE GKODU = 'G4'"_s).toInt(), 7);
}

// A write and whether it has to move the counter. Clients can watch that one number to learn that
// prices may have changed.
struct PriceWriteCase
{
    const char* sql;
    bool moves; // the price counter moves
};

// Whoever writes (the back office, another terminal, a hand-made statement), the database
// moves the price counter; only a change of what prices are made of counts on STOK.
TEST_P(SchemaBuilderTest, WritesOfPricesMoveThePriceCounterInTheDatabase)
{
    const SchemaBuilder::Report built = Build(Fsdm().DB, Defs({"SAYACLAR", "STOK", "HHOUR", "UFIYAT"}));
    EXPECT_TRUE(built.failures.isEmpty()) << built.failureDetails.join(u'\n').toStdString();
    // Reads the counter from the table each time it is called, so a value from before the write is
    // not used again.
    auto counter = [this] {
        return Db().Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'FIYATDEGISIM'"_s);
    };
    ASSERT_EQ(counter().toInt(), 1);
    // The cases build on each other and must run in this order: the first one inserts the product,
    // the middle ones change it and its prices, the last one deletes it. Only the change of the
    // name may leave the counter where it is.
    const PriceWriteCase cases[] = {
        {"INSERT INTO STOK (STOKID, ADI, SFIYAT1) VALUES (1, 'Çay', 10)", true},
        {"UPDATE STOK SET ADI = 'Tavşankanı çay' WHERE STOKID = 1", false},
        {"UPDATE STOK SET SFIYAT1 = 12 WHERE STOKID = 1", true},
        {"UPDATE STOK SET GGRUP = 'İÇK', SERVIS = 2 WHERE STOKID = 1", true},
        {"INSERT INTO HHOUR (STOKID, DEPART, HFIYAT) VALUES (1, '01', 8)", true},
        {"UPDATE HHOUR SET HORAN = 10", true},
        {"DELETE FROM HHOUR", true},
        {"INSERT INTO UFIYAT (STOKID, DEPART, FIYAT) VALUES (1, '01', 11)", true},
        {"UPDATE UFIYAT SET FIYAT = 13", true},
        {"DELETE FROM UFIYAT", true},
        {"DELETE FROM STOK WHERE STOKID = 1", true},
    };
    for (const PriceWriteCase& c : cases) {
        SCOPED_TRACE(c.sql);
        // Only the direction is checked: the counter may move by more than one for a single
        // statement.
        const int before = counter().toInt();
        Db().Exec(QString::fromUtf8(c.sql));
        EXPECT_EQ(counter().toInt() > before, c.moves);
    }
}

// An older database has its priced tables without their triggers (or without SAYACLAR, so
// nothing could count); the build that finds both gives them, once.
TEST_P(SchemaBuilderTest, AnOlderDatabaseGetsItsPriceCounterOnceSayaclarIsThere)
{
    // Without SAYACLAR there is nothing to count in, so the priced tables are built without
    // triggers. The insert below would otherwise fail or go uncounted.
    Build(Fsdm().DB, Defs({"STOK", "HHOUR"}));
    EXPECT_TRUE(ReadCatalogue(Db()).value(u"STOK"_s).triggers.isEmpty());
    Db().Exec(u"INSERT INTO STOK (STOKID, SFIYAT1) VALUES (1, 10)"_s);

    const SchemaBuilder::Report report = Build(Fsdm().DB, Defs({"SAYACLAR", "STOK", "HHOUR"}));
    EXPECT_TRUE(report.changes.contains(u"Değişim sayacı eklendi: STOK"_s)) << report.changes.join(u'\n').toStdString();
    EXPECT_TRUE(report.changes.contains(u"Değişim sayacı eklendi: HHOUR"_s));
    Db().Exec(u"UPDATE STOK SET SFIYAT1 = 11"_s);
    // The counter starts at 1 and the one update moves it to 2. The insert made before the
    // triggers existed is not counted afterwards.
    EXPECT_EQ(Db().Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'FIYATDEGISIM'"_s).toInt(), 2);

    // A trigger dropped by hand is made again, by a build of the table alone too; the counter
    // keeps its value.
    Db().ExecNative(u"DROP TRIGGER STOK_changes_delete"_s +
                    (Backend() == SqlBackend::Postgres ? u" ON STOK"_s : QString()));
    // Only STOK is passed. The builder has to find SAYACLAR in the database by itself, and
    // repairing one trigger is reported as a single change.
    const SchemaBuilder::Report again = Build(Fsdm().DB, Defs({"STOK"}));
    EXPECT_EQ(again.changes, QStringList{u"Değişim sayacı eklendi: STOK"_s});
    Db().Exec(u"DELETE FROM STOK"_s);
    // From 2 to 3: the delete counts again, and making the trigger anew did not set the counter
    // back to 1.
    EXPECT_EQ(Db().Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'FIYATDEGISIM'"_s).toInt(), 3);
}

// stored is what SAYACLAR says before the build, expected what it must say afterwards. An empty
// optional stands for no row.
struct CounterCase
{
    const char* name;
    std::optional<int> stored; // SIRANO of the DEPO counter; no row when empty
    std::optional<int> expected;
};

TEST_P(SchemaBuilderTest, ACounterBehindItsTableIsMovedPastItButNeverBack)
{
    // The highest DEPOID in the table is 12, so 13 is the first free number. 5 is moved up to it,
    // 20 and 13 stay, and a missing row is not made up by the build.
    const CounterCase cases[] = {
        {"behind", 5, 13},
        {"ahead", 20, 20},
        {"just right", 13, 13},
        {"no counter yet", std::nullopt, std::nullopt},
    };
    Build(Fsdm().DB, Defs({"SAYACLAR", "DEPO"}));
    Db().Exec(u"INSERT INTO DEPO (DEPOID, DEPOADI) VALUES (3, 'Ana'), (12, 'Bar')"_s);
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the counters before each case, so the value left by the case before does not
        // decide this one.
        Db().Exec(u"DELETE FROM SAYACLAR"_s);
        if (c.stored)
            Db().Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('DEPO', ?)"_s, {*c.stored});
        const SchemaBuilder::Report report = Build(Fsdm().DB, Defs({"SAYACLAR", "DEPO"}));
        const QVariant sirano = Db().Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'DEPO'"_s);
        if (c.expected) {
            EXPECT_EQ(sirano.toInt(), *c.expected);
        } else {
            // Scalar gives an invalid QVariant when there is no row, which toInt() would turn into
            // 0 and hide.
            EXPECT_FALSE(sirano.isValid());
        }
        // Only the case that starts at 5 changes anything. The builder must also not report a
        // counter it merely looked at.
        EXPECT_EQ(report.changes.size(), c.stored && *c.stored < 13 ? 1 : 0);
    }
}

TEST_P(SchemaBuilderTest, TheLanguageTablesAreCheckedIndexedAndSeededOnce)
{
    // Without the tables the step shows one error and aborts. It does not create them, the message
    // sends the user to the general maintenance instead.
    EXPECT_THROW(PrepareLanguageTables(), EAbort);
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(mDialogs.Messages().front().kind, Dialogs::Kind::Error);
    EXPECT_EQ(mDialogs.Messages().front().text, u"Tablo bulunamadı önce genel bakımı çalıştırınız."_s);

    const std::span<const schema::TableDef* const> setup = schema::Tables(schema::Database::Setup);
    CreateTablesOfForm({setup.begin(), setup.end()}, Fsdm().DBSetup);
    TSorvanaDB& db = Fsdm().DBSetup;
    // Entries repeated before the index existed are kept; the index then waits for them.
    db.Exec(u"DROP INDEX LANGDICT_IDX ON LANGDICT"_s);
    // The index was dropped one line above, so this call has to make it again besides filling in
    // the languages.
    PrepareLanguageTables();
    QSqlQuery languages = db.Exec(u"SELECT LANGCODE, LANGNAME FROM LANGCODE"_s);
    QStringList seeded;
    while (languages.next())
        seeded.append(languages.value(0).toString() + u'=' + languages.value(1).toString());
    // The query has no ORDER BY, so the rows are sorted here before they are compared.
    seeded.sort();
    EXPECT_EQ(seeded,
              (QStringList{u"AR=ARABIC"_s, u"DE=DEUTSCH"_s, u"EN=ENGLISH"_s, u"FA=PERSIAN"_s, u"FR=FRENCH"_s,
                           u"IT=ITALIAN"_s, u"NL=DUTCH"_s, u"RU=RUSSIAN"_s, u"TH=THAI"_s, u"TR=TURKCE"_s}));
    EXPECT_TRUE(DialectFor(db).IndexExists(db, u"LANGDICT"_s, u"LANGDICT_IDX"_s));
    // A repeated dictionary entry is dropped, not an error.
    const SqlDialect& dialect = DialectFor(db);
    const QStringList columns{u"APPNAME"_s, u"TYPE"_s, u"TR"_s};
    // The result tells whether a row was inserted: true for the first entry, false for the same
    // one again. It is the unique index that makes the second one a duplicate.
    EXPECT_TRUE(dialect.InsertOrIgnore(db, u"LANGDICT"_s, columns, {u"KAVIX"_s, 1, u"Masa"_s}));
    EXPECT_FALSE(dialect.InsertOrIgnore(db, u"LANGDICT"_s, columns, {u"KAVIX"_s, 1, u"Masa"_s}));

    // Languages the site has are kept as they are.
    db.Exec(u"DELETE FROM LANGCODE WHERE LANGCODE <> 'TR'"_s);
    PrepareLanguageTables();
    // One row is enough for the table to count as filled, so languages the site has deleted do not
    // come back.
    EXPECT_EQ(db.Scalar(u"SELECT COUNT(*) FROM LANGCODE"_s).toInt(), 1);
}

TEST_P(SchemaBuilderTest, MenuTablesAreCreatedFromTheirTextWithTheirKeysOnce)
{
    CreateMenuTables();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    const Catalogue catalogue = ReadCatalogue(Db());
    const struct
    {
        QString table, key;
        // The number of columns the table's text should produce, checked before the first column
        // is looked at.
        qsizetype columns;
    } menus[] = {{u"TDMENU"_s, u"MENUID"_s, 6}, {u"TDCONNSTR"_s, u"TDCONNSTRID"_s, 5}};
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.table.toStdString());
        const CatalogueTable table = catalogue.value(menu.table);
        ASSERT_EQ(table.columns.size(), menu.columns);
        EXPECT_TRUE(SameName(table.columns.front().name, menu.key));
        EXPECT_TRUE(table.columns.front().identity);
        // The key must lie on the first column alone, which is also the identity column checked
        // above.
        EXPECT_TRUE(std::any_of(table.indexes.begin(), table.indexes.end(), [&](const TableIndex& i) {
            return i.primaryKey && i.columns == QStringList{table.columns.front().name};
        }));
        EXPECT_TRUE(DialectFor(Db()).IndexExists(Db(), menu.table, u"IX_"_s + menu.table));
    }
    EXPECT_TRUE(TableExists(u"TDMENU"_s));
    // TableExists takes a name in brackets as well as a plain one, and a table that is missing is
    // a plain false.
    EXPECT_TRUE(TableExists(u"[TDCONNSTR]"_s));
    EXPECT_FALSE(TableExists(u"TDYOK"_s));
    Db().Exec(u"INSERT INTO TDMENU (FORMADI, CAPTION) VALUES ('TFMasa', 'Masalar')"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT MENUID FROM TDMENU"_s).toInt(), 1);

    // Hooked in after the tables are there. The second call finds them with their keys and must
    // not send a single changing statement.
    CountChanges(Fsdm().DB);
    CreateMenuTables();
    EXPECT_TRUE(mChanging.isEmpty()) << mChanging.join(u'\n').toStdString();

    // A table made without its key constraints gets them.
    Db().Exec(u"CREATE TABLE KXNOT (NOTID INT NOT NULL, METIN NVARCHAR(50) NULL)"_s);
    // The text carries on after the opening bracket of CREATE TABLE, which is why it closes one it
    // does not open. Here the table is there already, so the call only adds the primary key and
    // the unique index on NOTID.
    EXPECT_TRUE(
        CreateTableIfMissing(u"KXNOT"_s, u"NOTID"_s, u"[NOTID] INT NOT NULL, [METIN] NVARCHAR(50) NULL)"_s));
    EXPECT_TRUE(DialectFor(Db()).IndexExists(Db(), u"KXNOT"_s, u"PK_KXNOT"_s));
    EXPECT_TRUE(DialectFor(Db()).IndexExists(Db(), u"KXNOT"_s, u"IX_KXNOT"_s));
}

TEST_P(SchemaBuilderTest, ATableIsBuiltAndRepairedFromADataSetsPersistentFields)
{
    TDDSet dataSet(&Fsdm().DB);
    dataSet.eTableName = u"KXFIYAT"_s;
    dataSet.AddField(u"FIYATID"_s, ftInteger);
    dataSet.AddField(u"ACIKLAMA"_s, ftString, 30);
    dataSet.AddField(u"TUTAR"_s, ftCurrency);
    // The builder has no column type for this field. It is reported and left out, and the rest of
    // the table is still made.
    dataSet.AddField(u"TOPLAM"_s, ftLargeint);
    // A calculated field has no value in the database, so it gets no column and, unlike TOPLAM, no
    // message.
    dataSet.AddField(u"HESAP"_s, ftFloat, 0, fkCalculated);
    CreateTableFromDataSet(dataSet);
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(mDialogs.Messages().front().text, u"Bu Alan Tipi Bulunamadı; Field Name :TOPLAM"_s);
    QList<TableColumn> columns = DialectFor(Db()).Columns(Db(), u"KXFIYAT"_s);
    // FIYATID, ACIKLAMA and TUTAR. The other two of the five fields have no column.
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[1].size, 30);
    // The currency field comes back as a floating-point column.
    EXPECT_EQ(columns[2].fieldType, ftFloat);
    EXPECT_TRUE(DialectFor(Db()).IndexExists(Db(), u"KXFIYAT"_s, u"PK_KXFIYAT"_s));

    // A second data set for the same table, with a wider text, a new date and without TUTAR. The
    // table is repaired towards it and not made anew.
    TDDSet wider(&Fsdm().DB);
    wider.eTableName = u"KXFIYAT"_s;
    wider.AddField(u"FIYATID"_s, ftInteger);
    wider.AddField(u"ACIKLAMA"_s, ftString, 60);
    wider.AddField(u"TARIH"_s, ftDateTime);
    CreateTableFromDataSet(wider);
    columns = DialectFor(Db()).Columns(Db(), u"KXFIYAT"_s);
    // The three columns from before and TARIH. TUTAR stays although this data set does not have
    // it, and ACIKLAMA goes from 30 to 60.
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(columns[1].size, 60);
    EXPECT_EQ(columns[3].fieldType, ftDateTime);
}

TEST_P(SchemaBuilderTest, AMissingSetupDatabaseIsCreatedWithItsTables)
{
    // A setup database the server does not have yet.
    const QString name = u"KXY"_s + Catalog().mid(3);
    ConnectionDescriptor descriptor = *ConnectionDescriptor::Parse(mSetupString);
    descriptor.catalog = name;
    // The folder does not exist either, so the creation has to make it before the file.
    if (Backend() == SqlBackend::Sqlite)
        descriptor.file = QDir(TempPath()).filePath(u"yeni/"_s + name + u".db"_s);
    const QString connectionString = descriptor.ToString();
    // The string is captured by value, because the hook stays on the connection after this test's
    // locals are gone.
    Fsdm().DBSetup.BeforeConnect = [connectionString](TSorvanaDB& c) {
        c.SetConnectionString(connectionString);
    };
    // The hook takes effect at the next connect, so a connection still open to the old setup
    // database has to be closed.
    Fsdm().DBSetup.Close();

    CreateSetupDatabase();
    // Registered only after the creation: done before, this call would make the database itself
    // and the test would prove nothing.
    if (Backend() == SqlBackend::Postgres)
        ConnectionStringFor(name); // dropped with the test's own
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    const std::span<const schema::TableDef* const> setup = schema::Tables(schema::Database::Setup);
    ExpectAsDefined(Fsdm().DBSetup, {setup.begin(), setup.end()});
    // The ten languages of the language table test are there, so the creation fills the tables as
    // well as making them.
    EXPECT_EQ(Fsdm().DBSetup.Scalar(u"SELECT COUNT(*) FROM LANGCODE"_s).toInt(), 10);
}

TEST_P(SchemaBuilderTest, RoutinesAreMadeOncePerVersionWhereTheBackendKeepsThem)
{
    Build(Fsdm().DB, Defs({"CONFIG"}));
    // The text starts with the parameter list. The name and the words before it are put in front
    // by the function that makes the routine.
    const QString doubled = u"(x integer) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT x * 2 $$"_s;
    if (Backend() == SqlBackend::Postgres) {
        EXPECT_TRUE(CreateOrReplaceFunction(u"1"_s, u"KXIKIKAT"_s, doubled));
        EXPECT_EQ(Fsdm().DB.Scalar(u"SELECT KXIKIKAT(21)"_s).toInt(), 42);
        // A new version with another signature replaces the older one when asked to drop it.
        EXPECT_TRUE(CreateOrReplaceFunction(
            u"2"_s, u"KXIKIKAT"_s,
            u"(x integer, y integer) RETURNS integer LANGUAGE sql AS $$ SELECT x * y $$"_s, nullptr, true));
        // 6 times 7 is 42, so the call reaches the version with two parameters.
        EXPECT_EQ(Fsdm().DB.Scalar(u"SELECT KXIKIKAT(6, 7)"_s).toInt(), 42);
        // PostgreSQL keeps functions of one name with different parameters side by side. Without
        // the request to drop it, the version with one parameter would still answer.
        EXPECT_THROW(Fsdm().DB.Scalar(u"SELECT KXIKIKAT(21)"_s), EDatabaseError);
        EXPECT_TRUE(CreateOrReplaceProcedure(
            u"1"_s, u"KXYORDAM"_s,
            u"() LANGUAGE sql AS $$ UPDATE CONFIG SET VALUESTR = VALUESTR WHERE 1 = 0 $$"_s));
    } else {
        // SQLite keeps no routines: a function the program registers is in place, any other
        // and every procedure is reported and tried again.
        EXPECT_TRUE(CreateOrReplaceFunction(u"1"_s, u"LEN"_s,
                                            u"(s text) RETURNS integer LANGUAGE sql AS $$ SELECT 0 $$"_s));
        EXPECT_FALSE(CreateOrReplaceFunction(u"1"_s, u"KXIKIKAT"_s, doubled));
        EXPECT_FALSE(CreateOrReplaceProcedure(u"1"_s, u"KXYORDAM"_s, u"() LANGUAGE sql AS $$ SELECT 1 $$"_s));
        // One message for the unknown function and one for the procedure. LEN gives none, because
        // the program registers it with SQLite itself.
        EXPECT_EQ(mDialogs.Messages().size(), 2);
        EXPECT_EQ(ReadConfigRaw(u"Guncelleme"_s, u"KXIKIKAT 1 Olusturuldu"_s, u"0"_s), u"0"_s);
        EXPECT_EQ(ReadConfigRaw(u"Guncelleme"_s, u"LEN 1 Olusturuldu"_s, u"0"_s), u"1"_s);
    }
    // Done once: the same version does not touch the database again.
    CountChanges(Fsdm().DB);
    // Version 1 has its flag, so the call says true and makes nothing, even where version 2 has
    // replaced the routine since.
    if (Backend() == SqlBackend::Postgres)
        EXPECT_TRUE(CreateOrReplaceFunction(u"1"_s, u"KXIKIKAT"_s, doubled));
    else
        EXPECT_TRUE(CreateOrReplaceFunction(u"1"_s, u"LEN"_s, QString()));
    EXPECT_TRUE(mChanging.isEmpty()) << mChanging.join(u'\n').toStdString();
}

// Logins without the right to change the structure: the refusal is reported clearly and
// nothing is lost.
class RestrictedSchemaBuilderTest : public SchemaBuilderTest
{
protected:
    void TearDown() override
    {
        // The base class goes first, so that the test's databases are dealt with before the role
        // is removed.
        SchemaBuilderTest::TearDown();
        if (!mRole.isEmpty()) {
            // PostgreSQL refuses to drop a role that still holds rights. DROP OWNED takes back
            // what RestrictLogin granted, so it has to come before DROP ROLE.
            AdminExec(u"DROP OWNED BY %1"_s.arg(mRole));
            AdminExec(u"DROP ROLE %1"_s.arg(mRole));
        }
    }

    // Runs one statement on the cluster database as the server's own user, over a connection made
    // for this call. Needs a PostgreSQL server, so callers check the backend or a role name first.
    bool AdminExec(const QString& sql)
    {
        const std::optional<ConnectionDescriptor> server = TestPostgresServer();
        // Qt keeps its connections by name for the whole process, so a random number keeps this
        // one from replacing another.
        const QString name = u"kx-admin-%1"_s.arg(QRandomGenerator::global()->generate());
        bool ok = false;
        {
            // The connection and its queries live in a block of their own:
            // QSqlDatabase::removeDatabase below warns of a connection still in use as long as one
            // of them exists.
            QSqlDatabase admin = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
            admin.setHostName(server->Host());
            admin.setPort(server->Port());
            admin.setDatabaseName(server->cluster);
            admin.setUserName(server->user);
            admin.setPassword(server->password);
            if (admin.open()) {
                // Roles and the grants on the shared function table belong to the whole
                // cluster: tests running in parallel take turns changing them.
                QSqlQuery query(admin);
                // The advisory lock is bound to a transaction, so one is opened by hand. COMMIT or
                // ROLLBACK below lets the lock go together with the change.
                query.exec(u"BEGIN"_s);
                query.exec(u"SELECT pg_advisory_xact_lock(731953)"_s);
                ok = query.exec(sql);
                EXPECT_TRUE(ok) << sql.toStdString() << ": " << query.lastError().text().toStdString();
                QSqlQuery(admin).exec(ok ? u"COMMIT"_s : u"ROLLBACK"_s);
            }
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

    // PostgreSQL: a login that may read the company schema but create nothing, neither
    // there nor in the cluster. SQLite: a connection that may only read.
    void RestrictLogin()
    {
        // Call it after the tables are made: GRANT ON ALL TABLES covers the tables that exist at
        // that moment and none that come later.
        if (Backend() == SqlBackend::Postgres) {
            // Roles belong to the whole cluster and not to one database, so a random number keeps
            // tests that run side by side apart.
            mRole = u"kx_read_%1"_s.arg(QRandomGenerator::global()->bounded(100000000));
            ASSERT_TRUE(AdminExec(u"CREATE ROLE %1 LOGIN"_s.arg(mRole)));
            ASSERT_TRUE(AdminExec(u"GRANT USAGE ON SCHEMA %1 TO %2"_s.arg(Catalog().toLower(), mRole)));
            ASSERT_TRUE(AdminExec(
                u"GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO %2"_s.arg(Catalog().toLower(), mRole)));
            // Every connection reads the version of the program's SQL functions.
            ASSERT_TRUE(AdminExec(u"GRANT SELECT ON public.kavix_functions TO %1"_s.arg(mRole)));
            // The same connection with another user. CompanyConnStr then decides how the company
            // connection is opened from here on.
            ConnectionDescriptor descriptor = *ConnectionDescriptor::Parse(Db().ConnectionString());
            descriptor.user = mRole;
            CompanyConnStr = descriptor.ToString();
        } else {
            Fsdm().DB.AfterConnect = [](TSorvanaDB& c) { c.ExecNative(u"PRAGMA query_only = 1"_s); };
        }
        // The limits take hold at the next connect, so the open connection with full rights must
        // go.
        Fsdm().DB.Close();
    }

    // Empty as long as no role was made, on SQLite throughout. TearDown drops a role only when
    // there is a name here.
    QString mRole;
};

TEST_P(RestrictedSchemaBuilderTest, TablesTheLoginMayNotChangeAreReportedAndKeepTheirRows)
{
    // Everything the test needs is made while the login still has its rights.
    Build(Db(), Defs({"CONFIG"}));
    Db().Exec(u"CREATE TABLE DOVIZ (KODU NVARCHAR(5) NOT NULL PRIMARY KEY)"_s);
    Db().Exec(u"INSERT INTO DOVIZ (KODU) VALUES ('TL')"_s);
    RestrictLogin();

    CreateTablesOfForm(Defs({"USER", "DOVIZ"}), Fsdm().DB);
    // Two tables fail for the same reason, and the user gets one message that names both.
    ASSERT_EQ(mDialogs.Messages().size(), 1) << mDialogs.Texts().join(u'\n').toStdString();
    const QString text = mDialogs.Messages().front().text;
    EXPECT_TRUE(text.contains(u"USER tablosu oluşturulamadı"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"DOVIZ tablosu güncellenemedi"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Veritabanı kullanıcısının tablo ve veritabanı oluşturma yetkisi yok."_s))
        << text.toStdString();
    EXPECT_EQ(ErrorLog().filter(u"USER tablosu oluşturulamadı"_s).size(), 1);
    EXPECT_FALSE(DialectFor(Db()).TableExists(Db(), u"USER"_s));
    // DOVIZ still has its single column, so the failed repair left nothing half done.
    EXPECT_EQ(DialectFor(Db()).Columns(Db(), u"DOVIZ"_s).size(), 1);
    EXPECT_EQ(Db().Scalar(u"SELECT KODU FROM DOVIZ"_s).toString(), u"TL"_s);
}

TEST_P(RestrictedSchemaBuilderTest, ACompanyDatabaseTheServerRefusesEndsTheCreationWithItsReason)
{
    const QString name = u"KXR"_s + Catalog().mid(3);
    if (Backend() == SqlBackend::Postgres) {
        // The role alone is not enough here. The creation takes its login from Database.Ini, so
        // the role is written there below as well.
        RestrictLogin();
        const ConnectionDescriptor server = *TestPostgresServer();
        WriteDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"1"_s);
        WriteDatabaseIni(u"SQL Server Params"_s, u"Server Name"_s, server.server);
        WriteDatabaseIni(u"SQL Server Params"_s, u"Login Name"_s, mRole);
        WriteDatabaseIni(u"SQL Server Params"_s, u"PostgreSQL Veritabanı"_s, server.cluster);
    } else {
        // The site's database folder cannot be made: a file stands in its place.
        WriteDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"0"_s);
        QFile blocker(QDir(SitePath()).filePath(u"DB"_s));
        // Opening for writing creates the file, and a folder of the same name can then not be
        // made.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_THROW(Fsdm().DMDatabaseYarat(name, u"NULL"_s, u"NULL"_s), EAbort);
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(mDialogs.Messages().front().kind, Dialogs::Kind::Error);
    const QString text = mDialogs.Messages().front().text;
    EXPECT_TRUE(text.startsWith(u"Veritabanı oluşturulamadı: "_s + name)) << text.toStdString();
    if (Backend() == SqlBackend::Postgres) {
        EXPECT_TRUE(text.contains(u"veritabanı oluşturma yetkisi yok"_s)) << text.toStdString();
    }
    // The name is not kept, so the run does not go on towards a database that was not made.
    EXPECT_TRUE(CompanyDbName.isEmpty());
}

TEST_P(RestrictedSchemaBuilderTest, ASetupDatabaseThatCannotBeMadeIsReported)
{
    const QString name = u"KXZ"_s + Catalog().mid(3);
    ConnectionDescriptor descriptor = *ConnectionDescriptor::Parse(mSetupString);
    descriptor.catalog = name;
    if (Backend() == SqlBackend::Postgres) {
        RestrictLogin();
        descriptor.user = mRole;
    } else {
        // Its folder cannot be made: a file stands in its place.
        QFile blocker(QDir(TempPath()).filePath(u"dolu"_s));
        // The file object closes at the end of this block, but the file stays on disk and blocks
        // the folder for the rest of the test.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        descriptor.file = QDir(TempPath()).filePath(u"dolu/"_s + name + u".db"_s);
    }
    const QString connectionString = descriptor.ToString();
    Fsdm().DBSetup.BeforeConnect = [connectionString](TSorvanaDB& c) {
        c.SetConnectionString(connectionString);
    };
    Fsdm().DBSetup.Close();

    // The setup database fails with a message and no exception, whereas a company database that
    // cannot be made ends with EAbort. The start-up can therefore go on here.
    EXPECT_NO_THROW(CreateSetupDatabase());
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_TRUE(mDialogs.Messages().front().text.startsWith(u"Can not create VIDIVIZORU Database. "_s))
        << mDialogs.Messages().front().text.toStdString();
    EXPECT_EQ(ErrorLog().filter(u"Can not create VIDIVIZORU Database. "_s).size(), 1);
}

// The company database dialog's creation, on the configured server or in the site folder.
class CompanyDatabaseTest : public SchemaBuilderTest
{
protected:
    void SetUp() override
    {
        SchemaBuilderTest::SetUp();
        // Same reason as in the base class: a skipped or failed SetUp returns normally, and the
        // settings below need the test database's name.
        if (IsSkipped() || HasFatalFailure())
            return;
        mName = u"KXC"_s + Catalog().mid(3);
        if (Backend() == SqlBackend::Postgres) {
            // The creation finds its server, login and cluster database in Database.Ini, so the
            // test server has to be entered there first.
            const ConnectionDescriptor server = *TestPostgresServer();
            WriteDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"1"_s);
            WriteDatabaseIni(u"SQL Server Params"_s, u"Server Name"_s, server.server);
            WriteDatabaseIni(u"SQL Server Params"_s, u"Login Name"_s, server.user);
            WriteDatabaseIni(u"SQL Server Params"_s, u"PostgreSQL Veritabanı"_s, server.cluster);
        } else {
            // A site in use has its settings (a site without them and with databases stops).
            WriteDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"0"_s);
        }
    }

    // The new database, reached as the program reaches it; dropped with the test's own.
    void OpenCreated(TSorvanaDB& connection)
    {
        // Comes before the assertion below, which could end this method early and leave the new
        // database on the server.
        if (Backend() == SqlBackend::Postgres)
            ConnectionStringFor(mName);
        // Creating a database may have changed Database.Ini, so the globals are loaded anew before
        // the connection string is put together from them.
        LoadConnectionParams();
        ASSERT_TRUE(SetDatabaseConnection(connection, mName));
        connection.Open();
    }

    // PostgreSQL has the bare name in its entry, SQLite a path such as DB\SORVANA.db. The test of
    // a new name therefore looks for the name inside the value.
    QString DatabaseIniName()
    {
        return Backend() == SqlBackend::Postgres
                   ? ReadDatabaseIni(u"SQL Server Params"_s, u"Database Name"_s, QString())
                   : ReadDatabaseIni(ModuleIniSection, u"Veri Tabanı Dosyası"_s, QString());
    }

    QString mName;
};

// Creates a database as the dialog does, with the name typed by the user, and follows everything
// that has to come with it: tables, views, the company row, the languages and the start-up entry.
TEST_P(CompanyDatabaseTest, ANewNameGetsADatabaseWithEveryModuleTableAndACompanyRowWithoutPassword)
{
    // Answers the question for the name, which is asked because the call below passes an empty
    // one.
    mDialogs.QueueText(mName);
    FakeStatusLine statusLine;
    EXPECT_TRUE(Fsdm().DMDatabaseYarat(QString(), u"NULL"_s, u"8"_s));
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    // The status line shows the current values anew.
    ASSERT_FALSE(statusLine.shown.isEmpty());
    EXPECT_EQ(statusLine.shown.last(), (FakeStatusLine::Text{Fsdm().MainCaption(), 1}));
    EXPECT_TRUE(Fsdm().DatabaseGenelBakimYapilmali);
    EXPECT_TRUE(CompanyDbName.isEmpty());

    // A connection of its own, so that the database is judged from outside and the program's
    // connection is not moved to it.
    TSorvanaDB created(u"CREATED"_s);
    OpenCreated(created);
    const Catalogue catalogue = DialectFor(created).ReadCatalogue(created);
    for (const schema::TableDef* table : schema::CompanyTablesForModule(8))
        EXPECT_TRUE(catalogue.contains(Text(table->name).toUpper())) << table->name;
    // The views of the day's and archived bills come with their tables.
    for (const schema::ViewDef& view : schema::Views())
        EXPECT_TRUE(catalogue.value(Text(view.name).toUpper()).view) << view.name;
    // The sizes are compared as well: a table or view beyond the module's own would fail here.
    EXPECT_EQ(catalogue.size(), qsizetype(schema::CompanyTablesForModule(8).size() + schema::Views().size()));

    QSqlQuery company =
        Fsdm().DBSetup.Exec(u"SELECT SIRKETADI, SIRKETCS, JOQVERSION, MODUL FROM SIRKETLER"_s);
    ASSERT_TRUE(company.next());
    EXPECT_EQ(company.value(0).toString(), mName);
    const QString connectionString = company.value(1).toString();
    // The stored string is the very one the program puts together for this database, so the
    // company can later be opened from its row.
    EXPECT_EQ(connectionString, created.ConnectionString());
    EXPECT_FALSE(connectionString.contains(u"Password"_s, Qt::CaseInsensitive));
    EXPECT_FALSE(connectionString.contains(u"Pwd"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(company.value(2).isNull());
    EXPECT_EQ(company.value(3).toInt(), 8);
    EXPECT_FALSE(company.next());
    EXPECT_EQ(Fsdm().DBSetup.Scalar(u"SELECT COUNT(*) FROM LANGCODE"_s).toInt(), 10);

    // Database.Ini named no database: the new one is the start-up database without asking.
    EXPECT_EQ(mDialogs.Questions().size(), 1); // the name only
    EXPECT_TRUE(DatabaseIniName().contains(mName)) << DatabaseIniName().toStdString();
}

TEST_P(CompanyDatabaseTest, ANameInUseIsRefusedBeforeAnythingIsCreated)
{
    if (Backend() == SqlBackend::Postgres) {
        ConnectionStringFor(mName);
    } else {
        QDir().mkpath(QDir(SitePath()).filePath(u"DB"_s));
        QFile existing(QDir(SitePath()).filePath(u"DB/"_s + mName + u".db"_s));
        // An empty file is enough for the name to count as taken, so an existing file is not
        // overwritten whatever it holds.
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    EXPECT_THROW(Fsdm().DMDatabaseYarat(mName, u"NULL"_s, u"NULL"_s), EAbort);
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(mDialogs.Messages().front().kind, Dialogs::Kind::Error);
    EXPECT_EQ(mDialogs.Messages().front().text, u"Bu veritabanı zaten mevcut!"_s);
    EXPECT_TRUE(CompanyDbName.isEmpty());
    // Not even the company list was made, so the check of the name comes before the first write.
    EXPECT_FALSE(DialectFor(Fsdm().DBSetup).TableExists(Fsdm().DBSetup, u"SIRKETLER"_s));

    // No name, or a blank one: nothing happens.
    mDialogs.Clear();
    mDialogs.QueueText(u"   "_s);
    EXPECT_FALSE(Fsdm().DMDatabaseYarat(QString(), u"NULL"_s, u"NULL"_s));
    // No text at all stands for a cancelled dialog. Like the blank name above it gives false
    // without a message, since the user made no mistake.
    mDialogs.QueueText(std::nullopt);
    EXPECT_FALSE(Fsdm().DMDatabaseYarat(QString(), u"NULL"_s, u"NULL"_s));
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(CompanyDatabaseTest, TheStartUpDatabaseChangesOnlyWhenTheUserAgrees)
{
    // The entry as each backend keeps it: a database name for PostgreSQL, a path with a backslash
    // for SQLite.
    const QString before = Backend() == SqlBackend::Postgres ? Catalog() : u"DB\\SORVANA.db"_s;
    if (Backend() == SqlBackend::Postgres) {
        WriteDatabaseIni(u"SQL Server Params"_s, u"Database Name"_s, before);
    } else {
        WriteDatabaseIni(ModuleIniSection, u"Veri Tabanı Dosyası"_s, before);
        // The database the program made for the site (an emptied file would be none).
        DialectFor(SqlBackend::Sqlite)
            .CreateDatabase(ConnectionDescriptor::ForFile(QDir(SitePath()).filePath(u"DB/SORVANA.db"_s)), QString());
    }
    // With a database already named in Database.Ini the creation has to ask, and the answer here
    // is no.
    mDialogs.QueueConfirm(false);
    EXPECT_TRUE(Fsdm().DMDatabaseYarat(mName, u"NULL"_s, u"NULL"_s));
    EXPECT_EQ(mDialogs.Questions(),
              QStringList{u"Bu veritabanının açılışta otomatik olarak gelmesini ister misiniz.?"_s});
    // The refusal touches the start-up entry only. The database itself has been made and is opened
    // below.
    EXPECT_EQ(DatabaseIniName(), before);
    TSorvanaDB created(u"CREATED"_s);
    OpenCreated(created);
    EXPECT_TRUE(DialectFor(created).TableExists(created, u"FISARSIV"_s));
}

} // namespace

// Each fixture needs a line of its own: tests written for a derived fixture form a separate suite
// and do not run with the base's.
KAVIX_BOTH_BACKENDS(SchemaBuilderTest);
KAVIX_BOTH_BACKENDS(RestrictedSchemaBuilderTest);
KAVIX_BOTH_BACKENDS(CompanyDatabaseTest);
