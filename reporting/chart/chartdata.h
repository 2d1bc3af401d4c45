#pragma once

#include "tfieldtype.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class SqlDialect;
class TDataSet;

// What the chart form draws from a query: which columns can be categories and which
// values, the summary query grouped by a category, and the points of one series.

// Value columns: small and whole numbers, floats, money and counters. Decimal columns and
// large integers count too: our backends type money and whole-number sums that way.
bool IsChartValueField(TFieldType type);
// A bar chart over time needs a date with its time; a pure date draws a pie.
inline bool IsChartDateTimeField(TFieldType type)
{
    return type == ftDateTime;
}

// The names of the category (non-value) and value columns of `data`, in field order.
QStringList ChartCategoryFields(const TDataSet& data);
QStringList ChartValueFields(const TDataSet& data);


// The summary of the "ÖZET" page: `sql` summed per `category`, the value column keeping
// its name; both names quoted for the backend of `dialect`.
QString ChartSummarySql(const QString& sql, const QString& category, const QString& value,
                        const SqlDialect& dialect);

// One point of a series: the category's value (a date-time for bar charts), its label and
// the value (0 for NULL).
struct ChartPoint
{
    QDateTime when;
    QString label;
    double value = 0;
};

// The points of `data`'s rows from the columns `category` and `value`, without moving its
// cursor. `error` names what could not be bound (a missing or closed dataset, a missing
// column, a value column that is not a number); the points are then empty.
struct ChartSeries
{
    bool dateTime = false;
    std::vector<ChartPoint> points;
    QString error;
};
ChartSeries ReadChartSeries(const TDataSet* data, const QString& category, const QString& value);

// A category's text as a chart label: at most `kChartLabelLength` characters, a longer one
// cut with "…" (the chart shows the whole text as a tooltip).
inline constexpr int kChartLabelLength = 24;
QString ChartLabel(const QString& text);

// How many bars still carry their value and a level category label; more bars stand their
// category labels upright and tell the value by tooltip only.
inline constexpr int kChartLabelledBars = 16;
