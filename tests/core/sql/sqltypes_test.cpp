// Statements whose answer depends on the operands' types (string +, date arithmetic, SUM and
// AVG of int, ISNULL and COALESCE, date literals), run through TSorvanaDB on both backends.
// The expected values are SQL Server's, worked out by hand from its documented rules.
#include "dbtest.h"
#include "edatabaseerror.h"
#include "tsorvanadb.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>

#include <string>


namespace {

// The expected text carries a type mark before the value, so a case fails when the number is right
// but its type is not: "s:5" and "i:5" are different answers.
struct TypeCase
{
    const char* name;
    const char* sql;
    const char* expected;
};

class SqlTypes : public DbTest
{
protected:
    // Builds the rows that the case tables count on, before each test. A changed value here
    // changes expected answers in several of those tables at once.
    void SetUp() override
    {
        DbTest::SetUp();
        // The base SetUp returns here even after a skip or a fatal failure, and there would be no
        // database ready for the statements below.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(QStringLiteral(
            "CREATE TABLE TIPLER (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(10) NULL, ADI NVARCHAR(30) NULL, "
            "SAYI INT NULL, TUTAR FLOAT NULL, TARIH DATETIME NULL, METINSAYI NVARCHAR(10) NULL)"));
        const QString insert = QStringLiteral(
            "INSERT INTO TIPLER (ID, KODU, ADI, SAYI, TUTAR, TARIH, METINSAYI) VALUES (?, ?, ?, ?, ?, ?, ?)");
        // METINSAYI is text that reads as a number here and as none in row 2, so adding an int to
        // it succeeds for one row and fails for the other. The date has a time of day, which shows
        // whether day arithmetic keeps it.
        Db().Exec(insert, {1, QStringLiteral("A1"), QStringLiteral("Elma"), 100, 1.5,
                           QDateTime(QDate(2026, 12, 14), QTime(10, 30)), QStringLiteral("12")});
        Db().Exec(insert, {2, QStringLiteral("B2"), QStringLiteral("Armut"), 150, 2.25,
                           QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QStringLiteral("x")});
        // NULL in all but the key, the code and SAYI. This row makes the fallback of ISNULL and
        // COALESCE come into play, and aggregates over TUTAR skip it.
        Db().Exec(insert, {3, QStringLiteral("C3"), QVariant(), 150, QVariant(), QVariant(), QVariant()});
        Db().Exec(QStringLiteral("CREATE TABLE BUYUK (N INT NULL)"));
        // One such value fits an int, whose largest value is 2147483647, but the sum of the two
        // rows, 4000000000, does not.
        Db().Exec(QStringLiteral("INSERT INTO BUYUK (N) VALUES (2000000000)"));
        Db().Exec(QStringLiteral("INSERT INTO BUYUK (N) VALUES (2000000000)"));
    }

    // The first value of the first row as "i:<whole number>", "d:<fraction>", "s:<text>",
    // "t:<yyyy-MM-dd hh:mm:ss>", "null"; or "error" / "rewrite error".
    std::string Outcome(const QString& sql, const QVariantList& params = {})
    {
        // Converts to std::string so that an expected C string is compared by its text and a
        // failure prints it readably.
        return OutcomeText(sql, params).toStdString();
    }

    // Turns success and failure alike into a string, so an expected error can stand in a case
    // table like any other answer. Just the first column of the first row is looked at.
    QString OutcomeText(const QString& sql, const QVariantList& params)
    {
        try {
            QSqlQuery query = Db().Exec(sql, params);
            // An empty result has its own answer, which keeps it apart from a row holding NULL. A
            // statement that returns no rows, such as a successful INSERT, also ends here.
            if (!query.next())
                return QStringLiteral("no row");
            return Describe(query.value(0));
        } catch (const EDatabaseError& error) {
            // Keeps a statement refused during rewriting apart from one that failed otherwise, so
            // a case expecting the one cannot pass through the other.
            return error.ErrorKind() == EDatabaseError::Kind::Rewrite ? QStringLiteral("rewrite error")
                                                                      : QStringLiteral("error");
        }
    }

    // A failure names the case.
    template <std::size_t N> void RunCases(const TypeCase (&cases)[N])
    {
        // Goes on after a mismatch, because EXPECT_EQ does not return and database errors have
        // already become text in OutcomeText.
        for (const TypeCase& c : cases)
            EXPECT_EQ(Outcome(QString::fromUtf8(c.sql)), c.expected) << c.name << ": " << c.sql;
    }

    // Reduces what the two database drivers return to one notation, so a single expected value
    // serves both backends.
    static QString Describe(const QVariant& value)
    {
        // Has to come before the switch: a null variant can still carry a type, and a null int
        // would otherwise read as "i:0".
        if (value.isNull())
            return QStringLiteral("null");
        // Integer types of different width and sign share one mark, so these cases do not tell an
        // int from a bigint.
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return QStringLiteral("i:") + QString::number(value.toLongLong());
        case QMetaType::Double:
            // Fifteen significant digits hide the rounding noise of binary fractions, and the 'g'
            // format drops trailing zeros, so 7.0 reads "d:7".
            return QStringLiteral("d:") + QString::number(value.toDouble(), 'g', 15);
        case QMetaType::QDateTime:
            return QStringLiteral("t:") + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        default:
            break;
        }
        // SQLite keeps dates as text in their stored form.
        static const QRegularExpression stored(
            QStringLiteral(R"(^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})(\.\d{3})?$)"));
        const QString text = value.toString();
        const QRegularExpressionMatch match = stored.match(text);
        // The first group ends before the milliseconds, so "2026-12-14 10:30:00.000" reads the
        // same as a date value from the other driver. A text value in exactly this form would also
        // be marked as a date.
        if (match.hasMatch())
            return QStringLiteral("t:") + match.captured(1);
        return QStringLiteral("s:") + text;
    }
};


