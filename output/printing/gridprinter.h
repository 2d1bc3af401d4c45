#pragma once

#include "gridsnapshot.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QWidget;

// Prints a grid snapshot as a table: the title on the first page, the column headers at the
// top of every page, the rows, the footer line after the last row, and "page / pages" at the
// foot of every page. Columns keep their natural width while they fit and are scaled down
// together to the page width when they do not. The pages are laid out first as plain text
// boxes, then painted.
struct GridPrintOptions
{
    QString title;
    QFont titleFont = QFont(QStringLiteral("Arial"), 14);
    QFont font = QFont(QStringLiteral("Arial"), 9);
};

struct GridPrintItem
{
    enum class Role { Title, Header, Cell, Footer, PageNumber };
    Role role = Role::Cell;
    QRectF rect;
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

struct GridPrintPage
{
    std::vector<GridPrintItem> items;
};

// The pages of `snapshot` on a page of `pageSize` device units, measured with `metrics`'
// resolution.
std::vector<GridPrintPage> LayOutGridPages(const GridSnapshot& snapshot, const QSizeF& pageSize,
                                           QPaintDevice& metrics, const GridPrintOptions& options);

// The number of pages `snapshot` takes on `device`, without painting.
int GridPageCount(const GridSnapshot& snapshot, QPagedPaintDevice& device, const GridPrintOptions& options);
// Paints every page on `device` (a printer, a PDF writer); returns the page count. Throws
// ESystemError when the device cannot be painted on.
int PrintGrid(const GridSnapshot& snapshot, QPagedPaintDevice& device, const GridPrintOptions& options);

// The text at the foot of page `page` (from 1) of `pageCount`: "1 / 3".
QString GridPageNumberText(int page, int pageCount);

// The modal print preview of `snapshot` (QPrintPreviewDialog, asked for through the dialog
// seam as "QPrintPreviewDialog", so tests answer it without a window). Returns the dialog's
// result.
int ShowGridPrintPreview(const GridSnapshot& snapshot, const GridPrintOptions& options, QWidget* parent = nullptr);
