/*
 * Drives a group of datasets joined to one TDDTransaction against a real database and checks what
 * its post writes, in which order, and what stays held when the post fails. A test creates its
 * tables, joins datasets to a group, opens the group, changes rows through the fields, then posts
 * or cancels and compares the database with the rows still held. The tests share the fixture's
 * connection Db(), whose OnWillExecute and OnExecuted hooks serve to record statements or to break
 * a post halfway. Where a result must be seen as committed, it is read through a second connection
 * from Terminal().
 */
#include "eabort.h"
#include "edatabaseerror.h"
#include "sqldialect.h"
#include "tdatasource.h"
#include "tddset.h"
#include "tddsetfixture.h"
#include "tddtransaction.h"
#include "tfield.h"
#include "tsorvanadb.h"

#include <QSqlQuery>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The conflict message is compared whole, so a change in the wording of the library's text fails
// the test that uses it.
const QString kConflict = u"Kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş."_s;

class TDDTransactionTest : public TDDSetFixture
{
protected:
    // A bill with two lines; line 3 ("Ayran") belongs to another bill.
    void SeedBill()
    {
        // The tables have plain integer keys and no foreign key, so a line may name a bill that
        // does not exist and the order of writes is not forced by the database; the tests have to
        // check it themselves.
        Db().Exec(u"CREATE TABLE ADISYON (ADISYONID INT NOT NULL PRIMARY KEY, MASA NVARCHAR(10))"_s);
        Db().Exec(
            u"CREATE TABLE ADSSATIR (SATIRID INT NOT NULL PRIMARY KEY, ADISYONID INT, URUN NVARCHAR(20), "
            u"FIYAT FLOAT)"_s);
        // This index gives the tests a statement the database refuses: a second line with a
        // product already stored. Products added by a test must therefore differ from the seeded
        // ones unless the failure is wanted.
        Db().Exec(u"CREATE UNIQUE INDEX IX_ADSSATIR_URUN ON ADSSATIR (URUN)"_s);
        Db().Exec(u"INSERT INTO ADISYON (ADISYONID, MASA) VALUES (1, 'M1')"_s);
        Db().Exec(u"INSERT INTO ADSSATIR (SATIRID, ADISYONID, URUN, FIYAT) VALUES (1, 1, 'Çay', 5)"_s);
        Db().Exec(u"INSERT INTO ADSSATIR (SATIRID, ADISYONID, URUN, FIYAT) VALUES (2, 1, 'Su', 3)"_s);
        // Bill 99 has no row in ADISYON. A dataset filtered on bill 1 shows two lines, an
        // unfiltered one shows three, which is how the counts below tell the two apart.
        Db().Exec(u"INSERT INTO ADSSATIR (SATIRID, ADISYONID, URUN, FIYAT) VALUES (3, 99, 'Ayran', 4)"_s);
    }

    // Makes a dataset and enters it in the group through its own setter. The order of the calls is
    // the order of joining, which some tests choose on purpose, and the name becomes "t" plus the
    // table, as in "tADISYON".
    TDDSet& Joined(TDDTransaction& group, const QString& table, const QString& order)
    {
        TDDSet& ds = Make(table);
        ds.Name = u"t"_s + table;
        ds.eOrder = order;
        ds.SeteTransaction(&group);
        return ds;
    }

    // Adds and posts one row without setting its key or its bill. In a group with cached updates
    // the Post here only holds the row; the database sees it at the group's post.
    static void AddLine(TDataSet& ds, const QString& urun, double fiyat)
    {
        ds.Append();
        ds.FieldByName(u"URUN"_s).SetAsString(urun);
        ds.FieldByName(u"FIYAT"_s).SetAsFloat(fiyat);
        ds.Post();
    }

    // Reads the products through a fresh dataset, so it gives what the database holds and not the
    // rows held in a group. The list follows SATIRID. The temporary dataset lives until the end of
    // the full expression, long enough for Column to read it.
    QStringList Urunler() { return Column(*OpenAll(u"ADSSATIR"_s, u"SATIRID"_s), u"URUN"_s); }

    // The dataset is outside any group and belongs to the caller. It uses the same connection as
    // the group, so inside an open transaction it would also see rows not yet committed.
    std::unique_ptr<TDDSet> OpenAll(const QString& table, const QString& order)
    {
        auto ds = std::make_unique<TDDSet>(&Db());
        ds->eTableName = table;
        ds->eOrder = order;
        ds->Open();
        return ds;
    }
};

TEST_P(TDDTransactionTest, NewMasterRowIsWrittenBeforeItsLines)
{
    SeedBill();
    TDDTransaction group;
    group.SetCachedUpdates(true);
    // The detail joined first: the group still writes its master first.
    TDDSet& lines = Joined(group, u"ADSSATIR"_s, u"SATIRID"_s);
    TDDSet& bill = Joined(group, u"ADISYON"_s, u"ADISYONID"_s);
    TDataSource billSource(&bill);
    // The parameter :ADISYONID takes its value from the current row of the master. It also ties
    // new lines to the bill: AddLine sets no ADISYONID, yet both lines are later found under the
    // new bill's key.
    lines.eMasterDetayFilter = u"ADISYONID=:ADISYONID"_s;
    lines.SetMasterSource(&billSource);
    group.Open();
    ASSERT_TRUE(bill.Active());
    ASSERT_TRUE(lines.Active());
    bill.Append();
    bill.FieldByName(u"MASA"_s).SetAsString(u"M7"_s);
    AddLine(lines, u"Kahve"_s, 12);
    AddLine(lines, u"Tost"_s, 30);
    // The key is already readable before anything is written, and the checks after the post use it
    // to find the rows.
    const int billId = bill.FieldByName(u"ADISYONID"_s).AsInteger();
    EXPECT_EQ(Count(u"ADISYON"_s), 1) << "nothing written before the group's post";

    QStringList writes;
    // Recording starts after the seeding and the opening, so the list holds only what the group's
    // post runs on these two tables, as verb and table.
    RecordWrites(writes, {u"ADISYON"_s, u"ADSSATIR"_s});
    group.Post();
    EXPECT_EQ(writes, (QStringList{u"INSERT ADISYON"_s, u"INSERT ADSSATIR"_s, u"INSERT ADSSATIR"_s}));
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM ADSSATIR WHERE ADISYONID = ?"_s, {billId}).toInt(), 2);
    EXPECT_EQ(Db().Scalar(u"SELECT MASA FROM ADISYON WHERE ADISYONID = ?"_s, {billId}).toString(), u"M7"_s);
    EXPECT_FALSE(group.HasChanges());
    EXPECT_EQ(lines.PendingCount(), 0);
    EXPECT_EQ(bill.PendingCount(), 0);
}