// The operand types decide what + means. Two texts are joined, but an int beside a text makes it
// an addition: '12' + 100 gives 112, and text that is no number is an error. NULL on either side
// gives NULL.
constexpr TypeCase kConcatenation[] = {
    {"two text columns", "SELECT KODU + ADI FROM TIPLER WHERE ID = 1", "s:A1Elma"},
    {"text columns and a literal", "SELECT KODU + '-' + ADI FROM TIPLER WHERE ID = 2", "s:B2-Armut"},
    {"bracketed names", "SELECT [KODU] + [ADI] FROM [TIPLER] WHERE ID = 2", "s:B2Armut"},
    {"NULL text gives NULL", "SELECT KODU + ADI FROM TIPLER WHERE ID = 3", "null"},
    {"NULL literal beside text", "SELECT KODU + NULL FROM TIPLER WHERE ID = 1", "null"},
    {"text column plus int column", "SELECT METINSAYI + SAYI FROM TIPLER WHERE ID = 1", "i:112"},
    {"int column plus text column", "SELECT SAYI + METINSAYI FROM TIPLER WHERE ID = 1", "i:112"},
    {"text that is no number", "SELECT METINSAYI + SAYI FROM TIPLER WHERE ID = 2", "error"},
    {"numeric literal text plus int", "SELECT '5' + SAYI FROM TIPLER WHERE ID = 1", "i:105"},
    {"literal text that is no number", "SELECT 'a' + SAYI FROM TIPLER WHERE ID = 1", "error"},
    {"text minus int", "SELECT METINSAYI - 2 FROM TIPLER WHERE ID = 1", "i:10"},
    {"aliases of a join", "SELECT T.KODU + U.ADI FROM TIPLER T JOIN TIPLER U ON U.ID = T.ID + 1 WHERE T.ID = 1",
     "s:A1Armut"},
    {"CASE of text columns", "SELECT CASE WHEN ID = 1 THEN KODU ELSE ADI END + '!' FROM TIPLER WHERE ID = 1",
     "s:A1!"},
    {"text function and column", "SELECT LEFT(ADI, 2) + KODU FROM TIPLER WHERE ID = 2", "s:ArB2"},
    {"subquery beside text", "SELECT (SELECT KODU FROM TIPLER WHERE ID = 2) + ADI FROM TIPLER WHERE ID = 1",
     "s:B2Elma"},
    {"int columns still add", "SELECT SAYI + ID FROM TIPLER WHERE ID = 2", "i:152"},
    {"concatenation in a condition", "SELECT ID FROM TIPLER WHERE KODU + ADI = 'B2Armut'", "i:2"},
};

