/*
 * Runs SQL Server date syntax on SQLite and PostgreSQL and checks that stored values, comparisons,
 * texts and errors agree with SQL Server's rules. SqlDatesTest creates a small table for each
 * test; the later tests hand lists of statements and answers to ExpectAnswers, mostly through
 * InZonesEastAndWest, which repeats them on connections opened under two time zones. The zone is
 * process-wide state and has to be set before a connection opens. StoredDatesUpgradeTest covers
 * the one-time rewriting of dates that an older database holds in mixed forms.
 */
#include "configtable.h"
#include "dbtest.h"
#include "edatabaseerror.h"
#include "schemabuilder.h"
#include "settings.h"
#include "sqlfunctions.h"
#include "sqlroutines.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <QTimeZone>
#include <ctime>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The process's time zone for the life of the object, as a terminal set to that zone has
// it; the previous one comes back afterwards.
class ProcessTimeZone
{
public:
    // Whether TZ existed is kept apart from its value, because an unset TZ means the system's zone
    // and an empty one means UTC. Both are read in the initialisers, before the body overwrites
    // the variable.
    explicit ProcessTimeZone(const QByteArray& zone)
        : mHad(qEnvironmentVariableIsSet("TZ")), mOld(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // Changing the environment alone is not enough: the C library may go on using the zone it
        // has already loaded until tzset reads TZ again.
        tzset();
    }
    // Runs on each way out of the scope, a failed ASSERT or an exception included, so later tests
    // don't inherit the zone.
    ~ProcessTimeZone()
    {
        if (mHad)
            qputenv("TZ", mOld);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore TZ a second time, possibly over a zone set in between.
    ProcessTimeZone(const ProcessTimeZone&) = delete;
    ProcessTimeZone& operator=(const ProcessTimeZone&) = delete;

private:
    bool mHad;
    // Used only when mHad is true; otherwise TZ is removed and this value is ignored.
    QByteArray mOld;
};

// A date-time read back through either backend: a QDateTime from PostgreSQL, the stored
// text from SQLite.
QDateTime AsDateTime(const QVariant& value)
{
    // Decided by the type of the value itself and not by the backend, so callers need not say
    // where it came from.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    // The pattern has to match in full. A stored text without milliseconds gives an invalid
    // date-time, which WallClock writes as an empty string, so a value in another form fails the
    // comparison instead of slipping through.
    return QDateTime::fromString(value.toString(), u"yyyy-MM-dd HH:mm:ss.zzz"_s);
}

// The wall-clock reading of a date-time, compared as text so that the zone a QDateTime
// was made in does not count.
std::string WallClock(const QDateTime& value)
{
    // 10:00 on 14 December reads the same here whether it was made in Istanbul or in New York,
    // although the two instants lie eight hours apart.
    return value.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s).toStdString();
}

// The test parameter is the backend, so each TEST_P body has to hold for both or branch on
// Backend(). TARIHLER is created anew in SetUp, which lets each test start its rows at ID 1.
class SqlDatesTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp does not stop this one by itself. Without
        // the return, the CREATE TABLE would run with no usable database behind it.
        if (IsSkipped() || HasFatalFailure())
            return;
        // TARIH and GUN allow NULL and YAZILDI has a default, so a row can be inserted with its ID
        // alone; the tests of the default time depend on that.
        Db().Exec(u"CREATE TABLE TARIHLER (ID INT NOT NULL PRIMARY KEY, TARIH DATETIME, GUN DATETIME, "
                  u"YAZILDI DATETIME DEFAULT GETDATE())"_s);
    }

    // Numbers come back as text too, so a table of cases can expect "2" from a COUNT and a
    // formatted date from a CONVERT through the same call.
    QString Text(const QString& sql, const QVariantList& params = {})
    {
        return Db().Scalar(sql, params).toString();
    }

    int Count(const QString& sql, const QVariantList& params = {})
    {
        return Db().Scalar(sql, params).toInt();
    }

    // A second connection to the test database, opened now (so under the process's
    // present time zone).
    std::unique_ptr<TSorvanaDB> OpenSecondConnection()
    {
        auto db = std::make_unique<TSorvanaDB>(u"DBZ"_s);
        db->SetConnectionString(ConnectionStringFor(Catalog()));
        // Set apart from the connection string and before Open, which needs it to log in. The
        // SQLite runs skip this step.
        if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
            db->SetPassword(server->password);
        db->Open();
        return db;
    }

    // Runs `body` on a connection opened with the terminal east of UTC, then on one opened
    // west of it.
    void InZonesEastAndWest(const std::function<void(TSorvanaDB&)>& body)
    {
        // Two zones on opposite sides of UTC catch a value that passes through UTC on its way.
        // Midnight of 14 December in Istanbul is 21:00 on the 13th in UTC, while in New York it is
        // 05:00 on the 14th, so an unwanted shift falls on a different side in each.
        for (const QByteArray& zone : {QByteArray("Europe/Istanbul"), QByteArray("America/New_York")}) {
            SCOPED_TRACE(zone.toStdString());
            // Declared before the connection on purpose: the connection opens under the new zone,
            // and as locals are destroyed in reverse order it is closed before the old zone comes
            // back.
            const ProcessTimeZone inZone(zone);
            const std::unique_ptr<TSorvanaDB> db = OpenSecondConnection();
            body(*db);
        }
    }
};