// Three changes are held: an update of the bill, a delete and an insert of lines. The last one
// fails, so the first two have run and must be undone, while all three stay held for a second try.
TEST_P(TDDTransactionTest, FailedPostWritesNothingAndARetryWritesEverything)
{
    SeedBill();
    CreateLog();
    Db().eUserCode = u"KASA1"_s;
    TDDTransaction group;
    group.SetCachedUpdates(true);
    TDDSet& bill = Joined(group, u"ADISYON"_s, u"ADISYONID"_s);
    TDDSet& lines = Joined(group, u"ADSSATIR"_s, u"SATIRID"_s);
    group.Open();
    bill.Edit();
    bill.FieldByName(u"MASA"_s).SetAsString(u"M2"_s);
    bill.Post();
    ASSERT_TRUE(lines.Locate(u"SATIRID"_s, 2));
    lines.Delete();
    // The third statement repeats a product that the unique index refuses.
    AddLine(lines, u"Ayran"_s, 4);

    QStringList writes;
    RecordWrites(writes, {u"ADISYON"_s, u"ADSSATIR"_s});
    EXPECT_THROW(group.Post(), EDatabaseError);
    // Only statements that succeeded are reported: the insert failed.
    EXPECT_EQ(writes, (QStringList{u"UPDATE ADISYON"_s, u"DELETE ADSSATIR"_s}));
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Db().Scalar(u"SELECT MASA FROM ADISYON WHERE ADISYONID = 1"_s).toString(), u"M1"_s);
    EXPECT_EQ(Urunler(), (QStringList{u"Çay"_s, u"Su"_s, u"Ayran"_s}));
    // The change rows are written in the same transaction as the changes, so the rollback takes
    // them away too.
    EXPECT_EQ(Count(u"LOG"_s), 0);
    // The counts are those from before the post: one update on the bill, and a delete and an
    // insert on the lines. Had the two successful statements been dropped from the held work, the
    // retry would lose them.
    EXPECT_EQ(bill.PendingCount(), 1);
    EXPECT_EQ(lines.PendingCount(), 2);
    EXPECT_TRUE(group.HasChanges());
    EXPECT_TRUE(group.HasUncommittedChanges());

    // Once the cause is gone the same post writes everything.
    Db().Exec(u"DELETE FROM ADSSATIR WHERE SATIRID = 3"_s);
    writes.clear();
    group.Post();
    EXPECT_EQ(writes, (QStringList{u"UPDATE ADISYON"_s, u"DELETE ADSSATIR"_s, u"INSERT ADSSATIR"_s}));
    EXPECT_EQ(Db().Scalar(u"SELECT MASA FROM ADISYON WHERE ADISYONID = 1"_s).toString(), u"M2"_s);
    EXPECT_EQ(Urunler(), (QStringList{u"Çay"_s, u"Ayran"_s}));
    EXPECT_FALSE(group.HasChanges());
    const QList<LogRow> log = LogRows();
    // Three statements leave two change rows: the update and the delete are logged, the insert is
    // not.
    ASSERT_EQ(log.size(), 2) << "change rows go with their changes";
    EXPECT_EQ(log[0].islem, u"YENILE"_s);
    EXPECT_EQ(log[0].table, u"ADISYON"_s);
    // The text names each changed field with its old and new value. The old value is M1 because
    // the failed try left nothing behind.
    EXPECT_EQ(log[0].degisiklik, StoredText(u"BP : MASA:M1->M2 / "_s));
    EXPECT_EQ(log[1].islem, u"SIL"_s);
    EXPECT_EQ(log[1].kayitNo, u"2"_s);
}

