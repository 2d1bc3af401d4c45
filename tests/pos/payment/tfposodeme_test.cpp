/*
 * Drives the payment dialog through its real controls, from the opening shares to settling or
 * leaving the bill, and checks both what it shows and what reaches the database. A test normally
 * opens a bill first, then calls Show(), and finds controls by object name, since the dialog reads
 * the bill that is open at that moment. Message boxes and nested forms are answered by the
 * scripted Dialogs() and recorded there for checking. The last test instead drives the form while
 * its modal opener is running. A stored table number starting with Z marks a settled bill.
 */
#include "posodemefixture.h"
#include "showingdialogs.h"
#include "shownformfixture.h"
#include "tfposodeme.h"

#include <QApplication>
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

// The refusal expected when part of the bill goes on the room but no room is chosen.
const QString kRoomWanted = u"Açık Hesap Varsa Müşteri Hesaplarından Biri Seçilmelidir ! "_s;

// The payment screen shown offscreen on an open bill, driven through its controls by name.
class TFPosOdemeTest : public ShownFormTest<TFPosOdeme, PosOdemeTest>
{
protected:
    QPushButton* Button(const QString& name) { return Control<QPushButton>(name); }
    QLineEdit* Edit(const QString& name) { return Control<QLineEdit>(name); }
    QComboBox* Rooms() { return Control<QComboBox>(u"DBLMF"_s); }

    // The shares come back in a fixed order of cash, card, ticket and room, matching SpeedButton2
    // to SpeedButton5, so one list comparison also proves that the other three fields did not
    // change.
    QStringList ShareTexts()
    {
        QStringList texts;
        for (const QString& name : {u"DBEdit1"_s, u"DBEdit2"_s, u"DBEdit3"_s, u"DBEdit4"_s})
            texts << Edit(name)->text();
        return texts;
    }

