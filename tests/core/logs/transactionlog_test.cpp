/*
 * Exercises two logs kept on database connections: TRANSACTION_LOG and TRANSACTION_SQLS record the
 * transactions of the main connection, and LOG records slow statements of the setup connection.
 * The fixture builds the tables, installs the logs on the main data module, and the tests then run
 * statements through Main() or SetupDb() and read the tables back. The logs cross over: main
 * transactions are recorded in the setup database, slow setup statements in the main one, so a
 * check has to look on the opposite side. SlowSqlLogActive and SlowSqlMinSeconds are shared by the
 * whole process, so a test that turns the slow log on turns it off again before its checks.
 */
#include "transactionlog.h"

#include "appglobals.h"
#include "configtable.h"
#include "connectiondescriptor.h"
#include "dbtest.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "errorlogtexts.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "sqlroutines.h"
#include "systemtext.h"
#include "tfsdm.h"
#include "transactionscope.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Placeholders keep the statement text apart from its values, so a test can see that only the text
// is logged.
const QString kInsertStok = u"INSERT INTO STOK (ID, KODU) VALUES (?, ?)"_s;
const QString kUpdateStok = u"UPDATE STOK SET KODU = ? WHERE ID = ?"_s;
// No table of this name is created, so running the statement fails. The single quote in the name
// shows how quotes are changed in the logged error text.
const QString kMissingTable = u"SELECT * FROM [KAYIP'TABLO]"_s;

// One row of TRANSACTION_LOG. The member order must match the column order of the SELECT in
// TransactionLogRows, which fills it by position.
struct TransactionLogRow
{
    QString uuid;
    QString program;
    QString user;
    QString computer;
    // The two flags only say whether BASLANGIC and BITIS hold a value; the times themselves are
    // not compared.
    bool started = false;
    bool ended = false;
    QString result;
    QString resultLog;
};

