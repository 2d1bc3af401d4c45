/*
 * Carries page operations and plain texts to the printer in force. A global pointer selects it,
 * with a static refusing printer behind it, and the public calls of the base class forward to
 * protected jobs that subclasses override. One subclass paints on a system printer created on
 * demand; the other appends text to a file and remembers the title and font of its last job.
 * Marked report lines are paginated first and then take the same path.
 */
#include "textprinter.h"

#include "ciktisettings.h"
#include "dialogroutines.h"
#include "formstyle.h"
#include "ownerfiles.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
TextPrinter gNotBuilt;
// A plain pointer: the installed object must stay alive until another one or nullptr is set.
TextPrinter* gCurrent = nullptr;

// A printer with nowhere to go: no default printer, so Qt fell back to an unnamed PDF.
bool HasNoDestination(const QPrinter& printer)
{
    // A PDF printer that was given a file name passes, so a deliberate print to a file is not
    // refused.
    return printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
}

const QString& NoPrinterText()
{
    static const QString text = u"Yazıcı bulunamadı; varsayılan yazıcıyı tanımlayınız."_s;
    return text;
}

} // namespace

PrintResult TextPrinter::PrintPages(const std::vector<PageOp>& /*ops*/, const QString& /*title*/,
                                    const QString& /*fontName*/, bool /*fixedPitch*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoTextPrinter));
}

PrintResult TextPrinter::PrintText(const QString& /*text*/, const QString& /*title*/, const QFont& /*font*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoTextPrinter));
}

PrintResult TextPrinter::PrintDocument(const QString& text, const QString& title)
{
    return PrintDocument(text, title, TextPrintFont(CiktiSettings::WindowsFontName(), 9, true));
}

TextPrinter& CurrentTextPrinter()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetTextPrinter(TextPrinter* printer)
{
    gCurrent = printer;
}

QFont TextPrintFont(const QString& fontName, int pointSize, bool fixedPitch)
{
    const QStringList families = QFontDatabase::families();
    // Candidates in order of preference, the stored name first; the list stays empty when this
    // computer has neither family.
    QStringList installed;
    // Courier New is not on Linux: Liberation Mono has its metrics, so printed columns fall
    // where the layouts expect them.
    for (const QString& family : {fontName, u"Liberation Mono"_s}) {
        if (!family.isEmpty() && families.contains(family, Qt::CaseInsensitive))
            installed.append(family);
    }
    // Text in columns takes a named family only when its letters are all one width.
    const QString family = fixedPitch ? EvenWidthFamily(installed) : installed.value(0);
    // The starting point is already a usable font, so an empty `family` simply leaves it in place.
    QFont font = FixedPitchFont();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSize(pointSize > 0 ? pointSize : 9);
    if (fixedPitch) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    }
    return font;
}

// Constructor and destructor are defined here because the header only forward-declares QPrinter,
// and the unique_ptr needs the complete type to delete it.
QPrinterTextPrinter::QPrinterTextPrinter() = default;
QPrinterTextPrinter::~QPrinterTextPrinter() = default;

// Hands out the same object on each call, so what a setup dialog changes on it also applies to
// later jobs.
QPrinter* QPrinterTextPrinter::Printer()
{
    // The default printer, looked up when first needed rather than at start-up.
    if (!mPrinter)
        mPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return mPrinter.get();
}

PrintResult QPrinterTextPrinter::PrintPages(const std::vector<PageOp>& ops, const QString& title,
                                            const QString& fontName, bool fixedPitch)
{
    QPrinter& printer = *Printer();
    if (HasNoDestination(printer))
        return PrintResult::Failure(NoPrinterText());
    // The name has to be set before the painter begins, since that is when the job starts.
    printer.setDocName(title);
    QPainter painter;
    if (!painter.begin(&printer))
        return PrintResult::Failure(u"Yazıcı açılamadı: %1"_s.arg(printer.printerName()));

    const int pageHeight = painter.viewport().height();
    QFont font = TextPrintFont(fontName, 9, fixedPitch);
    int y = 0;
    int pendingFeeds = 0;
    for (const PageOp& op : ops) {
        if (op.kind == PageOp::FormFeed) {
            // A new page starts only when something is printed on it, so a closing form
            // feed leaves no empty sheet.
            ++pendingFeeds;
            continue;
        }
        font.setPointSize(op.size > 0 ? op.size : 9);
        font.setBold(op.bold);
        painter.setFont(font);
        // Asked of the painter after setFont, so the measures are in the printer's resolution and
        // match this line's size and weight.
        const QFontMetrics metrics = painter.fontMetrics();
        // Feeds are counted, not merged: two in a row before a line leave one empty page between
        // the printed ones.
        for (; pendingFeeds > 0; --pendingFeeds) {
            printer.newPage();
            y = 0;
        }
        // The text device's own break: a line that does not fit goes to the next page.
        if (y > 0 && y + metrics.lineSpacing() > pageHeight) {
            printer.newPage();
            y = 0;
        }
        // drawText places the baseline, so the ascent is added to bring the top of the letters to
        // `y`. The text is drawn as one line and is not wrapped.
        painter.drawText(0, y + metrics.ascent(), op.text);
        y += metrics.lineSpacing();
    }
    // Ending the painter finishes the job, so the printer state is read only afterwards.
    painter.end();
    if (printer.printerState() == QPrinter::Error)
        return PrintResult::Failure(u"Yazdırılamadı: %1"_s.arg(printer.printerName()));
    return PrintResult::Success();
}

PrintResult QPrinterTextPrinter::PrintText(const QString& text, const QString& title, const QFont& font)
{
    QPrinter& printer = *Printer();
    if (HasNoDestination(printer))
        return PrintResult::Failure(NoPrinterText());
    printer.setDocName(title);
    QTextDocument document;
    document.setDefaultFont(font);
    document.setPlainText(text);
    // The document wraps long lines and breaks pages itself, unlike PrintPages.
    document.print(&printer);
    if (printer.printerState() == QPrinter::Error)
        return PrintResult::Failure(u"Yazdırılamadı: %1"_s.arg(printer.printerName()));
    return PrintResult::Success();
}

FileTextPrinter::FileTextPrinter(QString path) : mPath(std::move(path)) {}
FileTextPrinter::~FileTextPrinter() = default;

QPrinter* FileTextPrinter::Printer()
{
    if (!mPrinter)
        mPrinter = std::make_unique<QPrinter>();
    return mPrinter.get();
}

PrintResult FileTextPrinter::PrintPages(const std::vector<PageOp>& ops, const QString& title, const QString& fontName,
                                        bool /*fixedPitch*/)
{
    // Recorded before the write, so title and font name are those of the last job even when the
    // file could not be written.
    mLastTitle = title;
    mLastFontName = fontName;
    return Append(PageOpsText(ops));
}

