/*
 * Reads, filters and changes the report tree kept in RT_REPORTS, where MASTERGUID names the GUID
 * of a row's parent. ReadRows returns a module's rows as a flat list and VisibleTreeRows drops the
 * branches that the rights hide. The functions that save, delete and reorder work inside a
 * TransactionScope and commit as their last step, while CloneReport copies a row with one
 * statement built from the table's own columns. A refused change shows its message here and
 * returns false, so callers need not report it.
 */
#include "reporttreestore.h"

#include "dialogroutines.h"
#include "sqldialect.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

// The result keeps the order of `rows`. Verdicts are remembered in `hidden`, so shared ancestors
// are not walked again for each descendant.
QList<ReportTreeRow> VisibleTreeRows(const QList<ReportTreeRow>& rows, const QList<ReportRightRow>& rights,
                                     const QString& group)
{
    QList<ReportTreeNode> nodes;
    nodes.reserve(rows.size());
    QHash<QString, qsizetype> byGuid;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        nodes.append({rows[i].reportId, rows[i].guid, rows[i].masterGuid});
        byGuid.insert(rows[i].guid, i);
    }
    // Without any rights rows nothing is denied, and HiddenReports is not asked.
    const QSet<QString> denied = rights.isEmpty() ? QSet<QString>() : HiddenReports(nodes, rights, group);
    // The rule of the rights goes down a fixed number of levels; the tree hides the whole
    // branch beneath a hidden node, so that no report resurfaces deeper down.
    QList<int> hidden(rows.size(), -1); // -1 unknown, 0 shown, 1 hidden
    // Climbs from a row through its parents until a known verdict, a denied row or the top, then
    // gives the whole path that verdict. If B is denied, C is under B and D under C, asking for D
    // walks D, C, B and hides all three; B's own parent stays unaffected.
    const auto isHidden = [&](qsizetype start) {
        QList<qsizetype> path;
        qsizetype at = start;
        int verdict = 0;
        while (true) {
            // A verdict found higher up holds for the whole path, since every row on it lies
            // beneath that one.
            if (hidden[at] >= 0) {
                verdict = hidden[at];
                break;
            }
            if (denied.contains(rows[at].guid)) {
                verdict = 1;
                path << at;
                break;
            }
            path << at;
            const auto parent = byGuid.constFind(rows[at].masterGuid);
            // A parent absent from the list makes the row a top one, which is shown. The path
            // check ends a loop: if X and Y name each other as parent, the walk stops after both
            // instead of running forever.
            if (rows[at].masterGuid.isEmpty() || parent == byGuid.cend() || path.contains(*parent)) {
                verdict = 0;
                break;
            }
            at = *parent;
        }
        for (qsizetype i : path)
            hidden[i] = verdict;
        return verdict == 1;
    };
    QList<ReportTreeRow> visible;
    visible.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!isHidden(i))
            visible.append(rows[i]);
    }
    return visible;
}

// Names and values grow in step because INSERT ... SELECT pairs them by position. Columns
// REPORTID, GUID, TITLE, RPRNAME, ORDERNO give the values ?, ?, NULL, [ORDERNO] and the parameters
// new GUID, title, source GUID.
BoundStatement CloneReportStatement(const QStringList& columns, const QString& newGuid, const QString& title,
                                    const QString& sourceGuid)
{
    BoundStatement statement;
    QStringList names, values;
    for (const QString& column : columns) {
        const QString upper = column.toUpper();
        // Left out of both lists, as in the INSERT of SaveNode, so the copy does not claim the
        // source's number.
        if (upper == u"REPORTID"_s)
            continue;
        names << u'[' + upper + u']';
        if (upper == u"GUID"_s) {
            values << u"?"_s;
            statement.params << newGuid;
        } else if (upper == u"TITLE"_s) {
            values << u"?"_s;
            statement.params << title;
        } else if (upper == u"RPRNAME"_s) {
            values << u"NULL"_s;
        } else {
            values << u'[' + upper + u']';
        }
    }
    statement.sql = u"INSERT INTO RT_REPORTS ("_s + names.join(u",\n"_s) + u")\nSELECT "_s + values.join(u",\n"_s) +
                    u"\nFROM RT_REPORTS\nWHERE [GUID] = ?"_s;
    // Must be added last, because its placeholder stands in the WHERE clause after those of the
    // SELECT list.
    statement.params << sourceGuid;
    return statement;
}

