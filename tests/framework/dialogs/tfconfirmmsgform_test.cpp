/*
 * Drives the real message box from inside its own modal loop: a test hands WhenModalShown a
 * callback, then makes a call that blocks until the callback clicks a button or presses a key. The
 * callback must be set first, or nobody would answer the box. What matters is copied out while the
 * box is open and checked after the call has returned or thrown EAbort. The size cases open no box
 * and call BoxGeometry directly.
 */
#include "tfconfirmmsgform.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "fakeservices.h"
#include "guidialogs.h"
#include "translate.h"
#include "widgettesthelpers.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class MessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before ProgName is set. The box title is expected to be built from that
        // name: KAVIX gives "KAVIX Message".
        ResetAppGlobals();
        ProgName = u"KAVIX"_s;
    }
    void TearDown() override
    {
        ResetFrameworkState();
        ResetAppGlobals();
    }
};

// What the box showed while it was open.
struct Seen
{
    QStringList buttons;
    QString postCaption;
    // The flags that must hold for every kind start out with the opposite of the expected value,
    // so a callback that never ran fails the test.
    bool postIsDefault = false;
    bool postHasFocus = false;
    QStringList icons;
    bool redFrame = false;
    QString text;
    QString title;
    bool staysOnTop = false;
    bool closeBox = true;
};

// Must run while the box is open, since isVisible() is false for the children of a hidden window.
// Names are appended in the fixed order of the loops, so the cases can compare whole lists.
Seen Inspect(TFConfirmMsgForm* box)
{
    Seen seen;
    for (QPushButton* button : {box->BtnPost, box->btnNo, box->btnCancel}) {
        if (button->isVisible())
            seen.buttons.append(button->objectName());
    }
    seen.postCaption = box->BtnPost->text();
    seen.postIsDefault = box->BtnPost->isDefault();
    seen.postHasFocus = box->focusWidget() == box->BtnPost;
    for (QLabel* image : {box->Image1, box->Image2, box->Image3, box->Image4}) {
        if (image->isVisible())
            seen.icons.append(image->objectName());
    }
    seen.redFrame = box->pTop->isVisible() && box->pBottom->isVisible() && box->pLeft->isVisible() &&
                    box->pRight->isVisible();
    seen.text = box->lblmsg->text();
    seen.title = box->windowTitle();
    seen.staysOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen.closeBox = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
    return seen;
}

enum class Outcome { ReturnedTrue, ReturnedFalse, Returned, Aborted };

// Turns the ways a call can end into one value for the case table. An empty optional means it came
// back without an answer. Exceptions other than EAbort pass through.
Outcome RunBox(const std::function<std::optional<bool>()>& call)
{
    try {
        const std::optional<bool> result = call();
        if (!result)
            return Outcome::Returned;
        return *result ? Outcome::ReturnedTrue : Outcome::ReturnedFalse;
    } catch (const EAbort&) {
        return Outcome::Aborted;
    }
}

// One row: the call that opens the box, the objectName of the button to click and what must be
// seen. The call is stored as a function because it blocks and may start only after the callback
// is set.
struct BoxCase
{
    const char* name;
    std::function<std::optional<bool>()> call;
    QString click;
    QStringList buttons;
    QString postCaption;
    QString icon;
    // Differs between the two error rows: the call with text alone expects the frame, the call
    // with arguments expects none.
    bool redFrame;
    QString text;
    Outcome outcome;
};

class MessageBoxKinds : public MessageBoxTest, public ::testing::WithParamInterface<BoxCase>
{
};

