#pragma once

#include "gridsnapshot.h"

#include <QFont>
#include <QString>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// Prints a grid snapshot as a table: the title on the first page, the column headers at the
// top of every page, the rows, and "page / pages" at the foot of every page. Columns are
// scaled to fit the page width (never wider than their share of it).
struct GridPrintOptions
{
    QString title;
    QFont titleFont = QFont(QStringLiteral("Arial"), 14);
    QFont font = QFont(QStringLiteral("Arial"), 9);
};

// The number of pages `snapshot` takes on `device`, without painting.
int GridPageCount(const GridSnapshot& snapshot, QPagedPaintDevice& device, const GridPrintOptions& options);
// Paints every page on `device` (a printer, a PDF writer); returns the page count. A device
// that cannot be painted on throws ESystemError.
int PrintGrid(const GridSnapshot& snapshot, QPagedPaintDevice& device, const GridPrintOptions& options);

// The text at the foot of page `page` (from 1) of `pageCount`: "1 / 3".
QString GridPageNumberText(int page, int pageCount);

// The modal print preview of `snapshot` (QPrintPreviewDialog) through the dialog seam, so
// tests answer it without a window. Returns the dialog's result.
int ShowGridPrintPreview(const GridSnapshot& snapshot, const GridPrintOptions& options, QWidget* parent = nullptr);
