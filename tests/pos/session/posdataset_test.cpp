#include "posdataset.h"

#include "auditlog.h"
#include "backofficefixture.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "sqldialect.h"
#include "transactionscope.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Records the messages like the scripted dialogs and runs `whenShown` at each one, so a
// test can look at the database at the moment the user would see the message.
class WatchingDialogs : public ScriptedDialogs
{
public:
    std::function<void(const QString&)> whenShown;

    void Show(Kind kind, const QString& text) override
    {
        if (whenShown)
            whenShown(text);
        ScriptedDialogs::Show(kind, text);
    }
};

// Where a check refuses the row: before its statement or after it.
enum class RefusedAt { Before, After };
enum class Write { Insert, Update, Delete };

struct RefusalCase
{
    const char* name;
    RefusedAt at;
    Write write;
};

const RefusalCase kRefusalCases[] = {
    {"InsertBefore", RefusedAt::Before, Write::Insert}, {"InsertAfter", RefusedAt::After, Write::Insert},
    {"UpdateBefore", RefusedAt::Before, Write::Update}, {"UpdateAfter", RefusedAt::After, Write::Update},
    {"DeleteBefore", RefusedAt::Before, Write::Delete}, {"DeleteAfter", RefusedAt::After, Write::Delete},
};

const QString kRefusal = u"Bu grup kullanılamaz."_s;

// A waiter-group list and a waiter list on TPosDataSet, on the main connection, with two
// groups and a hall written beforehand.
class PosDataSetTest : public BackOfficeTest
{
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mServis = WaiterGroup(u"Servis"_s);
        mMutfak = WaiterGroup(u"Mutfak"_s);
        Hall(u"01"_s, u"Restoran"_s);
        mGroups = std::make_unique<TPosDataSet>(&Main());
        mGroups->eTableName = u"GARSONGRUP"_s;
        mGroups->eOrder = u"GGRUPID"_s;
        mGroups->Open();
        mWaiters = std::make_unique<TPosDataSet>(&Main());
        mWaiters->eTableName = u"GARSON"_s;
        mWaiters->eOrder = u"GKODU"_s;
    }

    void TearDown() override
    {
        mWaiters.reset();
        mGroups.reset();
        BackOfficeTest::TearDown();
    }

    TPosDataSet& Groups() { return *mGroups; }
    TPosDataSet& Waiters() { return *mWaiters; }

    // A row another table gets from inside the row's transaction.
    static void WriteTable(TSorvanaDB& db, const QString& no)
    {
        db.Exec(u"INSERT INTO MASALAR (DEPART, MASANO, KISIS) VALUES ('01', ?, 4)"_s, {no});
    }

    QStringList GroupNames()
    {
        QStringList names;
        QSqlQuery query = Main().Exec(u"SELECT GRUPADI FROM GARSONGRUP ORDER BY GGRUPID"_s);
        while (Main().Next(query))
            names.append(query.value(0).toString());
        return names;
    }

    int mServis = 0;
    int mMutfak = 0;
    std::unique_ptr<TPosDataSet> mGroups;
    std::unique_ptr<TPosDataSet> mWaiters;
};

