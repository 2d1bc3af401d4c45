// Numbers, NULL order, string functions and error classes through TSorvanaDB on both
// backends. Every expected value is SQL Server's documented answer.
#include "dbtest.h"
#include "edatabaseerror.h"
#include "sqldialect.h"
#include "tdataset.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What a statement gives: a number, a text, NULL, or an error of kind Statement.
struct Expected
{
    // The shape decides which other field Check looks at: Number reads `number`, Text reads
    // `text`, while Null and Error read neither and leave both at their empty defaults.
    enum class Shape { Number, Text, Null, Error };
    Shape shape;
    // Compared with == and no tolerance, so the value written in a case must be the very double
    // that the result's text parses to.
    double number = 0;
    QString text;
};

// Num, Text, Null and Error keep the case tables down to one line a statement. Each fills the
// fields its shape does not use with neutral values, so an Expected is complete whichever one
// built it.
Expected Num(double value)
{
    return {Expected::Shape::Number, value, {}};
}
Expected Text(const QString& value)
{
    return {Expected::Shape::Text, 0, value};
}
Expected Null()
{
    return {Expected::Shape::Null, 0, {}};
}
// Stands for an error raised by running the statement. A refusal by the rewriter is a different
// kind and fails such a case; those statements go through ExpectRefused instead.
Expected Error()
{
    return {Expected::Shape::Error, 0, {}};
}

// One statement with its expected answer. The pointer is kept as it is, so `sql` has to outlive
// the case; the string literals of the tables do.
struct Case
{
    const char* sql;
    Expected expected;
};

// Fixture of the tests below: SetUp fills one small table that most of them query, Check and
// CheckAll compare single values, ExpectRefused covers statements that must not get past the
// rewriter, and Column turns a whole result column into one comparable text.
class SqlNumeric : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function. Without
        // this test the statements below would still run, on a connection that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // One nullable column for each type family under test: int, float, decimal, text and
        // datetime. ID has no key and serves to pick a row.
        Db().Exec(u"CREATE TABLE NUMS (ID INT NOT NULL, I INT NULL, F FLOAT NULL, D DECIMAL(10,2) NULL, "
                  "S NVARCHAR(20) NULL, DT DATETIME NULL)"_s);
        Db().Exec(u"INSERT INTO NUMS (ID, I, F, D, S, DT) VALUES (1, 2147483647, 2.7, -2.75, N'12', "
                  "'2024-03-05 14:30:00')"_s);
        // Row 2 has a negative odd int, so -7 / 2 shows which way a division is cut, and text that
        // is no number, so converting S must raise an error.
        Db().Exec(u"INSERT INTO NUMS (ID, I, F, D, S, DT) VALUES (2, -7, -2.7, 748.58, N'abc', NULL)"_s);
        // Row 3 is NULL in every column but ID. It serves the NULL results, the NULL ordering and
        // the fallbacks of ISNULL and COALESCE.
        Db().Exec(u"INSERT INTO NUMS (ID, I, F, D, S, DT) VALUES (3, NULL, NULL, NULL, NULL, NULL)"_s);
    }

    // Runs one statement and judges it by its expected shape. Expected errors take a path of their
    // own, because they have to read every row; the other shapes look only at the single value
    // Scalar returns.
    void Check(const Case& c)
    {
        // The statements hold Turkish letters such as Ş and İ, so the bytes are decoded as UTF-8
        // and not as Latin-1.
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(c.sql);
        if (c.expected.shape == Expected::Shape::Error) {
            try {
                // The error may come when the statement starts or only when a row is fetched, so
                // both calls stand inside the try and the rows are read to the end. Stopping after
                // Exec would miss a conversion that fails on a later row.
                QSqlQuery q = Db().Exec(sql);
                while (Db().Next(q)) {
                }
                ADD_FAILURE() << "no error; first value " << Db().Scalar(sql).toString().toStdString();
            } catch (const EDatabaseError& error) {
                // The kind matters as much as the error itself: a statement the rewriter turned
                // down would also throw, but with kind Rewrite, and would say nothing about how
                // the backend computes.
                EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Statement) << error.Message().toStdString();
            }
            return;
        }
        QVariant value;
        try {
            // An unexpected error is caught here and recorded as a failure of this one case. Left
            // uncaught, it would end the test and the cases after it in the table would not run.
            value = Db().Scalar(sql);
        } catch (const EDatabaseError& error) {
            ADD_FAILURE() << error.Message().toStdString();
            return;
        }
        switch (c.expected.shape) {
        case Expected::Shape::Null:
            // The text is printed on failure so that a 0 or an empty text given in place of NULL
            // can be seen in the log.
            EXPECT_TRUE(value.isNull()) << value.toString().toStdString();
            break;
        case Expected::Shape::Text:
            EXPECT_EQ(value.toString().toStdString(), c.expected.text.toStdString());
            break;
        case Expected::Shape::Number: {
            bool ok = false;
            const double number = value.toString().toDouble(&ok);
            // No tolerance is allowed: a rounding that leaves 748.6000000000001 in place of 748.6
            // fails.
            EXPECT_TRUE(ok && number == c.expected.number)
                << value.toString().toStdString() << " instead of " << c.expected.number;
            break;
        }
        // Not reached, since errors returned above; it is listed so that the switch names every
        // shape.
        case Expected::Shape::Error:
            break;
        }
    }

    // The checks inside Check do not throw or stop the test, so one run reports every failing
    // statement of the table, each traced with its SQL.
    void CheckAll(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
            Check(c);
    }

    // A statement the rewriter refuses, naming what it cannot write for the backend.
    void ExpectRefused(const char* sql)
    {
        // The counterpart of an Error() case: the statement has to fail with kind Rewrite. No rows
        // are read, so a refusal that came only while fetching would count as a failure here.
        try {
            Db().Exec(QString::fromUtf8(sql));
            ADD_FAILURE() << sql << " ran";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Rewrite) << sql << ": " << error.Message().toStdString();
        }
    }

    // The values of a one-column statement as one text, NULL as "-".
    QString Column(const QString& sql)
    {
        // Values are joined with commas and not escaped, which is enough for the short numbers and
        // words used here. The order of the rows is part of the result, so a statement giving
        // several rows needs an ORDER BY to be comparable.
        QStringList values;
        QSqlQuery q = Db().Exec(sql);
        while (Db().Next(q))
            values << (q.value(0).isNull() ? u"-"_s : q.value(0).toString());
        return values.join(u',');
    }
};

// The fraction is dropped whatever the sign: -2.7 gives -2, where rounding or a floor would give
// -3. Numbers and text part ways: 2.7 converts, but the text '2.7' is an error, while the spaces
// around ' 12 ' are ignored.
TEST_P(SqlNumeric, CastsToWholeNumbersTruncateTowardZero)
{
    // The range is checked for the target type. TINYINT runs from 0 to 255, so 300 and -1 fail;
    // SMALLINT ends at 32767, so 40000 fails; 2147483648.5 is cut to 2147483648, one more than INT
    // can hold. NULL passes through as NULL.
    CheckAll({
        {"SELECT CAST(2.7 AS INT)", Num(2)},
        {"SELECT CAST(-2.7 AS INT)", Num(-2)},
        {"SELECT CONVERT(int, 99.9)", Num(99)},
        {"SELECT CONVERT(INT, -99.9)", Num(-99)},
        {"SELECT CAST(2.7 AS SMALLINT)", Num(2)},
        {"SELECT CAST(-2.7 AS BIGINT)", Num(-2)},
        {"SELECT CAST(2.7 AS TINYINT)", Num(2)},
        {"SELECT CAST(F AS INT) FROM NUMS WHERE ID = 1", Num(2)},
        {"SELECT CAST(F AS INT) FROM NUMS WHERE ID = 2", Num(-2)},
        {"SELECT CAST(D AS INT) FROM NUMS WHERE ID = 1", Num(-2)},
        {"SELECT CONVERT(int, D) FROM NUMS WHERE ID = 2", Num(748)},
        {"SELECT CAST(S AS INT) FROM NUMS WHERE ID = 1", Num(12)},
        {"SELECT CAST(' 12 ' AS INT)", Num(12)},
        {"SELECT CAST(I AS INT) FROM NUMS WHERE ID = 3", Null()},
        {"SELECT CAST(I AS BIGINT) + 1 FROM NUMS WHERE ID = 1", Num(2147483648.0)},
        {"SELECT CAST('2.7' AS INT)", Error()},
        {"SELECT CONVERT(int, '99.9')", Error()},
        {"SELECT CAST(S AS INT) FROM NUMS WHERE ID = 2", Error()},
        {"SELECT CAST(300 AS TINYINT)", Error()},
        {"SELECT CAST(-1 AS TINYINT)", Error()},
        {"SELECT CAST(40000 AS SMALLINT)", Error()},
        {"SELECT CAST(2147483648.5 AS INT)", Error()},
    });
}

