// Long flat statements: every term of a level is rewritten exactly as it is when it
// stands alone, however many terms the level holds. Pure: no database is opened here.
#include "sqlrewriter.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// One level under test: head, then the terms joined by separator, then tail. The same head and
// tail also wrap each term alone, so head + term + tail must be a full statement too.
struct LongCase
{
    const char* name;
    SqlBackend backend;
    const char* head;
    // QString::arg replaces %1 and leaves a % that no digit follows, so term 7 of 'a%1%' is 'a7%'.
    const char* term; // %1 is the term's number
    const char* separator;
    const char* tail;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LongCase.
void PrintTo(const LongCase& c, std::ostream* os)
{
    *os << c.name;
}

QString Rewritten(const QString& sql, SqlBackend backend)
{
    // An EXPECT lets the function still return a value; value(0) gives an empty string for an
    // empty list, which then fails the caller's startsWith check.
    const RewrittenSql result = SqlRewriter::Rewrite(sql, backend);
    EXPECT_EQ(result.statements.size(), 1);
    return result.statements.value(0);
}

class SqlRewriterLongLevels : public ::testing::TestWithParam<LongCase>
{};

TEST_P(SqlRewriterLongLevels, EveryTermIsRewrittenAsOnItsOwn)
{
    const LongCase& c = GetParam();
    const QString head = QString::fromUtf8(c.head);
    const QString tail = QString::fromUtf8(c.tail);
    const QString separator = QString::fromUtf8(c.separator);
    constexpr int kTerms = 500;

    // The head and tail of these statements are written as they are.
    QString input = head;
    QString expected = head;
    for (int i = 0; i < kTerms; ++i) {
        const QString term = QString::fromUtf8(c.term).arg(i);
        const QString one = Rewritten(head + term + tail, c.backend);
        // The slice below cuts by length alone, so a changed head or tail must end the test here.
        ASSERT_TRUE(one.startsWith(head) && one.endsWith(tail)) << one.toStdString();
        // Separators go into the expected text unchanged, so the rewriter must leave OR, AND and
        // commas alone.
        if (i > 0) {
            input += separator;
            expected += separator;
        }
        input += term;
        // With "SELECT " and " FROM T", 7 characters each, a result of 27 gives mid(7, 13), the
        // term alone.
        expected += one.mid(head.size(), one.size() - head.size() - tail.size());
    }
    input += tail;
    expected += tail;
    EXPECT_EQ(Rewritten(input, c.backend).toStdString(), expected.toStdString());
}

const LongCase kLongCases[] = {
    {"LikeTerms", SqlBackend::Postgres, "SELECT ID FROM T WHERE ", "ADI LIKE 'a%1%'", " OR ", ""},
    {"NegatedLikeTerms", SqlBackend::Postgres, "SELECT ID FROM T WHERE ", "NOT ADI + 'x' NOT LIKE 'b%1'", " AND ", ""},
    {"PatternLikeTerms", SqlBackend::Postgres, "SELECT ID FROM T WHERE ", "ADI LIKE '[a-c]%1' ESCAPE '!'", " OR ", ""},
    {"ModuloAndDivision", SqlBackend::Sqlite, "SELECT ", "A % %1 + B / C * D % E", ", ", " FROM T"},
    {"ChainedModulo", SqlBackend::Sqlite, "SELECT ", "-A % B % %1", ", ", " FROM T"},
    {"IntegerSums", SqlBackend::Sqlite, "SELECT ", "%1 + 2 * 3 - 4", ", ", " FROM T"},
    {"TextSums", SqlBackend::Sqlite, "SELECT ", "'a' + '%1' + 'b'", ", ", " FROM T"},
    {"TextSumsPostgres", SqlBackend::Postgres, "SELECT ", "'a' + '%1' + 'b'", ", ", " FROM T"},
    {"ComparedExpressions", SqlBackend::Sqlite, "SELECT ID FROM T WHERE ", "UPPER(ADI) + 'x' = 'y%1'", " OR ", ""},
    {"ComparedExpressionsPostgres", SqlBackend::Postgres, "SELECT ID FROM T WHERE ", "UPPER(ADI) + 'x' = 'y%1'", " OR ", ""},
    {"OrderedColumns", SqlBackend::Postgres, "SELECT ID FROM T ORDER BY ", "C%1 DESC", ", ", ""},
};

INSTANTIATE_TEST_SUITE_P(Levels, SqlRewriterLongLevels, ::testing::ValuesIn(kLongCases),
                         [](const ::testing::TestParamInfo<LongCase>& info) { return std::string(info.param.name); });

} // namespace
