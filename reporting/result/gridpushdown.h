#pragma once

#include "gridcriteria.h"
#include "listcondition.h"

#include <QList>
#include <QString>
#include <QStringList>

class SqlDialect;
class TDataSet;
struct TGridSortColumn;

inline constexpr char16_t kFilterKeptOnClient[] =
    u"Bazı süzgeç koşulları sunucuya gönderilemedi; listede uygulandı: ";
inline constexpr char16_t kFilterFieldMissing[] = u"Raporda olmayan alanın süzgeci uygulanmadı: ";

// The grid's filter of a result split in what the database filters (a bound condition on
// the result's columns) and what stays with the client: conditions whose values do not fit
// their column, or that give no SQL, are kept and applied to the rows read, never dropped.
struct GridPushDown
{
    SqlCondition where;
    TCriteriaGroup clientRest;
    // Readable text of what stayed on the client or was left out; empty when all went.
    QString note;
};

// Turns the grid's filter tree and sort of a report result into SQL on the outer query
// "SELECT * FROM (report) T". Columns are the result's own fields (never the user's text);
// values are bound, numbers parsed, dates compared as half-open day ranges, text "=" is a
// prefix LIKE with "%" and "_" kept literal except a typed "%", booleans as the column's
// type reads them; the backend's case rules come from the connection's rewriter.
class GridFilterPushDown
{
public:
    // Neither is owned. `fields`: an open (or field-bound) dataset of the result.
    GridFilterPushDown(const TDataSet& fields, const SqlDialect& dialect);

    // Date-time columns shown as a time of day (display format "HH:MM").
    void SetTimeFields(const QStringList& names) { mTimeFields = names; }

    // A root AND group is split condition by condition; any other root goes whole or not.
    GridPushDown Translate(const TCriteriaGroup& criteria) const;

private:
    // The node's SQL, or nothing when it cannot be written (bad value, no SQL).
    std::optional<SqlCondition> TranslateNode(const TCriteriaNode& node, int& next) const;
    bool NamesKnownFields(const TCriteriaNode& node, QStringList& missing) const;

    const TDataSet& mFields;
    const SqlDialect& mDialect;
    QStringList mTimeFields;
};

// The position of `name` among a result's field names (ASCII case ignored); -1 when absent.
qsizetype FieldIndex(const QStringList& fieldNames, const QString& name);

// The grid's sort as an ORDER BY list: "[A],[B] DESC", in the result's spelling of
// `fieldNames`; columns the result lacks are left out.
QString BuildGridOrder(const QList<TGridSortColumn>& sort, const QStringList& fieldNames);

// Whether the current row of `data` passes `criteria`, read the way the SQL reads it
// (prefix LIKE with Turkish case folding, whole days, times of day). Conditions on
// fields the dataset lacks pass.
bool CriteriaMatchesRow(const TCriteriaGroup& criteria, const TDataSet& data, const QStringList& timeFields = {});