// A number beside a date counts days, with its fraction as part of a day: 1.25 is one day and six
// hours, 0.5 is twelve hours. Taking SAYI = 100 days from 14 December 10:30 gives 5 September at
// the same time. With 14 days added, row 1 lands on 28 December and row 2 on 15 December, so one
// row passes the condition.
constexpr TypeCase kDateArithmetic[] = {
    {"date plus days", "SELECT TARIH + 1 FROM TIPLER WHERE ID = 1", "t:2026-12-15 10:30:00"},
    {"date plus a month of days", "SELECT TARIH + 30 FROM TIPLER WHERE ID = 2", "t:2026-12-31 00:00:00"},
    {"half a day back", "SELECT TARIH - 0.5 FROM TIPLER WHERE ID = 1", "t:2026-12-13 22:30:00"},
    {"fraction of a day forward", "SELECT TARIH + 1.25 FROM TIPLER WHERE ID = 2", "t:2026-12-02 06:00:00"},
    {"days plus a date", "SELECT 2 + TARIH FROM TIPLER WHERE ID = 2", "t:2026-12-03 00:00:00"},
    {"int column of days", "SELECT TARIH - SAYI FROM TIPLER WHERE ID = 1", "t:2026-09-05 10:30:00"},
    {"latest date of a subquery plus a day", "SELECT (SELECT MAX(TARIH) FROM TIPLER) + 1", "t:2026-12-15 10:30:00"},
    {"NULL date", "SELECT TARIH + 1 FROM TIPLER WHERE ID = 3", "null"},
    {"GETDATE minus a day", "SELECT DATEDIFF(day, GETDATE() - 1, GETDATE())", "i:1"},
    {"DATEADD result plus days", "SELECT DATEADD(month, 1, TARIH) + 1 FROM TIPLER WHERE ID = 2",
     "t:2027-01-02 00:00:00"},
    {"date arithmetic in a condition", "SELECT COUNT(*) FROM TIPLER WHERE TARIH + 14 > '2026-12-20'", "i:1"},
    {"date minus date", "SELECT TARIH - TARIH FROM TIPLER WHERE ID = 1", "rewrite error"},
};

// The ints are 100, 150 and 150: 400 / 3 is cut to 133, and the distinct values give 250 / 2 =
// 125. Less 151 they are -51, -1 and -1, and -53 / 3 is cut toward zero to -17, not down to -18.
// AVG over BUYUK fails although the average would fit an int, because the sum behind it does not.
constexpr TypeCase kIntegerAggregates[] = {
    {"AVG of int is cut", "SELECT AVG(SAYI) FROM TIPLER", "i:133"},
    {"AVG of DISTINCT int", "SELECT AVG(DISTINCT SAYI) FROM TIPLER", "i:125"},
    {"AVG of negative int cuts toward zero", "SELECT AVG(SAYI - 151) FROM TIPLER", "i:-17"},
    {"AVG of no rows", "SELECT AVG(SAYI) FROM TIPLER WHERE ID > 10", "null"},
    {"AVG of float keeps the fraction", "SELECT AVG(TUTAR) FROM TIPLER", "d:1.875"},
    {"SUM of int", "SELECT SUM(SAYI) FROM TIPLER", "i:400"},
    {"SUM of int past int's range", "SELECT SUM(N) FROM BUYUK", "error"},
    {"AVG of int past int's range", "SELECT AVG(N) FROM BUYUK", "error"},
    {"SUM of int widened first", "SELECT SUM(CAST(N AS BIGINT)) FROM BUYUK", "i:4000000000"},
    {"SUM of int over a window", "SELECT SUM(SAYI) OVER (PARTITION BY [SAYI]) FROM TIPLER WHERE ID = 2", "i:150"},
    {"AVG of int over a window", "SELECT AVG(SAYI) OVER () FROM TIPLER", "rewrite error"},
    {"AVG per group", "SELECT AVG(SAYI) FROM TIPLER GROUP BY SAYI ORDER BY 1 DESC", "i:150"},
};