// The connection goes in the middle of a post, between the bill's change row and the
// lines: on PostgreSQL another session ends this one's server process; on SQLite, whose
// file cannot drop a connection, the error handler's close stands in for it. Either way
// the lines must not be written without the transaction, nothing may stay committed, the
// user gets one message, and the same post writes everything once the connection is back.
TEST_P(TDDTransactionTest, ALostConnectionFailsTheWholePostAndARetryWritesEverythingOnce)
{
    SeedBill();
    CreateLog();
    Db().eUserCode = u"KASA1"_s;
    TDDTransaction group;
    group.SetCachedUpdates(true);
    TDDSet& bill = Joined(group, u"ADISYON"_s, u"ADISYONID"_s);
    TDDSet& lines = Joined(group, u"ADSSATIR"_s, u"SATIRID"_s);
    group.Open();
    bill.Edit();
    bill.FieldByName(u"MASA"_s).SetAsString(u"M2"_s);
    bill.Post();
    AddLine(lines, u"Kahve"_s, 12);
    AddLine(lines, u"Tost"_s, 30);

    // The second connection is opened before the post, since it has to end the first one's server
    // process in the middle of it and then show what was committed.
    std::unique_ptr<TSorvanaDB> other = Terminal();
    // The process number must be asked on Db() itself while it is still connected, because it
    // names the session that runs the query. On SQLite the value is not used.
    const qint64 serverPid =
        Backend() == SqlBackend::Postgres ? Db().Scalar(u"SELECT pg_backend_pid()"_s).toLongLong() : 0;
    int logInserts = 0;
    Db().OnWillExecute = [&](const QString& sql) {
        // The counter moves only for statements that insert into LOG, as the left side is tested
        // first. The first such statement makes it 1 and goes on to break the connection; a later
        // one makes it 2 and returns.
        if (!sql.contains(u"INSERT INTO LOG"_s, Qt::CaseInsensitive) || ++logInserts != 1)
            return;
        if (Backend() == SqlBackend::Postgres) {
            // Waits until the server process has ended.
            QSqlQuery ended = other->ExecNative(u"SELECT pg_terminate_backend(?, 10000)"_s, {serverPid});
            // The call gives false when the process has not ended within the 10000 milliseconds. A
            // failed assertion leaves only this lambda, not the test, so the post would then carry
            // on.
            ASSERT_TRUE(ended.next() && ended.value(0).toBool());
        } else {
            Db().Close();
        }
    };
    QStringList writes;
    RecordWrites(writes, {u"ADISYON"_s, u"ADSSATIR"_s});
    try {
        group.Post();
        FAIL() << "the post must fail with the connection";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::ConnectionFailed);
        EXPECT_TRUE(error.Message().contains(u"bağlantısı işlem sırasında koptu"_s)) << error.Message().toStdString();
    }
    // The hook refers to locals of this test while the connection belongs to the fixture, so it is
    // taken off as soon as it has done its work.
    Db().OnWillExecute = nullptr;
    EXPECT_EQ(writes, QStringList{u"UPDATE ADISYON"_s}) << "nothing runs after the connection is gone";
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_FALSE(Db().TransactionLost());
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << "the failure is the caller's one message";
    // Nothing of the post stays, as another terminal sees it.
    EXPECT_EQ(other->Scalar(u"SELECT MASA FROM ADISYON WHERE ADISYONID = 1"_s).toString(), u"M1"_s);
    // Three is the number of seeded lines: neither "Kahve" nor "Tost" was committed.
    EXPECT_EQ(other->Scalar(u"SELECT COUNT(*) FROM ADSSATIR"_s).toInt(), 3);
    EXPECT_EQ(other->Scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt(), 0);
    EXPECT_EQ(bill.PendingCount(), 1);
    EXPECT_EQ(lines.PendingCount(), 2);

    // The next post connects anew and writes all of it, once.
    writes.clear();
    group.Post();
    EXPECT_EQ(writes, (QStringList{u"UPDATE ADISYON"_s, u"INSERT ADSSATIR"_s, u"INSERT ADSSATIR"_s}));
    EXPECT_FALSE(group.HasChanges());
    EXPECT_EQ(other->Scalar(u"SELECT MASA FROM ADISYON WHERE ADISYONID = 1"_s).toString(), u"M2"_s);
    EXPECT_EQ(other->Scalar(u"SELECT COUNT(*) FROM ADSSATIR WHERE URUN IN ('Kahve', 'Tost')"_s).toInt(), 2);
    EXPECT_EQ(other->Scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt(), 1) << "the bill's change row, once";
}

// One row in conflict must stop the whole group, including an insert that conflicts with nothing.
TEST_P(TDDTransactionTest, RowChangedByAnotherTerminalStopsThePost)
{
    SeedBill();
    TDDTransaction group;
    group.SetCachedUpdates(true);
    TDDSet& lines = Joined(group, u"ADSSATIR"_s, u"SATIRID"_s);
    group.Open();
    AddLine(lines, u"Kola"_s, 6);
    ASSERT_TRUE(lines.Locate(u"SATIRID"_s, 1));
    lines.Edit();
    lines.FieldByName(u"FIYAT"_s).SetAsFloat(6);
    lines.Post();
    Terminal()->Exec(u"UPDATE ADSSATIR SET FIYAT = 7 WHERE SATIRID = 1"_s);
    try {
        group.Post();
        FAIL() << "the other terminal's change was overwritten";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), kConflict);
        EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Conflict) << "told apart from other failures";
    }
    EXPECT_EQ(Db().Scalar(u"SELECT FIYAT FROM ADSSATIR WHERE SATIRID = 1"_s).toDouble(), 7.0);
    // The insert of "Kola" was valid by itself but belongs to the same post, so it is not stored
    // either. Both changes stay held.
    EXPECT_FALSE(Urunler().contains(u"Kola"_s));
    EXPECT_EQ(lines.PendingCount(), 2);
}