namespace ReportTreeStore {

QList<ReportTreeRow> ReadRows(TSorvanaDB& list, int moduleId)
{
    QList<ReportTreeRow> rows;
    list.ExecRead(u"SELECT PARENTID, REPORTID, TITLE, ORDERNO, REPORTTYPE, [GUID], MASTERGUID, MODULEID "
                  u"FROM RT_REPORTS WHERE MODULEID = ? ORDER BY ORDERNO, REPORTID"_s,
                  QVariantList{moduleId}, [&](QSqlQuery& query) {
                      while (list.Next(query)) {
                          ReportTreeRow row;
                          row.parentId = query.value(0).toInt();
                          row.reportId = query.value(1).toInt();
                          row.title = query.value(2).toString();
                          row.orderNo = query.value(3).toInt();
                          // Any non-zero type is read as 1, so the rest of the code meets only two
                          // values.
                          row.reportType = query.value(4).toInt() == 0 ? 0 : 1;
                          row.guid = query.value(5).toString();
                          row.masterGuid = query.value(6).toString();
                          row.moduleId = query.value(7).toInt();
                          rows.append(row);
                      }
                  });
    return rows;
}

// A title of exactly kReportTitleLength passes. The size counts UTF-16 units, so a character
// outside the basic plane counts as two.
bool TitleFits(const QString& title)
{
    if (title.size() <= kReportTitleLength)
        return true;
    ShowMsg(QString::fromUtf16(kReportTitleTooLong));
    return false;
}

bool SaveNode(TSorvanaDB& list, const ReportTreeRow& node, int moduleId, int orderNo)
{
    if (!TitleFits(node.title))
        return false;
    TransactionScope transaction(list);
    // A top node is stored with a NULL parent, passed as a typed null string; ReadRows turns it
    // back into an empty masterGuid.
    const QVariant master = node.masterGuid.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : node.masterGuid;
    const bool exists = list.Scalar(u"SELECT [GUID] FROM RT_REPORTS WHERE [GUID] = ?"_s, {node.guid}).isValid();
    if (exists) {
        list.Exec(u"UPDATE RT_REPORTS SET TITLE = ?, MASTERGUID = ?, REPORTTYPE = ?, MODULEID = ?, ORDERNO = ? "
                  u"WHERE [GUID] = ?"_s,
                  {node.title, master, node.reportType, moduleId, orderNo, node.guid});
    } else {
        list.Exec(u"INSERT INTO RT_REPORTS (TITLE, [GUID], MASTERGUID, REPORTTYPE, MODULEID, ORDERNO) "
                  u"VALUES (?, ?, ?, ?, ?, ?)"_s,
                  {node.title, node.guid, master, node.reportType, moduleId, orderNo});
    }
    transaction.Commit();
    return true;
}

bool DeleteNode(TSorvanaDB& list, const QString& guid)
{
    TransactionScope transaction(list);
    // Counting direct children is enough, since a node with deeper descendants also has a child.
    const int beneath = list.Scalar(u"SELECT COUNT(*) FROM RT_REPORTS WHERE MASTERGUID = ?"_s, {guid}).toInt();
    if (beneath > 0) {
        ShowMsg(QString::fromUtf16(kCategoryNotEmpty));
        return false;
    }
    list.Exec(u"DELETE FROM RT_REPORTS WHERE [GUID] = ?"_s, {guid});
    transaction.Commit();
    return true;
}

// ORDERNO becomes the zero-based place in the list: {B, A} gives B 0 and A 1. Rows not listed keep
// their number.
void Reorder(TSorvanaDB& list, const QStringList& guidsInOrder)
{
    TransactionScope transaction(list);
    for (qsizetype i = 0; i < guidsInOrder.size(); ++i)
        list.Exec(u"UPDATE RT_REPORTS SET ORDERNO = ? WHERE [GUID] = ?"_s, {int(i), guidsInOrder[i]});
    transaction.Commit();
}

// Parent, module and ORDERNO are copied too, so the copy lands beside its source, and ReadRows
// orders the two by REPORTID.
bool CloneReport(TSorvanaDB& list, const QString& sourceGuid, const QString& newGuid, const QString& title)
{
    if (!TitleFits(title))
        return false;
    QStringList columns;
    for (const TableColumn& column : list.Dialect().Columns(list, u"RT_REPORTS"_s))
        columns << column.name;
    const BoundStatement statement = CloneReportStatement(columns, newGuid, title, sourceGuid);
    // A report not saved yet has no row to copy.
    if (list.ExecCount(statement.sql, statement.params) == 0) {
        ShowMsg(QString::fromUtf16(kCloneSourceNotSaved));
        return false;
    }
    return true;
}

} // namespace ReportTreeStore
