#pragma once

#include "printersink.h"
#include "textpages.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPrinter;

// Where the "Windows" prints of text go: the report window's print, the X report's print
// and a text document printed as it stands. The program installs QPrinterTextPrinter;
// tests install a FileTextPrinter. The default has no printer and refuses with
// kNoTextPrinter.
class TextPrinter
{
public:
    virtual ~TextPrinter() = default;
    // The printer the next job goes to, for the printer setup dialog and the orientation
    // (owned by this object); nullptr when there is none.
    virtual QPrinter* Printer() { return nullptr; }
    // Prints the page operations as one job named `title` in the font `fontName` (a
    // stored name such as "Courier New"; an unknown one falls back to the system's
    // monospace font), made fixed-pitch when `fixedPitch`.
    PrintResult Print(const std::vector<PageOp>& ops, const QString& title, const QString& fontName,
                      bool fixedPitch = true)
    {
        return PrintPages(ops, title, fontName, fixedPitch);
    }
    // Prints `text` as a document laid out by the printer, in `font`.
    PrintResult PrintDocument(const QString& text, const QString& title, const QFont& font)
    {
        return PrintText(text, title, font);
    }
    // As above in the monospace print font at 9 points.
    PrintResult PrintDocument(const QString& text, const QString& title);

protected:
    // The jobs a printer carries out behind Print and PrintDocument.
    virtual PrintResult PrintPages(const std::vector<PageOp>& ops, const QString& title, const QString& fontName,
                                   bool fixedPitch);
    virtual PrintResult PrintText(const QString& text, const QString& title, const QFont& font);
};

inline constexpr char16_t kNoTextPrinter[] = u"Windows yazıcısına yazdırma bu sürümde henüz yok.";

// The printer in force; never null.
TextPrinter& CurrentTextPrinter();
// Installs `printer` (not owned; nullptr restores the default).
void SetTextPrinter(TextPrinter* printer);

// The font a print uses for the stored font name `fontName`: the family when this
// computer has it, else a metric-compatible monospace family ("Liberation Mono" for
// "Courier New"/"Courier"), else FixedPitchFont(). When `fixedPitch`, a family whose letters
// are not all one width is passed over.
QFont TextPrintFont(const QString& fontName, int pointSize, bool fixedPitch);

// Prints on a QPrinter with a QPainter, one line per operation; a page that is full
// (from the font's line spacing and the printable height) continues on the next, as a
// text device does, and a form feed starts a new page. Without another printer set, the
// system's default printer is used.
class QPrinterTextPrinter : public TextPrinter
{
public:
    QPrinterTextPrinter();
    ~QPrinterTextPrinter() override;
    QPrinter* Printer() override;

protected:
    PrintResult PrintPages(const std::vector<PageOp>& ops, const QString& title, const QString& fontName,
                           bool fixedPitch) override;
    PrintResult PrintText(const QString& text, const QString& title, const QFont& font) override;

private:
    std::unique_ptr<QPrinter> mPrinter;
};

// Writes prints as plain text to a file, appending each job: one line per line
// operation, "\f" on a line of its own for a form feed, a bold line between "**" marks
// (empty lines unmarked), and "[n]" before a line whose font size differs from the line
// before it (the first line's size is the job's base size and not written). A document
// is written as its text. For tests and golden files.
class FileTextPrinter : public TextPrinter
{
public:
    explicit FileTextPrinter(QString path);
    ~FileTextPrinter() override;
    // A printer for the setup dialog and the orientation only; nothing is printed on it.
    QPrinter* Printer() override;

    const QString& Path() const { return mPath; }
    // The title and font of the last job.
    const QString& LastTitle() const { return mLastTitle; }
    const QString& LastFontName() const { return mLastFontName; }

protected:
    PrintResult PrintPages(const std::vector<PageOp>& ops, const QString& title, const QString& fontName,
                           bool fixedPitch) override;
    PrintResult PrintText(const QString& text, const QString& title, const QFont& font) override;

private:
    PrintResult Append(const QString& text);

    QString mPath;
    QString mLastTitle;
    QString mLastFontName;
    std::unique_ptr<QPrinter> mPrinter;
};

// The plain text FileTextPrinter writes for `ops`.
QString PageOpsText(const std::vector<PageOp>& ops);

// The X report's "&Yazdır": lays out `lines` with MarkedTextPages, shows
// kBadFontSizeMarker once when a size marker could not be read, and prints on the
// printer in force under `title`.
PrintResult PrintMarkedText(const QStringList& lines, const MarkedTextSettings& settings, const QString& title);
// The X report print's settings of this computer ("Printer" lines and font size), with
// the text engine's page-header lines.
MarkedTextSettings StationMarkedTextSettings(const QString& header1 = {}, const QString& header2 = {});
