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
    // Rows joined by ";", columns by "|", NULL for a null value; or, with `refused`, what
    // the rewrite error names.
    const char* expected;
    bool refused = false;
};

GroupCase Refused(const char* sql, const char* construct)
{
    return {sql, construct, true};
}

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
        Db().Exec(u"INSERT INTO GRP (ID, C, N) VALUES (1, N'Ali', 10), (2, N'ALİ', "
                  u"20), (3, N'Veli', 5), "
                  u"(4, N'ılık', 7), (5, NULL, 1)"_s);
        Db().Exec(u"CREATE TABLE TARIH (ID INT NOT NULL PRIMARY KEY, DT DATETIME "
                  u"NULL, K NVARCHAR(10) NULL, "
                  u"MM INT NULL)"_s);
        Db().Exec(u"INSERT INTO TARIH (ID, DT, K, MM) VALUES (1, '2024-03-05 14:30:00', "
                  u"N'a b', 7), "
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
        const QString expected = QString::fromUtf8(c.expected);
        try {
            const QString rows = Rows(sql);
            if (c.refused)
                ADD_FAILURE() << "not refused; rows " << rows.toStdString();
            else
                EXPECT_EQ(rows.toStdString(), expected.toStdString());
        } catch (const EDatabaseError& e) {
            if (!c.refused) {
                ADD_FAILURE() << e.Message().toStdString() << " | " << e.Detail().toStdString();
                return;
            }
            EXPECT_EQ(e.ErrorKind(), EDatabaseError::Kind::Rewrite) << e.Detail().toStdString();
            EXPECT_TRUE(e.Message().contains(expected)) << e.Message().toStdString();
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
        {"SELECT 'u' FROM GRP HAVING COUNT(*) > 3 UNION ALL SELECT 'v' FROM GRP "
         "HAVING COUNT(*) > 30",
         "u"},
        {"SELECT COUNT(*) FROM TARIH HAVING COUNT(*) = 3 UNION ALL SELECT 7 FROM "
         "GRP HAVING COUNT(*) = 5",
         "3;7"},
    });
}

