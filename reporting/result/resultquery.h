#pragma once

#include "listcondition.h"

#include <QString>
#include <QStringList>
#include <QVariantHash>

// The statement a report's result window sends, kept in its parts so that a new filter
// never loses the sort and a sort never loses the filter: the report's SQL with the filter
// frame's condition (FinalSql), the grid's pushed-down filter (FGridFilter) and the grid's
// sort (FGridOrder). Values are bound, never written into the text.
struct ResultQuery
{
    QString finalSql;
    QVariantHash finalParams;
    SqlCondition gridFilter;
    QString gridOrder;

    // "SELECT TOP 100 PERCENT * FROM (final) T WHERE 1=1 AND filter ORDER BY order", the
    // variant without a condition, or the final SQL alone.
    QString Text() const;
    QVariantHash Params() const;
    // Rows `offset` … offset + count - 1 of the result in a stable order: the grid's sort,
    // then `tieBreak` (key fields) or, without one, every one of the `columnCount` columns
    // by position, so pages neither repeat nor skip rows.
    QString PageText(int offset, int count, int columnCount, const QStringList& tieBreak = {}) const;
};

// The frame's condition around the report SQL: "SELECT TOP 100 PERCENT * FROM (sql) T WHERE
// where " when there is one, the SQL otherwise (a closing ORDER BY of the SQL is dropped,
// since a derived table cannot be ordered).
QString FilteredReportSql(const QString& sql, const QString& where);
