#pragma once

#include "waitindicator.h"

#include <memory>

class TFBekle;

// The wait routines' window and cursor on screen: the wait window TFBekle, the busy
// cursor and the loading window of long list openings.
class GuiWaitIndicator : public WaitIndicator
{
public:
    GuiWaitIndicator();
    ~GuiWaitIndicator() override;

    void ShowWindow(const QString& text) override;
    void SetText(const QString& text) override;
    void CloseWindow() override;
    void SetBusyCursor(bool busy) override;
    void CloseLoading() override;

    // The wait window while it is shown; null otherwise.
    TFBekle* Window() const { return FBekle.get(); }

private:
    std::unique_ptr<TFBekle> FBekle;
    bool FCursorSet = false;
};