// Seven rows receive the same two values by different routes: bound, literal, copied, converted,
// computed, as stored text and through an UPDATE. The route must leave no trace. SQLite holds
// dates as text, where '2026-12-14' and '2026-12-14 00:00:00.000' would be two different values.
TEST_P(SqlDatesTest, BoundLiteralCopiedAndConvertedDatesAreTheSameValue)
{
    // The 250 milliseconds are there so that a route that drops the fraction gives a different
    // value and is noticed.
    const QDateTime moment(QDate(2026, 12, 14), QTime(10, 20, 30, 250));
    const QDate day(2026, 12, 14);
    // A plain QDate goes into a DATETIME column here and has to arrive as midnight of that day.
    Db().Exec(u"INSERT INTO TARIHLER (ID, TARIH, GUN) VALUES (1, ?, ?)"_s, {moment, day});
    Db().Exec(u"INSERT INTO TARIHLER (ID, TARIH, GUN) VALUES (2, %1, %2)"_s.arg(
        DateTimeSqlLiteral(moment), DateSqlLiteral(day, Backend())));
    // Copies inside the database, so the values of row 1 are not formatted again by the program.
    Db().Exec(u"INSERT INTO TARIHLER (ID, TARIH, GUN) SELECT 3, TARIH, GUN FROM TARIHLER WHERE ID = 1"_s);
    Db().Exec(
        u"INSERT INTO TARIHLER (ID, TARIH, GUN) VALUES (4, CONVERT(DATETIME, '2026-12-14 10:20:30.250', "
        u"121), CONVERT(DATETIME, '14.12.2026', 104))"_s);
    // The sum starts from a whole second: 10:20:30.000 plus 250 ms has to give the same stored
    // form as the bound 10:20:30.250.
    Db().Exec(u"INSERT INTO TARIHLER (ID, TARIH, GUN) VALUES (5, DATEADD(ms, 250, CONVERT(DATETIME, "
              u"'20261214 10:20:30')), CAST('2026-12-14' AS DATETIME))"_s);
    // StoredDateTimeText takes a date-time, hence startOfDay for the day. The result is bound as
    // text and must equal what binding the date itself stored in row 1.
    Db().Exec(u"INSERT INTO TARIHLER (ID, TARIH, GUN) VALUES (6, ?, ?)"_s,
              {StoredDateTimeText(moment, Backend()), StoredDateTimeText(day.startOfDay(), Backend())});
    Db().Exec(u"INSERT INTO TARIHLER (ID) VALUES (7)"_s);
    // Takes its two values from different rows, 4 and 2, so a copied CONVERT result and a copied
    // literal meet in one row.
    Db().Exec(u"UPDATE TARIHLER SET TARIH = (SELECT TARIH FROM TARIHLER WHERE ID = 4), "
              u"GUN = (SELECT GUN FROM TARIHLER WHERE ID = 2) WHERE ID = 7"_s);

    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TARIHLER WHERE TARIH = ?"_s, {moment}), 7);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TARIHLER WHERE GUN = ?"_s, {day}), 7);
    // Counts distinct forms and not only matches: one row written differently would make this 2.
    EXPECT_EQ(Count(u"SELECT COUNT(DISTINCT TARIH) FROM TARIHLER"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(DISTINCT GUN) FROM TARIHLER"_s), 1);
    // The stored form itself, written in the statement, finds every one of them.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TARIHLER WHERE TARIH = '2026-12-14 10:20:30.250'"_s), 7);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TARIHLER WHERE GUN = '2026-12-14 00:00:00.000'"_s), 7);
    // One millisecond earlier, 10:20:30.249, has to lie before the seven rows, and the exact
    // moment before none of them. Together the two checks rule out rounding in either direction.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TARIHLER WHERE TARIH > ?"_s, {moment.addMSecs(-1)}), 7);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TARIHLER WHERE TARIH > ?"_s, {moment}), 0);
    // Read row by row so that a failure prints the ID, and with it the route that went wrong.
    for (int id = 1; id <= 7; ++id)
        EXPECT_EQ(WallClock(AsDateTime(Db().Scalar(u"SELECT TARIH FROM TARIHLER WHERE ID = ?"_s, {id}))),
                  WallClock(moment))
            << id;
}

TEST_P(SqlDatesTest, TheDefaultTimeIsStoredInTheSameFormWithMilliseconds)
{
    // YAZILDI is left out, so its value comes from the column's default and not from the program.
    Db().Exec(u"INSERT INTO TARIHLER (ID) VALUES (1)"_s);
    // CONVERT gives the stored form; a value in any other form would differ from it.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TARIHLER WHERE YAZILDI = CONVERT(DATETIME, YAZILDI)"_s), 1);
    // DATEDIFF counts minute boundaries, not elapsed minutes. A row written at 10:20:59.900 and
    // checked at 10:21:00.100 already differs by 1, so a limit of 0 would fail now and then.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TARIHLER WHERE ABS(DATEDIFF(mi, YAZILDI, GETDATE())) <= 1"_s), 1);
    // The pattern fixes the number of digits as well, so a fraction of one or two digits does not
    // pass.
    const QString text = Text(u"SELECT CONVERT(VARCHAR(23), YAZILDI, 121) FROM TARIHLER"_s);
    EXPECT_TRUE(
        QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"_s).match(text).hasMatch())
        << text.toStdString();
}

TEST_P(SqlDatesTest, GetDateKeepsMilliseconds)
{
    // A whole-second clock would give .000 every time.
    bool fraction = false;
    // A clock with milliseconds can still land on .000, about once in a thousand readings, so a
    // single zero proves nothing. The loop stops at the first fraction and gives up after twenty
    // readings.
    for (int i = 0; i < 20 && !fraction; ++i) {
        const QDateTime now = AsDateTime(Db().Scalar(u"SELECT GETDATE()"_s));
        ASSERT_TRUE(now.isValid());
        fraction = now.time().msec() != 0;
        QThread::msleep(7);
    }
    EXPECT_TRUE(fraction);
    // Lines written one after another keep their order by time.
    for (int id = 1; id <= 3; ++id) {
        Db().Exec(u"INSERT INTO TARIHLER (ID, TARIH) VALUES (?, GETDATE())"_s, {id});
        // The pause puts the three times in different milliseconds.
        QThread::msleep(3);
    }
    // ID DESC breaks ties the wrong way round on purpose. If the rows shared one time, as with a
    // clock of whole seconds, the order would be 3, 2, 1 and the test would fail.
    QSqlQuery q = Db().Exec(u"SELECT ID FROM TARIHLER ORDER BY TARIH, ID DESC"_s);
    QList<int> ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    EXPECT_EQ(ids, (QList<int>{1, 2, 3}));
    // Style 114 puts a colon before the milliseconds, so 250 + 7 shows as 10:20:30:257, just the
    // twelve characters that VARCHAR(12) holds.
    EXPECT_EQ(
        Text(
            u"SELECT CONVERT(VARCHAR(12), DATEADD(ms, 7, CONVERT(DATETIME, '2026-12-14 10:20:30.250', 121)), "
            u"114)"_s),
        u"10:20:30:257"_s);
}

TEST_P(SqlDatesTest, DatesKeepTheirWallClockTimeInZonesEastAndWestOfUtc)
{
    // Made before either zone is set. Its clock reading, 10:00, has to survive being bound under
    // both.
    const QDateTime moment(QDate(2026, 12, 14), QTime(10, 0));
    int id = 0;
    for (const QByteArray& zone : {QByteArray("Europe/Istanbul"), QByteArray("America/New_York")}) {
        SCOPED_TRACE(zone.toStdString());
        const ProcessTimeZone inZone(zone);
        // A zone name unknown to the system would leave the offset at 0, and the checks below
        // would then pass without testing anything.
        ASSERT_NE(QDateTime::currentDateTime().offsetFromUtc(), 0);
        const std::unique_ptr<TSorvanaDB> db = OpenSecondConnection();
        // Numbers the zones: row 1 is written under Istanbul, row 2 under New York.
        ++id;
        db->Exec(u"INSERT INTO TARIHLER (ID, TARIH, GUN) VALUES (?, ?, ?)"_s, {id, moment, moment.date()});
        EXPECT_EQ(WallClock(AsDateTime(db->Scalar(u"SELECT TARIH FROM TARIHLER WHERE ID = ?"_s, {id}))),
                  "2026-12-14 10:00:00.000");
        // Midnight is the most sensitive value, since a shift by a single hour backwards would
        // already change the day.
        EXPECT_EQ(WallClock(AsDateTime(db->Scalar(u"SELECT GUN FROM TARIHLER WHERE ID = ?"_s, {id}))),
                  "2026-12-14 00:00:00.000");
        // The server holds the wall-clock value itself, not its UTC instant.
        EXPECT_EQ(
            db->Scalar(u"SELECT COUNT(*) FROM TARIHLER WHERE ID = ? AND TARIH = '2026-12-14 10:00:00.000' "
                       u"AND GUN = '2026-12-14 00:00:00.000'"_s,
                       {id})
                .toInt(),
            1);
        EXPECT_EQ(db->Scalar(u"SELECT CONVERT(VARCHAR(16), TARIH, 120) FROM TARIHLER WHERE ID = ?"_s, {id})
                      .toString(),
                  u"2026-12-14 10:00"_s);
        // GETDATE() is the terminal's clock, whatever zone the server runs in.
        const QDateTime now = AsDateTime(db->Scalar(u"SELECT GETDATE()"_s));
        // Ten minutes allow for a slow run or a database server whose clock is a little off, yet
        // stay far below the three hours or more that a mistaken zone would cost.
        EXPECT_LT(std::abs(now.secsTo(QDateTime::currentDateTime())), 600) << now.toString().toStdString();
        // Rows 101 and 102 leave TARIH empty, so the closing count by TARIH still finds only the
        // two rows written with the moment.
        db->Exec(u"INSERT INTO TARIHLER (ID) VALUES (?)"_s, {id + 100});
        const QDateTime written =
            AsDateTime(db->Scalar(u"SELECT YAZILDI FROM TARIHLER WHERE ID = ?"_s, {id + 100}));
        // The column's default has to follow the connection's zone just as a GETDATE() in a query
        // does.
        EXPECT_LT(std::abs(written.secsTo(QDateTime::currentDateTime())), 600)
            << written.toString().toStdString();
    }
    // The first connection, opened under the test's own zone, reads the same values.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TARIHLER WHERE TARIH = ?"_s, {moment}), 2);
}

// The sql is a bare expression in the tests that put SELECT in front of it, and a whole statement
// in the others; check the loop before adding a case.
struct TextCase
{
    const char* sql;
    const char* expected;
};

// In most cases an inner CONVERT reads a text and an outer one writes it in style 121, so both
// directions are checked at once. Two-digit years split at 50: '491231' is 2049 and '500101' is
// 1950. Four digits alone are a year, and a time alone falls on 1900-01-01. After a colon the
// fraction counts milliseconds, so :5 is .005; after a point it is a decimal, so .5 is .500.
TEST_P(SqlDatesTest, DateTextsAreReadAndWrittenAsSqlServerDoes)
{
    // SQL Server's datetime would round .999 to .997 (steps of 1/300 second); here the
    // milliseconds are kept as written.
    const TextCase cases[] = {
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, '240129'), 121)", "2024-01-29 00:00:00.000"},
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, '491231'), 121)", "2049-12-31 00:00:00.000"},
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, '500101'), 121)", "1950-01-01 00:00:00.000"},
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, '2001'), 121)", "2001-01-01 00:00:00.000"},
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, '2021/12/30'), 121)", "2021-12-30 00:00:00.000"},
        {"CONVERT(VARCHAR(23), CAST('23:40:29.999' AS DATETIME), 121)", "1900-01-01 23:40:29.999"},
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, '20211230 10:20:30'), 121)", "2021-12-30 10:20:30.000"},
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, '2021-12-30T10:20:30.5'), 121)", "2021-12-30 10:20:30.500"},
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, '2021-12-30 10:20'), 121)", "2021-12-30 10:20:00.000"},
        {"CONVERT(VARCHAR(10), CONVERT(DATE, '2021-12-30 10:20'), 121)", "2021-12-30"},
        {"CONVERT(VARCHAR(30), CONVERT(DATETIME, '2026-12-14'))", "Dec 14 2026 12:00AM"},
        {"CAST(CONVERT(DATETIME, '2026-12-14') AS VARCHAR(30))", "Dec 14 2026 12:00AM"},
        {"CAST(CAST('2026-12-04 09:05:07.045' AS DATETIME) AS NVARCHAR(30))", "Dec  4 2026  9:05AM"},
        {"CONVERT(VARCHAR(30), CONVERT(DATETIME, '2026-12-04 09:05:07.045', 121), 0)", "Dec  4 2026  9:05AM"},
        {"CONVERT(VARCHAR(30), CONVERT(DATETIME, '2026-12-04 09:05:07.045', 121), 100)",
         "Dec  4 2026  9:05AM"},
        {"CONVERT(VARCHAR(30), CONVERT(DATETIME, '2026-12-04 09:05:07.045', 121), 109)",
         "Dec  4 2026  9:05:07:045AM"},
        {"CONVERT(VARCHAR(30), CONVERT(DATETIME, '2026-12-04 09:05:07.045', 121), 9)",
         "Dec  4 2026  9:05:07:045AM"},
        {"CONVERT(VARCHAR(30), CONVERT(DATETIME, '2026-01-31 23:40:29.999', 121), 109)",
         "Jan 31 2026 11:40:29:999PM"},
        {"CONVERT(VARCHAR(30), CONVERT(DATETIME, '2026-06-15 12:00', 120), 100)", "Jun 15 2026 12:00PM"},
        {"CONVERT(VARCHAR(30), CONVERT(DATETIME, '2026-06-15 00:30', 120), 100)", "Jun 15 2026 12:30AM"},
        // The default length of VARCHAR in CAST is 30.
        {"CAST(DATEADD(day, 1, CONVERT(DATETIME, '2026-12-31', 121)) AS VARCHAR)", "Jan  1 2027 12:00AM"},
        {"CONVERT(VARCHAR(11), CONVERT(DATETIME, '2026-12-14'))", "Dec 14 2026"},
        // SQL Server's default text is read back.
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, 'Dec 14 2026 12:00AM'), 121)", "2026-12-14 00:00:00.000"},
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, 'Dec  4 2026  9:05:07:045PM', 109), 121)",
         "2026-12-04 21:05:07.045"},
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, 'Jun 15 2026 12:30PM', 100), 121)",
         "2026-06-15 12:30:00.000"},
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, 'Dec 14 2026 10:00:00:5AM'), 121)",
         "2026-12-14 10:00:00.005"},
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, 'December 14 2026 10:00:00.5'), 121)",
         "2026-12-14 10:00:00.500"},
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, CAST(CONVERT(DATETIME, '2026-12-14 18:45', 120) AS "
         "VARCHAR(30))), "
         "121)",
         "2026-12-14 18:45:00.000"},
    };
    // In the default text, days and hours below ten are padded with a blank, hence the double
    // spaces in "Dec  4 2026  9:05AM". The twelve-hour clock has no zero: 00:30 is written 12:30AM
    // and noon 12:00PM.
    for (const TextCase& c : cases) {
        const QString sql = u"SELECT "_s + QString::fromUtf8(c.sql);
        SCOPED_TRACE(c.sql);
        // Caught inside the loop so that one refused text is reported and the remaining cases
        // still run.
        try {
            EXPECT_EQ(Text(sql), QString::fromUtf8(c.expected));
        } catch (const EDatabaseError& error) {
            ADD_FAILURE() << error.Message().toStdString();
        }
    }
}

