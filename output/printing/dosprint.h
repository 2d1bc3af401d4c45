#pragma once

#include "printersink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Raw ("DOS") printing of text lines: page layout with repeated header lines and printer
// commands, conversion to the printer's code page, and hand-over to the printer's sink.
// The layout is pure; the printing routines read the settings and talk to the printer.

// The settings a raw print is laid out with.
struct DosPrintSettings
{
    // The condensed-print character (15) goes at the end of the first line.
    bool condensed = true;
    // Lines per page N; 0 means no page breaks.
    int linesPerPage = 55;
    // A last line holding only a form feed.
    bool formFeedAtEnd = true;
    // Bills: lines on the first page F.
    int firstPageLines = 40;
    // Bills: each page a job of its own, with a prompt between them.
    bool twoSheets = true;
    // The printer's code page (an ICU converter name).
    QString codePage = QStringLiteral("CP857");
};

inline constexpr int kDefaultDosLinesPerPage = 55;
inline constexpr int kDefaultBillFirstPageLines = 40;
// What a bill printer gets at the end of each page but the last: cut the paper.
inline constexpr char kBillCutCommand[] = "\x1b\x63\x30\x04";
// Shown between the jobs of a bill printed one page at a time.
inline constexpr char16_t kSecondSheetPrompt[] = u"2. Adisyonu Taktiktan Sonra TAMAM a basiniz...";

// The settings for `printerName` on this computer.
DosPrintSettings LoadDosPrintSettings(const QString& printerName);

// Laid-out text lines; `notes` says which settings could not be used as they stand.
struct DosPages
{
    QStringList lines;
    QStringList notes;
};

// The page layout of DosPrintLines. When `header1` is empty, the header lines are taken
// from the text: the first line after the third containing "-- --" or "--  --" and the
// line before it. A page count that cannot hold a page (1, 2, 3 or below 0) is laid out
// with the default and noted.
DosPages DosPageLines(QStringList lines, QString header1, QString header2, const DosPrintSettings& settings);
// The page layout of DosPrintBill: the first page F lines, later pages F − 15, each page
// end followed by the cut command. A first-page count that cannot hold a page (0 or below,
// or 13 to 17) is laid out with the default and noted.
DosPages DosBillPageLines(QStringList lines, QString header1, QString header2,
                          const DosPrintSettings& settings);

// The bytes of laid-out lines in `codePage`, each line ended by CR LF, as one job; with
// `onePagePerJob`, cut after each form feed, every job after the first getting 11 empty
// lines after its first line. Text after the last form feed is a last job of its own.
// std::nullopt when the code page is unknown.
std::optional<std::vector<QByteArray>> DosJobs(const QStringList& pageLines, const QString& codePage,
                                               bool onePagePerJob);

// Lays out and prints `lines` on `printerName` as one job. An empty list prints nothing
// and succeeds. A failure of the printer is returned, never shown.
PrintResult DosPrintLines(const QStringList& lines, const QString& header1, const QString& header2,
                          const QString& printerName);
// As DosPrintLines with the bill layout; in the two-sheet mode every page is a job of its
// own and kSecondSheetPrompt is shown (ShowMsg) before each page after the first. A failed
// job ends the print.
PrintResult DosPrintBill(const QStringList& lines, const QString& header1, const QString& header2,
                         const QString& printerName);

// The text-report engine's printer output: `printerName` selects a printer as
// SelectPrinter does, among the CUPS printers or `knownPrinters`; the POS bill
// "ADISYON.RPF" goes through DosPrintBill when "Epson TMU Printerda Uzun Adisyon Bas" is
// on, everything else through DosPrintLines. With no name or no printer matching it, the
// chooser TFDosCikti offers the printers (ChooseDosPrinter); its Cancel, and its refusal
// without a display, print nothing and succeed without a message.
PrintResult PrintBillRpf(const QStringList& lines, const QString& reportName, const QString& printerName,
                         const QString& header1, const QString& header2);
PrintResult PrintBillRpf(const QStringList& lines, const QString& reportName, const QString& printerName,
                         const QString& header1, const QString& header2, const QStringList& knownPrinters);
