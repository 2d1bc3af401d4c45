/*
 * Drives a database connection object through transactions, value storage, statement caching,
 * locking and failure, mostly on a small KASA table. The fixture's tests share one connection,
 * Db(), and check a write by reading it back there or through a second connection to the same
 * database. Transaction levels nest on that connection, so the order of begin, commit, rollback
 * and close calls is what many tests are about. The stand-alone tests build their own connections,
 * on files in a temporary directory or on a configured server, and look at the error kind that
 * opening or locking gives.
 */
#include "dbtest.h"
#include "edatabaseerror.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Gives each test the KASA table and two short helpers. Both helpers work on Db(), so inside an
// open transaction they take part in it.
class TSorvanaDBTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base set-up only returns from that function, so it has
        // to be asked for here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only ID is mandatory: the other columns may stay null, which the tests of a missing
        // TUTAR count on. The primary key is what makes a repeated ID fail.
        Db().Exec(QStringLiteral("CREATE TABLE KASA (ID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(30), TARIH DATETIME, "
                                 "AKTIF BIT, TUTAR FLOAT)"));
    }

    // Counts on the same connection, so rows written in a transaction that is still open are
    // included.
    int Count()
    {
        return Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM KASA")).toInt();
    }
    // Writes a row such as 7, 'Kasa 7' and leaves TARIH, AKTIF and TUTAR null. An id already in
    // the table breaks the primary key and throws EDatabaseError.
    void Insert(int id)
    {
        Db().Exec(QStringLiteral("INSERT INTO KASA (ID, ADI) VALUES (?, ?)"), {id, QStringLiteral("Kasa %1").arg(id)});
    }
};

// The depth goes 1, 2, 1: only the outermost end decides whether the rows stay.
TEST_P(TSorvanaDBTest, InnerCommitLeavesTheCallersTransactionOpen)
{
    Db().BeginTrans();
    Insert(1);
    Db().StartTrans(); // a routine joining its caller's transaction
    Insert(2);
    Db().CommitTrans();
    EXPECT_TRUE(Db().InTransaction());
    // Takes back row 1 and also row 2, although the level that wrote row 2 was committed.
    Db().RollbackTrans();
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Count(), 0) << "the inner commit must not have committed the caller's work";
}

// Row 1 belongs to the outer level, row 2 to the inner one. Row 3 is written after the inner
// rollback, so it shows that the outer level is still usable.
TEST_P(TSorvanaDBTest, InnerRollbackUndoesOnlyTheInnerLevel)
{
    Db().BeginTrans();
    Insert(1);
    Db().BeginTrans();
    Insert(2);
    Db().RollbackTrans();
    Insert(3);
    Db().CommitTrans();
    QSqlQuery q = Db().Exec(QStringLiteral("SELECT ID FROM KASA ORDER BY ID"));
    QList<int> ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    // The extra parentheses keep the macro from taking the comma inside the braces as the end of
    // an argument.
    EXPECT_EQ(ids, (QList<int>{1, 3}));
}

// PostgreSQL refuses all further statements of a transaction after an error until it is rolled
// back, at least to a savepoint. The failing insert therefore gets a level of its own, and rows 1
// and 2 are kept.
TEST_P(TSorvanaDBTest, FailedStatementInsideAnInnerLevelCanBeRolledBackAlone)
{
    Db().BeginTrans();
    Insert(1);
    Db().BeginTrans();
    EXPECT_THROW(Insert(1), EDatabaseError); // duplicate key
    Db().RollbackTrans();
    Insert(2);
    Db().CommitTrans();
    EXPECT_EQ(Count(), 2);
}

// The inner braces end each scope's life before the count. The first scope dies without Commit and
// row 1 goes; the second is committed and row 2 stays, so the count is 1.
TEST_P(TSorvanaDBTest, ScopeRollsBackUnlessCommitted)
{
    {
        TransactionScope scope(Db());
        Insert(1);
    }
    EXPECT_EQ(Count(), 0);
    {
        TransactionScope scope(Db());
        Insert(2);
        scope.Commit();
    }
    EXPECT_EQ(Count(), 1);
    EXPECT_FALSE(Db().InTransaction());
}