// The same rules with the value bound, where the text of the statement does not show whether a
// number, a text or NULL will arrive.
TEST_P(SqlNumeric, BoundValues)
{
    EXPECT_EQ(Db().Scalar(u"SELECT CAST(? AS INT)"_s, {2.7}).toInt(), 2);
    EXPECT_EQ(Db().Scalar(u"SELECT CAST(? AS INT)"_s, {-2.7}).toInt(), -2);
    EXPECT_EQ(Db().Scalar(u"SELECT CAST(? AS INT)"_s, {12}).toInt(), 12);
    EXPECT_EQ(Db().Scalar(u"SELECT CAST(? AS INT)"_s, {u"12"_s}).toInt(), 12);
    // An invalid QVariant is bound as NULL, and the cast has to keep it so and not turn it into 0.
    EXPECT_TRUE(Db().Scalar(u"SELECT CAST(? AS INT)"_s, {QVariant()}).isNull());
    EXPECT_EQ(Db().Scalar(u"SELECT CONVERT(INT, :N)"_s, {99.9}).toInt(), 99);
    // 2.25 is exact in binary, so this is a true tie, and away from zero gives 2.3 where rounding
    // to the even digit would give 2.2.
    EXPECT_DOUBLE_EQ(Db().Scalar(u"SELECT ROUND(?, 1)"_s, {2.25}).toDouble(), 2.3);
    EXPECT_DOUBLE_EQ(Db().Scalar(u"SELECT POWER(?, 2)"_s, {1.5}).toDouble(), 2.25);
    EXPECT_EQ(Db().Scalar(u"SELECT LEFT(?, 2)"_s, {u"abc"_s}).toString(), u"ab"_s);
}

TEST_P(SqlNumeric, CastsToDecimalRoundHalfAwayFromZero)
{
    // DECIMAL(4,1) has four digits with one after the point, so 999.9 is its largest value and
    // 12345.6 cannot be stored. Text that is no number fails for decimal and float just as it does
    // for int.
    CheckAll({
        {"SELECT CAST(2.75 AS DECIMAL(5,1))", Num(2.8)},
        {"SELECT CAST(-2.75 AS DECIMAL(5,1))", Num(-2.8)},
        {"SELECT CONVERT(NUMERIC(6,2), 1.005)", Num(1.01)},
        {"SELECT CAST(D AS DECIMAL(10,1)) FROM NUMS WHERE ID = 1", Num(-2.8)},
        {"SELECT CAST(12345.6 AS DECIMAL(4,1))", Error()},
        {"SELECT CAST('abc' AS DECIMAL(10,2))", Error()},
        {"SELECT CAST('abc' AS FLOAT)", Error()},
    });
}

// A negative length rounds left of the point: 748.58 gives 750 at -1 and 700 at -2. A third
// argument other than 0 cuts in place of rounding, so ROUND(150.75, 0, 1) is 150 while
// ROUND(150.75, 0, 0) is 151, and -150.75 cut to one digit is -150.7.
TEST_P(SqlNumeric, RoundsAsSqlServer)
{
    // The limit for literals comes from the digits they are written with: 748.58 has three before
    // the point, so at most 999.99 fits and rounding to thousands gives 1000, an overflow. 999.9
    // rounds to 1000 in the same way, but 99.94 rounded to one digit is 99.9 and fits.
    CheckAll({
        {"SELECT ROUND(748.58, -1)", Num(750)},
        {"SELECT ROUND(748.58, -2)", Num(700)},
        {"SELECT ROUND(748.58, 1)", Num(748.6)},
        {"SELECT ROUND(2.5, 0)", Num(3)},
        {"SELECT ROUND(-2.5, 0)", Num(-3)},
        {"SELECT ROUND(1.005, 2)", Num(1.01)},
        {"SELECT ROUND(150.75, 0, 1)", Num(150)},
        {"SELECT ROUND(-150.75, 1, 1)", Num(-150.7)},
        {"SELECT ROUND(150.75, 0, 0)", Num(151)},
        {"SELECT ROUND(5, -1)", Num(10)},
        {"SELECT ROUND(D, -1) FROM NUMS WHERE ID = 2", Num(750)},
        {"SELECT ROUND(D, 1) FROM NUMS WHERE ID = 1", Num(-2.8)},
        {"SELECT ROUND(D, 0, 1) FROM NUMS WHERE ID = 2", Num(748)},
        {"SELECT ROUND(F, 0) FROM NUMS WHERE ID = 1", Num(3)},
        {"SELECT ROUND(F, 0, 1) FROM NUMS WHERE ID = 2", Num(-2)},
        {"SELECT ROUND(F, -1) FROM NUMS WHERE ID = 1", Num(0)},
        {"SELECT ROUND(F * 100, 2) FROM NUMS WHERE ID = 1", Num(270)},
        {"SELECT ROUND(F, 1) FROM NUMS WHERE ID = 3", Null()},
        // A literal keeps its precision: 1000 no longer fits.
        {"SELECT ROUND(748.58, -3)", Error()},
        {"SELECT ROUND(999.9, 0)", Error()},
        {"SELECT ROUND(-999.9, 0)", Error()},
        {"SELECT ROUND(99.94, 1)", Num(99.9)},
    });
}

// Int division cuts toward zero, so -7 / 2 is -3, and the remainder takes the sign of the
// dividend: -7 % 2 is -1 but 7 % -2 is 1. The operators *, / and % share one precedence and run
// left to right: 20 / 3 % 4 is 6 % 4 = 2, and 1 + 7 % 4 * 2 is 1 + 3 * 2 = 7.
TEST_P(SqlNumeric, IntegerArithmetic)
{
    // An int result must stay within int: 65536 * 65536 is 4294967296 and raises, while 3000000000
    // + 1 passes because that literal is already no int. Only a branch that is reached can
    // overflow: the CASE with I + 1 raises on row 1 and gives NULL on row 2. A NULL divisor gives
    // NULL, a zero divisor an error.
    CheckAll({
        {"SELECT 7 / 2", Num(3)},
        {"SELECT -7 / 2", Num(-3)},
        {"SELECT 7 / -2", Num(-3)},
        {"SELECT -7 % 2", Num(-1)},
        {"SELECT 7 % -2", Num(1)},
        {"SELECT 7.5 % 2", Num(1.5)},
        {"SELECT -7.5 % 2", Num(-1.5)},
        {"SELECT 2 * 7 % 4", Num(2)},
        {"SELECT 1 + 7 % 4 * 2", Num(7)},
        {"SELECT 20 / 3 % 4", Num(2)},
        {"SELECT D % 100 FROM NUMS WHERE ID = 2", Num(48.58)},
        {"SELECT 10 % 0", Error()},
        {"SELECT I / 2 FROM NUMS WHERE ID = 2", Num(-3)},
        {"SELECT I % 2 FROM NUMS WHERE ID = 2", Num(-1)},
        {"SELECT 7.0 / 2", Num(3.5)},
        {"SELECT 1 / 0", Error()},
        {"SELECT 10 / (I - I) FROM NUMS WHERE ID = 2", Error()},
        {"SELECT 10 % (I - I) FROM NUMS WHERE ID = 2", Error()},
        {"SELECT 10.0 / 0", Error()},
        {"SELECT 10 / I FROM NUMS WHERE ID = 3", Null()},
        {"SELECT CAST(I AS BIGINT) * 2 FROM NUMS WHERE ID = 1", Num(4294967294.0)},
        {"SELECT 3000000000 + 1", Num(3000000001.0)},
        {"SELECT 2147483647 + 1", Error()},
        {"SELECT -2147483647 - 2", Error()},
        {"SELECT 65536 * 65536", Error()},
        {"SELECT I + 1 FROM NUMS WHERE ID = 1", Error()},
        {"SELECT I * 2 FROM NUMS WHERE ID = 1", Error()},
        {"SELECT CASE WHEN ID = 1 THEN I + 1 END FROM NUMS WHERE ID = 1", Error()},
        {"SELECT CASE WHEN ID = 1 THEN I + 1 END FROM NUMS WHERE ID = 2", Null()},
        {"SELECT I - 1 FROM NUMS WHERE ID = 1", Num(2147483646)},
        // Each step of a chain is checked, as SQL Server does: a later step bringing the
        // value back into range does not undo the overflow.
        {"SELECT I + 1 - 1 FROM NUMS WHERE ID = 1", Error()},
        {"SELECT I - 1 + 2 - 1 FROM NUMS WHERE ID = 1", Error()},
        {"SELECT I * 2 / 2 FROM NUMS WHERE ID = 1", Error()},
        {"SELECT 2 + I * 1 - 3 FROM NUMS WHERE ID = 1", Error()},
        {"SELECT 65536 * 65536 / 65536", Error()},
        {"SELECT I - 1 + 1 FROM NUMS WHERE ID = 1", Num(2147483647)},
        {"SELECT -2 + I + 1 FROM NUMS WHERE ID = 1", Num(2147483646)},
        {"SELECT I - 2 * 2 + 4 FROM NUMS WHERE ID = 1", Num(2147483647)},
        {"SELECT 1 - 2 + I FROM NUMS WHERE ID = 1", Num(2147483646)},
        {"SELECT (I - 3) + 3 * 1 - 1 FROM NUMS WHERE ID = 1", Num(2147483646)},
        {"SELECT 2 * 7 % 4 + 1 - I / 2 FROM NUMS WHERE ID = 2", Num(6)},
        // Float and decimal hold whole values past int's range (money is float).
        {"SELECT F * 1000000000 FROM NUMS WHERE ID = 1", Num(2700000000.0)},
        {"SELECT F * 1000000000 + F - F FROM NUMS WHERE ID = 1", Num(2700000000.0)},
        {"SELECT D * 1000000000 FROM NUMS WHERE ID = 1", Num(-2750000000.0)},
        {"SELECT I * (F - F + 2) FROM NUMS WHERE ID = 1", Num(4294967294.0)},
    });
}

