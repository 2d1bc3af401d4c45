#pragma once

class QWidget;

// Scales `widget` and every child by `factor`: geometry, fixed and minimum sizes and fonts
// given in points or pixels. A factor of 1 or below 0.1 changes nothing.
void ScaleWidget(QWidget* widget, double factor);
