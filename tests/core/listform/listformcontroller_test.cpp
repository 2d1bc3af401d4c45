/*
 * Drives a ListFormController over a stock list held in a real database and checks what it leaves
 * in the data set, the tables, the dialogs and the signals. The fixture builds and fills the
 * tables, opens the list and records page, close and hide requests in lists that the tests
 * compare. No form is attached, so a requested page is merely noted, and a test that needs the
 * record page calls SetPage itself. Answers to questions are queued in the scripted dialogs before
 * the command that asks them. Stored results are read with direct SQL, which tells saved rows from
 * edits still held in a data set.
 */
#include "listformcontroller.h"

#include "appglobals.h"
#include "configtable.h"
#include "eabort.h"
#include "formdesign.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tdatasource.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A stock list with its movement lines on the record page, as a list form holds them.
class ListFormControllerDb : public ConfigTest
{
protected:
    // The base set-up may skip or fail, and that returns only from the base function, so the state
    // is tested here before any table is touched. Tables are created and filled parents first,
    // because STOK refers to GRUP and STOKHAR refers to STOK.
    void SetUp() override
    {
        ConfigTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("FORMLAR")}, Db());
        // Left empty here: tests that depend on a particular next key insert their own counter
        // row.
        Db().Exec(u"CREATE TABLE SAYACLAR (TABLENAME NVARCHAR(50) NOT NULL PRIMARY KEY, SIRANO INT)"_s);
        Db().Exec(u"CREATE TABLE GRUP (GRUPID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(20))"_s);
        // STOK can clash in two ways: on its primary key STOKID and, through the index below, on
        // KODU. The tests expect a different outcome for each. GRUPID, OTOIDNO, ID and NOTLAR are
        // there for the copy test.
        Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20) NOT NULL, "
                  u"ADI NVARCHAR(50), GRUPID INT REFERENCES GRUP (GRUPID), OTOIDNO INT, ID INT, NOTLAR NVARCHAR(50))"_s);
        Db().Exec(u"CREATE UNIQUE INDEX STOK_KODU ON STOK (KODU)"_s);
        Db().Exec(u"CREATE TABLE STOKHAR (STOKHARID INT NOT NULL PRIMARY KEY, STOKID INT NOT NULL "
                  u"REFERENCES STOK (STOKID), MIKTAR FLOAT NOT NULL)"_s);
        Db().Exec(u"INSERT INTO GRUP (GRUPID, ADI) VALUES (1, 'İçecek')"_s);
        Db().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, GRUPID, OTOIDNO, ID, NOTLAR) "
                  u"VALUES (5, 'S5', 'Çay', 1, 7, 8, 'sıcak')"_s);
        Db().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI) VALUES (6, 'S6', 'Su')"_s);
        Db().Exec(u"INSERT INTO STOKHAR (STOKHARID, STOKID, MIKTAR) VALUES (1, 5, 2)"_s);

        mList = Make(u"STOK"_s, u"STOKID"_s);
        mC.SetFormName(u"FStokListe"_s);
        mC.SetCaption(u"Stok Kartları"_s);
        mC.SetListDataSet(mList);
        // Connected before any command runs, so the lists hold the full sequence of requests and a
        // test can compare them whole.
        QObject::connect(&mC, &ListFormController::PageRequested, [this](ListPage page) { mPages.append(page); });
        QObject::connect(&mC, &ListFormController::CloseRequested, [this](int result) { mClosed.append(result); });
        QObject::connect(&mC, &ListFormController::HideRequested, [this] { ++mHidden; });
        mList->Open();
    }

    // The returned pointer is owned by mDataSets and must not be deleted. It stays valid when the
    // vector grows, since only the unique_ptr moves, not the data set. The caller sets any further
    // properties and opens it.
    TDDSet* Make(const QString& table, const QString& order)
    {
        mDataSets.push_back(std::make_unique<TDDSet>(&Db()));
        TDDSet* ds = mDataSets.back().get();
        ds->eTableName = table;
        ds->eOrder = order;
        return ds;
    }

    // The movement lines of the current stock on the record page.
    TDDSet* Lines()
    {
        // The filter takes :STOKID from the list's current row through the master source, so the
        // lines shown depend on where the list stands. Call this once per test: a second call
        // replaces mListSource and destroys the source the earlier lines are attached to.
        TDDSet* lines = Make(u"STOKHAR"_s, u"STOKHARID"_s);
        mListSource = std::make_unique<TDataSource>(mList);
        lines->eMasterDetayFilter = u"STOKID=:STOKID"_s;
        lines->SetMasterSource(mListSource.get());
        mC.SetRecordDataSet(lines);
        mC.SetRecordGridShown(true);
        lines->Open();
        return lines;
    }

    // Counts rows in the database, so edits and deletions still held in a data set do not show.
    // Both arguments go into the SQL as text; the default condition counts the whole table.
    int Count(const QString& table, const QString& where = u"1=1"_s)
    {
        return Db().Scalar(u"SELECT COUNT(*) FROM %1 WHERE %2"_s.arg(table, where)).toInt();
    }

    // The column name is pasted into the SQL because a name cannot be bound; the key is bound as a
    // parameter.
    QString Stored(const QString& column, int stokId)
    {
        return Db().Scalar(u"SELECT %1 FROM STOK WHERE STOKID = ?"_s.arg(column), {stokId}).toString();
    }

    // Members are destroyed in reverse order, so the order here matters: mScope goes before the
    // mDialogs it refers to, and mC goes before the list source and the data sets it works on.
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
    std::vector<std::unique_ptr<TDDSet>> mDataSets;
    std::unique_ptr<TDataSource> mListSource;
    TDDSet* mList = nullptr;
    ListFormController mC;
    QList<ListPage> mPages;
    QList<int> mClosed;
    int mHidden = 0;
};

