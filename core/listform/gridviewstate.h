#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

// The arrangement of a grid view as plain data: what a layout file keeps per view and what
// the view takes back when the layout is read. The grid view fills the column, sort, filter
// row and band parts; grouping and summaries are filled by the grouping code.

// One column, by field name. `position` is the visual position among all columns (hidden
// ones included); a width of 0 keeps the view's own width.
struct GridColumnState
{
    QString fieldName;
    int position = -1;
    int width = 0;
    bool visible = true;
    // Place of the column in a multi-column sort; -1 when it is not sorted.
    int sortIndex = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    // Place of the column among the grouped columns; -1 when it is not grouped.
    int groupIndex = -1;
    // Summary in the footer and in group footers: 0 none, 1 sum, 2 count, 3 min, 4 max,
    // 5 average.
    int summaryKind = 0;
    int groupSummaryKind = 0;

    bool operator==(const GridColumnState& other) const = default;
};

// A caption over a group of columns; `width` is the sum of its columns' widths when saved.
struct GridBandState
{
    QString caption;
    QStringList fields;
    int width = 0;

    bool operator==(const GridBandState& other) const = default;
};

struct GridViewState
{
    int version = 1;
    QList<GridColumnState> columns;
    bool filterRowVisible = true;
    bool groupBoxVisible = false;
    bool footerVisible = false;
    bool groupFootersVisible = false;
    QList<GridBandState> bands;

    bool operator==(const GridViewState& other) const = default;
};
