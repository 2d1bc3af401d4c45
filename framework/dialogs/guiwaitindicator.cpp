#include "guiwaitindicator.h"

#include "tfbekle.h"
#include "tfloadingform.h"

#include <QGuiApplication>

GuiWaitIndicator::GuiWaitIndicator() = default;

GuiWaitIndicator::~GuiWaitIndicator()
{
    if (FCursorSet)
        QGuiApplication::restoreOverrideCursor();
}

void GuiWaitIndicator::ShowWindow(const QString& text)
{
    if (!FBekle)
        FBekle = std::make_unique<TFBekle>();
    FBekle->show();
    FBekle->raise();
    FBekle->SetMessage(text);
}

void GuiWaitIndicator::SetText(const QString& text)
{
    if (FBekle)
        FBekle->SetMessage(text);
}

void GuiWaitIndicator::CloseWindow()
{
    FBekle.reset();
}

void GuiWaitIndicator::SetBusyCursor(bool busy)
{
    if (busy && !FCursorSet) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        FCursorSet = true;
    } else if (!busy && FCursorSet) {
        QGuiApplication::restoreOverrideCursor();
        FCursorSet = false;
    }
}

void GuiWaitIndicator::CloseLoading()
{
    TFLoadingForm::CloseWait();
}
