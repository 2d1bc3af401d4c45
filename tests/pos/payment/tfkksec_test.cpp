/*
 * Tests the window that asks for the credit card type as a grid of tiles. A tap on a tile, or the
 * save button for the current record, brings up a confirmation, and only a confirmed one puts the
 * department code into Pos.SelectedCardType. The answers are scripted, so each must be queued
 * before the click that leads to the question. Either answer closes the window; the dialog result
 * tells them apart.
 */
#include "posdialogfixture.h"
#include "tfkksec.h"
#include "ttilegrid.h"

#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The answers the scripted confirmation gives back, queued with QueuePosMessage.
constexpr int kOk = 1;
constexpr int kCancel = 2;

// The card types: three departments of group "KK" beside the restaurant.
class TFKKSecTest : public PosDialogTest
{
protected:
    void SetUp() override
    {
        PosDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The codes run against the order of the names: sorted by name the tiles are Amex (K2),
        // Bonus (K3), Visa (K1). A list sorted by code would therefore fail the tests.
        for (const auto& [code, name] : {std::pair{u"K1"_s, u"Visa"_s}, {u"K2"_s, u"Amex"_s}, {u"K3"_s, u"Bonus"_s}})
            Main().Exec(u"INSERT INTO DEPART (KODU, ADI, GRUBU) VALUES (?, ?, 'KK')"_s, {code, name});
    }

    TFKKSec* Form() { return static_cast<TFKKSec*>(mShown.data()); }
    TTileGrid* Tiles() { return Control<TTileGrid>(u"DBCtrlGrid1"_s); }
    // Clicks the grid at the middle of the tile's rectangle; tiles are counted from 0.
    void Tap(int tile) { QTest::mouseClick(Tiles(), Qt::LeftButton, {}, Tiles()->TileRect(tile).center()); }
};

TEST_P(TFKKSecTest, ShowsTheCardTypesByNameTwoAcross)
{
    Show(new TFKKSec);
    EXPECT_EQ(Form()->windowTitle(), u"Kredi Kartını Seçiniz"_s);
    ASSERT_EQ(Tiles()->DataSet()->RecordCount(), 3);
    EXPECT_EQ(Tiles()->ColCount(), 2);
    EXPECT_EQ((QStringList{Tiles()->CaptionText(0), Tiles()->CaptionText(1), Tiles()->CaptionText(2)}),
              (QStringList{u"Amex"_s, u"Bonus"_s, u"Visa"_s}));
    EXPECT_EQ(Tiles()->SecondaryText(1), u"K3"_s);
}

TEST_P(TFKKSecTest, AConfirmedTapSetsTheCardTypeAndClosesWithOk)
{
    Show(new TFKKSec);
    Dialogs().QueuePosMessage(kOk);
    // Tile 1 is Bonus, so both the question's text and the code K3 follow from the tile tapped.
    Tap(1);
    ASSERT_EQ(Dialogs().PosMessages().size(), 1);
    const ScriptedDialogs::PosMessage& question = Dialogs().PosMessages().first();
    EXPECT_EQ(question.text, u"Bonus Seçtiniz ; Lütfen Onaylayınız"_s);
    EXPECT_TRUE(question.cancelVisible);
    EXPECT_EQ(question.fontSize, 20);
    EXPECT_EQ(question.rgb, 0x000000u);
    EXPECT_EQ(Pos.SelectedCardType, u"K3"_s);
    EXPECT_EQ(Form()->result(), QDialog::Accepted);
    EXPECT_FALSE(StillShown());
}

TEST_P(TFKKSecTest, ACancelledConfirmationClosesWithoutACardType)
{
    Show(new TFKKSec);
    Dialogs().QueuePosMessage(kCancel);
    Tap(2);
    EXPECT_EQ(PosTexts(), QStringList{u"Visa Seçtiniz ; Lütfen Onaylayınız"_s});
    EXPECT_TRUE(Pos.SelectedCardType.isEmpty());
    EXPECT_EQ(Form()->result(), QDialog::Rejected);
    EXPECT_FALSE(StillShown());
}

TEST_P(TFKKSecTest, SaveAsksForTheCurrentCardTypeAndVazgecAsksNothing)
{
    Show(new TFKKSec);
    // Moves the record without a tap: the last by name is Visa, hence K1 below.
    Tiles()->DataSet()->Last();
    Dialogs().QueuePosMessage(kOk);
    Control<QPushButton>(u"BtnPost"_s)->click();
    EXPECT_EQ(PosTexts(), QStringList{u"Visa Seçtiniz ; Lütfen Onaylayınız"_s});
    EXPECT_EQ(Pos.SelectedCardType, u"K1"_s);

    // Empties what the first half left behind, so the checks below see only the second window's
    // doing.
    Pos.SelectedCardType.clear();
    Dialogs().Clear();
    Show(new TFKKSec);
    Control<QPushButton>(u"BtnVazgec"_s)->click();
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty());
    EXPECT_TRUE(Pos.SelectedCardType.isEmpty());
    EXPECT_EQ(Form()->result(), QDialog::Rejected);
}

TEST_P(TFKKSecTest, TheOpenerReportsAConfirmedChoice)
{
    // The callback plays the user: it finds the form among the top-level windows, queues the
    // answer and taps tile 0, which is Amex with code K2.
    Dialogs().QueueModalForm(u"TFKKSec"_s, QDialog::Accepted, [this] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<TFKKSec*>(window)) {
                form->show();
                Dialogs().QueuePosMessage(kOk);
                QTest::mouseClick(form->DBCtrlGrid1, Qt::LeftButton, {}, form->DBCtrlGrid1->TileRect(0).center());
            }
        }
    });
    EXPECT_TRUE(ShowTFKKSec(nullptr));
    EXPECT_EQ(Pos.SelectedCardType, u"K2"_s);
}

KAVIX_BOTH_BACKENDS(TFKKSecTest);

} // namespace
