/*
 * Runs one set of checks against live SQLite and PostgreSQL databases, so that code written in SQL
 * Server's terms gets the same answers from either engine. The tests on the fixture go through one
 * open connection and the dialect chosen for it, covering table lookup, column description,
 * ignored inserts, number counters, dates and existence of a database. They create the tables they
 * need themselves and reuse names such as STOK and T, so each relies on starting without them.
 * Plain tests cover what needs no connection: cleaning up default values, sorting driver errors
 * into kinds and describing a connection.
 */
#include "connectiondescriptor.h"
#include "dbtest.h"
#include "edatabaseerror.h"
#include "sqldialect.h"
#include "tsorvanadb.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class SqlDialectTest : public DbTest
{
protected:
    const SqlDialect& Dialect() { return DialectFor(Db()); }

    // Kept out of the set-up because one test needs the table to be absent. SIRANO may be NULL,
    // which lets the tests store a counter that has a row but no number.
    void CreateCounters()
    {
        Db().Exec(u"CREATE TABLE SAYACLAR (TABLENAME NVARCHAR(50) NOT NULL PRIMARY KEY, SIRANO INT)"_s);
    }

    // Reads the stored number, which is the next one to hand out and not the last one drawn: after
    // a first draw returns 1, this gives 2.
    QVariant Sirano(const QString& name)
    {
        return Db().Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"_s, {name});
    }

    // Opens a second connection, owned by the caller, to another database of the same backend. On
    // PostgreSQL the password is handed over before Open, which is the step that logs in.
    std::unique_ptr<TSorvanaDB> Connect(const QString& catalog)
    {
        auto db = std::make_unique<TSorvanaDB>(u"OTHER"_s);
        db->SetConnectionString(ConnectionStringFor(catalog));
        if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
            db->SetPassword(server->password);
        db->Open();
        return db;
    }
};

TEST_P(SqlDialectTest, TableExistsByEveryFormOfTheName)
{
    Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(20))"_s);
    Db().Exec(u"CREATE VIEW VSTOK AS SELECT STOKID FROM STOK"_s);
    // The names cover the spellings SQL Server accepts: any case, brackets, an owner, and a
    // database with the owner given or left empty. A view counts as a table. STOKX shows that a
    // longer name sharing the prefix does not match, and the last row shows that an empty name
    // answers false instead of failing.
    const struct
    {
        QString name;
        bool exists;
    } cases[] = {
        {u"STOK"_s, true},
        {u"stok"_s, true},
        {u"[STOK]"_s, true},
        {u"dbo.STOK"_s, true},
        {Catalog() + u".DBO.STOK"_s, true},
        {Catalog() + u"..STOK"_s, true},
        {u"VSTOK"_s, true},
        {u"STOKX"_s, false},
        {u"SAYACLAR"_s, false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dialect().TableExists(Db(), c.name), c.exists) << c.name.toStdString();
}

TEST_P(SqlDialectTest, TableExistsInAnotherDatabaseByItsName)
{
    // SQLite reaches other files it has attached (the setup database always is);
    // PostgreSQL reaches any schema of the cluster.
    const QString other = Backend() == SqlBackend::Sqlite ? u"VIDIVIZORU"_s : Catalog() + u"_SETUP"_s;
    {
        // The inner block destroys this connection before the checks, so the table has to be found
        // through the main connection alone.
        auto setup = Connect(other);
        setup->Exec(u"CREATE TABLE SIRKETLER (ID INT NOT NULL PRIMARY KEY, SIRKETADI NVARCHAR(20))"_s);
    }
    // In a two-part name a first part other than dbo is taken as the database, so this form and
    // the three-part one below must find the same table.
    EXPECT_TRUE(Dialect().TableExists(Db(), other + u".SIRKETLER"_s));
    EXPECT_TRUE(Dialect().TableExists(Db(), other + u".DBO.SIRKETLER"_s));
    // A bare name is looked up in the connection's own database only. SQLite itself resolves a
    // bare name through its attached files as well, so the dialect has to limit the search.
    EXPECT_FALSE(Dialect().TableExists(Db(), u"SIRKETLER"_s));
    // An unknown database means the table is not there; it does not raise an error.
    EXPECT_FALSE(Dialect().TableExists(Db(), u"NOWHERE.SIRKETLER"_s));
    // Columns takes the same qualified names as TableExists, here with the owner left empty.
    const QList<TableColumn> columns = Dialect().Columns(Db(), other + u"..SIRKETLER"_s);
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[1].name, u"SIRKETADI"_s);
    EXPECT_EQ(columns[1].size, 20);
}