// The click comes last in the callback, since it ends the modal loop and hides the box that
// Inspect reads. An ASSERT inside the callback leaves the callback, not the test.
TEST_P(MessageBoxKinds, ShowsTheButtonsAndIconOfItsKindAndAnswersByTheButtonChosen)
{
    const BoxCase& c = GetParam();
    Seen seen;
    WhenModalShown([&](QWidget* window) {
        auto* box = qobject_cast<TFConfirmMsgForm*>(window);
        ASSERT_NE(box, nullptr);
        seen = Inspect(box);
        SaveScreenshot(box, u"message_"_s + QString::fromLatin1(c.name));
        QTest::mouseClick(box->findChild<QPushButton*>(c.click), Qt::LeftButton);
    });
    EXPECT_EQ(RunBox(c.call), c.outcome);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(seen.postCaption, c.postCaption);
    EXPECT_TRUE(seen.postIsDefault);
    EXPECT_TRUE(seen.postHasFocus) << "the first button holds the focus";
    EXPECT_EQ(seen.icons, QStringList{c.icon});
    EXPECT_EQ(seen.redFrame, c.redFrame);
    EXPECT_EQ(seen.text, c.text);
    EXPECT_EQ(seen.title, u"KAVIX Message"_s);
    EXPECT_TRUE(seen.staysOnTop);
    EXPECT_FALSE(seen.closeBox);
}

const QString kQuestion = u"Kayıt silinecek; emin misiniz ?"_s;