// Whatever way a transaction's first statement takes, it runs inside the transaction:
// rolled back with it, kept with its commit; a transaction that runs nothing still begins
// and ends for the transaction hook.
TEST_P(TSorvanaDBTest, EveryWayOfRunningTheFirstStatementRunsInsideTheTransaction)
{
    const QString insert = QStringLiteral("INSERT INTO KASA (ID, ADI) VALUES (?, ?)");
    // Each entry inserts one row with the id it is given, so the loop can run it twice under
    // different keys, once to roll back and once to keep.
    const std::vector<std::pair<const char*, std::function<void(int)>>> cases = {
        {"Exec", [&](int id) { Db().Exec(insert, {id, QStringLiteral("a")}); }},
        {"ExecCount", [&](int id) { Db().ExecCount(insert, {id, QStringLiteral("b")}); }},
        {"ExecBatch",
         [&](int id) {
             QList<BatchStatement> batch{{insert, {id, QStringLiteral("c")}}};
             Db().ExecBatch(batch);
         }},
        {"ExecNative",
         [&](int id) { Db().ExecNative(QStringLiteral("INSERT INTO KASA (ID, ADI) VALUES (%1, 'd')").arg(id)); }},
        {"the connection itself",
         [&](int id) {
             // The statement goes straight to Qt here. The call of Database() is the only point at
             // which the connection object takes part before it runs.
             QSqlQuery q(Db().Database());
             ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO KASA (ID, ADI) VALUES (%1, 'e')").arg(id)));
         }},
        {"an inner level",
         [&](int id) {
             // The outer transaction has run nothing yet when this level opens. Its commit must
             // still leave the row to the outer scope's rollback.
             TransactionScope inner(Db());
             Db().Exec(insert, {id, QStringLiteral("f")});
             inner.Commit();
         }},
    };
    QStringList events;
    // The hook runs for the outermost transaction only, so the inner level above adds no events of
    // its own. The error argument is not needed here.
    Db().OnTransaction = [&](TransactionEvent event, const EDatabaseError*) {
        events.append(event == TransactionEvent::Begin ? QStringLiteral("begin")
                      : event == TransactionEvent::Commit ? QStringLiteral("commit")
                                                          : QStringLiteral("rollback"));
    };
    int id = 0;
    for (const auto& [name, run] : cases) {
        SCOPED_TRACE(name);
        // Counted before the scope opens; a count inside it would itself be the transaction's
        // first statement.
        const int before = Count();
        {
            TransactionScope scope(Db());
            // The id moves on for the rolled back run too: the first case uses 1 and 2, the second
            // 3 and 4. A row wrongly kept then shows in the count and not as a duplicate key.
            run(++id);
        }
        EXPECT_EQ(Count(), before) << "rolled back with the transaction";
        {
            TransactionScope scope(Db());
            run(++id);
            scope.Commit();
        }
        EXPECT_EQ(Count(), before + 1);
    }
    // Drops the events of the cases above, so that the list compared below holds those of the two
    // empty transactions alone.
    events.clear();
    {
        TransactionScope nothing(Db());
        nothing.Commit();
    }
    {
        TransactionScope nothing(Db());
    }
    EXPECT_EQ(events, (QStringList{QStringLiteral("begin"), QStringLiteral("commit"), QStringLiteral("begin"),
                                   QStringLiteral("rollback")}));
    // The hook refers to the local list, and the connection outlives this function, so the hook is
    // taken off before the list is gone.
    Db().OnTransaction = nullptr;
    EXPECT_FALSE(Db().InTransaction());
    // One row per case is left, the one from its committed run.
    EXPECT_EQ(Count(), int(cases.size()));
}

// With no level open, both calls throw; neither is passed over silently.
TEST_P(TSorvanaDBTest, CommitWithoutTransactionIsAnError)
{
    EXPECT_THROW(Db().CommitTrans(), EDatabaseError);
    EXPECT_THROW(Db().RollbackTrans(), EDatabaseError);
}

TEST_P(TSorvanaDBTest, ValuesRoundTripInTheirStorageForm)
{
    // Whole seconds, as the value read back is compared exactly.
    const QDateTime when(QDate(2026, 12, 14), QTime(21, 5, 30));
    Db().Exec(QStringLiteral("INSERT INTO KASA (ID, ADI, TARIH, AKTIF, TUTAR) VALUES (?, ?, ?, ?, ?)"),
              {1, QStringLiteral("Şişli Çığ Öğün İı"), when, true, 12.5});
    // Here a plain QDate goes into the DATETIME column, where the row above had a QDateTime; the
    // searches below need both forms to compare correctly.
    Db().Exec(QStringLiteral("INSERT INTO KASA (ID, ADI, TARIH, AKTIF, TUTAR) VALUES (?, ?, ?, ?, ?)"),
              {2, QStringLiteral("Gün sonu"), QDate(2026, 12, 15), false, 0.0});

    QSqlQuery q = Db().Exec(QStringLiteral("SELECT ADI, TARIH, AKTIF, TUTAR FROM KASA WHERE ID = ?"), {1});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Şişli Çığ Öğün İı"));
    EXPECT_EQ(q.value(1).toDateTime(), when);
    // A bound true is read back as the number 1.
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 12.5);

    // A date bound as a parameter finds a row stored from a date.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT ID FROM KASA WHERE TARIH = ?"), {QDate(2026, 12, 15)}).toInt(), 2);
    // The usual way to pick one day: from its start up to, but not including, the next day. The
    // row of 14 December 21:05:30 is inside, the row dated the 15th lies on the excluded bound, so
    // one is found.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM KASA WHERE TARIH >= ? AND TARIH < ?"),
                          {QDate(2026, 12, 14), QDate(2026, 12, 15)})
                  .toInt(),
              1);
}

