/*
 * Checks the SQL Server style functions and the Turkish collation that are installed into SQLite
 * and PostgreSQL, by running the same expressions on both and comparing the results as text. The
 * fixture opens a uniquely named connection, installs the functions in SetUp and cleans up in
 * TearDown. Most tests are tables of expressions that pass through ExpectValues and Value to
 * Normalised, which brings both drivers' results to one text form. On PostgreSQL the installed
 * objects live in the shared public schema, so only the test tables are private to a test. The
 * last group exercises the Turkish text helpers directly, without a database.
 */
#include "dbtest.h"
#include "edatabaseerror.h"
#include "sqlfunctions.h"
#include "turkishtext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The case tables hold plain char literals with Turkish letters, so they have to be decoded as
// UTF-8 before they are used in SQL.
QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Stands for NULL in comparisons, so that a NULL result and an empty string stay distinguishable:
// taking 0 characters of 'abc' gives an empty string, taking 2 of NULL gives this.
const std::string kNull = "<NULL>";

// A list as one readable text for comparisons.
std::string Joined(QStringList list, bool sorted = false)
{
    // Sorting is for queries without ORDER BY, whose row order is not fixed. It goes by character
    // code and not by the Turkish alphabet, so a literal expectation has to be written in that
    // order, as in "Düzce | Çorum".
    if (sorted)
        list.sort();
    return list.join(u" | "_s).toStdString();
}

// Qt keeps connection names in one registry per process and replaces an existing connection when a
// name is added again, so every connection here needs a name of its own.
QString UniqueName(const QString& prefix)
{
    return u"%1-%2-%3"_s.arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate64());
}

// Opens a connection named `name` to the test database of `backend`; `sqliteFile` is
// the SQLite file. Leaves the error text in `error` when it cannot.
bool OpenConnection(SqlBackend backend, const QString& name, const QString& sqliteFile, QString* error)
{
    QSqlDatabase db;
    if (backend == SqlBackend::Sqlite) {
        db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(sqliteFile);
    } else {
        // Requires a configured server: the pointer-like result is dereferenced without a check.
        // SetUp ends the test earlier when there is none.
        const ConnectionDescriptor server = *TestPostgresServer();
        db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
        db.setHostName(server.Host());
        db.setPort(server.Port());
        db.setDatabaseName(server.cluster);
        db.setUserName(server.user);
        db.setPassword(server.password);
    }
    // On failure the name stays registered, so the caller must still pass it to CloseConnection.
    if (db.open())
        return true;
    *error = db.lastError().text();
    return false;
}

void CloseConnection(const QString& name)
{
    // Makes the call harmless when SetUp stopped before any connection was added, as TearDown runs
    // even then.
    if (!QSqlDatabase::contains(name))
        return;
    // The false argument fetches the connection without opening it. The temporary handle is gone
    // at the end of this statement, which matters because Qt complains when a connection is
    // removed while a handle to it still exists.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

// The text a test compares: dates as in SQLite storage, NULL as std::nullopt.
std::optional<QString> Normalised(const QVariant& value)
{
    // Tested first, because a null value would otherwise turn into an empty string and pass for
    // one.
    if (value.isNull())
        return std::nullopt;
    // PostgreSQL's driver returns timestamps as date-time values while SQLite returns its stored
    // text; this writes the former in the form of the latter, always with three digits of
    // milliseconds.
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    }
    return value.toString();
}

// A connection to a fresh test database with the functions installed: an SQLite file in a
// temporary folder, or a new schema in the PostgreSQL test cluster.
class SqlFunctionsTest : public ::testing::TestWithParam<SqlBackend>
{
protected:
    void SetUp() override
    {
        // Without a server the PostgreSQL run is skipped on a developer's machine but fails where
        // PostgreSQL is required, so that a missing setting cannot pass unnoticed there.
        if (Backend() == SqlBackend::Postgres && !TestPostgresServer()) {
            if (PostgresRequired())
                FAIL() << "KAVIX_TEST_PG is not set: PostgreSQL is required under CI";
            GTEST_SKIP() << "PostgreSQL test server not configured (KAVIX_TEST_PG); run scripts/test.sh";
        }
        ASSERT_TRUE(mTemp.isValid());
        mName = UniqueName(u"sqlfunctions"_s);
        QString error;
        ASSERT_TRUE(OpenConnection(Backend(), mName, SqliteFile(), &error)) << error.toStdString();
        if (Backend() == SqlBackend::Postgres) {
            // The process id and a random number keep test processes that share one cluster apart.
            // The name is all lower case, so it can be used without quotes.
            mSchema = u"kxf_%1_%2"_s.arg(QCoreApplication::applicationPid())
                          .arg(QRandomGenerator::global()->bounded(1000000));
            Exec(u"CREATE SCHEMA %1"_s.arg(mSchema));
            // The new schema comes first, so unqualified tables such as words are created there,
            // and public follows so that the installed functions are still found.
            Exec(u"SET search_path TO %1, public"_s.arg(mSchema));
            Exec(u"SET client_min_messages TO warning"_s);
            // As TSorvanaDB sets it when it connects: GETDATE() is the terminal's time.
            Exec(u"SET TIME ZONE '%1'"_s.arg(QString::fromUtf8(QTimeZone::systemTimeZoneId())));
        }
        QSqlDatabase db = Db();
        ASSERT_NO_THROW(InstallSqlFunctions(db, Backend()));
    }

    void TearDown() override
    {
        // The name is empty on SQLite and whenever SetUp ended before choosing it. The schema has
        // to be dropped before the connection is closed, and CASCADE takes the tables in it along.
        if (!mSchema.isEmpty())
            Exec(u"DROP SCHEMA IF EXISTS %1 CASCADE"_s.arg(mSchema));
        CloseConnection(mName);
    }

    SqlBackend Backend() const { return GetParam(); }
    bool IsPostgres() const { return Backend() == SqlBackend::Postgres; }
    // Looks the connection up by name each time instead of keeping a handle in a member, since a
    // handle still alive would get in the way of removing the connection in TearDown. The false
    // argument keeps a closed connection closed.
    QSqlDatabase Db() const { return QSqlDatabase::database(mName, false); }
    QString SqliteFile() const { return mTemp.filePath(u"functions.db"_s); }

