#include "dbtest.h"
#include "edatabaseerror.h"
#include "sqldialect.h"
#include "tsorvanadb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class SqlDialectTest : public DbTest
{
protected:
    const SqlDialect& Dialect() { return DialectFor(Db()); }

    void CreateCounters()
    {
        Db().Exec(u"CREATE TABLE SAYACLAR (TABLENAME NVARCHAR(50) NOT NULL PRIMARY KEY, SIRANO INT)"_s);
    }

    QVariant Sirano(const QString& name)
    {
        return Db().Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"_s, {name});
    }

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
        auto setup = Connect(other);
        setup->Exec(u"CREATE TABLE SIRKETLER (ID INT NOT NULL PRIMARY KEY, SIRKETADI NVARCHAR(20))"_s);
    }
    EXPECT_TRUE(Dialect().TableExists(Db(), other + u".SIRKETLER"_s));
    EXPECT_TRUE(Dialect().TableExists(Db(), other + u".DBO.SIRKETLER"_s));
    EXPECT_FALSE(Dialect().TableExists(Db(), u"SIRKETLER"_s));
    EXPECT_FALSE(Dialect().TableExists(Db(), u"NOWHERE.SIRKETLER"_s));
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
        u"GRUPID INT NULL, KISA NCHAR(3))"_s);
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
    EXPECT_EQ(columns[12].typeName, u"NCHAR"_s);
    EXPECT_TRUE(Dialect().Columns(Db(), u"YOKTABLO"_s).isEmpty());
}

TEST(SqlDialectDefaults, CatalogueDefaultsAreNormalised)
{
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
    EXPECT_TRUE(Dialect().InsertOrIgnore(Db(), u"KV"_s, {u"K"_s, u"V"_s}, {u"a"_s, u"ilk"_s}));
    EXPECT_FALSE(Dialect().InsertOrIgnore(Db(), u"[KV]"_s, {u"K"_s, u"V"_s}, {u"a"_s, u"ikinci"_s}));
    EXPECT_TRUE(Dialect().InsertOrIgnore(Db(), u"KV"_s, {u"K"_s, u"V"_s}, {u"b"_s, u"o'nu"_s}));
    EXPECT_EQ(Db().Scalar(u"SELECT V FROM KV WHERE K = 'a'"_s).toString(), u"ilk"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT V FROM KV WHERE K = 'b'"_s).toString(), u"o'nu"_s);
    EXPECT_THROW(Dialect().InsertOrIgnore(Db(), u"YOK"_s, {u"K"_s}, {u"a"_s}), EDatabaseError);
}

TEST_P(SqlDialectTest, DrawTakesAndAdvancesTheCounter)
{
    CreateCounters();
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
        EXPECT_EQ(Dialect().DrawCounter(Db(), c.name, c.table, c.column), c.first + 1)
            << c.name.toStdString();
    }
    // A counter behind the table is not moved: only a missing counter starts from the table.
    Db().Exec(u"INSERT INTO STOK (STOKID) VALUES (500)"_s);
    EXPECT_EQ(Dialect().DrawCounter(Db(), u"STOK"_s, u"STOK"_s, u"STOKID"_s), 44);
}

TEST_P(SqlDialectTest, DrawJoinsTheCallersTransaction)
{
    CreateCounters();
    EXPECT_EQ(Dialect().DrawCounter(Db(), u"CARIEVRAKNO"_s), 1);
    Db().BeginTrans();
    EXPECT_EQ(Dialect().DrawCounter(Db(), u"CARIEVRAKNO"_s), 2);
    EXPECT_EQ(Db().TransactionDepth(), 1);
    Db().RollbackTrans();
    EXPECT_EQ(Dialect().DrawCounter(Db(), u"CARIEVRAKNO"_s), 2);
    EXPECT_FALSE(Db().InTransaction());
}

TEST_P(SqlDialectTest, DrawWithoutCounterTableFailsAndLeavesNoTransactionOpen)
{
    EXPECT_THROW(Dialect().DrawCounter(Db(), u"ADISYON"_s), EDatabaseError);
    // The connection is usable afterwards.
    CreateCounters();
    EXPECT_EQ(Dialect().DrawCounter(Db(), u"ADISYON"_s), 1);
}

TEST_P(SqlDialectTest, ResultColumnsAreTypedFromTheTable)
{
    Db().Exec(u"CREATE TABLE T (ID INT NOT NULL PRIMARY KEY, AD NVARCHAR(20), TARIH DATETIME, FIYAT FLOAT, "
              u"AKTIF BIT, NOTU NTEXT)"_s);
    QSqlQuery query = Db().Exec(u"SELECT ID, AD, TARIH, FIYAT, AKTIF, NOTU FROM T"_s);
    const std::vector<ResultColumn> columns = Dialect().DescribeResult(query);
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

KAVIX_BOTH_BACKENDS(SqlDialectTest);

} // namespace