TEST_P(SqlDatesTest, DatesOutsideTheRangeOfTheirTypeAreErrors)
{
    // The accepted values sit on the edges: 1753-01-01 and the last millisecond of 9999 for
    // DATETIME, 0001-01-01 for DATE, 2079-06-06 23:59 for SMALLDATETIME. 1700-01-01 is good as a
    // DATE but is refused below as a DATETIME, so the limit belongs to the type and not to the
    // text.
    const TextCase accepted[] = {
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, '1753-01-01'), 121)", "1753-01-01 00:00:00.000"},
        {"CONVERT(VARCHAR(23), CONVERT(DATETIME, '9999-12-31 23:59:59.999', 121), 121)",
         "9999-12-31 23:59:59.999"},
        {"CONVERT(VARCHAR(10), CONVERT(DATE, '1700-01-01'), 121)", "1700-01-01"},
        {"CONVERT(VARCHAR(10), CONVERT(DATE, '0001-01-01'), 121)", "0001-01-01"},
        {"CONVERT(VARCHAR(16), CONVERT(SMALLDATETIME, '2079-06-06 23:59', 120), 120)", "2079-06-06 23:59"},
    };
    for (const TextCase& c : accepted) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(Text(u"SELECT "_s + QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected));
    }
    // The refused values lie just past those edges, are no dates at all, or don't fit their style.
    // Results of arithmetic are held to the range too: 2026 plus 8000 years is 10026, beyond 9999,
    // and the day before 0001-01-01 does not exist.
    const char* refused[] = {
        "CONVERT(DATETIME, '1752-12-31')",
        "CAST('1700-01-01 10:00' AS DATETIME)",
        "CONVERT(DATETIME, '17000101', 112)",
        "CONVERT(SMALLDATETIME, '1899-12-31')",
        "CONVERT(SMALLDATETIME, '2079-06-07')",
        "CONVERT(DATETIME, '2026-02-30')",
        "CONVERT(DATETIME, 'yarın')",
        "CONVERT(DATETIME, 'Xyz 14 2026')",
        "CONVERT(DATETIME, 'Dec 14 2026 13:00PM')",
        "CONVERT(DATETIME, '2026-12-14', 100)",
        "DATEADD(year, 8000, CONVERT(DATETIME, '2026-01-01'))",
        "DATEADD(day, -1, CONVERT(DATE, '0001-01-01'))",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        // An empty or NULL answer fails here as well: out of range has to be an error, not a
        // missing value.
        EXPECT_THROW(Db().Scalar(u"SELECT "_s + QString::fromUtf8(sql)), EDatabaseError);
    }
}

TEST_P(SqlDatesTest, ADateColumnHoldsTheDayWithoutItsTime)
{
    // SQL Server's date drops the time of whatever is written into it; a text literal
    // compared with it converts to date, a datetime value compares the date at midnight.
    Db().Exec(u"CREATE TABLE GUNLER (ID INT NOT NULL PRIMARY KEY, GUN DATE)"_s);
    // The inserts that follow reach the DATE column by different roads, and the time has to be
    // dropped on each of them.
    Db().Exec(u"INSERT INTO GUNLER (ID, GUN) VALUES (1, '2026-12-14 10:30')"_s);
    Db().Exec(u"INSERT INTO GUNLER (ID, GUN) VALUES (?, ?)"_s,
              {2, QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59))});
    // Without a column list the value is matched to its column by position. 2026-12-15 05:00 has
    // to be stored as the 15th at midnight.
    Db().Exec(u"INSERT INTO GUNLER VALUES (3, DATEADD(hh, 5, CONVERT(DATETIME, '2026-12-15')))"_s);
    // The columns are named in reverse order and there are two rows, so the cut has to follow the
    // column's name in every row. The NULL of row 4 is filled by the UPDATE below.
    Db().Exec(u"INSERT INTO GUNLER (GUN, ID) VALUES (NULL, 4), (N'2026-12-17T06:00:00', 5)"_s);
    Db().Exec(u"INSERT INTO GUNLER (ID) VALUES (6)"_s);
    Db().Exec(u"INSERT INTO TARIHLER (ID, TARIH) VALUES (1, '2026-12-19 17:45')"_s);
    // Makes rows 7 and 8 from 2026-12-19 17:45 and the day after. The second branch of the UNION
    // ALL gives its value another name, G, but writes into the same DATE column.
    Db().Exec(u"INSERT INTO GUNLER (ID, GUN) SELECT ID + 6, TARIH FROM TARIHLER WHERE ID = 1 "
              u"UNION ALL SELECT 8, DATEADD(d, 1, TARIH) AS G FROM TARIHLER"_s);
    Db().Exec(u"UPDATE GUNLER SET GUN = '2026-12-16 08:00' WHERE ID = 4"_s);
    // Row 6 was inserted without a day, so its value can only come from this bound date-time, less
    // its 12:00.
    Db().Exec(u"UPDATE GUNLER SET GUN = ? WHERE ID = ?"_s, {QDateTime(QDate(2026, 12, 18), QTime(12, 0)), 6});
    // Converting GUN to DATETIME and writing it in style 121 would show any time left in the
    // column. In the comparisons the type of the other side decides: the text '2026-12-14 10:30'
    // is cut to its day and finds rows 1 and 2, while the same value as a DATETIME keeps 10:30,
    // differs from midnight and finds none.
    const TextCase cases[] = {
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, GUN), 121) FROM GUNLER WHERE ID = 1",
         "2026-12-14 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, GUN), 121) FROM GUNLER WHERE ID = 2",
         "2026-12-14 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, GUN), 121) FROM GUNLER WHERE ID = 3",
         "2026-12-15 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, GUN), 121) FROM GUNLER WHERE ID = 4",
         "2026-12-16 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, GUN), 121) FROM GUNLER WHERE ID = 5",
         "2026-12-17 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, GUN), 121) FROM GUNLER WHERE ID = 6",
         "2026-12-18 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, GUN), 121) FROM GUNLER WHERE ID = 7",
         "2026-12-19 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, GUN), 121) FROM GUNLER WHERE ID = 8",
         "2026-12-20 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(10), GUN, 121) FROM GUNLER WHERE ID = 1", "2026-12-14"},
        {"SELECT COUNT(*) FROM GUNLER WHERE GUN = '2026-12-14'", "2"},
        {"SELECT COUNT(*) FROM GUNLER WHERE GUN = '2026-12-14 10:30'", "2"},
        {"SELECT COUNT(*) FROM GUNLER WHERE '2026-12-14 10:30' = GUN", "2"},
        {"SELECT COUNT(*) FROM GUNLER WHERE GUN < '2026-12-14 10:30'", "0"},
        {"SELECT COUNT(*) FROM GUNLER WHERE GUN BETWEEN '2026-12-14 10:00' AND '2026-12-15 01:00'", "3"},
        {"SELECT COUNT(*) FROM GUNLER WHERE GUN IN ('2026-12-16 09:00', '2026-12-17 23:00')", "2"},
        {"SELECT COUNT(*) FROM GUNLER WHERE GUN = CONVERT(DATETIME, '2026-12-14 10:30')", "0"},
        {"SELECT COUNT(*) FROM GUNLER WHERE GUN = CONVERT(DATETIME, '2026-12-14')", "2"},
        {"SELECT COUNT(*) FROM GUNLER WHERE GUN = CAST('2026-12-14 10:30' AS DATE)", "2"},
        {"SELECT COUNT(*) FROM GUNLER WHERE GUN < DATEADD(mi, 1, CONVERT(DATETIME, '2026-12-14'))", "2"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            EXPECT_EQ(Text(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected));
        } catch (const EDatabaseError& error) {
            ADD_FAILURE() << error.Message().toStdString();
        }
    }
    // SQLite would compare the values before their time is cut, SQL Server after.
    const QString distinct = u"INSERT INTO GUNLER (ID, GUN) SELECT DISTINCT ID + 10, TARIH FROM TARIHLER"_s;
    // On PostgreSQL this adds row 11 with 2026-12-19, a day that none of the counts below ask for,
    // so they hold for both backends.
    if (Backend() == SqlBackend::Sqlite)
        EXPECT_THROW(Db().Exec(distinct), EDatabaseError);
    else
        EXPECT_NO_THROW(Db().Exec(distinct));
    // A bound date-time is a datetime: the date compares at midnight.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GUNLER WHERE GUN = ?"_s,
                    {QDateTime(QDate(2026, 12, 14), QTime(10, 30))}),
              0);
    // With a time of 00:00 the bound date-time equals the date at midnight and finds rows 1 and 2
    // again.
    EXPECT_EQ(
        Count(u"SELECT COUNT(*) FROM GUNLER WHERE GUN = ?"_s, {QDateTime(QDate(2026, 12, 14), QTime(0, 0))}),
        2);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GUNLER WHERE GUN = ?"_s, {QDate(2026, 12, 15)}), 1);
    // Rows 1 and 2 count as midnight of the 14th, before the lower bound of 10:30, so only row 3
    // lies between. The BETWEEN with texts above gave 3 because both of its bounds were cut to
    // their days.
    EXPECT_EQ(
        Count(u"SELECT COUNT(*) FROM GUNLER WHERE GUN BETWEEN ? AND ?"_s,
              {QDateTime(QDate(2026, 12, 14), QTime(10, 30)), QDateTime(QDate(2026, 12, 15), QTime(10, 30))}),
        1);
    // The 14th at 10:30 matches no midnight; only the 15th at 00:00 finds a row.
    EXPECT_EQ(
        Count(u"SELECT COUNT(*) FROM GUNLER WHERE GUN IN (?, ?)"_s,
              {QDateTime(QDate(2026, 12, 14), QTime(10, 30)), QDateTime(QDate(2026, 12, 15), QTime(0, 0))}),
        1);
}

