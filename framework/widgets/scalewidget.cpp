/*
 * Multiplies the fonts, size limits, layout margins, spacing and geometry of a widget tree by a
 * factor, working from the present values, so repeated calls compound: a 10 point font scaled by
 * 1.5 and then by 2 ends at 30 points.
 */
#include "scalewidget.h"

#include <QFont>
#include <QLayout>
#include <QWidget>

#include <cmath>

namespace {

// Rounds to the nearest whole number, halves away from zero: 5 at 1.5 is 7.5 and gives 8.
int Scaled(int value, double factor)
{
    return int(std::lround(value * factor));
}

// Sizes Qt keeps as "no limit" stay so.
int ScaledLimit(int value, double factor)
{
    return value >= QWIDGETSIZE_MAX ? value : Scaled(value, factor);
}

void ScaleOne(QWidget* widget, double factor)
{
    QFont font = widget->font();
    // A font has either a point size or a pixel size, and Qt reports -1 for the one not in use.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(Scaled(font.pixelSize(), factor));
    widget->setFont(font);

    const QSize minimum = widget->minimumSize();
    const QSize maximum = widget->maximumSize();
    widget->setMinimumSize(Scaled(minimum.width(), factor), Scaled(minimum.height(), factor));
    widget->setMaximumSize(ScaledLimit(maximum.width(), factor), ScaledLimit(maximum.height(), factor));
    if (QLayout* layout = widget->layout()) {
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(Scaled(m.left(), factor), Scaled(m.top(), factor), Scaled(m.right(), factor),
                                   Scaled(m.bottom(), factor));
        // Qt can return -1 for a spacing that is not one set value, so only a positive one is
        // scaled.
        if (layout->spacing() > 0)
            layout->setSpacing(Scaled(layout->spacing(), factor));
    }
    const QRect g = widget->geometry();
    widget->setGeometry(Scaled(g.x(), factor), Scaled(g.y(), factor), Scaled(g.width(), factor),
                        Scaled(g.height(), factor));
}

} // namespace

void ScaleWidget(QWidget* widget, double factor)
{
    if (!widget || factor < 0.1 || std::abs(factor - 1.0) < 1e-9)
        return;
    // Children first, so a child's font is scaled from its own size, not its parent's
    // scaled one it would otherwise inherit.
    const QList<QWidget*> children = widget->findChildren<QWidget*>();
    for (QWidget* child : children)
        ScaleOne(child, factor);
    ScaleOne(widget, factor);
}