// CEILING goes up and FLOOR goes down for negative numbers too: -2.1 gives -2 and -3. Arguments
// outside a function's domain, such as SQRT(-1) and LOG(0), have to raise an error and not give
// NULL or an infinity.
TEST_P(SqlNumeric, MathFunctions)
{
    // POWER gives its result in the type of its first argument. With an int base, 2 to the power
    // -1 is 0.5 cut to 0, and 2 to the power 40 overflows int; with the decimal base 2.0 the
    // fraction 0.5 is kept.
    CheckAll({
        {"SELECT ABS(-3)", Num(3)},
        {"SELECT ABS(-2.5)", Num(2.5)},
        {"SELECT ABS(I) FROM NUMS WHERE ID = 2", Num(7)},
        {"SELECT CEILING(2.1)", Num(3)},
        {"SELECT CEILING(-2.1)", Num(-2)},
        {"SELECT CEILING(F) FROM NUMS WHERE ID = 2", Num(-2)},
        {"SELECT FLOOR(-2.1)", Num(-3)},
        {"SELECT FLOOR(F) FROM NUMS WHERE ID = 1", Num(2)},
        {"SELECT POWER(2, 10)", Num(1024)},
        {"SELECT POWER(2.0, -1)", Num(0.5)},
        {"SELECT POWER(2, -1)", Num(0)},
        {"SELECT POWER(2, 40)", Error()},
        {"SELECT POWER(I, 2) FROM NUMS WHERE ID = 2", Num(49)},
        {"SELECT SQRT(16)", Num(4)},
        {"SELECT SQRT(-1)", Error()},
        {"SELECT SIGN(-5)", Num(-1)},
        {"SELECT SIGN(0)", Num(0)},
        {"SELECT SIGN(D) FROM NUMS WHERE ID = 2", Num(1)},
        {"SELECT SIGN(I) FROM NUMS WHERE ID = 3", Null()},
        {"SELECT LOG(1)", Num(0)},
        {"SELECT LOG10(1000)", Num(3)},
        {"SELECT EXP(0)", Num(1)},
        {"SELECT LOG(0)", Error()},
        {"SELECT LOG10(-1)", Error()},
    });
}

// NULL counts as the lowest value. The order has to hold wherever a sort decides something: at the
// end of a statement, under TOP, inside a derived table, in a window and before OFFSET.
TEST_P(SqlNumeric, NullsFirstAscendingLastDescending)
{
    EXPECT_EQ(Column(u"SELECT I FROM NUMS ORDER BY I"_s), u"-,-7,2147483647"_s);
    EXPECT_EQ(Column(u"SELECT I FROM NUMS ORDER BY I ASC"_s), u"-,-7,2147483647"_s);
    EXPECT_EQ(Column(u"SELECT I FROM NUMS ORDER BY I DESC"_s), u"2147483647,-7,-"_s);
    // Rows 2 and 3 both have a NULL date and tie, so the second key decides between them: ID
    // upward here gives 1,2,3. In the next statement the NULLs come first and ID runs downward,
    // giving 3,2,1.
    EXPECT_EQ(Column(u"SELECT ID FROM NUMS ORDER BY DT DESC, ID"_s), u"1,2,3"_s);
    EXPECT_EQ(Column(u"SELECT ID FROM NUMS ORDER BY DT, ID DESC"_s), u"3,2,1"_s);
    // Under TOP the place of the NULLs changes which rows are returned, not just their order: row
    // 3 has the NULL text and is therefore the first one.
    EXPECT_EQ(Column(u"SELECT TOP 1 ID FROM NUMS ORDER BY S"_s), u"3"_s);
    EXPECT_EQ(Column(u"SELECT TOP 2 S FROM NUMS ORDER BY S DESC"_s), u"abc,12"_s);
    // The inner TOP 2 by F takes NULL (row 3) and -2.7 (row 2). Were NULLs sorted last, it would
    // take rows 2 and 1 and the result would read 1,2.
    EXPECT_EQ(Column(u"SELECT ID FROM (SELECT TOP 2 ID, F FROM NUMS ORDER BY F) X ORDER BY ID"_s), u"2,3"_s);
    // F is 2.7, -2.7 and NULL for rows 1, 2 and 3, so the numbering starts at row 3 and, listed by
    // ID, reads 3,2,1.
    EXPECT_EQ(Column(u"SELECT ROW_NUMBER() OVER (ORDER BY F) FROM NUMS ORDER BY ID"_s), u"3,2,1"_s);
    EXPECT_EQ(Column(u"SELECT ROW_NUMBER() OVER (ORDER BY F DESC) FROM NUMS ORDER BY ID"_s), u"1,2,3"_s);
    // The order by F is row 3, 2, 1; skipping one row and taking one leaves row 2.
    EXPECT_EQ(Column(u"SELECT ID FROM NUMS ORDER BY F OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY"_s), u"2"_s);
}

TEST_P(SqlNumeric, StringFunctionsOfText)
{
    // STR aligns right in its width, 10 with no decimals unless given: 123.456 in 8 with 2
    // decimals is '123.46' after two spaces. Decimals that do not fit are dropped, so 9.96 in
    // width 3 gives ' 10', and a whole part that does not fit gives asterisks. CONCAT takes NULL
    // as empty, LEN leaves trailing spaces out, and STUFF gives NULL when its start lies outside
    // the text.
    CheckAll({
        {"SELECT REVERSE('abc')", Text(u"cba"_s)},
        {"SELECT REVERSE(N'Şğı')", Text(u"ığŞ"_s)},
        {"SELECT CONCAT('a', NULL, 'b')", Text(u"ab"_s)},
        {"SELECT CONCAT('a', 1, 2.5)", Text(u"a12.5"_s)},
        {"SELECT CONCAT(S, '-', I) FROM NUMS WHERE ID = 2", Text(u"abc--7"_s)},
        {"SELECT CONCAT(S, I) FROM NUMS WHERE ID = 3", Text(u""_s)},
        {"SELECT SUBSTRING('abc', 2, 5)", Text(u"bc"_s)},
        {"SELECT SUBSTRING('abc', 0, 2)", Text(u"a"_s)},
        {"SELECT SUBSTRING('abc', -1, 3)", Text(u"a"_s)},
        {"SELECT SUBSTRING('abc', -3, 3)", Text(u""_s)},
        {"SELECT SUBSTRING('abc', 5, 1)", Text(u""_s)},
        {"SELECT SUBSTRING(N'ŞEKER', 2, 2)", Text(u"EK"_s)},
        {"SELECT SUBSTRING('abc', 1, -1)", Error()},
        {"SELECT LEFT('abc', -1)", Error()},
        {"SELECT RIGHT('abc', -1)", Error()},
        {"SELECT LEFT('abc', 5)", Text(u"abc"_s)},
        {"SELECT RIGHT('abc', 2)", Text(u"bc"_s)},
        {"SELECT REPLACE('abcabc', 'b', 'x')", Text(u"axcaxc"_s)},
        {"SELECT REPLACE('ABCabc', 'b', 'x')", Text(u"AxCaxc"_s)},
        {"SELECT REPLACE(N'KIRMIZI İPEK', N'i', N'-')", Text(u"KIRMIZI -PEK"_s)},
        {"SELECT REPLACE('abc', 'b', NULL)", Null()},
        {"SELECT REPLACE(S, 'B', '') FROM NUMS WHERE ID = 2", Text(u"ac"_s)},
        {"SELECT SUBSTRING(S, 2, 2) FROM NUMS WHERE ID = 2", Text(u"bc"_s)},
        {"SELECT REVERSE(S) FROM NUMS WHERE ID = 2", Text(u"cba"_s)},
        {"SELECT LEFT(S, 1) + RIGHT(S, 1) FROM NUMS WHERE ID = 2", Text(u"ac"_s)},
        {"SELECT STUFF(S, 2, 1, 'X') FROM NUMS WHERE ID = 2", Text(u"aXc"_s)},
        {"SELECT REPLICATE(S, 2) FROM NUMS WHERE ID = 2", Text(u"abcabc"_s)},
        {"SELECT REPLICATE('ab', 3)", Text(u"ababab"_s)},
        {"SELECT REPLICATE('ab', 0)", Text(u""_s)},
        {"SELECT REPLICATE('ab', -1)", Null()},
        {"SELECT LEN(SPACE(3))", Num(0)},
        {"SELECT 'x' + SPACE(2) + 'y'", Text(u"x  y"_s)},
        {"SELECT SPACE(-1)", Null()},
        {"SELECT STR(123.456, 8, 2)", Text(u"  123.46"_s)},
        {"SELECT STR(123.45)", Text(u"       123"_s)},
        {"SELECT STR(-2.7)", Text(u"        -3"_s)},
        {"SELECT STR(9.96, 3, 1)", Text(u" 10"_s)},
        {"SELECT STR(12345, 3)", Text(u"***"_s)},
        {"SELECT STUFF('abcdef', 2, 3, 'ijklmn')", Text(u"aijklmnef"_s)},
        {"SELECT STUFF('abc', 4, 1, 'x')", Null()},
        {"SELECT STUFF('abc', 0, 1, 'x')", Null()},
        {"SELECT STUFF('abc', 3, 5, 'x')", Text(u"abx"_s)},
        {"SELECT CHARINDEX('b', 'abcb', 3)", Num(4)},
        {"SELECT CHARINDEX('b', 'abcb', 0)", Num(2)},
        {"SELECT CHARINDEX('z', 'abc')", Num(0)},
        {"SELECT LTRIM('  a ')", Text(u"a "_s)},
        {"SELECT RTRIM('  a ')", Text(u"  a"_s)},
        {"SELECT ASCII('A')", Num(65)},
        {"SELECT ASCII('')", Null()},
        {"SELECT UNICODE(N'Ş')", Num(350)},
        {"SELECT UNICODE('')", Null()},
        {"SELECT CHAR(65)", Text(u"A"_s)},
        {"SELECT CHAR(300)", Null()},
        {"SELECT NCHAR(350)", Text(u"Ş"_s)},
        // Non-Unicode characters are bytes of the Turkish code page (1254).
        {"SELECT ASCII(N'Şeker')", Num(222)},
        {"SELECT ASCII(N'€')", Num(128)},
        {"SELECT CHAR(222)", Text(u"Ş"_s)},
        {"SELECT CHAR(253)", Text(u"ı"_s)},
        {"SELECT CHAR(13) + CHAR(10)", Text(u"\r\n"_s)},
    });
}

