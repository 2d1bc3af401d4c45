/*
 * Posts changes to a dataset whose lock type holds them in memory, then checks both sides: the
 * held rows through the dataset, and the table through separate reads such as Count and StokValue.
 * UpdateBatch takes the whole path for one dataset, from building the statements to running them
 * in a transaction. Tests that call BuildPendingStatements themselves must end the build with
 * RestorePending, which keeps the changes held, or CommitPending, which turns them into saved
 * rows. The connection's OnExecuted hook is shared state, so a test that sets it clears it before
 * its own locals go away.
 */
#include "datasetfixture.h"
#include "edatabaseerror.h"
#include "tfield.h"
#include "transactionscope.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

class TDataSetBatchTest : public DataSetFixture
{
protected:
    // The lock type is switched right after the open, while nothing is held yet.
    // PendingChangesKeepTheLockType shows that leaving this mode later, with changes held, is
    // refused.
    std::unique_ptr<TDataSet> OpenBatch(TSorvanaDB* db = nullptr)
    {
        auto ds = OpenStok(db);
        ds->SetLockType(ltBatchOptimistic);
        return ds;
    }

    // Leaves the cursor on the new row, and callers depend on it: they read its UpdateStatus,
    // bookmark it or delete it straight afterwards. Columns other than STOKID and KODU are not
    // set.
    static void AppendStok(TDataSet& ds, int id, const QString& kodu)
    {
        ds.Append();
        ds.FieldByName(QStringLiteral("STOKID")).SetAsInteger(id);
        ds.FieldByName(QStringLiteral("KODU")).SetAsString(kodu);
        ds.Post();
    }

    static void EditAdi(TDataSet& ds, int id, const QString& adi)
    {
        // The assertion returns from this helper and not from the calling test. If the row is
        // missing, the failure is recorded, nothing is edited and the test runs on.
        ASSERT_TRUE(ds.Locate(QStringLiteral("STOKID"), id));
        ds.Edit();
        ds.FieldByName(QStringLiteral("ADI")).SetAsString(adi);
        ds.Post();
    }

    static QString Verb(const QString& sql) { return sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper(); }

    // Records the writes the connection runs (reads of the table's columns left out).
    void RecordWrites(std::function<void(const QString&)> record)
    {
        // The hook keeps its own copy of the callback, but the callbacks passed in capture the
        // test's locals by reference. The caller must set OnExecuted back to nullptr before those
        // locals are used for anything else or destroyed.
        Db().OnExecuted = [record](const QString& sql, qint64) {
            if (Verb(sql) != QStringLiteral("SELECT"))
                record(sql);
        };
    }
};

TEST_P(TDataSetBatchTest, AppendedRowsAreHeldAndWrittenInOneTransaction)
{
    CreateStok();
    auto ds = OpenBatch();
    for (int i = 1; i <= 20; ++i)
        AppendStok(*ds, i, QStringLiteral("K%1").arg(i));
    // The posts have reached the dataset but not the table: 0 rows stored against 20 pending and
    // 20 visible.
    EXPECT_EQ(Count(QStringLiteral("STOK")), 0);
    EXPECT_EQ(ds->PendingCount(), 20);
    EXPECT_TRUE(ds->HasChanges());
    EXPECT_EQ(ds->RecordCount(), 20);
    EXPECT_EQ(ds->UpdateStatus(), usInserted);

    QList<std::pair<QString, int>> executed; // statement and transaction depth
    // The depth has to be taken while each statement runs. Once UpdateBatch returns the
    // transaction is over, and the depth would no longer tell where the write happened.
    RecordWrites([&](const QString& sql) { executed.append({sql, Db().TransactionDepth()}); });
    ds->UpdateBatch();
    Db().OnExecuted = nullptr;

    ASSERT_EQ(executed.size(), 20);
    for (const auto& [sql, depth] : executed) {
        EXPECT_EQ(Verb(sql), QStringLiteral("INSERT")) << sql.toStdString();
        EXPECT_EQ(depth, 1) << "written outside the batch's transaction";
    }
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Count(QStringLiteral("STOK")), 20);
    EXPECT_EQ(StokValue(17, QStringLiteral("KODU")).toString(), QStringLiteral("K17"));
    EXPECT_EQ(ds->PendingCount(), 0);
    EXPECT_FALSE(ds->HasChanges());
    EXPECT_EQ(ds->UpdateStatus(), usUnmodified);
    EXPECT_EQ(ds->RecordCount(), 20);

    // Written rows are ordinary rows now: a change to one is an update.
    EditAdi(*ds, 5, QStringLiteral("Beş"));
    // Building shows what would be written without running it. RestorePending then ends the build,
    // so the change remains held.
    const QList<TPendingStatement> statements = ds->BuildPendingStatements();
    ds->RestorePending();
    ASSERT_EQ(statements.size(), 1);
    EXPECT_EQ(Verb(statements.front().sql), QStringLiteral("UPDATE"));
}

