#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One step of a text print: a line in a style, or the end of a page. The printers
// (TextPrinter) render these; the paginators below produce them without a device, so
// page breaks, footers and markers are tested as data.
struct PageOp
{
    enum Kind { Line, FormFeed };
    Kind kind = Line;
    QString text;
    bool bold = false;
    // Font size in points.
    int size = 0;

    static PageOp Text(const QString& text, bool bold, int size) { return {Line, text, bold, size}; }
    static PageOp Feed() { return {FormFeed, {}, false, 0}; }
    bool operator==(const PageOp&) const = default;
};

// The report window's line printing: lines per page as set in the window (`ESS`), in
// portrait or landscape, at the window's print size (`EFB`).
struct CiktiPageSettings
{
    int linesPerPage = 75;
    bool landscape = false;
    int fontSize = 9;
};

// The report window's print: bold title block down to the first line of spaces and
// dashes, which with the line before it is the heading pair repeated on every page;
// " Sayfa : n" footers and form feeds every L lines once the heading is known (L from
// the settings, less 3 after the first footer); bold after a line of spaces and "="
// signs until the page ends; the last page padded to its footer. Without a heading line
// everything prints bold and unpaged (the device breaks full pages itself).
std::vector<PageOp> CiktiPages(const QStringList& lines, const CiktiPageSettings& settings);

// The X report's print: L lines per page (0: no paging), the font size, and the text
// engine's page-header lines repeated after each break (none when empty).
struct MarkedTextSettings
{
    int linesPerPage = 75;
    int fontSize = 9;
    QString header1;
    QString header2;
};

struct MarkedPages
{
    std::vector<PageOp> ops;
    // A line began with "@" not followed by a size: kBadFontSizeMarker is to be shown, once.
    bool badSizeMarker = false;
};

// The X report's print with its markers, honoured only at the start of a line: "@nnn"
// sets the font size to nnn from that line on, the four characters printed as blanks;
// "Õ" prints the line bold and is removed. Every L lines a footer and a form feed, then
// three empty lines and the page-header lines; L is the setting less 3 after the first
// break. A last page with room is padded to its footer.
MarkedPages MarkedTextPages(const QStringList& lines, const MarkedTextSettings& settings);

inline constexpr char16_t kBadFontSizeMarker[] = u"Font Size Okunamadı; @012 Seklinde olmalı ";

// The width the orientation questions name: the longest of the first 16 lines.
int ReportWidth(const QStringList& lines);

// Which orientation question the report window's print asks, if any.
enum class OrientationAsk { None, Landscape, Portrait };

// The width W is the longest of the first 16 lines. In portrait with W above `limit`,
// landscape is offered; in landscape with W below `limit` and a font under 10 points,
// portrait is offered.
OrientationAsk ChooseOrientation(const QStringList& lines, bool portrait, int limit, int fontSize);

// The approximate page count of a raw print: lines divided by the printable lines of a
// page (`dosLines` − 2), the fraction dropped. A page size of 2 lines or fewer cannot
// hold text: the default 55 is used instead.
int PageEstimate(int lineCount, int dosLines);
