/*
 * Assembles the SQL of a result window from its stored parts, wrapping the report's statement as
 * derived table T so that filter and sort apply to its output columns. Text serves the full result
 * and PageText one page; both need the values from Params.
 */
#include "resultquery.h"

#include "reportstatement.h"

using namespace Qt::StringLiterals;

QString ResultQuery::Text() const
{
    const QString order = gridOrder.isEmpty() ? QString() : u" ORDER BY "_s + gridOrder;
    if (!gridFilter.IsEmpty())
        return u"SELECT TOP 100 PERCENT * FROM ("_s + finalSql + u") T WHERE 1=1 AND "_s + gridFilter.text + u' ' +
               order;
    if (!gridOrder.isEmpty())
        return u"SELECT TOP 100 PERCENT * FROM ("_s + finalSql + u") T "_s + order;
    return finalSql + u' ';
}

QVariantHash ResultQuery::Params() const
{
    QVariantHash params = finalParams;
    // insert() replaces an equal name, so the filter's parameter names must differ from those in
    // finalParams.
    for (auto it = gridFilter.params.constBegin(); it != gridFilter.params.constEnd(); ++it)
        params.insert(it.key(), it.value());
    return params;
}

QString ResultQuery::PageText(int offset, int count, int columnCount, const QStringList& tieBreak) const
{
    QStringList order;
    if (!gridOrder.isEmpty())
        order.append(gridOrder);
    if (!tieBreak.isEmpty()) {
        for (const QString& key : tieBreak)
            order.append(u'[' + key.trimmed() + u']');
    } else {
        // Without sort or keys, three columns give "ORDER BY 1,2,3".
        for (int i = 1; i <= columnCount; ++i)
            order.append(QString::number(i));
    }
    QString sql = u"SELECT * FROM ("_s + finalSql + u") T"_s;
    if (!gridFilter.IsEmpty())
        sql += u" WHERE 1=1 AND "_s + gridFilter.text;
    sql += u" ORDER BY "_s + order.join(u","_s);
    sql += u" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY"_s.arg(offset).arg(count);
    return sql;
}

QString FilteredReportSql(const QString& sql, const QString& where)
{
    // A blank condition returns the SQL untouched, its own ORDER BY included.
    if (where.trimmed().isEmpty())
        return sql;
    return BuildFinalSql(StripTrailingOrderBy(sql), where);
}