TEST_P(TDataSetBatchTest, FailedBatchLeavesTheDatabaseAndThePendingChangesAsTheyWere)
{
    SeedStok();
    auto ds = OpenBatch();
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 1));
    ds->Delete();                               // 1st statement
    AppendStok(*ds, 10, QStringLiteral("S10")); // 2nd
    AppendStok(*ds, 2, QStringLiteral("TEKRAR")); // 3rd: the key is taken
    // Two rows now carry STOKID 2 and Locate stops at the first, the one read from the table. The
    // bookmark is the way back to the duplicate.
    const TBookmark duplicate = ds->GetBookmark();
    EditAdi(*ds, 3, QStringLiteral("Vişne")); // 4th

    QStringList executed;
    RecordWrites([&](const QString& sql) { executed.append(sql); });
    EXPECT_THROW(ds->UpdateBatch(), EDatabaseError);
    Db().OnExecuted = nullptr;
    // The hook has seen the two statements that succeeded. The second INSERT failed on its key,
    // and the UPDATE of row 3 was not reached because writing stops at the first error.
    ASSERT_EQ(executed.size(), 2) << executed.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(Verb(executed[0]), QStringLiteral("DELETE"));
    EXPECT_EQ(Verb(executed[1]), QStringLiteral("INSERT"));

    EXPECT_FALSE(Db().InTransaction());
    // The DELETE of row 1 and the INSERT of row 10 had both run, so finding row 1 present and row
    // 10 absent proves a rollback and not just an early stop.
    EXPECT_EQ(Count(QStringLiteral("STOK")), 3);
    EXPECT_EQ(Count(QStringLiteral("STOK"), QStringLiteral("STOKID = 1")), 1);
    EXPECT_EQ(Count(QStringLiteral("STOK"), QStringLiteral("STOKID = 10")), 0);
    EXPECT_EQ(StokValue(3, QStringLiteral("ADI")).toString(), QStringLiteral("Kiraz"));

    EXPECT_EQ(ds->PendingCount(), 4);
    EXPECT_EQ(ds->RecordCount(), 4); // 2, 3, 10 and the duplicate; 1 stays deleted
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 3));
    EXPECT_EQ(ds->UpdateStatus(), usModified);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("Vişne"));
    // The value as read has to survive the failed attempt, because it is what the next attempt
    // measures the change against.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ADI")).OldValue(), QVariant(QStringLiteral("Kiraz")));
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 10));
    EXPECT_EQ(ds->UpdateStatus(), usInserted);

    // With the cause removed, the same changes go through.
    ds->GotoBookmark(duplicate);
    ds->Edit();
    ds->FieldByName(QStringLiteral("STOKID")).SetAsInteger(11);
    ds->Post();
    // Correcting a held insert changes that insert and adds no fifth change. After the batch the
    // table has 3 - 1 + 2 = 4 rows.
    EXPECT_EQ(ds->PendingCount(), 4);
    ds->UpdateBatch();
    EXPECT_EQ(ds->PendingCount(), 0);
    EXPECT_EQ(Count(QStringLiteral("STOK")), 4);
    EXPECT_EQ(Count(QStringLiteral("STOK"), QStringLiteral("STOKID = 1")), 0);
    EXPECT_EQ(StokValue(11, QStringLiteral("KODU")).toString(), QStringLiteral("TEKRAR"));
    EXPECT_EQ(StokValue(3, QStringLiteral("ADI")).toString(), QStringLiteral("Vişne"));
}

