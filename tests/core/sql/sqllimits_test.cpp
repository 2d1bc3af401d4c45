// Statements and values at the edges of what the statement path accepts: parentheses
// nested without end, very long statements, text no database can hold.
#include "dbtest.h"
#include "edatabaseerror.h"
#include "sqldialect.h"
#include "sqlrewriter.h"
#include "tsorvanadb.h"

#include <QStringList>
#include <QVariant>

#include <functional>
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

    // SELECT with `depth` CASEs, each in the ELSE of the one before; it gives ID.
    static QString NestedCase(int depth)
    {
        return u"SELECT "_s + QString(u"CASE WHEN ID = 9 THEN 0 ELSE "_s).repeated(depth) + u"ID"_s
               + QString(u" END"_s).repeated(depth);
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
    const QString refused = u"SQL çok karmaşık: en fazla %1 iç içe parantez, CASE ya da art arda işlem."_s.arg(limit);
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
        {"nested CASEs", NestedCase(20) + u" FROM KALEM WHERE ID = 2"_s, 2},
        {"CASEs one after another",
         u"SELECT COUNT(*) FROM KALEM WHERE "_s
             + Chain(limit * 2, u"CASE WHEN ID = 9 THEN 0 ELSE 1 END = 1"_s, u"ID <> 2"_s, u" AND "_s),
         2},
        {"CASEs beyond the limit", NestedCase(limit + 1) + u" FROM KALEM"_s, {}},
        {"thousands of CASEs deep",
         u"SELECT "_s + QString(u"CASE WHEN ID = 1 THEN 1 ELSE "_s).repeated(50000) + u"0"_s
             + QString(u" END"_s).repeated(50000) + u" FROM KALEM"_s,
         {}},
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
    // CASEs up to the limit are rewritten; SQLite's own parser stops sooner.
    EXPECT_NO_THROW(SqlRewriter::Rewrite(NestedCase(limit) + u" FROM KALEM"_s, Backend()));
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

// Half of a surrogate pair and a NUL, alone and inside text.
struct UnstorableCase
{
    const char* name;
    QString text;
    const char* problem;
};

const QChar kHigh(char16_t(0xD83D));
const QChar kLow(char16_t(0xDE00));

const UnstorableCase kUnstorable[] = {
    {"NUL inside", u"Kal"_s + QChar(u'\0') + u"em"_s, "NUL"},
    {"NUL alone", QString(QChar(u'\0')), "NUL"},
    {"NUL at the end", u"Kalem"_s + QChar(u'\0'), "NUL"},
    {"a lone high half", u"Kal"_s + kHigh + u"em"_s, "yarım Unicode karakteri"},
    {"a lone low half", u"Kal"_s + kLow + u"em"_s, "yarım Unicode karakteri"},
    {"a high half at the end", u"Kalem"_s + kHigh, "yarım Unicode karakteri"},
    {"halves the wrong way round", u"Kal"_s + kLow + kHigh + u"em"_s, "yarım Unicode karakteri"},
    // Long texts are passed a block at a time: the one character found wherever it stands.
    {"NUL after a long text", QString(45, u'a') + QChar(u'\0'), "NUL"},
    {"a lone half after a long text", QString(70, u'a') + kLow + u"em"_s, "yarım Unicode karakteri"},
};

TEST_P(SqlLimitsTest, TextNoDatabaseCanHoldIsRefusedBeforeAnythingRuns)
{
    for (const UnstorableCase& c : kUnstorable) {
        SCOPED_TRACE(c.name);
        const QString message = u"Metin veritabanına yazılamayacak bir karakter içeriyor (%1)."_s.arg(QString::fromUtf8(c.problem));
        const auto expectRefused = [&](const std::function<void()>& run) {
            try {
                run();
                ADD_FAILURE() << "the text was written";
            } catch (const EDatabaseError& error) {
                EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Statement);
                EXPECT_EQ(error.Message(), message);
            }
        };
        expectRefused([&] { Db().Exec(u"INSERT INTO KALEM (ID, ADI, FIYAT) VALUES (?, ?, ?)"_s, {4, c.text, 1.0}); });
        expectRefused([&] { Db().Exec(u"UPDATE KALEM SET ADI = :adi WHERE ID = 1"_s, QVariantHash{{u"adi"_s, c.text}}); });
        expectRefused([&] { Db().ExecNative(u"UPDATE kalem SET adi = ? WHERE id = 2"_s, {c.text}); });
        // A text in the statement itself, and a text only compared.
        expectRefused([&] { Db().Exec(u"UPDATE KALEM SET ADI = N'"_s + c.text + u"' WHERE ID = 3"_s); });
        expectRefused([&] { Db().Scalar(u"SELECT COUNT(*) FROM KALEM WHERE ADI = ?"_s, {c.text}); });
        // Nothing of a statement with several steps ran: SELECT ... INTO makes its table first.
        expectRefused([&] { Db().Exec(u"SELECT ID, ADI INTO KALEM2 FROM KALEM WHERE ADI <> ?"_s, {c.text}); });
        EXPECT_FALSE(Db().Dialect().TableExists(Db(), u"KALEM2"_s));
        EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM KALEM"_s).toInt(), 3);
        EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM KALEM WHERE ID = 1"_s).toString(), u"Kalem 1"_s);
        EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM KALEM WHERE ID = 2"_s).toString(), u"Kalem 2"_s);
        EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM KALEM WHERE ID = 3"_s).toString(), u"Kalem 3"_s);
    }
    // The connection goes on, and whole pairs (characters beyond the first plane) are
    // stored and read back unchanged, bound and as literals.
    const QString pair = u"Çay "_s + kHigh + kLow;
    Db().Exec(u"INSERT INTO KALEM (ID, ADI, FIYAT) VALUES (?, ?, ?)"_s, {4, pair, 1.0});
    Db().Exec(u"INSERT INTO KALEM (ID, ADI, FIYAT) VALUES (5, N'"_s + pair + u"', 1)"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM KALEM WHERE ID = 4"_s).toString(), pair);
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM KALEM WHERE ID = 5"_s).toString(), pair);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM KALEM WHERE ADI = ?"_s, {pair}).toInt(), 2);
}

KAVIX_BOTH_BACKENDS(SqlLimitsTest);

} // namespace