TEST_P(SqlGrouping, ARepeatOfAGroupedExpressionIsTheSameExpression)
{
    CheckAll({
        // Qualified or not, in other case, bracketed, spaced otherwise.
        {"SELECT lower(t.C), count(C) FROM GRP t GROUP BY lower(C) ORDER BY "
         "lower(t.C)",
         "NULL|0;ali|2;ılık|1;veli|1"},
        {"SELECT LOWER(t.C), COUNT(*) FROM GRP t GROUP BY LOWER(C) ORDER BY 2 "
         "DESC, 1",
         "ali|2;NULL|1;ılık|1;veli|1"},
        {"SELECT LOWER([C]), COUNT(*) FROM GRP GROUP BY lower(  c  ) ORDER BY 1",
         "NULL|1;ali|2;ılık|1;veli|1"},
        {"SELECT LOWER(LEFT(GRP.C, 2)), COUNT(*) FROM dbo.GRP GROUP BY LEFT(C, "
         "2) ORDER BY LEFT(dbo.GRP.C, 2)",
         "NULL|1;al|2;ıl|1;ve|1"},
        {"SELECT UPPER(ISNULL(g.C, '-')), COUNT(*) FROM GRP g GROUP BY ISNULL(C, "
         "'-') ORDER BY ISNULL(g.c, '-')",
         "-|1;ALİ|2;ILIK|1;VELİ|1"},
        {"SELECT LOWER(SUBSTRING(g.C, 2, 2)), COUNT(*) FROM GRP g GROUP BY "
         "SUBSTRING(C, 2, 2) ORDER BY 1",
         "NULL|1;el|1;lı|1;li|2"},
        {"SELECT CAST(g.N AS VARCHAR(10)) + 'x', COUNT(*) FROM GRP g GROUP BY "
         "CAST(N AS VARCHAR(10)) + 'x' "
         "ORDER BY 1",
         "10x|1;1x|1;20x|1;5x|1;7x|1"},
        {"SELECT CASE WHEN g.N > 6 THEN 'b' ELSE 's' END, COUNT(*) FROM GRP g "
         "GROUP BY case when N>6 then 'b' else 's' end ORDER BY 1",
         "b|3;s|2"},
        {"SELECT COUNT(*) FROM GRP g GROUP BY LEFT(g.C, 2) HAVING LEFT(C, 2) = "
         "'al'",
         "2"},
        {"SELECT COUNT(*) FROM GRP g GROUP BY LEFT(g.C, 2) HAVING LOWER(LEFT(c, "
         "2)) + '.' = 'al.'",
         "2"},
        // Expressions over grouped columns and grouped expressions.
        {"SELECT UPPER(C) + 'x', COUNT(*) FROM GRP GROUP BY C ORDER BY C", "NULL|1;ALİx|2;ILIKx|1;VELİx|1"},
        {"SELECT UPPER(LEFT(g.C, 2)) + '.', COUNT(*) FROM GRP g GROUP BY LEFT(C, "
         "2) ORDER BY LEFT(g.C, 2)",
         "NULL|1;AL.|2;IL.|1;VE.|1"},
        {"SELECT N * 2, COUNT(*) FROM GRP GROUP BY N ORDER BY 1", "2|1;10|1;14|1;20|1;40|1"},
        // Dates: one date part by two names.
        {"SELECT CONVERT(VARCHAR(10), t.DT, 104), COUNT(*) FROM TARIH t GROUP BY "
         "CONVERT(VARCHAR(10), DT, 104) "
         "ORDER BY 1",
         "01.01.2025|1;05.03.2024|2"},
        {"SELECT DATEPART(mm, t.DT), COUNT(*) FROM TARIH t GROUP BY "
         "DATEPART(month, DT) ORDER BY 1",
         "1|1;3|2"},
        {"SELECT YEAR(t.DT), COUNT(*) FROM TARIH t GROUP BY YEAR(DT) ORDER BY "
         "YEAR(t.DT)",
         "2024|2;2025|1"},
        // 'a ' and 'a' are one group.
        {"SELECT COUNT(*) FROM TARIH t GROUP BY LEFT(K, 2) ORDER BY LEFT(t.K, 2)", "2;1"},
        {"SELECT LEN(LEFT(t.K, 2)), COUNT(*) FROM TARIH t GROUP BY LEFT(K, 2) "
         "ORDER BY 2 DESC",
         "1|2;1|1"},
        {"SELECT COUNT(*) FROM (SELECT LEFT(K, 2) AS X FROM TARIH t GROUP BY "
         "LEFT(t.K, 2) "
         "UNION ALL SELECT LEFT(g.C, 2) FROM GRP g GROUP BY LEFT(C, 2)) U",
         "6"},
        {"SELECT DISTINCT LOWER(LEFT(C, 2)) FROM GRP g ORDER BY LOWER(LEFT(g.C, "
         "2))",
         "NULL;al;ıl;ve"},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT LEFT(t.K, 2) AS X FROM TARIH t) "
         "D",
         "2"},
    });
}

TEST_P(SqlGrouping, GroupedTextWrittenIntoATableKeepsOneRowAGroup)
{
    Db().Exec(u"CREATE TABLE OZET (K NVARCHAR(10) NULL, N INT NULL)"_s);
    Db().Exec(u"INSERT INTO OZET (K, N) SELECT LEFT(t.K, 2), COUNT(*) FROM TARIH t GROUP BY LEFT(K, 2)"_s);
    Check({"SELECT N FROM OZET ORDER BY N", "1;2"});
}