// ---------------------------------------------------------------------------------------
// Texts read as dates, and date parts, as SQL Server gives them under us_english with a
// Turkish login's first day of the week (Monday).

// The answer of each case as SQL Server gives it: text, or a failure. A failure names the
// construct the rewriter refuses; an empty construct is the date-conversion error.
struct AnswerCase
{
    const char* sql;
    const char* expected;  // null when the statement fails
    // May be left out when an answer is expected. It is then null, and ExpectAnswers does not read
    // it.
    const char* construct; // for a failure: the refused construct, "" for the conversion error
};

// Runs the cases on `db` and checks each answer.
void ExpectAnswers(TSorvanaDB& db, const std::vector<AnswerCase>& cases)
{
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        try {
            // Taken as text whatever its type, so a number from DATEDIFF is compared with a string
            // such as "3".
            const QString answer = db.Scalar(sql).toString();
            if (c.expected)
                EXPECT_EQ(answer, QString::fromUtf8(c.expected));
            else
                ADD_FAILURE() << "answered " << answer.toStdString();
        } catch (const EDatabaseError& error) {
            // Asked before the construct is looked at, because a case with an expected answer has
            // a null construct that must not be dereferenced.
            if (c.expected) {
                ADD_FAILURE() << error.Message().toStdString();
            } else if (*c.construct) {
                // The error kind separates a refusal from a failed conversion, and the message has
                // to name the construct, for example DATENAME(dw), so that the author of a
                // statement can find it.
                EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Rewrite) << error.Message().toStdString();
                EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.construct))) << error.Message().toStdString();
            } else {
                EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Statement) << error.Message().toStdString();
                // Both backends have to end with the same words. Only the ending is compared,
                // which leaves room for the offending text in front of it.
                EXPECT_TRUE(error.Message().endsWith(u"tarihe çevrilemedi."_s)) << error.Message().toStdString();
            }
        }
    }
}

// The same digits can be a date or an error depending on the style. '30.12.2021' without a style
// would be month 30 and fails, while style 104 reads it as 30 December; '12/30/2021' is the
// reverse. An hour alone needs AM or PM: '2017-08-25 4PM' is read and '2021-12-30 10' is refused.
// 12AM is 00:00 and 13PM is an error.
TEST_P(SqlDatesTest, DateTextsAreReadWhereverTextBecomesADate)
{
    // Created before any case runs and still empty while the refused ones do. Two of those compare
    // its columns with texts that are no dates, so the failure must not depend on a row being
    // there to compare.
    Db().Exec(u"CREATE TABLE OKUNAN (ID INT NOT NULL PRIMARY KEY, GUN DATE, ZAMAN DATETIME, METIN NVARCHAR(40))"_s);
    // Separators '-', '/' and '.'; a four-digit year first is year, month, day, otherwise
    // month, day, year (us_english); AM or PM after the time, with or without a blank.
    const std::vector<AnswerCase> read = {
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '2021.12.30'), 121)", "2021-12-30 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CAST('2021.12.30 10:20' AS DATETIME), 121)", "2021-12-30 10:20:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '2017-08-25 01:01:59PM'), 121)", "2017-08-25 13:01:59.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '2017-08-25 01:01:59 pm'), 121)", "2017-08-25 13:01:59.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '2017-08-25 01:01:59PM', 120), 121)",
         "2017-08-25 13:01:59.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '2017/08/25 12:00AM'), 121)", "2017-08-25 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '2017.08.25 12:30 PM'), 121)", "2017-08-25 12:30:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '2017-08-25 4PM'), 121)", "2017-08-25 16:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '20170825 11:59:59.5 PM'), 121)", "2017-08-25 23:59:59.500"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME2, '2017-08-25 10:20:30:5'), 121)", "2017-08-25 10:20:30.005"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '12/30/2021'), 121)", "2021-12-30 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '12-30-2021 10:15'), 121)", "2021-12-30 10:15:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '8.5.2021 8:05AM'), 121)", "2021-08-05 08:05:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '12/30/21'), 121)", "2021-12-30 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '1/2/49'), 121)", "2049-01-02 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '1/2/50'), 121)", "1950-01-02 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '1:01PM'), 121)", "1900-01-01 13:01:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '12 AM'), 121)", "1900-01-01 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(10), CAST('2021.12.30 11PM' AS DATE), 121)", "2021-12-30"},
        {"SELECT CONVERT(VARCHAR(10), CONVERT(DATE, '12.30.2021'), 121)", "2021-12-30"},
        {"SELECT CONVERT(VARCHAR(16), CONVERT(SMALLDATETIME, '2021.12.30 10:20PM'), 120)", "2021-12-30 22:20"},
        {"SELECT CONVERT(VARCHAR(23), DATEADD(day, 1, '2021.12.30'), 121)", "2021-12-31 00:00:00.000"},
        {"SELECT DATEDIFF(hour, '2021.12.30 10PM', '12/31/2021 1:00AM')", "3"},
        {"SELECT DATEPART(quarter, '2021.12.30')", "4"},
        {"SELECT YEAR('12/30/2021') * 100 + MONTH('2021.12.30')", "202112"},
        {"SELECT DAY('2021.12.30 11:59PM')", "30"},
        // A style still reads its own order.
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '30.12.2021 10:20PM', 104), 121)", "2021-12-30 22:20:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '30/12/2021', 103), 121)", "2021-12-30 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, 'Dec 30 2021  4:05PM', 100), 121)",
         "2021-12-30 16:05:00.000"},
    };
    // A text that is no date fails with the date-conversion error, wherever it is read.
    const std::vector<AnswerCase> refused = {
        {"SELECT CONVERT(DATETIME, 'yarın')", nullptr, ""},
        {"SELECT CAST('x' AS DATE)", nullptr, ""},
        {"SELECT CAST(N'2021.13.30' AS DATETIME)", nullptr, ""},
        {"SELECT CONVERT(DATETIME, '30.12.2021')", nullptr, ""},
        {"SELECT CONVERT(DATETIME, '2021-02-29')", nullptr, ""},
        {"SELECT CONVERT(DATETIME, '2021-12-30 13PM')", nullptr, ""},
        {"SELECT CONVERT(DATETIME, '2021-12-30 10')", nullptr, ""},
        {"SELECT CONVERT(DATETIME, '2021-12-30 10:61')", nullptr, ""},
        {"SELECT CONVERT(DATETIME, '2021-12-30 10:20:30:1234')", nullptr, ""},
        {"SELECT CONVERT(DATETIME, '12/30/2021', 104)", nullptr, ""},
        {"SELECT DATEADD(day, 1, 'yarın')", nullptr, ""},
        {"SELECT DATEDIFF(day, GETDATE(), '2021.02.30')", nullptr, ""},
        {"SELECT DATEPART(week, 'bugün')", nullptr, ""},
        {"SELECT MONTH('13/01/2021')", nullptr, ""},
        {"SELECT COUNT(*) FROM OKUNAN WHERE ZAMAN > '30.12.2021'", nullptr, ""},
        {"SELECT COUNT(*) FROM OKUNAN WHERE GUN BETWEEN 'dün' AND '2021.12.30'", nullptr, ""},
        // A style this system does not read is refused by name.
        {"SELECT CONVERT(DATETIME, '30/12/21', 3)", nullptr, "3)"},
    };
    // The literals are tried under both zones because a reading that passed through UTC could move
    // a time such as 12:00AM to another day.
    InZonesEastAndWest([&](TSorvanaDB& db) {
        ExpectAnswers(db, read);
        ExpectAnswers(db, refused);
    });

    // Written into date columns, compared with them and read back from text columns.
    Db().Exec(u"INSERT INTO OKUNAN (ID, GUN, ZAMAN, METIN) VALUES (1, '2021.12.30 11PM', '12/30/2021 10:20:30PM', "
              u"'2021.12.30 10:20PM')"_s);
    // The literals with an N prefix have to be read like plain ones.
    Db().Exec(u"INSERT INTO OKUNAN (ID, GUN, ZAMAN, METIN) VALUES (2, N'12.31.2021', N'2021/12/31 12:00 AM', "
              u"'12/31/2021 1AM')"_s);
    // Replaces the midnight of row 2, so the cases below expect 2022-01-01 13:02:03 there and not
    // the inserted value.
    Db().Exec(u"UPDATE OKUNAN SET ZAMAN = '2022.01.01 01:02:03 PM' WHERE ID = 2"_s);
    // Allowed, because METIN is a text column. The row serves the failing reads further down; its
    // GUN and ZAMAN are NULL and match no comparison.
    Db().Exec(u"INSERT INTO OKUNAN (ID, METIN) VALUES (3, 'yarın')"_s);
    // The cases that read METIN pick row 1 or 2 by ID, since the text of row 3 would make them
    // fail. In the IN case '1/1/22 1:02:03PM' is 2022-01-01 13:02:03, so one row matches each of
    // the two texts.
    const std::vector<AnswerCase> stored = {
        {"SELECT CONVERT(VARCHAR(10), GUN, 121) FROM OKUNAN WHERE ID = 1", "2021-12-30"},
        {"SELECT CONVERT(VARCHAR(23), ZAMAN, 121) FROM OKUNAN WHERE ID = 1", "2021-12-30 22:20:30.000"},
        {"SELECT CONVERT(VARCHAR(10), GUN, 121) FROM OKUNAN WHERE ID = 2", "2021-12-31"},
        {"SELECT CONVERT(VARCHAR(23), ZAMAN, 121) FROM OKUNAN WHERE ID = 2", "2022-01-01 13:02:03.000"},
        {"SELECT COUNT(*) FROM OKUNAN WHERE GUN = '12/30/2021 8:00 PM'", "1"},
        {"SELECT COUNT(*) FROM OKUNAN WHERE ZAMAN >= '2021.12.30 10:20:30PM'", "2"},
        {"SELECT COUNT(*) FROM OKUNAN WHERE ZAMAN IN ('2021.12.30 10:20:30 PM', '1/1/22 1:02:03PM')", "2"},
        {"SELECT CONVERT(VARCHAR(23), CAST(METIN AS DATETIME), 121) FROM OKUNAN WHERE ID = 1",
         "2021-12-30 22:20:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, METIN), 121) FROM OKUNAN WHERE ID = 2",
         "2021-12-31 01:00:00.000"},
        {"SELECT DATEDIFF(minute, METIN, ZAMAN) FROM OKUNAN WHERE ID = 1", "0"},
        {"SELECT CONVERT(VARCHAR(23), DATEADD(hour, 1, METIN), 121) FROM OKUNAN WHERE ID = 2",
         "2021-12-31 02:00:00.000"},
        {"SELECT DATEPART(hour, METIN) FROM OKUNAN WHERE ID = 1", "22"},
    };
    InZonesEastAndWest([&](TSorvanaDB& db) { ExpectAnswers(db, stored); });
    // A text read from a column that is no date fails as a statement, never silently.
    EXPECT_THROW(Db().Scalar(u"SELECT CAST(METIN AS DATETIME) FROM OKUNAN WHERE ID = 3"_s), EDatabaseError);
    // Date arithmetic has to fail on such a text just as the plain CAST does, and not give NULL.
    EXPECT_THROW(Db().Scalar(u"SELECT DATEADD(day, 1, METIN) FROM OKUNAN WHERE ID = 3"_s), EDatabaseError);
    EXPECT_THROW(Db().Exec(u"UPDATE OKUNAN SET ZAMAN = 'yarın' WHERE ID = 1"_s), EDatabaseError);
    EXPECT_THROW(Db().Exec(u"INSERT INTO OKUNAN (ID, ZAMAN) VALUES (4, '2021.02.30')"_s), EDatabaseError);
    // Still three rows: the refused INSERT of ID 4 left nothing behind.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM OKUNAN"_s), 3);
}