// Every refusal, wherever it comes and whatever the write: the hooks' writes and the row's
// statement are rolled back, the text is shown once, and the dataset stays where it was, so
// that the row posts once corrected.
TEST_P(PosDataSetTest, ARefusalRollsBackTheHooksWritesAndTheRowAndKeepsTheDataSetsState)
{
    for (const RefusalCase& refusal : kRefusalCases) {
        SCOPED_TRACE(refusal.name);
        Dialogs().Clear();
        Main().Exec(u"DELETE FROM MASALAR"_s);
        const QStringList namesBefore = GroupNames();
        bool refuse = true;
        Groups().BeforeWriteRow = [&](TSorvanaDB& db, const TRowChange&) {
            WriteTable(db, u"ÖNCE"_s);
            if (refuse && refusal.at == RefusedAt::Before)
                throw EPosRefusal(kRefusal);
        };
        Groups().AfterWriteRow = [&](TSorvanaDB& db, const TRowChange&) {
            WriteTable(db, u"SONRA"_s);
            if (refuse && refusal.at == RefusedAt::After)
                throw EPosRefusal(kRefusal);
        };
        ASSERT_TRUE(Groups().Locate(u"GGRUPID"_s, mMutfak));
        const int rows = Groups().RecordCount();
        switch (refusal.write) {
        case Write::Insert:
            Groups().Append();
            Groups().FieldByName(u"GRUPADI"_s).SetAsString(u"Bar"_s);
            {
                const QVariant key = Groups().FieldByName(u"GGRUPID"_s).Value();
                EXPECT_THROW(Groups().Post(), EAbort);
                EXPECT_EQ(Groups().State(), dsInsert);
                EXPECT_EQ(Groups().FieldByName(u"GRUPADI"_s).AsString(), u"Bar"_s);
                // The key the rolled-back insert was given is not kept.
                EXPECT_EQ(Groups().FieldByName(u"GGRUPID"_s).Value(), key);
            }
            break;
        case Write::Update:
            Groups().Edit();
            Groups().FieldByName(u"GRUPADI"_s).SetAsString(u"Mutfak 2"_s);
            EXPECT_THROW(Groups().Post(), EAbort);
            EXPECT_EQ(Groups().State(), dsEdit);
            EXPECT_EQ(Groups().FieldByName(u"GRUPADI"_s).AsString(), u"Mutfak 2"_s);
            break;
        case Write::Delete:
            EXPECT_THROW(Groups().Delete(), EAbort);
            EXPECT_EQ(Groups().State(), dsBrowse);
            EXPECT_EQ(Groups().RecordCount(), rows);
            EXPECT_EQ(Groups().FieldByName(u"GGRUPID"_s).AsInteger(), mMutfak);
            break;
        }
        EXPECT_EQ(GroupNames(), namesBefore);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MASALAR"_s), 0);
        EXPECT_FALSE(Main().InTransaction());
        EXPECT_EQ(Dialogs().Errors(), QStringList{kRefusal});

        // Corrected (here: the check lets it pass), the same row posts.
        refuse = false;
        switch (refusal.write) {
        case Write::Insert: {
            Groups().Post();
            const int id = int(Groups().FieldByName(u"GGRUPID"_s).AsInteger());
            EXPECT_EQ(Scalar(u"SELECT GRUPADI FROM GARSONGRUP WHERE GGRUPID = ?"_s, {id}).toString(), u"Bar"_s);
            Groups().Delete();
            break;
        }
        case Write::Update:
            Groups().Post();
            EXPECT_EQ(Scalar(u"SELECT GRUPADI FROM GARSONGRUP WHERE GGRUPID = ?"_s, {mMutfak}).toString(),
                      u"Mutfak 2"_s);
            Groups().Edit();
            Groups().FieldByName(u"GRUPADI"_s).SetAsString(u"Mutfak"_s);
            Groups().Post();
            break;
        case Write::Delete:
            Groups().Delete();
            EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSONGRUP WHERE GGRUPID = ?"_s, {mMutfak}), 0);
            EXPECT_EQ(Groups().RecordCount(), rows - 1);
            Groups().Append();
            Groups().FieldByName(u"GRUPADI"_s).SetAsString(u"Mutfak"_s);
            Groups().Post();
            mMutfak = int(Groups().FieldByName(u"GGRUPID"_s).AsInteger());
            break;
        }
        EXPECT_EQ(Dialogs().Errors(), QStringList{kRefusal});
    }
}

// A failure of an after-hook that is not a refusal reaches the caller as it is (no message
// of its own), and the row's statement goes with the rollback.
TEST_P(PosDataSetTest, AnAfterHookFailureRollsBackTheRowAndReachesTheCaller)
{
    Groups().AfterWriteRow = [](TSorvanaDB& db, const TRowChange&) {
        db.Exec(u"INSERT INTO NOSUCHTABLE (X) VALUES (1)"_s);
    };
    Groups().Append();
    Groups().FieldByName(u"GRUPADI"_s).SetAsString(u"Bar"_s);
    const QVariant key = Groups().FieldByName(u"GGRUPID"_s).Value();
    EXPECT_THROW(Groups().Post(), EDatabaseError);
    EXPECT_EQ(Groups().State(), dsInsert);
    EXPECT_EQ(Groups().FieldByName(u"GGRUPID"_s).Value(), key);
    EXPECT_EQ(GroupNames(), (QStringList{u"Servis"_s, u"Mutfak"_s}));
    EXPECT_FALSE(Main().InTransaction());
    EXPECT_TRUE(Dialogs().Errors().isEmpty());

    Groups().AfterWriteRow = nullptr;
    Groups().Post();
    EXPECT_EQ(GroupNames(), (QStringList{u"Servis"_s, u"Mutfak"_s, u"Bar"_s}));
}