    void Exec(const QString& sql)
    {
        QSqlQuery q(Db());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // The value of one expression as text, "<NULL>" for NULL.
    std::string Value(const QString& expression)
    {
        // The expression is simply placed after SELECT, so it may carry a FROM clause of its own,
        // as in COUNT(DISTINCT a) FROM words.
        QSqlQuery q(Db());
        const QString sql = u"SELECT "_s + expression;
        // A failing statement is recorded here with the database's message, and the text returned
        // matches none of the expected values.
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return "<error>";
        }
        const std::optional<QString> value = Normalised(q.value(0));
        return value ? value->toStdString() : kNull;
    }

    // The error message of an expression that must fail; empty when it did not fail.
    QString Error(const QString& expression)
    {
        // A function may fail while the statement is executed or while its row is fetched, so the
        // expression counts as successful only when both steps work.
        QSqlQuery q(Db());
        if (q.exec(u"SELECT "_s + expression) && q.next())
            return {};
        return q.lastError().text();
    }

    QStringList Column(const QString& sql)
    {
        QSqlQuery q(Db());
        QStringList values;
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return values;
        }
        // Only the first column is read, and a NULL in it becomes an empty string.
        while (q.next())
            values.append(q.value(0).toString());
        return values;
    }

    // A table `words` whose column `a` has the Turkish case-insensitive collation.
    void CreateWords(const QStringList& words)
    {
        // The collation is qualified with public on PostgreSQL because it is shared there by all
        // test schemas. The table is created without a check for an existing one, so call this
        // once per test.
        Exec(IsPostgres() ? u"CREATE TABLE words (a varchar(20) COLLATE public.tr_ci)"_s
                          : u"CREATE TABLE words (a NVARCHAR(20) COLLATE TR_CI)"_s);
        QSqlQuery q(Db());
        // Binding the words stores characters such as % and _ exactly as given, which the LIKE
        // tests depend on.
        ASSERT_TRUE(q.prepare(u"INSERT INTO words (a) VALUES (?)"_s));
        for (const QString& word : words) {
            q.addBindValue(word);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }

    // One case of a table: the expression, its expected text (nullptr for NULL) and,
    // on PostgreSQL, the type the caller casts sqlconvert's text result to.
    struct ValueCase
    {
        const char* expression;
        const char* expected;
        const char* postgresCast = nullptr;
    };

    // Taking the array by reference lets the compiler deduce the number of cases, so no table
    // needs a count or an end marker.
    template <std::size_t N> void ExpectValues(const ValueCase (&cases)[N])
    {
        for (const ValueCase& c : cases) {
            QString expression = Utf8(c.expression);
            // On PostgreSQL sqlconvert returns text and the caller's cast gives it its type; on
            // SQLite the expression is used as it is. For DECIMAL(18,2) and '12.345' PostgreSQL
            // evaluates CAST(sqlconvert(...) AS numeric(18,2)), and both must print 12.35.
            if (IsPostgres() && c.postgresCast)
                expression = u"CAST(%1 AS %2)"_s.arg(expression, Utf8(c.postgresCast));
            SCOPED_TRACE(expression.toStdString());
            EXPECT_EQ(Value(expression), c.expected ? std::string(c.expected) : kNull);
        }
    }

    // Holds the SQLite file. As a member it outlives TearDown, so the connection is closed before
    // the folder is deleted.
    QTemporaryDir mTemp;
    QString mName;
    QString mSchema;
};

TEST_P(SqlFunctionsTest, Len)
{
    // Trailing spaces are not counted but leading ones are, and a text of spaces only has length
    // 0. A tab is not a space, so 'a\tb\t' has 4. Lengths are in characters: 'Ağaç' is 4, though
    // it takes 6 bytes in UTF-8.
    const ValueCase cases[] = {
        {"len('abc  ')", "3"}, {"len('  abc')", "5"}, {"len('Ağaç')", "4"},   {"len('ŞİŞ ')", "3"},
        {"len('')", "0"},      {"len(' ')", "0"},     {"len('a\tb\t')", "4"}, {"len(NULL)", nullptr},
    };
    ExpectValues(cases);
}

TEST_P(SqlFunctionsTest, CharIndexFoldsTurkishCase)
{
    // Positions count from 1 and 0 means not found. A start below 1 acts as 1, and the result is
    // still counted from the beginning of the text: in 'banana', searching for 'a' from 3 skips
    // the one at 2 and gives 4. An empty needle is never found.
    const ValueCase cases[] = {
        {"charindex('ı', 'KIRMIZI')", "2"},  // I and ı are one letter
        {"charindex('i', 'İSTANBUL')", "1"}, // so are İ and i
        {"charindex('I', 'istanbul')", "0"}, // but I is not i
        {"charindex('STAN', 'istanbul')", "2"},
        {"charindex('ç', 'AĞAÇ')", "4"}, // characters, not bytes
        {"charindex('x', 'abc')", "0"},
        {"charindex('a', 'banana', 3)", "4"},
        {"charindex('a', 'banana', 0)", "2"},
        {"charindex('a', 'banana', -5)", "2"},
        {"charindex('a', 'banana', 7)", "0"},
        {"charindex('na', 'banana', 4)", "5"},
        {"charindex('', 'abc')", "0"},
        {"charindex('a ', 'ba')", "0"}, // trailing spaces of the needle count
        {"charindex(NULL, 'abc')", nullptr},
        {"charindex('a', NULL)", nullptr},
    };
    ExpectValues(cases);
}

TEST_P(SqlFunctionsTest, LeftAndRightCountCharacters)
{
    // LEFT and RIGHT are join keywords in SQLite's grammar; quoted, both engines take them
    // as function names.
    const ValueCase cases[] = {
        {"\"left\"('Şeker', 2)", "Şe"}, {"\"right\"('Ağaç', 2)", "aç"},
        {"\"left\"('abc', 10)", "abc"}, {"\"right\"('abc', 10)", "abc"},
        {"\"left\"('abc', 0)", ""},     {"\"right\"('ığdır', 3)", "dır"},
        {"\"left\"(NULL, 2)", nullptr}, {"\"right\"('abc', NULL)", nullptr},
    };
    ExpectValues(cases);
}