TEST_P(TSorvanaDBTest, NamedParameters)
{
    // The keys of the hash may be written with or without the leading colon; both forms are used
    // here.
    Db().Exec(QStringLiteral("INSERT INTO KASA (ID, ADI) VALUES (:ID, :ADI)"),
              QVariantHash{{QStringLiteral("ID"), 7}, {QStringLiteral(":ADI"), QStringLiteral("Bar")}});
    // A named placeholder is filled from a plain list as well, by position.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT ADI FROM KASA WHERE ID = :ID"), {7}).toString(), QStringLiteral("Bar"));
}

TEST_P(TSorvanaDBTest, StatementErrorsCarryKindAndStatement)
{
    // Caught by hand and not with EXPECT_THROW, because the contents of the error are checked too.
    try {
        Db().Exec(QStringLiteral("SELECT NOSUCHCOLUMN FROM KASA"));
        FAIL() << "expected an error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Statement);
        // Compared without regard to case, so the spelling of the name in the reported statement
        // does not matter.
        EXPECT_TRUE(error.Statement().contains(QStringLiteral("NOSUCHCOLUMN"), Qt::CaseInsensitive));
        EXPECT_FALSE(error.Message().isEmpty());
    }
    // The connection stays usable.
    EXPECT_EQ(Count(), 0);
}

TEST_P(TSorvanaDBTest, EachDistinctTextIsRewrittenOnce)
{
    // The text that Count runs has not been used yet in this test, so its first run adds one entry
    // and the next two find it there.
    const qsizetype before = Db().RewriteCacheSize();
    for (int i = 0; i < 3; ++i)
        Count();
    EXPECT_EQ(Db().RewriteCacheSize(), before + 1);
}

TEST_P(TSorvanaDBTest, ConnectHooksRunAroundEveryOpen)
{
    int before = 0, after = 0;
    const QString text = Db().ConnectionString();
    TSorvanaDB other(QStringLiteral("OTHER"));
    // OTHER has no connection string of its own; the hook supplies it. This works only if the hook
    // runs before the string is read.
    other.BeforeConnect = [&](TSorvanaDB& c) {
        ++before;
        c.SetConnectionString(text);
    };
    other.AfterConnect = [&](TSorvanaDB&) { ++after; };
    other.Open();
    other.Close();
    other.EnsureOpen();
    // Open connects once, and EnsureOpen connects again because of the Close between them, so each
    // hook has run twice.
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(other.Connected());
}

// Closing inside a transaction rolls it back, and its levels stay open, lost, until their
// callers end them: what they still run fails instead of running without the transaction.
TEST_P(TSorvanaDBTest, CloseRollsBackAnOpenTransactionAndNothingRunsUntilItsLevelsEnd)
{
    QList<TransactionEvent> events;
    Db().OnTransaction = [&](TransactionEvent event, const EDatabaseError*) { events.append(event); };
    {
        TransactionScope outer(Db());
        Insert(1);
        // Two levels are open when the connection is closed, so that the way they end one by one
        // can be followed below.
        TransactionScope inner(Db());
        Insert(2);
        Db().Close();
        EXPECT_TRUE(Db().InTransaction());
        EXPECT_TRUE(Db().TransactionLost());
        EXPECT_FALSE(Db().Connected());
        // Four ways to come back to the database: a statement, EnsureOpen, Open and a further
        // level. Any of them reconnecting would let later statements run outside the transaction
        // their caller believes in.
        for (const std::function<void()>& step : std::initializer_list<std::function<void()>>{
                 [&] { Insert(3); }, [&] { Db().EnsureOpen(); }, [&] { Db().Open(); },
                 [&] { Db().BeginTrans(); }}) {
            try {
                step();
                ADD_FAILURE() << "a lost transaction must refuse to connect again";
            } catch (const EDatabaseError& error) {
                EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::ConnectionFailed);
            }
        }
        EXPECT_FALSE(Db().Connected());
        // The commit reports the loss to its caller and still takes the depth from 2 to 1; the
        // outer commit then takes it to 0, which clears the lost state.
        EXPECT_THROW(inner.Commit(), EDatabaseError); // closes the level all the same
        EXPECT_EQ(Db().TransactionDepth(), 1);
        EXPECT_THROW(outer.Commit(), EDatabaseError);
    }
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_FALSE(Db().TransactionLost());
    // The rollback is reported once. The inner level and the two failed commits add nothing.
    EXPECT_EQ(events, (QList<TransactionEvent>{TransactionEvent::Begin, TransactionEvent::Rollback}));
    Db().OnTransaction = nullptr;
    EXPECT_EQ(Count(), 0) << "the next statement connects anew and sees nothing of the transaction";

    // A rollback ends a lost transaction as quietly as a live one.
    {
        // This scope ends without Commit after the close, so its destructor rolls back a
        // transaction that is already gone, and no error may leave it.
        TransactionScope scope(Db());
        Insert(4);
        Db().Close();
    }
    EXPECT_FALSE(Db().TransactionLost());
    EXPECT_EQ(Count(), 0);
}

