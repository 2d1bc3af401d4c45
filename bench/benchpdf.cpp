/*
 * Draws a prepared report straight onto a QPdfWriter, and reads a PDF's text back through the
 * external pdftotext program. The functions share no state; the painter ends when HandPdf returns,
 * so the file is read only after that.
 */
#include "benchpdf.h"

#include "benchsupport.h"
#include "reportrender.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

#include <map>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace report;

void HandPdf(const PreparedReport& report, const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setCreator(u"Kavix"_s);
    writer.setTitle(report.name);
    // The first page's layout serves the whole document, so the report needs at least one page; it
    // is set before the painter begins the first page.
    writer.setPageLayout(PageLayoutOf(report.pages.front()));
    QPainter painter(&writer);
    // Maps report units to device dots, so the items' coordinates can be used unchanged.
    const double scale = writer.resolution() / kUnitsPerInch;
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing, true);
    std::map<std::tuple<double, bool>, QFont> fonts;
    for (size_t i = 0; i < report.pages.size(); ++i) {
        // The painter already starts on a page; a call for index 0 would leave a blank one in
        // front.
        if (i > 0)
            writer.newPage();
        for (const PreparedItem& item : report.pages[i].items) {
            if (item.kind == PreparedItem::Kind::Line) {
                painter.setPen(QPen(item.frameColor, item.frameWidth));
                painter.drawLine(QLineF(item.rect.topLeft(), item.rect.bottomRight()));
                continue;
            }
            // One QFont is built for each pair of point size and bold, then reused on all pages.
            auto font = fonts.find({item.font.pointSize, item.font.bold});
            if (font == fonts.end())
                font = fonts.emplace(std::tuple(item.font.pointSize, item.font.bold), ItemQFont(item.font, &writer))
                           .first;
            painter.setFont(font->second);
            painter.setPen(item.color);
            Qt::Alignment align = item.vAlign == VAlign::Center
                                      ? Qt::AlignVCenter
                                      : (item.vAlign == VAlign::Bottom ? Qt::AlignBottom : Qt::AlignTop);
            align |= item.hAlign == HAlign::Right ? Qt::AlignRight
                                                  : (item.hAlign == HAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft);
            painter.drawText(item.rect, int(align) | Qt::TextWordWrap, item.text);
        }
    }
}

QString PdfText(const QString& fileName)
{
    const QString tool = QStandardPaths::findExecutable(u"pdftotext"_s);
    // A missing tool gives a null string instead of a failure.
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {u"-layout"_s, fileName, u"-"_s});
    // The wait is limited to 60 seconds and also returns false if the program could not start; the
    // exit code is read only once it has finished.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        FailBench(u"pdftotext failed on %1"_s.arg(fileName));
    return QString::fromUtf8(process.readAllStandardOutput());
}