TEST_P(SqlFunctionsTest, LeftWithNegativeLengthFailsOnSqlite)
{
    if (IsPostgres())
        GTEST_SKIP() << "PostgreSQL's own left() takes a negative length as 'all but the last n'";
    // The installed functions refuse a negative length instead of treating it as 0 or counting
    // from the other end.
    EXPECT_FALSE(Error(u"\"left\"('abc', -1)"_s).isEmpty());
    EXPECT_FALSE(Error(u"\"right\"('abc', -1)"_s).isEmpty());
}

TEST_P(SqlFunctionsTest, DateAdd)
{
    // Month, quarter and year steps keep the day where they can and otherwise take the last day of
    // the target month: 31 January plus one month is 28 February, or 29 in 2024. Nested calls work
    // on that shortened date, so adding a day then gives 1 March and not a day derived from the
    // 31st. Here dayofyear and weekday both add plain days.
    const ValueCase cases[] = {
        {"dateadd('month', 1, '2026-01-31')", "2026-02-28 00:00:00.000"},
        {"dateadd('month', 1, '2024-01-31 10:30:00')", "2024-02-29 10:30:00.000"},
        {"dateadd('month', -1, '2026-03-31 08:00:00')", "2026-02-28 08:00:00.000"},
        {"dateadd('month', 13, '2026-01-15')", "2027-02-15 00:00:00.000"},
        {"dateadd('year', 1, '2024-02-29')", "2025-02-28 00:00:00.000"},
        {"dateadd('quarter', 1, '2026-11-30')", "2027-02-28 00:00:00.000"},
        {"dateadd('day', -1, '2026-03-01')", "2026-02-28 00:00:00.000"},
        {"dateadd('dayofyear', 1, '2026-12-31')", "2027-01-01 00:00:00.000"},
        {"dateadd('weekday', 2, '2026-12-31')", "2027-01-02 00:00:00.000"},
        {"dateadd('week', 2, '2026-12-25')", "2027-01-08 00:00:00.000"},
        {"dateadd('hour', 25, '2026-12-31 00:00:00')", "2027-01-01 01:00:00.000"},
        {"dateadd('minute', -90, '2026-01-01 01:00:00')", "2025-12-31 23:30:00.000"},
        {"dateadd('second', -1, '2027-01-01 00:00:00')", "2026-12-31 23:59:59.000"},
        {"dateadd('millisecond', 250, '2026-01-01 10:00:00')", "2026-01-01 10:00:00.250"},
        {"dateadd('day', 1.9, '2026-01-01')", "2026-01-02 00:00:00.000"}, // the fraction is dropped
        {"dateadd('mm', 2, '2026-12-14 10:05:09')", "2027-02-14 10:05:09.000"},
        {"dateadd('dd', 1, dateadd('month', 1, '2026-01-31'))", "2026-03-01 00:00:00.000"},
        {"dateadd('day', NULL, '2026-01-01')", nullptr},
        {"dateadd('day', 1, NULL)", nullptr},
    };
    ExpectValues(cases);
}

TEST_P(SqlFunctionsTest, DateDiffCountsBoundaries)
{
    // The result counts the boundaries crossed, not the time elapsed: 23:59 to 00:01 is one day
    // although only two minutes pass, and 1 January to 31 December is zero years. Weeks change
    // between Saturday and Sunday, so going from 19 back to 5 December 2026 crosses the Sundays 13
    // and 6 and gives -2.
    const ValueCase cases[] = {
        {"datediff('day', '2026-01-01 23:59', '2026-01-02 00:01')", "1"},
        {"datediff('day', '2026-01-01 00:00', '2026-01-01 23:59')", "0"},
        {"datediff('day', '2026-01-02', '2026-01-01')", "-1"},
        {"datediff('month', '2026-01-31', '2026-02-01')", "1"},
        {"datediff('month', '2026-03-01', '2026-01-31')", "-2"},
        {"datediff('year', '2026-12-31', '2027-01-01')", "1"},
        {"datediff('year', '2026-01-01', '2026-12-31')", "0"},
        {"datediff('quarter', '2026-03-31', '2026-04-01')", "1"},
        {"datediff('quarter', '2026-01-01', '2026-03-31')", "0"},
        {"datediff('week', '2026-12-12', '2026-12-13')", "1"}, // Saturday to Sunday
        {"datediff('week', '2026-12-13', '2026-12-19')", "0"}, // Sunday to Saturday
        {"datediff('week', '2026-12-19', '2026-12-05')", "-2"},
        {"datediff('hour', '2026-01-01 10:59:59', '2026-01-01 11:00:00')", "1"},
        {"datediff('hour', '2026-01-01 23:30', '2026-01-02 00:10')", "1"},
        {"datediff('minute', '2026-01-01 23:59:00', '2026-01-02 00:01:00')", "2"},
        {"datediff('minute', '2026-01-01 10:00:59', '2026-01-01 10:01:00')", "1"},
        {"datediff('second', '2026-01-01 10:00:00.900', '2026-01-01 10:00:01.100')", "1"},
        {"datediff('second', '2026-01-01 10:00:01.100', '2026-01-01 10:00:00.900')", "-1"},
        {"datediff('dayofyear', '2026-02-27', '2026-03-01')", "2"},
        {"datediff('day', '2026-01-01', NULL)", nullptr},
    };
    ExpectValues(cases);
}

TEST_P(SqlFunctionsTest, YearMonthDay)
{
    // The nested case passes on a computed date instead of a literal, and December plus one month
    // must wrap to 1, not 13.
    const ValueCase cases[] = {
        {"year('2026-12-14 10:05:09')", "2026"},
        {"month('2026-12-14 10:05:09')", "12"},
        {"day('2026-12-14 10:05:09')", "14"},
        {"day('2026-03-01')", "1"},
        {"month(dateadd('month', 1, '2026-12-14'))", "1"},
        {"year(NULL)", nullptr},
    };
    ExpectValues(cases);
}

