/*
 * Works a record form derived from TFStdAdo through its buttons and handlers, and checks the
 * dataset state, the page shown, the dialogs and the rows left in the database. A small form over
 * two test tables supplies the cards and, when asked, their detail lines. The fixture creates and
 * fills the tables with rights checking off. A test that needs rights sets the flags, the level
 * and the rights rows first and then calls Open, because the buttons are checked as soon as the
 * form is shown. Stored values are read back by SQL, so an edit still held in the dataset does not
 * pass for a saved one.
 */
#include "tfstdado.h"

#include "appglobals.h"
#include "configtable.h"
#include "dbtest.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tdatasource.h"
#include "tdbedit.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "widgettesthelpers.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A card list with a name editor on its record page and, when asked, movement lines on
// its detail page.
class TFEditTestAdo : public TFStdAdo
{
    Q_OBJECT

public:
    // Connection, table and order are set before each Open. The order by key makes grid row 0 the
    // record with key 1, which the tests that mark rows count on.
    explicit TFEditTestAdo(TSorvanaDB& db, bool withLines)
    {
        setObjectName(u"FEditTest"_s);
        // The rights rows are stored under this title in upper case, TEST KARTLARI, so changing it
        // would separate the form from its rights.
        setWindowTitle(u"Test Kartları"_s);
        tDBG().SetConnection(&db);
        tDBG().eTableName = u"TESTKART"_s;
        tDBG().eOrder = u"TESTKARTID"_s;
        tDBG().Open();
        auto* name = new TDBEdit(Panel3());
        name->setObjectName(u"edADI"_s);
        name->SetDataSource(dsDBG());
        name->SetDataField(u"ADI"_s);
        if (withLines) {
            mLines.SetConnection(&db);
            mLines.eTableName = u"TESTHAR"_s;
            mLines.eOrder = u"TESTHARID"_s;
            mLines.Open();
            mLinesSource = new TDataSource(&mLines, this);
            DBD()->SetDataSource(mLinesSource);
        }
        // The two menus carry the names of the LISTE and EKLE rights, so a menu rights row can
        // enable one and disable the other.
        StdMenu()->addMenu(u"Liste"_s);
        StdMenu()->addMenu(u"Ekle"_s);
    }
    ~TFEditTestAdo() override
    {
        // mLines is destroyed before the base class part of the form, so the detail grid is
        // detached first and is not left connected to a dataset that is gone.
        DBD()->SetDataSource(nullptr);
    }

    TDDSet mLines;

private:
    TDataSource* mLinesSource = nullptr;
};

