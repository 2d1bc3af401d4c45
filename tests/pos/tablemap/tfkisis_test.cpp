/*
 * Drives the cover dialog as a user would, by pressing its keys and typing into its edits, and
 * checks what it shows, refuses and hands over. Input and output pass through the shared Pos
 * object: a test sets the selected table and covers, calls Show(), presses "Devam" or "Vazgeç" and
 * reads Pos again. Settings and Pos values must be in place before Show(), as the form takes them
 * up while it opens. Messages are collected by Dialogs() and compared there.
 */
#include "appglobals.h"
#include "tablemapfixture.h"
#include "tfkisis.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kZRefused = u"Masa Numarası Z ile Başlayamaz!"_s;
const QString kNoTable = u"Önce MasaNo sunu Giriniz !"_s;

// The cover dialog shown offscreen and driven through its controls' names.
class TFKisiSTest : public TableMapTest
{
protected:
    // Leaves table 4 listed and free, and table 5 listed and occupied by bill 41. The cases below
    // choose their numbers by this.
    void SetUp() override
    {
        TableMapTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddTable(u"01"_s, u"4"_s);
        AddTable(u"01"_s, u"5"_s);
        AddBill(BillRow(41, u"5"_s));
    }

    void TearDown() override
    {
        // The form goes first, then the objects queued with deleteLater(). No event loop runs here
        // to remove them, so they are flushed by hand before the base class takes down what they
        // may still use.
        mForm.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TableMapTest::TearDown();
    }

    void Show()
    {
        // Calling Show() again replaces the form. The new one is built before the assignment
        // destroys the old one.
        mForm = std::make_unique<TFKisiS>();
        // QDialog uses 0 for Rejected and 1 for Accepted; -1 is neither, so it marks a dialog that
        // has not been closed yet.
        mForm->setResult(-1);
        mForm->show();
        mForm->activateWindow();
        // Keyboard focus needs an active window, and the pads type into the focused edit. A failed
        // ASSERT here leaves only Show(), not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(mForm.get()));
    }

    // Looks a control up by object name and type, so the names used in the tests are part of what
    // the form must keep.
    template <typename T> T* Control(const QString& name)
    {
        T* control = mForm->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }

    QLineEdit* Edit(const QString& name) { return Control<QLineEdit>(name); }
    QLineEdit* TableNo() { return Edit(u"edtMasaNo"_s); }
    QLineEdit* Covers() { return Edit(u"edtKisi"_s); }
    QLineEdit* BillNo() { return Edit(u"edtANo"_s); }
    void Press(const QString& name) { Control<QPushButton>(name)->click(); }
    // Digits on the digit pad.
    void Digits(const QString& keys)
    {
        for (QChar key : keys)
            Press(u"tbc1_"_s + key);
    }
    // Letters on the letter pad.
    void Letters(const QString& keys)
    {
        for (QChar key : keys)
            Press(u"btn"_s + key);
    }
    // Handles the pending events before returning, so that whatever the form does in answer to the
    // focus change has happened.
    void Focus(QLineEdit* edit)
    {
        edit->setFocus();
        QCoreApplication::processEvents();
    }
    // Visible and still at -1: a dialog that was accepted or rejected fails the second half.
    bool Open() const { return mForm->isVisible() && mForm->result() == -1; }

    std::unique_ptr<TFKisiS> mForm;
};