TEST_P(TDataSetBatchTest, CancelBatchRestoresTheRowsAsRead)
{
    SeedStok();
    auto ds = OpenBatch();
    EditAdi(*ds, 2, QStringLiteral("Ayva"));
    // A second edit of the same row checks that cancelling goes back to the value read, Armut, and
    // not to the one in between, Ayva.
    EditAdi(*ds, 2, QStringLiteral("Nar"));
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 1));
    ds->Delete();
    AppendStok(*ds, 9, QStringLiteral("S9"));
    EXPECT_EQ(Column(*ds, QStringLiteral("KODU")), QStringList({QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S9")}));
    // The cursor is put on a row without changes. Row 1 comes back in front of it on the cancel,
    // so staying on S3 means following the row and not its number.
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 3));

    ds->CancelBatch();
    EXPECT_EQ(ds->PendingCount(), 0);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("S3")); // stays on its row
    EXPECT_EQ(Column(*ds, QStringLiteral("KODU")), QStringList({QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}));
    EXPECT_EQ(Column(*ds, QStringLiteral("ADI")),
              QStringList({QStringLiteral("Elma"), QStringLiteral("Armut"), QStringLiteral("Kiraz")}));
    EXPECT_EQ(Count(QStringLiteral("STOK")), 3);
    EXPECT_EQ(StokValue(2, QStringLiteral("ADI")).toString(), QStringLiteral("Armut"));
}

TEST_P(TDataSetBatchTest, EachRowGivesOneStatementForItsNetChange)
{
    SeedStok();
    AddStok(4, QStringLiteral("S4"), QStringLiteral("Muz"), 40.0);
    auto ds = OpenBatch();

    // Changed and changed back: nothing to write.
    EditAdi(*ds, 1, QStringLiteral("Ayva"));
    EXPECT_EQ(ds->PendingCount(), 1);
    EditAdi(*ds, 1, QStringLiteral("Elma"));
    // The row is compared with its values as read, so returning to Elma takes it off the pending
    // list again.
    EXPECT_EQ(ds->PendingCount(), 0);
    EXPECT_EQ(ds->UpdateStatus(), usUnmodified);

    // Inserted, then deleted: never written.
    AppendStok(*ds, 8, QStringLiteral("S8"));
    // Deletes the row just appended, since its Post left the cursor there. The table has no such
    // row, so insert and delete cancel out.
    ds->Delete();
    EXPECT_EQ(ds->PendingCount(), 0);

    // Made in the order update, insert, delete; written as delete, insert, update.
    EditAdi(*ds, 2, QStringLiteral("Nar"));
    AppendStok(*ds, 9, QStringLiteral("S9"));
    EditAdi(*ds, 9, QStringLiteral("Dokuz")); // still one insert, with the last values
    EditAdi(*ds, 3, QStringLiteral("Vişne"));
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 3));
    ds->Delete(); // an edited row deleted: one delete by its key as read
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 4));
    ds->Edit();
    ds->FieldByName(QStringLiteral("STOKID")).SetAsInteger(40); // a new key; found by the old one
    ds->Post();
    // The old key, 4, is still needed to find the stored row; 40 is one of the values to write.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("STOKID")).OldValue(), QVariant(4));

    const QList<TPendingStatement> statements = ds->BuildPendingStatements();
    ds->RestorePending();
    QStringList verbs;
    for (const TPendingStatement& s : statements)
        verbs.append(Verb(s.sql));
    EXPECT_EQ(verbs, QStringList({QStringLiteral("DELETE"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("UPDATE")}));
    // The lines below index into the list, so a wrong count must stop the test here.
    ASSERT_EQ(statements.size(), 4);
    // The DELETE binds the key and nothing else, although ADI of that row had been edited before.
    EXPECT_EQ(statements[0].params, QVariantList({3}));
    EXPECT_TRUE(statements[1].params.contains(QStringLiteral("Dokuz")));
    // One change each for rows 2, 3, 4 and 9. The build before did not use any of them up.
    EXPECT_EQ(ds->PendingCount(), 4);

    ds->UpdateBatch();
    // Writing does not sort the rows again: the row with the new key 40 keeps the place it had as
    // 4, and the appended 9 stays last.
    EXPECT_EQ(Column(*ds, QStringLiteral("STOKID")),
              QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("40"), QStringLiteral("9")}));
    EXPECT_EQ(Count(QStringLiteral("STOK")), 4);
    EXPECT_EQ(Count(QStringLiteral("STOK"), QStringLiteral("STOKID IN (3, 4, 8)")), 0);
    EXPECT_EQ(StokValue(9, QStringLiteral("ADI")).toString(), QStringLiteral("Dokuz"));
    EXPECT_EQ(StokValue(2, QStringLiteral("ADI")).toString(), QStringLiteral("Nar"));
    EXPECT_EQ(StokValue(40, QStringLiteral("KODU")).toString(), QStringLiteral("S4"));
}