TEST_P(SqlDatesTest, TextFromColumnsAndFunctionsMeetingADateIsReadAsADate)
{
    // SQL Server converts the text, of lower precedence, to the date's type.
    Db().Exec(u"CREATE TABLE METINTARIH (ID INT NOT NULL PRIMARY KEY, GUN DATE, ZAMAN DATETIME, METIN NVARCHAR(40))"_s);
    // Neither METIN is written in the stored form, and row 2 even has the month first. Compared as
    // plain text they would equal no date, so a count of 2 below shows that they were converted.
    Db().Exec(u"INSERT INTO METINTARIH (ID, GUN, ZAMAN, METIN) VALUES (1, '2021-12-30', '2021-12-30 22:20', "
              u"'2021.12.30 10:20PM'), (2, '2021-12-31', '2021-12-31 00:00', '12/31/2021')"_s);
    // LEFT(METIN, 10) cuts row 1 to '2021.12.30', which is midnight and not 22:20, while row 2 has
    // no time to lose; that is why the IN with LEFT finds one row. A CASE or COALESCE that mixes
    // text with a date takes the date's type, so its text branch is converted too and even loses
    // its time beside a DATE.
    const std::vector<AnswerCase> compared = {
        {"SELECT COUNT(*) FROM METINTARIH WHERE ZAMAN = METIN", "2"},
        {"SELECT COUNT(*) FROM METINTARIH WHERE METIN >= ZAMAN", "2"},
        {"SELECT COUNT(*) FROM METINTARIH WHERE GUN = METIN", "2"},
        {"SELECT COUNT(*) FROM METINTARIH WHERE ZAMAN BETWEEN METIN AND '2022-01-01'", "2"},
        {"SELECT COUNT(*) FROM METINTARIH WHERE ZAMAN NOT IN (METIN, '2000-01-01')", "0"},
        {"SELECT COUNT(*) FROM METINTARIH WHERE ZAMAN IN (LEFT(METIN, 10), '2000-01-01')", "1"},
        {"SELECT COUNT(*) FROM METINTARIH WHERE ZAMAN BETWEEN LEFT(METIN, 10) AND RTRIM(METIN)", "2"},
        {"SELECT COUNT(*) FROM METINTARIH WHERE GUN > REPLACE(METIN, '2021', '2020')", "2"},
        {"SELECT COUNT(*) FROM METINTARIH WHERE ZAMAN > SUBSTRING(METIN, 1, 10)", "1"},
        {"SELECT CONVERT(VARCHAR(23), CASE WHEN ID = 1 THEN METIN ELSE ZAMAN END, 121) FROM METINTARIH WHERE ID = 1",
         "2021-12-30 22:20:00.000"},
        {"SELECT CONVERT(VARCHAR(23), CASE WHEN ID = 1 THEN LEFT(METIN, 10) WHEN ID = 3 THEN RTRIM(METIN) ELSE "
         "ZAMAN END, 121) FROM METINTARIH WHERE ID = 1",
         "2021-12-30 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(23), COALESCE(METIN, ZAMAN), 121) FROM METINTARIH WHERE ID = 2",
         "2021-12-31 00:00:00.000"},
        {"SELECT CONVERT(VARCHAR(10), CASE WHEN ID = 1 THEN GUN ELSE '2021.01.01 10AM' END, 121) FROM METINTARIH "
         "WHERE ID = 2",
         "2021-01-01"},
        {"SELECT DATEDIFF(hour, METIN, ZAMAN) FROM METINTARIH WHERE ID = 2", "0"},
    };
    // Has to run before the row with 'yarın' is added: the cases without a condition on ID read
    // METIN from every row and would fail on it.
    InZonesEastAndWest([&](TSorvanaDB& db) { ExpectAnswers(db, compared); });

    // One text feeds two types: ZAMAN keeps the 22:20 and GUN only the day.
    Db().Exec(u"UPDATE METINTARIH SET ZAMAN = METIN, GUN = METIN WHERE ID = 1"_s);
    Db().Exec(u"INSERT INTO METINTARIH (ID, ZAMAN, GUN) SELECT 3, METIN, METIN FROM METINTARIH WHERE ID = 1"_s);
    // The functions have to be evaluated before the date is read. LEFT removes the xx that is no
    // part of a date, RTRIM the trailing blanks; the 10PM is then dropped by the DATE column.
    Db().Exec(u"INSERT INTO METINTARIH (ID, ZAMAN, GUN) VALUES (4, LEFT('2021.12.31 xx', 10), "
              u"RTRIM('12/31/2021 10PM  '))"_s);
    // Both columns are joined into one answer, so a time lost in ZAMAN or a wrong day in GUN shows
    // in the same line.
    const std::vector<AnswerCase> written = {
        {"SELECT CONVERT(VARCHAR(23), ZAMAN, 121) + ' ' + CONVERT(VARCHAR(10), GUN, 121) FROM METINTARIH WHERE ID = 1",
         "2021-12-30 22:20:00.000 2021-12-30"},
        {"SELECT CONVERT(VARCHAR(23), ZAMAN, 121) + ' ' + CONVERT(VARCHAR(10), GUN, 121) FROM METINTARIH WHERE ID = 3",
         "2021-12-30 22:20:00.000 2021-12-30"},
        {"SELECT CONVERT(VARCHAR(23), ZAMAN, 121) + ' ' + CONVERT(VARCHAR(10), GUN, 121) FROM METINTARIH WHERE ID = 4",
         "2021-12-31 00:00:00.000 2021-12-31"},
    };
    ExpectAnswers(Db(), written);

    // A text that is no date fails when it is read, never compares silently as text.
    Db().Exec(u"INSERT INTO METINTARIH (ID, METIN) VALUES (5, 'yarın')"_s);
    // ZAMAN is NULL in row 5, yet the statement has to fail because of the text and not pass the
    // row over as unknown.
    EXPECT_THROW(Db().Scalar(u"SELECT COUNT(*) FROM METINTARIH WHERE ZAMAN = METIN"_s), EDatabaseError);
    EXPECT_THROW(Db().Exec(u"INSERT INTO METINTARIH (ID, ZAMAN) SELECT 6, METIN FROM METINTARIH WHERE ID = 5"_s),
                 EDatabaseError);
    // Rows 1 to 5; the failed copy added no row 6.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM METINTARIH"_s), 5);
}

