/*
 * Checks how the current user is put on the main connection and into the access table ERISIM. The
 * tests set the shared values Fsdm().User, Fsdm().UserID and UserBranchId, call SetDbLogUser or
 * TrackAccess, and then read the connection's fields or the table's rows. The fixture creates only
 * the USER table, through which a user code becomes an id. ERISIM and OTEL are created by the code
 * under test when they are absent, and left as they are when they exist.
 */
#include "auditlog.h"

#include "appglobals.h"
#include "configtable.h"
#include "dbtest.h"
#include "eabort.h"
#include "errorlogtexts.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tfsdm.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The user tag of the main connection, the access table and the tables created beside it.
class AccessLog : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE [USER] (USERID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, KODU NVARCHAR(15))"_s);
        // The identity column gives ADMIN the id 1 and KASA1 the id 2; the tests of TrackAccess
        // rely on these numbers.
        Db().Exec(u"INSERT INTO [USER] (KODU) VALUES ('ADMIN'), ('KASA1')"_s);
        // A fixed name makes the user tag predictable: KASA1 (terminal-3).
        HostName = u"terminal-3"_s;
    }

    // `where` includes the word WHERE itself. The call fails while ERISIM does not exist.
    int AccessRows(const QString& where = {})
    {
        return Db().Scalar(u"SELECT COUNT(*) FROM ERISIM "_s + where).toInt();
    }

    // Finds out by running a select that can return no row, which needs no backend's own
    // catalogue. Each ESystemError is taken as a missing table, whatever caused it.
    bool TableExists(const QString& table)
    {
        try {
            Db().Exec(u"SELECT 1 FROM "_s + table + u" WHERE 1=0"_s);
            return true;
        } catch (const ESystemError&) {
            return false;
        }
    }

    QStringList ErrorLogTexts() const { return ::ErrorLogTexts(SitePath()); }

    ScriptedDialogs mDialogs;
    // Built from mDialogs, so it must be declared after it: members are built in this order and
    // destroyed in reverse.
    DialogsScope mScope{mDialogs};
};

struct DbLogUserCase
{
    const char* name;
    QString logSwitch; // empty: not set, the default applies
    QString userId;
    QString userCode;
    int eUserID;
};

TEST_P(AccessLog, SetDbLogUserTagsTheMainConnectionWhenTheSwitchIsOn)
{
    // The order matters: a switch written by one case stays for the next, so the case that relies
    // on the default must come before those that write one.
    const DbLogUserCase cases[] = {
        {"default on, numeric id", QString(), u"17"_s, u"KASA1 (terminal-3)"_s, 17},
        {"on, blank id keeps the id", u"1"_s, u"  "_s, u"KASA1 (terminal-3)"_s, 0},
        {"off", u"0"_s, u"17"_s, QString(), 0},
    };
    for (const DbLogUserCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round, as the case with the switch off expects to find both fields
        // untouched.
        Fsdm().DB.eUserCode.clear();
        Fsdm().DB.eUserID = 0;
        if (!c.logSwitch.isEmpty()) {
            ASSERT_TRUE(WriteConfig(u"Log"_s, u"Database LogTut Aktif"_s, c.logSwitch));
        }
        Fsdm().User = u"KASA1"_s;
        Fsdm().UserID = c.userId;
        SetDbLogUser();
        EXPECT_EQ(Fsdm().DB.eUserCode, c.userCode);
        EXPECT_EQ(Fsdm().DB.eUserID, c.eUserID);
    }
}

TEST_P(AccessLog, SetDbLogUserRefusesAnIdThatIsNoNumber)
{
    Fsdm().User = u"KASA1"_s;
    Fsdm().UserID = u"on yedi"_s;
    EXPECT_THROW(SetDbLogUser(), ESystemError);
    EXPECT_EQ(Fsdm().DB.eUserID, 0);
}