// ISNULL takes the type of its first argument, so a number falling back into a text column becomes
// "s:0". COALESCE takes the type of highest precedence among its arguments: one int makes the
// result an int, so '12' + 1 is 13 and the text 'C3' is an error even though the 5 is not reached.
constexpr TypeCase kNullFunctions[] = {
    {"ISNULL of text with a number", "SELECT ISNULL(ADI, 0) FROM TIPLER WHERE ID = 3", "s:0"},
    {"ISNULL of float with text", "SELECT ISNULL(TUTAR, '7') FROM TIPLER WHERE ID = 3", "d:7"},
    {"ISNULL of a date with a date text", "SELECT ISNULL(TARIH, '20261231') FROM TIPLER WHERE ID = 3",
     "t:2026-12-31 00:00:00"},
    {"ISNULL of text joined", "SELECT ISNULL(ADI, '') + KODU FROM TIPLER WHERE ID = 3", "s:C3"},
    {"COALESCE takes the number's type", "SELECT COALESCE(METINSAYI, 0) + 1 FROM TIPLER WHERE ID = 1", "i:13"},
    {"COALESCE to the number", "SELECT COALESCE(METINSAYI, 0) FROM TIPLER WHERE ID = 3", "i:0"},
    {"COALESCE with text that is no number", "SELECT COALESCE(ADI, KODU, 5) FROM TIPLER WHERE ID = 3", "error"},
    {"COALESCE of text", "SELECT COALESCE(ADI, KODU) FROM TIPLER WHERE ID = 3", "s:C3"},
};

// ISNULL takes its first argument's type, length included; COALESCE the longest.
constexpr TypeCase kIsNullLength[] = {
    {"fallback cut to the column's length", "SELECT ISNULL(METINSAYI, 'abcdefghijklmn') FROM TIPLER WHERE ID = 3",
     "s:abcdefghij"},
    {"Turkish letters counted as characters",
     "SELECT ISNULL(METINSAYI, N'çşğüöıİçşğüö') FROM TIPLER WHERE ID = 3", "s:çşğüöıİçşğ"},
    {"short fallback kept", "SELECT ISNULL(METINSAYI, 'abc') FROM TIPLER WHERE ID = 3", "s:abc"},
    {"qualified column", "SELECT ISNULL(T.METINSAYI, 'abcdefghijklmn') FROM TIPLER T WHERE T.ID = 3",
     "s:abcdefghij"},
    {"expression as fallback", "SELECT ISNULL(METINSAYI, KODU + 'abcdefghijk') FROM TIPLER WHERE ID = 3",
     "s:C3abcdefgh"},
    {"longer column as fallback", "SELECT ISNULL(KODU, ADI) FROM TIPLER WHERE ID = 1", "s:A1"},
    {"value present", "SELECT ISNULL(KODU, 'abcdefghijklmn') FROM TIPLER WHERE ID = 1", "s:A1"},
    {"cut value compared", "SELECT ID FROM TIPLER WHERE ISNULL(METINSAYI, 'abcdefghijklmn') = 'abcdefghij'", "i:3"},
    {"COALESCE keeps the whole fallback", "SELECT COALESCE(METINSAYI, 'abcdefghijklmn') FROM TIPLER WHERE ID = 3",
     "s:abcdefghijklmn"},
};

