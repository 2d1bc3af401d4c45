#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <functional>
#include <initializer_list>

class QFont;
class QPixmap;
class QSize;
class QPainter;
class QRegion;
class QWidget;

// Drawing the style repeats unchanged: a window opened again and again at the same size
// paints the same frames and scroll bars each time, and the style's drawing of them (tall
// lines and stretched pictures) costs more than copying a picture of the result.

// The spelling of `font` (QFont::key): spelling a font out costs more than most of what it
// keys, and the widgets of a window share their font, so the last one spelled is remembered.
const QString& KeptFontKey(const QFont& font);

// Puts whole numbers into a look (see DrawKept) without spelling them in digits, which
// costs more than the rest of a button's paint: each takes four characters no one reads.
void AppendLookNumbers(QString& look, std::initializer_list<qint64> numbers);

// The picture kept under `key`, or one of `size` (device-independent pixels) at `ratio`,
// filled with `fill` and drawn by `draw`, which is kept under `key` for the next time;
// `made` tells which.
QPixmap KeptPicture(const QString& key, const QSize& size, qreal ratio, const QColor& fill,
                    const std::function<void(QPainter&)>& draw, bool* made = nullptr);

// Draws on `painter`, at the widget's origin, what `draw` paints over the whole of
// `widget`, from a copy kept per widget class, size, style, palette, font and `look`
// (whatever else the drawing depends on, spelled by the caller). The copy is made with
// `draw` when none is kept. Only `area` (widget coordinates; a paint event's region, which
// leaves out the opaque children) is laid down; an empty one is the whole widget.
void DrawKept(QWidget& widget, QPainter& painter, const QString& look, const std::function<void(QPainter&)>& draw,
              const QRegion& area);

// The plain middle of a kept copy: the rectangle (widget coordinates) inside which every
// pixel of the copy is `pixel` (premultiplied); empty when there is none.
struct KeptMiddle
{
    QRect rect;
    QRgb pixel = 0;
};

// As DrawKept, for a widget that knows what lies beneath it: the copy is made on `under`
// (opaque, else the copy is clear as with DrawKept), so it is copied rather than blended.
// Returns the copy's plain middle, what a widget inside it has beneath it.
KeptMiddle DrawKeptOver(QWidget& widget, QPainter& painter, const QColor& under, const QString& look,
                        const std::function<void(QPainter&)>& draw, const QRegion& area);
