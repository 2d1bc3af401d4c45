/*
 * Exercises combo boxes that offer named constants and write the chosen name into a dataset field.
 * Each combo lists one section of the OPTIONS table in the setup database, while the customer row
 * it edits lives in the company database. F3 opens the constants editor as a modal form, which the
 * tests drive from a callback, and control then returns to the combo with a picked constant or
 * none. Combo and editor share the global ConstantsSection, so it has to name the right section
 * before the editor is opened.
 */
#include "tconstantcombo.h"

#include "appglobals.h"
#include "configtable.h"
#include "constants.h"
#include "optionsfixture.h"
#include "rights.h"
#include "settings.h"
#include "showingdialogs.h"
#include "tdatasource.h"
#include "tdbedit.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsabitler.h"
#include "widgettesthelpers.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order shown, so comparisons also check sorting: "Bireysel" is added after "Kurumsal"
// but listed before it.
QStringList Items(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items.append(combo.itemText(i));
    return items;
}

// A customer screen with two constants combos bound to one dataset, and the tables the
// constants editor needs in the company database.
class ConstantComboDb : public OptionsFixture
{
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        // Returning from the base SetUp does not stop this one, so a skipped or failed setup has
        // to be checked before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateConfigTable(Db());
        ConfigCacheClear();
        for (const char* table : {"FORMLAR", "FORMDETAY", "SAYACLAR", "LOG"})
            CreateTableFromDataSet(*schema::FindTable(table), &Db());
        Db().Exec(u"CREATE TABLE MUSTERI (MUSTERIID INT NOT NULL PRIMARY KEY, TIPI NVARCHAR(200), "
                  u"NEDEN NVARCHAR(200))"_s);
        // TIPI starts with a value and NEDEN as NULL, so one combo opens showing a constant and
        // the other has nothing chosen yet.
        Db().Exec(u"INSERT INTO MUSTERI (MUSTERIID, TIPI, NEDEN) VALUES (1, 'Kurumsal', NULL)"_s);
        AddConstant(u"TMUSTERI.TIPI"_s, u"Kurumsal"_s, u"K"_s);
        AddConstant(u"TMUSTERI.TIPI"_s, u"Bireysel"_s, u"B"_s);
        // "Eski" here and "Kapandı" below are each added with a different flag changed, and
        // neither may appear in a combo. That leaves two listed constants for TIPI and one for
        // NEDEN.
        AddConstant(u"TMUSTERI.TIPI"_s, u"Eski"_s, {}, false);
        AddConstant(u"TMUSTERI.NEDEN"_s, u"Taşındı"_s);
        AddConstant(u"TMUSTERI.NEDEN"_s, u"Kapandı"_s, {}, true, true);
        FSDM->User = u"ALI"_s;
        FSDM->UserG = u"ALI"_s;
        RightsActive = false;
        UserLevel = 9;
        RightsCacheClear();

        mCustomers = std::make_unique<TDDSet>(&Db());
        mCustomers->Name = u"tMusteri"_s;
        mCustomers->eTableName = u"MUSTERI"_s;
        mCustomers->Open();
        mSource = std::make_unique<TDataSource>(mCustomers.get());
        mScreen = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(mScreen.get());
        // Each pair holds the address of a member pointer, so the loop body fills mTipi and mNeden
        // themselves.
        for (auto [combo, field] : {std::pair{&mTipi, u"TIPI"_s}, std::pair{&mNeden, u"NEDEN"_s}}) {
            *combo = new TConstantCombo(mScreen.get());
            (*combo)->setObjectName(u"cb"_s + field);
            (*combo)->SetDataSource(mSource.get());
            (*combo)->SetDataField(field);
            layout->addWidget(*combo);
        }
        mScreen->show();
    }
    // Goes from user to used: the combos on the screen refer to the source, the source to the
    // dataset, and the dataset to the database that the base class handles last. After an early
    // return from SetUp the pointers are null and the resets do nothing.
    void TearDown() override
    {
        mScreen.reset();
        mSource.reset();
        mCustomers.reset();
        ResetFrameworkState();
        RightsCacheClear();
        ConfigCacheClear();
        OptionsFixture::TearDown();
    }

    std::unique_ptr<TDDSet> mCustomers;
    std::unique_ptr<TDataSource> mSource;
    std::unique_ptr<QWidget> mScreen;
    // Owned by mScreen as child widgets, so both combo pointers dangle once mScreen is reset.
    TConstantCombo* mTipi = nullptr;
    TConstantCombo* mNeden = nullptr;
    ShowingDialogs mDialogs;
    // Declared after mDialogs because it refers to it; members are destroyed in reverse order, so
    // the scope ends first.
    DialogsScope mScope{mDialogs};
};

