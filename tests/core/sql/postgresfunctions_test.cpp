#include "postgresfunctions.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The statement files split into whole statements: each one a single CREATE with its
// function body closed, no separator or leading comment left in it.
TEST(PostgresFunctionStatements, SplitIntoWholeCreateStatements)
{
    const QStringList statements = PostgresFunctionStatements();
    ASSERT_FALSE(statements.isEmpty());
    const QRegularExpression separatorLine(u"^\\s*;;\\s*$"_s, QRegularExpression::MultilineOption);
    for (const QString& statement : statements) {
        SCOPED_TRACE(statement.left(120).toStdString());
        EXPECT_TRUE(statement.startsWith(u"CREATE "_s));
        EXPECT_FALSE(separatorLine.match(statement).hasMatch());
        EXPECT_EQ(statement.count(u"$f$"_s) % 2, 0);
        EXPECT_EQ(statement.count(u"CREATE "_s), 1);
    }
}

// Turkish text and the code page's invisible characters reach the server unchanged.
TEST(PostgresFunctionStatements, KeepTurkishTextAndEscapes)
{
    const QString all = PostgresFunctionStatements().join(u'\n');
    EXPECT_TRUE(all.contains(u"'AÂBCÇDEFGĞHIİÎJKLMNOÖPQRSŞTUÛÜVWXYZ'"_s));
    EXPECT_TRUE(all.contains(u"türüne sığmıyor."_s));
    EXPECT_TRUE(all.contains(u"E'\\x01\\x02"_s));
    EXPECT_FALSE(all.contains(QChar(u'\r')));
}

} // namespace