TEST_P(TFKisiSTest, ShowsTheTableAndCoversOfTheWorkingValues)
{
    Pos.SelectedTableNo = u"4"_s;
    Pos.SelectedCovers = 3;
    Show();
    EXPECT_EQ(mForm->windowTitle(), u"Kişi"_s);
    EXPECT_EQ(Control<QLabel>(u"lblMasaNo"_s)->text(), u"Masa No"_s);
    EXPECT_EQ(Control<QLabel>(u"lblKisi"_s)->text(), u"Kişi Sayısı"_s);
    EXPECT_EQ(Control<QLabel>(u"lblANo"_s)->text(), u"Adisyon No"_s);
    EXPECT_EQ(TableNo()->text(), u"4"_s);
    EXPECT_EQ(Covers()->text(), u"3"_s);
    EXPECT_EQ(BillNo()->text(), QString());
    // The limits match the rules behind them: ten characters of a table number, as ADISYON keeps
    // them, and three digits of covers, enough for the upper bound 999.
    EXPECT_EQ(TableNo()->maxLength(), 10);
    EXPECT_EQ(Covers()->maxLength(), 3);
    EXPECT_EQ(BillNo()->maxLength(), 15);
    EXPECT_EQ(mForm->focusWidget(), TableNo());
    EXPECT_TRUE(TableNo()->isEnabled());
    EXPECT_EQ(Control<QPushButton>(u"BtnPost"_s)->text(), u"Devam"_s);
    EXPECT_TRUE(Control<QPushButton>(u"BtnPost"_s)->isEnabled());
    EXPECT_EQ(Control<QPushButton>(u"BtnVazgec"_s)->text(), u"Vazgeç"_s);
    EXPECT_EQ(Control<QPushButton>(u"btnSil"_s)->text(), u"Sil"_s);

    QStringList digits;
    for (QAbstractButton* key : mForm->tbc1Keys->buttons()) {
        digits.append(key->text());
        EXPECT_FALSE(key->isChecked());
    }
    EXPECT_EQ(digits, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s,
                                   u"0"_s, u"Sil"_s}));
    QStringList letters;
    for (QPushButton* key : mForm->LetterKeys)
        letters.append(key->text());
    // Q, W and X have no key on this pad.
    EXPECT_EQ(letters.join(u' '), u"A B C D E F G H I J K L M N O P R S T U V Y Z Boşluk <- Sil"_s);
}

TEST_P(TFKisiSTest, EveryLetterKeyShowsItsWholeCaptionAlsoOnTheBigScreen)
{
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big screen" : "usual size");
        Pos.BigScreenMode = big;
        Show();
        for (QPushButton* key : mForm->LetterKeys) {
            // Measured with the key's own font; the caption must fit with at least 8 pixels to
            // spare. A caption 30 pixels wide needs a key of 38.
            const int text = key->fontMetrics().horizontalAdvance(key->text());
            EXPECT_GE(key->width(), text + 8) << key->text().toStdString() << " is " << key->width() << " wide";
        }
    }
}

TEST_P(TFKisiSTest, NoCoversShowAnEmptyEdit)
{
    Pos.SelectedTableNo.clear();
    Pos.SelectedCovers = 0;
    Show();
    EXPECT_EQ(TableNo()->text(), QString());
    // Zero covers appear as an empty edit, not as "0". The distinction counts at "Devam", where
    // empty means one guest and "0" is refused.
    EXPECT_EQ(Covers()->text(), QString());
}

TEST_P(TFKisiSTest, TheDigitPadTypesIntoTheFocusedEditAndStaysUnchosen)
{
    Pos.SelectedTableNo.clear();
    Pos.SelectedCovers = 0;
    Show();
    // The form opens with the letter pad, so the digit pad has to be brought up first.
    Press(u"btnKlavye"_s);
    Digits(u"12"_s);
    // The same key twice in a row must type twice. A key that stayed chosen after the first press
    // could swallow the second one.
    Digits(u"2"_s);
    EXPECT_EQ(TableNo()->text(), u"122"_s);
    for (QAbstractButton* key : mForm->tbc1Keys->buttons())
        EXPECT_FALSE(key->isChecked()) << key->text().toStdString();
    // "Sil" empties the whole edit; it is not a backspace.
    Press(u"tbc1_Sil"_s);
    EXPECT_EQ(TableNo()->text(), QString());

    Focus(Covers());
    // The fourth 9 exceeds the edit's limit of three characters and is dropped.
    Digits(u"9999"_s);
    EXPECT_EQ(Covers()->text(), u"999"_s);
    Focus(BillNo());
    Digits(u"70"_s);
    EXPECT_EQ(BillNo()->text(), u"70"_s);
    EXPECT_EQ(Covers()->text(), u"999"_s);
}