// Beside a date a literal is read as a date in any of these forms, and one naming no real date is
// an error rather than an unmatched text. Row 3 has no date, so it fails BETWEEN and NOT BETWEEN
// alike. A time alone falls on 1900-01-01, which both stored dates follow. Beside KODU the same
// literal stays text, and all three codes sort after it because letters follow digits.
constexpr TypeCase kDateLiterals[] = {
    {"yyyymmdd", "SELECT COUNT(*) FROM TIPLER WHERE TARIH >= '20261201'", "i:2"},
    {"yyyy-mm-dd", "SELECT COUNT(*) FROM TIPLER WHERE TARIH >= '2026-12-14'", "i:1"},
    {"yyyy/mm/dd equal", "SELECT COUNT(*) FROM TIPLER WHERE TARIH = '2026/12/01'", "i:1"},
    {"literal on the left", "SELECT COUNT(*) FROM TIPLER WHERE '2026-12-10' < TARIH", "i:1"},
    {"with a time", "SELECT COUNT(*) FROM TIPLER WHERE TARIH = '20261214 10:30'", "i:1"},
    {"with seconds and milliseconds", "SELECT COUNT(*) FROM TIPLER WHERE TARIH = '2026-12-14 10:30:00.000'", "i:1"},
    {"BETWEEN", "SELECT COUNT(*) FROM TIPLER WHERE TARIH BETWEEN '20261201' AND '2026-12-14 10:30'", "i:2"},
    {"NOT BETWEEN", "SELECT COUNT(*) FROM TIPLER WHERE TARIH NOT BETWEEN '20261202' AND '20261231'", "i:1"},
    {"IN", "SELECT COUNT(*) FROM TIPLER WHERE TARIH IN ('2026-12-01', '20261214 10:30:00')", "i:2"},
    {"qualified column", "SELECT COUNT(*) FROM TIPLER T WHERE T.TARIH < N'2026-12-02'", "i:1"},
    {"a time alone is on 1900-01-01", "SELECT COUNT(*) FROM TIPLER WHERE TARIH > '10:00'", "i:2"},
    {"against a date cut from a datetime", "SELECT COUNT(*) FROM TIPLER WHERE CAST(TARIH AS DATE) = '20261214'",
     "i:1"},
    {"date plus days against a literal", "SELECT COUNT(*) FROM TIPLER WHERE TARIH + 1 = '2026-12-02'", "i:1"},
    {"against GETDATE", "SELECT COUNT(*) FROM TIPLER WHERE GETDATE() > '20000101'", "i:3"},
    {"no such month", "SELECT COUNT(*) FROM TIPLER WHERE TARIH > '2026-13-01'", "error"},
    {"no date at all", "SELECT COUNT(*) FROM TIPLER WHERE TARIH >= 'dün'", "error"},
    {"text columns keep text literals", "SELECT COUNT(*) FROM TIPLER WHERE KODU >= '20261201'", "i:3"},
};

} // namespace

TEST_P(SqlTypes, Concatenation)
{
    RunCases(kConcatenation);
}

TEST_P(SqlTypes, DateArithmetic)
{
    RunCases(kDateArithmetic);
}

TEST_P(SqlTypes, IntegerAggregates)
{
    RunCases(kIntegerAggregates);
}

TEST_P(SqlTypes, IsNullAndCoalesce)
{
    RunCases(kNullFunctions);
}

// METINSAYI is NVARCHAR(10), so a fallback is cut to ten characters. They are counted as letters
// and not as bytes, which matters for the Turkish case.
TEST_P(SqlTypes, IsNullTakesTheColumnsLength)
{
    RunCases(kIsNullLength);
    // A bound fallback has no length written in the statement, yet it is cut as well: thirteen
    // characters become ten.
    EXPECT_EQ(Outcome(QStringLiteral("SELECT ISNULL(METINSAYI, ?) FROM TIPLER WHERE ID = 3"),
                      {QStringLiteral("0123456789abc")}),
              "s:0123456789");
    // Row 3 has no METINSAYI, so the fallback of fourteen characters is used. The cut has to
    // happen inside ISNULL, as KODU itself holds just ten characters.
    Db().Exec(QStringLiteral("UPDATE TIPLER SET KODU = ISNULL(METINSAYI, 'uzun bir metin') WHERE ID = 3"));
    EXPECT_EQ(Outcome(QStringLiteral("SELECT KODU FROM TIPLER WHERE ID = 3")), "s:uzun bir m");
}

TEST_P(SqlTypes, DateLiterals)
{
    RunCases(kDateLiterals);
}

