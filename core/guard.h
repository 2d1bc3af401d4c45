#pragma once

#include <QString>

#include <functional>

// Runs one entry point from the event loop (slot, event handler, timer). A silent abort
// ends the action quietly; any other exception goes to the unhandled-error handler.
// Nothing escapes into Qt's frames. Returns false when the action did not complete.
bool RunGuarded(const std::function<void()>& action);

// Receives the text of an exception that no routine handled. The default shows it as an
// error through the dialog seam.
using UnhandledErrorHandler = std::function<void(const QString& message)>;
void SetUnhandledErrorHandler(UnhandledErrorHandler handler);
void ReportUnhandledError(const QString& message);
