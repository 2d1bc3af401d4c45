/*
 * Checks that a connection which has already read a table works with columns added later through a
 * second connection. Each test creates STOK, inserts one row and queries it on Db(), then opens
 * another TSorvanaDB on the same connection string to alter and update the table. Control then
 * returns to Db(), whose next statements must see the new layout, first through SELECT * and then
 * through statements that name their columns.
 */
#include "dbtest.h"
#include "tsorvanadb.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Another terminal changes a table's layout while this one holds the old layout.
class SchemaChangeTest : public DbTest
{
};

TEST_P(SchemaChangeTest, AnotherConnectionsNewColumnIsSeenAtOnce)
{
    Db().Exec(QStringLiteral("CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(20))"));
    Db().Exec(QStringLiteral("INSERT INTO STOK (STOKID, ADI) VALUES (1, N'Çay')"));
    {
        // The inner scope destroys this query before the ALTER statements, so its open result set
        // cannot hold them up.
        QSqlQuery before = Db().Exec(QStringLiteral("SELECT * FROM STOK"));
        ASSERT_TRUE(before.next());
        EXPECT_EQ(before.record().count(), 2);
    }

    TSorvanaDB other(QStringLiteral("OTHER"));
    other.SetConnectionString(Db().ConnectionString());
    // Adds EK1 to EK8, so the two original columns become 10 and EK8 lands at zero-based index 9.
    for (int i = 1; i <= 8; ++i)
        other.Exec(QStringLiteral("ALTER TABLE STOK ADD EK%1 NVARCHAR(200)").arg(i));
    other.Exec(QStringLiteral("UPDATE STOK SET EK8 = N'sekizinci sütun'"));

    QSqlQuery after = Db().Exec(QStringLiteral("SELECT * FROM STOK"));
    ASSERT_TRUE(after.next());
    // Fatal on mismatch, because value(9) below is meaningless with fewer than ten columns.
    ASSERT_EQ(after.record().count(), 10);
    EXPECT_EQ(after.value(9).toString(), QStringLiteral("sekizinci sütun"));
}

TEST_P(SchemaChangeTest, StatementsNamingTheirColumnsSeeAnotherConnectionsChange)
{
    Db().Exec(QStringLiteral("CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(20))"));
    Db().Exec(QStringLiteral("INSERT INTO STOK (STOKID, ADI) VALUES (1, N'Çay')"));
    // Run once under the old layout so that the identical text can be repeated after the change.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT ADI FROM STOK WHERE STOKID = ?"), {1}).toString(), QStringLiteral("Çay"));

    TSorvanaDB other(QStringLiteral("OTHER"));
    other.SetConnectionString(Db().ConnectionString());
    other.Exec(QStringLiteral("ALTER TABLE STOK ADD EK1 NVARCHAR(200)"));
    other.Exec(QStringLiteral("ALTER TABLE STOK ADD EK2 INT"));
    other.Exec(QStringLiteral("UPDATE STOK SET EK1 = N'birinci', EK2 = 7"));

    // The same text as before, and texts naming the new columns, on this connection.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT ADI FROM STOK WHERE STOKID = ?"), {1}).toString(), QStringLiteral("Çay"));
    Db().Exec(QStringLiteral("INSERT INTO STOK (STOKID, ADI, EK1, EK2) VALUES (?, ?, ?, ?)"),
              {2, QStringLiteral("Süt"), QStringLiteral("ikinci"), 8});
    // ORDER BY fixes the row order the checks rely on: STOKID 1 with the other connection's
    // values, then 2.
    QSqlQuery rows = Db().Exec(QStringLiteral("SELECT ADI, EK1, EK2 FROM STOK ORDER BY STOKID"));
    ASSERT_TRUE(rows.next());
    ASSERT_EQ(rows.record().count(), 3);
    EXPECT_EQ(rows.value(1).toString(), QStringLiteral("birinci"));
    EXPECT_EQ(rows.value(2).toInt(), 7);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), QStringLiteral("Süt"));
    EXPECT_EQ(rows.value(1).toString(), QStringLiteral("ikinci"));
    EXPECT_EQ(rows.value(2).toInt(), 8);
    EXPECT_FALSE(rows.next());
}

KAVIX_BOTH_BACKENDS(SchemaChangeTest);

} // namespace
