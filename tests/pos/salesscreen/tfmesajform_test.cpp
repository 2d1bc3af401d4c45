/*
 * Drives the modal message window, either through GuiDialogs::ShowPosMessage or straight through
 * TFMesajForm::Execute. The call returns only once the window closes, so each test first hands
 * WhenModalShown a callback that inspects the open window and then closes it. The callback must
 * therefore be registered before the call, and what it recorded is checked afterwards.
 */
#include "tfmesajform.h"

#include "formstyle.h"
#include "guidialogs.h"
#include "touchchecks.h"
#include "widgettesthelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class MesajFormTest : public ::testing::Test
{
protected:
    void TearDown() override { ResetFrameworkState(); }
};

// What the window showed while it was open.
struct Seen
{
    // Values are copied out while the window is open, because the expectations run after it has
    // closed.
    QString title;
    QString text;
    int pointSize = 0;
    QColor colour;
    bool cancelVisible = false;
};

TEST_F(MesajFormTest, ShowsTheTextLargeInItsColourAndAnswersByButton)
{
    // A font size of 0 asks for the default, so the first row expects 10 points, while 28 and 16
    // are used as given. BtnPost answers 1 and BtnVazgec 2.
    const struct
    {
        bool cancelVisible;
        int fontSize;
        quint32 rgb;
        const char* click;
        int result;
        int pointSize;
    } cases[] = {
        {false, 0, 0xff0000, "BtnPost", 1, 10},
        {true, 28, 0x0000ff, "BtnVazgec", 2, 28},
        {true, 16, 0x008000, "BtnPost", 1, 16},
    };
    QPointer<QWidget> first;
    for (const auto& c : cases) {
        Seen seen;
        QWidget* shown = nullptr;
        WhenModalShown([&](QWidget* modal) {
            shown = modal;
            seen.title = modal->windowTitle();
            auto* label = modal->findChild<QLabel*>(u"lblMesaj"_s);
            ASSERT_NE(label, nullptr);
            seen.text = label->text();
            seen.pointSize = label->font().pointSize();
            seen.colour = label->palette().color(QPalette::WindowText);
            auto* cancel = modal->findChild<QPushButton*>(u"BtnVazgec"_s);
            // Read before the click below, since a child of a closed window no longer counts as
            // visible.
            seen.cancelVisible = cancel && cancel->isVisible();
            auto* button = modal->findChild<QPushButton*>(QString::fromLatin1(c.click));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        GuiDialogs dialogs;
        EXPECT_EQ(dialogs.ShowPosMessage(u"Sipariş mutfağa gönderildi"_s, c.cancelVisible, c.fontSize, c.rgb), c.result);
        EXPECT_EQ(seen.title, u"Sorvana POS"_s);
        EXPECT_EQ(seen.text, u"Sipariş mutfağa gönderildi"_s);
        EXPECT_EQ(seen.pointSize, c.pointSize);
        // rgb() carries alpha in its top byte, so opaque red 0xffff0000 is masked to 0xff0000
        // before comparing.
        EXPECT_EQ(seen.colour.rgb() & 0xffffffu, c.rgb);
        EXPECT_EQ(seen.cancelVisible, c.cancelVisible);
        // Still null if the callback never ran, so stop before the dereference below.
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->objectName(), u"FMesajForm"_s);
        // One window for the application, kept between messages.
        if (!first)
            first = shown;
        EXPECT_EQ(shown, first.data());
    }
}

TEST_F(MesajFormTest, OnThePointOfSaleItsButtonsAreAFingersSize)
{
    // These flags are globals, so the guard resets them however the test ends.
    const auto restore = qScopeGuard([] {
        TouchScreenForms = false;
        BigScreenMode = false;
    });
    TouchScreenForms = true;
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big screen" : "normal");
        BigScreenMode = big;
        int checked = 0;
        WhenModalShown([&checked](QWidget* modal) {
            checked = ExpectFingerSized(modal, TouchTarget(), TouchRowHeight());
            static_cast<QDialog*>(modal)->accept();
        });
        TFMesajForm::Execute(u"Masa açık."_s, true, 0, 0);
        // Also fails when the callback never ran, as the count then stays 0.
        EXPECT_EQ(checked, 2);
    }
}

TEST_F(MesajFormTest, EscapeCancels)
{
    WhenModalShown([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(TFMesajForm::Execute(u"Emin misiniz?"_s, true, 0, 0), TFMesajForm::ResultCancel);
}

} // namespace
