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

// Splits `text` into at most `maxLines` lines of at most `width` characters, breaking at spaces
// where it can. The last line a memo has room for takes the rest of its paragraph, so a text
// too long for its cells is cut at the end rather than losing the words that did not wrap.
QStringList WrapText(const QString& text, int width, bool wordWrap, int maxLines)
{
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        if (int(lines.size()) >= maxLines)
            break;
        QString rest = paragraph;
        while (wordWrap && rest.size() > width && int(lines.size()) < maxLines - 1) {
            qsizetype cut = rest.lastIndexOf(u' ', width);
            if (cut <= 0)
                cut = width;
            lines.append(rest.left(cut));
            rest = rest.mid(cut).trimmed();
        }
        if (!rest.isEmpty() || !wordWrap || rest.size() == paragraph.size())
            lines.append(rest);
    }
    return lines;
}

// One line of a text at its cells.
struct TextRun
{
    int row = 0;
    int column = 0;
    QString text;
    int room = 0;   // blank cells of its own memo to the right of the text
};

void PlaceText(std::vector<TextRun>& runs, const PreparedItem& item)
{
    const int left = NearestCell(item.rect.left(), kCellWidth);
    const int width = std::max(1, NearestCell(item.rect.right(), kCellWidth) - left);
    const int top = NearestCell(item.rect.top(), kCellHeight);
    const int height = std::max(1, NearestCell(item.rect.height(), kCellHeight));
    const QStringList lines = WrapText(item.text, width, item.wordWrap, height);
    int row = top;
    if (item.vAlign == VAlign::Center)
        row += (height - int(lines.size())) / 2;
    else if (item.vAlign == VAlign::Bottom)
        row += height - int(lines.size());
    for (const QString& text : lines) {
        TextRun run;
        run.row = row++;
        run.text = text.left(width);
        run.column = left;
        if (item.hAlign == HAlign::Right)
            run.column += width - int(run.text.size());
        else if (item.hAlign == HAlign::Center)
            run.column += (width - int(run.text.size())) / 2;
        run.room = left + width - run.column - int(run.text.size());
        runs.push_back(run);
    }
}

bool Blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Two memos side by side can round onto touching cells ("Adet" + "Ürün" read "AdetÜrün"):
// a text that would start right after another text's last character moves one cell on when its
// own memo has a blank cell for it, and that cell stays blank over any line in the row.
void KeepTextsApart(std::vector<TextRun>& runs)
{
    for (TextRun& run : runs) {
        if (run.room <= 0 || Blank(run.text) || run.text.front().isSpace())
            continue;
        for (const TextRun& other : runs) {
            if (&other == &run || other.row != run.row || other.text.isEmpty())
                continue;
            if (other.column + int(other.text.size()) == run.column && !other.text.back().isSpace()) {
                run.text.prepend(u' ');
                --run.room;
                break;
            }
        }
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
    std::vector<TextRun> runs;
    for (const PreparedItem& item : page.items) {
        if (item.kind == PreparedItem::Kind::Text && !item.text.isEmpty())
            PlaceText(runs, item);
    }
    KeepTextsApart(runs);
    for (const TextRun& run : runs)
        grid.Put(run.row, run.column, run.text);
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
