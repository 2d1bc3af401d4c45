#include "charactercells.h"

#include "dosprint.h"
#include "sqlroutines.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace report {

namespace {

const QChar kFormFeed(12);

// Rows of characters; writing past the end of a row pads it with spaces.
class CellGrid
{
public:
    explicit CellGrid(int columns) : mColumns(columns) {}

    void Put(int row, int column, const QString& text)
    {
        if (row < 0 || column >= mColumns)
            return;
        QString clipped = text;
        if (column < 0) {
            clipped = clipped.mid(-column);
            column = 0;
        }
        clipped.truncate(mColumns - column);
        if (clipped.isEmpty())
            return;
        if (int(mRows.size()) <= row)
            mRows.resize(row + 1);
        QString& line = mRows[row];
        if (line.size() < column + clipped.size())
            line = line.leftJustified(column + clipped.size(), u' ');
        line.replace(column, clipped.size(), clipped);
    }

    QStringList Lines() const
    {
        QStringList lines;
        for (const QString& row : mRows) {
            qsizetype end = row.size();
            while (end > 0 && row.at(end - 1).isSpace())
                --end;
            lines.append(row.left(end));
        }
        while (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    int mColumns;
    std::vector<QString> mRows;
};

int NearestCell(double units, double cell)
{
    return int(std::lround(units / cell));
}

// Splits `text` into lines of at most `width` characters, breaking at spaces where it can.
QStringList WrapText(const QString& text, int width, bool wordWrap)
{
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        if (!wordWrap || paragraph.size() <= width) {
            lines.append(paragraph);
            continue;
        }
        QString rest = paragraph;
        while (rest.size() > width) {
            qsizetype cut = rest.lastIndexOf(u' ', width);
            if (cut <= 0)
                cut = width;
            lines.append(rest.left(cut));
            rest = rest.mid(cut).trimmed();
        }
        if (!rest.isEmpty())
            lines.append(rest);
    }
    return lines;
}

void PutText(CellGrid& grid, const PreparedItem& item)
{
    const int left = NearestCell(item.rect.left(), kCellWidth);
    const int width = std::max(1, NearestCell(item.rect.right(), kCellWidth) - left);
    const int top = NearestCell(item.rect.top(), kCellHeight);
    const int height = std::max(1, NearestCell(item.rect.height(), kCellHeight));
    QStringList lines = WrapText(item.text, width, item.wordWrap);
    if (lines.size() > height)
        lines = lines.mid(0, height);
    int row = top;
    if (item.vAlign == VAlign::Center)
        row += (height - int(lines.size())) / 2;
    else if (item.vAlign == VAlign::Bottom)
        row += height - int(lines.size());
    for (const QString& text : lines) {
        const QString line = text.left(width);
        int column = left;
        if (item.hAlign == HAlign::Right)
            column += width - int(line.size());
        else if (item.hAlign == HAlign::Center)
            column += (width - int(line.size())) / 2;
        grid.Put(row++, column, line);
    }
}

void PutLine(CellGrid& grid, const PreparedItem& item)
{
    const QRectF box = item.rect.normalized();
    // Only lines across the page have a character; upright and slanted ones are left out.
    if (box.height() >= box.width() / 4 || box.width() < kCellWidth / 2)
        return;
    const int left = NearestCell(box.left(), kCellWidth);
    const int width = std::max(1, NearestCell(box.right(), kCellWidth) - left);
    const int row = int(std::floor(box.center().y() / kCellHeight));
    grid.Put(row, left, QString(width, u'-'));
}

std::vector<const PreparedPage*> SelectedPages(const PreparedReport& report, int pageNumber)
{
    std::vector<const PreparedPage*> pages;
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (pageNumber <= 0 || int(i) + 1 == pageNumber)
            pages.push_back(&report.pages[i]);
    }
    return pages;
}

} // namespace

QStringList CharacterCells(const PreparedPage& page)
{
    const int columns = std::max(1, int(std::ceil(page.size.width() / kCellWidth - 1e-6)));
    CellGrid grid(columns);
    // Texts go over lines that share their row.
    for (const PreparedItem& item : page.items) {
        if (item.kind == PreparedItem::Kind::Line)
            PutLine(grid, item);
    }
    for (const PreparedItem& item : page.items) {
        if (item.kind == PreparedItem::Kind::Text && !item.text.isEmpty())
            PutText(grid, item);
    }
    return grid.Lines();
}

QStringList CharacterCellLines(const PreparedReport& report, int pageNumber)
{
    QStringList lines;
    bool first = true;
    for (const PreparedPage* page : SelectedPages(report, pageNumber)) {
        if (!first)
            lines.append(QString(kFormFeed));
        lines += CharacterCells(*page);
        first = false;
    }
    return lines;
}

PrintResult PrintCharacterCells(const PreparedReport& report, const QString& printerName, int pageNumber, int copies)
{
    if (SelectedPages(report, pageNumber).empty())
        return PrintResult::Failure(pageNumber > 0 ? u"Raporda %1. sayfa yok."_s.arg(pageNumber)
                                                   : u"Raporda sayfa yok."_s);
    const DosPrintSettings settings = LoadDosPrintSettings(printerName);
    const QStringList pageLines = CharacterCellLines(report, pageNumber);
    QStringList lines;
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
        if (copy > 0 && !settings.formFeedAtEnd)
            lines.append(QString(kFormFeed));
        lines += pageLines;
        if (settings.formFeedAtEnd)
            lines.append(QString(kFormFeed));
    }
    const std::optional<std::vector<QByteArray>> jobs = DosJobs(lines, settings.codePage, false);
    if (!jobs) {
        const PrintResult failure = PrintResult::Failure(u"Yazıcı kod sayfası tanınmıyor: %1"_s.arg(settings.codePage));
        SaveErrorLog(failure.error);
        return failure;
    }
    const QString documentName = report.name.isEmpty() ? u"Rapor"_s : report.name;
    for (const QByteArray& job : *jobs) {
        const PrintResult result = OpenPrinterSink(printerName)->Print(job, documentName);
        if (!result.ok) {
            SaveErrorLog(result.error);
            return result;
        }
    }
    return PrintResult::Success();
}

} // namespace report