// Follows one record from Add to Save: insert state and a request for the record page, then browse
// state, a stored row and a request for the list page.
TEST_P(ListFormControllerDb, AddedRecordIsSavedAndTheListComesBack)
{
    mC.Add();
    EXPECT_EQ(mList->State(), dsInsert);
    EXPECT_EQ(mPages, QList<ListPage>{ListPage::Record});
    mC.SetPage(ListPage::Record);
    EXPECT_TRUE(mC.Enabled(ListAction::AKaydet));
    // The key is already in the field after Add, before anything is saved. It is read rather than
    // assumed, as no counter row was set up.
    const int key = mList->FieldByName(u"STOKID"_s).AsInteger();
    mList->FieldByName(u"KODU"_s).SetAsString(u"S7"_s);
    mList->FieldByName(u"ADI"_s).SetAsString(u"Ayran"_s);
    EXPECT_TRUE(mC.Save());
    EXPECT_EQ(mList->State(), dsBrowse);
    EXPECT_EQ(Stored(u"ADI"_s, key), u"Ayran"_s);
    EXPECT_EQ(mPages.last(), ListPage::List);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
    // The list writes at once again once the save is done.
    EXPECT_EQ(mList->LockType(), ltOptimistic);
}

// Cancel returns true when the edit has been dropped and false when the user chose to go on. The
// three rounds cover an untouched record, a changed one answered with no, and the same one
// answered with yes.
TEST_P(ListFormControllerDb, CancelAsksOnlyAboutChangesAndKeepsThemOnNo)
{
    mC.Edit();
    mC.SetPage(ListPage::Record);
    // Nothing changed yet: no question.
    EXPECT_TRUE(mC.Cancel());
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
    EXPECT_EQ(mList->State(), dsBrowse);

    mC.Edit();
    mList->FieldByName(u"ADI"_s).SetAsString(u"Demli Çay"_s);
    mDialogs.QueueConfirm(false);
    EXPECT_FALSE(mC.Cancel());
    EXPECT_EQ(mDialogs.Questions().value(0), u"Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?"_s);
    EXPECT_EQ(mList->State(), dsEdit);
    // After a no, the typed value must survive in the field as well as the edit state.
    EXPECT_EQ(mList->FieldByName(u"ADI"_s).AsString(), u"Demli Çay"_s);
    mDialogs.QueueConfirm(true);
    EXPECT_TRUE(mC.Cancel());
    EXPECT_EQ(mList->FieldByName(u"ADI"_s).AsString(), u"Çay"_s);
    EXPECT_EQ(Stored(u"ADI"_s, 5), u"Çay"_s);
    EXPECT_EQ(mPages.last(), ListPage::List);
}

