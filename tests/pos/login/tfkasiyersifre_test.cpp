#include "passwordthrottle.h"
#include "showingdialogs.h"
#include "tfkasiyersifre.h"
#include "waiterfixture.h"
#include "waiterpasswords.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// The override dialog running modally. A test that finds none stops here: nothing else would
// end the modal loop.
TFKasiyerSifre* ShownOverride()
{
    auto* form = qobject_cast<TFKasiyerSifre*>(QApplication::activeModalWidget());
    if (!form || !form->isVisible()) {
        ADD_FAILURE() << "the override dialog is not shown modally";
        std::abort();
    }
    return form;
}

void Click(TFKasiyerSifre* form, const QString& name)
{
    auto* button = form->findChild<QPushButton*>(name);
    if (!button) {
        ADD_FAILURE() << name.toStdString();
        std::abort();
    }
    button->click();
}

// The override dialog shown offscreen and driven through its controls' names.
class TFKasiyerSifreTest : public WaiterTest
{
protected:
    void SetUp() override
    {
        WaiterTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Pos.CurrentWaiterName = u"Ali"_s;
        Pos.CurrentWaiterGroupId = 3;
        const int ayse = AddWaiter(u"AYS"_s, u"Ayşe"_s, 2);
        ASSERT_TRUE(SetWaiterPassword(Company(), ayse, u"1234"_s));
        // Seeded, not given by a user: the tests read the override's audit rows.
        Company().Exec(u"DELETE FROM LOG"_s);
        SetRight(2, u"CEK KAPAT"_s, 1);
        mForm =
            std::make_unique<TFKasiyerSifre>(u"CEK KAPAT"_s, BillReference{u"42"_s, u"A-17"_s}, mThrottle);
        mForm->setResult(-1);
        mForm->show();
    }

    void TearDown() override
    {
        mForm.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WaiterTest::TearDown();
    }

    template <typename T> T* Control(const QString& name)
    {
        T* control = mForm->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }

    QLineEdit* Edit() { return Control<QLineEdit>(u"ESifre"_s); }
    void Press(const QString& name) { Control<QPushButton>(name)->click(); }
    void Type(const QString& keys)
    {
        for (QChar key : keys)
            Press(u"btn"_s + key);
    }

    QList<milliseconds> mWaits;
    PasswordThrottle mThrottle{[this](milliseconds delay) { mWaits.append(delay); }};
    std::unique_ptr<TFKasiyerSifre> mForm;
};

TEST_P(TFKasiyerSifreTest, ShowsTheOperationThePromptAndTheBillNumber)
{
    EXPECT_EQ(mForm->windowTitle(), u"Kasiyer Şifre"_s);
    EXPECT_EQ(Control<QLabel>(u"STISLEMADI"_s)->text(), u"CEK KAPAT"_s);
    EXPECT_EQ(Control<QLabel>(u"Label1"_s)->text(), u"  Devam Şifresini Giriniz ..."_s);
    EXPECT_EQ(Control<QLabel>(u"LabelENo"_s)->text(), u"ENo"_s);
    QLineEdit* billNo = Control<QLineEdit>(u"dbedtADISYONNO"_s);
    EXPECT_EQ(billNo->text(), u"A-17"_s);
    EXPECT_TRUE(billNo->isReadOnly());
    EXPECT_EQ(Edit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Control<QPushButton>(u"BtnPost"_s)->text(), u"&Devam"_s);
    EXPECT_TRUE(Control<QPushButton>(u"BtnPost"_s)->isDefault());
    EXPECT_EQ(Control<QPushButton>(u"BtnVazgec"_s)->text(), u"Vazgeç"_s);
    QStringList captions;
    for (QPushButton* key : mForm->PadKeys)
        captions.append(key->text());
    EXPECT_EQ(captions, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s,
                                     u"0"_s, u"T"_s, u"Sil"_s}));
    EXPECT_EQ(mForm->focusWidget(), Edit());
}

TEST_P(TFKasiyerSifreTest, ThePadAppendsToThePasswordAndSilEmptiesIt)
{
    Type(u"12T"_s);
    EXPECT_EQ(Edit()->text(), u"12T"_s);
    Press(u"btnSil"_s);
    EXPECT_EQ(Edit()->text(), QString());
    Type(u"90"_s);
    EXPECT_EQ(Edit()->text(), u"90"_s);
    EXPECT_EQ(Control<QLineEdit>(u"dbedtADISYONNO"_s)->text(), u"A-17"_s);
    EXPECT_EQ(mForm->focusWidget(), Edit());
}

TEST_P(TFKasiyerSifreTest, DevamWithAnEmptyPasswordOnlyKeepsTheFocus)
{
    Press(u"BtnPost"_s);
    EXPECT_TRUE(mForm->isVisible());
    EXPECT_EQ(mForm->result(), -1);
    EXPECT_EQ(mForm->focusWidget(), Edit());
    EXPECT_TRUE(AuditRows().isEmpty());
    EXPECT_EQ(mThrottle.Failures(), 0);
}

