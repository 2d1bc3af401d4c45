// The on-screen keyboard offscreen: its keys type into the focused edit of the form it names,
// never taking the focus; without such a form it refuses.

#include "dialogs.h"
#include "scripteddialogs.h"
#include "tfklavye.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Pairs the keyboard with a small form that has an edit and a button. The keyboard finds its
// target by object name, which has to match the text of lblFormAdi.
class TFKlavyeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mForm = std::make_unique<QWidget>();
        mForm->setObjectName(u"FHedef"_s);
        auto* layout = new QVBoxLayout(mForm.get());
        mEdit = new QLineEdit(mForm.get());
        mButton = new QPushButton(u"Tamam"_s, mForm.get());
        layout->addWidget(mEdit);
        layout->addWidget(mButton);
        mForm->show();
        mEdit->setFocus();
        mKeyboard.lblFormAdi->setText(u"FHedef"_s);
        mKeyboard.show();
    }

    // Finds a key by its caption. An unknown caption is recorded as a failure, and the first key
    // is returned so that the caller still has something to click.
    QToolButton* Key(const QString& caption)
    {
        for (QToolButton* key : mKeyboard.Keys) {
            if (key->text() == caption)
                return key;
        }
        ADD_FAILURE() << "no key " << caption.toStdString();
        return mKeyboard.Keys.first();
    }
    void Press(const QString& caption) { QTest::mouseClick(Key(caption), Qt::LeftButton); }

    ScriptedDialogs mDialogs;
    // Declared after mDialogs, so the scope ends before the dialogs it refers to are destroyed.
    DialogsScope mScope{mDialogs};
    std::unique_ptr<QWidget> mForm;
    QLineEdit* mEdit = nullptr;
    QPushButton* mButton = nullptr;
    TFKlavye mKeyboard;
};

TEST_F(TFKlavyeTest, HasTheLettersDigitsAndEditKeysNoneOfThemTakingTheFocus)
{
    EXPECT_EQ(mKeyboard.windowTitle(), u"Klavye"_s);
    // 26 letters, 10 digits, and the space and delete keys make 38.
    EXPECT_EQ(mKeyboard.Keys.size(), 26 + 10 + 2);
    // A key that took the focus on a click would pull it away from the edit it should type into.
    for (QToolButton* key : mKeyboard.Keys)
        EXPECT_EQ(key->focusPolicy(), Qt::NoFocus) << key->text().toStdString();
    EXPECT_EQ(mKeyboard.SpeedButton1->text(), u"X"_s);
    EXPECT_EQ(mKeyboard.SpeedButton1->toolTip(), u"Kapat"_s);
}

TEST_F(TFKlavyeTest, KeysTypeIntoTheFocusedEditOfTheNamedForm)
{
    for (const QString& key : {u"A"_s, u"Y"_s, u"Boşluk"_s, u"7"_s, u"X"_s, u"<-"_s})
        Press(key);
    // "<-" removes the X just typed, which leaves A, Y, a space and 7.
    EXPECT_EQ(mEdit->text(), u"AY 7"_s);
    EXPECT_EQ(mForm->focusWidget(), mEdit);
    // "<-" on an empty edit leaves it empty.
    mEdit->clear();
    Press(u"<-"_s);
    EXPECT_TRUE(mEdit->text().isEmpty());
    // A focus outside an edit is left alone.
    mButton->setFocus();
    Press(u"B"_s);
    EXPECT_TRUE(mEdit->text().isEmpty());
    // Neither the empty edit nor the focus on the button counts as an error.
    EXPECT_TRUE(mDialogs.Errors().isEmpty());
}

TEST_F(TFKlavyeTest, WithoutTheNamedFormAKeyIsRefusedAndTheCloseKeyHides)
{
    mKeyboard.lblFormAdi->setText(u"FYok"_s);
    Press(u"A"_s);
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Form Set Edilmedi!.."_s});
    EXPECT_TRUE(mEdit->text().isEmpty());
    // A form closed meanwhile is not typed into either.
    mKeyboard.lblFormAdi->setText(u"FHedef"_s);
    // Destroys the edit along with the form, so mEdit must not be used from here on.
    mForm.reset();
    Press(u"A"_s);
    // The first refusal is still in the list, so the closed form accounts for the second.
    EXPECT_EQ(mDialogs.Errors().size(), 2);
    QTest::mouseClick(mKeyboard.SpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(mKeyboard.isVisible());
}

} // namespace