// Runs each command with one right removed. The command itself must refuse with a message and
// EAbort, whether or not a button was disabled beforehand.
TEST_P(ListFormControllerDb, EveryCommandChecksItsRightWhenItRuns)
{
    struct Case
    {
        const char* what;
        // Switches off one right in a default set; run then calls the command that right governs,
        // and what labels the case in a failure message.
        std::function<void(ListFormRights&)> take;
        std::function<void(ListFormController&)> run;
    };
    const QList<Case> cases{
        {"add", [](ListFormRights& r) { r.Ekle = false; }, [](ListFormController& c) { c.Add(); }},
        {"edit", [](ListFormRights& r) { r.Yenile = false; }, [](ListFormController& c) { c.Edit(); }},
        {"delete", [](ListFormRights& r) { r.Sil = false; }, [](ListFormController& c) { c.Delete({}); }},
        {"copy", [](ListFormRights& r) { r.Cogalt = false; }, [](ListFormController& c) { c.Copy(); }},
        {"pick", [](ListFormRights& r) { r.Sec = false; }, [](ListFormController& c) { c.Pick(); }},
    };
    for (const Case& c : cases) {
        ListFormRights rights;
        c.take(rights);
        // Replaces the whole set, so the right removed by the previous case is back and just one
        // is missing at a time. Clearing the dialogs lets the check below expect exactly one
        // error.
        mC.SetRights(rights);
        mDialogs.Clear();
        EXPECT_THROW(c.run(mC), EAbort) << c.what;
        EXPECT_EQ(mDialogs.Errors(), QStringList{u"Yetkiniz Yok"_s}) << c.what;
        EXPECT_EQ(mList->State(), dsBrowse) << c.what;
    }
    EXPECT_EQ(Count(u"STOK"_s), 2);
    EXPECT_TRUE(mPages.isEmpty());

    // A right taken away while the record is open refuses its save.
    mC.SetRights({});
    // Default rights allow the edit to begin; the right is withdrawn only after the field has
    // changed. Save must check again, throw, leave the stored name as Çay and keep the record in
    // edit.
    mC.Edit();
    mList->FieldByName(u"ADI"_s).SetAsString(u"Demli Çay"_s);
    ListFormRights noEdit;
    noEdit.Yenile = false;
    mC.SetRights(noEdit);
    EXPECT_FALSE(mC.Enabled(ListAction::AYenile));
    EXPECT_THROW(mC.Save(), EAbort);
    EXPECT_EQ(Stored(u"ADI"_s, 5), u"Çay"_s);
    EXPECT_EQ(mList->State(), dsEdit);
    // Ends the edit on the data set directly, without going through the controller.
    mList->Cancel();
}

// Covers two reasons for refusal: a read-only form, where Add and Edit give differently worded
// messages, and a list without rows, where Edit and View give the same one.
TEST_P(ListFormControllerDb, ReadOnlyFormsAndEmptyListsAreRefused)
{
    mC.SetReadOnly(true);
    EXPECT_FALSE(mC.Enabled(ListAction::AEkle));
    EXPECT_THROW(mC.Add(), EAbort);
    EXPECT_THROW(mC.Edit(), EAbort);
    EXPECT_EQ(mDialogs.Errors(), (QStringList{u"Sadece Okuma Modu Aktif"_s, u"Sadece Okuma Modu"_s}));
    mC.SetReadOnly(false);
    mDialogs.Clear();
    // The list is closed and reopened around the filter change; 1=0 matches no row, which gives an
    // empty list without deleting data.
    mList->Close();
    mList->eFilter = u"1=0"_s;
    mList->Open();
    EXPECT_THROW(mC.Edit(), EAbort);
    EXPECT_THROW(mC.View(), EAbort);
    EXPECT_EQ(mDialogs.Errors(), (QStringList{u"Kayıt Yok!"_s, u"Kayıt Yok!"_s}));
}