// The system's own statements, as written for SQL Server, run on both backends.
TEST_P(TSorvanaDBTest, SystemStatementsRunThroughTheRewriter)
{
    // Brackets, the N prefix and the unquoted 1 for a BIT column are SQL Server forms. TUTAR is
    // left out and so is null.
    Db().Exec(QStringLiteral("INSERT INTO [KASA] ([ID], [ADI], [TARIH], [AKTIF]) VALUES (1, N'İSTANBUL Şube', ?, 1)"),
              {QDateTime(QDate(2026, 12, 14), QTime(9, 30))});
    // The pattern is in small letters while the stored name begins with a capital dotted İ, so the
    // row is found only if LIKE ignores case for Turkish letters too.
    QSqlQuery q = Db().Exec(QStringLiteral(
        "SELECT TOP 1 LEFT([ADI], 3) + '-' + RIGHT(ADI, 4) AS KISA, CONVERT(NVARCHAR(10), TARIH, 104) AS GUN, "
        "ISNULL(TUTAR, 0) AS TUTAR, YEAR(TARIH) AS YIL, CONVERT(DATETIME, '15.12.2026', 104) AS SONRAKI "
        "FROM [KASA] WITH(NOLOCK) WHERE ADI LIKE N'istanbul%' AND AKTIF = 1 ORDER BY ADI"));
    ASSERT_TRUE(q.next());
    // The first three letters of 'İSTANBUL Şube' are 'İST' and the last four 'Şube', joined by the
    // dash.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("İST-Şube"));
    // Style 104 is day.month.year. The same style reads the text '15.12.2026' back into a date in
    // the last column.
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("14.12.2026"));
    // The null TUTAR is turned into 0 by ISNULL.
    EXPECT_EQ(q.value(2).toDouble(), 0.0);
    EXPECT_EQ(q.value(3).toInt(), 2026);
    EXPECT_EQ(q.value(4).toDateTime().date(), QDate(2026, 12, 15));
    EXPECT_FALSE(q.next());
}

