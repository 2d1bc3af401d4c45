#pragma once

#include <QString>

#include <functional>

// Runs one entry point from the event loop (slot, event handler, timer). A silent abort
// ends the action quietly; any other exception goes to the unhandled-error handler.
// Nothing escapes into Qt's frames. Returns false when the action did not complete.
bool RunGuarded(const std::function<void()>& action);

// Shows the text of an exception that no routine handled as an error through the dialog
// seam. Never throws.
void ReportUnhandledError(const QString& message);
