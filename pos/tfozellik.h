#pragma once

class QWidget;

// Shows the feature dialog on the current line of the open bill, modally; false when there
// was nothing to show.
bool ShowTFOzellik(QWidget* parent);