class ClassicEditForm : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateConfigTable(Db());
        ConfigCacheClear();
        // LOG receives the audit row that one test reads, and USERD the rows written by Rights.
        // The pointer from FindTable is used unchecked, so each name must exist in the schema.
        for (const char* table : {"SAYACLAR", "LOG", "USERD"})
            CreateTableFromDataSet(*schema::FindTable(table), &Db());
        // The column order matters: ADI is the third column, which the audit test reads as
        // OldRecord[2].
        Db().Exec(u"CREATE TABLE TESTKART (TESTKARTID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), "
                  u"ADI NVARCHAR(50))"_s);
        // This index is what makes the database refuse a second card with the same KODU.
        Db().Exec(u"CREATE UNIQUE INDEX TESTKART_KODU ON TESTKART (KODU)"_s);
        Db().Exec(u"CREATE TABLE TESTHAR (TESTHARID INT NOT NULL PRIMARY KEY, TESTKARTID INT, MIKTAR FLOAT)"_s);
        // Cards 1 to 4 with codes K1 to K4. The counts of 4 and 5 in the tests mean this set
        // unchanged and with one card added.
        for (int id = 1; id <= 4; ++id) {
            Db().Exec(u"INSERT INTO TESTKART (TESTKARTID, KODU, ADI) VALUES (?, ?, ?)"_s,
                      {id, u"K%1"_s.arg(id), u"Kart %1"_s.arg(id)});
        }
        Db().Exec(u"INSERT INTO TESTHAR (TESTHARID, TESTKARTID, MIKTAR) VALUES (1, 1, 2)"_s);
        Db().Exec(u"INSERT INTO TESTHAR (TESTHARID, TESTKARTID, MIKTAR) VALUES (2, 1, 3)"_s);
        // The same name that Rights writes into KODU, so the rows it adds belong to the current
        // user.
        FSDM->User = u"ALI"_s;
        FSDM->UserG = u"ALI"_s;
        // Checking is off by default; the rights tests turn it on and choose a level before they
        // open the form.
        RightsActive = false;
        UserLevel = 9;
        AuditLogActive = true;
        // Rights cached by an earlier test would otherwise hide the rows this one inserts.
        RightsCacheClear();
    }
    void TearDown() override
    {
        // A form closed by its own commands may already be gone (freed on close).
        delete mForm.data();
        ResetFrameworkState();
        RightsActive = false;
        RightsCacheClear();
        ConfigCacheClear();
        FsdmTest::TearDown();
    }

    TFEditTestAdo& Open(int ap = 0, bool withLines = false)
    {
        mForm = new TFEditTestAdo(Db(), withLines);
        // Set before show(). With 1 the form closes after a save, and with 0 it goes back to its
        // list.
        mForm->AP = ap;
        // The result is kept in the fixture because the form may be freed on closing and could not
        // be asked afterwards.
        QObject::connect(mForm.data(), &QDialog::finished, [this](int result) { mClosedWith = result; });
        mForm->show();
        return *mForm;
    }

    // Goes through mForm, so it may be called only while the form exists.
    TDDSet& List() { return mForm->tDBG(); }

    // Adds one USERD row for ALI with true in the held columns and false in the others: {"LISTE"}
    // gives one true and eight false. It must run before Open.
    void Rights(const QString& form, std::initializer_list<const char*> held)
    {
        QStringList names{u"KODU"_s, u"FORM"_s};
        QVariantList values{u"ALI"_s, form};
        for (const char* column : {"LISTE", "EKLE", "YENILE", "SIL", "SEC", "COGALT", "YAZDIR", "RAPOR", "DETAY"}) {
            names.append(QString::fromLatin1(column));
            // qstrcmp compares the characters; comparing the two pointers would depend on how the
            // literals are stored.
            values.append(std::find_if(held.begin(), held.end(), [&](const char* h) {
                              return qstrcmp(h, column) == 0;
                          }) != held.end());
        }
        QStringList marks;
        // One placeholder per column: KODU, FORM and the nine rights make eleven.
        for (qsizetype i = 0; i < names.size(); ++i)
            marks.append(u"?"_s);
        Db().Exec(u"INSERT INTO USERD (%1) VALUES (%2)"_s.arg(names.join(u','), marks.join(u',')), values);
    }

    // Asks the database and not the dataset, so an unsaved edit still shows the old name here.
    QString StoredName(int id)
    {
        return Db().Scalar(u"SELECT ADI FROM TESTKART WHERE TESTKARTID = ?"_s, {id}).toString();
    }
    int Count(const QString& table) { return Db().Scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(); }

    // A missing button fails the check and leaves this function, not the calling test.
    static void Click(QPushButton* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Marks the list rows (0-based) in the grid, as a user does with Ctrl+click.
    void Mark(TDBGrid* grid, std::initializer_list<int> rows)
    {
        // Select adds to the marks already there and leaves the current row where it is, so the
        // current record is a separate one in the counts.
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
    QPointer<TFEditTestAdo> mForm;
    // Empty until the form finishes, which keeps a form that is still open apart from one that was
    // rejected.
    std::optional<int> mClosedWith;
};

TEST_P(ClassicEditForm, AddedRecordIsSavedAndTheListComesBack)
{
    TFEditTestAdo& form = Open();
    Click(form.NewRec());
    ASSERT_EQ(List().State(), dsInsert);
    EXPECT_EQ(form.IslemMode, u"EKLE"_s);
    EXPECT_EQ(form.ActivePage(), TFStdAdo::PageRecord);
    EXPECT_TRUE(form.BtnKaydet()->isEnabled());
    // The key is already set while the record is being inserted, so it can be read before the save
    // and used to find the row afterwards.
    const int key = List().FieldByName(u"TESTKARTID"_s).AsInteger();
    List().FieldByName(u"KODU"_s).SetAsString(u"K9"_s);
    List().FieldByName(u"ADI"_s).SetAsString(u"Yeni Kart"_s);
    Click(form.BtnKaydet());
    EXPECT_EQ(List().State(), dsBrowse);
    EXPECT_EQ(StoredName(key), u"Yeni Kart"_s);
    EXPECT_EQ(form.ActivePage(), TFStdAdo::PageList);
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ClassicEditForm, EditKeepsTheOldValuesForTheAuditRow)
{
    TFEditTestAdo& form = Open();
    ASSERT_TRUE(List().Locate(u"TESTKARTID"_s, 2));
    Click(form.EditRec());
    ASSERT_EQ(List().State(), dsEdit);
    EXPECT_EQ(form.IslemMode, u"YENILE"_s);
    // An ASSERT, because the next line indexes into the list.
    ASSERT_EQ(form.OldRecord.size(), List().FieldCount());
    EXPECT_EQ(form.OldRecord[2].toString(), u"Kart 2"_s);
    List().FieldByName(u"ADI"_s).SetAsString(u"Kart İki"_s);
    Click(form.BtnKaydet());
    EXPECT_EQ(StoredName(2), u"Kart İki"_s);
    // LogTut is called here by the test itself. It compares the kept values with the current ones,
    // and since only ADI changed, the text holds a single old->new pair with a space after it.
    form.LogTut();
    EXPECT_EQ(Db().Scalar(u"SELECT DEGISIKLIK FROM LOG WHERE ISLEM = 'YENILE'"_s).toString(),
              StoredText(u"Kart 2->Kart İki "_s));
    EXPECT_EQ(Db().Scalar(u"SELECT KAYITNO FROM LOG WHERE ISLEM = 'YENILE'"_s).toString(), u"2"_s);
}

TEST_P(ClassicEditForm, RefusedSaveKeepsTheFormOpenWithTheEdits)
{
    TFEditTestAdo& form = Open(1);
    ASSERT_TRUE(List().Locate(u"TESTKARTID"_s, 2));
    form.EditRecClick();
    // K1 belongs to card 1, so the unique index rejects the save of card 2.
    List().FieldByName(u"KODU"_s).SetAsString(u"K1"_s); // taken
    List().FieldByName(u"ADI"_s).SetAsString(u"Kart İki"_s);
    Click(form.BtnKaydet());
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts().first().startsWith(u"Kayıt yapılamadı : "_s));
    EXPECT_TRUE(form.isVisible());
    // The dataset stays in edit with the typed name, while the database still holds the old one.
    // The user can correct the code without typing the rest again.
    EXPECT_EQ(List().State(), dsEdit);
    EXPECT_EQ(List().FieldByName(u"ADI"_s).AsString(), u"Kart İki"_s);
    EXPECT_EQ(StoredName(2), u"Kart 2"_s);

    // Corrected, the same record saves and the form opened on it closes with OK.
    List().FieldByName(u"KODU"_s).SetAsString(u"K2"_s);
    Click(form.BtnKaydet());
    EXPECT_EQ(StoredName(2), u"Kart İki"_s);
    EXPECT_EQ(mClosedWith, std::optional<int>(QDialog::Accepted));
    EXPECT_EQ(SelectedKey, u"2"_s);
}

