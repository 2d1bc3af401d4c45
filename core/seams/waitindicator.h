#pragma once

#include <QString>

// The GUI's wait window and busy cursor behind the wait routines (ShowWaitForm, BeginWait
// and the rest). This default does nothing, so the core runs headless; the GUI installs
// one that shows the window and sets the cursor.
class WaitIndicator
{
public:
    virtual ~WaitIndicator() = default;

    virtual void ShowWindow(const QString& /*text*/) {}
    virtual void SetText(const QString& /*text*/) {}
    virtual void CloseWindow() {}
    // The SQL-wait cursor on (true) or the arrow back (false).
    virtual void SetBusyCursor(bool /*busy*/) {}
    // Closes the loading window of long list openings.
    virtual void CloseLoading() {}
};

// The indicator in force; never null.
WaitIndicator& CurrentWaitIndicator();
// Installs `indicator` (not owned; nullptr restores the headless default).
void SetWaitIndicator(WaitIndicator* indicator);