// The transaction log and the slow-statement log on a main data module whose setup
// connection reaches a database of this test only.
class ConnectionLogs : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before a database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The narrow columns matter to the tests: [USER] takes 15 characters, and the slow log has
        // to fit a longer user code into it.
        Db().Exec(u"CREATE TABLE LOG (LOGID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, TARIH DATETIME, SAAT NVARCHAR(11), "
                  u"[USER] NVARCHAR(15), ISLEM NVARCHAR(50), [TABLE] NVARCHAR(50), ICERIK1 NTEXT, "
                  u"KAYITNO NVARCHAR(25), DEGISIKLIK NVARCHAR(100))"_s);
        Db().Exec(u"CREATE TABLE STOK (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20))"_s);
        Db().Exec(u"CREATE TABLE [USER] (USERID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(15), "
                  u"SIFRESI NVARCHAR(128))"_s);
        // The setup catalog is named after the test's own catalog with the first three characters
        // replaced, so ABC12 would give KXS12. The rest of the name keeps it apart from other
        // tests.
        PointSetupAt(ConnectionStringFor(u"KXS"_s + Catalog().mid(3)));
        SetupDb().Exec(u"CREATE TABLE TRANSACTION_LOG (UUID UNIQUEIDENTIFIER NOT NULL PRIMARY KEY, PROGRAM NVARCHAR(50), "
                     u"KULLANICI NVARCHAR(50), BILGISAYAR NVARCHAR(50), BASLANGIC DATETIME, BITIS DATETIME, "
                     u"SONUC NVARCHAR(10), SONUC_LOG NTEXT)"_s);
        SetupDb().Exec(u"CREATE TABLE TRANSACTION_SQLS (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                     u"UUID UNIQUEIDENTIFIER, SQL NTEXT, SAAT DATETIME)"_s);
        SetupDb().Exec(u"CREATE TABLE KULLANICI_SIFRE (KODU NVARCHAR(10), SIFRE NVARCHAR(50))"_s);
        // This is the user name that the KULLANICI column of the transaction log is expected to
        // show.
        Fsdm().User = u"KASA1"_s;
        // Comes last, after both databases have their tables, so the statements that create them
        // run before the logs are installed.
        InstallConnectionLogs(Fsdm());
    }

    TSorvanaDB& Main() { return Fsdm().DB; }
    TSorvanaDB& SetupDb() { return Fsdm().DBSetup; }

    // Redirects the setup connection. It is closed first because a new connection string has no
    // effect on a connection that is already open; the next use connects through the new handler.
    void PointSetupAt(const QString& connectionString)
    {
        SetupDb().Close();
        SetupDb().BeforeConnect = [connectionString](TSorvanaDB& connection) {
            connection.SetConnectionString(connectionString);
            // The password is set separately from the connection string, and only when a
            // PostgreSQL test server is configured.
            if (const auto server = TestPostgresServer())
                connection.SetPassword(server->password);
        };
    }

    void SetTransactionLog(bool on)
    {
        // The switch is an ordinary configuration value, so turning it goes through WriteConfig
        // and can itself be a logged transaction.
        ASSERT_TRUE(WriteConfig(u"TransLog"_s, u"Transaction Log Aktif"_s, on ? u"1"_s : u"0"_s));
    }

    // Empties STOK along with the logs, so each case of a loop can insert ID 1 again and count
    // rows from zero.
    void ClearLogs()
    {
        SetupDb().Exec(u"DELETE FROM TRANSACTION_LOG"_s);
        SetupDb().Exec(u"DELETE FROM TRANSACTION_SQLS"_s);
        Db().Exec(u"DELETE FROM LOG"_s);
        Db().Exec(u"DELETE FROM STOK"_s);
    }

    QList<TransactionLogRow> TransactionLogRows()
    {
        QList<TransactionLogRow> rows;
        QSqlQuery q = SetupDb().Exec(u"SELECT UUID, PROGRAM, KULLANICI, BILGISAYAR, BASLANGIC, BITIS, SONUC, SONUC_LOG "
                                   u"FROM TRANSACTION_LOG"_s);
        // No ORDER BY is given, so callers must not rely on the order of several rows; the tests
        // that read fields first assert that there is exactly one.
        while (q.next()) {
            rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         !q.value(4).isNull(), !q.value(5).isNull(), q.value(6).toString(), q.value(7).toString()});
        }
        return rows;
    }

    // The statements of the row in the order they ran.
    QStringList Statements(const QString& uuid)
    {
        QStringList texts;
        // The identity column ID gives the order of insertion. SAAT is no substitute, since two
        // statements can share one time.
        QSqlQuery q = SetupDb().Exec(u"SELECT SQL FROM TRANSACTION_SQLS WHERE UUID = ? ORDER BY ID"_s, {uuid});
        while (q.next())
            texts.append(q.value(0).toString());
        return texts;
    }

    int Count(TSorvanaDB& db, const QString& sql) { return db.Scalar(sql).toInt(); }

    // Stands in for the user's dialogs and collects their texts, so a test can check what was
    // shown or that nothing was.
    ScriptedDialogs mDialogs;
    // Refers to mDialogs and must stay declared after it: members are built in declaration order
    // and destroyed in reverse.
    DialogsScope mScope{mDialogs};
};