TEST_P(ClassicEditForm, SaveAndNextStaysOpenOnANewRecord)
{
    TFEditTestAdo& form = Open(1);
    ASSERT_TRUE(List().Locate(u"TESTKARTID"_s, 3));
    form.EditRecClick();
    List().FieldByName(u"ADI"_s).SetAsString(u"Kart Üç"_s);
    Click(form.BitBtn10());
    EXPECT_EQ(StoredName(3), u"Kart Üç"_s);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(List().State(), dsInsert);
    // Saving and going on turns the form into an ordinary one: AP falls from 1 to 0, and the next
    // save therefore returns to the list instead of closing.
    EXPECT_EQ(form.AP, 0);
    EXPECT_FALSE(form.KaydetYeni);
    List().FieldByName(u"KODU"_s).SetAsString(u"K8"_s);
    Click(form.BtnKaydet());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ActivePage(), TFStdAdo::PageList);
    EXPECT_EQ(Count(u"TESTKART"_s), 5);
}

TEST_P(ClassicEditForm, RequiredFieldStopsEverySave)
{
    TFEditTestAdo& form = Open();
    form.ZorunluAlanlar = QStringList{u"KODU"_s, u"ADI"_s};
    Click(form.NewRec());
    List().FieldByName(u"ADI"_s).SetAsString(u"Adsız"_s);
    Click(form.BitBtn10());
    EXPECT_EQ(List().State(), dsInsert);
    EXPECT_EQ(Count(u"TESTKART"_s), 4);
    // Both kinds of dialog are joined, so the check does not depend on whether the text was shown
    // as a message or as an error.
    const QStringList shown = mDialogs.Texts() + mDialogs.Errors();
    EXPECT_TRUE(shown.contains(u"KODU Alanı Doldurulması Zorunludur\rLütfen Kaydetmeden Önce Bu Alanı Doldurunuz"_s))
        << shown.join(u'|').toStdString();
    // The wish for a further new record is dropped with the failed save, so it cannot affect a
    // later one.
    EXPECT_FALSE(form.KaydetYeni);
    // A post started anywhere else (the grid, a key) is checked too.
    EXPECT_THROW(List().Post(), ESystemError);
    List().FieldByName(u"KODU"_s).SetAsString(u"K7"_s);
    List().Post();
    EXPECT_EQ(Count(u"TESTKART"_s), 5);
}

