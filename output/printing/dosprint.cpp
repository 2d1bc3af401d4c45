#include "dosprint.h"

#include "appglobals.h"
#include "codepage.h"
#include "dialogroutines.h"
#include "knownprinters.h"
#include "printerchooser.h"
#include "sqlroutines.h"
#include "typedsettings.h"

#include <QFileInfo>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QChar kCondensed(15);
const QChar kFormFeed(12);
constexpr int kBillLaterPageOffset = 15;
constexpr int kEmptyLinesAfterCut = 11;

// Header lines found in the text when the caller has none: the line holding the column
// rule and the line above it.
void FindHeaderLines(const QStringList& lines, QString& header1, QString& header2)
{
    if (!header1.isEmpty())
        return;
    for (qsizetype i = 3; i < lines.size(); ++i) {
        if (lines[i].contains(u"-- --"_s) || lines[i].contains(u"--  --"_s)) {
            header1 = lines[i - 1];
            header2 = lines[i];
            return;
        }
    }
}

// With N − 1 between -2 and 2 the inserted header lines would themselves end pages for
// ever (and 1 divides by zero).
int UsableLinesPerPage(int linesPerPage, QStringList& notes)
{
    if (linesPerPage == 0 || linesPerPage > 3)
        return linesPerPage;
    notes.append(u"DOS Çıktı Satır Sayısı %1 kullanılamaz; %2 kullanıldı."_s.arg(linesPerPage)
                     .arg(kDefaultDosLinesPerPage));
    return kDefaultDosLinesPerPage;
}

// Later pages hold F − 15 lines: 0 divides by zero, 1 and 2 leave no room beside the
// header lines.
int UsableFirstPageLines(int firstPageLines, QStringList& notes)
{
    const int later = firstPageLines - kBillLaterPageOffset;
    if (firstPageLines > 0 && (later > 2 || later < -2))
        return firstPageLines;
    notes.append(u"1.Sayfada Adisyon kalemleri sayisi %1 kullanılamaz; %2 kullanıldı."_s.arg(firstPageLines)
                     .arg(kDefaultBillFirstPageLines));
    return kDefaultBillFirstPageLines;
}

// The walk both layouts share; `pageEnd(i)` says whether line i ends a page and returns
// what is appended to it.
template <typename PageEnd>
void WalkPages(QStringList& lines, const QString& header1, const QString& header2, PageEnd pageEnd)
{
    const bool withHeaders = !header1.isEmpty() || !header2.isEmpty();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QString> appended = pageEnd(i);
        if (!appended || i == lines.size() - 1)
            continue;
        lines[i] += *appended;
        if (withHeaders) {
            lines.insert(i + 1, header1);
            lines.insert(i + 2, header2);
        }
    }
}

void AppendCondensed(QStringList& lines, const DosPrintSettings& settings)
{
    if (settings.condensed && !lines.isEmpty())
        lines[0] += kCondensed;
}

void AppendFinalFormFeed(QStringList& lines, const DosPrintSettings& settings)
{
    if (settings.formFeedAtEnd && !lines.isEmpty())
        lines.append(QString(kFormFeed));
}

void LogNotes(const QStringList& notes)
{
    for (const QString& note : notes)
        SaveErrorLog(note);
}

PrintResult SendJobs(const std::optional<std::vector<QByteArray>>& laidOut, const QString& printerName,
                     const QString& codePage, const QString& documentName)
{
    if (!laidOut) {
        const PrintResult failure =
            PrintResult::Failure(u"Yazıcı kod sayfası tanınmıyor: %1"_s.arg(codePage));
        SaveErrorLog(failure.error);
        return failure;
    }
    const std::vector<QByteArray>& jobs = *laidOut;
    std::unique_ptr<PrinterSink> sink = OpenPrinterSink(printerName);
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (i > 0)
            ShowMsg(QString::fromUtf16(kSecondSheetPrompt));
        PrintResult result;
        {
            // No other screen event runs meanwhile, as the sinks block until the job is taken.
            WaitScope wait;
            result = sink->Print(jobs[i], documentName);
        }
        if (!result.ok) {
            SaveErrorLog(result.error);
            return result;
        }
    }
    return PrintResult::Success();
}

} // namespace

DosPrintSettings LoadDosPrintSettings(const QString& printerName)
{
    DosPrintSettings settings;
    settings.condensed = Settings::DosCondensedPrint();
    settings.linesPerPage = Settings::DosLinesPerPage();
    settings.formFeedAtEnd = Settings::DosFormFeedAtEnd();
    settings.firstPageLines = Settings::BillFirstPageLines();
    settings.twoSheets = Settings::BillTwoSheets();
    settings.codePage = Settings::PrinterCodePage(printerName);
    return settings;
}