// A number becomes text before the string function sees it, and the form depends on its type. A
// decimal literal keeps its written zeros, so LEN(2.50) is 4 and REVERSE(2.50) is '05.2'; the
// column value 748.58 gives '8.58' for its last four characters.
TEST_P(SqlNumeric, StringFunctionsConvertNumbersToText)
{
    // Floats are written with six significant digits. F * 3 is 8.100000000000001 as a double and
    // becomes '8.1', so LEFT(..., 5) must not see the trailing digits. 0.00001E0 is written
    // '1e-005', which is why its length is 6.
    CheckAll({
        {"SELECT LEFT(12345, 2)", Text(u"12"_s)},
        {"SELECT RIGHT(12345, 2)", Text(u"45"_s)},
        {"SELECT LEFT(I, 3) FROM NUMS WHERE ID = 1", Text(u"214"_s)},
        {"SELECT RIGHT(D, 4) FROM NUMS WHERE ID = 2", Text(u"8.58"_s)},
        {"SELECT LEN(12345)", Num(5)},
        {"SELECT LEN(I) FROM NUMS WHERE ID = 2", Num(2)},
        {"SELECT LEN(2.50)", Num(4)},
        {"SELECT LEFT(-2.50, 5)", Text(u"-2.50"_s)},
        {"SELECT CONCAT('x', 2.50, 'y', 1.0)", Text(u"x2.50y1.0"_s)},
        {"SELECT REVERSE(2.50)", Text(u"05.2"_s)},
        {"SELECT REVERSE(123)", Text(u"321"_s)},
        {"SELECT REVERSE(I) FROM NUMS WHERE ID = 2", Text(u"7-"_s)},
        {"SELECT LTRIM(123)", Text(u"123"_s)},
        {"SELECT RTRIM(I) FROM NUMS WHERE ID = 2", Text(u"-7"_s)},
        {"SELECT LEFT(I, 3) FROM NUMS WHERE ID = 3", Null()},
        {"SELECT CONCAT('x', F, 'y') FROM NUMS WHERE ID = 1", Text(u"x2.7y"_s)},
        {"SELECT CONCAT(1.0E0 / 3, '|', 1234567.0E0)", Text(u"0.333333|1.23457e+006"_s)},
        {"SELECT LEFT(F * 3, 5) FROM NUMS WHERE ID = 1", Text(u"8.1"_s)},
        {"SELECT LEN(0.00001E0)", Num(6)},
        {"SELECT REVERSE(F) FROM NUMS WHERE ID = 2", Text(u"7.2-"_s)},
    });
}

// The E0 makes each literal a float; without it the literal would be a decimal and keep its own
// digits. The default style hides binary noise: 0.1E0 + 0.2E0 is slightly more than 0.3 and has to
// read '0.3'.
TEST_P(SqlNumeric, FloatsBecomeTextInSqlServersStyles)
{
    // Style 0 has at most six significant digits, style 1 has eight and style 2 sixteen, the last
    // two always with an exponent. The exponent has at least three digits, so 1e-005 and not
    // 1e-05. 0.0001 is still written plainly, 0.00001 is not. Style 101 belongs to dates and
    // raises an error for a float.
    CheckAll({
        {"SELECT CAST(1234567.0E0 AS VARCHAR(30))", Text(u"1.23457e+006"_s)},
        {"SELECT CAST(0.1E0 + 0.2E0 AS VARCHAR(30))", Text(u"0.3"_s)},
        {"SELECT CAST(1.0E0 / 3 AS VARCHAR(30))", Text(u"0.333333"_s)},
        {"SELECT CAST(1234.5E0 AS NVARCHAR(20))", Text(u"1234.5"_s)},
        {"SELECT CAST(123456E0 AS NVARCHAR(20))", Text(u"123456"_s)},
        {"SELECT CAST(0.0001E0 AS VARCHAR(30))", Text(u"0.0001"_s)},
        {"SELECT CAST(0.00001E0 AS VARCHAR(30))", Text(u"1e-005"_s)},
        {"SELECT CAST(-0.000012345E0 AS VARCHAR(30))", Text(u"-1.2345e-005"_s)},
        {"SELECT CAST(1E20 AS VARCHAR(30))", Text(u"1e+020"_s)},
        {"SELECT CAST(0E0 AS VARCHAR(30))", Text(u"0"_s)},
        {"SELECT CONVERT(NVARCHAR(30), 0.5E0, 0)", Text(u"0.5"_s)},
        {"SELECT CONVERT(NVARCHAR(30), 1234.5E0, 1)", Text(u"1.2345000e+003"_s)},
        {"SELECT CONVERT(NVARCHAR(30), 1234.5E0, 2)", Text(u"1.234500000000000e+003"_s)},
        {"SELECT CONVERT(NVARCHAR(30), -0.25E0, 1)", Text(u"-2.5000000e-001"_s)},
        {"SELECT CONVERT(NVARCHAR(30), 1.5E0, 101)", Error()},
        {"SELECT CONVERT(NVARCHAR(30), F) FROM NUMS WHERE ID = 1", Text(u"2.7"_s)},
        {"SELECT CAST(F * 3 AS NVARCHAR(20)) FROM NUMS WHERE ID = 1", Text(u"8.1"_s)},
        {"SELECT N'Tutar: ' + CAST(F AS NVARCHAR(20)) FROM NUMS WHERE ID = 2", Text(u"Tutar: -2.7"_s)},
        {"SELECT CAST(F AS NVARCHAR(20)) FROM NUMS WHERE ID = 3", Null()},
        {"SELECT CAST(F AS CHAR(6)) FROM NUMS WHERE ID = 1", Text(u"2.7   "_s)},
    });
}

TEST_P(SqlNumeric, RealColumnsBecomeTextWithSixDigits)
{
    // REAL has single precision: 0.1 read back as a double is about 0.100000001, which six digits
    // have to hide. 1234567 is held exactly, so style 1 can show all its digits.
    Db().Exec(u"CREATE TABLE READINGS (ID INT NOT NULL, R REAL NULL)"_s);
    Db().Exec(u"INSERT INTO READINGS (ID, R) VALUES (1, 0.1)"_s);
    Db().Exec(u"INSERT INTO READINGS (ID, R) VALUES (2, 1234567)"_s);
    CheckAll({
        {"SELECT CAST(R AS NVARCHAR(20)) FROM READINGS WHERE ID = 1", Text(u"0.1"_s)},
        {"SELECT CONVERT(NVARCHAR(20), R) FROM READINGS WHERE ID = 2", Text(u"1.23457e+006"_s)},
        {"SELECT CONVERT(NVARCHAR(20), R, 1) FROM READINGS WHERE ID = 2", Text(u"1.2345670e+006"_s)},
    });
}

