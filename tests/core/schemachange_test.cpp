/*
 * Checks that a connection which has already read a table with SELECT * picks up columns that a
 * second connection adds later.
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
        // The inner block ends this query's life before the table is altered, so it holds no open
        // result during the ALTER.
        QSqlQuery before = Db().Exec(QStringLiteral("SELECT * FROM STOK"));
        ASSERT_TRUE(before.next());
        EXPECT_EQ(before.record().count(), 2);
    }

    TSorvanaDB other(QStringLiteral("OTHER"));
    other.SetConnectionString(Db().ConnectionString());
    for (int i = 1; i <= 8; ++i)
        other.Exec(QStringLiteral("ALTER TABLE STOK ADD EK%1 NVARCHAR(200)").arg(i));
    other.Exec(QStringLiteral("UPDATE STOK SET EK8 = N'sekizinci sütun'"));

    QSqlQuery after = Db().Exec(QStringLiteral("SELECT * FROM STOK"));
    ASSERT_TRUE(after.next());
    ASSERT_EQ(after.record().count(), 10);
    // Index 9 is the last of ten columns: STOKID and ADI are 0 and 1, EK1 to EK8 are 2 to 9.
    EXPECT_EQ(after.value(9).toString(), QStringLiteral("sekizinci sütun"));
}

KAVIX_BOTH_BACKENDS(SchemaChangeTest);

} // namespace