// The audit row written after the row's statement belongs to the row's transaction: it is
// there when the row is, and gone when a later step fails.
TEST_P(PosDataSetTest, TheAuditRowOfTheAfterHookCommitsWithTheRow)
{
    bool failLater = false;
    Groups().AfterWriteRow = [&](TSorvanaDB& db, const TRowChange& change) {
        WriteAuditLogOrThrow(db, u"GARSONGRUP"_s, Groups().Value(change, u"GRUPADI"_s).toString(), u"GRUPEKLE"_s,
                             Groups().ChangeText(change, {u"GRUPADI"_s, u"SIFRE"_s}));
        if (failLater)
            throw EPosRefusal(kRefusal);
    };
    Groups().Append();
    Groups().FieldByName(u"GRUPADI"_s).SetAsString(u"Bar"_s);
    Groups().FieldByName(u"SIFRE"_s).SetAsString(u"1234"_s);
    Groups().Post();
    EXPECT_EQ(AuditRows(u"GARSONGRUP"_s), (QList<BackOfficeAuditRow>{{u"GRUPEKLE"_s, u"Bar"_s, u"GRUPADI: Bar"_s}}));

    failLater = true;
    Groups().Append();
    Groups().FieldByName(u"GRUPADI"_s).SetAsString(u"Teras"_s);
    EXPECT_THROW(Groups().Post(), EAbort);
    EXPECT_EQ(AuditRows(u"GARSONGRUP"_s).size(), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSONGRUP WHERE GRUPADI = 'Teras'"_s), 0);
}

// When the refusal is shown, the row's transaction and its locks are gone: another
// terminal can lock the table and write it from inside the message.
TEST_P(PosDataSetTest, TheRefusalIsShownOnlyAfterTheLockIsReleased)
{
    std::unique_ptr<TSorvanaDB> terminal2 = SecondConnection();
    // A lock still held would fail the second terminal's write instead of hanging the test.
    if (Backend() == SqlBackend::Postgres)
        terminal2->ExecNative(u"SET lock_timeout = '20s'"_s);
    WatchingDialogs dialogs;
    DialogsScope scope(dialogs);
    std::optional<bool> inTransaction;
    std::optional<QString> secondWrite;
    dialogs.whenShown = [&](const QString&) {
        inTransaction = Main().InTransaction();
        try {
            TransactionScope other(*terminal2);
            terminal2->Dialect().LockTable(*terminal2, u"GARSONGRUP"_s);
            terminal2->Exec(u"INSERT INTO GARSONGRUP (GRUPADI) VALUES ('Ikinci')"_s);
            other.Commit();
            secondWrite = u"yazıldı"_s;
        } catch (const ESystemError& error) {
            secondWrite = error.Message();
        }
    };
    Groups().BeforeWriteRow = [this](TSorvanaDB& db, const TRowChange& change) {
        db.Dialect().LockTable(db, u"GARSONGRUP"_s);
        if (db.Scalar(u"SELECT COUNT(*) FROM GARSONGRUP WHERE GRUPADI = ?"_s, {Groups().Value(change, u"GRUPADI"_s)})
                .toInt() > 0)
            throw EPosRefusal(u"Bu grup adı kullanılıyor."_s);
    };
    Groups().Append();
    Groups().FieldByName(u"GRUPADI"_s).SetAsString(u"Servis"_s);
    EXPECT_THROW(Groups().Post(), EAbort);
    EXPECT_EQ(dialogs.Errors(), QStringList{u"Bu grup adı kullanılıyor."_s});
    ASSERT_TRUE(inTransaction.has_value());
    EXPECT_FALSE(*inTransaction);
    EXPECT_EQ(secondWrite, std::optional<QString>(u"yazıldı"_s));
    EXPECT_EQ(GroupNames(), (QStringList{u"Servis"_s, u"Mutfak"_s, u"Ikinci"_s}));
}

// Inside a caller's transaction a refusal undoes the row only; what the caller wrote before
// stays for it to commit.
TEST_P(PosDataSetTest, InsideTheCallersTransactionARefusalUndoesOnlyTheRow)
{
    Groups().AfterWriteRow = [](TSorvanaDB&, const TRowChange&) { throw EPosRefusal(kRefusal); };
    TransactionScope caller(Main());
    WriteTable(Main(), u"1"_s);
    Groups().Append();
    Groups().FieldByName(u"GRUPADI"_s).SetAsString(u"Bar"_s);
    EXPECT_THROW(Groups().Post(), EAbort);
    EXPECT_TRUE(Main().InTransaction());
    caller.Commit();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MASALAR"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSONGRUP WHERE GRUPADI = 'Bar'"_s), 0);
}