TEST_P(SqlNumeric, DecimalsBecomeTextWithTheirColumnsScale)
{
    // The columns differ in their declared scale, 2, 4 and 0, beside MONEY, which has rules of its
    // own when it becomes text.
    Db().Exec(u"CREATE TABLE AMOUNTS (ID INT NOT NULL, D DECIMAL(10,2) NULL, Q NUMERIC(12,4) NULL, "
              "W DECIMAL(10,0) NULL, M MONEY NULL)"_s);
    // The values are stored with fewer digits than their columns declare, so the zeros in '2.50'
    // and '3.0000' can come only from the column's type and not from the value.
    Db().Exec(u"INSERT INTO AMOUNTS (ID, D, Q, W, M) VALUES (1, 2.5, 3, 7, 1234.5678)"_s);
    Db().Exec(u"INSERT INTO AMOUNTS (ID, D, Q, W, M) VALUES (2, -0.1, 0.125, -7, 2.5)"_s);
    // The scale is carried through expressions. A product adds the scales: D * Q has 2 + 4 = 6
    // digits, '7.500000'. A sum takes the larger one: D + Q - W is 2.5 + 3 - 7 with four digits,
    // '-1.5000'. Money is written with two digits, so 1234.5678 reads '1234.57', and with all four
    // in style 2. SUM, MAX, ABS and parentheses keep the type of their argument.
    CheckAll({
        {"SELECT CAST(D AS NVARCHAR(20)) FROM AMOUNTS WHERE ID = 1", Text(u"2.50"_s)},
        {"SELECT CONVERT(NVARCHAR(20), D) FROM AMOUNTS WHERE ID = 2", Text(u"-0.10"_s)},
        {"SELECT CAST(A.D AS VARCHAR(20)) FROM AMOUNTS A WHERE A.ID = 1", Text(u"2.50"_s)},
        {"SELECT CAST(Q AS NVARCHAR(20)) FROM AMOUNTS WHERE ID = 1", Text(u"3.0000"_s)},
        {"SELECT CAST(Q AS NVARCHAR(20)) FROM AMOUNTS WHERE ID = 2", Text(u"0.1250"_s)},
        {"SELECT CAST(W AS NVARCHAR(20)) FROM AMOUNTS WHERE ID = 2", Text(u"-7"_s)},
        {"SELECT CAST(M AS NVARCHAR(20)) FROM AMOUNTS WHERE ID = 1", Text(u"1234.57"_s)},
        {"SELECT CONVERT(NVARCHAR(20), M, 0) FROM AMOUNTS WHERE ID = 2", Text(u"2.50"_s)},
        {"SELECT CONVERT(NVARCHAR(20), M, 2) FROM AMOUNTS WHERE ID = 1", Text(u"1234.5678"_s)},
        {"SELECT N'Tutar: ' + CAST(M AS NVARCHAR(20)) FROM AMOUNTS WHERE ID = 2", Text(u"Tutar: 2.50"_s)},
        {"SELECT CAST(D AS CHAR(6)) FROM AMOUNTS WHERE ID = 1", Text(u"2.50  "_s)},
        {"SELECT CAST(D AS NVARCHAR(20)) FROM NUMS WHERE ID = 2", Text(u"748.58"_s)},
        {"SELECT CAST((D) AS NVARCHAR(20)) FROM AMOUNTS WHERE ID = 1", Text(u"2.50"_s)},
        {"SELECT CAST(SUM(D) AS NVARCHAR(20)) FROM AMOUNTS", Text(u"2.40"_s)},
        {"SELECT CAST(ABS(D) AS NVARCHAR(20)) FROM AMOUNTS WHERE ID = 2", Text(u"0.10"_s)},
        {"SELECT CAST(MAX(M) AS NVARCHAR(20)) FROM AMOUNTS", Text(u"1234.57"_s)},
        {"SELECT CAST(D AS NVARCHAR(20)) FROM NUMS WHERE ID = 3", Null()},
        {"SELECT CAST(D * 2 AS NVARCHAR(20)) FROM AMOUNTS WHERE ID = 1", Text(u"5.00"_s)},
        {"SELECT CAST(D * Q AS NVARCHAR(20)) FROM AMOUNTS WHERE ID = 1", Text(u"7.500000"_s)},
        {"SELECT CAST(D + Q - W AS NVARCHAR(20)) FROM AMOUNTS WHERE ID = 1", Text(u"-1.5000"_s)},
        {"SELECT CAST(D + 1.5 * 2 AS NVARCHAR(20)) FROM AMOUNTS WHERE ID = 1", Text(u"5.50"_s)},
        {"SELECT CAST(M * 2 AS NVARCHAR(20)) FROM AMOUNTS WHERE ID = 2", Text(u"5.00"_s)},
        {"SELECT CAST(M * D AS NVARCHAR(20)) FROM AMOUNTS WHERE ID = 2", Text(u"-0.250000"_s)},
        {"SELECT CONCAT('x', D, '|', M) FROM AMOUNTS WHERE ID = 2", Text(u"x-0.10|2.50"_s)},
        {"SELECT RIGHT(D, 4) FROM AMOUNTS WHERE ID = 1", Text(u"2.50"_s)},
        {"SELECT LEN(Q) FROM AMOUNTS WHERE ID = 1", Num(6)},
        {"SELECT CAST(2.50 AS VARCHAR(10))", Text(u"2.50"_s)},
        {"SELECT CONVERT(VARCHAR(10), -2.50)", Text(u"-2.50"_s)},
        {"SELECT CAST(7 AS VARCHAR(10))", Text(u"7"_s)},
    });
    // Money's thousands separators (style 1) are not written: refused.
    try {
        Db().Exec(u"SELECT CONVERT(NVARCHAR(30), M, 1) FROM AMOUNTS"_s);
        ADD_FAILURE() << "style 1 of money ran";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Rewrite);
    }
}

TEST_P(SqlNumeric, FunctionsOutsideTheSubsetAreRefused)
{
    // LOG is refused here only in its form with two arguments; with one argument it is supported
    // and checked in MathFunctions. The refusal has to come from Exec, as no row is read.
    for (const char* sql : {"SELECT PATINDEX('%b%', 'abc')", "SELECT SOUNDEX('abc')", "SELECT LOG(8, 2)",
                            "SELECT FORMAT(2.5, 'N2')", "SELECT TRY_CAST('1' AS INT)"}) {
        try {
            Db().Exec(QString::fromUtf8(sql));
            ADD_FAILURE() << sql << " ran";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Rewrite) << sql;
        }
    }
}

TEST_P(SqlNumeric, DatesOutOfRangeRaise)
{
    // 2024 + 8000 is past 9999, the last year a DATETIME holds, and 2024 - 300 = 1724 is before
    // 1753, its first. 2024 + 7975 is exactly 9999 and still has to work, which pins the upper
    // limit to the year.
    CheckAll({
        {"SELECT DATEADD(year, 8000, '2024-01-01')", Error()},
        {"SELECT DATEADD(year, -300, '2024-01-01')", Error()},
        {"SELECT YEAR(DATEADD(year, 7975, '2024-01-01'))", Num(9999)},
    });
}

TEST_P(SqlNumeric, ErrorWhileReadingRowsIsAStatementError)
{
    // The third row cannot be converted: the rows before it are read, then the error
    // comes with its own message and the connection stays usable.
    Db().Exec(u"CREATE TABLE CONV (ID INT NOT NULL, V NVARCHAR(10) NULL)"_s);
    // Every row holds its own number as text except row 3, which holds 'x3'.
    for (int i = 1; i <= 5; ++i)
        Db().Exec(u"INSERT INTO CONV (ID, V) VALUES (?, ?)"_s,
                  {i, i == 3 ? u"x3"_s : QString::number(i)});
    try {
        // ORDER BY ID fixes the place of the bad row: two good rows come before it and two after.
        QSqlQuery q = Db().Exec(u"SELECT CAST(V AS INT) FROM CONV ORDER BY ID"_s);
        while (Db().Next(q)) {
        }
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Statement);
        // The engine's words are kept for the error log, the stored value they quote masked;
        // they are never shown.
        EXPECT_TRUE(error.Detail().contains(u"***"_s)) << error.Detail().toStdString();
        EXPECT_FALSE(error.Detail().contains(u"x3"_s)) << error.Detail().toStdString();
        EXPECT_FALSE(error.Message().contains(u"x3"_s)) << error.Message().toStdString();
    }
    // Counting all five rows shows that the failed read left the connection able to run the next
    // statement and changed nothing in the table.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM CONV"_s).toInt(), 5);

    try {
        // The length ID - 4 is -3 on the first row, so here the error comes at the very start of
        // the reading and not in the middle.
        QSqlQuery q = Db().Exec(u"SELECT LEFT(V, ID - 4) FROM CONV ORDER BY ID"_s);
        while (Db().Next(q)) {
        }
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Statement);
    }
    EXPECT_EQ(Column(u"SELECT V FROM CONV WHERE ID > 3 ORDER BY ID"_s), u"4,5"_s);

    // A dataset reading the rows reports the same error instead of keeping the first rows.
    TDataSet ds(&Db());
    ds.SetCommandText(u"SELECT ID, CAST(V AS INT) AS N FROM CONV ORDER BY ID"_s);
    try {
        // Open has to throw by itself. Had it kept the two rows read before the error, the caller
        // would take a part of the result for the whole.
        ds.Open();
        ADD_FAILURE() << "opened with " << ds.RecordCount() << " rows";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Statement);
    }
}