// A nested scope gets no row of its own; its statement is filed under the outer transaction, so
// two scopes leave one row with two statements.
TEST_P(ConnectionLogs, OutermostTransactionGetsOneRowWithItsStatementsAsWritten)
{
    SetTransactionLog(true);
    {
        TransactionScope outer(Main());
        Main().Exec(kInsertStok, {1, u"S1"_s});
        {
            // The inner commit must not end the logged row, which is why the outer scope commits
            // afterwards and the row is checked only then.
            TransactionScope inner(Main());
            Main().Exec(kUpdateStok, {u"S2"_s, 1});
            inner.Commit();
        }
        outer.Commit();
    }
    // After the end, statements belong to no logged transaction.
    Main().Exec(u"SELECT COUNT(*) FROM STOK"_s);

    const QList<TransactionLogRow> rows = TransactionLogRows();
    ASSERT_EQ(rows.size(), 1);
    const TransactionLogRow& row = rows.first();
    // Pins the spelling of the identifier on both backends: upper-case hexadecimal in groups of 8,
    // 4, 4, 4 and 12, without braces.
    EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"_s).match(row.uuid).hasMatch())
        << row.uuid.toStdString();
    EXPECT_EQ(row.program, u"KAVIX"_s);
    EXPECT_EQ(row.user, u"KASA1"_s);
    // BILGISAYAR holds 50 characters, so a longer computer name is expected to be cut to that
    // length.
    EXPECT_EQ(row.computer, ComputerNameText().left(50));
    EXPECT_TRUE(row.started);
    EXPECT_TRUE(row.ended);
    EXPECT_EQ(row.result, u"Commit"_s);
    EXPECT_TRUE(row.resultLog.isEmpty());
    // The text with its placeholders; the bound values never reach the log.
    EXPECT_EQ(Statements(row.uuid), (QStringList{kInsertStok, kUpdateStok}));
    // Counting the whole table, not just this row's statements, shows that the SELECT run after
    // the commit was not filed under some other identifier.
    EXPECT_EQ(Count(SetupDb(), u"SELECT COUNT(*) FROM TRANSACTION_SQLS"_s), 2);
    EXPECT_EQ(Count(Db(), u"SELECT COUNT(*) FROM STOK WHERE KODU = 'S2'"_s), 1);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

// One way to end a transaction, with the state it must leave in the log and in STOK.
struct EndCase
{
    const char* name;
    std::function<void(TSorvanaDB&)> work; // runs inside the transaction scope
    QString result;
    // Includes a statement that failed: it belongs to the transaction even though it changed
    // nothing.
    QStringList statements;
    // Whether SONUC_LOG must hold error lines. A plain rollback leaves it empty, so the text tells
    // a failure from a deliberate rollback.
    bool errorLines;
    int stockRows;
};

// Works on BeginTrans, CommitTrans and RollbackTrans directly instead of a scope, so each case
// decides for itself how the level ends.
TEST_P(ConnectionLogs, RowEndsAsTheTransactionEnds)
{
    SetTransactionLog(true);
    const EndCase cases[] = {
        {"commit",
         [](TSorvanaDB& db) {
             db.Exec(kInsertStok, {1, u"S1"_s});
             db.CommitTrans();
         },
         u"Commit"_s, {kInsertStok}, false, 1},
        {"rollback", [](TSorvanaDB& db) {
             db.Exec(kInsertStok, {1, u"S1"_s});
             db.RollbackTrans();
         },
         u"Rollback"_s, {kInsertStok}, false, 0},
        {"rollback after a failed statement", [](TSorvanaDB& db) {
             db.Exec(kInsertStok, {1, u"S1"_s});
             // The exception is caught here so that the transaction is still open when the case
             // rolls it back.
             EXPECT_THROW(db.Exec(kMissingTable), EDatabaseError);
             db.RollbackTrans();
         },
         u"Rollback"_s, {kInsertStok, kMissingTable}, true, 0},
        {"connection closed with the transaction open", [](TSorvanaDB& db) {
             db.Exec(kInsertStok, {1, u"S1"_s});
             // Closing loses the insert on the server, yet the log row must still be completed,
             // with Rollback as its result.
             db.Close();
             // The level stays open, lost, until its caller ends it.
             db.RollbackTrans();
         },
         u"Rollback"_s, {kInsertStok}, false, 0},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLogs();
        Main().BeginTrans();
        c.work(Main());
        // Checked before the log is read: a level left open would pull the following cases into
        // the same transaction.
        EXPECT_FALSE(Main().InTransaction());

        const QList<TransactionLogRow> rows = TransactionLogRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().result, c.result);
        EXPECT_TRUE(rows.first().ended);
        EXPECT_EQ(Statements(rows.first().uuid), c.statements);
        // The log and the data must agree: one stock row after Commit, none after any of the
        // rollbacks.
        EXPECT_EQ(Count(Db(), u"SELECT COUNT(*) FROM STOK"_s), c.stockRows);
        const QString lines = rows.first().resultLog;
        if (!c.errorLines) {
            EXPECT_TRUE(lines.isEmpty()) << lines.toStdString();
            continue;
        }
        // Four quoted items of a comma text; the quote of the table name became a backquote.
        EXPECT_TRUE(lines.startsWith(u"\"Number : "_s)) << lines.toStdString();
        // The separators are part of the expected text, so this also checks that Source directly
        // follows the first item and comes right before Description.
        EXPECT_TRUE(lines.contains(u"\",\"Source : "_s + BackendName(GetParam()) + u"\",\"Description : "_s))
            << lines.toStdString();
        EXPECT_TRUE(lines.contains(u"\",\"SQLState : "_s)) << lines.toStdString();
        // Compared without regard to case, because a server may change the case of a name it
        // quotes.
        EXPECT_TRUE(lines.contains(u"KAYIP`TABLO"_s, Qt::CaseInsensitive)) << lines.toStdString();
        EXPECT_FALSE(lines.contains(u'\'')) << lines.toStdString();
    }
}