TEST_P(SqlGrouping, GroupingSqlServerAcceptsStaysAccepted)
{
    CheckAll({
        {"SELECT LOWER(C), (SELECT MAX(N) FROM GRP) FROM GRP GROUP BY C ORDER BY "
         "C",
         "NULL|20;ali|20;ılık|20;veli|20"},
        {"SELECT (SELECT COUNT(*) FROM GRP x WHERE x.C = g.C) FROM GRP g ORDER "
         "BY g.ID",
         "2;2;1;1;0"},
        {"SELECT COUNT(*) FROM GRP g WHERE N > (SELECT AVG(N) FROM GRP x WHERE "
         "x.C = g.C)",
         "1"},
        {"SELECT COUNT(*) FROM GRP WHERE ID IN (SELECT MAX(ID) FROM GRP GROUP BY "
         "C)",
         "4"},
        {"SELECT * FROM GRP GROUP BY ID, C, N ORDER BY ID", "1|Ali|10;2|ALİ|20;3|Veli|5;4|ılık|7;5|NULL|1"},
        {"SELECT g.* FROM GRP g GROUP BY g.ID, C, N ORDER BY ID",
         "1|Ali|10;2|ALİ|20;3|Veli|5;4|ılık|7;5|NULL|1"},
        {"SELECT N FROM GRP GROUP BY C, N ORDER BY 1", "1;5;7;10;20"},
        {"SELECT LOWER(C) AS K, COUNT(*) AS M FROM GRP GROUP BY C ORDER BY M "
         "DESC, K",
         "ali|2;NULL|1;ılık|1;veli|1"},
        {"SELECT LOWER(LEFT(C, 2)) AS K, COUNT(*) FROM GRP GROUP BY LEFT(C, 2) "
         "ORDER BY K DESC",
         "ve|1;ıl|1;al|2;NULL|1"},
        {"SELECT LOWER(C), LEN(K), COUNT(*) FROM GRP g JOIN TARIH t ON t.ID = "
         "g.ID GROUP BY g.C, t.K "
         "ORDER BY 1, 2",
         "ali|1|1;ali|3|1;veli|1|1"},
        {"SELECT COUNT(DISTINCT C) FROM GRP", "3"},
        {"SELECT LOWER(C), COUNT(*) OVER () FROM GRP GROUP BY C ORDER BY C", "NULL|4;ali|4;ılık|4;veli|4"},
        {"SELECT SUM(N) OVER (PARTITION BY C) FROM GRP ORDER BY ID", "30;30;5;7;1"},
        // A date part, a type and a style are no columns, even where a column has that
        // name.
        {"SELECT DATEPART(mm, MAX(DT)) FROM TARIH", "1"},
        {"SELECT DATEDIFF(mm, MIN(DT), MAX(DT)) FROM TARIH", "10"},
        {"SELECT CONVERT(VARCHAR(10), MAX(DT), 104) FROM TARIH", "01.01.2025"},
        {"SELECT YEAR(CAST(MAX(DT) AS DATE)) FROM TARIH", "2025"},
        {"SELECT MAX(MM) FROM TARIH", "9"},
        // DISTINCT sorted by what it selects.
        {"SELECT DISTINCT g.N FROM GRP g ORDER BY N", "1;5;7;10;20"},
        {"SELECT DISTINCT N AS K FROM GRP ORDER BY K DESC", "20;10;7;5;1"},
        {"SELECT DISTINCT N FROM GRP ORDER BY 1", "1;5;7;10;20"},
        {"SELECT DISTINCT LOWER(C) FROM GRP ORDER BY LOWER(C)", "NULL;ali;ılık;veli"},
    });
}