PrintResult FileTextPrinter::PrintText(const QString& text, const QString& title, const QFont& font)
{
    mLastTitle = title;
    mLastFontName = font.family();
    // The closing newline makes the next appended job start on a line of its own; an empty text
    // becomes one blank line.
    return Append(text.endsWith(u'\n') ? text : text + u'\n');
}

PrintResult FileTextPrinter::Append(const QString& text)
{
    QFile file(mPath);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Append))
        return PrintResult::Failure(u"Yazıcı dosyası açılamadı: %1"_s.arg(mPath));
    const QByteArray bytes = text.toUtf8();
    // Compared in bytes, not characters, because a letter such as "ş" takes two bytes in UTF-8.
    if (file.write(bytes) != bytes.size())
        return PrintResult::Failure(u"Yazıcı dosyasına yazılamadı: %1"_s.arg(mPath));
    return PrintResult::Success();
}

QString PageOpsText(const std::vector<PageOp>& ops)
{
    QString text;
    std::optional<int> previousSize;
    for (const PageOp& op : ops) {
        if (op.kind == PageOp::FormFeed) {
            text += u"\f\n"_s;
            continue;
        }
        // Sizes 9, 12, 12, 9 put "[12]" before the second line and "[9]" before the fourth. A form
        // feed does not reset the remembered size, so an unchanged size is not repeated on the
        // next page.
        if (previousSize && *previousSize != op.size)
            text += u'[' + QString::number(op.size) + u']';
        previousSize = op.size;
        text += op.bold && !op.text.isEmpty() ? u"**"_s + op.text + u"**"_s : op.text;
        text += u'\n';
    }
    return text;
}

PrintResult PrintMarkedText(const QStringList& lines, const MarkedTextSettings& settings, const QString& title)
{
    const MarkedPages pages = MarkedTextPages(lines, settings);
    // The message does not stop the job: a line with an unreadable marker prints as it was
    // written.
    if (pages.badSizeMarker)
        ShowMsg(QString::fromUtf16(kBadFontSizeMarker));
    return CurrentTextPrinter().Print(pages.ops, title, CiktiSettings::WindowsFontName(), CiktiSettings::FixedPitch());
}

// With both headers empty, MarkedTextPages also leaves out the three blank lines after a break;
// one filled header is enough to bring back the blanks and both header lines.
MarkedTextSettings StationMarkedTextSettings(const QString& header1, const QString& header2)
{
    MarkedTextSettings settings;
    settings.linesPerPage = CiktiSettings::XPrintLinesPerPage();
    settings.fontSize = CiktiSettings::XPrintFontSize();
    settings.header1 = header1;
    settings.header2 = header2;
    return settings;
}
