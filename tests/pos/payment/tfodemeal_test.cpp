/*
 * Tests the payment window, where a bill of 100,00 is split into cash, card and open account
 * shares and then settled. Clicks and typed keys go through the real controls; the outcome is read
 * from the fields, from the controller's draft, and from the stored bill and account rows. An open
 * share also needs a customer, found by card number or picked from a list, depending on a setting.
 * Tests that must leave the data alone compare a fingerprint of the database taken before the
 * window opens. A refused or failed settlement has to keep the window open with the bill
 * unsettled.
 */
#include "odemeal.h"
#include "odemealfixture.h"
#include "shownformfixture.h"
#include "tfodemeal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// "Ödeme Al" shown offscreen on the bill of OdemeAlTest, driven through its controls.
class TFOdemeAlTest : public ShownFormTest<TFOdemeAl, OdemeAlTest>
{
protected:
    // A disabled button ignores click(), so a step that relies on one shows up as a missing
    // effect, not as an error here.
    void Click(const QString& button) { Control<QPushButton>(button)->click(); }
    QString Text(const QString& edit) { return Control<QLineEdit>(edit)->text(); }
    // True only when the parents are visible too, so a control on a hidden panel counts as hidden.
    bool Visible(const QString& name) { return Control<QWidget>(name)->isVisible(); }

    // Puts the focus on a share field, where the digit strip types.
    QLineEdit* FocusShare(const QString& name)
    {
        QLineEdit* edit = Control<QLineEdit>(name);
        edit->setFocus();
        // Lets pending focus events be handled before the next strip key is clicked.
        QApplication::processEvents();
        return edit;
    }

    // Types `text` into the card number and presses "Bul".
    void FindCard(const QString& text)
    {
        Control<QLineEdit>(u"edtEKartNo"_s)->setText(text);
        Click(u"btnBul"_s);
    }

    QStringList PosTexts()
    {
        QStringList texts;
        for (const ScriptedDialogs::PosMessage& message : Dialogs().PosMessages())
            texts.append(message.text);
        return texts;
    }
};