TEST_P(SqlDialectTest, ColumnsDescribeTypeSizeNullabilityDefaultAndIdentity)
{
    Db().Exec(
        u"CREATE TABLE URUN (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, KODU NVARCHAR(20) NOT NULL, "
        u"ADI NVARCHAR(MAX), FIYAT FLOAT DEFAULT 0, TARIH DATETIME DEFAULT GETDATE(), AKTIF BIT DEFAULT "
        u"((1)), "
        u"NOTLAR NTEXT, ACIKLAMA NVARCHAR(50) DEFAULT N'yok', TUTAR MONEY, ORAN DECIMAL(18,2), RESIM IMAGE, "
        u"GRUPID INT NULL, KISA NVARCHAR(3))"_s);
    // Rows stand in the order of the CREATE TABLE, because the loop compares by position. The size
    // is the declared length for bounded text, -1 for unbounded text (NVARCHAR(MAX) and NTEXT) and
    // 0 for the rest, even DECIMAL(18,2). Defaults come back without their wrapping: ((1)) as 1,
    // N'yok' as yok, and GETDATE() in lower case on both engines.
    const struct
    {
        QString name;
        TFieldType type;
        int size;
        bool nullable;
        QString defaultValue;
        bool identity;
    } expected[] = {
        {u"ID"_s, ftInteger, 0, false, {}, true},
        {u"KODU"_s, ftString, 20, false, {}, false},
        {u"ADI"_s, ftMemo, -1, true, {}, false},
        {u"FIYAT"_s, ftFloat, 0, true, u"0"_s, false},
        {u"TARIH"_s, ftDateTime, 0, true, u"getdate()"_s, false},
        {u"AKTIF"_s, ftSmallint, 0, true, u"1"_s, false},
        {u"NOTLAR"_s, ftMemo, -1, true, {}, false},
        {u"ACIKLAMA"_s, ftString, 50, true, u"yok"_s, false},
        {u"TUTAR"_s, ftCurrency, 0, true, {}, false},
        {u"ORAN"_s, ftBCD, 0, true, {}, false},
        {u"RESIM"_s, ftBlob, 0, true, {}, false},
        {u"GRUPID"_s, ftInteger, 0, true, {}, false},
        {u"KISA"_s, ftString, 3, true, {}, false},
    };
    const QList<TableColumn> columns = Dialect().Columns(Db(), u"URUN"_s);
    // Stops the test when the counts differ, since the loop indexes the returned list by the
    // expected one and would run past a shorter list.
    ASSERT_EQ(columns.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TableColumn& c = columns[qsizetype(i)];
        const auto& e = expected[i];
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(c.name, e.name);
        EXPECT_EQ(c.fieldType, e.type);
        EXPECT_EQ(c.size, e.size);
        EXPECT_EQ(c.nullable, e.nullable);
        EXPECT_EQ(c.defaultValue, e.defaultValue);
        EXPECT_EQ(c.identity, e.identity);
    }
    // The type names are SQL Server's, so the system's DDL can be written from them.
    EXPECT_EQ(columns[1].typeName, u"NVARCHAR"_s);
    EXPECT_EQ(columns[0].typeName, u"INT"_s);
    EXPECT_EQ(columns[4].typeName, u"DATETIME"_s);
    EXPECT_EQ(columns[10].typeName, u"IMAGE"_s);
    EXPECT_EQ(columns[12].typeName, u"NVARCHAR"_s);
    // A missing table gives an empty list, not an exception.
    EXPECT_TRUE(Dialect().Columns(Db(), u"YOKTABLO"_s).isEmpty());
}

