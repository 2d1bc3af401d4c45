#pragma once

#include "preparedreport.h"
#include "printersink.h"

#include <QString>

// Printing a prepared report by printer name.
namespace report {

// How PrintPrepared prints.
struct ReportPrintOptions
{
    // "" or "Default": the system's default printer. "pdf:<file>": the printer's own PDF
    // output into <file> (a print without a printer, as tests and "print to file" use it).
    // A raw sink name of OpenPrinterSink ("file:…", "/dev/…", "host:port"): character cells.
    // Anything else: a printer queue by its name.
    QString printerName;
    int pageNumber = 0;     // 0: every page; n: only page n, counted from 1
    int copies = 1;
    // The print dialog, through the dialog seam, before a drawn print; raw prints ask nothing.
    bool showDialog = false;
};

// Prints `report`: pages marked dotMatrix, and every print to a raw sink, as character
// cells (PrintCharacterCells), everything else drawn through QPrinter at the printer's
// resolution. An unknown printer fails with "Yazıcı bulunamadı: <name>", a cancelled
// print dialog with kPrintCancelled. Nothing is shown; the caller reports.
PrintResult PrintPrepared(const PreparedReport& report, const ReportPrintOptions& options);

inline constexpr char16_t kPdfPrinterPrefix[] = u"pdf:";
inline constexpr char16_t kDefaultPrinterName[] = u"Default";
// The failure of a print whose dialog was cancelled.
inline constexpr char16_t kPrintCancelled[] = u"Yazdırma iptal edildi.";
// The dialog seam's name for the print dialog.
inline constexpr char16_t kPrintDialogFormName[] = u"QPrintDialog";

} // namespace report