TEST_P(AccessLog, CreatesBothTablesWithTheColumnsOfTheirDefinitions)
{
    CreateAccessAndHotelTables();
    for (const char* name : {"ERISIM", "OTEL"}) {
        SCOPED_TRACE(name);
        const schema::TableDef* table = schema::FindTable(name);
        ASSERT_NE(table, nullptr);
        QStringList columns;
        // The names come from the definition, so the select below fails if the created table lacks
        // one of them. The brackets allow for names that are also SQL words.
        for (const schema::ColumnDef& column : table->columns)
            columns.append(u'[' + QString::fromLatin1(column.name.data(), column.name.size()) + u']');
        EXPECT_NO_THROW(Db().Exec(u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + QString::fromLatin1(name)));
    }
    // The key of ERISIM numbers its rows; OTEL's key is required.
    Db().Exec(u"INSERT INTO ERISIM (USERID, STATU) VALUES (1, 'P'), (2, 'A')"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(DISTINCT ERISIMID) FROM ERISIM"_s).toInt(), 2);
    EXPECT_THROW(Db().Exec(u"INSERT INTO OTEL (UNVAN) VALUES ('Otel')"_s), ESystemError);
    Db().Exec(u"INSERT INTO OTEL (OTEL, UNVAN, OTELADI) VALUES ('MERKEZ', 'Merkez Otel A.Ş.', 'Merkez')"_s);

    // Existing tables and their rows are left as they are.
    CreateAccessAndHotelTables();
    EXPECT_EQ(AccessRows(), 2);
    EXPECT_EQ(Db().Scalar(u"SELECT UNVAN FROM OTEL WHERE OTEL = 'MERKEZ'"_s).toString(), u"Merkez Otel A.Ş."_s);
}

TEST_P(AccessLog, AnExistingTableIsNotRebuilt)
{
    Db().Exec(u"CREATE TABLE OTEL (OTEL NVARCHAR(50) NOT NULL PRIMARY KEY, UNVAN NVARCHAR(250))"_s);
    Db().Exec(u"INSERT INTO OTEL (OTEL, UNVAN) VALUES ('ESKI', 'Eski kayıt')"_s);
    CreateAccessAndHotelTables();
    // The two tables are handled one by one: finding OTEL does not keep ERISIM from being created.
    EXPECT_TRUE(TableExists(u"ERISIM"_s));
    EXPECT_EQ(Db().Scalar(u"SELECT UNVAN FROM OTEL"_s).toString(), u"Eski kayıt"_s);
    // ODASAYI is not among the two columns made above, so the failing select shows that the table
    // was not extended.
    EXPECT_THROW(Db().Exec(u"SELECT ODASAYI FROM OTEL"_s), ESystemError);
}

TEST_P(AccessLog, TrackAccessKeepsOneRowPerUserAndUpdatesIt)
{
    UserBranchId = u"4"_s;
    Fsdm().User = u"KASA1"_s;
    TrackAccess(u"P"_s);
    ASSERT_EQ(AccessRows(), 1);
    EXPECT_EQ(AccessRows(u"WHERE USERID = 2 AND STATU = 'P' AND SUBEID = 4"_s), 1);

    TrackAccess(u"A"_s);
    Fsdm().User = u"ADMIN"_s;
    // ADMIN is tracked without a branch, which reads back as 0 below.
    UserBranchId.clear();
    TrackAccess(u"P"_s);

    QSqlQuery rows = Db().Exec(u"SELECT USERID, STATU, SUBEID, YEAR(TARIH), MONTH(TARIH), DAY(TARIH), "
                               u"YEAR(SAAT), MONTH(SAAT), DAY(SAAT) FROM ERISIM ORDER BY USERID"_s);
    const QDate today = QDate::currentDate();
    struct Expected
    {
        int userId;
        QString status;
        int branch;
    };
    // Sorted by USERID, so ADMIN comes first although it was tracked last. KASA1 shows A, the
    // later of its two calls.
    for (const Expected& e : {Expected{1, u"P"_s, 0}, Expected{2, u"A"_s, 4}}) {
        SCOPED_TRACE(e.userId);
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.value(0).toInt(), e.userId);
        EXPECT_EQ(rows.value(1).toString(), e.status);
        EXPECT_EQ(rows.value(2).toInt(), e.branch);
        EXPECT_EQ(rows.value(3).toInt(), today.year());
        EXPECT_EQ(rows.value(4).toInt(), today.month());
        EXPECT_EQ(rows.value(5).toInt(), today.day());
        // A time of day is stored on SQL Server's base date.
        EXPECT_EQ(rows.value(6).toInt(), 1900);
        EXPECT_EQ(rows.value(7).toInt(), 1);
        EXPECT_EQ(rows.value(8).toInt(), 1);
    }
    // A third row would mean that the second call for KASA1 had inserted instead of updating.
    EXPECT_FALSE(rows.next());
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(AccessLog, TrackAccessForAUserWithoutAUserRowUsesZero)
{
    // MISAFIR is not in the USER table. Its id falls back to 0, and the second call must find that
    // row again instead of adding another.
    Fsdm().User = u"MISAFIR"_s;
    TrackAccess(u"P"_s);
    TrackAccess(u"A"_s);
    EXPECT_EQ(AccessRows(), 1);
    EXPECT_EQ(AccessRows(u"WHERE USERID = 0 AND STATU = 'A'"_s), 1);
}

TEST_P(AccessLog, TrackAccessDoesNothingWhenSwitchedOff)
{
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Erisimleri izle"_s, u"0"_s));
    Fsdm().User = u"KASA1"_s;
    TrackAccess(u"A"_s);
    // Switched off, the call stops before it creates the tables, not just before it writes a row.
    EXPECT_FALSE(TableExists(u"ERISIM"_s));
    EXPECT_FALSE(TableExists(u"OTEL"_s));
}

TEST_P(AccessLog, TrackAccessErrorGoesToTheErrorHandlerAndLeavesNoRow)
{
    // A table of another shape, without the status column.
    Db().Exec(u"CREATE TABLE ERISIM (ERISIMID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, USERID INT, SUBEID INT, "
              u"TARIH DATETIME, SAAT DATETIME)"_s);
    Fsdm().User = u"KASA1"_s;
    // The existing table is not rebuilt, so writing STATU fails. The caller gets EAbort in place
    // of the database error, whose text went to the error log.
    EXPECT_THROW(TrackAccess(u"A"_s), EAbort);
    EXPECT_EQ(AccessRows(), 0);
    const QStringList logged = ErrorLogTexts();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(u"ERISIM"_s)) << logged.first().toStdString();
}

KAVIX_BOTH_BACKENDS(AccessLog);

} // namespace