// KODU is filled and ADI is not, so the message must name ADI, and by its display label. The
// refusal is an EAbort, not a false result, and the insert stays open: once ADI is filled the same
// record saves and the count goes from 2 to 3.
TEST_P(ListFormControllerDb, RequiredFieldStopsTheSaveAndKeepsTheRecord)
{
    mC.SetRequiredFields(u"KODU,ADI,"_s);
    mList->FieldByName(u"ADI"_s).SetDisplayLabel(u"Stok Adı"_s);
    mC.Add();
    mList->FieldByName(u"KODU"_s).SetAsString(u"S7"_s);
    EXPECT_THROW(mC.Save(), EAbort);
    EXPECT_EQ(mDialogs.Errors().value(0),
              u"Stok Adı Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"_s);
    EXPECT_EQ(mList->State(), dsInsert);
    EXPECT_EQ(Count(u"STOK"_s), 2);
    mList->FieldByName(u"ADI"_s).SetAsString(u"Ayran"_s);
    EXPECT_TRUE(mC.Save());
    EXPECT_EQ(Count(u"STOK"_s), 3);
}

TEST_P(ListFormControllerDb, AFailingLineSavesNothingAndKeepsEveryEdit)
{
    TDDSet* lines = Lines();
    mC.Add();
    mC.SetPage(ListPage::Record);
    const int key = mList->FieldByName(u"STOKID"_s).AsInteger();
    mList->FieldByName(u"KODU"_s).SetAsString(u"S7"_s);
    mList->FieldByName(u"ADI"_s).SetAsString(u"Ayran"_s);
    // The same command now adds a movement line, because the record page is current and its grid
    // is shown. The first Add, on the list page, created the stock.
    mC.Add();
    ASSERT_EQ(lines->State(), dsInsert);
    lines->FieldByName(u"STOKHARID"_s).SetAsInteger(10);
    lines->FieldByName(u"MIKTAR"_s).SetAsFloat(3);
    lines->Post();
    mC.Add();
    // The key of another stock's line: the database refuses it.
    lines->FieldByName(u"STOKHARID"_s).SetAsInteger(1);
    lines->FieldByName(u"MIKTAR"_s).SetAsFloat(1);
    lines->Post();

    // A refusal by the database comes back as false with a message, unlike missing rights or
    // required fields, which throw EAbort. The unchanged counts, 2 stocks and 1 line, show that
    // nothing was half saved.
    EXPECT_FALSE(mC.Save());
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Kayıt yapılamadı : Bu anahtarla bir kayıt zaten var."_s});
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
    EXPECT_EQ(Count(u"STOK"_s), 2);
    EXPECT_EQ(Count(u"STOKHAR"_s), 1);
    // The record and its lines are still there to be put right.
    EXPECT_EQ(mList->FieldByName(u"STOKID"_s).AsInteger(), key);
    EXPECT_EQ(mList->FieldByName(u"ADI"_s).AsString(), u"Ayran"_s);
    EXPECT_EQ(lines->RecordCount(), 2);
    EXPECT_TRUE(mC.Enabled(ListAction::AKaydet));
    // No return to the list may have been requested, since the user still has to correct the
    // record.
    EXPECT_TRUE(mPages.isEmpty() || mPages.last() == ListPage::Record);

    // Changing the one clashing key from 1 to 11 is enough. The second Save then stores the stock
    // and both lines, 10 and 11, under the stock's key.
    ASSERT_TRUE(lines->Locate(u"STOKHARID"_s, 1));
    lines->Edit();
    lines->FieldByName(u"STOKHARID"_s).SetAsInteger(11);
    lines->Post();
    EXPECT_TRUE(mC.Save());
    EXPECT_EQ(Stored(u"ADI"_s, key), u"Ayran"_s);
    EXPECT_EQ(Count(u"STOKHAR"_s, u"STOKID = %1"_s.arg(key)), 2);
    EXPECT_EQ(mList->LockType(), ltOptimistic);
}

