/*
 * Turns report lines into a flat list of print operations without touching a printer. Both
 * paginators walk the lines by index, break when that index is a multiple of the current page
 * length, and share the footer text and last-page arithmetic. One learns its repeated heading from
 * the text itself; the other takes it from its settings and reads size and bold markers. The
 * remaining functions answer width, orientation and page-count questions.
 */
#include "textpages.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A line of only blanks and `mark` signs, with at least one of each.
bool IsRuleLine(const QString& line, QChar mark)
{
    // Both flags are needed: an unbroken run of marks without a space does not count, nor does an
    // empty line.
    bool blank = false;
    bool marked = false;
    for (const QChar c : line) {
        if (c == u' ')
            blank = true;
        else if (c == mark)
            marked = true;
        else
            return false;
    }
    return blank && marked;
}

QString PageFooter(int page)
{
    return u" Sayfa : "_s + QString::number(page);
}

// Lines on the last page counted as the paginators count them: from the start of the text
// in steps of L. A full last page has no room for a footer and is left as it is.
int LinesOnLastPage(int lineCount, int linesPerPage)
{
    // Taking one off before the remainder lets a full page count as full: 75 lines at 75 a page
    // give 74 + 1 = 75, not 0. Callers rule out an empty text and a zero page length first.
    return (lineCount - 1) % linesPerPage + 1;
}

int LandscapeLines(int lines)
{
    // Multiplying first matters in integers: 75 lines give 15750 / 297 = 53, while 210 / 297 alone
    // would be 0.
    return lines * 210 / 297;
}

} // namespace

std::vector<PageOp> CiktiPages(const QStringList& lines, const CiktiPageSettings& settings)
{
    std::vector<PageOp> ops;
    const auto pageLines = [&settings] {
        return settings.landscape ? LandscapeLines(settings.linesPerPage) : settings.linesPerPage;
    };
    // A count that cannot hold a page turns the footers off rather than dividing by it.
    int perPage = std::max(0, pageLines());
    bool bold = true;
    bool headingKnown = false;
    QString heading1;
    QString heading2;
    const int size = settings.fontSize;
    const auto write = [&](const QString& text) { ops.push_back(PageOp::Text(text, bold, size)); };

    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // The index runs over the whole text and is not restarted at a break. With 75 lines the
        // first break is at index 75; the length then becomes 72 and the next break is at 144.
        if (headingKnown && perPage > 0 && i != 0 && i % perPage == 0) {
            write(QString());
            bold = true;
            write(u" ___________"_s);
            write(PageFooter((i - 1) / perPage + 1) + u' ');
            ops.push_back(PageOp::Feed());
            if (i != lines.size() - 1) {
                for (int blank = 0; blank < 3; ++blank)
                    write(QString());
                write(heading1);
                write(heading2);
            }
            bold = false;
            // Shortened only after the footer is written, as its number divides by the old length:
            // at index 75 that gives 74 / 75 + 1 = 1, but 72 would give 2.
            perPage = std::max(0, pageLines() - 3);
        }
        if (headingKnown && IsRuleLine(line, u'='))
            bold = true;
        write(line);
        // Checked after the line is written, so the rule line still prints in the weight of the
        // block above it. A later rule line replaces the heading pair.
        if (IsRuleLine(line, u'-')) {
            heading1 = i > 0 ? lines.at(i - 1) : QString();
            heading2 = line;
            headingKnown = true;
            bold = false;
        }
    }
    if (headingKnown && perPage > 0 && !lines.isEmpty()) {
        const int onPage = LinesOnLastPage(int(lines.size()), perPage);
        if (onPage < perPage - 3) {
            for (int blank = onPage; blank < perPage - 2; ++blank)
                write(QString());
            write(u" ___________"_s);
            write(PageFooter((int(lines.size()) - 1) / perPage + 1));
        }
    }
    return ops;
}

MarkedPages MarkedTextPages(const QStringList& lines, const MarkedTextSettings& settings)
{
    MarkedPages pages;
    std::vector<PageOp>& ops = pages.ops;
    int perPage = std::max(0, settings.linesPerPage);
    int size = settings.fontSize;
    const bool headersKnown = !settings.header1.isEmpty() || !settings.header2.isEmpty();
    // Reads `size` at the time of the call, so footers and page headers also take the size set by
    // the latest marker.
    const auto write = [&](const QString& text, bool bold) { ops.push_back(PageOp::Text(text, bold, size)); };

    for (int i = 0; i < lines.size(); ++i) {
        if (perPage > 0 && i != 0 && i % perPage == 0) {
            write(QString(), false);
            write(u" ___________"_s, false);
            write(PageFooter((i - 1) / perPage + 1), false);
            ops.push_back(PageOp::Feed());
            if (headersKnown && i != lines.size() - 1) {
                for (int blank = 0; blank < 3; ++blank)
                    write(QString(), false);
                write(settings.header1, false);
                write(settings.header2, false);
            }
            perPage = std::max(0, settings.linesPerPage - 3);
        }
        QString line = lines.at(i);
        bool bold = false;
        // Markers count only at the start of a line, so an "@" in a product name is text.
        if (line.startsWith(u'@')) {
            const QStringView digits = QStringView(line).mid(1, 3);
            bool ok = digits.size() == 3 && std::all_of(digits.begin(), digits.end(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            });
            // "@012" gives 12, while "@000" is refused like a malformed marker and its line prints
            // unchanged. The number is taken before the replacement below, because `digits` is a
            // view into `line`.
            const int marked = ok ? digits.toInt() : 0;
            if (ok && marked > 0) {
                size = marked;
                line.replace(0, 4, u"    "_s);
            } else {
                pages.badSizeMarker = true;
            }
        } else if (line.startsWith(u'Õ')) {
            bold = true;
            line.remove(0, 1);
        }
        write(line, bold);
    }
    if (perPage > 0 && !lines.isEmpty()) {
        const int onPage = LinesOnLastPage(int(lines.size()), perPage);
        if (onPage < perPage - 3) {
            for (int blank = onPage; blank < perPage - 2; ++blank)
                write(QString(), false);
            write(u" ___________"_s, false);
            write(PageFooter((int(lines.size()) - 1) / perPage + 1), false);
        }
    }
    return pages;
}

int ReportWidth(const QStringList& lines)
{
    qsizetype width = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(16, lines.size()); ++i)
        width = std::max(width, lines.at(i).size());
    return int(width);
}

OrientationAsk ChooseOrientation(const QStringList& lines, bool portrait, int limit, int fontSize)
{
    const int width = ReportWidth(lines);
    // Both comparisons are strict, so a width equal to the limit raises no question.
    if (portrait && width > limit)
        return OrientationAsk::Landscape;
    if (!portrait && width < limit && fontSize < 10)
        return OrientationAsk::Portrait;
    return OrientationAsk::None;
}

int PageEstimate(int lineCount, int dosLines)
{
    constexpr int kDefaultDosLines = 55;
    const int pageLines = dosLines > 2 ? dosLines : kDefaultDosLines;
    // A page setting of 66 leaves 64 lines, so 130 lines give 2 and 60 lines give 0.
    return lineCount / (pageLines - 2);
}
