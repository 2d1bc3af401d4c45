#pragma once

#include <QString>

#include <functional>

// Runs one entry point from the event loop (slot, event handler, timer). A silent abort
// ends the action quietly; any other exception goes to the unhandled-error handler.
// Every slot of ours that can throw runs through it, so nothing unwinds through Qt's own
// frames (Qt's widget libraries are built without exception cleanup, so state Qt set up
// there would stay half done); the application object's guard is only the last resort.
// Returns false when the action did not complete.
bool RunGuarded(const std::function<void()>& action);

// Shows the text of an exception that no routine handled as an error through the dialog
// seam. Never throws.
void ReportUnhandledError(const QString& message);
