#pragma once

#include <QString>

// The output of a report: its default in a definition and the user's pick in the filter
// dialog. Stored as the number in DEFAULTFORMAT.
enum class TSrvReportTypes : quint8 {
    tsrvRTGrid = 0,
    tsrvRTGridPre = 1,
    tsrvRTCustom = 2,
    tsrvRTDynLaser = 3,
    tsrvRTDynDotMatrix = 4,
    tsrvRTExcel = 5,
    tsrvRTPivot = 6
};

// A stored number as a report type; numbers outside 0 … 6 read as tsrvRTGrid.
TSrvReportTypes ReportTypeFromNumber(int value);

// A summary of a grid column kept with a definition: the column's component name, the
// display format, the grid's summary kind (0 none, 1 sum, 2 minimum, 3 maximum, 4 count,
// 5 average) and where it shows (0 footer, 1 group footer, 2 group row).
struct TSrvGridSumItem
{
    QString ColumnName;
    QString Format;
    int Kind = 0;
    int Position = 0;

    static TSrvGridSumItem CreateItem(const QString& AColumnName, const QString& AFormat, int APosition, int AKind)
    {
        return {AColumnName, AFormat, AKind, APosition};
    }
    friend bool operator==(const TSrvGridSumItem&, const TSrvGridSumItem&) = default;
};