// A star between two operands is a product: the statement's columns stay fixed and it is
// kept prepared. A star for columns, in any of its places, is prepared afresh every time.
TEST_P(TSorvanaDBTest, AProductIsKeptPreparedAndAStarForColumnsIsNot)
{
    // Run before the loop takes its first cache size, so this insert's own kept form does not
    // disturb the counts.
    EXPECT_EQ(Db().ExecCount(QStringLiteral("INSERT INTO KASA (ID, ADI, TUTAR) VALUES (?, ?, ?)"),
                             {1, QStringLiteral("Kasa 1"), 2.5}),
              1);
    // A statement and whether its prepared form is expected to be kept. Every text in the list
    // differs, so none finds the entry of another.
    struct Case
    {
        const char* sql;
        bool kept;
    };
    const Case cases[] = {
        {"SELECT TUTAR*ID FROM KASA WHERE ID = ?", true},
        {"SELECT (TUTAR) * 2 FROM KASA WHERE ID = ?", true},
        {"SELECT * FROM KASA WHERE ID = ?", false},
        {"SELECT DISTINCT * FROM KASA WHERE ID = ?", false},
        {"SELECT K.* FROM KASA K WHERE K.ID = ?", false},
        {"SELECT ID, * FROM KASA WHERE ID = ?", false},
        {"SELECT COUNT(*) FROM KASA WHERE ID = ?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Taken anew for every case. Two runs of a kept statement add one entry in all, since the
        // second run uses it again; the others add none.
        const qsizetype before = Db().PreparedCacheSize();
        for (int run = 0; run < 2; ++run)
            EXPECT_TRUE(Db().Scalar(QString::fromLatin1(c.sql), {1}).isValid());
        EXPECT_EQ(Db().PreparedCacheSize(), before + (c.kept ? 1 : 0));
    }
    EXPECT_DOUBLE_EQ(Db().Scalar(QStringLiteral("SELECT TUTAR*ID FROM KASA WHERE ID = ?"), {1}).toDouble(), 2.5);
}

// ExecCount and Scalar keep a statement prepared for its next run with other values; a
// failed run, a rollback and a reconnection leave every statement working.
TEST_P(TSorvanaDBTest, StatementsRunAgainKeepTheirPreparedForm)
{
    const QString insert = QStringLiteral("INSERT INTO KASA (ID, ADI) VALUES (?, ?)");
    const QString name = QStringLiteral("SELECT ADI FROM KASA WHERE ID = ?");
    const QString setTotal = QStringLiteral("UPDATE KASA SET TUTAR = ? WHERE ID = ?");
    const qsizetype before = Db().PreparedCacheSize();
    for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(Db().ExecCount(insert, {id, QStringLiteral("Kasa %1").arg(id)}), 1);
    // Three runs with different values, one entry.
    EXPECT_EQ(Db().PreparedCacheSize(), before + 1);
    for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(Db().Scalar(name, {id}).toString(), QStringLiteral("Kasa %1").arg(id));
    // No row matches, and the result is an invalid QVariant. The statement's kept form serves this
    // run as well.
    EXPECT_FALSE(Db().Scalar(name, {99}).isValid());
    EXPECT_EQ(Db().PreparedCacheSize(), before + 2);
    // A statement whose columns follow the table's layout is prepared afresh every time.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM KASA WHERE ID > ?"), {0}).toInt(), 3);
    EXPECT_EQ(Db().PreparedCacheSize(), before + 2);

    // A failed run leaves the statement ready for the next one.
    {
        // The duplicate key fails in a level of its own, so the outer transaction can go on. The
        // same kept insert must then accept row 4.
        TransactionScope scope(Db());
        Db().BeginTrans();
        EXPECT_THROW(Db().ExecCount(insert, {1, QStringLiteral("again")}), EDatabaseError);
        Db().RollbackTrans();
        EXPECT_EQ(Db().ExecCount(insert, {4, QStringLiteral("Kasa 4")}), 1);
        scope.Commit();
    }
    EXPECT_EQ(Db().PreparedCacheSize(), before + 2);
    EXPECT_EQ(Count(), 4);

    // Prepared in a transaction that was rolled back, it runs on after it.
    {
        // The scope is never committed, so the update of row 1 is undone although its statement
        // was first prepared inside it.
        TransactionScope scope(Db());
        EXPECT_EQ(Db().ExecCount(setTotal, {5.0, 1}), 1);
    }
    EXPECT_EQ(Db().ExecCount(setTotal, {7.0, 2}), 1);
    // Still null: the 5.0 went with the rollback, while row 2 has the 7 written afterwards.
    EXPECT_TRUE(Db().Scalar(QStringLiteral("SELECT TUTAR FROM KASA WHERE ID = 1")).isNull());
    EXPECT_DOUBLE_EQ(Db().Scalar(QStringLiteral("SELECT TUTAR FROM KASA WHERE ID = 2")).toDouble(), 7);

    // A change of tables and a closed connection forget them; the statements run on.
    Db().Exec(QStringLiteral("CREATE TABLE KASA2 (ID INT)"));
    // Down to 0 and not back to the earlier size: changing a table empties the whole cache.
    EXPECT_EQ(Db().PreparedCacheSize(), 0);
    EXPECT_EQ(Db().ExecCount(insert, {5, QStringLiteral("Kasa 5")}), 1);
    EXPECT_EQ(Db().PreparedCacheSize(), 1);
    Db().Close();
    EXPECT_EQ(Db().PreparedCacheSize(), 0);
    // Nothing opens the connection explicitly after the close; the statement does so itself and is
    // prepared again.
    EXPECT_EQ(Db().Scalar(name, {5}).toString(), QStringLiteral("Kasa 5"));
    EXPECT_EQ(Db().ExecCount(insert, {6, QStringLiteral("Kasa 6")}), 1);
    EXPECT_EQ(Count(), 6);
}

// ExecRead hands every row to its reader and keeps the statement, with or without
// parameters; a statement whose columns follow the table's layout is not kept.
TEST_P(TSorvanaDBTest, ReadsRunAgainKeepTheirPreparedForm)
{
    for (int id = 1; id <= 3; ++id)
        Db().ExecCount(QStringLiteral("INSERT INTO KASA (ID, ADI) VALUES (?, ?)"), {id, QStringLiteral("Kasa %1").arg(id)});
    // Reads the first column of every row. The query is used only within the reader, while
    // ExecRead is running.
    const auto names = [&](const QString& sql, const QVariantList& params) {
        QStringList read;
        Db().ExecRead(sql, params, [&](QSqlQuery& q) {
            while (Db().Next(q))
                read.append(q.value(0).toString());
        });
        return read;
    };
    const QString all = QStringLiteral("SELECT ADI FROM KASA ORDER BY ID");
    const QString from = QStringLiteral("SELECT ADI FROM KASA WHERE ID >= ? ORDER BY ID");
    const qsizetype before = Db().PreparedCacheSize();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(names(all, {}), QStringList({QStringLiteral("Kasa 1"), QStringLiteral("Kasa 2"), QStringLiteral("Kasa 3")}));
        // From ID 2 in the first round and from 3 in the second, so the shorter list proves that
        // the kept statement took the new value.
        EXPECT_EQ(names(from, {2 + round}), round == 0 ? QStringList({QStringLiteral("Kasa 2"), QStringLiteral("Kasa 3")})
                                                       : QStringList({QStringLiteral("Kasa 3")}));
        EXPECT_EQ(Db().PreparedCacheSize(), before + 2);
    }
    // The first column of the star is ID, hence '1' and not the name.
    EXPECT_EQ(names(QStringLiteral("SELECT * FROM KASA WHERE ID = ?"), {1}), QStringList({QStringLiteral("1")}));
    EXPECT_EQ(Db().PreparedCacheSize(), before + 2);
    // A failing reader leaves the statement ready for the next read.
    EXPECT_THROW(Db().ExecRead(all, QVariantList(), [](QSqlQuery&) { throw ESystemError(QStringLiteral("okunamadı")); }),
                 ESystemError);
    // The reader threw before taking a row; all three must come back now, with nothing left over
    // from the broken read.
    EXPECT_EQ(names(all, {}).size(), 3);
}

