/*
 * Picks a row's background by its record number and writes it into the style option before the
 * grid draws the cell.
 */
#include "stripedgrid.h"

#include <QStyleOptionViewItem>

QColor StripedRowColor(int recNo, const QColor& windowColour)
{
    // Record 1 gets the window colour and record 2 the stripe. Comparing with 0 keeps negative odd
    // numbers, whose remainder is -1, among the odd ones.
    return recNo % 2 != 0 ? windowColour : QColor::fromRgb(kStripeColour);
}

void DrawStripedGridCell(QStyleOptionViewItem& option, int recNo, bool selectedInMultiSelect)
{
    if (selectedInMultiSelect)
        return;
    const QColor background = StripedRowColor(recNo, option.palette.color(QPalette::Window));
    option.backgroundBrush = background;
    option.palette.setColor(QPalette::Base, background);
    option.palette.setColor(QPalette::Text, option.palette.color(QPalette::WindowText));
}