TEST_P(ClassicEditForm, CancelDropsTheEditAndReturnsToTheList)
{
    TFEditTestAdo& form = Open();
    ASSERT_TRUE(List().Locate(u"TESTKARTID"_s, 2));
    form.EditRecClick();
    List().FieldByName(u"ADI"_s).SetAsString(u"Değişti"_s);
    Click(form.BtnVazgec());
    EXPECT_EQ(List().State(), dsBrowse);
    // The old name is back in the dataset too, so the list shows the stored value again.
    EXPECT_EQ(List().FieldByName(u"ADI"_s).AsString(), u"Kart 2"_s);
    EXPECT_EQ(form.ActivePage(), TFStdAdo::PageList);
    EXPECT_EQ(StoredName(2), u"Kart 2"_s);
}

TEST_P(ClassicEditForm, CopyTakesTheValuesButNotTheKey)
{
    TFEditTestAdo& form = Open();
    ASSERT_TRUE(List().Locate(u"TESTKARTID"_s, 2));
    Click(form.CloneRec());
    ASSERT_EQ(List().State(), dsInsert);
    EXPECT_EQ(form.IslemMode, u"COGALT"_s);
    EXPECT_NE(List().FieldByName(u"TESTKARTID"_s).AsInteger(), 2);
    EXPECT_EQ(List().FieldByName(u"ADI"_s).AsString(), u"Kart 2"_s);
    // The copy needs a code of its own, because KODU is unique and K2 is taken by the original.
    List().FieldByName(u"KODU"_s).SetAsString(u"K22"_s);
    Click(form.BtnKaydet());
    EXPECT_EQ(Count(u"TESTKART"_s), 5);
}

TEST_P(ClassicEditForm, MarkedRowsAreDeletedAfterTheQuestion)
{
    TFEditTestAdo& form = Open();
    // The current row counts as marked.
    ASSERT_TRUE(List().Locate(u"TESTKARTID"_s, 4));
    // Rows 0 and 2 are cards 1 and 3. Together with the current card 4 that makes the three in the
    // question, and card 2 is the one left.
    Mark(form.DBG(), {0, 2});
    // The first answer is no. The marks survive it, so the second click offers the same rows
    // again.
    mDialogs.QueueConfirm(false);
    Click(form.DeleteRec());
    EXPECT_EQ(Count(u"TESTKART"_s), 4);
    mDialogs.QueueConfirm(true);
    Click(form.DeleteRec());
    ASSERT_EQ(mDialogs.Questions().size(), 2);
    EXPECT_EQ(mDialogs.Questions().last(), u"3 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s);
    EXPECT_EQ(Count(u"TESTKART"_s), 1);
    EXPECT_EQ(StoredName(2), u"Kart 2"_s);
    EXPECT_EQ(form.IslemMode, u"SIL"_s);
}

TEST_P(ClassicEditForm, WithoutARowTheLevelDecidesTheButtons)
{
    RightsActive = true;
    // No rights row is inserted, so the level alone decides: at 2, adding and copying are allowed,
    // while editing and deleting are not.
    UserLevel = 2;
    TFEditTestAdo& form = Open(0, true);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.NewRec()->isEnabled());
    EXPECT_FALSE(form.EditRec()->isEnabled());
    EXPECT_FALSE(form.DeleteRec()->isEnabled());
    EXPECT_TRUE(form.CloneRec()->isEnabled());
    EXPECT_TRUE(form.DBG()->ReadOnly());
    // The detail page's rows follow the same rights.
    EXPECT_TRUE(form.BtnAdd()->isEnabled());
    EXPECT_FALSE(form.BitBtn3()->isEnabled());
    EXPECT_FALSE(form.BitBtn4()->isEnabled());
    // A disabled command does nothing even when reached another way.
    form.EditRecClick();
    form.KayitSil();
    EXPECT_EQ(List().State(), dsBrowse);
    EXPECT_EQ(Count(u"TESTKART"_s), 4);
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
}