TEST_P(SqlFunctionsTest, ConvertDatesToTextByStyle)
{
    // The style sets the full text and the target length then cuts it: style 121 gives 2026-12-14
    // 10:05:09.000, of which NVARCHAR(10) keeps only the date. CHAR pads instead, so 20270101 gets
    // two spaces. Without a style a computed date takes SQL Server's default form, in which a
    // one-digit day is padded with a space, hence the two spaces in "Jan  1 2027".
    const ValueCase cases[] = {
        {"sqlconvert('NVARCHAR(10)', '2026-12-14 10:05:09', 121)", "2026-12-14"},
        {"sqlconvert('NVARCHAR(30)', '2026-12-14 10:05:09', 121)", "2026-12-14 10:05:09.000"},
        {"sqlconvert('VARCHAR(23)', '2026-12-14 10:05:09.120', 121)", "2026-12-14 10:05:09.120"},
        {"sqlconvert('NVARCHAR(19)', '2026-12-14 10:05:09', 120)", "2026-12-14 10:05:09"},
        {"sqlconvert('VARCHAR(8)', '2026-12-14 10:05:09', 112)", "20261214"},
        {"sqlconvert('NVARCHAR(10)', '2026-12-14 10:05:09', 104)", "14.12.2026"},
        {"sqlconvert('NVARCHAR(10)', '2026-12-14 10:05:09', 103)", "14/12/2026"},
        {"sqlconvert('NVARCHAR(10)', '2026-12-14 10:05:09', 102)", "2026.12.14"},
        {"sqlconvert('NVARCHAR(10)', '2026-12-14 10:05:09', 101)", "12/14/2026"},
        {"sqlconvert('NVARCHAR(10)', '2026-12-14 10:05:09', 105)", "14-12-2026"},
        {"sqlconvert('NVARCHAR(10)', '2026-12-14 10:05:09', 23)", "2026-12-14"},
        {"sqlconvert('NVARCHAR(8)', '2026-12-14 10:05:09', 108)", "10:05:09"},
        {"sqlconvert('NVARCHAR(8)', '2026-12-14 10:05:09', 8)", "10:05:09"},
        {"sqlconvert('NVARCHAR(12)', '2026-12-14 10:05:09.007', 114)", "10:05:09:007"},
        {"sqlconvert('NVARCHAR(8)', '2026-12-14 10:05:09', 4)", "14.12.26"},
        {"sqlconvert('NVARCHAR(10)', '2026-12-14', 104)", "14.12.2026"},
        {"sqlconvert('NVARCHAR(10)', dateadd('day', 1, '2026-12-31'), 104)", "01.01.2027"},
        {"sqlconvert('NVARCHAR(30)', dateadd('day', 1, '2026-12-31'))", "Jan  1 2027 12:00AM"},
        {"sqlconvert('CHAR(10)', dateadd('day', 1, '2026-12-31'), 112)", "20270101  "},
        {"sqlconvert('NVARCHAR(10)', NULL, 104)", nullptr},
    };
    ExpectValues(cases);
}

TEST_P(SqlFunctionsTest, ConvertToCharacterTypes)
{
    // VARCHAR without a length means 30 characters, here the 26 letters and 0123. Numbers are cut
    // like any text, so 12345 becomes 123. The sum 0.1 + 0.2 must print as 0.3, without the tail
    // that binary fractions leave.
    const ValueCase cases[] = {
        {"sqlconvert('NVARCHAR(3)', 'Ağaçlar')", "Ağa"},         // characters, not bytes
        {"sqlconvert('NVARCHAR(5)', 'abcdefgh', 104)", "abcde"}, // a style does not touch plain text
        {"sqlconvert('CHAR(5)', 'ab')", "ab   "},
        {"sqlconvert('NCHAR(2)', 'Şeker')", "Şe"},
        {"sqlconvert('NVARCHAR(MAX)', 'Şeker')", "Şeker"},
        {"sqlconvert('VARCHAR', 'abcdefghijklmnopqrstuvwxyz0123456789')", "abcdefghijklmnopqrstuvwxyz0123"},
        {"sqlconvert('VARCHAR(10)', 42)", "42"},
        {"sqlconvert('VARCHAR(10)', 42, 104)", "42"},
        {"sqlconvert('VARCHAR(10)', -12.5)", "-12.5"},
        {"sqlconvert('VARCHAR(10)', 0.1 + 0.2)", "0.3"},
        {"sqlconvert('VARCHAR(3)', 12345)", "123"},
    };
    ExpectValues(cases);
}

TEST_P(SqlFunctionsTest, ConvertToNumbers)
{
    // INT drops the fraction towards zero (-12.7 gives -12), while DECIMAL and MONEY round at
    // their scale with halves going away from zero (-2.345 gives -2.35). The value 1.005 is the
    // hard one: as a double it lies slightly below 1.005, so rounding the binary value would give
    // 1.00 instead of 1.01. An empty text is 0, and any number but zero is 1 as BIT.
    const ValueCase cases[] = {
        {"sqlconvert('INT', '42')", "42", "integer"},
        {"sqlconvert('INT', ' -42 ')", "-42", "integer"},
        {"sqlconvert('INT', '')", "0", "integer"},
        {"sqlconvert('INT', 12.7)", "12", "integer"},
        {"sqlconvert('INT', -12.7)", "-12", "integer"},
        {"sqlconvert('BIGINT', '9000000000')", "9000000000", "bigint"},
        {"sqlconvert('TINYINT', 255)", "255", "integer"},
        {"sqlconvert('BIT', 5)", "1", "integer"},
        {"sqlconvert('BIT', 'false')", "0", "integer"},
        {"sqlconvert('FLOAT', '12.5')", "12.5", "double precision"},
        {"sqlconvert('FLOAT', 3)", "3", "double precision"},
        {"sqlconvert('DECIMAL(18,2)', '12.345')", "12.35", "numeric(18,2)"},
        {"sqlconvert('DECIMAL(18,2)', 1.005)", "1.01", "numeric(18,2)"},
        {"sqlconvert('DECIMAL(18,2)', -2.345)", "-2.35", "numeric(18,2)"},
        {"sqlconvert('DECIMAL(18, 2)', 7.25)", "7.25", "numeric(18,2)"},
        {"sqlconvert('NUMERIC(10)', '12.5')", "13", "numeric(10,0)"},
        {"sqlconvert('MONEY', '12.34567')", "12.3457", "numeric(19,4)"},
        {"sqlconvert('INT', NULL)", nullptr, "integer"},
    };
    ExpectValues(cases);
}