TEST_P(TFOdemeAlTest, ShowsTheSharesAndHidesTheCustomerPanel)
{
    TFOdemeAl* form = Show();
    EXPECT_EQ(form->windowTitle(), u"Ödeme Al"_s);
    EXPECT_EQ(Control<QPushButton>(u"btnNakit"_s)->text(), u"Nakit"_s);
    EXPECT_EQ(Control<QPushButton>(u"btnKK"_s)->text(), u"K.Kartı"_s);
    EXPECT_EQ(Control<QPushButton>(u"btnAcik"_s)->text(), u"Açık"_s);
    EXPECT_EQ(Control<QPushButton>(u"BtnYaz"_s)->text(), u"&Yazdır"_s);
    EXPECT_EQ(Control<QPushButton>(u"BitBtn2"_s)->text(), u"&Vazgeç"_s);
    EXPECT_TRUE(Control<QPushButton>(u"BtnYaz"_s)->isEnabled());
    EXPECT_FALSE(Visible(u"pnlKartNo"_s));
    EXPECT_EQ(Control<QButtonGroup>(u"tbc1Keys"_s)->buttons().size(), 11);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_P(TFOdemeAlTest, TheShareButtonsFillTheirFieldAndTheOpenShareShowsThePanel)
{
    Show();
    Click(u"btnNakit"_s);
    EXPECT_EQ(Text(u"dbedtONAKIT"_s), u"100,00"_s);
    EXPECT_TRUE(Text(u"dbedtOKK"_s).isEmpty());
    EXPECT_FALSE(Visible(u"pnlKartNo"_s));
    // The full amount moves from cash to the open share; the buttons replace one another's share
    // and do not add to it.
    Click(u"btnAcik"_s);
    EXPECT_TRUE(Text(u"dbedtONAKIT"_s).isEmpty());
    EXPECT_EQ(Text(u"dbedtOAcik"_s), u"100,00"_s);
    EXPECT_TRUE(Visible(u"pnlKartNo"_s));
    EXPECT_TRUE(Visible(u"edtEKartNo"_s));
    EXPECT_FALSE(Visible(u"cbCari"_s));
    Click(u"btnKK"_s);
    EXPECT_EQ(Text(u"dbedtOKK"_s), u"100,00"_s);
    EXPECT_FALSE(Visible(u"pnlKartNo"_s));
}

TEST_P(TFOdemeAlTest, TheAmountDueFollowsTheSharesAsTheyAreTyped)
{
    Show();
    QLabel* due = Control<QLabel>(u"lblOdenecekTutar"_s);
    EXPECT_EQ(Control<QLabel>(u"lblOdenecek"_s)->text(), u"Ödenecek Tutar"_s);
    EXPECT_TRUE(due->isVisible());
    EXPECT_EQ(due->text(), u"100,00"_s);
    FocusShare(u"dbedtONAKIT"_s);
    // The keys 4 and 0 make 40 in the cash field, which leaves 100 - 40 = 60 due.
    Click(u"tbc1_4"_s);
    Click(u"tbc1_0"_s);
    EXPECT_EQ(due->text(), u"60,00"_s);
    // The comma is the decimal sign: 100 - 40 - 25,5 = 34,50.
    QTest::keyClicks(FocusShare(u"dbedtOKK"_s), u"25,5"_s);
    EXPECT_EQ(due->text(), u"34,50"_s);
    // The button replaces the typed 25,5 by an amount that leaves nothing due.
    Click(u"btnKK"_s);
    EXPECT_EQ(due->text(), u"0,00"_s);
}

TEST_P(TFOdemeAlTest, AFoundCardShowsTheCustomerAndSilDropsIt)
{
    TFOdemeAl* form = Show();
    Click(u"btnAcik"_s);
    FindCard(u"1001"_s);
    EXPECT_EQ(Control<QLabel>(u"dbtxtUNVANI"_s)->text(), u"Ahmet Öztürk"_s);
    EXPECT_EQ(Control<QLabel>(u"dbtxtUNVANI1"_s)->text(), QString::number(kAhmet));
    EXPECT_EQ(form->Controller()->Draft().musteriId, kAhmet);
    Click(u"btnSecimiSil"_s);
    EXPECT_TRUE(Control<QLabel>(u"dbtxtUNVANI"_s)->text().isEmpty());
    // An id of 0 stands for no customer in the draft, as it does in the stored bill.
    EXPECT_EQ(form->Controller()->Draft().musteriId, 0);
}

TEST_P(TFOdemeAlTest, AnUnknownCardIsTold)
{
    Show();
    Click(u"btnAcik"_s);
    FindCard(u"4444"_s);
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Tanımsız Kart Numarası !"_s});
    EXPECT_TRUE(Control<QLabel>(u"dbtxtUNVANI"_s)->text().isEmpty());
}

TEST_P(TFOdemeAlTest, TheDigitStripTypesIntoTheFocusedShareAndSilEmptiesIt)
{
    Show();
    QLineEdit* cash = FocusShare(u"dbedtONAKIT"_s);
    Click(u"tbc1_1"_s);
    Click(u"tbc1_2"_s);
    EXPECT_EQ(cash->text(), u"12"_s);
    // The key must not stay down after its digit is typed.
    EXPECT_FALSE(Control<QPushButton>(u"tbc1_2"_s)->isChecked());
    // Sil clears the whole field, not just the last digit: 12 becomes empty.
    Click(u"tbc1_Sil"_s);
    EXPECT_TRUE(cash->text().isEmpty());
    EXPECT_TRUE(Text(u"dbedtOKK"_s).isEmpty());
}

TEST_P(TFOdemeAlTest, CashOnlyPaymentDisablesCardAndOpenAccount)
{
    // Set before Show, so that the window opens with the restriction already in force.
    Pos.CashOnlyPayment = true;
    Show();
    for (const QString& name : {u"btnKK"_s, u"btnAcik"_s, u"dbedtOKK"_s, u"dbedtOAcik"_s})
        EXPECT_FALSE(Control<QWidget>(name)->isEnabled()) << name.toStdString();
    EXPECT_TRUE(Control<QWidget>(u"btnNakit"_s)->isEnabled());
    EXPECT_TRUE(Control<QWidget>(u"dbedtONAKIT"_s)->isEnabled());
}

TEST_P(TFOdemeAlTest, ListModeShowsTheCustomerListInsteadOfTheCardNumber)
{
    // Must be set before the window is created, like the cash-only flag above.
    SetConfig(u"Odeme Al"_s, u"Cari Hesabi Listeden Sec"_s, u"1"_s);
    TFOdemeAl* form = Show();
    Click(u"btnAcik"_s);
    auto* list = Control<QComboBox>(u"cbCari"_s);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(Visible(u"edtEKartNo"_s));
    EXPECT_FALSE(Visible(u"lblKartNo"_s));
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(2), u"Işıl Şahin (PERSONEL)"_s);
    list->setCurrentIndex(2);
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // the signal is sent by hand.
    Q_EMIT list->activated(2);
    EXPECT_EQ(form->Controller()->Draft().musteriId, kPersonel);
    EXPECT_EQ(form->Controller()->Draft().tur, u"PERSONEL"_s);
    EXPECT_EQ(Control<QLabel>(u"dbtxtUNVANI"_s)->text(), u"Işıl Şahin"_s);
}

TEST_P(TFOdemeAlTest, VazgecClosesAndLeavesTheBillAsItWas)
{
    // Taken before the window opens, so a write made by merely opening it would be noticed too.
    const QStringList before = Fingerprint();
    TFOdemeAl* form = Show();
    Click(u"btnAcik"_s);
    FindCard(u"2002"_s);
    Control<QCheckBox>(u"DBCheckBox1"_s)->setChecked(true);
    Click(u"BitBtn2"_s);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(Fingerprint(), before);
    // The open dataset must agree with the stored row; a type left over from the found customer in
    // either one would show here.
    EXPECT_EQ(Stored(u"TUR"_s).toString(), Fdm().tAdisyon->FieldByName(u"TUR"_s).AsString());
    EXPECT_NE(Stored(u"TUR"_s).toString(), u"PERSONEL"_s);
    EXPECT_EQ(Stored(u"MUSTERIID"_s).toLongLong(), 0);
}

