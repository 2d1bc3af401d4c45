#pragma once

#include "preparedreport.h"
#include "printersink.h"

#include <QString>
#include <QStringList>

// Character-cell output: a prepared page laid on a fixed grid of 10 characters per inch
// and 6 lines per inch, as dot-matrix and receipt printers print text. Texts sit in the
// cells their rectangles cover, aligned there; lines become '-' runs; frames, fills and
// pictures are left out.
namespace report {

inline constexpr double kCellWidth = kUnitsPerInch / 10;   // 9.6 report units
inline constexpr double kCellHeight = kUnitsPerInch / 6;   // 16 report units

// The page's text lines, without trailing spaces and without empty lines after the last
// text. A text longer than its cells is cut at their end.
QStringList CharacterCells(const PreparedPage& page);
// Every page (or only page `pageNumber`, counted from 1), a line holding only a form feed
// between pages. Empty when there is no such page.
QStringList CharacterCellLines(const PreparedReport& report, int pageNumber = 0);

// Prints the character cells of `report` (all pages or page `pageNumber`) raw on
// `printerName` (a sink name of OpenPrinterSink or a CUPS queue) in the printer's code
// page, `copies` times in one job, a form feed after each copy when the station's
// "Sayfa Sonu Komutu Gonder" is on. A failure is logged and returned.
PrintResult PrintCharacterCells(const PreparedReport& report, const QString& printerName, int pageNumber = 0,
                                int copies = 1);

} // namespace report