// A framework user's change rows in LOG are written as a plain dataset writes them, with
// the hooks' rows beside them; a refused change leaves none.
TEST_P(PosDataSetTest, ChangeRowsInLogAreThoseOfAPlainDataSet)
{
    Main().Exec(u"INSERT INTO GARSON (GKODU, GADI, GYETKI) VALUES ('01', 'Ali', '1'), ('02', 'Ali', '1')"_s);
    Main().eUserCode = u"MUDUR (KASA1)"_s;
    const auto change = [](TDDSet& waiters, const QString& code) {
        waiters.Open();
        ASSERT_TRUE(waiters.Locate(u"GKODU"_s, code));
        waiters.Edit();
        waiters.FieldByName(u"GADI"_s).SetAsString(u"Veli"_s);
        waiters.FieldByName(u"GSIFRE"_s).SetAsString(u"h1$gizli"_s);
        waiters.Post();
    };
    TDDSet plain(&Main());
    plain.eTableName = u"GARSON"_s;
    change(plain, u"01"_s);
    change(Waiters(), u"02"_s);

    QList<QStringList> rows;
    QSqlQuery query =
        Main().Exec(u"SELECT ISLEM, [TABLE], KAYITNO, DEGISIKLIK, ICERIK1, [USER] FROM LOG ORDER BY LOGID"_s);
    while (Main().Next(query)) {
        QStringList row;
        for (int i = 0; i < 6; ++i)
            row.append(query.value(i).toString());
        rows.append(row);
    }
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1], rows[1][1]);
    EXPECT_EQ(rows[0][0], rows[1][0]);
    EXPECT_EQ(rows[0][3], rows[1][3]);
    // The content lists every column of the row: the same but for the key and the waiter's ID.
    const auto line = [](const QString& field, const QVariant& value) {
        return field.leftJustified(12, u' ') + u": "_s + value.toString();
    };
    QString expected = rows[0][4];
    expected.replace(line(u"GKODU"_s, u"01"_s), line(u"GKODU"_s, u"02"_s));
    expected.replace(line(u"ID"_s, Scalar(u"SELECT ID FROM GARSON WHERE GKODU = '01'"_s)),
                     line(u"ID"_s, Scalar(u"SELECT ID FROM GARSON WHERE GKODU = '02'"_s)));
    EXPECT_EQ(rows[1][4], expected);
    EXPECT_EQ(rows[0][5], rows[1][5]);
    EXPECT_FALSE(rows[1][3].contains(u"gizli"_s));
    EXPECT_FALSE(rows[1][4].contains(u"gizli"_s));

    Waiters().BeforeWriteRow = [](TSorvanaDB&, const TRowChange&) { throw EPosRefusal(kRefusal); };
    Waiters().Edit();
    Waiters().FieldByName(u"GADI"_s).SetAsString(u"Can"_s);
    EXPECT_THROW(Waiters().Post(), EAbort);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM LOG"_s), 2);
    Main().eUserCode.clear();
}

// Held changes would be written without their checks: a dataset with hooks refuses to
// hold them, and writes nothing; without hooks it holds them as any dataset does.
TEST_P(PosDataSetTest, HeldChangesAreRefusedWhileTheRowHasChecks)
{
    int checked = 0;
    Groups().BeforeWriteRow = [&](TSorvanaDB&, const TRowChange&) { ++checked; };
    Groups().SetLockType(ltBatchOptimistic);
    Groups().Append();
    Groups().FieldByName(u"GRUPADI"_s).SetAsString(u"Bar"_s);
    EXPECT_THROW(Groups().Post(), ESystemError);
    Groups().Cancel();
    ASSERT_TRUE(Groups().Locate(u"GGRUPID"_s, mServis));
    EXPECT_THROW(Groups().Delete(), ESystemError);
    EXPECT_EQ(Groups().PendingCount(), 0);
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(GroupNames(), (QStringList{u"Servis"_s, u"Mutfak"_s}));

    Groups().BeforeWriteRow = nullptr;
    Groups().Delete();
    Groups().UpdateBatch();
    EXPECT_EQ(GroupNames(), QStringList{u"Mutfak"_s});
}