TEST_P(ConstantComboDb, TwoCombosOfDifferentSectionsKeepTheirOwnLists)
{
    EXPECT_EQ(mTipi->Section(), u"TMUSTERI.TIPI"_s);
    EXPECT_EQ(mNeden->Section(), u"TMUSTERI.NEDEN"_s);
    EXPECT_EQ(Items(*mTipi), (QStringList{u"Bireysel"_s, u"Kurumsal"_s}));
    EXPECT_EQ(Items(*mNeden), QStringList{u"Taşındı"_s});
    // The bound value shows from the start.
    EXPECT_EQ(mTipi->currentText(), u"Kurumsal"_s);
    EXPECT_EQ(mTipi->toolTip(), u"Kayıt seçimi için F3 e basınız"_s);

    // Entering one combo neither changes the other's list nor its own.
    mNeden->EnterSection();
    // Entering a combo points the global at its section, which must happen without refilling
    // either list.
    EXPECT_EQ(ConstantsSection, u"TMUSTERI.NEDEN"_s);
    mTipi->EnterSection();
    EXPECT_EQ(ConstantsSection, u"TMUSTERI.TIPI"_s);
    EXPECT_EQ(Items(*mNeden), QStringList{u"Taşındı"_s});
    EXPECT_EQ(Items(*mTipi), (QStringList{u"Bireysel"_s, u"Kurumsal"_s}));
}

TEST_P(ConstantComboDb, ChoosingWritesTheConstantsName)
{
    const int row = mNeden->findText(u"Taşındı"_s);
    ASSERT_GE(row, 0);
    // Changing the index from code does not emit activated, so the signal a user's choice would
    // send is emitted by hand.
    Q_EMIT mNeden->activated(row);
    // Choosing only puts the dataset into edit with the new value; the table changes at Post.
    EXPECT_EQ(mCustomers->State(), dsEdit);
    EXPECT_EQ(mCustomers->FieldByName(u"NEDEN"_s).AsString(), u"Taşındı"_s);
    mCustomers->Post();
    EXPECT_EQ(Db().Scalar(u"SELECT NEDEN FROM MUSTERI"_s).toString(), u"Taşındı"_s);
}

