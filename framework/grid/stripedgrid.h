#pragma once

#include <QColor>

class QStyleOptionViewItem;

// The striped rows that list grids share: rows with an odd record number in the window
// colour, even ones in light grey (#E6E6E6), text in the window-text colour.

inline constexpr QRgb kStripeColour = 0xFFE6E6E6;

// The background of a row by its record number (from 1).
QColor StripedRowColor(int recNo, const QColor& windowColour);
// Prepares `option` for the grid's default drawing of a cell of record `recNo`. A row
// selected in a multi-select grid keeps the grid's own look.
void DrawStripedGridCell(QStyleOptionViewItem& option, int recNo, bool selectedInMultiSelect);
