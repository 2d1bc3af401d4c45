/*
 * Runs a list form's record commands against a real table and checks three things after each one:
 * the dataset's state, the rows a separate query finds, and the dialogs shown. A test calls Show()
 * once, which builds the form into mForm and records its closing result in mClosedWith; List()
 * then reaches the form's dataset. Rights rows, level and rights switch are set before Show(), and
 * answers to questions are queued before the click that asks them. TearDown() clears the shared
 * globals and destroys the form ahead of the base fixture's own clean-up.
 */
#include "tfstdado.h"

#include "classiclistfixture.h"
#include "tfield.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The record commands of the classic list through its window.
class ClassicEditForm : public ClassicListDb
{
protected:
    void SetUp() override
    {
        ClassicListDb::SetUp();
        // A skip or fatal assertion in the base only returns from the base's SetUp(), so it has to
        // be tested for here.
        if (IsSkipped() || HasFatalFailure())
            return;
        AuditLogActive = true;
    }
    void TearDown() override
    {
        AuditLogActive = false;
        SelectedKey.clear();
        // The form goes while the base fixture is still set up, and its connection to the lambda
        // that captures this test goes with it.
        mForm.reset();
        ClassicListDb::TearDown();
    }

    // Shows the test list, opened as `ap` says, with two top-level menus; with `details`
    // its detail page, with `recordDetails` its record page, shows the rows of the card.
    TFTestAdo& Show(int ap = 0, bool details = false, bool recordDetails = false)
    {
        TFTestAdo::Options options;
        options.detail = details;
        options.recordDetail = recordDetails;
        // The options go in at creation, while AP and the menus are set on the finished form
        // before it is shown. The returned reference lasts until mForm is reset or filled again.
        mForm.emplace(Create(options));
        TFTestAdo& form = **mForm;
        form.AP = ap;
        form.StdMenu()->addMenu(u"Liste"_s);
        form.StdMenu()->addMenu(u"Ekle"_s);
        QObject::connect(&form, &QDialog::finished, [this](int result) { mClosedWith = result; });
        form.show();
        return form;
    }

    // Needs a prior Show(): before that mForm is empty and must not be dereferenced.
    TDDSet& List() { return (*mForm)->tDBG(); }

    // Stores one USERD row for user ALI and the given form name. A right named in `held` is stored
    // as true and the others as false: {"LISTE"} gives one true and eight false columns.
    void Rights(const QString& form, std::initializer_list<const char*> held)
    {
        // The three lists grow in step, so that each column has its placeholder and its value at
        // the same position.
        QStringList names{u"KODU"_s, u"FORM"_s};
        QVariantList values{u"ALI"_s, form};
        QStringList marks{u"?"_s, u"?"_s};
        for (const char* column : {"LISTE", "EKLE", "YENILE", "SIL", "SEC", "COGALT", "YAZDIR", "RAPOR", "DETAY"}) {
            names.append(QString::fromLatin1(column));
            values.append(std::any_of(held.begin(), held.end(), [&](const char* h) { return qstrcmp(h, column) == 0; }));
            marks.append(u"?"_s);
        }
        Db().Exec(u"INSERT INTO USERD (%1) VALUES (%2)"_s.arg(names.join(u','), marks.join(u',')), values);
    }

    QString StoredName(int id)
    {
        // Asks the database rather than the dataset, so an edit that has not been saved does not
        // show up here.
        return Db().Scalar(u"SELECT ADI FROM TESTADO WHERE TESTADOID = ?"_s, {id}).toString();
    }
    // The table name is joined into the SQL because a placeholder cannot stand for an identifier;
    // pass plain literals.
    int Rows(const QString& table) { return Count(u"SELECT COUNT(*) FROM "_s + table); }