TEST(SqlDialectDefaults, CatalogueDefaultsAreNormalised)
{
    // Each engine's catalogue writes a default in its own way, with extra parentheses, a type cast
    // or its own clock function. For 'it''s'::character varying the cast goes first, then the
    // outer quotes, then the doubled quote becomes one, leaving it's. Parentheses inside quotes
    // are data and stay, the clock spellings all become getdate(), NULL counts as no default, and
    // another function such as newid() passes unchanged.
    const struct
    {
        QString text;
        QString value;
    } cases[] = {
        {u"((0))"_s, u"0"_s},
        {u"(N'abc')"_s, u"abc"_s},
        {u"'it''s'::character varying"_s, u"it's"_s},
        {u"(0)::smallint"_s, u"0"_s},
        {u"((1.5))"_s, u"1.5"_s},
        {u"(getdate())"_s, u"getdate()"_s},
        {u"now()"_s, u"getdate()"_s},
        {u"CURRENT_TIMESTAMP"_s, u"getdate()"_s},
        {u"(datetime('now','localtime'))"_s, u"getdate()"_s},
        {u"NULL"_s, QString()},
        {u"NULL::character varying"_s, QString()},
        {QString(), QString()},
        {u"('(a)')"_s, u"(a)"_s},
        {u"newid()"_s, u"newid()"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlDialect::NormaliseDefault(c.text), c.value) << c.text.toStdString();
}

TEST_P(SqlDialectTest, InsertOrIgnoreKeepsTheFirstRow)
{
    Db().Exec(u"CREATE TABLE KV (K NVARCHAR(10) NOT NULL PRIMARY KEY, V NVARCHAR(10))"_s);
    // The result tells whether a row was written. The second call repeats key a, so it returns
    // false and the value ilk stays.
    EXPECT_TRUE(Dialect().InsertOrIgnore(Db(), u"KV"_s, {u"K"_s, u"V"_s}, {u"a"_s, u"ilk"_s}));
    EXPECT_FALSE(Dialect().InsertOrIgnore(Db(), u"[KV]"_s, {u"K"_s, u"V"_s}, {u"a"_s, u"ikinci"_s}));
    // The apostrophe must reach the table as data, without the caller doubling it.
    EXPECT_TRUE(Dialect().InsertOrIgnore(Db(), u"KV"_s, {u"K"_s, u"V"_s}, {u"b"_s, u"o'nu"_s}));
    EXPECT_EQ(Db().Scalar(u"SELECT V FROM KV WHERE K = 'a'"_s).toString(), u"ilk"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT V FROM KV WHERE K = 'b'"_s).toString(), u"o'nu"_s);
    // Only a duplicate key is ignored. Any other failure, here a missing table, must still throw.
    EXPECT_THROW(Dialect().InsertOrIgnore(Db(), u"YOK"_s, {u"K"_s}, {u"a"_s}), EDatabaseError);
}

TEST_P(SqlDialectTest, DrawTakesAndAdvancesTheCounter)
{
    CreateCounters();
    // The counter has no row yet, so the draw returns 1 and stores 2. From then on each draw
    // returns the stored number and leaves the next one behind.
    EXPECT_EQ(Dialect().DrawCounter(Db(), u"ADISYON"_s), 1);
    EXPECT_EQ(Sirano(u"ADISYON"_s).toInt(), 2);
    EXPECT_EQ(Dialect().DrawCounter(Db(), u"ADISYON"_s), 2);
    EXPECT_EQ(Sirano(u"ADISYON"_s).toInt(), 3);
    // A NULL counter counts as a missing one.
    Db().Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('DEPOFIS', NULL)"_s);
    EXPECT_EQ(Dialect().DrawCounter(Db(), u"DEPOFIS"_s), 1);
    EXPECT_EQ(Sirano(u"DEPOFIS"_s).toInt(), 2);
}

TEST_P(SqlDialectTest, KeyCounterStartsAfterTheTablesHighestKeyAndNeverGoesBack)
{
    CreateCounters();
    Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(20))"_s);
    for (int id : {3, 41, 7})
        Db().Exec(u"INSERT INTO STOK (STOKID) VALUES (?)"_s, {id});
    // Each case uses a counter that does not exist yet, because only then is the table consulted.
    // STOK holds 3, 41 and 7, so its counter starts at 41 + 1 = 42. A missing table, a missing
    // column or no column at all falls back to 1 without an error.
    const struct
    {
        QString name;
        QString table;
        QString column;
        qint64 first;
    } cases[] = {
        {u"STOK"_s, u"STOK"_s, u"STOKID"_s, 42},
        {u"YOKTABLO"_s, u"YOKTABLO"_s, u"ID"_s, 1},
        {u"STOK2"_s, u"STOK"_s, u"YOKALAN"_s, 1},
        {u"STOK3"_s, u"STOK"_s, QString(), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Dialect().DrawCounter(Db(), c.name, c.table, c.column), c.first) << c.name.toStdString();
        // No row was inserted between the two draws, so the second number has to come from the
        // stored counter and not from another look at the table's highest key.
        EXPECT_EQ(Dialect().DrawCounter(Db(), c.name, c.table, c.column), c.first + 1)
            << c.name.toStdString();
    }
    // A counter behind the table is not moved: only a missing counter starts from the table.
    Db().Exec(u"INSERT INTO STOK (STOKID) VALUES (500)"_s);
    // The loop drew 42 and 43, so 44 follows although the table now holds 500.
    EXPECT_EQ(Dialect().DrawCounter(Db(), u"STOK"_s, u"STOK"_s, u"STOKID"_s), 44);
}

TEST_P(SqlDialectTest, DrawJoinsTheCallersTransaction)
{
    CreateCounters();
    EXPECT_EQ(Dialect().DrawCounter(Db(), u"CARIEVRAKNO"_s), 1);
    Db().BeginTrans();
    EXPECT_EQ(Dialect().DrawCounter(Db(), u"CARIEVRAKNO"_s), 2);
    // A draw inside the caller's transaction must neither commit it nor leave a nested level
    // behind.
    EXPECT_EQ(Db().TransactionDepth(), 1);
    Db().RollbackTrans();
    // The rollback also undid the draw of 2, so the same number is handed out again and the
    // sequence keeps no gap.
    EXPECT_EQ(Dialect().DrawCounter(Db(), u"CARIEVRAKNO"_s), 2);
    EXPECT_FALSE(Db().InTransaction());
}

// Rows written after a draw for rows read the number it took in that transaction only: a
// later transaction that drew none (a counter without a number) never takes an earlier bill's.
TEST_P(SqlDialectTest, ANumberDrawnForRowsIsReadInItsTransactionOnly)
{
    CreateCounters();
    Db().Exec(u"CREATE TABLE FIS (FISNO INT NULL, MASA NVARCHAR(10))"_s);
    Db().Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('FIS', 42), ('BOS', NULL)"_s);
    // Posts one row the way a bill is posted: the first statement of the batch draws the number,
    // and the second uses an SQL expression that reads it, so the number never has to travel
    // through the client in between. The draw must stand first. ExecBatch fills firstColumn of the
    // statements in the list, which is how the caller learns the number afterwards.
    const auto post = [&](const QString& counter, const QString& table) {
        Db().BeginTrans();
        QList<BatchStatement> batch{Dialect().DrawCounterForRows(counter),
                                    {u"INSERT INTO FIS (FISNO, MASA) VALUES (%1, ?)"_s.arg(
                                         Dialect().DrawnCounterValue(counter)),
                                     {table}}};
        Db().ExecBatch(batch);
        Db().CommitTrans();
        return batch.front().firstColumn.value(0);
    };
    EXPECT_EQ(post(u"FIS"_s, u"M1"_s).toInt(), 42);
    EXPECT_EQ(post(u"FIS"_s, u"M2"_s).toInt(), 43);
    // Here a NULL counter gives no number, whereas DrawCounter would start it at 1. This post
    // comes after two successful ones on the same connection, so a value left over from them would
    // show up in this row.
    EXPECT_TRUE(post(u"BOS"_s, u"M3"_s).isNull());
    EXPECT_EQ(Db().Scalar(u"SELECT FISNO FROM FIS WHERE MASA = 'M1'"_s).toInt(), 42);
    EXPECT_EQ(Db().Scalar(u"SELECT FISNO FROM FIS WHERE MASA = 'M2'"_s).toInt(), 43);
    EXPECT_TRUE(Db().Scalar(u"SELECT FISNO FROM FIS WHERE MASA = 'M3'"_s).isNull());
    // Two draws moved the counter from 42 to 44; the post on BOS did not touch it.
    EXPECT_EQ(Sirano(u"FIS"_s).toInt(), 44);
}

TEST_P(SqlDialectTest, DrawWithoutCounterTableFailsAndLeavesNoTransactionOpen)
{
    // PostgreSQL refuses further statements in a transaction that has failed, so a transaction
    // left open here would make the CREATE TABLE below fail too.
    EXPECT_THROW(Dialect().DrawCounter(Db(), u"ADISYON"_s), EDatabaseError);
    // The connection is usable afterwards.
    CreateCounters();
    EXPECT_EQ(Dialect().DrawCounter(Db(), u"ADISYON"_s), 1);
}

TEST_P(SqlDialectTest, ResultColumnsAreTypedFromTheTable)
{
    Db().Exec(u"CREATE TABLE T (ID INT NOT NULL PRIMARY KEY, AD NVARCHAR(20), TARIH DATETIME, FIYAT FLOAT, "
              u"AKTIF BIT, NOTU NTEXT)"_s);
    // The table is empty, so the types cannot be worked out from values and have to come from the
    // declared columns.
    QSqlQuery query = Db().Exec(u"SELECT ID, AD, TARIH, FIYAT, AKTIF, NOTU FROM T"_s);
    const std::vector<ResultColumn> columns = Dialect().DescribeResult(query);
    // Unbounded text has size 0 here, while Columns reports -1 for the same NTEXT type.
    const struct
    {
        QString name;
        TFieldType type;
        int size;
    } expected[] = {
        {u"ID"_s, ftInteger, 0},  {u"AD"_s, ftString, 20},     {u"TARIH"_s, ftDateTime, 0},
        {u"FIYAT"_s, ftFloat, 0}, {u"AKTIF"_s, ftSmallint, 0}, {u"NOTU"_s, ftMemo, 0},
    };
    ASSERT_EQ(columns.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(columns[i].name, expected[i].name);
        EXPECT_EQ(columns[i].type, expected[i].type) << expected[i].name.toStdString();
        EXPECT_EQ(columns[i].size, expected[i].size) << expected[i].name.toStdString();
    }
}

TEST_P(SqlDialectTest, BoundDatesAndDateLiteralsMeetInTheStoredForm)
{
    Db().Exec(u"CREATE TABLE T (ID INT NOT NULL PRIMARY KEY, TARIH DATETIME)"_s);
    // The 250 milliseconds are there so that any path that drops them no longer matches the
    // others.
    const QDateTime moment(QDate(2026, 12, 13), QTime(14, 30, 5, 250));
    Db().Exec(u"INSERT INTO T (ID, TARIH) VALUES (1, ?)"_s, {moment});
    Db().Exec(u"INSERT INTO T (ID, TARIH) VALUES (2, ?)"_s, {moment.date()});
    Db().Exec(u"INSERT INTO T (ID, TARIH) VALUES (3, "_s + Dialect().DateTimeLiteral(moment) + u')');
    Db().Exec(u"INSERT INTO T (ID, TARIH) VALUES (4, "_s + Dialect().DateLiteral(moment.date()) + u')');
    // A time alone is a time of SQL Server's base date.
    Db().Exec(u"INSERT INTO T (ID, TARIH) VALUES (5, ?)"_s, {QTime(8, 15)});
    // Finds rows by equality inside the database. Where dates are stored as text, a bound value
    // and a literal match only if both were written in exactly the same form.
    const auto ids = [&](const QString& literal) {
        QStringList found;
        QSqlQuery query = Db().Exec(u"SELECT ID FROM T WHERE TARIH = "_s + literal + u" ORDER BY ID"_s);
        while (Db().Next(query))
            found.append(query.value(0).toString());
        return found.join(u',');
    };
    // Rows 1 and 3 hold the full moment, one bound and one as a literal. Rows 2 and 4 hold
    // midnight of that day, so the two pairs must not mix.
    EXPECT_EQ(ids(Dialect().DateTimeLiteral(moment)), u"1,3"_s);
    EXPECT_EQ(ids(Dialect().DateLiteral(moment.date())), u"2,4"_s);
    EXPECT_EQ(ids(Dialect().DateTimeLiteral(QDateTime(QDate(1900, 1, 1), QTime(8, 15)))), u"5"_s);
    EXPECT_EQ(Dialect().StoredDateTimeText(moment), u"2026-12-13 14:30:05.250"_s);
    // Every part padded to its width.
    const std::pair<QDateTime, QString> stored[] = {
        {QDateTime(QDate(900, 2, 3), QTime(4, 5, 6, 7)), u"0900-02-03 04:05:06.007"_s},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), u"1900-01-01 00:00:00.000"_s},
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)), u"9999-12-31 23:59:59.999"_s},
    };
    for (const auto& [value, text] : stored)
        EXPECT_EQ(Dialect().StoredDateTimeText(value), text);
    // An invalid date gives a null string as stored text, but the bare word NULL as a literal, so
    // the result can be put straight into a statement.
    EXPECT_TRUE(Dialect().StoredDateTimeText(QDateTime()).isNull());
    EXPECT_EQ(Dialect().DateLiteral(QDate()), u"NULL"_s);
    EXPECT_EQ(Dialect().DateTimeLiteral(QDateTime()), u"NULL"_s);
}

