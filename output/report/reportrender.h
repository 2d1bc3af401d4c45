#pragma once

#include "preparedreport.h"
#include "printersink.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <QStringList>

class QPageLayout;
class QPaintDevice;
class QPainter;

// Drawing a prepared page and exporting a prepared report to files. Every export writes
// without asking anything and returns the reason of a failure in Turkish.
namespace report {

// The font of an item, sized so that it is pointSize × 96 / 72 report units high on
// `device` (nullptr: a 96 dpi device), whatever the device's resolution and the painter's
// scale. Hinting and ligatures are off, so layouts measure the same on screen, paper and
// PDF, and a PDF's text is found as it was written.
QFont ItemQFont(const ItemFont& font, const QPaintDevice* device = nullptr);
// The metrics the layout is measured with, in report units.
QFontMetricsF ItemFontMetrics(const ItemFont& font);

// Draws the page's items in report units; the caller scales the painter to its device and
// fills the paper. Texts are clipped to their items' rectangles.
void PaintPage(const PreparedPage& page, QPainter& painter);
// The page on white paper, `scale` device pixels per report unit (1: 96 dpi).
QImage RenderPage(const PreparedPage& page, double scale = 1.0);
// The page size, orientation and margins of `page` for a PDF or a printer; the paint rect
// is the whole paper, since items already sit inside the margins.
QPageLayout PageLayoutOf(const PreparedPage& page);

// The message of an export whose file could not be written.
QString UnwritableFile(const QString& fileName);

// The page as plain text laid out on the character grid of CharacterCells.
QStringList TextLines(const PreparedPage& page);
// The file a page goes to in a one-file-per-page export: `fileName` for the first,
// then "<name>_2.<ext>", "<name>_3.<ext>", …
QString PageFileName(const QString& fileName, int pageIndex);

// A PDF with one page per page, its texts selectable.
PrintResult ExportPdf(const PreparedReport& report, const QString& fileName);
// One image per page (PageFileName), `scale` pixels per report unit.
PrintResult ExportPng(const PreparedReport& report, const QString& fileName, double scale = 1.0);
PrintResult ExportJpeg(const PreparedReport& report, const QString& fileName, double scale = 1.0);
// One HTML document: a box per page holding absolutely positioned items, pictures inlined.
PrintResult ExportHtml(const PreparedReport& report, const QString& fileName);
// UTF-8 text, pages separated by a form feed line.
PrintResult ExportText(const PreparedReport& report, const QString& fileName);

// Why `fileName` cannot take an export of `report`: no pages, no name, a missing folder
// or a file that cannot be written. Success when it can.
PrintResult CheckExportTarget(const PreparedReport& report, const QString& fileName);

} // namespace report