TEST_P(SqlFunctionsTest, ConvertToDates)
{
    // The style decides how the parts are read: with 104 the text 1.2.2026 is 1 February, and with
    // 101 the month comes first. Whatever is missing comes from the base date 1900-01-01: a time
    // alone falls on that day, an empty text is that day, and a number counts days from it, so 2
    // is 3 January. DATE sets the time to midnight.
    const ValueCase cases[] = {
        {"sqlconvert('DATETIME', '14.12.2026', 104)", "2026-12-14 00:00:00.000", "timestamp"},
        {"sqlconvert('DATETIME', '1.2.2026 10:30', 104)", "2026-02-01 10:30:00.000", "timestamp"},
        {"sqlconvert('DATETIME', '14/12/2026', 103)", "2026-12-14 00:00:00.000", "timestamp"},
        {"sqlconvert('DATETIME', '12/14/2026', 101)", "2026-12-14 00:00:00.000", "timestamp"},
        {"sqlconvert('DATETIME', '20261214', 112)", "2026-12-14 00:00:00.000", "timestamp"},
        {"sqlconvert('DATETIME', '2026-12-14T10:05:09')", "2026-12-14 10:05:09.000", "timestamp"},
        {"sqlconvert('DATETIME', '2026-12-14 10:05:09.250', 121)", "2026-12-14 10:05:09.250", "timestamp"},
        {"sqlconvert('DATETIME', '20261214')", "2026-12-14 00:00:00.000", "timestamp"},
        {"sqlconvert('DATETIME', '10:05:09', 108)", "1900-01-01 10:05:09.000", "timestamp"},
        {"sqlconvert('DATETIME', '')", "1900-01-01 00:00:00.000", "timestamp"},
        {"sqlconvert('DATETIME', 2)", "1900-01-03 00:00:00.000", "timestamp"},
        {"sqlconvert('DATE', '2026-12-14 10:05:09')", "2026-12-14 00:00:00.000", "timestamp"},
        {"sqlconvert('DATETIME', dateadd('day', 1, '2026-12-31'))", "2027-01-01 00:00:00.000", "timestamp"},
        {"sqlconvert('DATETIME', NULL, 104)", nullptr, "timestamp"},
    };
    ExpectValues(cases);
}

TEST_P(SqlFunctionsTest, InvalidArgumentsAreErrors)
{
    struct ErrorCase
    {
        const char* expression;
        const char* message; // part of the message, when the function words it
    };
    // A null message means that only the failure matters, since the wording may be the engine's
    // own. DECIMAL(5,2) leaves three digits before the point, so 12345.5 cannot fit. The text
    // '12.5' is refused as INT although the number 12.7 is accepted and shortened. The seconds
    // from 1900 to 2026 come to almost four billion, above the int limit of 2147483647.
    const ErrorCase cases[] = {
        {"dateadd('fortnight', 1, '2026-01-01')", "Geçersiz tarih bölümü"},
        {"datediff('fortnight', '2026-01-01', '2026-01-02')", "Geçersiz tarih bölümü"},
        {"sqlconvert('GEOGRAPHY', 1)", "Desteklenmeyen veri türü"},
        {"sqlconvert('NVARCHAR(10)', '2026-12-14', 999)", "Desteklenmeyen tarih stili"},
        {"sqlconvert('TINYINT', 300)", "sığmıyor"},
        {"sqlconvert('DECIMAL(5,2)', 12345.5)", "sığmıyor"},
        {"sqlconvert('INT', 'abc')", nullptr},
        {"sqlconvert('INT', '12.5')", nullptr},
        {"sqlconvert('DECIMAL(18,2)', 'abc')", nullptr},
        {"sqlconvert('DATETIME', '31.02.2026', 104)", nullptr},
        {"sqlconvert('DATETIME', '2026-13-01')", nullptr},
        {"year('not a date')", nullptr},
        {"year('2026-02-30')", nullptr},
        {"dateadd('day', 1, '2026-01-01 25:00:00')", nullptr},
        {"datediff('second', '1900-01-01', '2026-01-01')", nullptr}, // beyond an int
    };
    // The error text is checked before the wording, so a case that wrongly succeeds is reported as
    // such and not as a mismatched message.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.expression);
        const QString error = Error(Utf8(c.expression));
        EXPECT_FALSE(error.isEmpty()) << "expected an error";
        if (c.message) {
            EXPECT_TRUE(error.contains(Utf8(c.message))) << error.toStdString();
        }
    }
}

TEST_P(SqlFunctionsTest, BoundDateParameters)
{
    // Drivers send a date parameter in their own text forms (with a 'T', or with a zone
    // offset on PostgreSQL); the functions read it as a date all the same.
    const QDateTime noon(QDate(2026, 12, 14), QTime(12, 0));
    QSqlQuery q(Db());
    ASSERT_TRUE(
        q.prepare(u"SELECT sqlconvert('NVARCHAR(10)', ?, 104), year(?), datediff('day', ?, '2026-12-16')"_s));
    q.addBindValue(noon);
    q.addBindValue(noon);
    q.addBindValue(noon);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().toStdString(), "14.12.2026");
    EXPECT_EQ(q.value(1).toInt(), 2026);
    // Noon on the 14th to the start of the 16th crosses two midnights, so the answer is 2 although
    // only 36 hours pass.
    EXPECT_EQ(q.value(2).toInt(), 2);
}

TEST_P(SqlFunctionsTest, GetDateIsNow)
{
    QSqlQuery q(Db());
    ASSERT_TRUE(q.exec(u"SELECT getdate(), dateadd('day', 1, getdate())"_s))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    QDateTime value;
    // The two drivers return different types here. On SQLite the text must also have exactly the
    // stored form with three digits of milliseconds, because stored dates are compared as text.
    if (IsPostgres()) {
        value = q.value(0).toDateTime();
    } else {
        const QString text = q.value(0).toString();
        EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}$"_s)
                        .match(text)
                        .hasMatch())
            << text.toStdString();
        value = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    }
    ASSERT_TRUE(value.isValid());
    const QDateTime now = QDateTime::currentDateTime();
    // The minute allows for a slow run, yet a clock in another time zone would be off by far more.
    // On PostgreSQL this depends on the time zone that SetUp sets for the session.
    EXPECT_LT(std::abs(value.secsTo(now)), 60) << value.toString().toStdString();
    // getdate() feeds the date functions like any stored date.
    const QVariant tomorrow = q.value(1);
    const QDateTime next = tomorrow.typeId() == QMetaType::QDateTime
                               ? tomorrow.toDateTime()
                               : QDateTime::fromString(tomorrow.toString(), u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    EXPECT_LT(std::abs(next.secsTo(now.addDays(1))), 60) << tomorrow.toString().toStdString();
}