TEST_P(SqlDialectTest, DatabaseExistsOnlyForTheDatabaseThatIsThere)
{
    const ConnectionDescriptor here = *ConnectionDescriptor::Parse(Db().ConnectionString());
    const auto server = TestPostgresServer();
    const QString password = server ? server->password : QString();
    EXPECT_TRUE(TSorvanaDB::DatabaseExists(here, password));
    // Both fields are changed because the backends identify a database differently: SQLite by its
    // file, PostgreSQL by the catalog name, which serves as the schema.
    ConnectionDescriptor missing = here;
    missing.catalog = u"KX_NO_SUCH_DB"_s;
    missing.file = QDir(TempPath()).filePath(u"KX_NO_SUCH_DB.db"_s);
    // Opening a missing file with SQLite normally creates it, which would turn the second answer
    // into true.
    EXPECT_FALSE(TSorvanaDB::DatabaseExists(missing, password));
    // Asking creates nothing: the answer stays the same.
    EXPECT_FALSE(TSorvanaDB::DatabaseExists(missing, password));
    EXPECT_FALSE(QFileInfo::exists(missing.file));
}

TEST_P(SqlDialectTest, TheConnectionAsksTheDialectOfItsBackend)
{
    // Compares addresses, not contents: each backend has one shared dialect object, and the
    // connection must hand out that very object.
    EXPECT_EQ(&Db().Dialect(), &DialectFor(Backend()));
    EXPECT_EQ(Db().Dialect().Backend(), Backend());
    // The default backend's dialect before a connection string is set.
    TSorvanaDB fresh(u"FRESH"_s);
    EXPECT_EQ(&fresh.Dialect(), &DialectFor(SqlBackend::Sqlite));
}