TEST_P(SqlDatesTest, DatePartsAreSqlServersWithMondayAsTheFirstDay)
{
    Db().Exec(u"CREATE TABLE PARCALAR (ID INT NOT NULL PRIMARY KEY, GUN DATE, ZAMAN DATETIME)"_s);
    // Both columns hold the same day, so one expected number can check a part on either of them.
    // In the leap year 2016 it is day 361. Week 1 holds just 1 to 3 January and week 2 starts on
    // Monday the 4th, which puts the 26th of December in week 53; by ISO counting the week of 4
    // January is the first, which gives 52.
    Db().Exec(u"INSERT INTO PARCALAR (ID, GUN, ZAMAN) VALUES (1, '2016-12-26', '2016-12-26 23:30:05.250')"_s);
    // 2016-12-26 is a Monday; 2016 began on a Friday.
    const std::vector<AnswerCase> parts = {
        {"SELECT DATEPART(quarter, ZAMAN) FROM PARCALAR", "4"},
        {"SELECT DATEPART(qq, ZAMAN) * 10 + DATEPART(q, GUN) FROM PARCALAR", "44"},
        {"SELECT DATEPART(dayofyear, ZAMAN) FROM PARCALAR", "361"},
        {"SELECT DATEPART(dy, GUN) + DATEPART(y, ZAMAN) FROM PARCALAR", "722"},
        {"SELECT DATEPART(week, ZAMAN) FROM PARCALAR", "53"},
        {"SELECT DATEPART(wk, GUN) + DATEPART(ww, ZAMAN) FROM PARCALAR", "106"},
        {"SELECT DATEPART(weekday, ZAMAN) FROM PARCALAR", "1"},
        {"SELECT DATEPART(dw, GUN) + DATEPART(w, ZAMAN) FROM PARCALAR", "2"},
        {"SELECT DATEPART(hour, ZAMAN) FROM PARCALAR", "23"},
        {"SELECT DATEPART(hh, ZAMAN) FROM PARCALAR", "23"},
        {"SELECT DATEPART(minute, ZAMAN) FROM PARCALAR", "30"},
        {"SELECT DATEPART(mi, ZAMAN) + DATEPART(n, ZAMAN) FROM PARCALAR", "60"},
        {"SELECT DATEPART(second, ZAMAN) FROM PARCALAR", "5"},
        {"SELECT DATEPART(ss, ZAMAN) + DATEPART(s, ZAMAN) FROM PARCALAR", "10"},
        {"SELECT DATEPART(millisecond, ZAMAN) FROM PARCALAR", "250"},
        {"SELECT DATEPART(ms, ZAMAN) FROM PARCALAR", "250"},
        {"SELECT DATEPART(microsecond, ZAMAN) FROM PARCALAR", "250000"},
        {"SELECT DATEPART(ns, ZAMAN) FROM PARCALAR", "250000000"},
        {"SELECT DATEPART(iso_week, ZAMAN) FROM PARCALAR", "52"},
        {"SELECT DATEPART(yy, GUN) * 10000 + DATEPART(mm, GUN) * 100 + DATEPART(dd, ZAMAN) FROM PARCALAR",
         "20161226"},
        {"SELECT DATEPART(hour, CONVERT(DATETIME, '2016-12-26')) FROM PARCALAR", "0"},
        // Week 1 holds January 1st; each week starts on a Monday.
        {"SELECT DATEPART(week, '2007-01-01') * 10 + DATEPART(weekday, '2007-01-01')", "11"},
        {"SELECT DATEPART(week, '2007-01-07') * 10 + DATEPART(weekday, '2007-01-07')", "17"},
        {"SELECT DATEPART(week, '2007-01-08') * 10 + DATEPART(weekday, '2007-01-08')", "21"},
        {"SELECT DATEPART(week, '2007-04-21') * 10 + DATEPART(weekday, '2007-04-21')", "166"},
        {"SELECT DATEPART(week, '2017-01-01') * 10 + DATEPART(dw, '2017-01-01')", "17"},
        {"SELECT DATEPART(week, '2017-01-02') * 10 + DATEPART(dw, '2017-01-02')", "21"},
        {"SELECT DATEPART(wk, '2016-01-03') * 10 + DATEPART(dw, '2016-01-03')", "17"},
        {"SELECT DATEPART(wk, '2016-01-04') * 10 + DATEPART(dw, '2016-01-04')", "21"},
        {"SELECT DATEPART(wk, '2020-12-31') * 10 + DATEPART(dw, '2020-12-31')", "534"},
        {"SELECT DATEPART(wk, '2021-01-01') * 10 + DATEPART(dw, '2021-01-01')", "15"},
        {"SELECT DATEPART(wk, '2018-12-31 23:59:59.999') * 10 + DATEPART(dw, '2018-12-31 23:59:59.999')", "531"},
        {"SELECT DATEPART(dy, '2024-12-31') * 10 + DATEPART(q, '2024-04-01')", "3662"},
        // DATENAME gives the number as text for parts that do not depend on the language.
        {"SELECT DATENAME(year, ZAMAN) + '/' + DATENAME(quarter, GUN) FROM PARCALAR", "2016/4"},
        {"SELECT DATENAME(week, ZAMAN) + DATENAME(dw, '2017-01-01') FROM PARCALAR", nullptr, "DATENAME(dw)"},
        {"SELECT DATENAME(dy, ZAMAN) + ':' + DATENAME(hh, ZAMAN) + ':' + DATENAME(ms, ZAMAN) FROM PARCALAR",
         "361:23:250"},
        {"SELECT LEN(DATENAME(day, GUN)) FROM PARCALAR", "2"},
        {"SELECT DATENAME(month, ZAMAN) FROM PARCALAR", nullptr, "DATENAME(month)"},
        {"SELECT DATENAME(weekday, ZAMAN) FROM PARCALAR", nullptr, "DATENAME(weekday)"},
        // SQL Server's date has no time: its time parts are errors.
        {"SELECT DATEPART(hour, GUN) FROM PARCALAR", nullptr, "DATEPART(hour, date)"},
        {"SELECT DATEPART(n, CAST(ZAMAN AS DATE)) FROM PARCALAR", nullptr, "DATEPART(n, date)"},
        {"SELECT DATENAME(ms, GUN) FROM PARCALAR", nullptr, "DATENAME(ms, date)"},
        {"SELECT DATEADD(minute, 1, GUN) FROM PARCALAR", nullptr, "DATEADD(minute, date)"},
        {"SELECT DATEPART(tzoffset, ZAMAN) FROM PARCALAR", nullptr, "DATEPART(tzoffset)"},
        {"SELECT DATEADD(iso_week, 1, ZAMAN) FROM PARCALAR", nullptr, "DATEADD(iso_week)"},
        // DATEDIFF counts the boundaries of every part; weeks end on Saturday whatever the
        // first day of the week.
        {"SELECT DATEDIFF(week, '2016-12-31', '2017-01-01')", "1"},
        {"SELECT DATEDIFF(wk, '2017-01-01', '2017-01-07')", "0"},
        {"SELECT DATEDIFF(quarter, '2016-12-31', '2017-01-01')", "1"},
        {"SELECT DATEDIFF(dayofyear, '2016-12-31 23:59', '2017-01-01 00:01')", "1"},
        {"SELECT DATEDIFF(weekday, '2016-12-26', '2017-01-02')", "7"},
        {"SELECT DATEDIFF(hour, '2016-12-31 23:59', '2017-01-01 00:01')", "1"},
        {"SELECT DATEDIFF(minute, '2016-12-31 23:59:59', '2017-01-01 00:00:00')", "1"},
        {"SELECT DATEDIFF(second, '2016-12-31 23:59:59.999', '2017-01-01 00:00:00')", "1"},
        {"SELECT DATEDIFF(millisecond, '2016-12-31 23:59:59.250', '2017-01-01 00:00:00.500')", "1250"},
        {"SELECT DATEDIFF(day, GUN, ZAMAN) FROM PARCALAR", "0"},
        {"SELECT DATEDIFF(hour, GUN, ZAMAN) FROM PARCALAR", "23"},
    };
    // Several cases pack two parts into one number: week times ten plus weekday gives 166 for
    // 2007-04-21, week 16 and day 6, a Saturday. DATEDIFF counts boundaries crossed, so 23:59 to
    // 00:01 is one hour and one day although two minutes have passed, and midnight to 23:30 is 23
    // hours.
    InZonesEastAndWest([&](TSorvanaDB& db) { ExpectAnswers(db, parts); });
}