// A clash on the counter key is the program's own matter and is solved silently, while a clash on
// a value the user typed is reported.
TEST_P(ListFormControllerDb, DuplicateCounterKeyIsRepairedWithoutAQuestion)
{
    // A counter left behind the table, as after rows written by another program.
    Db().Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('STOK', 5)"_s);
    TDDSet* lines = Lines();
    mC.Add();
    mC.SetPage(ListPage::Record);
    // The counter hands out 5, which the existing stock 5 already uses, so the coming Save is
    // bound to clash.
    ASSERT_EQ(mList->FieldByName(u"STOKID"_s).AsInteger(), 5);
    mList->FieldByName(u"KODU"_s).SetAsString(u"S7"_s);
    mC.Add();
    lines->FieldByName(u"STOKHARID"_s).SetAsInteger(10);
    lines->FieldByName(u"MIKTAR"_s).SetAsFloat(3);
    lines->Post();
    EXPECT_TRUE(mC.Save());
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
    // 5 and 6 are taken, so the record ends up under 7.
    EXPECT_EQ(Stored(u"KODU"_s, 7), u"S7"_s);
    // The line follows its record's new key.
    EXPECT_EQ(Count(u"STOKHAR"_s, u"STOKID = 7"_s), 1);

    // A clash that is no counter's (the code) is only reported, and the record is kept.
    mC.Add();
    // S5 belongs to stock 5 and breaks the unique index on KODU, which a new STOKID cannot cure.
    // The count stays at 3: the two initial stocks and S7.
    mList->FieldByName(u"KODU"_s).SetAsString(u"S5"_s);
    EXPECT_FALSE(mC.Save());
    EXPECT_EQ(mDialogs.Errors().value(0), u"Kayıt yapılamadı : Bu anahtarla bir kayıt zaten var."_s);
    EXPECT_EQ(mList->FieldByName(u"KODU"_s).AsString(), u"S5"_s);
    EXPECT_EQ(Count(u"STOK"_s), 3);
}

// Delete returns the number of rows removed: 0 after a no, 2 after a yes. The list stands on stock
// 9, which is also in the selection, and it is counted once.
TEST_P(ListFormControllerDb, DeleteAsksWithTheCountAndDeletesTheSelection)
{
    Db().Exec(u"INSERT INTO STOK (STOKID, KODU) VALUES (9, 'S9')"_s);
    // Reopened so that the list holds the row just inserted by SQL and can give a bookmark for it.
    mList->Close();
    mList->Open();
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 6));
    const TBookmark six = mList->GetBookmark();
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 9));
    const TBookmark nine = mList->GetBookmark();

    mDialogs.QueueConfirm(false);
    EXPECT_EQ(mC.Delete({six, nine}), 0);
    EXPECT_EQ(mDialogs.Questions().value(0), u"2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s);
    EXPECT_EQ(Count(u"STOK"_s), 3);

    mDialogs.QueueConfirm(true);
    EXPECT_EQ(mC.Delete({six, nine}), 2);
    EXPECT_EQ(Count(u"STOK"_s), 1);
    EXPECT_EQ(mList->RecordCount(), 1);
    EXPECT_EQ(mList->LockType(), ltOptimistic);
}