// Covers three ways for a password to get in: as a bound value, as a literal in the statement, and
// through the server's error text.
TEST_P(ConnectionLogs, PasswordsNeverReachTheTransactionLog)
{
    SetTransactionLog(true);
    const QString bound = u"INSERT INTO [USER] (USERID, KODU, SIFRESI) VALUES (?, ?, ?)"_s;
    {
        TransactionScope transaction(Main());
        Main().Exec(bound, {1, u"ALI"_s, u"gizli-1"_s});
        Main().Exec(u"UPDATE [USER] SET SIFRESI = 'gizli-2' WHERE KODU = 'ALI'"_s);
        Main().Exec(u"UPDATE STOK SET KODU = 'S9' WHERE ID = 5"_s);
        transaction.Commit();
    }
    const QList<TransactionLogRow> rows = TransactionLogRows();
    ASSERT_EQ(rows.size(), 1);
    // Every text literal is masked, not just the password, so 'ALI' and 'S9' become '***' too. The
    // number 5 stays, and the bound statement keeps its question marks.
    EXPECT_EQ(Statements(rows.first().uuid),
              (QStringList{bound, u"UPDATE [USER] SET SIFRESI = '***' WHERE KODU = '***'"_s,
                           u"UPDATE STOK SET KODU = '***' WHERE ID = 5"_s}));

    // A server may quote the failed statement in its error text.
    {
        TransactionScope transaction(Main());
        EXPECT_THROW(Main().Exec(u"UPDATE [USER] SET SIFRESI = 'gizli-3' WHERE YOKALAN = 'ALI'"_s), EDatabaseError);
    }
    // The scope above is left without a commit, which ends it as Rollback. Requiring a Description
    // proves that error text was stored, so the search for the secret below is not passed by an
    // empty log.
    EXPECT_EQ(Count(SetupDb(), u"SELECT COUNT(*) FROM TRANSACTION_LOG WHERE SONUC = 'Rollback' AND "
                               u"SONUC_LOG LIKE '%Description : %'"_s),
              1);
    EXPECT_EQ(Count(SetupDb(), u"SELECT COUNT(*) FROM TRANSACTION_SQLS WHERE SQL LIKE '%gizli%'"_s), 0);
    EXPECT_EQ(Count(SetupDb(), u"SELECT COUNT(*) FROM TRANSACTION_LOG WHERE SONUC_LOG LIKE '%gizli%'"_s), 0);
}

// A statement bound to fail, with its secret starting with "gizli" so that one search finds it
// wherever it appears.
struct LeakCase
{
    const char* name;
    QString sql;
    QVariantList params;
};

