#include "reportprinter.h"

#include "charactercells.h"
#include "dialogs.h"
#include "ownerfiles.h"
#include "reportrender.h"
#include "sqlroutines.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace report {

namespace {

QString NotFound(const QString& printerName)
{
    return u"Yazıcı bulunamadı: %1"_s.arg(printerName);
}

bool IsDefaultName(const QString& printerName)
{
    return printerName.isEmpty() || printerName.compare(QStringView(kDefaultPrinterName), Qt::CaseInsensitive) == 0;
}

// The pages a print covers, from 1; empty when the asked page does not exist.
std::vector<int> PageNumbers(const PreparedReport& report, int first, int last)
{
    std::vector<int> numbers;
    const int count = int(report.pages.size());
    for (int n = std::max(1, first); n <= std::min(count, last); ++n)
        numbers.push_back(n);
    return numbers;
}

// The print dialog through the dialog seam; false when cancelled or nobody can answer.
bool AskPrintDialog(QPrinter& printer, int pageCount)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    QPrintDialog dialog(&printer, QApplication::activeModalWidget());
    dialog.setMinMax(1, pageCount);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    const int result = CurrentDialogs().ModalForm(QString::fromUtf16(kPrintDialogFormName),
                                                  [&dialog] { return dialog.exec(); });
    return result == QDialog::Accepted;
}

PrintResult PaintToPrinter(const PreparedReport& report, QPrinter& printer, const ReportPrintOptions& options)
{
    const int pageCount = int(report.pages.size());
    int first = options.pageNumber > 0 ? options.pageNumber : 1;
    int last = options.pageNumber > 0 ? options.pageNumber : pageCount;
    printer.setDocName(report.name.isEmpty() ? u"Rapor"_s : report.name);
    printer.setFullPage(true);
    printer.setCopyCount(std::max(1, options.copies));
    if (options.pageNumber > 0)
        printer.setFromTo(first, last);
    if (options.showDialog) {
        if (!AskPrintDialog(printer, pageCount))
            return PrintResult::Failure(QString::fromUtf16(kPrintCancelled));
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            first = printer.fromPage();
            last = std::max(first, printer.toPage());
        }
    }
    const std::vector<int> numbers = PageNumbers(report, first, last);
    if (numbers.empty())
        return PrintResult::Failure(u"Raporda %1. sayfa yok."_s.arg(first));
    // A printer that cannot make copies itself gets the pages again.
    const int rounds = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    printer.setPageLayout(PageLayoutOf(report.pages[numbers.front() - 1]));
    QPainter painter;
    if (!painter.begin(&printer))
        return PrintResult::Failure(u"Yazıcıya yazdırılamadı: %1"_s.arg(printer.printerName().isEmpty()
                                                                          ? printer.outputFileName()
                                                                          : printer.printerName()));
    bool firstPage = true;
    for (int round = 0; round < rounds; ++round) {
        for (int number : numbers) {
            const PreparedPage& page = report.pages[number - 1];
            if (!firstPage) {
                printer.setPageLayout(PageLayoutOf(page));
                printer.newPage();
            }
            firstPage = false;
            painter.save();
            const double scale = painter.device()->logicalDpiX() / kUnitsPerInch;
            painter.scale(scale, scale);
            PaintPage(page, painter);
            painter.restore();
        }
    }
    if (!painter.end())
        return PrintResult::Failure(u"Yazıcıya yazdırılamadı: %1"_s.arg(printer.printerName()));
    return PrintResult::Success();
}

bool HasDotMatrixPage(const PreparedReport& report, int pageNumber)
{
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if ((pageNumber <= 0 || int(i) + 1 == pageNumber) && report.pages[i].dotMatrix)
            return true;
    }
    return false;
}

PrintResult Logged(const PrintResult& result)
{
    if (!result.ok && result.error != QString::fromUtf16(kPrintCancelled))
        SaveErrorLog(result.error);
    return result;
}

} // namespace

PrintResult PrintPrepared(const PreparedReport& report, const ReportPrintOptions& options)
{
    if (report.pages.empty())
        return PrintResult::Failure(u"Raporda sayfa yok."_s);
    if (options.pageNumber > int(report.pages.size()))
        return PrintResult::Failure(u"Raporda %1. sayfa yok."_s.arg(options.pageNumber));
    QString name = options.printerName.trimmed();
    if (IsDefaultName(name)) {
        name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty() && !options.showDialog)
            return Logged(PrintResult::Failure(u"Varsayılan yazıcı tanımlı değil."_s));
        if (name.isEmpty()) {
            // No default to start from: the dialog chooses.
            QPrinter printer(QPrinter::HighResolution);
            return Logged(PaintToPrinter(report, printer, options));
        }
    }
    const QString pdfPrefix = QString::fromUtf16(kPdfPrinterPrefix);
    if (name.startsWith(pdfPrefix)) {
        const QString fileName = name.mid(pdfPrefix.size());
        if (fileName.isEmpty())
            return Logged(PrintResult::Failure(NotFound(name)));
        if (PrintResult check = CheckExportTarget(report, fileName); !check.ok)
            return Logged(check);
        // The printer writes the file by name and keeps the mode of the one it finds.
        const bool existed = QFileInfo::exists(fileName);
        if (!ReserveOwnerOnlyFile(fileName))
            return Logged(PrintResult::Failure(UnwritableFile(fileName)));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
        const PrintResult printed = PaintToPrinter(report, printer, options);
        if (!printed.ok && !existed)
            QFile::remove(fileName);
        return Logged(printed);
    }
    if (IsDirectSinkName(name))
        return PrintCharacterCells(report, name, options.pageNumber, options.copies);
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return Logged(PrintResult::Failure(NotFound(name)));
    // A dot-matrix layout goes to the queue as text, in the printer's own font.
    if (HasDotMatrixPage(report, options.pageNumber))
        return PrintCharacterCells(report, name, options.pageNumber, options.copies);
    QPrinter printer(info, QPrinter::HighResolution);
    return Logged(PaintToPrinter(report, printer, options));
}

} // namespace report
