/*
 * Keeps one shared loading window and a count of the tasks waiting behind it. A single holder,
 * made by ShowWait and destroyed by CloseWait, carries the window, the caption and the count, so
 * the window goes away with it. An idle timer and a double click close through CloseWait too and
 * therefore follow the same count.
 */
#include "tfloadingform.h"

#include "busyspinner.h"
#include "formstyle.h"
#include "guard.h"
#include "translate.h"
#include "translatecomponents.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kIdleCloseMilliseconds = 2000;

// The window and its count of waiters; exists only while the window is shown.
struct LoadingHolder
{
    int FSay = 0;
    // Becomes null by itself if the window is destroyed elsewhere, which is why the methods test
    // it before use.
    QPointer<TFLoadingForm> FLoadingForm;
    QString FCaption;

    ~LoadingHolder()
    {
        if (FLoadingForm) {
            FLoadingForm->hide();
            // Deleted later: CloseWait may run inside the window's own handlers.
            FLoadingForm->deleteLater();
        }
    }

    void SetCaption(const QString& caption)
    {
        FCaption = caption;
        if (FLoadingForm)
            FLoadingForm->lblMessage->setText(caption);
        // Lets the new text paint while the task blocks the thread; clicks and keys are held back
        // so they cannot start other work in between.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    void Execute()
    {
        if (!FLoadingForm)
            FLoadingForm = new TFLoadingForm;
        FLoadingForm->lblMessage->setText(FCaption);
        FLoadingForm->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
};

std::unique_ptr<LoadingHolder> gHolder;

} // namespace

TFLoadingForm::TFLoadingForm(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FLoadingForm"_s);
    NoShowInWindowList = true;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    cxGroupBox1 = new QFrame(this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    cxGroupBox1->setFrameShape(QFrame::Box);
    layout->addWidget(cxGroupBox1);
    auto* inner = new QHBoxLayout(cxGroupBox1);
    inner->setContentsMargins(3, 1, TouchSize(12), 1);
    inner->setSpacing(TouchSize(17));
    Image1 = new BusySpinner(cxGroupBox1);
    Image1->setObjectName(u"Image1"_s);
    Image1->setFixedSize(TouchSize(50), TouchSize(50));
    inner->addWidget(Image1);
    lblMessage = new QLabel(cxGroupBox1);
    lblMessage->setObjectName(u"lblMessage"_s);
    lblMessage->setTextFormat(Qt::PlainText);
    // ShowWait passes the text through Translate already.
    SetNoTranslate(lblMessage);
    inner->addWidget(lblMessage, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(kIdleCloseMilliseconds);
    // The timer repeats, and each timeout is one CloseWait: with three waiters counted, the window
    // closes at the third timeout.
    connect(Timer1, &QTimer::timeout, this, [] { RunGuarded([] { CloseWait(); }); });

    setFixedSize(TouchSize(324), TouchSize(53));
}

// Two calls with `aInc` bring the count to 2, and a call without it changes only the text; the
// first CloseWait then leaves 1 and the second closes the window.
void TFLoadingForm::ShowWait(const QString& s, bool aInc)
{
    if (!gHolder)
        gHolder = std::make_unique<LoadingHolder>();
    gHolder->SetCaption(Translate(s));
    if (!gHolder->FLoadingForm) {
        gHolder->Execute();
        gHolder->FSay = 0;
    }
    // Cancels a close that IdleApp has scheduled, since work has begun again.
    if (gHolder->FLoadingForm)
        gHolder->FLoadingForm->Timer1->stop();
    if (aInc)
        ++gHolder->FSay;
}

void TFLoadingForm::CloseWait()
{
    if (!gHolder)
        return;
    // A window shown without any counted waiter has a count of 0 and closes at the first call.
    if (gHolder->FSay > 0) {
        --gHolder->FSay;
        if (gHolder->FSay > 0)
            return;
    }
    gHolder.reset();
}

bool TFLoadingForm::isShowing()
{
    return bool(gHolder);
}

void TFLoadingForm::SetOnTop(bool aValue)
{
    if (!gHolder || !gHolder->FLoadingForm)
        return;
    TFLoadingForm* form = gHolder->FLoadingForm;
    // Skips the change when the created window already has the wanted flag, which avoids hiding
    // and showing it for nothing.
    if (form->testAttribute(Qt::WA_WState_Created) &&
        form->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == aValue)
        return;
    const bool visible = form->isVisible();
    // Changing the flag hides the window; it comes back where it was, not activated.
    form->setWindowFlag(Qt::WindowStaysOnTopHint, aValue);
    if (visible)
        form->show();
}

void TFLoadingForm::IdleApp()
{
    // Starting a running timer begins its interval again, so repeated calls put the close off.
    if (gHolder && gHolder->FLoadingForm)
        gHolder->FLoadingForm->Timer1->start();
}

TFLoadingForm* TFLoadingForm::Current()
{
    return gHolder ? gHolder->FLoadingForm.data() : nullptr;
}

int TFLoadingForm::WaiterCount()
{
    return gHolder ? gHolder->FSay : 0;
}

void TFLoadingForm::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    RunGuarded([] { CloseWait(); });
}

void TFLoadingForm::FormClose(CloseAction& action)
{
    // The holder owns the window.
    action = CloseAction::Hide;
}