// Goes through RunSql, which reports the failure to the error log and the user and then throws
// EAbort, where Exec throws EDatabaseError. That makes four places to search: error log, dialog,
// SONUC_LOG and the logged statements.
TEST_P(ConnectionLogs, FailingStatementsLeaveNoSecretInAnyLogOrMessage)
{
    // Each statement fails on both backends; the secret sits in a literal, a bound value
    // or a value the server quotes back (a failing row, a value of the wrong type).
    const LeakCase cases[] = {
        {"password literal", u"UPDATE [USER] SET SIFRESI = 'gizli-1' WHERE YOKALAN = 'ALI'"_s, {}},
        {"literal in a syntax error", u"UPDATE [USER] SET SIFRESI = 'gizli-2' WHERE KODU = = 'ALI'"_s, {}},
        {"bound secret in a failing row", u"INSERT INTO [USER] (USERID, KODU, SIFRESI) VALUES (?, ?, ?)"_s,
         {QVariant(), u"ALI"_s, u"gizli-3"_s}},
        {"bound secret that is no number", u"SELECT KODU FROM STOK WHERE ID = CAST(? AS INT)"_s, {u"gizli-4"_s}},
        {"literal that is no number", u"SELECT KODU FROM STOK WHERE ID = CAST('gizli-5' AS INT)"_s, {}},
        {"literal that is no date", u"SELECT KODU FROM STOK WHERE CAST('gizli-6' AS DATETIME) > GETDATE()"_s, {}},
    };
    SetTransactionLog(true);
    // Gives the SELECT cases a row to work on; with an empty table a server may never evaluate the
    // CAST that has to fail. It runs outside a transaction and so adds no log row.
    Main().Exec(kInsertStok, {1, u"S1"_s});
    for (const LeakCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries pile up over the cases, so the size before the statement is kept and exactly one
        // more is expected after it.
        const qsizetype logged = ErrorLogTexts(SitePath()).size();
        {
            TransactionScope transaction(Main());
            EXPECT_THROW(RunSql(c.sql, c.params), EAbort);
        }
        // The failure reached the error log and the user, masked.
        const QStringList texts = ErrorLogTexts(SitePath());
        ASSERT_EQ(texts.size(), logged + 1);
        EXPECT_FALSE(texts.last().contains(u"gizli"_s)) << texts.last().toStdString();
        ASSERT_FALSE(mDialogs.Texts().isEmpty());
        EXPECT_FALSE(mDialogs.Texts().last().contains(u"gizli"_s)) << mDialogs.Texts().last().toStdString();
    }
    // Each of the six cases must have left a rolled-back row; otherwise the two searches below
    // would prove nothing.
    EXPECT_EQ(Count(SetupDb(), u"SELECT COUNT(*) FROM TRANSACTION_LOG WHERE SONUC = 'Rollback'"_s),
              qsizetype(std::size(cases)));
    EXPECT_EQ(Count(SetupDb(), u"SELECT COUNT(*) FROM TRANSACTION_LOG WHERE SONUC_LOG LIKE '%gizli%'"_s), 0);
    EXPECT_EQ(Count(SetupDb(), u"SELECT COUNT(*) FROM TRANSACTION_SQLS WHERE SQL LIKE '%gizli%'"_s), 0);

    // A slow statement of the setup connection is logged masked as well.
    SlowSqlLogActive = true;
    // With a limit of zero seconds every statement counts as slow, so the test does not depend on
    // real delays.
    SlowSqlMinSeconds = 0;
    SetupDb().Exec(u"UPDATE KULLANICI_SIFRE SET SIFRE = 'gizli-7' WHERE KODU = ?"_s, {u"ALI"_s});
    // Turned off before the counts, so that the checking statements cannot add rows of their own.
    SlowSqlLogActive = false;
    EXPECT_EQ(Count(Db(), u"SELECT COUNT(*) FROM LOG WHERE ISLEM = 'SQLTEST'"_s), 1);
    EXPECT_EQ(Count(Db(), u"SELECT COUNT(*) FROM LOG WHERE ICERIK1 LIKE '%gizli%'"_s), 0);

    const QFile errorLog(QDir(SitePath()).filePath(u"Errors/ErrorLog.Txt"_s));
    // Qt may report the owner's rights a second time as the rights of the current user. Those bits
    // are removed, and what is left must be reading and writing for the owner alone.
    EXPECT_EQ(errorLog.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Covers both states of being off: never switched on, and switched on and off again.
TEST_P(ConnectionLogs, SwitchedOffNothingIsWritten)
{
    {
        TransactionScope transaction(Main());
        Main().Exec(kInsertStok, {1, u"S1"_s});
        transaction.Commit();
    }
    SetTransactionLog(true);
    // Switching off is a logged transaction of its own.
    SetTransactionLog(false);
    // Removes the row that the switching itself left, so any row found later must come from the
    // transaction below.
    SetupDb().Exec(u"DELETE FROM TRANSACTION_LOG"_s);
    SetupDb().Exec(u"DELETE FROM TRANSACTION_SQLS"_s);
    {
        TransactionScope transaction(Main());
        Main().Exec(kInsertStok, {2, u"S2"_s});
        transaction.Rollback();
    }
    EXPECT_EQ(Count(SetupDb(), u"SELECT COUNT(*) FROM TRANSACTION_LOG"_s), 0);
    EXPECT_EQ(Count(SetupDb(), u"SELECT COUNT(*) FROM TRANSACTION_SQLS"_s), 0);
    // Only the first insert was committed. The count shows that commit and rollback work as usual
    // without the log.
    EXPECT_EQ(Count(Db(), u"SELECT COUNT(*) FROM STOK"_s), 1);
}

// A broken log costs one entry in the error log; the business data is committed and no dialog
// appears.
TEST_P(ConnectionLogs, FailingTransactionLogNeverStopsTheBusinessTransaction)
{
    struct Case
    {
        const char* name;
        std::function<void()> breakLog;
    };
    const Case cases[] = {
        {"setup tables missing",
         [this] {
             // The statement table goes too, so neither the row nor its statements can be written.
             SetupDb().Exec(u"DROP TABLE TRANSACTION_SQLS"_s);
             SetupDb().Exec(u"DROP TABLE TRANSACTION_LOG"_s);
         }},
        {"setup database unreachable",
         [this] {
             // A database file that cannot be made: its folder would lie inside a file.
             const QString blocker = QDir(TempPath()).filePath(u"blocker"_s);
             // Opening for writing creates the file. A folder can then not be made under the same
             // path, whatever rights the test runs with.
             QFile file(blocker);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ConnectionDescriptor unreachable;
             unreachable.catalog = u"VIDIVIZORU"_s;
             unreachable.file = QDir(blocker).filePath(u"VIDIVIZORU.db"_s);
             PointSetupAt(unreachable.ToString());
         }},
    };
    SetTransactionLog(true);
    // Serves as the stock ID and as the expected total: STOK is not cleared between the cases, so
    // one row is updated after the first and two after the second.
    int transactions = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the log is broken, so an entry caused by breaking it would be counted as
        // well.
        const qsizetype logged = ErrorLogTexts(SitePath()).size();
        c.breakLog();
        {
            TransactionScope transaction(Main());
            Main().Exec(kInsertStok, {++transactions, u"S1"_s});
            Main().Exec(kUpdateStok, {u"S2"_s, transactions});
            transaction.Commit();
        }
        EXPECT_EQ(Count(Db(), u"SELECT COUNT(*) FROM STOK WHERE KODU = 'S2'"_s), transactions);
        // One entry for the transaction, not one per statement.
        const QStringList texts = ErrorLogTexts(SitePath());
        ASSERT_EQ(texts.size(), logged + 1);
        EXPECT_TRUE(texts.last().startsWith(u"Transaction log"_s)) << texts.last().toStdString();
    }
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

struct SlowCase
{
    const char* name;
    bool active;
    int minSeconds;
    QString sql;
    QString content; // ICERIK1 of the row; empty: no row
};

// The four cases combine the switch with the limit: a row appears only when the log is on and the
// statement reaches the limit.
TEST_P(ConnectionLogs, SlowStatementsOfTheSetupConnectionBecomeLogRows)
{
    // Harmless in itself, but its literal 'X' shows that masking does not depend on a password
    // column. In ICERIK1 the single quotes also come out as double quotes.
    const QString select = u"SELECT COUNT(*) FROM TRANSACTION_LOG WHERE PROGRAM <> 'X'"_s;
    const SlowCase cases[] = {
        {"over the threshold", true, 0, select, u"SELECT COUNT(*) FROM TRANSACTION_LOG WHERE PROGRAM <> \"***\""_s},
        {"password literal masked", true, 0, u"UPDATE KULLANICI_SIFRE SET SIFRE = 'gizli' WHERE KODU = 'ALI'"_s,
         u"UPDATE KULLANICI_SIFRE SET SIFRE = \"***\" WHERE KODU = \"***\""_s},
        {"under the threshold", true, 3600, select, QString()},
        {"switched off", false, 0, select, QString()},
    };
    // This is 21 characters long. The row is expected to keep the first 15, "KASIYER1 (termi",
    // which is the width of the [USER] column.
    Main().eUserCode = u"KASIYER1 (terminal-3)"_s;
    for (const SlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLogs();
        SlowSqlLogActive = c.active;
        SlowSqlMinSeconds = c.minSeconds;
        SetupDb().Exec(c.sql);
        SlowSqlLogActive = false;

        // The date is taken apart by the server, so the comparison does not depend on how a
        // backend returns a DATETIME.
        QSqlQuery row = Db().Exec(u"SELECT YEAR(TARIH), MONTH(TARIH), DAY(TARIH), SAAT, [USER], ISLEM, [TABLE], "
                                  u"KAYITNO, DEGISIKLIK, ICERIK1 FROM LOG"_s);
        if (c.content.isEmpty()) {
            EXPECT_FALSE(row.next());
            continue;
        }
        ASSERT_TRUE(row.next());
        const QDate today = QDate::currentDate();
        EXPECT_EQ(QDate(row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt()), today);
        EXPECT_TRUE(QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d$"_s).match(row.value(3).toString()).hasMatch());
        EXPECT_EQ(row.value(4).toString(), u"KASIYER1 (termi"_s);
        EXPECT_EQ(row.value(5).toString(), u"SQLTEST"_s);
        EXPECT_EQ(row.value(6).toString(), u"UZUNZAMAN"_s);
        EXPECT_EQ(row.value(7).toString(), u"0"_s);
        // Seconds with a decimal comma and exactly three decimals, for example "Sure (sn): 0,004".
        EXPECT_TRUE(QRegularExpression(u"^Sure \\(sn\\): \\d+,\\d{3}$"_s).match(row.value(8).toString()).hasMatch())
            << row.value(8).toString().toStdString();
        EXPECT_EQ(row.value(9).toString(), c.content);
        // A second row would mean that the statement was logged twice.
        EXPECT_FALSE(row.next());
    }
}

// With both logs on, each could set off the other: the transaction log writes on the connection
// that the slow log times, and the slow log writes on the connection whose transactions are
// logged.
TEST_P(ConnectionLogs, TheLogsNeverLogEachOther)
{
    SetTransactionLog(true);
    SlowSqlLogActive = true;
    SlowSqlMinSeconds = 0;
    const QString setupStatement = u"SELECT COUNT(*) FROM TRANSACTION_SQLS"_s;
    {
        TransactionScope transaction(Main());
        Main().Exec(kInsertStok, {1, u"S1"_s});
        // Runs inside the main transaction but on the other connection, so it must become a slow
        // row and not a statement of that transaction.
        SetupDb().Exec(setupStatement);
        transaction.Commit();
    }
    SlowSqlLogActive = false;
    // The transaction log's own inserts on the setup connection are not timed, and the slow
    // row written through DB is no statement of the transaction.
    EXPECT_EQ(Count(Db(), u"SELECT COUNT(*) FROM LOG"_s), 1);
    EXPECT_EQ(Db().Scalar(u"SELECT ICERIK1 FROM LOG"_s).toString(), setupStatement);
    const QList<TransactionLogRow> rows = TransactionLogRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(Statements(rows.first().uuid), QStringList{kInsertStok});
}

// The missing LOG table makes the slow row fail after the statement itself has succeeded. The
// caller still gets its result, and the failure goes to the error log without a dialog.
TEST_P(ConnectionLogs, FailingSlowLogLeavesTheStatementAlone)
{
    Db().Exec(u"DROP TABLE LOG"_s);
    SlowSqlLogActive = true;
    SlowSqlMinSeconds = 0;
    EXPECT_EQ(SetupDb().Scalar(u"SELECT COUNT(*) FROM TRANSACTION_LOG"_s).toInt(), 0);
    SlowSqlLogActive = false;
    const QStringList texts = ErrorLogTexts(SitePath());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith(u"SQL Loga Kaydedilemedi"_s)) << texts.first().toStdString();
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

// The cases build on each other: stored values stay for the next case, so the unset case has to
// come first. The last one leaves the slow log switched off.
TEST_P(ConnectionLogs, SlowLogSettingsAreReadIntoTheProcessValues)
{
    struct Case
    {
        const char* name;
        QString active; // empty: not set
        QString minSeconds;
        bool expectedActive;
        int expectedSeconds;
    };
    // Text that is no number falls back to 3 seconds, whereas a stored 0 is a valid limit and is
    // kept as 0.
    const Case cases[] = {
        {"defaults", QString(), QString(), false, 3},
        {"on with a threshold", u"1"_s, u"10"_s, true, 10},
        {"threshold that is no number", u"1"_s, u"on"_s, true, 3},
        {"off again", u"0"_s, u"0"_s, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.active.isEmpty()) {
            ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"UZUNSQL Log tutma aktif"_s, c.active));
            ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"UZUNSQL logu icin alt limit (3 sn.)"_s, c.minSeconds));
        }
        // The process values change only when this is called; writing the configuration alone is
        // not relied on.
        ReadSlowSqlLogSettings();
        EXPECT_EQ(SlowSqlLogActive, c.expectedActive);
        EXPECT_EQ(SlowSqlMinSeconds, c.expectedSeconds);
    }
}

// Tests written with TEST_P run only for an instantiated suite; GetParam() in them tells the
// backend.
KAVIX_BOTH_BACKENDS(ConnectionLogs);

} // namespace