TEST_P(SqlTypes, DateLiteralsAreStoredInTheDateForm)
{
    // No date operand stands beside the literal here, so its type has to come from the column it
    // is written to.
    Db().Exec(QStringLiteral("INSERT INTO TIPLER (ID, KODU, TARIH) VALUES (10, 'D4', '20261214')"));
    // Without a column list the type follows from the position: the sixth value belongs to TARIH,
    // the sixth column.
    Db().Exec(QStringLiteral("INSERT INTO TIPLER VALUES (11, 'E5', NULL, 1, NULL, '2026/12/14 08:15', NULL)"));
    EXPECT_EQ(Outcome(QStringLiteral("SELECT TARIH FROM TIPLER WHERE ID = 10")), "t:2026-12-14 00:00:00");
    EXPECT_EQ(Outcome(QStringLiteral("SELECT TARIH FROM TIPLER WHERE ID = 11")), "t:2026-12-14 08:15:00");
    // Stored values compare with values bound as dates.
    EXPECT_EQ(Outcome(QStringLiteral("SELECT COUNT(*) FROM TIPLER WHERE TARIH >= ? AND TARIH < ?"),
                      {QDateTime(QDate(2026, 12, 14), QTime(0, 0)), QDateTime(QDate(2026, 12, 14), QTime(9, 0))}),
              "i:2");
    // An assignment in SET takes its type from the column too, and the time is kept down to the
    // seconds.
    Db().Exec(QStringLiteral("UPDATE TIPLER SET TARIH = '2026-12-20 18:45:10' WHERE ID = 10"));
    EXPECT_EQ(Outcome(QStringLiteral("SELECT TARIH FROM TIPLER WHERE ID = 10")), "t:2026-12-20 18:45:10");
    // The INSERT sits inside an IF, so its literal has to be converted there as well as in a
    // statement standing alone.
    Db().Exec(QStringLiteral("IF NOT EXISTS (SELECT 1 FROM TIPLER WHERE ID = 13) INSERT INTO TIPLER (ID, TARIH) "
                             "VALUES (13, '20261215 23:59:59')"));
    EXPECT_EQ(Outcome(QStringLiteral("SELECT TARIH FROM TIPLER WHERE ID = 13")), "t:2026-12-15 23:59:59");
    // There is no 30 February. Outcome is used instead of a bare Exec because it turns the
    // exception into text, and a successful INSERT would have given "no row".
    EXPECT_EQ(Outcome(QStringLiteral("INSERT INTO TIPLER (ID, TARIH) VALUES (12, '2026-02-30')")), "error");
    // Shows that the refused statement left no row behind, not even one with an empty date.
    EXPECT_EQ(Outcome(QStringLiteral("SELECT COUNT(*) FROM TIPLER WHERE ID = 12")), "i:0");
}

TEST_P(SqlTypes, ParametersNextToTypedOperands)
{
    // A parameter has no type in the text of the statement, so it takes its meaning from the
    // operand beside it: joined to a text column here, added to a number or counted as days below.
    EXPECT_EQ(Outcome(QStringLiteral("SELECT KODU + ? FROM TIPLER WHERE ID = 1"), {QStringLiteral("x")}),
              "s:A1x");
    EXPECT_EQ(Outcome(QStringLiteral("SELECT SAYI + ? FROM TIPLER WHERE ID = 1"), {5}), "i:105");
    EXPECT_EQ(Outcome(QStringLiteral("SELECT TUTAR + ? FROM TIPLER WHERE ID = 2"), {1}), "d:3.25");
    // Changes row 2 from 150 to 157 for the rest of this test.
    Db().Exec(QStringLiteral("UPDATE TIPLER SET SAYI = SAYI + ? WHERE ID = 2"), {7});
    EXPECT_EQ(Outcome(QStringLiteral("SELECT SAYI FROM TIPLER WHERE ID = 2")), "i:157");
    EXPECT_EQ(Outcome(QStringLiteral("SELECT TARIH + ? FROM TIPLER WHERE ID = 2"), {2}), "t:2026-12-03 00:00:00");
    // The parameter stands between two text literals, so both + signs must join text. The pattern
    // becomes '%rmu%' and finds "Armut".
    EXPECT_EQ(Outcome(QStringLiteral("SELECT ID FROM TIPLER WHERE ADI LIKE '%' + ? + '%'"), {QStringLiteral("rmu")}),
              "i:2");
}