TEST_P(SqlFunctionsTest, NewIdGivesUpperCaseGuids)
{
    const QRegularExpression guid(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    QSqlQuery q(Db());
    // Both calls stand in one statement on purpose: the function must be evaluated for each call,
    // not once with the result reused.
    ASSERT_TRUE(q.exec(u"SELECT newid(), newid()"_s)) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    const QString first = q.value(0).toString();
    const QString second = q.value(1).toString();
    EXPECT_TRUE(guid.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(guid.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
}

TEST_P(SqlFunctionsTest, CollationEqualityFollowsTurkishCase)
{
    CreateWords({u"İSTANBUL"_s, u"ISTANBUL"_s, u"IRMAK"_s, u"irmak"_s, u"ÇAY"_s});
    struct EqualityCase
    {
        const char* probe;
        QStringList expected;
    };
    const EqualityCase cases[] = {
        {"istanbul", {u"İSTANBUL"_s}}, // i pairs with İ
        {"ıstanbul", {u"ISTANBUL"_s}}, // ı pairs with I
        {"ırmak", {u"IRMAK"_s}},       {"İRMAK", {u"irmak"_s}},
        {"çay", {u"ÇAY"_s}},           {"cay", {}}, // accents count
    };
    for (const EqualityCase& c : cases) {
        SCOPED_TRACE(c.probe);
        EXPECT_EQ(Joined(Column(u"SELECT a FROM words WHERE a = '%1'"_s.arg(Utf8(c.probe))), true),
                  Joined(c.expected, true));
    }
}

TEST_P(SqlFunctionsTest, CollationOrdersTheTurkishAlphabet)
{
    // The letters go in shuffled, so rows that merely come back in insertion order cannot pass.
    CreateWords({u"ü"_s, u"o"_s, u"ş"_s, u"c"_s, u"ı"_s, u"ğ"_s, u"d"_s, u"i"_s, u"s"_s, u"ç"_s, u"g"_s,
                 u"u"_s, u"ö"_s, u"h"_s, u"t"_s, u"p"_s, u"v"_s});
    const QStringList expected{u"c"_s, u"ç"_s, u"d"_s, u"g"_s, u"ğ"_s, u"h"_s, u"ı"_s, u"i"_s, u"o"_s,
                               u"ö"_s, u"p"_s, u"s"_s, u"ş"_s, u"t"_s, u"u"_s, u"ü"_s, u"v"_s};
    EXPECT_EQ(Joined(Column(u"SELECT a FROM words ORDER BY a"_s)), Joined(expected));
}

TEST_P(SqlFunctionsTest, CollationGroupsCaseVariants)
{
    CreateWords({u"İstanbul"_s, u"İSTANBUL"_s, u"istanbul"_s, u"Istanbul"_s});
    // İstanbul, İSTANBUL and istanbul fold to one value. Istanbul begins with the dotless capital,
    // so it forms a group of its own, which gives 2 distinct values and group sizes of 1 and 3.
    EXPECT_EQ(Value(u"COUNT(DISTINCT a) FROM words"_s), "2");
    EXPECT_EQ(Joined(Column(u"SELECT COUNT(*) FROM words GROUP BY a"_s), true), "1 | 3");
}

TEST_P(SqlFunctionsTest, LikeFollowsTurkishCase)
{
    CreateWords({u"İSTANBUL"_s, u"ISPARTA"_s, u"Iğdır"_s, u"ırmak"_s, u"ağaç"_s, u"50% indirim"_s, u"5_0"_s,
                 u"5x0"_s, u"Şeker"_s});
    struct LikeCase
    {
        const char* pattern;
        const char* escape;
        bool negated;
        QStringList expected;
    };
    // In 50!%% the first % is escaped and literal while the second is still a wildcard, so the
    // pattern finds "50% indirim". The negated case keeps exactly the words without an a in either
    // case.
    const LikeCase cases[] = {
        {"ist%", nullptr, false, {u"İSTANBUL"_s}},
        {"ıs%", nullptr, false, {u"ISPARTA"_s}},
        {"%ır%", nullptr, false, {u"Iğdır"_s, u"ırmak"_s}},
        {"a_aç", nullptr, false, {u"ağaç"_s}}, // _ takes the two-byte ğ
        {"a_ç", nullptr, false, {}},           // and exactly one character
        {"şEKER", nullptr, false, {u"Şeker"_s}},
        {"5_0", nullptr, false, {u"5_0"_s, u"5x0"_s}},
        {"5!_0", "!", false, {u"5_0"_s}},
        {"50!%%", "!", false, {u"50% indirim"_s}},
        {"%a%", nullptr, true, {u"50% indirim"_s, u"5_0"_s, u"5x0"_s, u"Iğdır"_s, u"Şeker"_s}},
    };
    for (const LikeCase& c : cases) {
        const QString pattern = Utf8(c.pattern);
        const QString op = c.negated ? u"NOT LIKE"_s : u"LIKE"_s;
        // The three texts are filled in by one arg call further down, which replaces all markers
        // in a single pass. Chained calls would search the inserted pattern for markers as well,
        // and patterns here contain % signs. On PostgreSQL both sides are upper-cased by Turkish
        // rules, so ist% is compared as İST%, and the explicit collation takes the place of the
        // column's own.
        const QString escape = c.escape ? u" ESCAPE '%1'"_s.arg(Utf8(c.escape)) : QString();
        // PostgreSQL runs LIKE in the form the statement rewriter gives it.
        const QString sql = IsPostgres()
                                ? u"SELECT a FROM words WHERE upper(a COLLATE \"tr-x-icu\") %1 "
                                  "upper('%2' COLLATE \"tr-x-icu\")%3"_s.arg(op, pattern, escape)
                                : u"SELECT a FROM words WHERE a %1 '%2'%3"_s.arg(op, pattern, escape);
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(Joined(Column(sql), true), Joined(c.expected, true));
    }
}

TEST_P(SqlFunctionsTest, LikeCharacterClassesOnSqlite)
{
    if (IsPostgres())
        GTEST_SKIP() << "PostgreSQL's LIKE has no character classes";
    CreateWords({u"Ilgaz"_s, u"İzmir"_s, u"Ankara"_s, u"Çorum"_s, u"Düzce"_s, u"Bursa"_s});
    // Members of a class are folded like other letters: Ilgaz matches through ı and İzmir through
    // i.
    EXPECT_EQ(Joined(Column(u"SELECT a FROM words WHERE a LIKE '[ıi]%'"_s), true), "Ilgaz | İzmir");
    // The range follows the Turkish alphabet, where ç lies between c and d, so Çorum belongs to
    // it.
    EXPECT_EQ(Joined(Column(u"SELECT a FROM words WHERE a LIKE '[c-d]%'"_s), true), "Düzce | Çorum");
    // LIKE on NULL must give NULL and not false, otherwise NOT LIKE would begin to return rows
    // with NULL.
    EXPECT_EQ(Value(u"NULL LIKE 'a%'"_s), kNull);
}

TEST_P(SqlFunctionsTest, FunctionsWorkOnCollatedColumns)
{
    // PostgreSQL refuses searches under the nondeterministic collation; the functions must
    // not pass it on.
    CreateWords({u"İSTANBUL"_s, u"ankara"_s});
    QSqlQuery q(Db());
    // The row is found through the collation, and each function then gets the column itself. In
    // 'Eski İstanbul' the match starts after five characters, so the last value is 6 even though
    // the case differs.
    ASSERT_TRUE(q.exec(u"SELECT charindex('stan', a), len(a), \"left\"(a, 2), \"right\"(a, 3), "
                       "sqlconvert('NVARCHAR(3)', a), charindex(a, 'Eski İstanbul') "
                       "FROM words WHERE a = 'istanbul'"_s))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toInt(), 8);
    EXPECT_EQ(q.value(2).toString().toStdString(), "İS");
    EXPECT_EQ(q.value(3).toString().toStdString(), "BUL");
    EXPECT_EQ(q.value(4).toString().toStdString(), "İST");
    EXPECT_EQ(q.value(5).toInt(), 6);
}

TEST_P(SqlFunctionsTest, InstallingAgainSucceeds)
{
    QSqlDatabase db = Db();
    // SetUp has already installed everything on this connection, so this run meets existing
    // functions and an existing collation and must leave both working.
    ASSERT_NO_THROW(InstallSqlFunctions(db, Backend()));
    EXPECT_EQ(Value(u"len('ab ')"_s), "2");
    CreateWords({u"İSTANBUL"_s});
    EXPECT_EQ(Joined(Column(u"SELECT a FROM words WHERE a = 'istanbul'"_s)), "İSTANBUL");
}

TEST_P(SqlFunctionsTest, ConnectionsInstallingTogetherAllSucceed)
{
    if (IsPostgres()) {
        // Make every connection below find the functions out of date, so that they really
        // install at the same moment.
        Exec(u"UPDATE public.kavix_functions SET version = 0"_s);
    }
    // Guards failures, the only data the threads write in common. They record texts instead of
    // asserting, and the main thread does the checking once they have ended.
    std::mutex mutex;
    QStringList failures;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the loop changes it while threads are running.
        // Everything else is captured by reference and outlives the threads, as they are joined
        // below. Each thread opens its own connection, since Qt allows a connection to be used
        // only in the thread that created it.
        threads.emplace_back([&, i] {
            const QString name = UniqueName(u"sqlfunctions-%1"_s.arg(i));
            QString failure;
            if (!OpenConnection(Backend(), name, SqliteFile(), &failure)) {
                failure = u"open: "_s + failure;
            } else {
                // The exception has to be caught inside the thread, because one that leaves a
                // std::thread function ends the whole program. The block also ends the lives of
                // the connection handle and the query before the connection is removed below.
                try {
                    QSqlDatabase db = QSqlDatabase::database(name, false);
                    InstallSqlFunctions(db, Backend());
                    QSqlQuery q(db);
                    if (!q.exec(u"SELECT charindex('i', 'İSTANBUL')"_s) || !q.next() ||
                        q.value(0).toInt() != 1)
                        failure = u"query: "_s + q.lastError().text();
                } catch (const EDatabaseError& error) {
                    failure = u"install: "_s + error.Message();
                }
            }
            CloseConnection(name);
            if (!failure.isEmpty()) {
                const std::lock_guard lock(mutex);
                failures.append(failure);
            }
        });
    }
    // After the joins no thread can still write, so failures is read without the lock.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u"\n"_s).toStdString();
    if (IsPostgres()) {
        // The simultaneous installs must leave a single version row, and its version must no
        // longer be the 0 written above, which proves that an install really took place.
        EXPECT_EQ(Value(u"COUNT(*) FROM public.kavix_functions"_s), "1");
        EXPECT_NE(Value(u"MIN(version) FROM public.kavix_functions"_s), "0");
    }
}

TEST_P(SqlFunctionsTest, ClosedConnectionIsAnError)
{
    QSqlDatabase db = Db();
    // Handles to one named connection share it, so this closes it for the whole fixture and not
    // just for the local copy.
    db.close();
    try {
        InstallSqlFunctions(db, Backend());
        FAIL() << "expected EDatabaseError";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::ConnectionFailed);
        EXPECT_FALSE(error.Message().isEmpty());
    }
    // TearDown drops the PostgreSQL schema through this same connection, so it must be open again
    // by then. The drop names its schema in full and does not need the lost session settings.
    ASSERT_TRUE(db.open()); // for the clean-up
}