TEST_P(TFOdemeAlTest, AnOpenShareWithoutACustomerKeepsTheWindowOpen)
{
    TFOdemeAl* form = Show();
    Click(u"btnAcik"_s);
    Click(u"BtnYaz"_s);
    EXPECT_EQ(Dialogs().Errors(), QStringList{u"Cari Hesap Seçmeden Açık Hesaba Gönderemezsiniz !"_s});
    EXPECT_TRUE(StillShown());
    // -1 is neither Accepted (1) nor Rejected (0), so the dialog has not been finished.
    EXPECT_EQ(form->result(), -1);
}

TEST_P(TFOdemeAlTest, YazdirWithCashSettlesAndCloses)
{
    TFOdemeAl* form = Show();
    Click(u"btnNakit"_s);
    Click(u"BtnYaz"_s);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Settling renames the table from 12 to Z12 and gives the bill a receipt number above 0.
    EXPECT_EQ(Stored(u"MASANO"_s).toString(), u"Z12"_s);
    EXPECT_GT(Stored(u"FISNO"_s).toLongLong(), 0);
    // A bill paid wholly in cash posts nothing to a customer account.
    EXPECT_TRUE(AccountRows(mCounter).empty());
}

TEST_P(TFOdemeAlTest, YazdirSplitCashAndOpenPostsTheAccountRow)
{
    TFOdemeAl* form = Show();
    Click(u"btnAcik"_s);
    FindCard(u"1001"_s);
    QLineEdit* cash = Control<QLineEdit>(u"dbedtONAKIT"_s);
    QLineEdit* open = Control<QLineEdit>(u"dbedtOAcik"_s);
    QTest::keyClicks(cash, u"60"_s);
    // The open share button has already put 100,00 here, and typed keys would be added to that
    // text. With 40 in its place the shares make 60 + 40 = 100.
    open->clear();
    QTest::keyClicks(open, u"40"_s);
    Click(u"BtnYaz"_s);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const auto rows = AccountRows(mCounter);
    ASSERT_EQ(rows.size(), 1u);
    // Only the open share is charged to the account; the 60 in cash is not. The row carries the
    // bill's receipt number as its document number.
    EXPECT_DOUBLE_EQ(rows[0].borc, 40);
    EXPECT_EQ(rows[0].evrakNo, Stored(u"FISNO"_s).toString());
}

TEST_P(TFOdemeAlTest, AFailedSettlementKeepsTheWindowAndTheBillOpen)
{
    TFOdemeAl* form = Show();
    Click(u"btnAcik"_s);
    FindCard(u"1001"_s);
    // The account table is gone: the settlement's account posting fails.
    Main().Exec(u"DROP TABLE CARIISL"_s);
    // The customer was found before the table went, so the failure comes from the settlement and
    // not from the card search.
    Click(u"BtnYaz"_s);
    EXPECT_TRUE(StillShown());
    EXPECT_EQ(form->result(), -1);
    ASSERT_FALSE(PosTexts().isEmpty());
    EXPECT_TRUE(PosTexts().last().startsWith(u"İşlem Durduruldu."_s)) << PosTexts().last().toStdString();
    // Still 12 and not Z12, and no receipt number: no part of the settlement remains on the bill.
    EXPECT_EQ(Stored(u"MASANO"_s).toString(), u"12"_s);
    EXPECT_EQ(Stored(u"FISNO"_s).toLongLong(), 0);
    EXPECT_EQ(form->Controller()->Draft().musteriId, kAhmet) << "the choices stay for another try";
}

TEST_P(TFOdemeAlTest, ATypedShareWithThreeDecimalsIsRefusedAndTheWindowStays)
{
    const QStringList before = Fingerprint();
    Show();
    // One decimal too many. The amount is refused, not rounded to 100,00, which would have settled
    // the bill.
    QTest::keyClicks(Control<QLineEdit>(u"dbedtONAKIT"_s), u"100,001"_s);
    Click(u"BtnYaz"_s);
    EXPECT_EQ(PosTexts(), QStringList{u"Tutar en fazla iki ondalık hane alabilir."_s});
    EXPECT_TRUE(StillShown());
    EXPECT_EQ(Fingerprint(), before);
}

TEST_P(TFOdemeAlTest, TheScreenIsOpenedAsTFOdemeAlAndTellsWhetherTheBillWasSettled)
{
    // The scripted dialogs answer for the form of this name, so only the step from dialog result
    // to return value is tested here.
    Dialogs().QueueModalForm(u"TFOdemeAl"_s, QDialog::Accepted);
    EXPECT_TRUE(ShowTFOdemeAl(nullptr));
    Dialogs().QueueModalForm(u"TFOdemeAl"_s, QDialog::Rejected);
    EXPECT_FALSE(ShowTFOdemeAl(nullptr));
}

KAVIX_BOTH_BACKENDS(TFOdemeAlTest);

} // namespace