TEST_P(SqlNumeric, CharacterTypesStayTypes)
{
    // CHAR and NCHAR are calls only in expressions, never in casts.
    Db().Exec(u"CREATE TABLE CH (A VARCHAR(3) NULL, B NVARCHAR(2) NULL)"_s);
    // The column is added by ALTER TABLE, so the type name is met in that statement as well as in
    // CREATE TABLE.
    Db().Exec(u"ALTER TABLE CH ADD C VARCHAR(4) NULL"_s);
    Db().Exec(u"INSERT INTO CH (A, B, C) VALUES ('ab', N'Ş', 'x')"_s);
    // The cast pads 'ab' to four characters and RTRIM takes the padding off again; the bar at the
    // end makes any space left over visible.
    EXPECT_EQ(Column(u"SELECT RTRIM(CAST(A AS NCHAR(4))) + '|' FROM CH"_s), u"ab|"_s);
    // Both meanings stand in one statement: CHAR(2) is a type that pads 'x' to 'x ', while
    // CHAR(124) is a call that gives the bar and NCHAR(350) one that gives Ş.
    EXPECT_EQ(Column(u"SELECT CONVERT(CHAR(2), C) + CHAR(124) + NCHAR(350) FROM CH"_s), u"x |Ş"_s);
}

// A fixed-width column would hold its values padded to its width; neither backend can give
// them back so, and RIGHT, LEN or a concatenation would differ from what the column shows
// elsewhere. Such a column is refused by its type's name, and nothing is created.
TEST_P(SqlNumeric, FixedWidthColumnsAreRefusedByName)
{
    // The forms cover new tables, an added column and a changed one, with a length, without one,
    // and in lower case.
    const char16_t* const statements[] = {
        u"CREATE TABLE CHW (ID INT NOT NULL, C CHAR(50) NULL)",
        u"CREATE TABLE CHW (ID INT NOT NULL, C NCHAR(5) NULL)",
        u"CREATE TABLE CHW (ID INT NOT NULL, C char NULL)",
        u"ALTER TABLE NUMS ADD C CHAR(50) NULL",
        u"ALTER TABLE NUMS ALTER COLUMN S NCHAR(10)",
    };
    for (const char16_t* statement : statements) {
        const QString sql = QString::fromUtf16(statement);
        try {
            Db().Exec(sql);
            ADD_FAILURE() << "accepted: " << sql.toStdString();
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Rewrite) << sql.toStdString();
            // The text searched for also lies within the same words with NCHAR in front, so one
            // check serves both types. The search respects case, so the type written in lower case
            // has to be named in capitals too.
            EXPECT_TRUE(error.Message().contains(u"CHAR sütun türü"_s)) << error.Message().toStdString();
        }
    }
    // Neither of the CREATE statements may leave a table behind, and NUMS has to be readable still
    // after its two refused ALTER statements.
    EXPECT_FALSE(DialectFor(Db()).TableExists(Db(), u"CHW"_s));
    EXPECT_EQ(Column(u"SELECT COUNT(*) FROM NUMS WHERE ID = 1"_s), u"1"_s);
}

TEST_P(SqlNumeric, TablesNamedLikeFunctionsAreNoCalls)
{
    Db().Exec(u"CREATE TABLE LOG (ID INT NOT NULL, ROUND INT NULL)"_s);
    Db().Exec(u"INSERT INTO LOG (ID, ROUND) VALUES (1, 5)"_s);
    // `LOG (ROUND)` has the shape of a function call with an argument, as does the column list of
    // the INSERT above; both have to stay a table name followed by its columns.
    Db().Exec(u"CREATE INDEX IX_LOG_ROUND ON LOG (ROUND)"_s);
    // The outer ROUND is the function and the inner one the column: 5 * 1.25 = 6.25 rounds to 6.
    // Comparing as a number lets the result carry trailing zeros.
    EXPECT_EQ(Column(u"SELECT ROUND(ROUND * 1.25, 0) FROM LOG"_s).toDouble(), 6.0);
    // 5 / 2.0 is 2.5 and rounds away from zero to 3, so the join finds its row; as a whole
    // division it would give 2 and the result would be empty.
    EXPECT_EQ(Column(u"SELECT L.ID FROM NUMS N JOIN LOG L ON ROUND(L.ROUND / 2.0, 0) = 3 WHERE N.ID = 1"_s),
              u"1"_s);
}

// LEFT and RIGHT give NULL for a NULL length.
TEST_P(SqlNumeric, LeftAndRightOfNullLength)
{
    // The NULL comes as a literal, as a cast and from a column, and the first argument is text,
    // int, decimal or float, because numbers first have to become text. The result has to stay
    // NULL for an outer call: LEN of it is NULL and not 0, and ISNULL takes its second argument.
    // Length 0 gives an empty text.
    CheckAll({
        {"SELECT LEFT('abc', NULL)", Null()},
        {"SELECT RIGHT('abc', NULL)", Null()},
        {"SELECT LEFT(S, I) FROM NUMS WHERE ID = 3", Null()},
        {"SELECT LEFT(N'abc', I) FROM NUMS WHERE ID = 3", Null()},
        {"SELECT RIGHT(S, CAST(NULL AS INT)) FROM NUMS WHERE ID = 2", Null()},
        {"SELECT LEFT(12345, CAST(NULL AS INT))", Null()},
        {"SELECT RIGHT(D, I) FROM NUMS WHERE ID = 3", Null()},
        {"SELECT LEFT(D, CAST(NULL AS INT)) FROM NUMS WHERE ID = 2", Null()},
        {"SELECT RIGHT(F, CAST(NULL AS INT)) FROM NUMS WHERE ID = 1", Null()},
        {"SELECT LEN(LEFT('abc', NULL))", Null()},
        {"SELECT ISNULL(RIGHT('abc', NULL), 'x')", Text(u"x"_s)},
        {"SELECT LEFT('abc', 0)", Text(u""_s)},
        {"SELECT RIGHT('abc', 0)", Text(u""_s)},
    });
}

// AVG of a whole-number column is a whole number of that type, cut toward zero.
TEST_P(SqlNumeric, AverageOfWholeNumbersIsCut)
{
    Db().Exec(u"CREATE TABLE ORTALAMA (ID INT NOT NULL, B BIGINT NULL, S SMALLINT NULL, T TINYINT NULL, "
              "I INT NULL)"_s);
    // Rows 1 and 2 average 5.5 and rows 3 and 4 average -5.5 in B, S and I, so the cut can be
    // checked on both sides of zero. T holds no negative values, as TINYINT has none, and uses 4
    // and 1 for 2.5.
    Db().Exec(u"INSERT INTO ORTALAMA (ID, B, S, T, I) VALUES (1, 7, 7, 7, 7)"_s);
    Db().Exec(u"INSERT INTO ORTALAMA (ID, B, S, T, I) VALUES (2, 4, 4, 4, 4)"_s);
    Db().Exec(u"INSERT INTO ORTALAMA (ID, B, S, T, I) VALUES (3, -7, -7, 0, -7)"_s);
    Db().Exec(u"INSERT INTO ORTALAMA (ID, B, S, T, I) VALUES (4, -4, -4, 1, -4)"_s);
    // These two values lie far beyond int; their average 9000000000.5 has to be cut to 9000000000
    // without passing through a narrower type.
    Db().Exec(u"INSERT INTO ORTALAMA (ID, B) VALUES (5, 9000000000)"_s);
    Db().Exec(u"INSERT INTO ORTALAMA (ID, B) VALUES (6, 9000000001)"_s);
    // The cut happens inside AVG and before anything around it: AVG(B) * 2 is 5 * 2 = 10 and not
    // 11. Toward zero means -5.5 gives -5, where a floor would give -6. The grouping by ID / 3
    // puts rows 1 and 2 in group 0 and rows 3 and 4 in group 1, with averages 5 and -5. A cast to
    // FLOAT keeps 5.5.
    CheckAll({
        {"SELECT AVG(B) FROM ORTALAMA WHERE ID < 3", Num(5)},
        {"SELECT AVG(S) FROM ORTALAMA WHERE ID < 3", Num(5)},
        {"SELECT AVG(T) FROM ORTALAMA WHERE ID < 3", Num(5)},
        {"SELECT AVG(I) FROM ORTALAMA WHERE ID < 3", Num(5)},
        {"SELECT AVG(B) FROM ORTALAMA WHERE ID IN (3, 4)", Num(-5)},
        {"SELECT AVG(S) FROM ORTALAMA WHERE ID IN (3, 4)", Num(-5)},
        {"SELECT AVG(T) FROM ORTALAMA WHERE ID IN (2, 4)", Num(2)},
        {"SELECT AVG(-B) FROM ORTALAMA WHERE ID < 3", Num(-5)},
        {"SELECT AVG(B + 1) FROM ORTALAMA WHERE ID < 3", Num(6)},
        {"SELECT AVG(CAST(I AS BIGINT)) FROM ORTALAMA WHERE ID < 3", Num(5)},
        {"SELECT AVG(DISTINCT B) FROM ORTALAMA WHERE ID < 3", Num(5)},
        {"SELECT AVG(B) FROM ORTALAMA WHERE ID > 4", Num(9000000000.0)},
        {"SELECT AVG(B) FROM ORTALAMA WHERE ID > 10", Null()},
        {"SELECT AVG(B) * 2 FROM ORTALAMA WHERE ID < 3", Num(10)},
        {"SELECT MAX(X) FROM (SELECT AVG(B) AS X FROM ORTALAMA WHERE ID < 5 GROUP BY ID / 3) A", Num(5)},
        {"SELECT AVG(CAST(B AS FLOAT)) FROM ORTALAMA WHERE ID < 3", Num(5.5)},
    });
    // AVG as a window function over a whole-number column is refused rather than computed with its
    // fraction kept.
    ExpectRefused("SELECT AVG(B) OVER () FROM ORTALAMA");
}