// Here the focused row is not in the selection: stock 9 is selected and the list stands on 6. Both
// are counted in the question and both are deleted, leaving only stock 5.
TEST_P(ListFormControllerDb, OneSelectedRowAndTheFocusedOneGoTogether)
{
    Db().Exec(u"INSERT INTO STOK (STOKID, KODU) VALUES (9, 'S9')"_s);
    mList->Close();
    mList->Open();
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 9));
    const TBookmark nine = mList->GetBookmark();
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 6));
    mDialogs.QueueConfirm(true);
    EXPECT_EQ(mC.Delete({nine}), 2);
    EXPECT_EQ(mDialogs.Questions().value(0), u"2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s);
    EXPECT_EQ(Count(u"STOK"_s), 1);
}

// Stock 6 could be deleted by itself, but stock 5 is held by a movement line. The two go together
// or not at all, so both must remain.
TEST_P(ListFormControllerDb, DeletingAReferredRowNamesTheTableAndDeletesNothing)
{
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 6));
    const TBookmark six = mList->GetBookmark();
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 5));
    const TBookmark five = mList->GetBookmark();
    mDialogs.QueueConfirm(true);
    EXPECT_THROW(mC.Delete({five, six}), EAbort);
    EXPECT_EQ(mDialogs.Errors().value(0),
              u"Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: STOKHAR"_s);
    EXPECT_EQ(Count(u"STOK"_s), 2);
    EXPECT_EQ(mList->RecordCount(), 2);
    // No deletion may stay waiting in the data set, or a later save could carry it out.
    EXPECT_EQ(mList->PendingCount(), 0);
    EXPECT_EQ(mList->LockType(), ltOptimistic);
}

// On the record page Delete acts on the current line of the grid, with its own question. The line
// leaves the grid at once, but its row stays in STOKHAR until Save.
TEST_P(ListFormControllerDb, RecordGridRowsAreDeletedAfterAQuestionAndSavedWithTheRecord)
{
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 5));
    // The list must stand on stock 5 by now, the one stock with a line, for the count of 1 to
    // hold.
    TDDSet* lines = Lines();
    ASSERT_EQ(lines->RecordCount(), 1);
    mC.Edit();
    mC.SetPage(ListPage::Record);
    mDialogs.QueueConfirm(false);
    EXPECT_EQ(mC.Delete({}), 0);
    EXPECT_EQ(mDialogs.Questions().value(0), u"Seçili Satır Silinecektir ; Emin misiniz ?"_s);
    EXPECT_EQ(lines->RecordCount(), 1);
    mDialogs.QueueConfirm(true);
    EXPECT_EQ(mC.Delete({}), 1);
    EXPECT_EQ(Count(u"STOKHAR"_s), 1) << "held until the record is saved";
    EXPECT_TRUE(mC.Save());
    EXPECT_EQ(Count(u"STOKHAR"_s), 0);
}

// Ordinary values are copied, including the reference GRUPID. STOKID gets a new key, and OTOIDNO
// and ID come out empty although stock 5 holds 7 and 8 there. NOTLAR is empty because it was named
// with AddCloneIgnore.
TEST_P(ListFormControllerDb, CopyLeavesKeysAndIgnoredFieldsEmpty)
{
    // Fixes the next key, so the copy can be expected under 7.
    Db().Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('STOK', 7)"_s);
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 5));
    mC.AddCloneIgnore(u"NOTLAR"_s);
    mC.Copy();
    EXPECT_EQ(mPages, QList<ListPage>{ListPage::Record});
    ASSERT_EQ(mList->State(), dsInsert);
    EXPECT_EQ(mList->FieldByName(u"STOKID"_s).AsInteger(), 7);
    EXPECT_EQ(mList->FieldByName(u"KODU"_s).AsString(), u"S5"_s);
    EXPECT_EQ(mList->FieldByName(u"ADI"_s).AsString(), u"Çay"_s);
    EXPECT_EQ(mList->FieldByName(u"GRUPID"_s).AsInteger(), 1);
    EXPECT_TRUE(mList->FieldByName(u"OTOIDNO"_s).IsNull());
    EXPECT_TRUE(mList->FieldByName(u"ID"_s).IsNull());
    EXPECT_TRUE(mList->FieldByName(u"NOTLAR"_s).IsNull());
    // KODU was copied as S5, which the unique index would refuse, so it needs a new value before
    // the save.
    mList->FieldByName(u"KODU"_s).SetAsString(u"S5K"_s);
    EXPECT_TRUE(mC.Save());
    EXPECT_EQ(Stored(u"ADI"_s, 7), u"Çay"_s);
}

