// Grouping and aggregates through TSorvanaDB on both backends. Each statement gives SQL
// Server's answer, worked out by hand, or, where SQL Server refuses it, a rewrite error
// that names the construct; never the engine's own error or an answer of its choosing.
#include "dbtest.h"
#include "edatabaseerror.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

struct GroupCase
{
    const char* sql;
    // Rows joined by ";", columns by "|", NULL for a null value.
    const char* expected;
};

// GRP: one name written two ways (Ali, ALİ are one group in SQL Server's Turkish
// collation), a dotless ı, and a NULL. TARIH: dates, codes whose first two letters end in a
// blank ('a b'), and a column named like a date part.
class SqlGrouping : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE GRP (ID INT NOT NULL PRIMARY KEY, C NVARCHAR(20) NULL, N INT NULL)"_s);
        Db().Exec(u"INSERT INTO GRP (ID, C, N) VALUES (1, N'Ali', 10), (2, N'ALİ', 20), (3, N'Veli', 5), "
                  u"(4, N'ılık', 7), (5, NULL, 1)"_s);
        Db().Exec(u"CREATE TABLE TARIH (ID INT NOT NULL PRIMARY KEY, DT DATETIME NULL, K NVARCHAR(10) NULL, "
                  u"MM INT NULL)"_s);
        Db().Exec(u"INSERT INTO TARIH (ID, DT, K, MM) VALUES (1, '2024-03-05 14:30:00', N'a b', 7), "
                  u"(2, '2024-03-05 10:00:00', N'a', 8), (3, '2025-01-01', N'b', 9)"_s);
    }

    QString Rows(const QString& sql)
    {
        QSqlQuery q = Db().Exec(sql);
        QStringList rows;
        while (Db().Next(q)) {
            QStringList values;
            for (int c = 0; c < q.record().count(); ++c)
                values.append(q.isNull(c) ? u"NULL"_s : q.value(c).toString());
            rows.append(values.join(u'|'));
        }
        return rows.join(u';');
    }

    void Check(const GroupCase& c)
    {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        try {
            EXPECT_EQ(Rows(sql).toStdString(), std::string(c.expected));
        } catch (const EDatabaseError& e) {
            ADD_FAILURE() << e.Message().toStdString() << " | " << e.Detail().toStdString();
        }
    }

    void CheckAll(std::initializer_list<GroupCase> cases)
    {
        for (const GroupCase& c : cases)
            Check(c);
    }
};

TEST_P(SqlGrouping, HavingWithoutGroupByMakesOneGroupOfAllRows)
{
    CheckAll({
        {"SELECT COUNT(*) FROM GRP HAVING COUNT(*) > 1", "5"},
        {"SELECT COUNT(*) FROM GRP HAVING COUNT(*) > 10", ""},
        {"SELECT SUM(N) FROM GRP HAVING MIN(N) > 0", "43"},
        {"SELECT 1 FROM GRP HAVING 1 = 1", "1"},
        {"SELECT 'x' FROM GRP HAVING COUNT(*) > 1", "x"},
        {"SELECT 'x' AS K, 2 FROM GRP HAVING MAX(N) = 20", "x|2"},
        {"SELECT 'x' FROM GRP HAVING MAX(N) > 20", ""},
        // No rows are still one group.
        {"SELECT 'x' FROM GRP WHERE ID > 100 HAVING COUNT(*) = 0", "x"},
        {"SELECT COUNT(*) FROM GRP WHERE ID > 100 HAVING 1 = 1", "0"},
        {"SELECT DISTINCT 'd' FROM GRP HAVING COUNT(*) > 0", "d"},
        {"SELECT TOP 1 'x' FROM GRP HAVING COUNT(*) > 1", "x"},
        {"SELECT TOP 50 PERCENT 'p' FROM GRP HAVING COUNT(*) > 1", "p"},
        {"SELECT (SELECT 'y' FROM GRP HAVING COUNT(*) = 5)", "y"},
        {"SELECT COUNT(*) FROM (SELECT 1 AS O FROM GRP HAVING SUM(N) > 40) X", "1"},
        {"SELECT 'u' FROM GRP HAVING COUNT(*) > 3 UNION ALL SELECT 'v' FROM GRP HAVING COUNT(*) > 30", "u"},
        {"SELECT COUNT(*) FROM TARIH HAVING COUNT(*) = 3 UNION ALL SELECT 7 FROM GRP HAVING COUNT(*) = 5",
         "3;7"},
    });
}

} // namespace

KAVIX_BOTH_BACKENDS(SqlGrouping);