    static void Click(QPushButton* button)
    {
        // On a null button this returns from Click() only; the calling test records the failure
        // and carries on.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Marks grid rows (0-based), as Ctrl+click does.
    static void Mark(TDBGrid* grid, std::initializer_list<int> rows)
    {
        // Select without Clear adds to the marks already there, and the selection model's current
        // row does not move.
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::optional<HeldAdo> mForm;
    // Empty until the form finishes, which keeps "still open" apart from Rejected, whose value is
    // 0.
    std::optional<int> mClosedWith;
};

TEST_P(ClassicEditForm, AddedRecordIsSavedAndTheListComesBack)
{
    TFTestAdo& form = Show();
    Click(form.NewRec());
    ASSERT_EQ(List().State(), dsInsert);
    EXPECT_EQ(form.IslemMode, u"EKLE"_s);
    EXPECT_EQ(form.ActivePage(), TFStdAdo::PageRecord);
    EXPECT_TRUE(form.BtnKaydet()->isEnabled());
    // The new record has its key before it is saved; the same number finds the stored row below.
    const int key = List().FieldByName(u"TESTADOID"_s).AsInteger();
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
    TFTestAdo& form = Show();
    ASSERT_TRUE(List().Locate(u"TESTADOID"_s, 2));
    Click(form.EditRec());
    ASSERT_EQ(List().State(), dsEdit);
    EXPECT_EQ(form.IslemMode, u"YENILE"_s);
    // One old value is kept per field. The size is asserted first because the next line indexes
    // into the list; index 2 is ADI.
    ASSERT_EQ(form.OldRecord.size(), List().FieldCount());
    EXPECT_EQ(form.OldRecord[2].toString(), u"Armut"_s);
    List().FieldByName(u"ADI"_s).SetAsString(u"Taze Armut"_s);
    Click(form.BtnKaydet());
    EXPECT_EQ(StoredName(2), u"Taze Armut"_s);
    form.LogTut();
    // The change text has the form old->new with a trailing space, and names just the field that
    // differs.
    EXPECT_EQ(Db().Scalar(u"SELECT DEGISIKLIK FROM LOG WHERE ISLEM = 'YENILE'"_s).toString(),
              StoredText(u"Armut->Taze Armut "_s));
    EXPECT_EQ(Db().Scalar(u"SELECT KAYITNO FROM LOG WHERE ISLEM = 'YENILE'"_s).toString(), u"2"_s);
}

TEST_P(ClassicEditForm, RefusedSaveKeepsTheFormOpenWithTheEdits)
{
    // With AP at 1, a successful save closes the form and leaves the record's key in SelectedKey,
    // instead of going back to the list page.
    TFTestAdo& form = Show(1);
    ASSERT_TRUE(List().Locate(u"TESTADOID"_s, 2));
    form.EditRecClick();
    List().FieldByName(u"TUTAR"_s).SetAsFloat(-1); // refused by the table
    List().FieldByName(u"ADI"_s).SetAsString(u"Taze Armut"_s);
    Click(form.BtnKaydet());
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts().first().startsWith(u"Kayıt yapılamadı : "_s));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(List().State(), dsEdit);
    EXPECT_EQ(List().FieldByName(u"ADI"_s).AsString(), u"Taze Armut"_s);
    EXPECT_EQ(StoredName(2), u"Armut"_s);

    // Corrected, the same record saves and the form opened on it closes with OK.
    List().FieldByName(u"TUTAR"_s).SetAsFloat(20);
    Click(form.BtnKaydet());
    EXPECT_EQ(StoredName(2), u"Taze Armut"_s);
    EXPECT_EQ(mClosedWith, std::optional<int>(QDialog::Accepted));
    EXPECT_EQ(SelectedKey, u"2"_s);
}

TEST_P(ClassicEditForm, SaveAndNextStaysOpenOnANewRecord)
{
    TFTestAdo& form = Show(1);
    ASSERT_TRUE(List().Locate(u"TESTADOID"_s, 3));
    form.EditRecClick();
    List().FieldByName(u"ADI"_s).SetAsString(u"Vişne"_s);
    Click(form.BitBtn10());
    EXPECT_EQ(StoredName(3), u"Vişne"_s);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(List().State(), dsInsert);
    // Going on to a new record drops AP from 1 to 0, which is why the next plain save returns to
    // the list and leaves the form open.
    EXPECT_EQ(form.AP, 0);
    EXPECT_FALSE(form.KaydetYeni);
    List().FieldByName(u"KODU"_s).SetAsString(u"K8"_s);
    Click(form.BtnKaydet());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ActivePage(), TFStdAdo::PageList);
    // Three rows to begin with; the edit changed one and the new record added one.
    EXPECT_EQ(Rows(u"TESTADO"_s), 4);
}