// Pick depends on the selection mode: without it the record page is requested and nothing closes;
// with it the form closes with PickModalResult and offers the current STOKID as text. The mode is
// switched off by the pick.
TEST_P(ListFormControllerDb, PickReturnsTheFirstFieldWithNinetyNine)
{
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 6));
    mC.Pick();
    EXPECT_EQ(mPages, QList<ListPage>{ListPage::Record}) << "outside selection mode a pick shows the record";
    mC.SetSelectMode(true);
    mC.Pick();
    EXPECT_EQ(mClosed, QList<int>{ListFormController::PickModalResult});
    EXPECT_EQ(mC.SelectedKey(), u"6"_s);
    EXPECT_TRUE(mC.Picked());
    EXPECT_FALSE(mC.SelectMode());
}

// A modal form that starts on the record page has no list to go back to: a successful save closes
// it with OkModalResult and leaves the new key in SelectedKey.
TEST_P(ListFormControllerDb, ARecordDialogEndsWithItsSave)
{
    mC.SetStartPage(ListPage::Record);
    mC.SetModal(true);
    mC.Add();
    mC.SetPage(ListPage::Record);
    const int key = mList->FieldByName(u"STOKID"_s).AsInteger();
    mList->FieldByName(u"KODU"_s).SetAsString(u"S7"_s);
    EXPECT_TRUE(mC.Save());
    EXPECT_EQ(mC.SelectedKey(), QString::number(key));
    EXPECT_EQ(mClosed, QList<int>{ListFormController::OkModalResult});

    // Esc without changes closes without a question.
    mClosed.clear();
    // The start page is still Record, so Kapat closes with 0. In the next test, where no start
    // page is set, the same command hides the form at first.
    mC.SetModal(false);
    mC.Kapat();
    EXPECT_EQ(mClosed, QList<int>{0});
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
}

// Without a stored setting Kapat hides the form; with "0" it closes with result 0, and a modal
// form closes with CancelModalResult.
TEST_P(ListFormControllerDb, CloseCommandHidesOrClosesByTheSetting)
{
    mC.Kapat();
    EXPECT_EQ(mHidden, 1);
    EXPECT_TRUE(mClosed.isEmpty());
    // Written after the first Kapat and effective on the second, so the setting must be read when
    // the command runs. The rest of the test depends on it, hence the ASSERT.
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Formlar Kapata Bastıgında Hafizada Kalsın"_s, u"0"_s));
    mC.Kapat();
    EXPECT_EQ(mHidden, 1);
    EXPECT_EQ(mClosed, QList<int>{0});
    mC.SetModal(true);
    mC.Kapat();
    EXPECT_EQ(mClosed.last(), ListFormController::CancelModalResult);
    // From the detail page Kapat asks for the list page, even though the form is still modal.
    mC.SetPage(ListPage::Detail);
    mC.Kapat();
    EXPECT_EQ(mPages.last(), ListPage::List);
}

// On the record page, yes means close and discard: the edit is cancelled and the stored name stays
// Çay. No makes CloseQuery return false with the typed value intact.
TEST_P(ListFormControllerDb, ClosingWithARecordInEditAsksAndNoKeepsEverything)
{
    mC.Edit();
    mC.SetPage(ListPage::Record);
    mList->FieldByName(u"ADI"_s).SetAsString(u"Demli Çay"_s);
    mDialogs.QueueConfirm(false);
    EXPECT_FALSE(mC.CloseQuery());
    EXPECT_EQ(mDialogs.Questions().value(0), u"Kaydetmeden kapatıyorsunuz. Emin misiniz?"_s);
    EXPECT_EQ(mList->State(), dsEdit);
    EXPECT_EQ(mList->FieldByName(u"ADI"_s).AsString(), u"Demli Çay"_s);
    mDialogs.QueueConfirm(true);
    EXPECT_TRUE(mC.CloseQuery());
    EXPECT_EQ(mList->State(), dsBrowse);
    EXPECT_EQ(Stored(u"ADI"_s, 5), u"Çay"_s);
}

