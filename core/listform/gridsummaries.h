#pragma once

#include "tfieldtype.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDataSet;

// What a footer or group summary of a grid column shows of the column's values.
enum class SummaryKind { None, Sum, Count, Min, Max, Average };

// "Toplam", "Adet", "En Küçük", "En Büyük", "Ortalama"; empty for None.
QString SummaryKindText(SummaryKind kind);
// The kinds a user can choose, in menu order (None left out).
QList<SummaryKind> SummaryKinds();
// Stable names for stored layouts ("SUM", "COUNT", "MIN", "MAX", "AVG"; empty for None)
// and back; an unknown name reads as None.
QString SummaryKindName(SummaryKind kind);
SummaryKind SummaryKindFromName(const QString& name);
// Count goes on any field; Min and Max on numbers, dates and times; Sum and Average on
// numbers only.
bool SummaryAllowed(SummaryKind kind, TFieldType type);

// One summary over a field of the list.
struct SummaryItem
{
    QString fieldName;
    SummaryKind kind = SummaryKind::None;

    friend bool operator==(const SummaryItem&, const SummaryItem&) = default;
};

// What to work out: the grouping fields (outermost first) and the summaries, each given
// for the whole list and for every group.
struct SummaryRequest
{
    QStringList groupFields;
    QList<SummaryItem> items;

    friend bool operator==(const SummaryRequest&, const SummaryRequest&) = default;
};

// One group of rows: its value of the level's grouping field, its rows and summaries.
struct SummaryGroup
{
    int level = 0;
    // Typed as the grouping field (dates as QDateTime); NULL for the rows without a value.
    QVariant key;
    // The group's identity, its parents' included: rows of the dataset are matched to a
    // group by GroupRowKey of their values, which gives the same text.
    QString path;
    qint64 rowCount = 0;
    // By item of the request; NULL where the kind has no value (an average of no values).
    QVariantList values;
    QList<SummaryGroup> children;
};

struct SummaryResult
{
    // Where the values were worked out: by the database over the list's statement, or
    // over the rows the dataset holds.
    enum class Source { None, Server, Client };
    Source source = Source::None;
    qint64 rowCount = 0;
    // By item of the request, over the whole list.
    QVariantList totals;
    // The outermost groups in value order (NULL first, text by the Turkish alphabet).
    QList<SummaryGroup> groups;
};

// Summaries of a dataset's list. A dataset with a statement of its own (a SELECT on its
// connection) has them worked out by the database: the statement becomes a derived table
// with its parameters bound as the dataset bound them and its row limit kept (its order
// too, which decides the rows a limit keeps; dropped otherwise), grouped by the grouping
// fields, so the values cover the whole list whatever the grid has read. Datasets without
// one, with rows only on the client (a client-side filter, changes not yet written), with
// calculated or look-up fields among the request's, or whose statement the database
// refuses (the error is logged), get the same values worked out over their rows.
// Sum, Min, Max and Average skip NULLs; Count counts rows; an average of no values and
// the sum of no values are NULL. Items that SummaryAllowed refuses, or that name no field,
// give NULL. A closed dataset gives an empty result.
SummaryResult ComputeSummaries(TDataSet& dataSet, const SummaryRequest& request);
// The same worked out over the dataset's visible rows only.
SummaryResult ComputeClientSummaries(const TDataSet& dataSet, const SummaryRequest& request);

// The statement the database works the summaries out with, and its parameters by name;
// empty text when the dataset cannot have them worked out by the database.
struct SummaryStatement
{
    QString sql;
    QVariantHash params;
};
SummaryStatement ServerSummaryStatement(const TDataSet& dataSet, const SummaryRequest& request);

// The group path (SummaryGroup::path) of the dataset's visible row `row` (0-based) for the
// grouping fields `groupFields`; text compares as the database's Turkish collation does
// (case and trailing blanks ignored).
QString GroupRowKey(const TDataSet& dataSet, int row, const QStringList& groupFields);

// The value as a footer or group row shows it: counts and whole numbers grouped
// ("1.234"), other numbers with two decimals ("1.234,50"), dates as the grid shows them;
// empty for NULL.
QString SummaryValueText(SummaryKind kind, TFieldType type, const QVariant& value);
