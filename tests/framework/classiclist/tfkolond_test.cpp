/*
 * Drives the column chooser through its widgets: items are selected in one of the two lists,
 * buttons get simulated clicks, and the chosen and available names are compared after each step.
 * In the long test each step starts from the lists the previous one left, so its expectations
 * depend on the order of the clicks. Choose is tested as a modal window, with a script run by
 * ShowingDialogs acting as the user.
 */
#include "tfkolond.h"

#include "showingdialogs.h"
#include "widgettesthelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Replaces the selection, because an item left selected would be moved along by the next click.
// Texts that are not in the list are ignored.
void Select(QListWidget* list, const QStringList& texts)
{
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(texts.contains(list->item(i)->text()));
}

class TFKolonDTest : public ::testing::Test
{
protected:
    void TearDown() override { ResetFrameworkState(); }
};

TEST_F(TFKolonDTest, ShowsOnlyTheTwoListsAndTheirButtons)
{
    TFKolonD form;
    // isVisible is true only for children of a shown window, so without this the UpBtn check would
    // fail and the hidden ones would prove nothing.
    form.show();
    EXPECT_EQ(form.windowTitle(), u"Kolon Dizayn"_s);
    EXPECT_FALSE(form.cbSiralama->isVisible());
    EXPECT_FALSE(form.Hepsi->isVisible());
    EXPECT_FALSE(form.lblSiralama->isVisible());
    EXPECT_TRUE(form.UpBtn->isVisible());
    EXPECT_EQ(form.OkBtn->text(), u"&Aktar"_s);
    EXPECT_EQ(form.BtnVazgec->text(), u"&Vazgeç"_s);
}

TEST_F(TFKolonDTest, MovesKeepTheOrderOfArrivalAndTheButtonsFollowTheLists)
{
    TFKolonD form;
    form.SetItems({u"KODU"_s, u"ADI"_s, u"FIYAT"_s, u"BIRIM"_s}, {});
    form.show();
    EXPECT_TRUE(form.IncludeBtn->isEnabled());
    EXPECT_FALSE(form.ExcludeBtn->isEnabled());
    EXPECT_FALSE(form.ExAllBtn->isEnabled());

    Select(form.SrcList, {u"ADI"_s, u"BIRIM"_s});
    QTest::mouseClick(form.IncludeBtn, Qt::LeftButton);
    EXPECT_EQ(form.Chosen(), (QStringList{u"ADI"_s, u"BIRIM"_s}));
    EXPECT_EQ(form.Available(), (QStringList{u"KODU"_s, u"FIYAT"_s}));
    // The item at the first moved one's place is selected next.
    EXPECT_EQ(form.SrcList->currentItem()->text(), u"FIYAT"_s);
    EXPECT_TRUE(form.ExcludeBtn->isEnabled());

    Select(form.DstList, {u"BIRIM"_s});
    QTest::mouseClick(form.UpBtn, Qt::LeftButton);
    EXPECT_EQ(form.Chosen(), (QStringList{u"BIRIM"_s, u"ADI"_s}));
    // "^" on the first item and "v" on the last do nothing.
    QTest::mouseClick(form.UpBtn, Qt::LeftButton);
    EXPECT_EQ(form.Chosen(), (QStringList{u"BIRIM"_s, u"ADI"_s}));
    Select(form.DstList, {u"ADI"_s});
    QTest::mouseClick(form.DownBtn, Qt::LeftButton);
    EXPECT_EQ(form.Chosen(), (QStringList{u"BIRIM"_s, u"ADI"_s}));

    // A double click moves the item across.
    Q_EMIT form.SrcList->itemDoubleClicked(form.SrcList->item(0));
    // The signal carries item 0, KODU, yet FIYAT is moved: it was left selected by the first move,
    // and the double click acts on the selection.
    EXPECT_EQ(form.Chosen().last(), u"FIYAT"_s);

    QTest::mouseClick(form.IncAllBtn, Qt::LeftButton);
    EXPECT_EQ(form.Chosen(), (QStringList{u"BIRIM"_s, u"ADI"_s, u"FIYAT"_s, u"KODU"_s}));
    EXPECT_FALSE(form.IncludeBtn->isEnabled());
    EXPECT_FALSE(form.IncAllBtn->isEnabled());
    QTest::mouseClick(form.ExAllBtn, Qt::LeftButton);
    // The names return in the order they had as chosen columns, not in the order given to
    // SetItems.
    EXPECT_EQ(form.Available(), (QStringList{u"BIRIM"_s, u"ADI"_s, u"FIYAT"_s, u"KODU"_s}));
    EXPECT_TRUE(form.Chosen().isEmpty());
    EXPECT_FALSE(form.ExcludeBtn->isEnabled());
}

TEST_F(TFKolonDTest, ChooseReturnsTheChosenColumnsInOrder)
{
    ShowingDialogs dialogs;
    DialogsScope scope(dialogs);
    // Runs while Choose waits in its modal window, so the script has to end with a click that
    // closes it.
    dialogs.act = [] {
        auto* form = qobject_cast<TFKolonD*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Chosen(), QStringList{u"ADI"_s});
        Select(form->SrcList, {u"KODU"_s});
        QTest::mouseClick(form->IncludeBtn, Qt::LeftButton);
        Select(form->DstList, {u"KODU"_s});
        QTest::mouseClick(form->UpBtn, Qt::LeftButton);
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
    };
    // KODU is first added behind ADI and then moved up, which gives KODU, ADI.
    EXPECT_EQ(TFKolonD::Choose({u"KODU"_s, u"FIYAT"_s}, {u"ADI"_s}), (QStringList{u"KODU"_s, u"ADI"_s}));

    dialogs.act = [] {
        auto* form = qobject_cast<TFKolonD*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->IncAllBtn, Qt::LeftButton);
        QTest::mouseClick(form->BtnVazgec, Qt::LeftButton);
    };
    // Cancelling gives nullopt instead of an empty list, so a caller can tell it from a choice
    // without columns.
    EXPECT_EQ(TFKolonD::Choose({u"KODU"_s}, {}), std::nullopt);
}

} // namespace