TEST_P(ClassicEditForm, RightsRowAndMenuRowSetButtonsAndMenus)
{
    RightsActive = true;
    UserLevel = 9;
    Rights(u"TEST KARTLARI"_s, {"LISTE", "YENILE", "SIL"});
    // The menus have a row of their own, under the form's title followed by MENU.
    Rights(u"TEST KARTLARI MENU"_s, {"LISTE"});
    TFEditTestAdo& form = Open();
    // The level is 9, yet adding is disabled because the row lacks EKLE: where a row exists, it
    // decides.
    EXPECT_FALSE(form.NewRec()->isEnabled());
    EXPECT_TRUE(form.EditRec()->isEnabled());
    EXPECT_TRUE(form.DeleteRec()->isEnabled());
    EXPECT_FALSE(form.PrintRec()->isEnabled());
    EXPECT_FALSE(form.DBG()->ReadOnly());
    const QList<QAction*> menus = form.StdMenu()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_TRUE(menus[0]->isEnabled());
    EXPECT_FALSE(menus[1]->isEnabled());
}

TEST_P(ClassicEditForm, WithoutTheListRightTheFormCloses)
{
    RightsActive = true;
    UserLevel = 0;
    TFEditTestAdo& form = Open();
    EXPECT_FALSE(form.NewRec()->isEnabled());
    EXPECT_EQ(mDialogs.Texts().size(), 1);
    // The close is carried out by the event loop, so pending events must run before the result is
    // known. The form may be freed by then, and its reference is not used again.
    QApplication::processEvents();
    EXPECT_EQ(mClosedWith, std::optional<int>(QDialog::Rejected));
}

TEST_P(ClassicEditForm, DetailRowsAreAddedCopiedAndDeleted)
{
    TFEditTestAdo& form = Open(0, true);
    Click(form.BtnDetay());
    EXPECT_EQ(form.ActivePage(), TFStdAdo::PageDetail);
    TDDSet& lines = form.mLines;
    ASSERT_EQ(lines.RecordCount(), 2);
    ASSERT_TRUE(lines.Locate(u"TESTHARID"_s, 2));
    Click(form.BitBtn6());
    ASSERT_EQ(lines.State(), dsInsert);
    EXPECT_EQ(lines.FieldByName(u"MIKTAR"_s).AsFloat(), 3.0);
    // Posted through the dataset and not through a button, so the copied line must already have a
    // valid key of its own.
    lines.Post();
    EXPECT_EQ(Count(u"TESTHAR"_s), 3);

    ASSERT_TRUE(lines.Locate(u"TESTHARID"_s, 2));
    Mark(form.DBD(), {0});
    mDialogs.QueueConfirm(true);
    Click(form.BitBtn4());
    EXPECT_EQ(mDialogs.Questions().last(), u"2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s);
    EXPECT_EQ(Count(u"TESTHAR"_s), 1);

    Click(form.BitBtn1());
    EXPECT_EQ(form.ActivePage(), TFStdAdo::PageList);
}

TEST_P(ClassicEditForm, LeavingTheDetailGridAsksToSaveItsChange)
{
    TFEditTestAdo& form = Open(0, true);
    form.BtnDetayClick();
    TDDSet& lines = form.mLines;
    ASSERT_TRUE(lines.Locate(u"TESTHARID"_s, 1));
    form.BitBtn3Click();
    ASSERT_EQ(lines.State(), dsEdit);
    form.DBDExit(); // nothing changed: no question
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
    // Only a changed value brings up the question; being in edit state was not enough above.
    lines.FieldByName(u"MIKTAR"_s).SetAsFloat(7);
    mDialogs.QueueConfirm(true);
    form.DBDExit();
    EXPECT_EQ(mDialogs.Questions(),
              QStringList{u"Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?"_s});
    EXPECT_EQ(lines.State(), dsBrowse);
    // The yes saved the line in the database, not just in the dataset.
    EXPECT_EQ(Db().Scalar(u"SELECT MIKTAR FROM TESTHAR WHERE TESTHARID = 1"_s).toDouble(), 7.0);
}

KAVIX_BOTH_BACKENDS(ClassicEditForm);

} // namespace

#include "tfstdado_edit_test.moc"
