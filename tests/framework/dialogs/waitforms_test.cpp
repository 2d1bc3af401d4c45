/*
 * Exercises three signs of waiting: a window that blocks the others, a nested busy cursor and a
 * loading window that can count its waiters. The free functions reach the first through the
 * installed GuiWaitIndicator, while the loading window is driven by static calls on its class.
 * That state outlives a single test, so the fixture closes whatever is left open before it removes
 * the indicator.
 */
#include "appglobals.h"
#include "busyspinner.h"
#include "dialogroutines.h"
#include "fakeservices.h"
#include "guiwaitindicator.h"
#include "tfbekle.h"
#include "tfloadingform.h"
#include "translate.h"
#include "waitindicator.h"
#include "widgettesthelpers.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class WaitForms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAppGlobals();
        SetWaitIndicator(&mIndicator);
    }
    void TearDown() override
    {
        // Counted waits need one close each, so a single call could leave the loading window open
        // for the next test. The wait window is closed while the indicator is still installed, and
        // the indicator is taken out before the fixture that owns it is destroyed.
        while (TFLoadingForm::isShowing())
            TFLoadingForm::CloseWait();
        CloseWaitForm();
        SetWaitIndicator(nullptr);
        ResetFrameworkState();
        ResetAppGlobals();
    }
    GuiWaitIndicator mIndicator;
};

TEST_F(WaitForms, WaitWindowBlocksTheOtherWindowsWhileShown)
{
    QWidget other;
    auto* layout = new QVBoxLayout(&other);
    auto* command = new QPushButton(u"Sipariş"_s, &other);
    layout->addWidget(command);
    int clicks = 0;
    QObject::connect(command, &QPushButton::clicked, [&] { ++clicks; });
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    TranslationActive = true;
    FakeLanguageDictionary language(
        [](const QString& text) { return text == u"Rapor hazırlanıyor"_s ? u"Preparing the report"_s : QString(); });
    ShowWaitForm(u"Rapor hazırlanıyor"_s);
    TFBekle* window = mIndicator.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"Lütfen Bekleyiniz..."_s);
    EXPECT_EQ(window->Lmsg->text(), u"Preparing the report"_s);
    SaveScreenshot(window, u"wait_window"_s);

    QTest::mouseClick(command, Qt::LeftButton);
    EXPECT_EQ(clicks, 0) << "no command starts while the work runs";

    // The fake dictionary has no entry for this text, so it appears as given.
    SetWaitText(u"Sayfa 2"_s);
    EXPECT_EQ(window->Lmsg->text(), u"Sayfa 2"_s);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible()) << "only the end of the work closes it";

    CloseWaitForm();
    EXPECT_EQ(mIndicator.Window(), nullptr);
    // The same click now counts, which proves that the 0 above came from the blocking and not from
    // a button that never worked.
    QTest::mouseClick(command, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// Two begins need two ends: after the first end a cursor must still be set, and only the second
// gives the normal one back.
TEST_F(WaitForms, BusyCursorNestsAndReturnsWithTheOutermostEnd)
{
    BeginWait();
    BeginWait();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EndWait();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EndWait();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WaitForms, LoadingWindowCountsItsWaiters)
{
    struct Step
    {
        enum { Show, ShowCounted, Close, DoubleClick } action;
        bool showing;
        int waiters;
    };
    // A plain Show leaves the count at 0 and a single Close ends it. Counted shows go 1, 2 and
    // need two closes, the window staying through the first. A double click on the message counts
    // down just like Close, and a Close without a window does not push the count below 0. Each
    // case ends with no window and a count of 0, so the next can start from there.
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"UncountedClosesAtOnce", {{Step::Show, true, 0}, {Step::Close, false, 0}}},
        {"TwoWaitersNeedTwoCloses",
         {{Step::ShowCounted, true, 1}, {Step::ShowCounted, true, 2}, {Step::Close, true, 1}, {Step::Close, false, 0}}},
        {"CloseWithoutWindow", {{Step::Close, false, 0}}},
        {"DoubleClickCountsDown",
         {{Step::ShowCounted, true, 1}, {Step::ShowCounted, true, 2}, {Step::DoubleClick, true, 1},
          {Step::DoubleClick, false, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int index = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(index++);
            switch (step.action) {
            case Step::Show:
                TFLoadingForm::ShowWait(u"Liste açılıyor"_s);
                break;
            case Step::ShowCounted:
                TFLoadingForm::ShowWait(u"Liste açılıyor"_s, true);
                break;
            case Step::Close:
                TFLoadingForm::CloseWait();
                break;
            case Step::DoubleClick:
                ASSERT_NE(TFLoadingForm::Current(), nullptr);
                QTest::mouseDClick(TFLoadingForm::Current()->lblMessage, Qt::LeftButton);
                break;
            }
            EXPECT_EQ(TFLoadingForm::isShowing(), step.showing);
            EXPECT_EQ(TFLoadingForm::WaiterCount(), step.waiters);
        }
        // The closed window is freed with a delay; this finishes it before the next case.
        FlushDeletes();
    }
}

TEST_F(WaitForms, LoadingWindowChangesItsTextAndIdleStartsItsClosingTimer)
{
    TFLoadingForm::ShowWait(u"Liste açılıyor"_s);
    QPointer<TFLoadingForm> window = TFLoadingForm::Current();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    SaveScreenshot(window, u"loading_window"_s);

    // Idle does not close the window at once but starts a timer of 2000 ms, which a new ShowWait
    // can still stop.
    TFLoadingForm::IdleApp();
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->Timer1->interval(), 2000);
    TFLoadingForm::ShowWait(u"Satırlar okunuyor"_s);
    EXPECT_EQ(TFLoadingForm::Current(), window.data()) << "a second call keeps the window";
    EXPECT_EQ(window->lblMessage->text(), u"Satırlar okunuyor"_s);
    EXPECT_FALSE(window->Timer1->isActive()) << "a new wait stops the closing";

    TFLoadingForm::SetOnTop(false);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a window when its flags are changed, so it must have been shown again to be visible
    // here.
    EXPECT_TRUE(window->isVisible());

    // The timer's own turn closes the window, as two seconds later.
    TFLoadingForm::IdleApp();
    // Triggers the signal by name, without waiting for the interval. With a direct connection the
    // handler has finished when the call returns, so the next check can follow at once; the object
    // itself goes only with FlushDeletes.
    QMetaObject::invokeMethod(window->Timer1, "timeout", Qt::DirectConnection);
    EXPECT_FALSE(TFLoadingForm::isShowing());
    FlushDeletes();
    EXPECT_TRUE(window.isNull());

    EndWait();
    EXPECT_FALSE(TFLoadingForm::isShowing()) << "EndWait closes the loading window";
}

} // namespace