TEST_P(TFKisiSTest, TheLetterPadRefusesZFirstAndEditsTheText)
{
    Pos.SelectedTableNo.clear();
    Show();
    Letters(u"Z"_s);
    EXPECT_EQ(TableNo()->text(), QString());
    EXPECT_EQ(Dialogs().Texts(), QStringList{kZRefused});
    // After the refused Z the edit is still empty, so A comes first and the Z behind it is
    // accepted.
    Letters(u"AZ"_s);
    EXPECT_EQ(TableNo()->text(), u"AZ"_s);
    Press(u"btnBosluk"_s);
    Letters(u"B"_s);
    EXPECT_EQ(TableNo()->text(), u"AZ B"_s);
    // Each press removes one character: first the B, then the blank, which leaves "AZ".
    Press(u"btnGeri"_s);
    Press(u"btnGeri"_s);
    EXPECT_EQ(TableNo()->text(), u"AZ"_s);
    Press(u"btnHarfSil"_s);
    EXPECT_EQ(TableNo()->text(), QString());
    // Going back in an empty edit does nothing and gives no message; the count below still stands
    // at the single Z refusal.
    Press(u"btnGeri"_s);
    EXPECT_EQ(TableNo()->text(), QString());
    EXPECT_EQ(Dialogs().Texts().size(), 1);
    // Ten characters at most, as ADISYON keeps them.
    Letters(u"ABCDEFGHIJKL"_s);
    // Twelve letters were pressed and the last two, K and L, were dropped by the limit.
    EXPECT_EQ(TableNo()->text(), u"ABCDEFGHIJ"_s);
    Press(u"btnSil"_s);
    EXPECT_EQ(TableNo()->text(), QString());
}

TEST_P(TFKisiSTest, TheKeyboardButtonSwitchesPadsAndTheCoversEditShowsDigits)
{
    Pos.SelectedCovers = 0;
    Show();
    QWidget* digits = Control<QWidget>(u"tbc1"_s);
    QWidget* letters = Control<QWidget>(u"pnlABC"_s);
    QPushButton* keyboard = Control<QPushButton>(u"btnKlavye"_s);
    EXPECT_EQ(keyboard->text(), u"123"_s);
    EXPECT_TRUE(letters->isVisible());
    EXPECT_FALSE(digits->isVisible());
    // Three rows of finger-sized keys, taller than the designed 101.
    EXPECT_EQ(letters->height(), 3 * 44 + 2 * 2);

    keyboard->click();
    EXPECT_EQ(keyboard->text(), u"abc"_s);
    EXPECT_FALSE(letters->isVisible());
    EXPECT_TRUE(digits->isVisible());
    keyboard->click();
    EXPECT_EQ(keyboard->text(), u"123"_s);
    EXPECT_TRUE(letters->isVisible());
    // That is 136 pixels, three rows of 44 and two gaps of 2. It is measured again because hiding
    // and showing the pad must not shrink it.
    EXPECT_EQ(letters->height(), 3 * 44 + 2 * 2);

    // Entering the covers edit brings up the digits without a press on the keyboard button.
    Focus(Covers());
    EXPECT_EQ(keyboard->text(), u"abc"_s);
    EXPECT_FALSE(letters->isVisible());
    EXPECT_TRUE(digits->isVisible());
    // Letters never reach the covers.
    keyboard->click();
    // The user has switched back to letters while the covers edit has the focus, so the edit
    // itself has to turn them away.
    Letters(u"AB"_s);
    EXPECT_EQ(Covers()->text(), QString());
}

TEST_P(TFKisiSTest, DevamRefusesAnEmptyAnOccupiedOrAZTableAndStaysOpen)
{
    Pos.SelectedTableNo.clear();
    Show();
    Press(u"BtnPost"_s);
    EXPECT_TRUE(Open());
    EXPECT_EQ(Dialogs().Texts(), QStringList{kNoTable});

    // setText() goes around the pads and their Z check, as a real keyboard would, so the checks
    // made at "Devam" are what is tested here.
    TableNo()->setText(u"5"_s);
    Press(u"BtnPost"_s);
    EXPECT_TRUE(Open());
    EXPECT_EQ(Dialogs().Texts().last(), u"5 Nolu Masa Dolu !\nLütfen Yeni Bir MasaNo Giriniz."_s);

    // Typed on a keyboard, a leading "z" is refused at "Devam".
    for (const QString& table : {u"z5"_s, u"Z1"_s}) {
        TableNo()->setText(table);
        Press(u"BtnPost"_s);
        EXPECT_TRUE(Open());
        EXPECT_EQ(Dialogs().Texts().last(), kZRefused);
    }
    // None of the refused attempts may leave its number behind for the new bill.
    EXPECT_EQ(Pos.NewBillTableNo, QString());
    EXPECT_TRUE(Dialogs().Errors().isEmpty());
}

