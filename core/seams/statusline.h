#pragma once

#include <QString>

// The main window's status line behind ShowStatus. This default shows nothing, so the
// core runs headless; the GUI installs one that writes into the window's status bar.
class StatusLine
{
public:
    virtual ~StatusLine() = default;

    // Writes `text` into panel `panel` (0 the message panel, 1 the current values).
    virtual void ShowText(const QString& /*text*/, int /*panel*/) {}
};

// The status line in force; never null.
StatusLine& CurrentStatusLine();
// Installs `statusLine` (not owned; nullptr restores the silent default).
void SetStatusLine(StatusLine* statusLine);
