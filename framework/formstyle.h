#pragma once

#include <QFont>

// Touch-screen mode of the point of sale: fonts and touch targets grow by half. The POS
// start-up sets it from its settings; false elsewhere.
extern bool BigScreenMode;

// `pixels` of the design, grown for touch screens in BigScreenMode.
int TouchSize(int pixels);

// The application font at `relativeSize` times its size (grown in BigScreenMode), bold
// when asked. Forms never name a font family of their own, so every screen uses the
// font the desktop gives.
QFont FormFont(qreal relativeSize = 1.0, bool bold = false);