// On the list page the question has the opposite sense: yes means save. CloseQuery may return true
// only if that save succeeds; here S5 already belongs to stock 5, so the form stays open with the
// typed code.
TEST_P(ListFormControllerDb, AFailingSaveAtClosingKeepsTheFormOpen)
{
    // Edited in place on the list page: closing offers to save it.
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 6));
    mList->Edit();
    mList->FieldByName(u"KODU"_s).SetAsString(u"S5"_s);
    mDialogs.QueueConfirm(true);
    EXPECT_FALSE(mC.CloseQuery());
    EXPECT_EQ(mDialogs.Questions().value(0), u"Yaptığınız değişiklik kaydedilecektir emin misiniz?"_s);
    EXPECT_EQ(mDialogs.Errors().value(0), u"Kayıt yapılamadı : Bu anahtarla bir kayıt zaten var."_s);
    EXPECT_EQ(mList->FieldByName(u"KODU"_s).AsString(), u"S5"_s);
    EXPECT_EQ(Stored(u"KODU"_s, 6), u"S6"_s);
    EXPECT_TRUE(mClosed.isEmpty());

    // Put right, the same question saves it and lets the form close.
    mList->Edit();
    mList->FieldByName(u"KODU"_s).SetAsString(u"S66"_s);
    mDialogs.QueueConfirm(true);
    EXPECT_TRUE(mC.CloseQuery());
    EXPECT_EQ(Stored(u"KODU"_s, 6), u"S66"_s);
    // CloseQuery only decides whether closing is allowed; Closed follows it and closes the list
    // data set.
    mC.Closed();
    EXPECT_FALSE(mList->Active());
}

// Without the design right the editor throws before any pick list appears. With it, the current
// required fields arrive ticked, and the new choice takes effect on the fields and is stored in
// FORMLAR.
TEST_P(ListFormControllerDb, RequiredFieldEditorNeedsTheDesignRight)
{
    ReadFormValues(u"FStokListe"_s, FormValues{}, Db());
    EXPECT_THROW(mC.EditRequiredFields(), EAbort);
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Yetkiniz Yok"_s});
    EXPECT_TRUE(mDialogs.Picks().isEmpty());

    mC.SetDesignRight(true);
    mC.SetRequiredFields(u"KODU,"_s);
    mDialogs.QueuePick(QStringList{u"KODU"_s, u"ADI"_s});
    EXPECT_TRUE(mC.EditRequiredFields());
    ASSERT_EQ(mDialogs.Picks().size(), 1);
    EXPECT_EQ(mDialogs.Picks()[0].caption, u"Zorunlu Alanları Seç"_s);
    EXPECT_EQ(mDialogs.Picks()[0].checked, QStringList{u"KODU"_s});
    EXPECT_TRUE(mList->FieldByName(u"ADI"_s).Required());
    EXPECT_FALSE(mList->FieldByName(u"NOTLAR"_s).Required());
    // The form name is stored in capitals, and the list keeps a comma after its last name, the
    // same form SetRequiredFields is given.
    EXPECT_EQ(Db().Scalar(u"SELECT ZORUNLUALAN FROM FORMLAR WHERE FORMADI = 'FSTOKLISTE'"_s).toString(),
              u"KODU,ADI,"_s);
    // An empty optional stands for a dismissed pick list, which must be reported as false.
    mDialogs.QueuePick(std::nullopt);
    EXPECT_FALSE(mC.EditRequiredFields());
}

// TEST_P only defines the test bodies; they run once the suite is instantiated with parameters, so
// this line must stay.
KAVIX_BOTH_BACKENDS(ListFormControllerDb);

} // namespace