TEST_P(TDataSetBatchTest, ConflictInTheBatchWritesNothing)
{
    SeedStok();
    auto second = SecondConnection();
    auto ds = OpenBatch();
    AppendStok(*ds, 7, QStringLiteral("S7"));
    EditAdi(*ds, 2, QStringLiteral("Nar"));
    // The other connection changes ADI after this dataset read it as Armut. In the batch the
    // INSERT of row 7 comes first and the UPDATE of row 2 then finds its value gone, so row 7 must
    // be rolled back with it.
    second->Exec(QStringLiteral("UPDATE STOK SET ADI = 'Başkası' WHERE STOKID = 2"));
    try {
        ds->UpdateBatch();
        FAIL() << "the batch overwrote another terminal's change";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş."));
    }
    EXPECT_EQ(Count(QStringLiteral("STOK"), QStringLiteral("STOKID = 7")), 0);
    EXPECT_EQ(StokValue(2, QStringLiteral("ADI")).toString(), QStringLiteral("Başkası"));
    EXPECT_EQ(ds->PendingCount(), 2);
}

TEST_P(TDataSetBatchTest, SeveralDataSetsWriteInOneTransaction)
{
    SeedStok();
    Db().Exec(QStringLiteral("CREATE TABLE HAREKET (HAREKETID INT NOT NULL PRIMARY KEY, STOKID INT, MIKTAR FLOAT)"));
    auto stok = OpenBatch();
    auto hareket = Open(QStringLiteral("SELECT * FROM HAREKET"));
    hareket->SetLockType(ltBatchOptimistic);

    // Does for two datasets what UpdateBatch does for one. All statements are built before the
    // first one runs, and both lists run under one scope. If anything throws, the scope is left
    // without a Commit and both datasets take their changes back as pending.
    auto post = [&] {
        TransactionScope scope(Db());
        const QList<TPendingStatement> stokStatements = stok->BuildPendingStatements();
        const QList<TPendingStatement> hareketStatements = hareket->BuildPendingStatements();
        try {
            stok->ApplyStatements(stokStatements);
            hareket->ApplyStatements(hareketStatements);
            scope.Commit();
        } catch (...) {
            stok->RestorePending();
            hareket->RestorePending();
            throw;
        }
        // Reached once the database has committed. Marking the rows as saved any earlier would
        // lose the changes if the commit itself failed.
        stok->CommitPending();
        hareket->CommitPending();
    };

    AppendStok(*stok, 5, QStringLiteral("S5"));
    hareket->Append();
    hareket->FieldByName(QStringLiteral("HAREKETID")).SetAsInteger(1);
    hareket->FieldByName(QStringLiteral("STOKID")).SetAsInteger(5);
    hareket->FieldByName(QStringLiteral("MIKTAR")).SetAsFloat(2);
    hareket->Post();
    hareket->Append();
    // Post accepts the duplicate key because nothing is checked against the table yet; the error
    // comes with the write.
    hareket->FieldByName(QStringLiteral("HAREKETID")).SetAsInteger(1); // taken by the row before
    hareket->Post();

    EXPECT_THROW(post(), EDatabaseError);
    // By then the STOK row and the first HAREKET row had been written without error. Both are gone
    // again, which a transaction per dataset would not give for STOK.
    EXPECT_EQ(Count(QStringLiteral("STOK")), 3);
    EXPECT_EQ(Count(QStringLiteral("HAREKET")), 0);
    EXPECT_EQ(stok->PendingCount(), 1);
    EXPECT_EQ(hareket->PendingCount(), 2);

    hareket->Last();
    hareket->Edit();
    hareket->FieldByName(QStringLiteral("HAREKETID")).SetAsInteger(2);
    hareket->Post();
    post();
    EXPECT_EQ(Count(QStringLiteral("STOK")), 4);
    EXPECT_EQ(Count(QStringLiteral("HAREKET")), 2);
    EXPECT_FALSE(stok->HasChanges());
    EXPECT_FALSE(hareket->HasChanges());
}

TEST_P(TDataSetBatchTest, PendingChangesKeepTheLockType)
{
    SeedStok();
    auto ds = OpenBatch();
    EditAdi(*ds, 1, QStringLiteral("Ayva"));
    try {
        ds->SetLockType(ltOptimistic);
        FAIL() << "pending changes were orphaned";
    } catch (const ESystemError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Veri kümesinde kaydedilmemiş değişiklikler var."));
    }
    EXPECT_EQ(ds->LockType(), ltBatchOptimistic);
    // Closing drops them.
    ds->Close();
    // The reopened dataset stands on its first row, the one edited to Ayva above, and shows it as
    // stored.
    ds->Open();
    EXPECT_EQ(ds->PendingCount(), 0);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("Elma"));
}

KAVIX_BOTH_BACKENDS(TDataSetBatchTest);

} // namespace