TEST_P(SqlDatesTest, ADateBecomesTextAsSqlServerWritesIt)
{
    // SQL Server writes a date (no time) as 'yyyy-mm-dd', a datetime and smalldatetime as
    // 'mon dd yyyy hh:miAM', wherever it turns them into text.
    Db().Exec(u"CREATE TABLE DATEMETIN (ID INT NOT NULL PRIMARY KEY, GUN DATE, ZAMAN DATETIME, KISA SMALLDATETIME, "
              u"METIN NVARCHAR(40))"_s);
    // The three date columns hold the same day, and KISA the same minute as ZAMAN, so a difference
    // between the texts comes from the type and not from the value.
    Db().Exec(u"INSERT INTO DATEMETIN (ID, GUN, ZAMAN, KISA) VALUES (1, '2017-08-25', '2017-08-25 13:01:59.123', "
              u"'2017-08-25 13:01')"_s);
    // The type of the whole expression decides the form. MAX, ISNULL and DATEADD over GUN stay a
    // date and give 2017-08-25, but a CASE with ZAMAN in one branch and GUN in the other is a
    // datetime and gives "Aug 25 2017  1:01PM". The target length then cuts or pads: varchar(4)
    // leaves 2017 and char(12) adds two blanks.
    const std::vector<AnswerCase> cases = {
        // CAST and CONVERT without a style.
        {"SELECT CAST(CAST('2017-08-25' AS date) AS varchar(30))", "2017-08-25"},
        {"SELECT CONVERT(varchar(30), CAST('2017-08-25' AS date))", "2017-08-25"},
        {"SELECT CAST(GUN AS nvarchar(30)) FROM DATEMETIN", "2017-08-25"},
        {"SELECT CAST(GUN AS varchar) FROM DATEMETIN", "2017-08-25"},
        {"SELECT CAST(GUN AS char(12)) FROM DATEMETIN", "2017-08-25  "},
        {"SELECT CAST(GUN AS varchar(4)) FROM DATEMETIN", "2017"},
        {"SELECT CAST(ZAMAN AS varchar(30)) FROM DATEMETIN", "Aug 25 2017  1:01PM"},
        {"SELECT CONVERT(nvarchar(30), KISA) FROM DATEMETIN", "Aug 25 2017  1:01PM"},
        {"SELECT CONVERT(varchar(30), CONVERT(DATE, ZAMAN)) FROM DATEMETIN", "2017-08-25"},
        {"SELECT CAST(DATEADD(day, 1, GUN) AS varchar(10)) FROM DATEMETIN", "2017-08-26"},
        {"SELECT CAST(DATEADD(month, 1, CAST('2017-08-31' AS date)) AS varchar(10))", "2017-09-30"},
        {"SELECT CAST(DATEADD(day, 1, ZAMAN) AS varchar(30)) FROM DATEMETIN", "Aug 26 2017  1:01PM"},
        {"SELECT CAST(MAX(GUN) AS varchar(10)) FROM DATEMETIN", "2017-08-25"},
        {"SELECT CAST(ISNULL(GUN, '2000-01-01') AS varchar(10)) FROM DATEMETIN", "2017-08-25"},
        {"SELECT CAST(COALESCE(NULL, GUN) AS varchar(10)) FROM DATEMETIN", "2017-08-25"},
        {"SELECT CAST(CASE WHEN ID = 1 THEN GUN END AS varchar(10)) FROM DATEMETIN", "2017-08-25"},
        {"SELECT CAST(CASE WHEN ID = 1 THEN ZAMAN ELSE GUN END AS varchar(30)) FROM DATEMETIN", "Aug 25 2017  1:01PM"},
        {"SELECT CAST((SELECT GUN FROM DATEMETIN WHERE ID = 1) AS varchar(10))", "2017-08-25"},
        {"SELECT CAST((GUN) AS varchar(10)) FROM DATEMETIN", "2017-08-25"},
        // CONVERT's styles: a date has no time to write.
        {"SELECT CONVERT(varchar(30), GUN, 0) FROM DATEMETIN", "2017-08-25"},
        {"SELECT CONVERT(varchar(30), GUN, 100) FROM DATEMETIN", "Aug 25 2017"},
        {"SELECT CONVERT(varchar(30), GUN, 109) FROM DATEMETIN", "Aug 25 2017"},
        {"SELECT CONVERT(varchar(5), GUN, 9) FROM DATEMETIN", "Aug 2"},
        {"SELECT CONVERT(varchar(30), GUN, 120) FROM DATEMETIN", "2017-08-25"},
        {"SELECT CONVERT(varchar(30), GUN, 121) FROM DATEMETIN", "2017-08-25"},
        {"SELECT CONVERT(varchar(30), GUN, 23) FROM DATEMETIN", "2017-08-25"},
        {"SELECT CONVERT(varchar(30), GUN, 104) FROM DATEMETIN", "25.08.2017"},
        {"SELECT CONVERT(varchar(30), GUN, 101) FROM DATEMETIN", "08/25/2017"},
        {"SELECT CONVERT(varchar(30), GUN, 112) FROM DATEMETIN", "20170825"},
        {"SELECT CONVERT(varchar(8), GUN, 3) FROM DATEMETIN", "25/08/17"},
        {"SELECT CONVERT(varchar(30), CAST(ZAMAN AS date), 102) FROM DATEMETIN", "2017.08.25"},
        {"SELECT CONVERT(varchar(30), GUN, 108) FROM DATEMETIN", nullptr, "CONVERT(..., date, 108)"},
        {"SELECT CONVERT(varchar(30), GUN, 114) FROM DATEMETIN", nullptr, "CONVERT(..., date, 114)"},
        {"SELECT CONVERT(varchar(30), ZAMAN, 120) FROM DATEMETIN", "2017-08-25 13:01:59"},
        {"SELECT CONVERT(varchar(30), ZAMAN, 100) FROM DATEMETIN", "Aug 25 2017  1:01PM"},
        {"SELECT CONVERT(varchar(30), ZAMAN, 108) FROM DATEMETIN", "13:01:59"},
        // String functions see the same text.
        {"SELECT RIGHT(CAST('2017-08-25' AS date), 3)", "-25"},
        {"SELECT LEFT(GUN, 4) FROM DATEMETIN", "2017"},
        {"SELECT LEN(GUN) FROM DATEMETIN", "10"},
        {"SELECT SUBSTRING(GUN, 6, 2) FROM DATEMETIN", "08"},
        {"SELECT REVERSE(GUN) FROM DATEMETIN", "52-80-7102"},
        {"SELECT REPLACE(GUN, '-', '.') FROM DATEMETIN", "2017.08.25"},
        {"SELECT CHARINDEX('08', GUN) FROM DATEMETIN", "6"},
        {"SELECT LTRIM(GUN) + '|' + UPPER(GUN) FROM DATEMETIN", "2017-08-25|2017-08-25"},
        {"SELECT STUFF(GUN, 1, 2, '') FROM DATEMETIN", "17-08-25"},
        {"SELECT REPLICATE(GUN, 2) FROM DATEMETIN", "2017-08-252017-08-25"},
        {"SELECT CONCAT(GUN, '/', ZAMAN, '/', KISA) FROM DATEMETIN",
         "2017-08-25/Aug 25 2017  1:01PM/Aug 25 2017  1:01PM"},
        {"SELECT RIGHT(ZAMAN, 3) FROM DATEMETIN", "1PM"},
        {"SELECT LEN(ZAMAN) FROM DATEMETIN", "19"},
        {"SELECT LEFT(KISA, 6) FROM DATEMETIN", "Aug 25"},
        {"SELECT UPPER(ZAMAN) FROM DATEMETIN", "AUG 25 2017  1:01PM"},
        {"SELECT LEN(DATEADD(day, 1, GUN)) FROM DATEMETIN", "10"},
        {"SELECT RIGHT(CAST(ZAMAN AS date), 2) FROM DATEMETIN", "25"},
        // Concatenated after a conversion; + of text and a date is refused.
        {"SELECT 'Gün: ' + CAST(GUN AS varchar(10)) FROM DATEMETIN", "Gün: 2017-08-25"},
        {"SELECT N'Gün: ' + CONVERT(nvarchar(30), ZAMAN) FROM DATEMETIN", "Gün: Aug 25 2017  1:01PM"},
        {"SELECT 'Gün: ' + GUN FROM DATEMETIN", nullptr, "metin + tarih"},
        // LIKE matches the text.
        {"SELECT COUNT(*) FROM DATEMETIN WHERE GUN LIKE '2017-08%'", "1"},
        {"SELECT COUNT(*) FROM DATEMETIN WHERE ZAMAN LIKE 'Aug 25 2017%'", "1"},
        {"SELECT COUNT(*) FROM DATEMETIN WHERE ZAMAN LIKE '2017%'", "0"},
        {"SELECT COUNT(*) FROM DATEMETIN WHERE CAST(ZAMAN AS DATE) NOT LIKE '%-25'", "0"},
        // ISNULL takes its first argument's type.
        {"SELECT ISNULL(METIN, GUN) FROM DATEMETIN", "2017-08-25"},
        {"SELECT ISNULL(METIN, ZAMAN) FROM DATEMETIN", "Aug 25 2017  1:01PM"},
    };
    // Has to run while the table holds its single row with METIN still NULL: the two ISNULL cases
    // fall through to the date because of it, and many of the cases have no WHERE to choose a row.
    InZonesEastAndWest([&](TSorvanaDB& db) { ExpectAnswers(db, cases); });

    // Written into a text column.
    Db().Exec(u"UPDATE DATEMETIN SET METIN = GUN WHERE ID = 1"_s);
    // The datetime is written into the text column in SQL Server's default form, so the seconds
    // and milliseconds of 13:01:59.123 are gone.
    Db().Exec(u"INSERT INTO DATEMETIN (ID, METIN) SELECT 2, ZAMAN FROM DATEMETIN WHERE ID = 1"_s);
    Db().Exec(u"INSERT INTO DATEMETIN (ID, METIN) VALUES (3, CAST('2017-08-25 10:00' AS DATE))"_s);
    // DATEADD over a DATE is still a DATE, so the text is 2017-08-26 with no time behind it.
    Db().Exec(u"INSERT INTO DATEMETIN (ID, METIN) SELECT 4, DATEADD(day, 1, GUN) FROM DATEMETIN WHERE ID = 1"_s);
    Db().Exec(u"INSERT INTO DATEMETIN (ID, METIN) SELECT 5, KISA FROM DATEMETIN WHERE ID = 1"_s);
    const std::vector<AnswerCase> written = {
        {"SELECT METIN FROM DATEMETIN WHERE ID = 1", "2017-08-25"},
        {"SELECT METIN FROM DATEMETIN WHERE ID = 2", "Aug 25 2017  1:01PM"},
        {"SELECT METIN FROM DATEMETIN WHERE ID = 3", "2017-08-25"},
        {"SELECT METIN FROM DATEMETIN WHERE ID = 4", "2017-08-26"},
        {"SELECT METIN FROM DATEMETIN WHERE ID = 5", "Aug 25 2017  1:01PM"},
    };
    ExpectAnswers(Db(), written);
}