TEST_P(TFKisiSTest, BlanksAroundTheTableNumberAreDroppedBeforeItsChecksAndItsUse)
{
    Pos.SelectedTableNo.clear();
    Show();
    // Table 5 has a bill, whichever side the blank is typed on.
    for (const QString& table : {u" 5"_s, u"5 "_s, u"  5  "_s}) {
        TableNo()->setText(table);
        Press(u"BtnPost"_s);
        EXPECT_TRUE(Open()) << '"' << table.toStdString() << '"';
        // The message names table "5" without blanks, so the text was trimmed before it was
        // checked and shown.
        EXPECT_EQ(Dialogs().Texts().last(), u"5 Nolu Masa Dolu !\nLütfen Yeni Bir MasaNo Giriniz."_s);
    }
    // The "Boşluk" key alone types no table number.
    TableNo()->clear();
    Focus(TableNo());
    Press(u"btnBosluk"_s);
    Press(u"btnBosluk"_s);
    EXPECT_EQ(TableNo()->text(), u"  "_s);
    Press(u"BtnPost"_s);
    EXPECT_TRUE(Open());
    EXPECT_EQ(Dialogs().Texts().last(), kNoTable);
    EXPECT_EQ(Pos.NewBillTableNo, QString());

    // A free table is handed over without its blanks.
    TableNo()->setText(u" 4 "_s);
    Press(u"BtnPost"_s);
    // Both Pos fields below receive the trimmed "4", although the edit held " 4 ".
    EXPECT_EQ(mForm->result(), int(QDialog::Accepted));
    EXPECT_EQ(Pos.SelectedTableNo, u"4"_s);
    EXPECT_EQ(Pos.NewBillTableNo, u"4"_s);
}

TEST_P(TFKisiSTest, OnlyListedTablesAreAcceptedWhenTheListRules)
{
    SetConfig(u"Gorunum"_s, u"Sadece Masa Listesindekiler Gorunsun"_s, u"1"_s);
    // Table 9 is neither listed nor occupied, so the list rule alone can refuse it.
    Pos.SelectedTableNo = u"9"_s;
    Show();
    Press(u"BtnPost"_s);
    EXPECT_TRUE(Open());
    EXPECT_EQ(Dialogs().Errors(), QStringList{u"Girilen Masa Numarası Tanımlı Değil"_s});
    TableNo()->setText(u"4"_s);
    Press(u"BtnPost"_s);
    EXPECT_FALSE(mForm->isVisible());
    EXPECT_EQ(mForm->result(), int(QDialog::Accepted));
    EXPECT_EQ(Pos.NewBillTableNo, u"4"_s);
}

TEST_P(TFKisiSTest, DevamHandsOverTheTableCoversAndBillName)
{
    struct Case
    {
        QString covers;
        int expected;
    };
    // Covers left empty are handed over as 1; the other two pass through unchanged, up to the
    // upper bound.
    const Case cases[] = {{{}, 1}, {u"7"_s, 7}, {u"999"_s, 999}};
    for (const Case& c : cases) {
        Pos.SelectedTableNo = u"4"_s;
        Pos.SelectedCovers = 0;
        Show();
        Covers()->setText(c.covers);
        BillNo()->setText(u"Ayşe"_s);
        Press(u"BtnPost"_s);
        EXPECT_EQ(mForm->result(), int(QDialog::Accepted)) << c.covers.toStdString();
        EXPECT_EQ(Pos.SelectedTableNo, u"4"_s);
        EXPECT_EQ(Pos.NewBillTableNo, u"4"_s);
        EXPECT_EQ(Pos.SelectedCovers, c.expected) << c.covers.toStdString();
        EXPECT_EQ(Pos.SelectedBillNo, u"Ayşe"_s);
    }
    // No covers is refused by name, and the dialog stays for another number.
    Pos.SelectedCovers = 0;
    Show();
    // A typed zero is refused, unlike the empty edit in the loop above. Pos.SelectedCovers must
    // keep its old value until a valid number is given.
    Covers()->setText(u"0"_s);
    Press(u"BtnPost"_s);
    EXPECT_TRUE(Open());
    EXPECT_EQ(Pos.SelectedCovers, 0);
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Kişi Sayısı 1 ile 999 arasında bir tam sayı olmalı."_s});
    Dialogs().Clear();
    Covers()->setText(u"2"_s);
    Press(u"BtnPost"_s);
    EXPECT_EQ(Pos.SelectedCovers, 2);
    // Letters typed on a keyboard never reach the covers.
    Pos.SelectedCovers = 0;
    Show();
    // Sends real key events, which setText() does not, so the edit's own filter is at work: "a"
    // and "b" are dropped and "1" stays.
    QTest::keyClicks(Covers(), u"a1b"_s);
    EXPECT_EQ(Covers()->text(), u"1"_s);
    EXPECT_TRUE(Dialogs().Texts().isEmpty());
}