// A kept statement has ended its read: another terminal's write goes through at once.
TEST_P(TSorvanaDBTest, AKeptReadHoldsNoLock)
{
    Insert(1);
    Insert(2);
    // Read the first of two rows only.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT ADI FROM KASA WHERE ID > ? ORDER BY ID"), {0}).toString(),
              QStringLiteral("Kasa 1"));
    TSorvanaDB other(QStringLiteral("OTHER"));
    other.SetConnectionString(Db().ConnectionString());
    // Kept short, so that a lock left behind by the read makes the update fail soon.
    other.SetLockWait(200);
    EXPECT_EQ(other.ExecCount(QStringLiteral("UPDATE KASA SET TUTAR = ? WHERE ID = ?"), {3.0, 2}), 1);
    // The first connection sees the other's write, which it could not if it still held the older
    // view of the data.
    EXPECT_DOUBLE_EQ(Db().Scalar(QStringLiteral("SELECT TUTAR FROM KASA WHERE ID = ?"), {2}).toDouble(), 3);
}

// GoogleTest gathers parameterised tests at start-up, so a test of this fixture defined further
// down is covered by it as well.
KAVIX_BOTH_BACKENDS(TSorvanaDBTest);

// Opening errors are told apart by their kind, so each can get its own message.
TEST(TSorvanaDBOpen, MissingConnectionStringIsNotConnected)
{
    TSorvanaDB db(QStringLiteral("DB"));
    try {
        db.Open();
        FAIL();
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::NotConnected);
    }
}

// Opens a short-lived connection and returns the kind of error that met it. If it opens after all,
// the test is marked failed and Statement is returned, a kind none of the callers expects.
// ADD_FAILURE is used because FAIL returns without a value and cannot stand in a function that has
// one.
EDatabaseError::Kind OpenKind(const QString& connectionString, const QString& password = {})
{
    TSorvanaDB db(QStringLiteral("DB"));
    db.SetLockWait(100);
    db.SetConnectionString(connectionString);
    db.SetPassword(password);
    try {
        db.Open();
    } catch (const EDatabaseError& error) {
        return error.ErrorKind();
    }
    ADD_FAILURE() << "open succeeded: " << connectionString.toStdString();
    return EDatabaseError::Kind::Statement;
}