TEST_P(ClassicEditForm, RequiredFieldStopsEverySave)
{
    TFTestAdo& form = Show();
    // Set after Show(), so the names are looked up when a save is tried. ADI gets filled below and
    // KODU does not, so the message is about KODU.
    form.ZorunluAlanlar = QStringList{u"KODU"_s, u"ADI"_s};
    Click(form.NewRec());
    List().FieldByName(u"ADI"_s).SetAsString(u"Adsız"_s);
    Click(form.BitBtn10());
    EXPECT_EQ(List().State(), dsInsert);
    EXPECT_EQ(Rows(u"TESTADO"_s), 3);
    const QStringList shown = mDialogs.Texts() + mDialogs.Errors();
    EXPECT_TRUE(shown.contains(u"KODU Alanı Doldurulması Zorunludur\rLütfen Kaydetmeden Önce Bu Alanı Doldurunuz"_s))
        << shown.join(u'|').toStdString();
    EXPECT_FALSE(form.KaydetYeni);
    // A post started anywhere else (the grid, a key) is checked too.
    EXPECT_THROW(List().Post(), ESystemError);
    // The refused post left the record in insert state, so filling the field is enough for the
    // same record to go through.
    List().FieldByName(u"KODU"_s).SetAsString(u"K7"_s);
    List().Post();
    EXPECT_EQ(Rows(u"TESTADO"_s), 4);
}

TEST_P(ClassicEditForm, CancelDropsTheEditAndReturnsToTheList)
{
    TFTestAdo& form = Show();
    ASSERT_TRUE(List().Locate(u"TESTADOID"_s, 2));
    form.EditRecClick();
    List().FieldByName(u"ADI"_s).SetAsString(u"Değişti"_s);
    Click(form.BtnVazgec());
    EXPECT_EQ(List().State(), dsBrowse);
    EXPECT_EQ(List().FieldByName(u"ADI"_s).AsString(), u"Armut"_s);
    EXPECT_EQ(form.ActivePage(), TFStdAdo::PageList);
    EXPECT_EQ(StoredName(2), u"Armut"_s);
}

TEST_P(ClassicEditForm, CopyTakesTheValuesButNotTheKey)
{
    TFTestAdo& form = Show();
    ASSERT_TRUE(List().Locate(u"TESTADOID"_s, 2));
    Click(form.CloneRec());
    ASSERT_EQ(List().State(), dsInsert);
    EXPECT_EQ(form.IslemMode, u"COGALT"_s);
    // A fresh key is in place as soon as the copy opens, while ADI still carries the source row's
    // value.
    EXPECT_NE(List().FieldByName(u"TESTADOID"_s).AsInteger(), 2);
    EXPECT_EQ(List().FieldByName(u"ADI"_s).AsString(), u"Armut"_s);
    List().FieldByName(u"KODU"_s).SetAsString(u"K22"_s);
    Click(form.BtnKaydet());
    EXPECT_EQ(Rows(u"TESTADO"_s), 4);
}