// One driver error and the kind it must become. The native code is SQLite's result number as text
// or PostgreSQL's five-character SQLSTATE, and is empty when the driver supplied none.
struct ErrorKindCase
{
    SqlBackend backend;
    const char* nativeCode;
    QSqlError::ErrorType type;
    EDatabaseError::Kind kind;
};

TEST(SqlDialectErrors, KindsComeFromTheNativeCodeAndTheDriversClass)
{
    using Kind = EDatabaseError::Kind;
    // The native code decides first and the driver's class counts only when there is no code:
    // SQLite code 1 stays Statement although the driver calls it a connection error. SQLite's
    // extended codes keep the basic code in their low byte, so 261 = 256 + 5 is still busy, 1544 =
    // 6 * 256 + 8 is still read-only and 2067 = 8 * 256 + 19 is a constraint failure.
    const ErrorKindCase cases[] = {
        {SqlBackend::Sqlite, "5", QSqlError::StatementError, Kind::Locked},            // busy
        {SqlBackend::Sqlite, "261", QSqlError::StatementError, Kind::Locked},          // busy, recovering
        {SqlBackend::Sqlite, "6", QSqlError::StatementError, Kind::Locked},            // table locked
        {SqlBackend::Sqlite, "14", QSqlError::ConnectionError, Kind::ReadOnly},   // cannot open or create
        {SqlBackend::Sqlite, "8", QSqlError::StatementError, Kind::ReadOnly},     // read-only database
        {SqlBackend::Sqlite, "1544", QSqlError::StatementError, Kind::ReadOnly},  // read-only folder
        {SqlBackend::Sqlite, "13", QSqlError::StatementError, Kind::DiskFull},
        {SqlBackend::Sqlite, "11", QSqlError::StatementError, Kind::Damaged},     // damaged page
        {SqlBackend::Sqlite, "26", QSqlError::StatementError, Kind::Damaged},     // not a database
        {SqlBackend::Sqlite, "778", QSqlError::StatementError, Kind::ConnectionFailed}, // write failed
        // A failure while rows are read is filed as a connection error by the driver.
        {SqlBackend::Sqlite, "1", QSqlError::ConnectionError, Kind::Statement},
        {SqlBackend::Sqlite, "2067", QSqlError::StatementError, Kind::Statement}, // unique key
        {SqlBackend::Sqlite, "", QSqlError::ConnectionError, Kind::ConnectionFailed},
        {SqlBackend::Sqlite, "", QSqlError::StatementError, Kind::Statement},
        {SqlBackend::Postgres, "08006", QSqlError::StatementError, Kind::ConnectionFailed},
        {SqlBackend::Postgres, "57P01", QSqlError::StatementError, Kind::ConnectionFailed}, // server shut down
        {SqlBackend::Postgres, "57P03", QSqlError::StatementError, Kind::ConnectionFailed}, // cannot connect now
        {SqlBackend::Postgres, "28P01", QSqlError::ConnectionError, Kind::LoginFailed},
        {SqlBackend::Postgres, "3D000", QSqlError::ConnectionError, Kind::DatabaseMissing},
        {SqlBackend::Postgres, "3F000", QSqlError::StatementError, Kind::DatabaseMissing},
        {SqlBackend::Postgres, "55P03", QSqlError::StatementError, Kind::Locked},
        {SqlBackend::Postgres, "40P01", QSqlError::StatementError, Kind::Locked}, // deadlock
        {SqlBackend::Postgres, "57014", QSqlError::StatementError, Kind::TimedOut}, // statement time-out
        {SqlBackend::Postgres, "25006", QSqlError::StatementError, Kind::ReadOnly}, // read-only transaction
        {SqlBackend::Postgres, "53100", QSqlError::StatementError, Kind::DiskFull},
        {SqlBackend::Postgres, "XX001", QSqlError::StatementError, Kind::Damaged}, // data corrupted
        {SqlBackend::Postgres, "XX002", QSqlError::StatementError, Kind::Damaged}, // index corrupted
        {SqlBackend::Postgres, "23505", QSqlError::StatementError, Kind::Statement},
        {SqlBackend::Postgres, "", QSqlError::ConnectionError, Kind::ConnectionFailed},
        {SqlBackend::Postgres, "", QSqlError::StatementError, Kind::Statement},
    };
    for (const ErrorKindCase& c : cases) {
        // The error is built by hand, so neither backend needs to be running for this test.
        const QSqlError error(u"driver"_s, u"database"_s, c.type, QString::fromLatin1(c.nativeCode));
        EXPECT_EQ(DialectFor(c.backend).ClassifyError(error), c.kind)
            << BackendName(c.backend).toStdString() << " " << c.nativeCode;
        // The exception class must reach the same verdict as the dialect, whichever of the two a
        // caller asks.
        EXPECT_EQ(EDatabaseError::Classify(error, c.backend), c.kind)
            << BackendName(c.backend).toStdString() << " " << c.nativeCode;
    }
}