TEST_P(TFKisiSTest, VazgecChangesNothing)
{
    Pos.SelectedTableNo = u"4"_s;
    Pos.SelectedCovers = 0;
    Pos.NewBillTableNo = u"2"_s;
    Pos.SelectedBillNo = u"X"_s;
    Show();
    // The edits are changed on purpose before cancelling; all four Pos values must still be those
    // from before Show().
    TableNo()->setText(u"6"_s);
    Covers()->setText(u"3"_s);
    Press(u"BtnVazgec"_s);
    // Rejected is 0 and differs from the -1 set in Show(), so this also proves that the button
    // closed the dialog.
    EXPECT_EQ(mForm->result(), int(QDialog::Rejected));
    EXPECT_EQ(Pos.SelectedTableNo, u"4"_s);
    EXPECT_EQ(Pos.SelectedCovers, 0);
    EXPECT_EQ(Pos.NewBillTableNo, u"2"_s);
    EXPECT_EQ(Pos.SelectedBillNo, u"X"_s);
}

TEST_P(TFKisiSTest, ABillBeingMovedKeepsItsOwnTable)
{
    // Opens bill 41 by its key, which makes it the current bill. Its own table 5 then passes the
    // check that refused the same number in the earlier cases.
    ASSERT_TRUE(Fdm().OpenBill(QString(), 41));
    Pos.SelectedTableNo = u"5"_s;
    Pos.SelectedCovers = 2;
    Show();
    Press(u"BtnPost"_s);
    EXPECT_EQ(mForm->result(), int(QDialog::Accepted));
    EXPECT_EQ(Pos.SelectedTableNo, u"5"_s);
    EXPECT_TRUE(Dialogs().Texts().isEmpty());
}

TEST_P(TFKisiSTest, AFixedTableNumberCannotBeChanged)
{
    SetConfig(u"Adisyon"_s, u"Masa Numarasi Degistirilemesin"_s, u"1"_s);
    Pos.SelectedTableNo = u"4"_s;
    Pos.SelectedCovers = 0;
    Show();
    EXPECT_FALSE(TableNo()->isEnabled());
    EXPECT_EQ(mForm->focusWidget(), Covers());
    // The letter has nowhere to go: the table edit is disabled and the covers edit, which has the
    // focus, takes digits only. The digit after it lands in the covers.
    Letters(u"B"_s);
    Digits(u"2"_s);
    EXPECT_EQ(TableNo()->text(), u"4"_s);
    EXPECT_EQ(Covers()->text(), u"2"_s);
}

TEST_P(TFKisiSTest, TheBigScreenAndFormRightsAreNoHindrance)
{
    Pos.BigScreenMode = true;
    SetConfig(u"Sipmle Formlar"_s, u"Yetkilendirme"_s, u"1"_s);
    // RightsActive is a global, so its former value is put back straight after Show(). A failed
    // wait inside Show() returns here all the same, and later tests do not inherit the change.
    const bool rights = RightsActive;
    RightsActive = true;
    Show();
    RightsActive = rights;
    EXPECT_EQ(mForm->width(), 480);
    EXPECT_TRUE(Control<QPushButton>(u"BtnPost"_s)->isEnabled());
}

// Runs the cases above as instantiations of the parameterised suite, as at the end of the table
// map's own tests.
KAVIX_BOTH_BACKENDS(TFKisiSTest);

} // namespace