TEST(TSorvanaDBOpen, SqliteFailuresAreClassified)
{
    // Declared first, so the directory is removed last, after the connections to files in it are
    // gone.
    QTemporaryDir temp;
    const QString garbage = QDir(temp.path()).filePath(QStringLiteral("BOZUK.db"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A full block of the letter x has no SQLite header, so the file exists and can be read but is
    // no database.
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_EQ(OpenKind(QStringLiteral("Provider=QSQLITE;Data Source=%1").arg(garbage)),
              EDatabaseError::Kind::Damaged);

    // Another program holding the file to itself: in the write-ahead log a write
    // transaction leaves readers alone, only the exclusive locking mode locks them out.
    const QString locked = QDir(temp.path()).filePath(QStringLiteral("KILITLI.db"));
    TSorvanaDB holder(QStringLiteral("HOLDER"));
    holder.SetConnectionString(QStringLiteral("Provider=QSQLITE;Data Source=%1").arg(locked));
    holder.Exec(QStringLiteral("CREATE TABLE T (A INT)"));
    QSqlQuery lock(holder.Database());
    // The mode has to be set before the transaction begins, as it decides which locks the
    // transaction takes.
    ASSERT_TRUE(lock.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
    ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    EXPECT_EQ(OpenKind(QStringLiteral("Provider=QSQLITE;Data Source=%1").arg(locked)), EDatabaseError::Kind::Locked);
    lock.exec(QStringLiteral("ROLLBACK"));
}

TEST(TSorvanaDBSqliteLocks, TransactionLocksItsOwnFileAtOnceAndNotTheSetupFile)
{
    QTemporaryDir temp;
    const QString company = QStringLiteral("Provider=QSQLITE;Data Source=%1").arg(QDir(temp.path()).filePath(QStringLiteral("FIRMA.db")));
    // The file's name is the first part of the table name VIDIVIZORU.DBO.AYAR used below; the
    // company file lies in the same directory.
    const QString setupFile = QDir(temp.path()).filePath(QStringLiteral("VIDIVIZORU.db"));
    TSorvanaDB setup(QStringLiteral("SETUP"));
    setup.SetLockWait(100);
    setup.SetConnectionString(QStringLiteral("Provider=QSQLITE;Data Source=%1").arg(setupFile));
    setup.Exec(QStringLiteral("CREATE TABLE AYAR (ID INT NOT NULL PRIMARY KEY)"));

    TSorvanaDB holder(QStringLiteral("HOLDER"));
    holder.SetConnectionString(company);
    holder.Exec(QStringLiteral("CREATE TABLE KASA (ID INT NOT NULL PRIMARY KEY)"));
    TSorvanaDB other(QStringLiteral("OTHER"));
    other.SetLockWait(100);
    other.SetConnectionString(company);
    // Opened while the file is still free, so that the refusal below comes from BeginTrans and not
    // from opening.
    other.EnsureOpen();

    // No statement follows in this transaction before the other terminal tries, so the lock must
    // come from BeginTrans itself.
    holder.BeginTrans();
    // Another terminal cannot open a transaction on the same file: it waits, then fails.
    try {
        other.BeginTrans();
        ADD_FAILURE() << "the second transaction was not refused";
        other.RollbackTrans();
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Locked);
    }
    // A refused BeginTrans leaves no level open, and its caller has nothing to roll back.
    EXPECT_FALSE(other.InTransaction());
    // The setup file stays free for other terminals meanwhile.
    setup.Exec(QStringLiteral("INSERT INTO AYAR (ID) VALUES (1)"));
    holder.CommitTrans();

    other.BeginTrans();
    other.Exec(QStringLiteral("INSERT INTO KASA (ID) VALUES (1)"));
    other.CommitTrans();
    EXPECT_EQ(holder.Scalar(QStringLiteral("SELECT COUNT(*) FROM KASA")).toInt(), 1);
    // A transaction writing both files still commits or rolls back both.
    holder.BeginTrans();
    // One transaction writes to both files. Row 2 is rolled back in both, row 3 below is committed
    // in both.
    holder.Exec(QStringLiteral("INSERT INTO KASA (ID) VALUES (2)"));
    holder.Exec(QStringLiteral("INSERT INTO VIDIVIZORU.DBO.AYAR (ID) VALUES (2)"));
    holder.RollbackTrans();
    holder.BeginTrans();
    holder.Exec(QStringLiteral("INSERT INTO KASA (ID) VALUES (3)"));
    holder.Exec(QStringLiteral("INSERT INTO VIDIVIZORU.DBO.AYAR (ID) VALUES (3)"));
    holder.CommitTrans();
    // 1 from the setup connection and 3 from the committed transaction. A row 2 left behind would
    // make it 6; the same holds for KASA.
    EXPECT_EQ(setup.Scalar(QStringLiteral("SELECT SUM(ID) FROM AYAR")).toInt(), 4);
    EXPECT_EQ(other.Scalar(QStringLiteral("SELECT SUM(ID) FROM KASA")).toInt(), 4);
}

TEST(TSorvanaDBOpen, PostgresFailuresAreClassified)
{
    const auto server = TestPostgresServer();
    // Without a server the test is skipped, unless the run demands PostgreSQL; then it fails, so
    // that a missing setting is noticed.
    if (!server) {
        if (PostgresRequired())
            FAIL() << "KAVIX_TEST_PG is not set";
        GTEST_SKIP() << "PostgreSQL test server not configured (KAVIX_TEST_PG)";
    }
    // Each case changes one field of a fresh copy of the working descriptor, so the error can be
    // traced to that field.
    ConnectionDescriptor d = *server;
    d.catalog = QStringLiteral("NO_SUCH_SCHEMA_XYZ");
    EXPECT_EQ(OpenKind(d.ToString()), EDatabaseError::Kind::DatabaseMissing);

    ConnectionDescriptor wrongUser = *server;
    wrongUser.user = QStringLiteral("no_such_role_xyz");
    EXPECT_EQ(OpenKind(wrongUser.ToString(), QStringLiteral("x")), EDatabaseError::Kind::LoginFailed);

    ConnectionDescriptor noCluster = *server;
    noCluster.cluster = QStringLiteral("no_such_database_xyz");
    // A cluster database that does not exist counts as a failed login, unlike the missing catalog
    // above, which has a kind of its own.
    EXPECT_EQ(OpenKind(noCluster.ToString()), EDatabaseError::Kind::LoginFailed);

    ConnectionDescriptor unreachable = *server;
    // Port 1 of the local machine, where no server is expected to listen.
    unreachable.server = QStringLiteral("127.0.0.1:1");
    EXPECT_EQ(OpenKind(unreachable.ToString()), EDatabaseError::Kind::ConnectionFailed);
}

} // namespace

namespace {

// Wherever a statement meets a session the server has ended (a plain statement, a kept
// prepared one, one inside a transaction, the commit, reading rows), the error is a lost
// connection, never a failed statement; an ordinary failure on a live session stays one.
TEST_P(TSorvanaDBTest, EveryErrorOnADroppedSessionIsALostConnection)
{
    if (Backend() != SqlBackend::Postgres)
        GTEST_SKIP() << "an SQLite file has no session a server could end";
    // A second session does the ending, so it survives and can be used again for every case.
    TSorvanaDB admin(QStringLiteral("ADMIN"));
    admin.SetConnectionString(ConnectionStringFor(Catalog()));
    if (const auto server = TestPostgresServer())
        admin.SetPassword(server->password);
    admin.Open();
    // Asks the server for the process behind Db() and has the other session end it. The number is
    // asked for each time, because every case runs on a new session.
    const auto drop = [&] {
        const int pid = Db().Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        admin.Exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a plain statement", [&] { drop(); Db().Exec(QStringLiteral("SELECT 1")); }},
        {"a kept prepared statement", [&] { Insert(1); drop(); Insert(2); }},
        {"a statement in a transaction",
         [&] {
             // The failing insert leaves through the scope, whose destructor must roll back on a
             // dead session without replacing the error on its way out.
             TransactionScope scope(Db());
             Insert(3);
             drop();
             Insert(4);
             scope.Commit();
         }},
        {"the commit",
         [&] {
             // Nothing runs between the drop and the commit, so the commit is the first to meet
             // the dead session.
             TransactionScope scope(Db());
             Insert(5);
             drop();
             scope.Commit();
         }},
        {"reading rows",
         [&] {
             drop();
             QSqlQuery rows = Db().Exec(QStringLiteral("SELECT * FROM KASA"));
             while (rows.next()) {
             }
         }},
    };
    for (const auto& [name, run] : cases) {
        SCOPED_TRACE(name);
        // Each case needs a live session to lose; the Close at the end of the round before made
        // sure that this opens a new one.
        Db().EnsureOpen();
        try {
            run();
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::ConnectionFailed) << error.Detail().toStdString();
            // Inside a transaction the text also says that nothing of it was kept.
            EXPECT_TRUE(error.Message().contains(u"bağlantısı"_s) && error.Message().contains(u"koptu"_s))
                << error.Message().toStdString();
        }
        Db().Close();
    }
    // The counterpart: on a newly opened session a wrong column name must still be reported as a
    // failed statement.
    try {
        Db().Exec(QStringLiteral("SELECT NOSUCHCOLUMN FROM KASA"));
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Statement);
    }
}

} // namespace