struct ChangeTextCase
{
    const char* name;
    Write write;
    QString gadi;
    QString gyetki;
    QString gsifre;
    QString depkodu;
    QString expected;
};

// What the hooks read of a change: new and old values, which fields changed, and the change
// text without secrets, cut at 100 characters.
TEST_P(PosDataSetTest, TheHooksReadTheChangesValuesAndText)
{
    Main().Exec(u"INSERT INTO GARSON (GKODU, GADI, GYETKI, GSIFRE) VALUES ('01', 'Ali', '1', 'h1$eski')"_s);
    const QString longName = QString(25, u'Ş');
    const QString departments = QStringList(40, u"01"_s).join(u',');
    const ChangeTextCase cases[] = {
        {"Update", Write::Update, u"Veli"_s, u"9"_s, u"h1$yeni"_s, {}, u"GADI: Ali→Veli, GYETKI: 1→9"_s},
        {"OnlySecret", Write::Update, u"Ali"_s, u"1"_s, u"h1$başka"_s, {}, QString()},
        {"Insert", Write::Insert, u"Cem"_s, u"5"_s, u"h1$yeni"_s, {}, u"GKODU: 02, GADI: Cem, GYETKI: 5"_s},
        {"Delete", Write::Delete, {}, {}, {}, {}, QString()},
        {"Long", Write::Update, longName, u"9"_s, {}, departments,
         (u"GADI: Ali→"_s + longName + u", GYETKI: 1→9, DEPKODU: →"_s + departments)},
    };
    Waiters().Open();
    for (const ChangeTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<TRowChange> seen;
        Waiters().AfterWriteRow = [&](TSorvanaDB&, const TRowChange& change) { seen = change; };
        if (c.write == Write::Insert) {
            Waiters().Append();
            Waiters().FieldByName(u"GKODU"_s).SetAsString(u"02"_s);
        } else {
            ASSERT_TRUE(Waiters().Locate(u"GKODU"_s, u"01"_s));
            if (c.write == Write::Update)
                Waiters().Edit();
        }
        if (c.write == Write::Delete) {
            Waiters().Delete();
        } else {
            Waiters().FieldByName(u"GADI"_s).SetAsString(c.gadi);
            Waiters().FieldByName(u"GYETKI"_s).SetAsString(c.gyetki);
            if (!c.gsifre.isEmpty())
                Waiters().FieldByName(u"GSIFRE"_s).SetAsString(c.gsifre);
            if (!c.depkodu.isEmpty())
                Waiters().FieldByName(u"DEPKODU"_s).SetAsString(c.depkodu);
            Waiters().Post();
        }
        ASSERT_TRUE(seen.has_value());
        const QStringList fields{u"GKODU"_s, u"GADI"_s, u"GSIFRE"_s, u"GYETKI"_s, u"DEPKODU"_s};
        const QString text = Waiters().ChangeText(*seen, fields);
        EXPECT_EQ(text, c.expected.left(100));
        EXPECT_LE(text.size(), 100);
        EXPECT_FALSE(text.contains(u"h1$"_s));
        switch (c.write) {
        case Write::Update:
            EXPECT_EQ(Waiters().Value(*seen, u"gadi"_s).toString(), c.gadi);
            EXPECT_EQ(Waiters().Old(*seen, u"GADI"_s).toString(), u"Ali"_s);
            EXPECT_EQ(Waiters().Changed(*seen, u"GADI"_s), c.gadi != u"Ali"_s);
            EXPECT_EQ(Waiters().Changed(*seen, u"GSIFRE"_s), !c.gsifre.isEmpty());
            EXPECT_FALSE(Waiters().Changed(*seen, u"GKODU"_s));
            // Back as it was for the next case.
            Waiters().Edit();
            Waiters().FieldByName(u"GADI"_s).SetAsString(u"Ali"_s);
            Waiters().FieldByName(u"GYETKI"_s).SetAsString(u"1"_s);
            Waiters().FieldByName(u"DEPKODU"_s).Clear();
            Waiters().Post();
            break;
        case Write::Insert:
            EXPECT_EQ(Waiters().Value(*seen, u"GADI"_s).toString(), u"Cem"_s);
            EXPECT_TRUE(Waiters().Old(*seen, u"GADI"_s).isNull());
            EXPECT_TRUE(Waiters().Changed(*seen, u"GADI"_s));
            EXPECT_FALSE(Waiters().Changed(*seen, u"DEPKODU"_s));
            Waiters().AfterWriteRow = nullptr;
            Waiters().Delete();
            break;
        case Write::Delete:
            EXPECT_EQ(Waiters().Value(*seen, u"GADI"_s).toString(), u"Ali"_s);
            EXPECT_EQ(Waiters().Old(*seen, u"GADI"_s).toString(), u"Ali"_s);
            EXPECT_FALSE(Waiters().Changed(*seen, u"GADI"_s));
            Waiters().AfterWriteRow = nullptr;
            Waiters().Append();
            Waiters().FieldByName(u"GKODU"_s).SetAsString(u"01"_s);
            Waiters().FieldByName(u"GADI"_s).SetAsString(u"Ali"_s);
            Waiters().FieldByName(u"GYETKI"_s).SetAsString(u"1"_s);
            Waiters().Post();
            break;
        }
        EXPECT_TRUE(Waiters().Value(*seen, u"NOSUCHFIELD"_s).isNull());
    }
}