TEST_P(ConstantComboDb, F3AddsAConstantToTheSectionAndPicksIt)
{
    bool acted = false;
    // Runs while the editor is open, inside the keyClick below, so it has to be set before the key
    // is sent. A failed ASSERT in here leaves only the lambda, and "acted" shows that the form was
    // reached at all.
    mDialogs.act = [&] {
        auto* form = qobject_cast<TFSabitler*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        acted = true;
        // Only the section's active constants are listed.
        EXPECT_EQ(form->tGrid()->RecordCount(), 1);
        ASSERT_TRUE(form->Execute(u"AEkle"_s));
        auto* nameEditor = form->findChild<TDBEdit*>(u"edNAME"_s);
        ASSERT_NE(nameEditor, nullptr);
        EXPECT_FALSE(nameEditor->isReadOnly());
        form->tGrid()->FieldByName(u"NAME"_s).SetAsString(u"İflas"_s);
        ASSERT_TRUE(form->Execute(u"AKaydet"_s));

        // The new row is made current again after saving, since ASec picks the current one.
        ASSERT_TRUE(form->tGrid()->Locate(u"NAME"_s, u"İflas"_s));
        form->Execute(u"ASec"_s);
    };
    mNeden->setFocus();
    QTest::keyClick(mNeden, Qt::Key_F3);
    ASSERT_TRUE(acted);
    EXPECT_EQ(mNeden->currentText(), u"İflas"_s);
    EXPECT_EQ(mCustomers->FieldByName(u"NEDEN"_s).AsString(), u"İflas"_s);
    EXPECT_EQ(Items(*mNeden), (QStringList{u"İflas"_s, u"Taşındı"_s}));
    QSqlQuery row = SetupDb().Exec(u"SELECT VALUE, SECTION, ACTIVE, DELETED FROM OPTIONS WHERE NAME = ?"_s,
                                   {u"İflas"_s});
    ASSERT_TRUE(SetupDb().Next(row));
    // Only NAME was typed, so the saved VALUE has taken the name.
    EXPECT_EQ(row.value(0).toString(), u"İflas"_s);
    EXPECT_EQ(row.value(1).toString(), u"TMUSTERI.NEDEN"_s);
    EXPECT_EQ(row.value(2).toInt(), 1);
    EXPECT_EQ(row.value(3).toInt(), 0);
    // The other combo's list did not take it.
    EXPECT_EQ(Items(*mTipi), (QStringList{u"Bireysel"_s, u"Kurumsal"_s}));
}

TEST_P(ConstantComboDb, CancellingTheEditorLeavesTheComboAndRefreshesItsList)
{
    // Added after the combo was filled in SetUp, so "Kamu" can appear in its list only if closing
    // the editor reloads it, even on cancel.
    AddConstant(u"TMUSTERI.TIPI"_s, u"Kamu"_s);
    bool acted = false;
    mDialogs.act = [&] {
        auto* form = qobject_cast<TFSabitler*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        acted = true;
        form->reject();
    };
    mTipi->setFocus();
    QTest::keyClick(mTipi, Qt::Key_F3);
    ASSERT_TRUE(acted);
    EXPECT_EQ(mTipi->currentText(), u"Kurumsal"_s);
    EXPECT_EQ(mCustomers->State(), dsBrowse);
    EXPECT_EQ(Items(*mTipi), (QStringList{u"Bireysel"_s, u"Kamu"_s, u"Kurumsal"_s}));
}

TEST_P(ConstantComboDb, TheEditorKeepsASavedConstantsName)
{
    // No combo opens the form here, so the section is set by hand before the form is built.
    ConstantsSection = u"TMUSTERI.TIPI"_s;
    TFSabitler form;
    form.show();
    TDDSet& list = *form.tGrid();
    ASSERT_TRUE(list.Active());
    ASSERT_TRUE(list.Locate(u"NAME"_s, u"Bireysel"_s));
    ASSERT_TRUE(form.Execute(u"AYenile"_s));
    // The name of a saved constant is not typed over.
    auto* nameEditor = form.findChild<TDBEdit*>(u"edNAME"_s);
    ASSERT_NE(nameEditor, nullptr);
    EXPECT_TRUE(nameEditor->isReadOnly());
    list.FieldByName(u"VALUE"_s).SetAsString(u"BR"_s);
    ASSERT_TRUE(form.Execute(u"AKaydet"_s));
    QSqlQuery row = SetupDb().Exec(u"SELECT VALUE, MODIFIED FROM OPTIONS WHERE NAME = 'Bireysel'"_s);
    ASSERT_TRUE(SetupDb().Next(row));
    EXPECT_EQ(row.value(0).toString(), u"BR"_s);
    EXPECT_FALSE(row.value(1).isNull());
    // Only that row changed, though the name is the key with the section.
    EXPECT_EQ(SetupDb().Scalar(u"SELECT COUNT(*) FROM OPTIONS WHERE MODIFIED IS NOT NULL"_s).toInt(), 1);
    form.close();
}

// TEST_P only defines the tests; they run once instantiated with parameters.
KAVIX_BOTH_BACKENDS(ConstantComboDb);

} // namespace