// time: SQL Server refuses it, and so does the rewriter, naming the call.
TEST_P(SqlNumeric, TimePartsOfADateAreRefused)
{
    Db().Exec(u"CREATE TABLE GUNLUK (ID INT NOT NULL, G DATE NULL, T DATETIME NULL)"_s);
    Db().Exec(u"INSERT INTO GUNLUK (ID, G, T) VALUES (1, '2026-12-14', '2026-12-14 10:30')"_s);
    // The refusal depends on the type of the third argument, not on how it is written. The list
    // reaches a DATE through brackets, an alias, parentheses, CAST, CONVERT, a nested DATEADD and
    // ISNULL, with the part's full names and short forms, and also inside a WHERE.
    for (const char* sql : {
             "SELECT DATEADD(hour, 1, G) FROM GUNLUK",
             "SELECT DATEADD(hh, 1, G) FROM GUNLUK",
             "SELECT DATEADD(minute, 1, G) FROM GUNLUK",
             "SELECT DATEADD(mi, 1, G) FROM GUNLUK",
             "SELECT DATEADD(n, 1, G) FROM GUNLUK",
             "SELECT DATEADD(second, 1, G) FROM GUNLUK",
             "SELECT DATEADD(ss, 1, G) FROM GUNLUK",
             "SELECT DATEADD(millisecond, 1, G) FROM GUNLUK",
             "SELECT DATEADD(ms, 1, G) FROM GUNLUK",
             "SELECT DATEADD([hour], 1, [G]) FROM GUNLUK",
             "SELECT DATEADD(hour, 1, U.G) FROM GUNLUK U",
             "SELECT DATEADD(hour, 1, (G)) FROM GUNLUK",
             "SELECT DATEADD(hour, 1, CAST(T AS DATE)) FROM GUNLUK",
             "SELECT DATEADD(minute, 1, CONVERT(DATE, T)) FROM GUNLUK",
             "SELECT DATEADD(second, 1, CONVERT(date, '2026-12-14', 23))",
             "SELECT DATEADD(hour, 1, DATEADD(day, 1, G)) FROM GUNLUK",
             "SELECT DATEADD(hour, 1, ISNULL(G, '2026-01-01')) FROM GUNLUK",
             "SELECT ID FROM GUNLUK WHERE DATEADD(hour, 2, G) > T",
         })
        ExpectRefused(sql);
    // The neighbouring forms still have to run: a DATETIME column, a DATE cast to DATETIME, and a
    // bare text, which counts as a DATETIME, so 90 minutes after its midnight is 01:30. Days and
    // months may be added to a DATE, and DATEDIFF may count hours from one: midnight to 10:30
    // gives 10.
    CheckAll({
        {"SELECT CONVERT(VARCHAR(19), DATEADD(hour, 1, T), 120) FROM GUNLUK", Text(u"2026-12-14 11:30:00"_s)},
        {"SELECT CONVERT(VARCHAR(19), DATEADD(hour, 1, CAST(G AS DATETIME)), 120) FROM GUNLUK",
         Text(u"2026-12-14 01:00:00"_s)},
        {"SELECT CONVERT(VARCHAR(19), DATEADD(minute, 90, '2026-12-14'), 120)", Text(u"2026-12-14 01:30:00"_s)},
        {"SELECT CONVERT(VARCHAR(10), DATEADD(day, 1, G), 120) FROM GUNLUK", Text(u"2026-12-15"_s)},
        {"SELECT CONVERT(VARCHAR(10), DATEADD(month, 1, G), 120) FROM GUNLUK", Text(u"2027-01-14"_s)},
        {"SELECT DATEDIFF(hour, G, T) FROM GUNLUK", Num(10)},
    });
}

// of a decimal column divides as a decimal, never as a whole number. Only int by int cuts.
TEST_P(SqlNumeric, DecimalDivisionKeepsTheFraction)
{
    Db().Exec(u"CREATE TABLE BOLME (ID INT NOT NULL, D DECIMAL(18,2) NULL, P NUMERIC(6,4) NULL, "
              "Q NUMERIC(6,3) NULL, M MONEY NULL, W DECIMAL(10,0) NULL, I INT NULL, B BIGINT NULL)"_s);
    // Row 1 puts whole numbers into the decimal columns. If the division went by the value and not
    // by the declared type, D / 8 would be 4 / 8 cut to 0 in place of 0.5.
    Db().Exec(u"INSERT INTO BOLME (ID, D, P, Q, M, W, I, B) VALUES (1, 4, 4, 16, 5, 7, 10, 7)"_s);
    // Row 2 has fractions in P, Q and M, so the same divisions are also checked on values that do
    // not look like ints.
    Db().Exec(u"INSERT INTO BOLME (ID, D, P, Q, M, W, I, B) VALUES (2, 5, 0.5, 0.125, 2.5, 2, 3, 4)"_s);
    // Row 3 is NULL beyond its ID: D / 8 gives NULL there, and the aggregates skip it, so SUM(D) /
    // COUNT(D) is 9 / 2 = 4.5 over the whole table.
    Db().Exec(u"INSERT INTO BOLME (ID) VALUES (3)"_s);
    // Each division is judged by its own two operands, left to right. I / 4 * D / 16 is 10 / 4 =
    // 2, then 2 * 4 = 8, then 8 / 16 = 0.5: the first step cuts, the last does not. The decimal
    // type also has to survive aggregates, ISNULL, CASE, subqueries and derived tables, while
    // CAST(D AS INT) gives it up, so that 4 / 8 is 0.
    CheckAll({
        // Whole values of decimal columns.
        {"SELECT D / 8 FROM BOLME WHERE ID = 1", Num(0.5)},
        {"SELECT P / Q FROM BOLME WHERE ID = 1", Num(0.25)},
        {"SELECT Q / P FROM BOLME WHERE ID = 1", Num(4)},
        {"SELECT W / 2 FROM BOLME WHERE ID = 1", Num(3.5)},
        {"SELECT -W / 2 FROM BOLME WHERE ID = 1", Num(-3.5)},
        {"SELECT T.D / 8 FROM BOLME T WHERE T.ID = 1", Num(0.5)},
        {"SELECT [D] / 8 FROM [BOLME] WHERE ID = 1", Num(0.5)},
        {"SELECT (D) / 8 FROM BOLME WHERE ID = 1", Num(0.5)},
        {"SELECT D / 8 FROM BOLME WHERE ID = 3", Null()},
        // Decimal beside int, either side.
        {"SELECT D / I FROM BOLME WHERE ID = 1", Num(0.4)},
        {"SELECT I / D FROM BOLME WHERE ID = 1", Num(2.5)},
        {"SELECT 15 / D FROM BOLME WHERE ID = 1", Num(3.75)},
        {"SELECT D / B FROM BOLME WHERE ID = 2", Num(1.25)},
        {"SELECT B / D FROM BOLME WHERE ID = 1", Num(1.75)},
        // Money.
        {"SELECT M / 8 FROM BOLME WHERE ID = 1", Num(0.625)},
        {"SELECT M / 2 FROM BOLME WHERE ID = 1", Num(2.5)},
        {"SELECT M / D FROM BOLME WHERE ID = 1", Num(1.25)},
        {"SELECT D / M FROM BOLME WHERE ID = 1", Num(0.8)},
        {"SELECT B / M FROM BOLME WHERE ID = 1", Num(1.4)},
        // Non-whole values.
        {"SELECT D / 8 FROM BOLME WHERE ID = 2", Num(0.625)},
        {"SELECT P / Q FROM BOLME WHERE ID = 2", Num(4)},
        {"SELECT M / 2 FROM BOLME WHERE ID = 2", Num(1.25)},
        // Expressions of decimal columns.
        {"SELECT SUM(D) / COUNT(*) FROM BOLME WHERE ID < 3", Num(4.5)},
        {"SELECT SUM(D) / COUNT(D) FROM BOLME", Num(4.5)},
        {"SELECT SUM(W) / 2 FROM BOLME", Num(4.5)},
        {"SELECT MAX(D) / 8 FROM BOLME", Num(0.625)},
        {"SELECT SUM(M) / 3 FROM BOLME", Num(2.5)},
        {"SELECT AVG(D) FROM BOLME", Num(4.5)},
        {"SELECT (D + W) / 2 FROM BOLME WHERE ID = 1", Num(5.5)},
        {"SELECT D * I / 16 FROM BOLME WHERE ID = 1", Num(2.5)},
        {"SELECT ISNULL(D, 0) / 8 FROM BOLME WHERE ID = 1", Num(0.5)},
        {"SELECT COALESCE(W, D) / 2 FROM BOLME WHERE ID = 1", Num(3.5)},
        {"SELECT CASE WHEN ID = 1 THEN D END / 8 FROM BOLME WHERE ID = 1", Num(0.5)},
        {"SELECT (SELECT D FROM BOLME WHERE ID = 1) / 8", Num(0.5)},
        {"SELECT ROUND(W / 2, 0) FROM BOLME WHERE ID = 1", Num(4)},
        {"SELECT ID FROM BOLME WHERE D / 8 = 0.5", Num(1)},
        {"SELECT CAST(D AS INT) / 8 FROM BOLME WHERE ID = 1", Num(0)},
        {"SELECT CAST(I AS DECIMAL(10,2)) / 4 FROM BOLME WHERE ID = 1", Num(2.5)},
        {"SELECT CAST(X.D AS DECIMAL(18,2)) / 8 FROM (SELECT D FROM BOLME WHERE ID = 1) X", Num(0.5)},
        {"SELECT D / 8 FROM (SELECT D FROM BOLME WHERE ID = 1) X", Num(0.5)},
        {"SELECT SUM(D / 8) FROM BOLME", Num(1.125)},
        // Int by int stays a whole number, also before a decimal in the same chain.
        {"SELECT I / 4 FROM BOLME WHERE ID = 1", Num(2)},
        {"SELECT B / 2 FROM BOLME WHERE ID = 1", Num(3)},
        {"SELECT I / B FROM BOLME WHERE ID = 1", Num(1)},
        {"SELECT SUM(I) / COUNT(I) FROM BOLME", Num(6)},
        {"SELECT I / 4 * D FROM BOLME WHERE ID = 1", Num(8)},
        {"SELECT I / 4 * D / 16 FROM BOLME WHERE ID = 1", Num(0.5)},
        {"SELECT W / 2 + I / 4 FROM BOLME WHERE ID = 1", Num(5.5)},
        // A zero divisor still raises.
        {"SELECT D / (I - 10) FROM BOLME WHERE ID = 1", Error()},
        {"SELECT I / (D - 4) FROM BOLME WHERE ID = 1", Error()},
    });
}