TEST_P(SqlGrouping, GroupingSqlServerRefusesNamesWhatItRefuses)
{
    CheckAll({
        // A column neither grouped nor aggregated: SQLite would give one row's value.
        Refused("SELECT C, ID FROM GRP GROUP BY C", "(ID)"),
        Refused("SELECT C, COUNT(*) FROM GRP", "(C)"),
        Refused("SELECT g.C, COUNT(*) FROM GRP g", "(g.C)"),
        Refused("SELECT LEFT(C, 3), COUNT(*) FROM GRP GROUP BY LEFT(C, 2)", "(C)"),
        Refused("SELECT N, COUNT(*) FROM GRP GROUP BY N * 2", "(N)"),
        Refused("SELECT MAX(N) FROM GRP HAVING C = 'a'", "(C)"),
        Refused("SELECT 1 FROM GRP HAVING N > 1", "(N)"),
        Refused("SELECT COUNT(*) FROM GRP GROUP BY C HAVING N > 1", "(N)"),
        Refused("SELECT COUNT(*) FROM GRP ORDER BY C", "(C)"),
        Refused("SELECT C FROM GRP ORDER BY COUNT(*)", "(C)"),
        Refused("SELECT COUNT(*) FROM GRP GROUP BY C ORDER BY N", "(N)"),
        Refused("SELECT * FROM GRP GROUP BY ID", "(GRP.C)"),
        Refused("SELECT * FROM GRP HAVING COUNT(*) > 0", "(GRP.ID)"),
        Refused("SELECT COUNT(*) FROM (SELECT C, ID FROM GRP GROUP BY C) X", "(ID)"),
        // GROUP BY an alias or a constant, which the engines read as the item or its
        // position.
        Refused("SELECT LOWER(C) AS K, COUNT(*) FROM GRP GROUP BY K", "GROUP BY içinde takma ad (K)"),
        Refused("SELECT C, COUNT(*) AS K FROM GRP GROUP BY C HAVING K > 1", "HAVING içinde takma ad (K)"),
        Refused("SELECT C, COUNT(*) FROM GRP GROUP BY 1", "GROUP BY içinde sütunsuz ifade (1)"),
        Refused("SELECT COUNT(*) FROM GRP GROUP BY 'a'", "GROUP BY içinde sütunsuz ifade"),
        Refused("SELECT COUNT(*) FROM GRP GROUP BY ?", "GROUP BY içinde sütunsuz ifade (?)"),
        Refused("SELECT COUNT(*) FROM GRP GROUP BY (SELECT 1)", "GROUP BY içinde alt sorgu"),
        Refused("SELECT COUNT(*) FROM GRP GROUP BY COUNT(*)", "GROUP BY içinde toplama işlevi (COUNT)"),
        // Aggregates where rows are still being chosen, of aggregates, of subqueries.
        Refused("SELECT C FROM GRP WHERE COUNT(*) > 1", "WHERE içinde toplama işlevi (COUNT)"),
        Refused("SELECT COUNT(*) FROM GRP WHERE SUM(N) > 1", "WHERE içinde toplama işlevi (SUM)"),
        Refused("SELECT COUNT(*) FROM GRP g JOIN TARIH t ON MAX(t.ID) = g.ID",
                "JOIN ... ON içinde toplama işlevi (MAX)"),
        Refused("UPDATE GRP SET N = MAX(N)", "UPDATE içinde toplama işlevi (MAX)"),
        Refused("DELETE FROM GRP WHERE COUNT(*) > 1", "DELETE içinde toplama işlevi (COUNT)"),
        Refused("SELECT MAX(COUNT(*)) FROM GRP GROUP BY C",
                "toplama işlevi içinde toplama işlevi (MAX(COUNT(...)))"),
        Refused("SELECT SUM((SELECT MAX(N) FROM GRP)) FROM GRP", "toplama işlevi içinde alt sorgu (SUM)"),
        // A DISTINCT result sorted by what it does not select.
        Refused("SELECT DISTINCT C FROM GRP ORDER BY ID",
                "SELECT DISTINCT listesinde olmayan ORDER BY ifadesi (ID)"),
        Refused("SELECT DISTINCT N FROM GRP ORDER BY N + 1", "(N + 1)"),
        Refused("SELECT DISTINCT LOWER(C) FROM GRP ORDER BY C", "(C)"),
    });
}

} // namespace

KAVIX_BOTH_BACKENDS(SqlGrouping);
