#pragma once

#include <QFont>
#include <QStringList>
#include <QStyle>

class QIcon;
class QPushButton;
class QString;
class QWidget;

// Touch-screen mode of the point of sale: fonts and touch targets grow by half. The POS
// start-up sets it from its settings; false elsewhere.
extern bool BigScreenMode;

// Forms are worked by fingers (the point of sale): every form shown is fitted by
// FitForTouch. The POS start-up sets it; false elsewhere.
extern bool TouchScreenForms;

// `pixels` of the design, grown for touch screens in BigScreenMode.
int TouchSize(int pixels);
// The least height (and width) of a key or button a finger presses: 44 pixels at the design
// size, grown in BigScreenMode.
int TouchTarget();
// The least height of a row in a list a finger picks from: 34 pixels at the design size,
// grown in BigScreenMode.
int TouchRowHeight();
// Fits `form` (or a part of it) for fingers: its named push and tool buttons grow to
// TouchTarget() and its table rows to TouchRowHeight(); a panel of fixed height grows with
// the buttons it holds, and the window with its layout. Nothing shrinks, and a fitted form
// fits again to the same sizes. Buttons Qt makes inside its own widgets are left alone.
void FitForTouch(QWidget* form);

// The application font at `relativeSize` times its size (grown in BigScreenMode), bold
// when asked. Forms never name a font family of their own, so every screen uses the
// font the desktop gives.
QFont FormFont(qreal relativeSize = 1.0, bool bold = false);

// The style's standard picture `which`, decoded once per style and shared by every control
// that shows it (decoding is most of making a small control); let go with the application.
const QIcon& SharedStandardIcon(QStyle::StandardPixmap which, const QStyle& style);

// Whether every letter of `font` advances alike, so text set in it lines up in columns:
// judged by what it draws, whatever the font files say of their spacing.
bool DrawsOneWidth(const QFont& font);
// The first of `families` that draws one width, named as this computer resolves it; empty
// when none does.
QString EvenWidthFamily(const QStringList& families);

// A font whose letters are all one width, for text laid out in columns; `pointSize` when
// above zero. DejaVu Sans Mono (a dependency of the program) comes first, then the desktop's
// fixed font and the generic monospace family, then any installed family that draws one width.
QFont FixedPitchFont(int pointSize = 0);

// A key of an on-screen pad: a bold, touch-sized button that grows with its grid and never
// takes the focus, so the edit it types into keeps it.
QPushButton* TouchKey(const QString& caption, const QString& name, QWidget* parent);

// Maximizes a shown window over its screen's work area, also as its own geometry: where no
// window manager acts on the maximized state, the window still fills the screen instead of
// keeping its laid-out size.
void FillWorkArea(QWidget& window);