KAVIX_BOTH_BACKENDS(PosDataSetTest);

// The back-office fixture's rows are those the windows read: a product with its recipe by
// ids and codes, a hall's table with an open bill, a group's right, and a second terminal
// that sees them.
class BackOfficeFixtureTest : public BackOfficeTest
{
};

TEST_P(BackOfficeFixtureTest, TheFixtureWritesTheRowsTheWindowsRead)
{
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPART"_s) + Count(u"SELECT COUNT(*) FROM GARSON"_s), 0);
    Group(u"0'1"_s, u"Yemek"_s);
    Card(1, u"0'1"_s, u"0'102"_s, u"Köfte"_s, 100, 10, 27, 30);
    Card(2, u"0'1"_s, u"0'101"_s, u"Pilav"_s, 20);
    Ingredient(7, u"H7"_s, u"Kıyma"_s, 250);
    Recipe(1, 7, 0.15);
    EXPECT_EQ(Codes(u"0'1"_s), (QStringList{u"0'101"_s, u"0'102"_s}));
    EXPECT_EQ(Scalar(u"SELECT URUNKODU FROM RECETE WHERE URUNID = 1 AND STOKID = 7"_s).toString(), u"0'102"_s);
    EXPECT_EQ(Scalar(u"SELECT STOKKODU FROM RECETE WHERE URUNID = 1"_s).toString(), u"H7"_s);
    EXPECT_EQ(Scalar(u"SELECT TURU FROM STOK WHERE STOKID = 1"_s).toString(), u"Mamul"_s);

    Hall(u"01"_s, u"Restoran"_s);
    Hall(u"02"_s, u"Bar"_s, QVariant());
    EXPECT_GT(Table(u"01"_s, u"5"_s), 0);
    EXPECT_EQ(OpenBill(u"01"_s, u"5"_s), 1);
    EXPECT_EQ(OpenBill(u"01"_s, u"6"_s), 2);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPART WHERE TUR = 'B' AND ISLEMTURU IS NULL"_s), 1);

    const int group = WaiterGroup(u"Servis"_s);
    Right(group, u"CEK KAPAT"_s, true);
    EXPECT_EQ(Count(u"SELECT YETKIVAR FROM GARSONGRUPYETKI WHERE GGRUPID = ? AND ISLEMADI = 'CEK KAPAT'"_s, {group}),
              1);
    WriteAuditLogOrThrow(Main(), u"GARSONGRUP"_s, u"Servis"_s, u"GRUPEKLE"_s, u"GRUPADI: Servis"_s);
    EXPECT_EQ(AuditRows(u"GARSONGRUP"_s),
              (QList<BackOfficeAuditRow>{{u"GRUPEKLE"_s, u"Servis"_s, u"GRUPADI: Servis"_s}}));
    EXPECT_TRUE(AuditRows(u"MASALAR"_s).isEmpty());

    Terminal second = TwoTerminals();
    EXPECT_EQ(second.db->Scalar(u"SELECT COUNT(*) FROM STOK"_s).toInt(), 3);
    EXPECT_EQ(FDM, &Fdm());
}

KAVIX_BOTH_BACKENDS(BackOfficeFixtureTest);

} // namespace