DosPages DosPageLines(QStringList lines, QString header1, QString header2, const DosPrintSettings& settings)
{
    DosPages pages;
    if (lines.isEmpty())
        return pages;
    AppendCondensed(lines, settings);
    FindHeaderLines(lines, header1, header2);
    const int n = UsableLinesPerPage(settings.linesPerPage, pages.notes);
    WalkPages(lines, header1, header2, [n](qsizetype i) -> std::optional<QString> {
        if (n != 0 && i != 0 && i % (n - 1) == 0)
            return QString(kFormFeed);
        return std::nullopt;
    });
    AppendFinalFormFeed(lines, settings);
    pages.lines = std::move(lines);
    return pages;
}

DosPages DosBillPageLines(QStringList lines, QString header1, QString header2,
                          const DosPrintSettings& settings)
{
    DosPages pages;
    if (lines.isEmpty())
        return pages;
    AppendCondensed(lines, settings);
    FindHeaderLines(lines, header1, header2);
    const int n = UsableLinesPerPage(settings.linesPerPage, pages.notes);
    const int f = UsableFirstPageLines(settings.firstPageLines, pages.notes);
    const QString pageEnd = kFormFeed + QString::fromLatin1(kBillCutCommand);
    int k = 0;
    WalkPages(lines, header1, header2, [&](qsizetype i) -> std::optional<QString> {
        if (n == 0 || i < 1 || (i + k) % (f - k) != 0)
            return std::nullopt;
        k = kBillLaterPageOffset;
        return pageEnd;
    });
    AppendFinalFormFeed(lines, settings);
    pages.lines = std::move(lines);
    return pages;
}

std::optional<std::vector<QByteArray>> DosJobs(const QStringList& pageLines, const QString& codePage,
                                               bool onePagePerJob)
{
    QByteArray all;
    for (const QString& line : pageLines) {
        const std::optional<QByteArray> bytes = StringToCodePage(line, codePage);
        if (!bytes)
            return std::nullopt;
        all += *bytes;
        all += "\r\n";
    }
    if (!onePagePerJob)
        return std::vector<QByteArray>{all};

    std::vector<QByteArray> jobs;
    qsizetype start = 0;
    while (start < all.size()) {
        const qsizetype formFeed = all.indexOf('\f', start);
        QByteArray part = formFeed < 0 ? all.mid(start) : all.mid(start, formFeed + 1 - start);
        start = formFeed < 0 ? all.size() : formFeed + 1;
        // What follows the last form feed is only a line end unless the text goes on.
        if (formFeed < 0 && QByteArray(part).replace('\r', "").replace('\n', "").isEmpty())
            break;
        if (!jobs.empty()) {
            const qsizetype lineEnd = part.indexOf("\r\n");
            const QByteArray blank = QByteArray("\r\n").repeated(kEmptyLinesAfterCut);
            if (lineEnd < 0)
                part += "\r\n" + blank;
            else
                part.insert(lineEnd + 2, blank);
        }
        jobs.push_back(part);
    }
    return jobs;
}

PrintResult DosPrintLines(const QStringList& lines, const QString& header1, const QString& header2,
                          const QString& printerName)
{
    if (lines.isEmpty())
        return PrintResult::Success();
    const DosPrintSettings settings = LoadDosPrintSettings(printerName);
    const DosPages pages = DosPageLines(lines, header1, header2, settings);
    LogNotes(pages.notes);
    return SendJobs(DosJobs(pages.lines, settings.codePage, false), printerName, settings.codePage,
                    u"Dokum"_s);
}

PrintResult DosPrintBill(const QStringList& lines, const QString& header1, const QString& header2,
                         const QString& printerName)
{
    if (lines.isEmpty())
        return PrintResult::Success();
    const DosPrintSettings settings = LoadDosPrintSettings(printerName);
    const DosPages pages = DosBillPageLines(lines, header1, header2, settings);
    LogNotes(pages.notes);
    return SendJobs(DosJobs(pages.lines, settings.codePage, settings.twoSheets), printerName,
                    settings.codePage, u"Adisyon"_s);
}

PrintResult PrintBillRpf(const QStringList& lines, const QString& reportName, const QString& printerName,
                         const QString& header1, const QString& header2)
{
    // Direct sink names need no list; a queue name or none asks CUPS and the settings.
    const QStringList known = IsDirectSinkName(printerName) ? QStringList() : KnownPrinterList().Names();
    return PrintBillRpf(lines, reportName, printerName, header1, header2, known);
}

PrintResult PrintBillRpf(const QStringList& lines, const QString& reportName, const QString& printerName,
                         const QString& header1, const QString& header2, const QStringList& knownPrinters)
{
    std::optional<QString> printer = SelectPrinter(printerName, knownPrinters);
    // Nothing named or nothing matching: the user picks; Cancel prints nothing, silently.
    if (!printer)
        printer = ChooseDosPrinter(knownPrinters);
    if (!printer)
        return PrintResult::Success();
    // A file name, upper-cased as the file system's names are (Latin rules: "adisyon" is
    // the bill, not "ADİSYON").
    const bool bill = ModuleNo == 8 && QFileInfo(reportName).fileName().toUpper() == u"ADISYON.RPF"_s &&
                      Settings::EpsonTmuLongBill();
    return bill ? DosPrintBill(lines, header1, header2, *printer)
                : DosPrintLines(lines, header1, header2, *printer);
}
