#pragma once

class QWidget;

// The X report of the logged-in department (or of all departments when `general`): asks
// the time window (TFXRapFilitre), then shows TFXRaporu, which builds the report and runs
// the Z report. False when the time window was cancelled.
bool ShowXReport(bool general, QWidget* parent = nullptr);