TEST_P(TFKasiyerSifreTest, ARefusedPasswordEmptiesTheEditIsCountedAndSaysWhyOnce)
{
    // A password nobody has and one whose waiter's group lacks the right get the same words.
    const int veli = AddWaiter(u"VEL"_s, u"Veli"_s, 4);
    ASSERT_TRUE(SetWaiterPassword(Company(), veli, u"5678"_s));
    for (const QString& pin : {u"9999"_s, u"5678"_s}) {
        SCOPED_TRACE(pin.toStdString());
        mDialogs.Clear();
        Company().Exec(u"DELETE FROM LOG"_s);
        Type(pin);
        Press(u"BtnPost"_s);
        EXPECT_TRUE(mForm->isVisible());
        EXPECT_EQ(Edit()->text(), QString());
        EXPECT_EQ(mForm->focusWidget(), Edit());
        EXPECT_EQ(AuditRows(),
                  (QList<QStringList>{{u"KASIYERSIFREHATA"_s, u"GARSON"_s, u"42"_s, u"CEK KAPAT Ali"_s}}));
        ASSERT_EQ(mDialogs.Messages().size(), 1);
        EXPECT_EQ(mDialogs.Messages().front().text, u"Bu işlem için yetkili şifre değil."_s);
        EXPECT_EQ(mForm->Supervisor(), std::nullopt);
    }
    EXPECT_EQ(mThrottle.Failures(), 2);
}

TEST_P(TFKasiyerSifreTest, WrongPasswordsWaitLongerFromTheThirdAndTheRightOneGoesOn)
{
    for (int i = 0; i < 5; ++i) {
        Type(u"0000"_s);
        Press(u"BtnPost"_s);
    }
    EXPECT_EQ(mWaits, (QList<milliseconds>{milliseconds(1000), milliseconds(2000), milliseconds(4000)}));
    EXPECT_EQ(AuditRows().size(), 5);

    Type(u"1234"_s);
    Press(u"BtnPost"_s);
    EXPECT_FALSE(mForm->isVisible());
    EXPECT_EQ(mForm->result(), int(QDialog::Accepted));
    ASSERT_TRUE(mForm->Supervisor());
    EXPECT_EQ(mForm->Supervisor()->name, u"Ayşe"_s);
    EXPECT_EQ(mThrottle.Failures(), 0);
    EXPECT_EQ(mWaits.size(), 3);
}

TEST_P(TFKasiyerSifreTest, VazgecClosesWithCancel)
{
    Type(u"1234"_s);
    Press(u"BtnVazgec"_s);
    EXPECT_FALSE(mForm->isVisible());
    EXPECT_EQ(mForm->result(), int(QDialog::Rejected));
    EXPECT_EQ(mForm->Supervisor(), std::nullopt);
}

TEST_P(TFKasiyerSifreTest, TheBigScreenModeMakesItFourHundredEightyWide)
{
    Pos.BigScreenMode = true;
    TFKasiyerSifre big(u"SIPARIS"_s, {}, mThrottle);
    big.show();
    EXPECT_EQ(big.width(), 480);
    EXPECT_EQ(big.findChild<QLineEdit*>(u"dbedtADISYONNO"_s)->text(), QString());
}

TEST_P(TFKasiyerSifreTest, AskCashierPasswordShowsTheDialogModally)
{
    mForm.reset();
    ShowingDialogs shown;
    DialogsScope scope(shown);
    QString billNo;
    shown.act = [&billNo] {
        TFKasiyerSifre* form = ShownOverride();
        billNo = form->dbedtADISYONNO->text();
        for (const QString& key : {u"btn1"_s, u"btn2"_s, u"btn3"_s, u"btn4"_s, u"BtnPost"_s})
            Click(form, key);
    };
    EXPECT_TRUE(AskCashierPassword(u"CEK KAPAT"_s, {u"42"_s, u"A-17"_s}));
    EXPECT_EQ(billNo, u"A-17"_s);
    EXPECT_EQ(AuditRows(), (QList<QStringList>{{u"KASIYERSIFRE"_s, u"ADISYON"_s, u"42"_s,
                                                u"CEK KAPAT Ali İçin Ayşe Şifresini Kullandı"_s}}));

    // A wrong password keeps the dialog open; "Vazgeç" then refuses.
    shown.act = [] {
        TFKasiyerSifre* form = ShownOverride();
        for (const QString& key : {u"btn9"_s, u"BtnPost"_s})
            Click(form, key);
        if (!form->isVisible() || !form->ESifre->text().isEmpty())
            ADD_FAILURE() << "a wrong password closed the dialog or stayed in the edit";
        Click(form, u"BtnVazgec"_s);
    };
    EXPECT_FALSE(AskCashierPassword(u"CEK KAPAT"_s, {u"42"_s, u"A-17"_s}));
    EXPECT_EQ(AuditRows().size(), 2);
    EXPECT_EQ(AuditRows().last()[0], u"KASIYERSIFREHATA"_s);
    EXPECT_EQ(CashierPasswordThrottle().Failures(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

KAVIX_BOTH_BACKENDS(TFKasiyerSifreTest);

} // namespace