TEST_P(TDDTransactionTest, PostInsideACallersTransactionLeavesTheCommitToTheCaller)
{
    SeedBill();
    TDDTransaction group;
    group.SetCachedUpdates(true);
    TDDSet& lines = Joined(group, u"ADSSATIR"_s, u"SATIRID"_s);
    group.Open();
    // The first pass rolls back, the second commits. The final list has "Kola" but not "Soda", so
    // a group lets go of its changes at its own post: a later rollback by the caller does not make
    // them held again.
    for (const bool commit : {false, true}) {
        AddLine(lines, commit ? u"Kola"_s : u"Soda"_s, 6);
        Db().BeginTrans();
        group.Post();
        // BeginTrans brings the depth to 1. Whatever the group opens inside must be closed again,
        // without ending the outer transaction.
        EXPECT_EQ(Db().TransactionDepth(), 1) << "the caller's transaction is still open";
        // A separate connection sees only committed rows, so it counts the three seeded lines in
        // both passes.
        EXPECT_EQ(Terminal()->Scalar(u"SELECT COUNT(*) FROM ADSSATIR"_s).toInt(), 3) << "not committed yet";
        if (commit)
            Db().CommitTrans();
        else
            Db().RollbackTrans();
    }
    EXPECT_EQ(Urunler(), (QStringList{u"Çay"_s, u"Su"_s, u"Ayran"_s, u"Kola"_s}));
}

// Without cached updates the group's post completes the edits still open in its members, and each
// row is written by itself with no transaction around them.
TEST_P(TDDTransactionTest, WithoutCachedUpdatesEachPostWritesAtOnce)
{
    SeedBill();
    TDDTransaction group;
    TDDSet& bill = Joined(group, u"ADISYON"_s, u"ADISYONID"_s);
    TDDSet& lines = Joined(group, u"ADSSATIR"_s, u"SATIRID"_s);
    group.Open();
    EXPECT_EQ(lines.LockType(), ltOptimistic);
    // It starts as true so that the check for false below also proves that BeforePost was called.
    bool inTransaction = true;
    bill.BeforePost = [&](TDataSet&) { inTransaction = Db().InTransaction(); };
    bill.Edit();
    bill.FieldByName(u"MASA"_s).SetAsString(u"M3"_s);
    // Neither the bill's edit nor this new line is posted by the test, so the group's post has to
    // finish both.
    lines.Append();
    lines.FieldByName(u"URUN"_s).SetAsString(u"Pide"_s);
    group.Post();
    EXPECT_FALSE(inTransaction);
    EXPECT_EQ(bill.State(), dsBrowse);
    EXPECT_EQ(lines.State(), dsBrowse);
    EXPECT_EQ(Db().Scalar(u"SELECT MASA FROM ADISYON WHERE ADISYONID = 1"_s).toString(), u"M3"_s);
    EXPECT_TRUE(Urunler().contains(u"Pide"_s));
    EXPECT_FALSE(group.HasChanges());
}

