#pragma once

#include "gridsummaries.h"
#include "preparedreport.h"
#include "reportengine.h"
#include "reportlayout.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TDataSet;
class TGridView;

// A page design generated from a grid as the user arranged it: the shown columns with
// their widths, captions, alignments and formats, the grouping, the footer and group
// summaries, and the page settings of the grid's printing link. The design is a layout of
// our engine over the dataset "MasterDataSet", for laser printers or on the character cells
// of a dot-matrix printer.

// The page settings of a grid's printing link. Millimetres; the paper as portrait.
struct GridPrintLink
{
    double paperWidth = 210;
    double paperHeight = 297;
    bool landscape = true;
    double marginLeft = 8;
    double marginTop = 8;
    double marginRight = 8;
    double marginBottom = 8;
    double headerDistance = 6.35;
    double footerDistance = 6.35;
    QString headerLeft;
    QString headerCenter;
    QString headerRight;
    QString footerLeft;
    QString footerCenter;
    QString footerRight;

    bool operator==(const GridPrintLink& other) const = default;
};

// How a column's values are edited, which decides their display.
enum class GridEditorKind { Plain, Date, Currency };

// One column of the grid in visual order. `bound` is false for a column whose field the
// data lacks: it gets no cells, yet its width counts in the scale.
struct GridPageColumn
{
    QString fieldName;
    QString caption;
    int width = 0;                     // pixels
    bool visible = true;
    bool bound = true;
    report::HAlign align = report::HAlign::Left;
    GridEditorKind editor = GridEditorKind::Plain;
    QString displayFormat;             // the editor's picture; empty for the default
    bool dateOnly = false;             // a date column whose values all fall at midnight
    SummaryKind footerSummary = SummaryKind::None;
};

// What the design is generated from.
struct GridPageSource
{
    QList<GridPageColumn> columns;
    QStringList groupFields;           // outermost first
    // Summaries each group footer shows, on every grouping level.
    QList<SummaryItem> groupSummaries;
};

// The texts a generated page shows besides the data.
struct GridPageTexts
{
    QString caption;                   // the report's caption
    QString filterText;                // the readable conditions of the report's filter
    QString companyTitle;
    QString logoFile;                  // an image file; empty or unreadable: the company title
};

enum class GridReportType { Laser = 0, DotMatrix = 1 };

// The arrangement of `view`: its columns in visual order, grouping and summaries, fields
// and types from its dataset.
GridPageSource GridPageSourceOf(const TGridView& view);

// The design of `source` on the page of `link`. The link is the caller's and stays as it
// is: an empty right part of the page header shows "[Date] [Time]", of the page footer
// "Sayfa : [Page#]/[TotalPages#]".
report::ReportLayout CreateGridPageDesign(const GridPageSource& source, const GridPrintLink& link,
                                          const GridPageTexts& texts, GridReportType type);

// The printable width in pixels the columns are scaled to: the paper less the side
// margins, in centimetres, at 96 pixels per inch, truncated.
int GridPrintablePixels(const GridPrintLink& link);

// The value request of a generated (or stored) page design: "FirmaUnvanı" and
// "ReportFilterText" from `texts` (copied), anything else not known.
std::function<std::optional<QVariant>(const QString& name)> GridPageValues(const GridPageTexts& texts);

// Prepares `design` over `data` (not owned; its cursor stays), answering "FirmaUnvanı" and
// "ReportFilterText" from `texts`. Date and Time are `now`, or the clock when invalid.
report::PrepareResult PrepareGridPage(const report::ReportLayout& design, TDataSet* data,
                                      const GridPageTexts& texts, const QDateTime& now = {});

inline constexpr char16_t kGridPageDataSet[] = u"MasterDataSet";
inline constexpr char16_t kGridPageNumberText[] = u"Sayfa : [Page#]/[TotalPages#]";
inline constexpr char16_t kGridPageDateText[] = u"[Date] [Time]";
