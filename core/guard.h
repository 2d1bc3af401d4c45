#pragma once

#include <QString>

#include <functional>

// Runs an action so that nothing it throws goes further: a silent abort ends it quietly,
// any other exception goes to the unhandled-error handler. The application object runs
// every event through it; a slot calls it itself only where it must act after a failure
// (put a value back, keep a window open). Returns false when the action did not complete.
bool RunGuarded(const std::function<void()>& action);

// Receives the text of an exception that no routine handled. The default shows it as an
// error through the dialog seam.
using UnhandledErrorHandler = std::function<void(const QString& message)>;
void SetUnhandledErrorHandler(UnhandledErrorHandler handler);
void ReportUnhandledError(const QString& message);