// The cases run in order on the same STOK table, so what one writes is there for the next. The
// first row by STOKID is row 1, "Elma", which is the one a case edits right after opening.
TEST_P(TDDTransactionTest, HeldChangesBecomeTheFewestStatements)
{
    SeedStok();
    const struct
    {
        const char* name;
        std::function<void(TDDSet&)> change;
        QStringList writes;
    } cases[] = {
        {"inserted then changed: one insert",
         [](TDDSet& ds) {
             ds.Append();
             ds.FieldByName(u"ADI"_s).SetAsString(u"Dut"_s);
             ds.Post();
             ds.Edit();
             ds.FieldByName(u"FIYAT"_s).SetAsFloat(8);
             ds.Post();
         },
         {u"INSERT STOK"_s}},
        {"inserted then deleted: nothing",
         [](TDDSet& ds) {
             ds.Append();
             ds.Post();
             ds.Delete();
         },
         {}},
        {"edited back to the values read: nothing",
         [](TDDSet& ds) {
             // The second edit restores the name as it was read, so the held row equals the stored
             // one. This relies on the earlier cases leaving row 1 alone.
             ds.Edit();
             ds.FieldByName(u"ADI"_s).SetAsString(u"Başka"_s);
             ds.Post();
             ds.Edit();
             ds.FieldByName(u"ADI"_s).SetAsString(u"Elma"_s);
             ds.Post();
         },
         {}},
        {"edited twice: one update",
         [](TDDSet& ds) {
             ds.Edit();
             ds.FieldByName(u"ADI"_s).SetAsString(u"Elma 2"_s);
             ds.Post();
             ds.Edit();
             ds.FieldByName(u"FIYAT"_s).SetAsFloat(11);
             ds.Post();
         },
         {u"UPDATE STOK"_s}},
        {"deleted, inserted and edited: in that order",
         [](TDDSet& ds) {
             // The changes are made as edit, insert, delete but written as delete, insert, update.
             // With deletes first, a new row can take a unique value that a row deleted in the
             // same post gives up.
             ds.Edit();
             ds.FieldByName(u"ADI"_s).SetAsString(u"Elma 3"_s);
             ds.Post();
             ds.Append();
             ds.Post();
             ASSERT_TRUE(ds.Locate(u"STOKID"_s, 3));
             ds.Delete();
         },
         {u"DELETE STOK"_s, u"INSERT STOK"_s, u"UPDATE STOK"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own group, so no held change can pass from one case to the next.
        TDDTransaction group;
        group.SetCachedUpdates(true);
        TDDSet& ds = Joined(group, u"STOK"_s, u"STOKID"_s);
        group.Open();
        c.change(ds);
        QStringList writes;
        RecordWrites(writes, {u"STOK"_s});
        group.Post();
        // The recorder fills a list that ends with this pass of the loop, while the connection
        // lives on and runs the next case's statements.
        Db().OnExecuted = nullptr;
        EXPECT_EQ(writes, c.writes);
        EXPECT_FALSE(group.HasChanges());
    }
    // FIYAT 11 comes from the fourth case and the name from the fifth, which did not touch the
    // price. Row 3 was deleted by the fifth, so its name reads as null.
    EXPECT_EQ(Stok(1, u"FIYAT"_s).toDouble(), 11.0);
    EXPECT_EQ(Stok(1, u"ADI"_s).toString(), u"Elma 3"_s);
    EXPECT_TRUE(Stok(3, u"ADI"_s).isNull());
}

// The two members are in different states: the lines have a posted row that is held, the bill is
// in an edit not yet posted. Cancel has to clear both kinds.
TEST_P(TDDTransactionTest, CancelDropsTheUnwrittenWork)
{
    SeedBill();
    TDDTransaction group;
    group.SetCachedUpdates(true);
    TDDSet& bill = Joined(group, u"ADISYON"_s, u"ADISYONID"_s);
    TDDSet& lines = Joined(group, u"ADSSATIR"_s, u"SATIRID"_s);
    group.Open();
    AddLine(lines, u"Kola"_s, 6);
    bill.Edit();
    bill.FieldByName(u"MASA"_s).SetAsString(u"M9"_s);
    EXPECT_TRUE(group.HasUncommittedChanges());
    group.Cancel();
    EXPECT_FALSE(bill.Active()) << "a dataset being edited is closed";
    EXPECT_TRUE(lines.Active());
    EXPECT_EQ(lines.PendingCount(), 0);
    // The held "Kola" is gone from the open dataset and the three seeded lines remain; the dataset
    // did not have to be closed for that.
    EXPECT_EQ(lines.RecordCount(), 3);
    EXPECT_FALSE(group.HasChanges());
    // A post after the cancel, with one member closed and nothing held, must write nothing.
    group.Post();
    EXPECT_EQ(Urunler(), (QStringList{u"Çay"_s, u"Su"_s, u"Ayran"_s}));
    EXPECT_EQ(Db().Scalar(u"SELECT MASA FROM ADISYON"_s).toString(), u"M1"_s);
}

TEST_P(TDDTransactionTest, ReadOnlyGroupNeitherPostsNorCancels)
{
    SeedBill();
    TDDTransaction group;
    group.SetCachedUpdates(true);
    TDDSet& lines = Joined(group, u"ADSSATIR"_s, u"SATIRID"_s);
    group.Open();
    AddLine(lines, u"Kola"_s, 6);
    // Read-only is set while a row is held. The group then reports no changes and both Post and
    // Cancel do nothing, so the row is neither written nor lost.
    group.SetReadOnly(true);
    EXPECT_FALSE(group.HasChanges());
    EXPECT_FALSE(group.HasUncommittedChanges());
    group.Post();
    group.Cancel();
    EXPECT_EQ(Count(u"ADSSATIR"_s), 3);
    EXPECT_EQ(lines.PendingCount(), 1);
    EXPECT_THROW(lines.Edit(), EAbort);
    // Lifting read-only brings the held row back into play, and the post writes it: three seeded
    // lines plus one.
    group.SetReadOnly(false);
    group.Post();
    EXPECT_EQ(Count(u"ADSSATIR"_s), 4);
}

TEST_P(TDDTransactionTest, MembershipFollowsTheDataSets)
{
    SeedStok();
    // This group is on the heap so that the test can destroy it while a dataset is still a member.
    auto first = std::make_unique<TDDTransaction>();
    TDDTransaction second;
    TDDSet& a = Make(u"STOK"_s);
    a.Name = u"tStok"_s;
    TDDSet& b = Make(u"STOK"_s);
    b.Name = u"tStok2"_s;
    // Joining works from either side: the dataset's setter or the group's AddDataSet, which also
    // sets the dataset's eTransaction. Adding a member again changes nothing, so the count is 2
    // after three calls.
    a.SeteTransaction(first.get());
    first->AddDataSet(&a);
    first->AddDataSet(&b);
    EXPECT_EQ(first->DatasetCount(), 2);
    EXPECT_EQ(b.eTransaction(), first.get());
    EXPECT_EQ(first->FindDataSet(u"tStok2"_s), &b);
    EXPECT_EQ(first->FindDataSet(u"tstok2"_s), nullptr) << "names compare exactly";
    // A dataset belongs to one group at a time; joining the second takes it out of the first.
    b.SeteTransaction(&second);
    EXPECT_EQ(first->DatasetCount(), 1);
    EXPECT_EQ(second.DataSets(), QList<TDDSet*>{&b});

    // Cached updates switch the members to batch mode, and back while nothing is held.
    second.SetCachedUpdates(true);
    EXPECT_EQ(b.LockType(), ltBatchOptimistic);
    b.Open();
    b.Edit();
    b.FieldByName(u"ADI"_s).SetAsString(u"Elmas"_s);
    b.Post();
    // Leaving cached mode is refused while a row is held. Once CancelBatch has dropped the row,
    // the same call succeeds.
    EXPECT_THROW(second.SetCachedUpdates(false), ESystemError);
    b.CancelBatch();
    second.SetCachedUpdates(false);
    EXPECT_EQ(b.LockType(), ltOptimistic);

    first.reset();
    EXPECT_EQ(a.eTransaction(), nullptr);
    {
        // The opposite order of destruction: a dataset that ends before its group takes itself off
        // the list, so the group keeps no pointer to it.
        TDDSet gone(&Db());
        gone.SeteTransaction(&second);
        EXPECT_EQ(second.DatasetCount(), 2);
    }
    EXPECT_EQ(second.DatasetCount(), 1);
}

TEST_P(TDDTransactionTest, OpenOpensMastersFirstAndSkipsWhatCannotOpen)
{
    SeedBill();
    TDDTransaction group;
    TDDSet& lines = Joined(group, u"ADSSATIR"_s, u"SATIRID"_s);
    // No such table is created, so this member cannot open. Its failure must neither leave Open as
    // an exception nor keep the others closed.
    TDDSet& broken = Joined(group, u"YOKTABLO"_s, {});
    TDDSet& blank = Joined(group, QString(), {});
    // The command itself could run, but the member has no table name, and the group's Open leaves
    // it closed.
    blank.SetCommandText(u"SELECT * FROM ADISYON"_s);
    // The bill is not joined to the group. It is opened all the same because the lines name it as
    // their master, and their filter needs its current row.
    TDDSet& bill = Make(u"ADISYON"_s);
    TDataSource billSource(&bill);
    lines.eMasterDetayFilter = u"ADISYONID=:ADISYONID"_s;
    lines.SetMasterSource(&billSource);
    EXPECT_NO_THROW(group.Open());
    EXPECT_TRUE(bill.Active()) << "the master opened first";
    EXPECT_TRUE(lines.Active());
    EXPECT_EQ(Column(lines, u"URUN"_s), (QStringList{u"Çay"_s, u"Su"_s}));
    EXPECT_FALSE(broken.Active());
    EXPECT_FALSE(blank.Active());
    group.Close();
    EXPECT_FALSE(lines.Active());
}

// Lines whose key the table numbers: a post that fails after their inserts must not keep
// the numbers the rolled-back inserts were given, or the retry writes them as explicit keys
// (a key another terminal may have taken meanwhile).
TEST_P(TDDTransactionTest, KeysReadBackByAFailedPostAreNumberedAgainOnTheRetry)
{
    Db().Exec(u"CREATE TABLE SATIR (COUNTER INT IDENTITY(1,1) NOT NULL PRIMARY KEY, FISCOUNTER INT, "
              u"URUN NVARCHAR(20), FIYAT FLOAT)"_s);
    TDDTransaction group;
    group.SetCachedUpdates(true);
    TDDSet& lines = Joined(group, u"SATIR"_s, u"COUNTER"_s);
    // The fields are declared before opening so that COUNTER is known as a key the table numbers.
    // AddLine leaves it empty, and the insert gets its number from the database.
    lines.AddField(u"COUNTER"_s, ftAutoInc);
    lines.AddField(u"FISCOUNTER"_s, ftInteger);
    lines.AddField(u"URUN"_s, ftString, 20);
    lines.AddField(u"FIYAT"_s, ftFloat);
    lines.SetKeyFields(u"COUNTER"_s);
    group.Open();
    AddLine(lines, u"Çay"_s, 5);
    AddLine(lines, u"Su"_s, 3);

    int inserts = 0;
    // The hook runs after a statement has succeeded, so when it throws at the second insert both
    // rows are already in the open transaction and numbers have been given out.
    Db().OnExecuted = [&inserts](const QString& sql, qint64) {
        if (sql.trimmed().startsWith(u"INSERT"_s, Qt::CaseInsensitive) && ++inserts == 2)
            throw ESystemError(u"bağlantı koptu"_s);
    };
    EXPECT_THROW(group.Post(), ESystemError);
    Db().OnExecuted = nullptr;
    EXPECT_EQ(Count(u"SATIR"_s), 0);
    EXPECT_EQ(lines.PendingCount(), 2);
    for (lines.First(); !lines.Eof(); lines.Next())
        EXPECT_TRUE(lines.FieldByName(u"COUNTER"_s).IsNull()) << "a key the database never kept";

    // Another terminal takes the next numbers meanwhile.
    Terminal()->Exec(u"INSERT INTO SATIR (FISCOUNTER, URUN, FIYAT) VALUES (7, 'Ayran', 4)"_s);
    group.Post();
    EXPECT_EQ(Count(u"SATIR"_s), 3);
    QList<int> keys;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        // The product stored under each key must be the product of the row that holds the key.
        // This catches a number read back into the wrong row, which the counts alone would miss.
        const int key = lines.FieldByName(u"COUNTER"_s).AsInteger();
        keys.append(key);
        EXPECT_EQ(Db().Scalar(u"SELECT URUN FROM SATIR WHERE COUNTER = ?"_s, {key}).toString(),
                  lines.FieldByName(u"URUN"_s).AsString());
    }
    ASSERT_EQ(keys.size(), 2);
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM SATIR WHERE URUN = 'Ayran'"_s).toInt(), 1);
}

// Held lines are never dropped by a reopen: a move of the master row leaves them (and the
// rows shown) as they are, CloseOpen refuses; they are written or cancelled first. Cancelling
// the group with a master under edit drops them without a refusal.
TEST_P(TDDTransactionTest, HeldLinesAreNotDroppedByAReopen)
{
    SeedBill();
    Db().Exec(u"INSERT INTO ADISYON (ADISYONID, MASA) VALUES (2, 'M2')"_s);
    TDDTransaction group;
    group.SetCachedUpdates(true);
    TDDSet& bill = Joined(group, u"ADISYON"_s, u"ADISYONID"_s);
    TDDSet& lines = Joined(group, u"ADSSATIR"_s, u"SATIRID"_s);
    TDataSource billSource(&bill);
    lines.eMasterDetayFilter = u"ADISYONID=:ADISYONID"_s;
    lines.SetMasterSource(&billSource);
    group.Open();
    ASSERT_EQ(lines.RecordCount(), 2);
    lines.Append();
    lines.FieldByName(u"SATIRID"_s).SetAsInteger(10);
    lines.FieldByName(u"URUN"_s).SetAsString(u"Kola"_s);
    lines.Post();

    // Bill 2 has no lines, so a reload here would show none. The count stays at 3, the two lines
    // of bill 1 and the held one.
    bill.Next();
    EXPECT_EQ(lines.PendingCount(), 1) << "a move of the master does not drop them";
    EXPECT_EQ(lines.RecordCount(), 3);
    EXPECT_THROW(lines.CloseOpen(), ESystemError);
    EXPECT_TRUE(lines.Active());
    EXPECT_EQ(lines.PendingCount(), 1);
    EXPECT_TRUE(lines.Locate(u"URUN"_s, u"Kola"_s));

    // Cancelled explicitly, the reopen goes ahead.
    lines.CancelBatch();
    // The master already stands on bill 2, so it goes back and forth to cause a real move. With
    // nothing held, the lines now follow it and show none.
    bill.First();
    bill.Next();
    EXPECT_EQ(lines.RecordCount(), 0);

    // The group's cancel takes the details first, so the master's close reopens nothing held.
    bill.First();
    bill.Edit();
    bill.FieldByName(u"MASA"_s).SetAsString(u"M9"_s);
    lines.Append();
    lines.FieldByName(u"SATIRID"_s).SetAsInteger(11);
    lines.FieldByName(u"URUN"_s).SetAsString(u"Soda"_s);
    lines.Post();
    group.Cancel();
    EXPECT_FALSE(group.HasChanges());
    EXPECT_EQ(Count(u"ADSSATIR"_s), 3);
}

// A master numbered only as the group writes (in BeforeWrite, inside the write's
// transaction): its new lines, posted while it had no key, take the key; a failed write
// takes it away again and undoes what BeforeWrite wrote; a BeforeWrite that throws writes
// nothing and keeps everything held.
TEST_P(TDDTransactionTest, NewLinesTakeTheKeyTheirMasterGetsAsTheGroupWrites)
{
    Db().Exec(u"CREATE TABLE FIS (FISNO INT NOT NULL PRIMARY KEY, MASA NVARCHAR(10))"_s);
    Db().Exec(u"CREATE TABLE FISSATIR (SATIRID INT NOT NULL PRIMARY KEY, FISNO INT, URUN NVARCHAR(20), FIYAT FLOAT)"_s);
    Db().Exec(u"CREATE TABLE FISLOG (FISNO INT)"_s);
    TDDTransaction group;
    group.SetCachedUpdates(true);
    TDDSet& bill = Joined(group, u"FIS"_s, u"FISNO"_s);
    TDDSet& lines = Joined(group, u"FISSATIR"_s, u"SATIRID"_s);
    TDataSource billSource(&bill);
    lines.eMasterDetayFilter = u"FISNO=:FISNO"_s;
    lines.SetMasterSource(&billSource);
    group.Open();
    bill.Append();
    bill.FieldByName(u"MASA"_s).SetAsString(u"M5"_s);
    AddLine(lines, u"Çay"_s, 5);
    AddLine(lines, u"Su"_s, 3);
    // The number is a plain variable that no rollback resets: the first post uses 42 and fails,
    // the retry uses 43. That is why the checks below look for 43.
    int number = 41;
    group.BeforeWrite = [&](TDDTransaction&) {
        EXPECT_TRUE(Db().InTransaction());
        bill.Edit();
        // The bill is still a held new row, so this edit changes what its insert will carry. The
        // lines were posted earlier without the key and must receive it before they are written.
        bill.FieldByName(u"FISNO"_s).SetAsInteger(++number);
        bill.Post();
        // This runs on the group's connection and so inside its transaction. The row for 42
        // disappears with the failed post, leaving one row in FISLOG after the retry.
        Db().Exec(u"INSERT INTO FISLOG (FISNO) VALUES (?)"_s, {number});
    };

    int inserts = 0;
    // Only inserts into FISSATIR are counted, not those into FIS or FISLOG. The throw comes after
    // the second, when the bill and both lines have been written with 42.
    Db().OnExecuted = [&inserts](const QString& sql, qint64) {
        if (sql.contains(u"FISSATIR"_s, Qt::CaseInsensitive) && sql.trimmed().startsWith(u"INSERT"_s, Qt::CaseInsensitive)
            && ++inserts == 2)
            throw ESystemError(u"bağlantı koptu"_s);
    };
    EXPECT_THROW(group.Post(), ESystemError);
    Db().OnExecuted = nullptr;
    for (const QString& table : {u"FIS"_s, u"FISSATIR"_s, u"FISLOG"_s})
        EXPECT_EQ(Count(table), 0) << table.toStdString();
    EXPECT_EQ(lines.PendingCount(), 2);
    for (lines.First(); !lines.Eof(); lines.Next())
        EXPECT_EQ(lines.FieldByName(u"FISNO"_s).AsInteger(), 0) << "the key went with the rollback";

    group.Post();
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM FISSATIR WHERE FISNO = 43"_s).toInt(), 2);
    EXPECT_EQ(Db().Scalar(u"SELECT MASA FROM FIS WHERE FISNO = 43"_s).toString(), u"M5"_s);
    EXPECT_EQ(Count(u"FISLOG"_s), 1);
    for (lines.First(); !lines.Eof(); lines.Next())
        EXPECT_EQ(lines.FieldByName(u"FISNO"_s).AsInteger(), 43);

    // Lines of a master that has its key keep theirs.
    AddLine(lines, u"Ayran"_s, 4);
    // An exception from BeforeWrite reaches the caller of Post with its own type, and the line
    // stays held. With the hook removed, the same line is written by the next post.
    group.BeforeWrite = [](TDDTransaction&) { throw EAbort(); };
    EXPECT_THROW(group.Post(), EAbort);
    EXPECT_EQ(Count(u"FISSATIR"_s), 2);
    EXPECT_EQ(lines.PendingCount(), 1);
    group.BeforeWrite = nullptr;
    group.Post();
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM FISSATIR WHERE FISNO = 43"_s).toInt(), 3);
    EXPECT_EQ(lines.RecordCount(), 3);
}

// A key drawn with the writes: the draw goes ahead of the rows, which take the number in
// the statement that writes them; a failed post gives the number back and leaves the rows
// holding the provisional key, and the retry draws the same number.
TEST_P(TDDTransactionTest, AKeyDrawnWithTheWritesNumbersTheRowsAndGoesBackOnFailure)
{
    Db().Exec(u"CREATE TABLE FIS (FISNO INT NOT NULL PRIMARY KEY, MASA NVARCHAR(10))"_s);
    Db().Exec(u"CREATE TABLE FISSATIR (SATIRID INT NOT NULL PRIMARY KEY, FISNO INT NOT NULL, URUN NVARCHAR(20), "
              u"FIYAT FLOAT)"_s);
    Db().Exec(u"CREATE UNIQUE INDEX IX_FISSATIR_URUN ON FISSATIR (URUN)"_s);
    TDDTransaction group;
    group.SetCachedUpdates(true);
    TDDSet& bill = Joined(group, u"FIS"_s, u"FISNO"_s);
    TDDSet& lines = Joined(group, u"FISSATIR"_s, u"SATIRID"_s);
    TDataSource billSource(&bill);
    lines.eMasterDetayFilter = u"FISNO=:FISNO"_s;
    lines.SetMasterSource(&billSource);
    group.Open();
    bill.Append();
    bill.FieldByName(u"MASA"_s).SetAsString(u"M5"_s);
    AddLine(lines, u"Çay"_s, 5);
    // The product is repeated on purpose. The unique index refuses this second line after the
    // draw, the bill and the first line have run, so the rollback has all of them to undo.
    AddLine(lines, u"Çay"_s, 3);
    // The counter the key is drawn from, whatever the new row took when it was added.
    Db().Exec(u"DELETE FROM SAYACLAR WHERE TABLENAME = 'FIS'"_s);
    Db().Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('FIS', 42)"_s);
    group.BeforeWrite = [&](TDDTransaction& g) {
        const SqlDialect& dialect = DialectFor(Db());
        // The -1 marks the rows that wait for a number: a row with -1 in FISNO is written with the
        // drawn value in its place. The bill gets the mark just below, and its lines take it from
        // the bill. The hook runs at every post, so the retry asks for a draw again.
        g.DrawKeyWithWrites(dialect.DrawCounterForRows(u"FIS"_s), u"FISNO"_s, -1, dialect.DrawnCounterValue(u"FIS"_s));
        bill.Edit();
        bill.FieldByName(u"FISNO"_s).SetAsInteger(-1);
        bill.Post();
    };
    const auto counter = [&] { return Db().Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'FIS'"_s).toInt(); };

    EXPECT_THROW(group.Post(), EDatabaseError);
    EXPECT_EQ(Count(u"FIS"_s), 0);
    EXPECT_EQ(Count(u"FISSATIR"_s), 0);
    // The draw was rolled back, so the counter is 42 as before and the retry does not skip a
    // number.
    EXPECT_EQ(counter(), 42);
    EXPECT_EQ(bill.FieldByName(u"FISNO"_s).AsInteger(), -1);
    EXPECT_EQ(lines.PendingCount(), 2);

    // Giving one of the two lines another product removes the clash, so the next post can go
    // through.
    lines.Last();
    lines.Edit();
    lines.FieldByName(u"URUN"_s).SetAsString(u"Su"_s);
    lines.Post();
    QStringList writes;
    RecordWrites(writes, {u"FIS"_s, u"FISSATIR"_s, u"SAYACLAR"_s});
    group.Post();
    Db().OnExecuted = nullptr;
    // One draw, ahead of all rows, serves the bill and both lines.
    EXPECT_EQ(writes, (QStringList{u"UPDATE SAYACLAR"_s, u"INSERT FIS"_s, u"INSERT FISSATIR"_s, u"INSERT FISSATIR"_s}));
    // The counter holds the next number to give out: the draw takes 42 for the rows and leaves 43.
    EXPECT_EQ(counter(), 43);
    EXPECT_EQ(Db().Scalar(u"SELECT MASA FROM FIS WHERE FISNO = 42"_s).toString(), u"M5"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM FISSATIR WHERE FISNO = 42"_s).toInt(), 2);
    // The rows in memory must also exchange -1 for 42, or later edits and new lines would use a
    // key that no stored row has.
    EXPECT_EQ(bill.FieldByName(u"FISNO"_s).AsInteger(), 42);
    for (lines.First(); !lines.Eof(); lines.Next())
        EXPECT_EQ(lines.FieldByName(u"FISNO"_s).AsInteger(), 42);
    EXPECT_FALSE(group.HasChanges());

    // A later post of the written bill draws nothing.
    group.BeforeWrite = nullptr;
    // The new line takes 42 from the bill's row. With the hook gone nothing asks for a draw, so
    // the counter stays at 43.
    AddLine(lines, u"Ayran"_s, 4);
    group.Post();
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM FISSATIR WHERE FISNO = 42"_s).toInt(), 3);
    EXPECT_EQ(counter(), 43);
}

// A TEST_P body runs only when its suite is instantiated with parameters. This does so for both
// backends, and Backend() tells a test which one it is on.
KAVIX_BOTH_BACKENDS(TDDTransactionTest);

} // namespace