// TEST_P bodies run only through an instantiation, so without this line the tests above would not
// run on either backend.
KAVIX_BOTH_BACKENDS(SqlDatesTest);

// The once-only change of an older database's dates to the stored form.
class StoredDatesUpgradeTest : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The flag that marks the change of dates as done is read from the configuration, so its
        // table has to exist before ConvertStoredDates is called.
        CreateConfigTable(Fsdm().DB);
        // Settings cached by an earlier test could otherwise answer for this new database, and a
        // flag left at 1 would make the conversion look done.
        ConfigCacheClear();
    }

    void TearDown() override
    {
        // Cleared on the way out too, before the base class takes its database down, so that the
        // values of this test don't reach the next.
        ConfigCacheClear();
        FsdmTest::TearDown();
    }
};

TEST_P(StoredDatesUpgradeTest, AnOlderDatabaseHoldingBothFormsIsRewrittenOnce)
{
    TSorvanaDB& db = Fsdm().DB;
    // One column for each date type, and a text column that also holds date-like values, to show
    // that the conversion goes by the declared type and not by the content.
    db.Exec(u"CREATE TABLE ESKI (ID INT NOT NULL PRIMARY KEY, TARIH DATETIME, GUN DATE, SAAT SMALLDATETIME, "
            u"ACIKLAMA NVARCHAR(30))"_s);
    // Its key is called NO, so the conversion can't count on a column named ID.
    db.Exec(u"CREATE TABLE ESKI2 (NO INT NOT NULL PRIMARY KEY, ZAMAN DATETIME)"_s);
    // Written as the program wrote them before: a literal kept as typed, bound values
    // with seconds only, some with milliseconds.
    db.ExecNative(u"INSERT INTO ESKI (ID, TARIH, GUN, SAAT, ACIKLAMA) VALUES "
                  u"(1, '2026-12-14', '2026-12-14', '2026-12-14 10:20:00', '2026-12-14'), "
                  u"(2, '2026-12-14 10:20:30', '2026-12-15 00:00:00', '2026-12-14 10:21:00', 'not'), "
                  u"(3, '2026-12-14 10:20:30.250', NULL, NULL, NULL), "
                  u"(4, NULL, NULL, NULL, '2026-12-14 10:20:30')"_s);
    // Lacks milliseconds, so on SQLite this text differs from the stored form until it is
    // converted.
    db.ExecNative(u"INSERT INTO ESKI2 (NO, ZAMAN) VALUES (1, '2026-01-02 03:04:05')"_s);
    // A table whose default time was written without milliseconds.
    if (Backend() == SqlBackend::Sqlite)
        db.ExecNative(u"CREATE TABLE ESKI3 (NO INT NOT NULL PRIMARY KEY, ZAMAN DATETIME DEFAULT "
                      u"(datetime('now','localtime')))"_s);
    else
        db.Exec(u"CREATE TABLE ESKI3 (NO INT NOT NULL PRIMARY KEY, ZAMAN DATETIME DEFAULT GETDATE())"_s);

    // Takes no argument and works on the database of Fsdm(), the same one that db refers to.
    ASSERT_TRUE(ConvertStoredDates());

    // A day alone has to gain 00:00:00.000 and a time in seconds .000, while the .250 of row 3 has
    // to stay as it was and NULL has to stay NULL.
    const TextCase rows[] = {
        {"SELECT COUNT(*) FROM ESKI WHERE ID = 1 AND TARIH = '2026-12-14 00:00:00.000' AND GUN = '2026-12-14 "
         "00:00:00.000' AND SAAT = '2026-12-14 10:20:00.000'",
         "1"},
        {"SELECT COUNT(*) FROM ESKI WHERE ID = 2 AND TARIH = '2026-12-14 10:20:30.000' AND GUN = '2026-12-15 "
         "00:00:00.000' AND SAAT = '2026-12-14 10:21:00.000'",
         "1"},
        {"SELECT COUNT(*) FROM ESKI WHERE ID = 3 AND TARIH = '2026-12-14 10:20:30.250' AND GUN IS NULL", "1"},
        {"SELECT COUNT(*) FROM ESKI2 WHERE ZAMAN = '2026-01-02 03:04:05.000'", "1"},
        // Text columns keep what they hold, dates or not.
        {"SELECT ACIKLAMA FROM ESKI WHERE ID = 1", "2026-12-14"},
        {"SELECT ACIKLAMA FROM ESKI WHERE ID = 4", "2026-12-14 10:20:30"},
    };
    for (const TextCase& c : rows) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(db.Scalar(QString::fromUtf8(c.sql)).toString(), QString::fromUtf8(c.expected));
    }
    // Looks from the program's side: a bound date-time now finds the old row 2. Row 3 lies 250 ms
    // later and must not match.
    EXPECT_EQ(db.Scalar(u"SELECT ID FROM ESKI WHERE TARIH = ?"_s,
                        {QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30))})
                  .toInt(),
              2);
    // The flag's name is made from the database's name. "0" is what a missing entry would give, so
    // "1" shows that the conversion wrote it.
    EXPECT_EQ(ReadConfigRaw(u"Guncelleme"_s, StoredDatesFlag(db.DefaultDatabase()), u"0"_s), u"1"_s);
    if (Backend() == SqlBackend::Sqlite) {
        // SQLite answers with a single "ok" when it finds the file's structure intact, which
        // matters here because the default in a table's definition had to change as well as the
        // rows.
        QSqlQuery check = db.ExecNative(u"PRAGMA integrity_check"_s);
        ASSERT_TRUE(check.next());
        EXPECT_EQ(check.value(0).toString(), u"ok"_s);
    }
    // New rows take the default time in the stored form.
    db.Exec(u"INSERT INTO ESKI3 (NO) VALUES (1)"_s);
    // CONVERT returns the stored form, so this is false for a default that still writes whole
    // seconds without .000.
    EXPECT_EQ(db.Scalar(u"SELECT COUNT(*) FROM ESKI3 WHERE ZAMAN = CONVERT(DATETIME, ZAMAN)"_s).toInt(), 1);
    EXPECT_EQ(
        db.Scalar(u"SELECT COUNT(*) FROM ESKI3 WHERE ABS(DATEDIFF(mi, ZAMAN, GETDATE())) <= 1"_s).toInt(), 1);

    // Once done, the step does not run again.
    db.ExecNative(u"INSERT INTO ESKI2 (NO, ZAMAN) VALUES (2, '2026-01-02 03:04:05')"_s);
    // The second call does no work but still has to report success.
    ASSERT_TRUE(ConvertStoredDates());
    // Row 2 was added in the short form after the conversion. On SQLite it stays as that text and
    // differs from the long form, which leaves 1; a second conversion would make it 2. PostgreSQL
    // compares values and not texts, so both rows match there in any case.
    EXPECT_EQ(db.Scalar(u"SELECT COUNT(*) FROM ESKI2 WHERE ZAMAN = '2026-01-02 03:04:05.000'"_s).toInt(),
              Backend() == SqlBackend::Sqlite ? 1 : 2);
}

KAVIX_BOTH_BACKENDS(StoredDatesUpgradeTest);

} // namespace