// Runs every parameterised test above once per backend. The tests below take no backend and stand
// outside it.
KAVIX_BOTH_BACKENDS(SqlFunctionsTest);

// The Turkish text helpers on their own.

TEST(TurkishTextTest, UpperAndFold)
{
    struct CaseCase
    {
        const char* text;
        const char* upper;
        const char* folded;
    };
    // Upper-casing and folding keep the dotted and dotless letters apart: "Iİıi" becomes "IİIİ" in
    // upper case and "ıiıi" when folded. Ordinary case mapping would merge the two pairs.
    const CaseCase cases[] = {
        {"istanbul", "İSTANBUL", "istanbul"},
        {"ırmak", "IRMAK", "ırmak"},
        {"İSTANBUL", "İSTANBUL", "istanbul"},
        {"IRMAK", "IRMAK", "ırmak"},
        {"şeker çiğ öğün", "ŞEKER ÇİĞ ÖĞÜN", "şeker çiğ öğün"},
        {"Iİıi", "IİIİ", "ıiıi"},
        {"", "", ""},
    };
    for (const CaseCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TurkishUpper(Utf8(c.text)).toStdString(), c.upper);
        EXPECT_EQ(TurkishFold(Utf8(c.text)).toStdString(), c.folded);
    }
    // The single-character version works on one code point and must agree with the string version.
    // A letter that is already lower case comes back unchanged.
    EXPECT_EQ(TurkishFoldChar(U'I'), U'ı');
    EXPECT_EQ(TurkishFoldChar(U'İ'), U'i');
    EXPECT_EQ(TurkishFoldChar(U'Ş'), U'ş');
    EXPECT_EQ(TurkishFoldChar(U'ı'), U'ı');
}

