// Statements and values at the edges of what the statement path accepts: parentheses
// nested without end, very long statements.
#include "dbtest.h"
#include "edatabaseerror.h"
#include "sqlrewriter.h"
#include "tsorvanadb.h"

#include <QStringList>
#include <QVariant>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

class SqlLimitsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE KALEM (ID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(30), FIYAT FLOAT)"_s);
        for (int id = 1; id <= 3; ++id)
            Db().Exec(u"INSERT INTO KALEM (ID, ADI, FIYAT) VALUES (?, ?, ?)"_s, {id, u"Kalem %1"_s.arg(id), id * 10.0});
    }

    // The error of a statement, or nothing when it runs.
    std::optional<EDatabaseError> ErrorOf(const QString& sql)
    {
        try {
            Db().Scalar(sql);
        } catch (const EDatabaseError& error) {
            return error;
        }
        return std::nullopt;
    }

    static QString Nested(int depth, const QString& inner)
    {
        return QString(depth, u'(') + inner + QString(depth, u')');
    }

    static QString Chain(int terms, const QString& filler, const QString& last, const QString& join)
    {
        QStringList parts(terms - 1, filler);
        parts.append(last);
        return parts.join(join);
    }
};

TEST_P(SqlLimitsTest, NestingUpToTheLimitRunsAndDeeperIsRefused)
{
    const int limit = SqlRewriter::kMaxNesting;
    const QString refused = u"SQL çok karmaşık: en fazla %1 iç içe parantez ya da art arda işlem."_s.arg(limit);
    const QString floatSum = Chain(limit + 1, u"FIYAT"_s, u"FIYAT"_s, u" + "_s);
    struct NestingCase
    {
        const char* name;
        QString sql;
        QVariant result; // invalid when refused
    };
    const NestingCase cases[] = {
        {"condition at the limit", u"SELECT COUNT(*) FROM KALEM WHERE "_s + Nested(limit, u"FIYAT > 15"_s), 2},
        {"value at the limit", u"SELECT "_s + Nested(limit, u"ID"_s) + u" FROM KALEM WHERE ID = 2"_s, 2},
        {"a run of operators at the limit", u"SELECT "_s + floatSum + u" FROM KALEM WHERE ID = 1"_s, 10.0 * (limit + 1)},
        {"runs apart are counted apart",
         u"SELECT COUNT(*) FROM KALEM WHERE "_s + floatSum + u" > 0 AND "_s + floatSum + u" < 1500"_s, 2},
        {"an integer sum", u"SELECT "_s + Chain(20, u"1"_s, u"ID"_s, u" + "_s) + u" FROM KALEM WHERE ID = 3"_s, 22},
        {"one parenthesis beyond the limit", u"SELECT COUNT(*) FROM KALEM WHERE "_s + Nested(limit + 1, u"FIYAT > 15"_s), {}},
        {"one operator beyond the limit", u"SELECT "_s + floatSum + u" + 1 FROM KALEM"_s, {}},
        {"operators inside parentheses add up",
         u"SELECT "_s + Nested(limit / 2, Chain(limit / 2 + 2, u"FIYAT"_s, u"1"_s, u" * "_s)) + u" FROM KALEM"_s, {}},
        {"thousands deep", u"SELECT COUNT(*) FROM KALEM WHERE "_s + Nested(100000, u"FIYAT > 15"_s), {}},
        {"never closed", u"SELECT "_s + QString(100000, u'('), {}},
        {"a sum of fifty thousand", u"SELECT "_s + Chain(50000, u"1"_s, u"ID"_s, u" + "_s) + u" FROM KALEM"_s, {}},
        {"in a later statement", u"SELECT 1; SELECT "_s + Nested(limit + 1, u"1"_s), {}},
    };
    for (const NestingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<EDatabaseError> error = ErrorOf(c.sql);
        if (c.result.isValid()) {
            ASSERT_FALSE(error.has_value()) << error->Message().toStdString();
            EXPECT_EQ(Db().Scalar(c.sql).toDouble(), c.result.toDouble());
        } else {
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->ErrorKind(), EDatabaseError::Kind::Rewrite);
            EXPECT_EQ(error->Message(), refused);
        }
    }
    // The connection goes on as before.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM KALEM"_s).toInt(), 3);
}

TEST_P(SqlLimitsTest, LongFlatStatementsDoNotNest)
{
    // A long IN list and a long run of ORs are flat for the rewriter; the backends take
    // each up to their own limits.
    const QString inList = u"SELECT COUNT(*) FROM KALEM WHERE ID IN ("_s + Chain(50000, u"0"_s, u"2"_s, u", "_s) + u')';
    EXPECT_EQ(Db().Scalar(inList).toInt(), 1);
    const QString orChain = u"SELECT COUNT(*) FROM KALEM WHERE "_s + Chain(900, u"ID = 0"_s, u"ID = 3"_s, u" OR "_s);
    EXPECT_EQ(Db().Scalar(orChain).toInt(), 1);

    // Fifty thousand ORs are rewritten without nesting; SQLite then refuses the tree as too
    // deep for its own parser, PostgreSQL runs it.
    const QString longOr = u"SELECT COUNT(*) FROM KALEM WHERE "_s + Chain(50000, u"ID = 0"_s, u"ID = 3"_s, u" OR "_s);
    const RewrittenSql rewritten = SqlRewriter::Rewrite(longOr, Backend());
    ASSERT_EQ(rewritten.statements.size(), 1);
    const std::optional<EDatabaseError> error = ErrorOf(longOr);
    if (Backend() == SqlBackend::Postgres) {
        EXPECT_FALSE(error.has_value()) << error->Message().toStdString();
        EXPECT_EQ(Db().Scalar(longOr).toInt(), 1);
    } else {
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->ErrorKind(), EDatabaseError::Kind::Statement);
    }
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM KALEM"_s).toInt(), 3);
}

TEST_P(SqlLimitsTest, StatementsBeyondTheSizeLimitAreRefused)
{
    const QString huge = u"SELECT COUNT(*) FROM KALEM WHERE ID IN ("_s
                         + Chain(int(SqlRewriter::kMaxTokens / 2) + 1, u"0"_s, u"1"_s, u","_s) + u')';
    const std::optional<EDatabaseError> error = ErrorOf(huge);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->ErrorKind(), EDatabaseError::Kind::Rewrite);
    EXPECT_EQ(error->Message(), u"SQL çok karmaşık: en fazla %1 sözcük ve işaret."_s.arg(SqlRewriter::kMaxTokens));
}

KAVIX_BOTH_BACKENDS(SqlLimitsTest);

} // namespace