TEST_P(ClassicEditForm, MarkedRowsAreDeletedAfterTheQuestion)
{
    TFTestAdo& form = Show();
    // The current row counts as marked.
    ASSERT_TRUE(List().Locate(u"TESTADOID"_s, 3));
    // Row 0 is a different record from the current one, so two rows count: 3 - 2 leaves record 2
    // alone.
    Mark(form.DBG(), {0});
    mDialogs.QueueConfirm(false);
    Click(form.DeleteRec());
    EXPECT_EQ(Rows(u"TESTADO"_s), 3);
    // The marks outlive a "no".
    mDialogs.QueueConfirm(true);
    Click(form.DeleteRec());
    ASSERT_EQ(mDialogs.Questions().size(), 2);
    EXPECT_EQ(mDialogs.Questions().last(), u"2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s);
    EXPECT_EQ(Rows(u"TESTADO"_s), 1);
    EXPECT_EQ(StoredName(2), u"Armut"_s);
    EXPECT_EQ(form.IslemMode, u"SIL"_s);
}

TEST_P(ClassicEditForm, WithoutARowTheLevelDecidesTheButtons)
{
    // No USERD row is stored, so the level alone decides: 2 allows adding and copying but not
    // editing or deleting.
    RightsActive = true;
    UserLevel = 2;
    TFTestAdo& form = Show(0, true);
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
    EXPECT_EQ(Rows(u"TESTADO"_s), 3);
    // The delete handler gives up before it asks anything.
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
}

TEST_P(ClassicEditForm, RightsRowAndMenuRowSetButtonsAndMenus)
{
    RightsActive = true;
    UserLevel = 9;
    // The form has a row of its own and its menus have a second one under the same name plus "
    // MENU". Here YENILE and SIL turn editing and deleting on, and the missing EKLE and YAZDIR
    // turn adding and printing off.
    Rights(u"TEST LISTESI"_s, {"LISTE", "YENILE", "SIL"});
    Rights(u"TEST LISTESI MENU"_s, {"LISTE"});
    TFTestAdo& form = Show();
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
    TFTestAdo& form = Show();
    EXPECT_FALSE(form.NewRec()->isEnabled());
    EXPECT_EQ(mDialogs.Texts().size(), 1);
    // Gives the event loop a turn before the closing result is checked.
    QApplication::processEvents();
    EXPECT_EQ(mClosedWith, std::optional<int>(QDialog::Rejected));
}

TEST_P(ClassicEditForm, DetailRowsAreAddedCopiedAndDeleted)
{
    TFTestAdo& form = Show(0, true);
    Click(form.BtnDetay());
    EXPECT_EQ(form.ActivePage(), TFStdAdo::PageDetail);
    TDDSet& lines = *form.detailRows;
    ASSERT_EQ(lines.RecordCount(), 2);
    ASSERT_TRUE(lines.Locate(u"TESTADODID"_s, 2));
    Click(form.BitBtn6());
    ASSERT_EQ(lines.State(), dsInsert);
    EXPECT_EQ(lines.FieldByName(u"BORC"_s).AsFloat(), 50.0);
    EXPECT_EQ(lines.FieldByName(u"ACIKLAMA"_s).AsString(), u"İkinci"_s);
    lines.Post();
    EXPECT_EQ(Rows(u"TESTADOD"_s), 3);

    // Makes record 2 current again after the post, so that it counts along with marked row 0: of
    // three rows, one is left.
    ASSERT_TRUE(lines.Locate(u"TESTADODID"_s, 2));
    Mark(form.DBD(), {0});
    mDialogs.QueueConfirm(true);
    Click(form.BitBtn4());
    EXPECT_EQ(mDialogs.Questions().last(), u"2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s);
    EXPECT_EQ(Rows(u"TESTADOD"_s), 1);

    Click(form.BitBtn1());
    EXPECT_EQ(form.ActivePage(), TFStdAdo::PageList);
}

TEST_P(ClassicEditForm, LeavingTheDetailGridAsksToSaveItsChange)
{
    TFTestAdo& form = Show(0, true);
    form.BtnDetayClick();
    TDDSet& lines = *form.detailRows;
    ASSERT_TRUE(lines.Locate(u"TESTADODID"_s, 1));
    form.BitBtn3Click();
    ASSERT_EQ(lines.State(), dsEdit);
    // Being in edit state is not enough for the question; a value must have changed.
    form.DBDExit(); // nothing changed: no question
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
    lines.FieldByName(u"BORC"_s).SetAsFloat(7);
    mDialogs.QueueConfirm(true);
    form.DBDExit();
    EXPECT_EQ(mDialogs.Questions(),
              QStringList{u"Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?"_s});
    EXPECT_EQ(lines.State(), dsBrowse);
    EXPECT_EQ(Db().Scalar(u"SELECT BORC FROM TESTADOD WHERE TESTADODID = 1"_s).toDouble(), 7.0);
}

TEST_P(ClassicEditForm, DoubleClickingADetailRowEditsIt)
{
    TFTestAdo& form = Show(0, true);
    Click(form.BtnDetay());
    TDDSet& lines = *form.detailRows;
    ASSERT_TRUE(lines.Locate(u"TESTADODID"_s, 1));
    TDBGrid* grid = form.DBD();
    const QModelIndex first = grid->model()->index(0, 0);
    // visualRect() is in viewport coordinates, so the event goes to the viewport and not to the
    // grid itself.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
    EXPECT_EQ(lines.State(), dsEdit);
}

TEST_P(ClassicEditForm, RecordDetailRowsWaitForAStoredMasterRow)
{
    TFTestAdo& form = Show(0, false, true);
    form.ZorunluAlanlar = QStringList{u"KODU"_s};
    form.NewRecClick();
    List().FieldByName(u"ADI"_s).SetAsString(u"Ayva"_s);
    // Entering the record page's rows first tries to save the new master record. A missing
    // required field stops that with a message, and the record stays in insert state.
    form.RDBDEnter();
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_EQ(mDialogs.Texts().first(), u"KODU Alanı Doldurulması Zorunludur\rLütfen Kaydetmeden Önce Bu Alanı Doldurunuz"_s);
    EXPECT_EQ(List().State(), dsInsert);
    EXPECT_EQ(Rows(u"TESTADO"_s), 3);

    List().FieldByName(u"KODU"_s).SetAsString(u"C1"_s);
    form.RDBDEnter();
    EXPECT_EQ(Rows(u"TESTADO"_s), 4);
    // Once stored, the master is put straight into edit state, so its fields can still be changed.
    EXPECT_EQ(List().State(), dsEdit);
}

// TEST_P cases do not run until their suite is instantiated, so the fixture has to be named here.
KAVIX_BOTH_BACKENDS(ClassicEditForm);

} // namespace