// as SQL Server does: text that is no number fails only on the rows that need it.
TEST_P(SqlNumeric, MixedTypesConvertOnlyTheValuesReached)
{
    CheckAll({
        {"SELECT COALESCE(NULL, 1, 2, 'x')", Num(1)},
        {"SELECT COALESCE(1, 'x')", Num(1)},
        {"SELECT ISNULL(1, 'x')", Num(1)},
        {"SELECT COALESCE(NULL, 'x', 1)", Error()},
        {"SELECT COALESCE(I, 'x') FROM NUMS WHERE ID = 2", Num(-7)},
        {"SELECT COALESCE(I, 'x') FROM NUMS WHERE ID = 3", Error()},
        {"SELECT ISNULL(I, 'x') FROM NUMS WHERE ID = 2", Num(-7)},
        {"SELECT ISNULL(I, 'x') FROM NUMS WHERE ID = 3", Error()},
        {"SELECT COALESCE(I, 'x') + 1 FROM NUMS WHERE ID = 2", Num(-6)},
        {"SELECT COALESCE(F, 'x') FROM NUMS WHERE ID = 1", Num(2.7)},
        {"SELECT ISNULL(D, 'x') FROM NUMS WHERE ID = 1", Num(-2.75)},
        {"SELECT ISNULL(D, 'x') FROM NUMS WHERE ID = 3", Error()},
        {"SELECT COALESCE(S, I) FROM NUMS WHERE ID = 1", Num(12)},
        {"SELECT COALESCE(S, I) FROM NUMS WHERE ID = 2", Error()},
        {"SELECT CONVERT(VARCHAR(19), COALESCE(DT, 'x'), 120) FROM NUMS WHERE ID = 1",
         Text(u"2024-03-05 14:30:00"_s)},
        {"SELECT COALESCE(DT, 'x') FROM NUMS WHERE ID = 2", Error()},
        {"SELECT CASE WHEN ID = 1 THEN 1 ELSE 'x' END FROM NUMS WHERE ID = 1", Num(1)},
        {"SELECT CASE WHEN ID = 1 THEN 1 ELSE 'x' END FROM NUMS WHERE ID = 2", Error()},
        {"SELECT CASE WHEN 1 = 1 THEN 1 ELSE 'x' END", Num(1)},
        {"SELECT CASE ID WHEN 1 THEN I ELSE 'x' END FROM NUMS WHERE ID = 1", Num(2147483647)},
        {"SELECT CASE WHEN ID = 1 THEN '5' ELSE I END FROM NUMS WHERE ID = 1", Num(5)},
        {"SELECT CASE WHEN ID = 1 THEN '5' ELSE I END + 1 FROM NUMS WHERE ID = 1", Num(6)},
        {"SELECT CASE ID WHEN 2 THEN 'x' ELSE F END FROM NUMS WHERE ID = 1", Num(2.7)},
        {"SELECT CASE WHEN ID = 1 THEN S ELSE I END FROM NUMS WHERE ID = 1", Num(12)},
        {"SELECT CASE WHEN ID = 1 THEN S ELSE I END FROM NUMS WHERE ID = 2", Num(-7)},
        {"SELECT CASE WHEN ID = 2 THEN S ELSE I END FROM NUMS WHERE ID = 2", Error()},
        {"SELECT CASE WHEN ID = 1 THEN 1 WHEN ID = 2 THEN 2.5 ELSE 'x' END FROM NUMS WHERE ID = 2", Num(2.5)},
        {"SELECT CASE WHEN ID = 1 THEN I + 1 ELSE 'x' END FROM NUMS WHERE ID = 2", Error()},
        {"SELECT CASE WHEN ID = 2 THEN I + 1 ELSE 'x' END FROM NUMS WHERE ID = 2", Num(-6)},
        {"SELECT CASE WHEN ID = 1 THEN N'x' ELSE DT END FROM NUMS WHERE ID = 2", Null()},
        {"SELECT CASE WHEN ID = 1 THEN N'x' ELSE DT END FROM NUMS WHERE ID = 1", Error()},
        {"SELECT CONVERT(VARCHAR(10), CASE WHEN ID = 1 THEN N'2017-08-25' ELSE DT END, 120) FROM NUMS WHERE ID = 1",
         Text(u"2017-08-25"_s)},
        {"SELECT CONVERT(VARCHAR(10), COALESCE(DT, N'2017-08-25'), 120) FROM NUMS WHERE ID = 2", Text(u"2017-08-25"_s)},
        {"SELECT CASE WHEN ID = 1 THEN 'a' ELSE 'b' END FROM NUMS WHERE ID = 2", Text(u"b"_s)},
        {"SELECT CASE WHEN ID = 1 THEN CASE WHEN I > 0 THEN I ELSE 'x' END ELSE 'y' END FROM NUMS WHERE ID = 1",
         Num(2147483647)},
        {"SELECT CASE WHEN ID = 1 THEN CASE WHEN I > 0 THEN I ELSE 'x' END ELSE 'y' END FROM NUMS WHERE ID = 2",
         Error()},
        {"SELECT CASE WHEN ID = 1 THEN (CASE WHEN I > 0 THEN 'x' ELSE 'y' END) ELSE I END FROM NUMS WHERE ID = 2",
         Num(-7)},
        // Text that is no number, reached on every row, still fails.
        {"SELECT 'x' + I FROM NUMS WHERE ID = 2", Error()},
    });
}

// TEST_P only describes tests; they run once the fixture is given its parameters, which is why
// this line has to name the same class as the tests above.
KAVIX_BOTH_BACKENDS(SqlNumeric);

} // namespace
