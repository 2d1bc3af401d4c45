/*
 * Checks what ChooseCardType() answers, and what it leaves in Pos.SelectedCardType, when the card
 * type is confirmed, declined or the dialog is closed. A script queued beforehand plays the user,
 * so it must be in place before ChooseCardType() is called.
 */
#include "cardtypeprompt.h"
#include "posdialogfixture.h"
#include "tfkksec.h"
#include "ttilegrid.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Answers of the message box, which differ from the form's results: kCancel is 2,
// QDialog::Rejected is 0.
constexpr int kOk = 1;
constexpr int kCancel = 2;

// The card-type question of a settlement over TFKKSec, with two card types.
class CardTypePromptTest : public PosDialogTest
{
protected:
    void SetUp() override
    {
        PosDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // K2 is inserted second but ends up on the first tile, as "Amex" sorts before "Visa".
        for (const auto& [code, name] : {std::pair{u"K1"_s, u"Visa"_s}, {u"K2"_s, u"Amex"_s}})
            Main().Exec(u"INSERT INTO DEPART (KODU, ADI, GRUBU) VALUES (?, ?, 'KK')"_s, {code, name});
        // A type left from an earlier bill.
        Pos.SelectedCardType = u"ESKI"_s;
    }

    // The next TFKKSec taps its first tile ("Amex") and answers the confirmation with `answer`.
    void TapFirstTileAndAnswer(int answer, int formResult)
    {
        Dialogs().QueueModalForm(u"TFKKSec"_s, formResult, [this, answer] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* form = qobject_cast<TFKKSec*>(window)) {
                    form->show();
                    // Queued before the click, because the click is handled at once and the
                    // confirmation needs its answer waiting.
                    Dialogs().QueuePosMessage(answer);
                    QTest::mouseClick(form->DBCtrlGrid1, Qt::LeftButton, {},
                                      form->DBCtrlGrid1->TileRect(0).center());
                }
            }
        });
    }
};

TEST_P(CardTypePromptTest, AConfirmedTypeIsTheAnswer)
{
    TapFirstTileAndAnswer(kOk, QDialog::Accepted);
    DialogSettlementPrompts prompts;
    EXPECT_EQ(prompts.ChooseCardType(), std::optional<QString>(u"K2"_s));
    EXPECT_EQ(Pos.SelectedCardType, u"K2"_s);
}

// The old type set in SetUp() has to be gone as well, or this payment would carry an earlier
// bill's card type.
TEST_P(CardTypePromptTest, NoConfirmationIsNoAnswerAndLeavesNoEarlierType)
{
    TapFirstTileAndAnswer(kCancel, QDialog::Rejected);
    DialogSettlementPrompts prompts;
    EXPECT_EQ(prompts.ChooseCardType(), std::nullopt);
    EXPECT_TRUE(Pos.SelectedCardType.isEmpty());
}

TEST_P(CardTypePromptTest, AClosedDialogIsNoAnswer)
{
    Dialogs().QueueModalForm(u"TFKKSec"_s, QDialog::Rejected);
    DialogSettlementPrompts prompts;
    EXPECT_EQ(prompts.ChooseCardType(), std::nullopt);
    EXPECT_TRUE(Pos.SelectedCardType.isEmpty());
}

KAVIX_BOTH_BACKENDS(CardTypePromptTest);

} // namespace