TEST_P(SqlTypes, TwoParametersAddedAsTheirValuesSay)
{
    // SQLite looks at the values when the statement runs; PostgreSQL cannot, and refuses.
    const QString sql = QStringLiteral("SELECT ? + ?");
    // With no typed operand on either side, the meaning of + rests on the bound values alone, so
    // the same statement can give text, a whole number, a fraction, a date or an error.
    if (Backend() == SqlBackend::Sqlite) {
        EXPECT_EQ(Outcome(sql, {QStringLiteral("a"), QStringLiteral("b")}), "s:ab");
        // One number is enough to make it an addition: the text "7" is converted and 7 + 2 gives
        // 9. The next line shows that text which is no number fails instead of being joined.
        EXPECT_EQ(Outcome(sql, {QStringLiteral("7"), 2}), "i:9");
        EXPECT_EQ(Outcome(sql, {QStringLiteral("a"), 2}), "error");
        EXPECT_EQ(Outcome(sql, {1.5, 2}), "d:3.5");
        // A date bound as a value is stored text; beside a number it is still a date.
        EXPECT_EQ(Outcome(sql, {QDateTime(QDate(2026, 12, 14), QTime(12, 0)), 1}), "t:2026-12-15 12:00:00");
    } else {
        EXPECT_EQ(Outcome(sql, {QStringLiteral("a"), QStringLiteral("b")}), "rewrite error");
    }
}

TEST_P(SqlTypes, TypesFollowTableChanges)
{
    // The same text is rewritten again once the table has changed under it.
    Db().Exec(QStringLiteral("CREATE TABLE DEGISEN (K INT NULL)"));
    Db().Exec(QStringLiteral("INSERT INTO DEGISEN (K) VALUES (4)"));
    // The string is kept and run again unchanged after the table is replaced. An answer based on
    // the old column type would show at once: 4 + '1' is 5 for an int and "41" for text.
    const QString sql = QStringLiteral("SELECT K + '1' FROM DEGISEN");
    EXPECT_EQ(Outcome(sql), "i:5");
    // The new table has the same name and column name, so nothing in the statement itself hints at
    // the changed type.
    Db().Exec(QStringLiteral("DROP TABLE DEGISEN"));
    Db().Exec(QStringLiteral("CREATE TABLE DEGISEN (K NVARCHAR(5) NULL)"));
    Db().Exec(QStringLiteral("INSERT INTO DEGISEN (K) VALUES ('4')"));
    EXPECT_EQ(Outcome(sql), "s:41");
}

TEST_P(SqlTypes, TypesFollowATableChangeTakenBack)
{
    // Starts with the text column, so the first answer is the joined "41" and a switch to int is
    // visible as 5.
    Db().Exec(QStringLiteral("CREATE TABLE GERI (K NVARCHAR(5) NULL)"));
    Db().Exec(QStringLiteral("INSERT INTO GERI (K) VALUES ('4')"));
    const QString sql = QStringLiteral("SELECT K + '1' FROM GERI");
    EXPECT_EQ(Outcome(sql), "s:41");
    if (Backend() == SqlBackend::Postgres) {
        // PostgreSQL changes tables inside a transaction, and takes the change back.
        Db().BeginTrans();
        // Inside the transaction the column becomes an int, and the statement must follow that
        // before anything is committed.
        Db().Exec(QStringLiteral("DROP TABLE GERI"));
        Db().Exec(QStringLiteral("CREATE TABLE GERI (K INT NULL)"));
        Db().Exec(QStringLiteral("INSERT INTO GERI (K) VALUES (4)"));
        EXPECT_EQ(Outcome(sql), "i:5");
        // After the rollback the first table is back. The rewriting made for the int column must
        // not be used any more, although no further statement has changed a table.
        Db().RollbackTrans();
        EXPECT_EQ(Outcome(sql), "s:41");
    }
}

TEST_P(SqlTypes, EachTextIsRewrittenOnce)
{
    const QString sql = QStringLiteral("SELECT KODU + ADI FROM TIPLER WHERE ID = 1");
    EXPECT_EQ(Outcome(sql), "s:A1Elma");
    // Read after the first run, so any entry made for this text is already counted. The second run
    // must then leave the size as it is, while its answer stays the same.
    const qsizetype cached = Db().RewriteCacheSize();
    EXPECT_EQ(Outcome(sql), "s:A1Elma");
    EXPECT_EQ(Db().RewriteCacheSize(), cached);
}

KAVIX_BOTH_BACKENDS(SqlTypes);
