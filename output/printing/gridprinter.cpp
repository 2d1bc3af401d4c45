#include "gridprinter.h"

#include "dialogs.h"
#include "eabort.h"
#include "guard.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The widest text of a column over the caption, the footer and the rows.
double NaturalWidth(const GridSnapshot& snapshot, std::size_t column, const QFontMetricsF& metrics,
                    const QFontMetricsF& bold)
{
    const GridSnapshotColumn& c = snapshot.columns[column];
    double width = bold.horizontalAdvance(c.caption);
    if (c.width > 0)
        width = std::max(width, c.width * metrics.averageCharWidth());
    if (qsizetype(column) < snapshot.footer.size())
        width = std::max(width, bold.horizontalAdvance(snapshot.footer[qsizetype(column)]));
    for (const GridSnapshotRow& row : snapshot.rows)
        if (qsizetype(column) < row.texts.size())
            width = std::max(width, metrics.horizontalAdvance(row.texts[qsizetype(column)]));
    return width;
}

void Paint(QPainter& painter, const GridPrintPage& page, const GridPrintOptions& options)
{
    QFont bold = options.font;
    bold.setBold(true);
    for (const GridPrintItem& item : page.items) {
        switch (item.role) {
        case GridPrintItem::Role::Title:
            painter.setFont(options.titleFont);
            break;
        case GridPrintItem::Role::Header:
        case GridPrintItem::Role::Footer:
            painter.setFont(bold);
            break;
        default:
            painter.setFont(options.font);
            break;
        }
        if (item.role == GridPrintItem::Role::Header || item.role == GridPrintItem::Role::Cell ||
            item.role == GridPrintItem::Role::Footer)
            painter.drawRect(item.rect);
        const QRectF inner = item.rect.adjusted(2, 0, -2, 0);
        painter.drawText(inner, int(item.alignment),
                         QFontMetricsF(painter.font(), painter.device()).elidedText(item.text, Qt::ElideRight,
                                                                                   inner.width()));
    }
}

} // namespace

QString GridPageNumberText(int page, int pageCount)
{
    return u"%1 / %2"_s.arg(page).arg(pageCount);
}

std::vector<GridPrintPage> LayOutGridPages(const GridSnapshot& snapshot, const QSizeF& pageSize,
                                           QPaintDevice& metrics, const GridPrintOptions& options)
{
    QFont boldFont = options.font;
    boldFont.setBold(true);
    const QFontMetricsF fm(options.font, &metrics);
    const QFontMetricsF bold(boldFont, &metrics);
    const QFontMetricsF titleFm(options.titleFont, &metrics);
    const double padding = fm.averageCharWidth();
    const double lineHeight = std::ceil(fm.height() * 1.3);
    const double titleHeight = options.title.isEmpty() ? 0.0 : std::ceil(titleFm.height() * 1.6);
    const double footHeight = std::ceil(fm.height() * 1.8);

    std::vector<double> widths;
    double total = 0;
    for (std::size_t c = 0; c < snapshot.columns.size(); ++c) {
        widths.push_back(NaturalWidth(snapshot, c, fm, bold) + 2 * padding);
        total += widths.back();
    }
    if (total > pageSize.width() && total > 0)
        for (double& width : widths)
            width *= pageSize.width() / total;

    // Every row of the body, the footer line last; each page repeats the headers.
    const std::size_t bodyLines = snapshot.rows.size() + (snapshot.footer.isEmpty() ? 0 : 1);
    std::vector<GridPrintPage> pages;
    std::size_t next = 0;
    do {
        GridPrintPage page;
        double y = 0;
        if (pages.empty() && titleHeight > 0) {
            page.items.push_back({GridPrintItem::Role::Title, QRectF(0, 0, pageSize.width(), titleHeight),
                                  options.title, Qt::AlignHCenter | Qt::AlignVCenter});
            y = titleHeight;
        }
        const auto addLine = [&](GridPrintItem::Role role, const QStringList& texts) {
            double x = 0;
            for (std::size_t c = 0; c < widths.size(); ++c) {
                const Qt::Alignment horizontal =
                    role == GridPrintItem::Role::Header ? Qt::AlignHCenter
                                                        : (snapshot.columns[c].alignment & Qt::AlignHorizontal_Mask);
                page.items.push_back({role, QRectF(x, y, widths[c], lineHeight),
                                      qsizetype(c) < texts.size() ? texts[qsizetype(c)] : QString(),
                                      (horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignVCenter});
                x += widths[c];
            }
            y += lineHeight;
        };
        QStringList captions;
        for (const GridSnapshotColumn& column : snapshot.columns)
            captions.append(column.caption);
        addLine(GridPrintItem::Role::Header, captions);
        const double bottom = pageSize.height() - footHeight;
        // At least one line a page, however small the page, so printing always ends.
        bool first = true;
        while (next < bodyLines && (first || y + lineHeight <= bottom)) {
            if (next < snapshot.rows.size())
                addLine(GridPrintItem::Role::Cell, snapshot.rows[next].texts);
            else
                addLine(GridPrintItem::Role::Footer, snapshot.footer);
            ++next;
            first = false;
        }
        pages.push_back(std::move(page));
    } while (next < bodyLines);

    const int count = int(pages.size());
    for (int i = 0; i < count; ++i)
        pages[std::size_t(i)].items.push_back({GridPrintItem::Role::PageNumber,
                                               QRectF(0, pageSize.height() - footHeight, pageSize.width(), footHeight),
                                               GridPageNumberText(i + 1, count), Qt::AlignHCenter | Qt::AlignBottom});
    return pages;
}

int GridPageCount(const GridSnapshot& snapshot, QPagedPaintDevice& device, const GridPrintOptions& options)
{
    return int(LayOutGridPages(snapshot, QSizeF(device.width(), device.height()), device, options).size());
}

int PrintGrid(const GridSnapshot& snapshot, QPagedPaintDevice& device, const GridPrintOptions& options)
{
    const std::vector<GridPrintPage> pages =
        LayOutGridPages(snapshot, QSizeF(device.width(), device.height()), device, options);
    QPainter painter;
    if (!painter.begin(&device))
        throw ESystemError(u"Yazıcıya yazdırılamıyor."_s);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device.newPage())
            throw ESystemError(u"Yazıcıya yazdırılamıyor."_s);
        Paint(painter, pages[i], options);
    }
    painter.end();
    return int(pages.size());
}

int ShowGridPrintPreview(const GridSnapshot& snapshot, const GridPrintOptions& options, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(options.title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(options.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&snapshot, &options](QPrinter* target) {
                         // Inside Qt's frames: a failure goes to the error handler here.
                         RunGuarded([&] { PrintGrid(snapshot, *target, options); });
                     });
    return CurrentDialogs().ModalForm(u"QPrintPreviewDialog"_s, [&dialog] { return dialog.exec(); });
}