TEST(SqlDialectConnections, DescriptionAndPasswordFollowTheBackend)
{
    ConnectionDescriptor file;
    file.backend = SqlBackend::Sqlite;
    file.catalog = u"OTEL"_s;
    file.file = u"/site/DB/OTEL.db"_s;
    ConnectionDescriptor server;
    server.backend = SqlBackend::Postgres;
    server.server = u"db1:5433"_s;
    server.cluster = u"kavix"_s;
    server.catalog = u"OTEL"_s;
    // SQLite is described by its file path. PostgreSQL is described by server with port, cluster
    // and schema, the schema in lower case: OTEL appears as otel.
    EXPECT_EQ(DialectFor(SqlBackend::Sqlite).DescribeDatabase(file), u"SQLite /site/DB/OTEL.db"_s);
    EXPECT_EQ(DialectFor(SqlBackend::Postgres).DescribeDatabase(server), u"PostgreSQL db1:5433/kavix şema otel"_s);
    EXPECT_FALSE(DialectFor(SqlBackend::Sqlite).NeedsServerPassword());
    EXPECT_TRUE(DialectFor(SqlBackend::Postgres).NeedsServerPassword());
}

// GoogleTest runs parameterised tests only for a suite that has been instantiated; this line does
// so for both backends.
KAVIX_BOTH_BACKENDS(SqlDialectTest);

} // namespace