    // Types `text` over a field's contents and leaves it with Tab.
    void Type(const QString& field, const QString& text)
    {
        // Selecting everything first makes the typed text replace the formatted amount. Leaving
        // with Tab is what ends the edit: "30" then reads "30,00" and the amount due follows.
        QLineEdit* edit = Edit(field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
};

TEST_P(TFPosOdemeTest, ShowsTheBillWithTheWholeTotalOnTheRoom)
{
    OpenBillOf(100);
    TFPosOdeme* form = Show();
    EXPECT_EQ(form->windowTitle(), u"Ödeme"_s);
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(Button(u"SpeedButton2"_s)->text(), u"Nakit"_s);
    EXPECT_EQ(Button(u"SpeedButton3"_s)->text(), u"K.Kartı"_s);
    EXPECT_EQ(Button(u"SpeedButton4"_s)->text(), u"Bilet"_s);
    EXPECT_EQ(Button(u"SpeedButton5"_s)->text(), u"Kredi"_s);
    EXPECT_EQ(Button(u"btnOdaBul"_s)->text(), u"Oda Bul"_s);
    EXPECT_EQ(Button(u"BtnOk"_s)->text(), u"&Ödeme Al"_s);
    // Being the default button, BtnOk is also pressed by an Enter that a field does not keep for
    // itself, which the card number and third decimal tests rely on.
    EXPECT_TRUE(Button(u"BtnOk"_s)->isDefault());
    EXPECT_EQ(Button(u"BitBtn2"_s)->text(), u"&Vazgeç"_s);
    EXPECT_EQ(ShareTexts(), (QStringList{u"0,00"_s, u"0,00"_s, u"0,00"_s, u"100,00"_s}));
    ASSERT_EQ(Rooms()->count(), 2);
    EXPECT_EQ(Rooms()->itemText(0), u"101_BB_Ayşe Yılmaz"_s);
    // No room is preselected, even though the whole total already stands on the room share.
    EXPECT_EQ(Rooms()->currentIndex(), -1);
    EXPECT_EQ(Rooms()->placeholderText(), u"Oda Seçiniz"_s);
}

TEST_P(TFPosOdemeTest, AShareButtonPutsTheWholeTotalInItsField)
{
    OpenBillOf(80);
    Show();
    Button(u"SpeedButton3"_s)->click();
    EXPECT_EQ(ShareTexts(), (QStringList{u"0,00"_s, u"80,00"_s, u"0,00"_s, u"0,00"_s}));
    Button(u"SpeedButton4"_s)->click();
    EXPECT_EQ(ShareTexts(), (QStringList{u"0,00"_s, u"0,00"_s, u"80,00"_s, u"0,00"_s}));
}

TEST_P(TFPosOdemeTest, ARoomChosenFromTheListIsTheRoomCharged)
{
    OpenBillOf(100);
    TFPosOdeme* form = Show();
    Rooms()->setFocus();
    // The list opens at index -1, so the first Down selects 101 and the second 102.
    QTest::keyClick(Rooms(), Qt::Key_Down);
    QTest::keyClick(Rooms(), Qt::Key_Down);
    EXPECT_EQ(Rooms()->currentText(), u"102_BB_Mehmet Kaya"_s);
    EXPECT_EQ(form->Controller()->Draft().mkno, 102);
    EXPECT_EQ(form->Controller()->Draft().modaadi, u"Mehmet Kaya"_s);
}

TEST_P(TFPosOdemeTest, EnterAfterACardNumberFindsTheRoomAndTakesNoPayment)
{
    SetConfig(u"Entegrasyon"_s, u"Otel/Restoran (0/1)"_s, u"0"_s);
    AddStayPerson(102, 1, u"K-102"_s);
    const qint64 counter = OpenBillOf(100);
    TFPosOdeme* form = Show();
    QLineEdit* card = Edit(u"eKartNo"_s);
    card->setFocus();
    QTest::keyClicks(card, u"K-102"_s);
    QTest::keyClick(card, Qt::Key_Return);

    EXPECT_EQ(Rooms()->currentText(), u"102_BB_Mehmet Kaya"_s);
    EXPECT_EQ(form->Controller()->Draft().mkno, 102);
    EXPECT_TRUE(StillShown());
    // An Enter that went on to the default button would have started a payment; no message, a
    // screen still showing and a table number without Z together show that it stopped at the
    // lookup.
    EXPECT_TRUE(Dialogs().Texts().isEmpty());
    EXPECT_FALSE(Stored(counter).masano.startsWith(u'Z'));
}

TEST_P(TFPosOdemeTest, AnUnknownCardIsShownAndTheScreenStays)
{
    OpenBillOf(100);
    Show();
    Edit(u"eKartNo"_s)->setText(u"0000"_s);
    Button(u"btnOdaBul"_s)->click();
    EXPECT_EQ(Dialogs().Errors(), QStringList{u"Kart No Tanımlı Değil"_s});
    EXPECT_TRUE(StillShown());
    EXPECT_EQ(Rooms()->currentIndex(), -1);
}

TEST_P(TFPosOdemeTest, AShareWithAThirdDecimalIsRefusedOnceAndKeptForCorrecting)
{
    const qint64 counter = OpenBillOf(100);
    Show();
    QLineEdit* cash = Edit(u"DBEdit1"_s);
    cash->setFocus();
    cash->selectAll();
    QTest::keyClicks(cash, u"12,345"_s);
    // Enter ends the field and presses "&Ödeme Al".
    QTest::keyClick(cash, Qt::Key_Return);

    // The whole list is compared, so a second refusal from the button press would fail here as
    // well.
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Tutar en fazla iki ondalık hane alabilir."_s});
    EXPECT_EQ(cash->text(), u"12,345"_s);
    EXPECT_TRUE(StillShown());
    EXPECT_DOUBLE_EQ(Stored(counter).onakit, 0);
}

TEST_P(TFPosOdemeTest, TypedSharesThatPayTheTotalGoOnToTheRoomCheck)
{
    OpenBillOf(100);
    TFPosOdeme* form = Show();
    // 30 + 20 + 50 equals the total of 100, so the sum check passes and the missing room is what
    // stops the payment.
    Type(u"DBEdit1"_s, u"30"_s);
    Type(u"DBEdit2"_s, u"20"_s);
    Type(u"DBEdit4"_s, u"50"_s);
    EXPECT_EQ(ShareTexts(), (QStringList{u"30,00"_s, u"20,00"_s, u"0,00"_s, u"50,00"_s}));

    Button(u"BtnOk"_s)->click();
    EXPECT_EQ(Dialogs().Texts(), QStringList{kRoomWanted});
    EXPECT_TRUE(StillShown());
    EXPECT_EQ(form->focusWidget(), Rooms());

    // Clearing the record leaves only the next refusal to compare.
    Dialogs().Clear();
    // The shares now add up to 99,99. The room is still missing, yet only the sum is reported, so
    // the sum is checked before the room.
    Type(u"DBEdit4"_s, u"49,99"_s);
    Button(u"BtnOk"_s)->click();
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! "_s});
    EXPECT_TRUE(StillShown());
}

TEST_P(TFPosOdemeTest, TheAmountDueFollowsTheSharesTaken)
{
    OpenBillOf(100);
    Show();
    QLabel* due = Control<QLabel>(u"lblOdenecekTutar"_s);
    EXPECT_EQ(Control<QLabel>(u"lblOdenecek"_s)->text(), u"Ödenecek Tutar"_s);
    EXPECT_TRUE(due->isVisible());
    // The whole total opens on the room: nothing is left to pay.
    EXPECT_EQ(due->text(), u"0,00"_s);
    // Each step lowers the amount due by the share typed: 100 with nothing taken, 70 after 30 in
    // cash, 49,50 after 20,50 by card. The cash button then replaces all shares with 100 in cash,
    // leaving 0.
    Type(u"DBEdit4"_s, u"0"_s);
    EXPECT_EQ(due->text(), u"100,00"_s);
    Type(u"DBEdit1"_s, u"30"_s);
    EXPECT_EQ(due->text(), u"70,00"_s);
    Type(u"DBEdit2"_s, u"20,50"_s);
    EXPECT_EQ(due->text(), u"49,50"_s);
    Button(u"SpeedButton2"_s)->click();
    EXPECT_EQ(due->text(), u"0,00"_s);
}

TEST_P(TFPosOdemeTest, VazgecClosesAndLeavesTheBillAsItWas)
{
    const qint64 counter = OpenBillOf(100);
    // Taken before the screen opens, so that anything written by opening it would show up too.
    const QStringList before = Fingerprint();
    TFPosOdeme* form = Show();
    Button(u"SpeedButton2"_s)->click();
    Rooms()->setFocus();
    QTest::keyClick(Rooms(), Qt::Key_Down);
    Button(u"BitBtn2"_s)->click();

    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(StillShown());
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_DOUBLE_EQ(Stored(counter).onakit, 0);
    // The open data set must be back to its old values as well, with no pending change that a
    // later post could write.
    EXPECT_DOUBLE_EQ(Fdm().tAdisyon->FieldByName(u"ONAKIT"_s).AsFloat(), 0);
    EXPECT_FALSE(Fdm().trAdisyon.HasChanges());
}

TEST_P(TFPosOdemeTest, ACardDialogClosedWithoutAChoiceLeavesTheBillOpenAndTheScreenShowing)
{
    const qint64 counter = OpenBillOf(80);
    const QStringList before = Fingerprint();
    Show();
    Button(u"SpeedButton3"_s)->click();
    // The answer has to be queued before the click, because the card dialog is opened and answered
    // inside it.
    Dialogs().QueueModalForm(u"TFKKSec"_s, QDialog::Rejected);
    Button(u"BtnOk"_s)->click();

    EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFKKSec"_s});
    EXPECT_TRUE(StillShown());
    EXPECT_FALSE(Stored(counter).masano.startsWith(u'Z'));
    EXPECT_TRUE(FolioRows(counter).empty());
    // Nothing but the bill's own shares was written.
    EXPECT_EQ(Fingerprint().mid(1), before.mid(1));
    EXPECT_EQ(ShareTexts(), (QStringList{u"0,00"_s, u"80,00"_s, u"0,00"_s, u"0,00"_s}));
}

TEST_P(TFPosOdemeTest, ARefusedSettlementKeepsTheScreenAndTheBillOpen)
{
    // T9999 is the default room set by PosTest. Without its CIN row the cash settlement is refused
    // after the screen's own checks have passed.
    Main().Exec(u"DELETE FROM CIN WHERE ODANO = 'T9999'"_s);
    const qint64 counter = OpenBillOf(100);
    Show();
    Button(u"SpeedButton2"_s)->click();
    Button(u"BtnOk"_s)->click();

    // Stops the test here on an empty list, since last() needs at least one message.
    ASSERT_FALSE(Dialogs().PosMessages().isEmpty());
    EXPECT_TRUE(Dialogs().PosMessages().last().text.startsWith(u"İşlem Durduruldu."_s));
    EXPECT_TRUE(StillShown());
    EXPECT_FALSE(Stored(counter).masano.startsWith(u'Z'));
    EXPECT_EQ(ShareTexts(), (QStringList{u"100,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s}));
}

TEST_P(TFPosOdemeTest, TheOpenerShowsTheScreenOnlyOverAnOpenBill)
{
    // With no bill open the opener returns false without creating a dialog run; further down it
    // also returns false for a screen that was shown but rejected.
    EXPECT_FALSE(ShowTFPosOdeme(nullptr));
    EXPECT_TRUE(Dialogs().FormsShown().isEmpty());

    OpenBillOf(100);
    Dialogs().QueueModalForm(u"TFPosOdeme"_s, QDialog::Rejected);
    EXPECT_FALSE(ShowTFPosOdeme(nullptr));
    EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFPosOdeme"_s});
}

TEST_P(TFPosOdemeTest, CashThroughTheShownScreenSettlesTheBill)
{
    const qint64 counter = OpenBillOf(100);
    ShowingDialogs showing;
    // Declared after the handler it installs, so it ends first, while that handler still exists.
    DialogsScope scope(showing);
    // ShowTFPosOdeme returns only once the dialog closes, so the clicks have to come from this
    // callback while it is showing.
    showing.act = [&showing] {
        // Only the payment screen is driven; any window it opens is left to itself.
        showing.act = {};
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<TFPosOdeme*>(window); form && form->isVisible()) {
                // The opener makes this form, not Show(), so its buttons are reached through its
                // own members.
                form->SpeedButton2->click();
                form->BtnOk->click();
                // A screen the payment left open is closed, so the test ends either way.
                if (form->isVisible())
                    form->reject();
            }
        }
    };
    EXPECT_TRUE(ShowTFPosOdeme(nullptr));
    EXPECT_TRUE(Stored(counter).masano.startsWith(u'Z'));
    EXPECT_DOUBLE_EQ(Stored(counter).onakit, 100);
}

// TEST_P bodies run only when their suite is instantiated, which this does for both database
// backends.
KAVIX_BOTH_BACKENDS(TFPosOdemeTest);

} // namespace