// Arguments are formatted into the text before it is shown: %d with 3 gives "3 masa", and %n with
// 1250.5 gives "1.250,50". A No returns false even in a box with a cancel button, while the cancel
// button itself ends in EAbort. The error rows also end in EAbort, and their lambdas spell out the
// return type because they have no return statement to deduce it from.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxKinds,
    ::testing::Values(
        BoxCase{"ConfirmYes", [] { return TFConfirmMsgForm::Confirm(kQuestion); }, u"BtnPost"_s,
                {u"BtnPost"_s, u"btnNo"_s}, u"&Evet"_s, u"Image1"_s, false, kQuestion, Outcome::ReturnedTrue},
        BoxCase{"ConfirmNo", [] { return TFConfirmMsgForm::Confirm(kQuestion); }, u"btnNo"_s,
                {u"BtnPost"_s, u"btnNo"_s}, u"&Evet"_s, u"Image1"_s, false, kQuestion, Outcome::ReturnedFalse},
        BoxCase{"ConfirmArgs", [] { return TFConfirmMsgForm::Confirm(u"%d masa kapatılsın mı ?"_s, QVariantList{3}); },
                u"BtnPost"_s, {u"BtnPost"_s, u"btnNo"_s}, u"&Evet"_s, u"Image1"_s, false,
                u"3 masa kapatılsın mı ?"_s, Outcome::ReturnedTrue},
        BoxCase{"CancelAborts", [] { return TFConfirmMsgForm::Confirm(kQuestion, true); }, u"btnCancel"_s,
                {u"BtnPost"_s, u"btnNo"_s, u"btnCancel"_s}, u"&Evet"_s, u"Image1"_s, false, kQuestion,
                Outcome::Aborted},
        BoxCase{"CancelableNo", [] { return TFConfirmMsgForm::Confirm(kQuestion, true); }, u"btnNo"_s,
                {u"BtnPost"_s, u"btnNo"_s, u"btnCancel"_s}, u"&Evet"_s, u"Image1"_s, false, kQuestion,
                Outcome::ReturnedFalse},
        BoxCase{"CancelableArgsYes",
                [] { return TFConfirmMsgForm::Confirm(u"%s silinsin mi ?"_s, true, {u"Çay"_s}); }, u"BtnPost"_s,
                {u"BtnPost"_s, u"btnNo"_s, u"btnCancel"_s}, u"&Evet"_s, u"Image1"_s, false, u"Çay silinsin mi ?"_s,
                Outcome::ReturnedTrue},
        BoxCase{"Information",
                [] {
                    TFConfirmMsgForm::ShowMsg(u"Adisyon kapandı."_s);
                    return std::optional<bool>();
                },
                u"BtnPost"_s, {u"BtnPost"_s}, u"&Tamam"_s, u"Image2"_s, false, u"Adisyon kapandı."_s,
                Outcome::Returned},
        BoxCase{"Warning",
                [] {
                    TFConfirmMsgForm::ShowWarning(u"Stok %n adet kaldı."_s, {1250.5});
                    return std::optional<bool>();
                },
                u"BtnPost"_s, {u"BtnPost"_s}, u"&Tamam"_s, u"Image4"_s, false, u"Stok 1.250,50 adet kaldı."_s,
                Outcome::Returned},
        BoxCase{"Error",
                []() -> std::optional<bool> { TFConfirmMsgForm::ShowError(u"Yazıcı bulunamadı."_s); },
                u"BtnPost"_s, {u"BtnPost"_s}, u"&Tamam"_s, u"Image3"_s, true, u"Yazıcı bulunamadı."_s,
                Outcome::Aborted},
        BoxCase{"ErrorArgs",
                []() -> std::optional<bool> { TFConfirmMsgForm::ShowError(u"%s bulunamadı."_s, {u"Yazıcı"_s}); },
                u"BtnPost"_s, {u"BtnPost"_s}, u"&Tamam"_s, u"Image3"_s, false, u"Yazıcı bulunamadı."_s,
                Outcome::Aborted}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// Uses a box with a cancel button, where Esc might be expected to cancel: if it did, Confirm would
// throw EAbort instead of returning true.
TEST_F(MessageBoxTest, EscapeDoesNothingAndEnterChoosesTheFirstButton)
{
    bool openAfterEscape = false;
    WhenModalShown([&](QWidget* window) {
        auto* box = qobject_cast<TFConfirmMsgForm*>(window);
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
        box->close();
        openAfterEscape = box->isVisible();
        QTest::keyClick(box->focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(TFConfirmMsgForm::Confirm(kQuestion, true));
    EXPECT_TRUE(openAfterEscape) << "neither Esc nor a close request closes the box";
}

// The clipboard must hold the translated text that the user sees, not the caller's. The dictionary
// is asked in capitals without Turkish letters: "Adisyon kapandı." is looked up as "ADISYON
// KAPANDI.".
TEST_F(MessageBoxTest, CopyButtonCopiesTheTextShown)
{
    TranslationActive = true;
    FakeLanguageDictionary language(
        [](const QString& key) { return key == u"ADISYON KAPANDI."_s ? u"Bill closed."_s : QString(); });
    QString hint;
    WhenModalShown([&](QWidget* window) {
        auto* box = qobject_cast<TFConfirmMsgForm*>(window);
        ASSERT_NE(box, nullptr);
        hint = box->BitBtn1->toolTip();
        QTest::mouseClick(box->BitBtn1, Qt::LeftButton);
        QTest::mouseClick(box->BtnPost, Qt::LeftButton);
    });
    // Emptied first, so that text left by an earlier copy cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    TFConfirmMsgForm::ShowMsg(u"Adisyon kapandı."_s);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Bill closed."_s);
    EXPECT_EQ(hint, u"Mesajı clipboarda kopyalar."_s);
}

TEST_F(MessageBoxTest, TranslatedBoxFallsBackToTheCallersTextWhenTheTranslationDoesNotFit)
{
    TranslationActive = true;
    // The first translation swaps the places: the caller passes a string and then 4, but %d comes
    // before %s here. "Bahçe" does not fit %d, so the box must show the caller's own wording,
    // "Bahçe masası 4 kişi". The second entry has no places and is shown as translated.
    const QHash<QString, QString> dictionary{{u"%S MASASI %D KISI"_s, u"Table %d for %s"_s},
                                             {u"KAYIT SILINSIN MI ?"_s, u"Delete the record?"_s}};
    FakeLanguageDictionary language([dictionary](const QString& key) { return dictionary.value(key); });
    struct Case
    {
        std::function<std::optional<bool>()> call;
        QString text;
        QString post;
        QString no;
    };
    // English captions are expected in both rows, though the dictionary has no entry for them. A
    // text that falls back does not take the buttons back with it.
    const Case cases[] = {
        {[] {
             TFConfirmMsgForm::ShowMsg(u"%s masası %d kişi"_s, {u"Bahçe"_s, 4});
             return std::optional<bool>();
         },
         u"Bahçe masası 4 kişi"_s, u"&OK"_s, u"&No"_s},
        {[] { return TFConfirmMsgForm::Confirm(u"Kayıt silinsin mi ?"_s); }, u"Delete the record?"_s, u"&Yes"_s,
         u"&No"_s},
    };
    for (const Case& c : cases) {
        Seen seen;
        QString no;
        WhenModalShown([&](QWidget* window) {
            auto* box = qobject_cast<TFConfirmMsgForm*>(window);
            ASSERT_NE(box, nullptr);
            seen = Inspect(box);
            no = box->btnNo->text();
            QTest::mouseClick(box->BtnPost, Qt::LeftButton);
        });
        RunBox(c.call);
        EXPECT_EQ(seen.text, c.text);
        EXPECT_EQ(seen.postCaption, c.post);
        EXPECT_EQ(no, c.no);
    }
}

struct GeometryCase
{
    const char* name;
    QSize text;
    int lines;
    QSize screen;
    QSize box;
    QSize button;
};

class MessageBoxGeometry : public ::testing::TestWithParam<GeometryCase>
{
};

// The text height is 15 per line in all rows, the same 15 that is passed here: 45 for 3 lines, 900
// for 60.
TEST_P(MessageBoxGeometry, GrowsWithTheTextWithinTheScreen)
{
    const GeometryCase& c = GetParam();
    const TFConfirmMsgForm::Geometry g = TFConfirmMsgForm::BoxGeometry(c.text, c.lines, 15, c.screen);
    EXPECT_EQ(g.box, c.box);
    EXPECT_EQ(g.button, c.button);
}

// Two more lines raise the box by 30, from 137 to 167, and the button from 45 to 55, a third of
// the box each time. A text 800 wide gives a box 902 wide, but 1500 on a screen of 1024 is held to
// 924, 100 short of the screen. The height may fill the screen, as 768 does. The button stops
// following the largest boxes: 192 is less than a quarter of 902.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxGeometry,
    ::testing::Values(
        // 424 / 96 = 4 and 120 / 34 = 3 parts of the box for a button.
        GeometryCase{"ShortText", {200, 15}, 1, {1920, 1080}, {424, 137}, {106, 45}},
        GeometryCase{"JustNotWide", {348, 15}, 1, {1920, 1080}, {424, 137}, {106, 45}},
        GeometryCase{"WideText", {800, 15}, 1, {1920, 1080}, {902, 137}, {192, 45}},
        GeometryCase{"ThreeLines", {300, 45}, 3, {1920, 1080}, {424, 167}, {106, 55}},
        GeometryCase{"WiderThanScreen", {1500, 15}, 1, {1024, 768}, {924, 137}, {192, 45}},
        GeometryCase{"TallerThanScreen", {300, 900}, 60, {1024, 768}, {424, 768}, {106, 68}}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

TEST_F(MessageBoxTest, TheDialogRoutinesShowTheBoxThroughTheSeam)
{
    GuiDialogs gui;
    DialogsScope scope(gui);

    Seen seen;
    WhenModalShown([&](QWidget* window) {
        auto* box = qobject_cast<TFConfirmMsgForm*>(window);
        ASSERT_NE(box, nullptr);
        seen = Inspect(box);
        QTest::mouseClick(box->BtnPost, Qt::LeftButton);
    });
    EXPECT_THROW(::ShowError(u"Bağlantı koptu."_s), EAbort);
    EXPECT_TRUE(seen.redFrame);
    EXPECT_EQ(seen.icons, QStringList{u"Image3"_s});

    WhenModalShown([](QWidget* window) {
        QTest::mouseClick(window->findChild<QPushButton*>(u"btnCancel"_s), Qt::LeftButton);
    });
    EXPECT_THROW(::Confirm(kQuestion, true), EAbort);

    WhenModalShown([](QWidget* window) {
        QTest::mouseClick(window->findChild<QPushButton*>(u"btnCancel"_s), Qt::LeftButton);
    });
    // The same button as in the call before, but this routine hands Cancel back as a value where
    // Confirm throws.
    EXPECT_EQ(AskYesNoCancelAnswer(kQuestion), Dialogs::Answer::Cancel);

    WhenModalShown([](QWidget* window) {
        QTest::mouseClick(window->findChild<QPushButton*>(u"btnNo"_s), Qt::LeftButton);
    });
    EXPECT_FALSE(::Confirm(kQuestion));
}

} // namespace