TEST(TurkishTextTest, Compare)
{
    struct CompareCase
    {
        const char* a;
        const char* b;
        int sign;
    };
    // Letters count before case, so "Çam" comes after "cam" because ç follows c, while "İSTANBUL"
    // equals "istanbul". "ISTANBUL" sorts before "istanbul" since its first letter is ı, which
    // precedes i.
    const CompareCase cases[] = {
        {"İSTANBUL", "istanbul", 0},
        {"IRMAK", "ırmak", 0},
        {"ISTANBUL", "istanbul", -1},
        {"c", "ç", -1},
        {"ç", "d", -1},
        {"ı", "i", -1},
        {"s", "ş", -1},
        {"ş", "t", -1},
        {"g", "ğ", -1},
        {"o", "ö", -1},
        {"u", "ü", -1},
        {"ü", "v", -1},
        {"a", "á", -1},
        {"Çam", "cam", 1},
        {"", "a", -1},
    };
    // Only the sign of a comparison has a meaning, so every result is reduced to -1, 0 or 1 before
    // it is checked.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sign(TurkishCompare(Utf8(c.a), Utf8(c.b))), c.sign);
        // Swapping the arguments must flip the sign. Sorting and indexes rely on this, and a
        // comparison that broke it would order rows unpredictably.
        EXPECT_EQ(sign(TurkishCompare(Utf8(c.b), Utf8(c.a))), -c.sign);
        EXPECT_EQ(sign(TurkishCompareUtf8(c.a, c.b)), c.sign);
    }
}

// Plain ASCII text takes a shortcut past ICU; it must order exactly as ICU does.
TEST(TurkishTextTest, AsciiTextOrdersAsTheCollator)
{
    const std::string alphabet = " !-.09:AIZ[_aiz~";
    // The fixed seed repeats the same strings on every run, so a failure can be reproduced.
    std::mt19937 random(20261214);
    const auto text = [&] {
        std::string result;
        // Lengths run from 0 to 4, which brings in empty strings and strings that are a prefix of
        // the other.
        const int length = int(random() % 5);
        for (int i = 0; i < length; ++i)
            result += alphabet[random() % alphabet.size()];
        return result;
    };
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (int n = 0; n < 5000; ++n) {
        const std::string a = text();
        const std::string b = text();
        SCOPED_TRACE("'" + a + "' / '" + b + "'");
        // The UTF-16 comparison serves as the reference for the UTF-8 one. The assertion stops at
        // the first difference, so a faulty order does not print thousands of failures.
        ASSERT_EQ(sign(TurkishCompareUtf8(a, b)),
                  sign(TurkishCompare(QString::fromStdString(a), QString::fromStdString(b))));
    }
    // Every printable character against every other.
    for (char x = 0x20; x < 0x7f; ++x) {
        // Covers 0x20 to 0x7e on both sides, 95 * 95 = 9025 pairs, so no printable character
        // depends on the random strings for its check.
        for (char y = 0x20; y < 0x7f; ++y) {
            const std::string a(1, x);
            const std::string b(1, y);
            SCOPED_TRACE("'" + a + "' / '" + b + "'");
            ASSERT_EQ(sign(TurkishCompareUtf8(a, b)),
                      sign(TurkishCompare(QString::fromStdString(a), QString::fromStdString(b))));
        }
    }
}

TEST(TurkishTextTest, Like)
{
    struct LikeCase
    {
        const char* text;
        const char* pattern;
        char16_t escape;
        bool matches;
    };
    // "abcbc" against "%bc" needs a second try: the first "bc" leaves text over, so % has to grow
    // to "abc". The long run of a's against a pattern ending in b can never match, and a matcher
    // that tried every split between its wildcards would take extremely long to find out. An
    // escape character also escapes itself, so "a!!b" stands for "a!b".
    const LikeCase cases[] = {
        {"İSTANBUL", "ist%", 0, true},
        {"ISTANBUL", "ist%", 0, false},
        {"ISTANBUL", "ıst%", 0, true},
        {"ırmak", "IR___", 0, true},
        {"ağaç", "a_aç", 0, true},
        {"ağaç", "a_ç", 0, false},
        {"ağaç", "%", 0, true},
        {"", "%", 0, true},
        {"", "_", 0, false},
        {"abc", "a%c%", 0, true},
        {"abcbc", "%bc", 0, true},
        {"abcb", "%bc", 0, false},
        {"abc", "abc%%", 0, true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "%a%a%a%a%a%b", 0, false},
        {"50% indirim", "50!%%", u'!', true},
        {"500 indirim", "50!%%", u'!', false},
        {"a!b", "a!!b", u'!', true},
        {"5_0", "5!_0", u'!', true},
        {"5x0", "5!_0", u'!', false},
        {"Çorum", "[c-d]%", 0, true}, // ranges follow the alphabet: ç lies between c and d
        {"Ankara", "[c-d]%", 0, false},
        {"Ilgaz", "[ıi]%", 0, true},
        {"İzmir", "[ıi]%", 0, true},
        {"Ankara", "[^ıi]%", 0, true},
        {"İzmir", "[^ıi]%", 0, false},
        {"a[b", "a[b", 0, true}, // an unclosed bracket is itself
        {"[]", "[]", 0, true},
    };
    for (const LikeCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " LIKE " + c.pattern);
        // An escape of 0 in the table becomes a null QChar, which means that the pattern has no
        // escape character.
        EXPECT_EQ(TurkishLike(Utf8(c.text), Utf8(c.pattern), c.escape ? QChar(c.escape) : QChar()),
                  c.matches);
    }
}

} // namespace
