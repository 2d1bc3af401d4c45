/*
 * Decides which reports a user group may see and adds missing rights rows. ReadReportRights
 * fetches a group's rows, and ReportAllowed judges one report from them; HiddenReports and
 * UserMayRunReport both rest on that judgement. Access is the default: only a row with a right
 * below 1 takes it away. SameGroup is the one comparison of group codes, used for reading, judging
 * and adding alike.
 */
#include "reportrights.h"

#include "dialogroutines.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "turkishtext.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

bool SameGroup(const QString& a, const QString& b)
{
    return TurkishFold(a.trimmed()) == TurkishFold(b.trimmed());
}

} // namespace

// One denying row is enough, even beside another row that grants the same report. No matching row
// means allowed.
bool ReportAllowed(const QList<ReportRightRow>& rows, const QString& group, int reportId)
{
    for (const ReportRightRow& row : rows) {
        if (row.reportId && *row.reportId == reportId && row.rights < 1 && SameGroup(row.userCode, group))
            return false;
    }
    return true;
}

QSet<QString> HiddenReports(const QList<ReportTreeNode>& nodes, const QList<ReportRightRow>& rows,
                            const QString& group)
{
    QSet<QString> hidden;
    QSet<QString> level;
    for (const ReportTreeNode& node : nodes) {
        if (!ReportAllowed(rows, group, node.reportId))
            level.insert(node.guid);
    }
    // Each pass scans the whole list, so parents and children may come in any order. With A denied
    // and a chain A, B, C, D, the first pass adds B, the second C, and D stays out unless denied
    // itself.
    hidden = level;
    // The rows beneath a denied node, and the rows beneath those.
    for (int depth = 0; depth < 2 && !level.isEmpty(); ++depth) {
        QSet<QString> next;
        for (const ReportTreeNode& node : nodes) {
            if (!node.masterGuid.isEmpty() && level.contains(node.masterGuid) && !hidden.contains(node.guid))
                next.insert(node.guid);
        }
        hidden.unite(next);
        level = next;
    }
    return hidden;
}

QList<ReportRightRow> ReadReportRights(TSorvanaDB& setup, const QString& group)
{
    QList<ReportRightRow> rows;
    QSqlQuery query = setup.Exec(u"SELECT USERCODE, RIGHTS, REPORTID FROM RT_USERRIGHTS"_s);
    while (setup.Next(query)) {
        ReportRightRow row;
        row.userCode = query.value(0).toString();
        // A NULL right reads as 0, which ReportAllowed counts as a denial.
        row.rights = query.value(1).toInt();
        if (!query.value(2).isNull())
            row.reportId = query.value(2).toInt();
        // Compared here rather than in the SQL, so the match follows SameGroup's folding and
        // trimming.
        if (SameGroup(row.userCode, group))
            rows.append(row);
    }
    return rows;
}

bool UserMayRunReport(TSorvanaDB& setup, const QString& guid, const QString& group)
{
    const QVariant id = setup.Scalar(u"SELECT REPORTID FROM RT_REPORTS WHERE [GUID] = ?"_s, {guid});
    if (!id.isValid() || id.isNull())
        return false;
    return ReportAllowed(ReadReportRights(setup, group), group, id.toInt());
}

int AddUserGroupRights(TSorvanaDB& company, TSorvanaDB& setup, int reportId)
{
    if (reportId <= 0) {
        ShowMsg(QString::fromUtf16(kNoReportId));
        return 0;
    }
    QStringList groups;
    QSqlQuery users = company.Exec(u"SELECT KODU FROM [USER] WHERE ISNULL(YGRUBU,0)=1 ORDER BY KODU"_s);
    while (company.Next(users))
        groups << users.value(0).toString();
    TransactionScope transaction(setup);
    QStringList present;
    QSqlQuery rows = setup.Exec(u"SELECT ISNULL(USERCODE,'') FROM RT_USERRIGHTS WHERE REPORTID = ?"_s, {reportId});
    while (setup.Next(rows))
        present << rows.value(0).toString();
    int added = 0;
    for (const QString& group : std::as_const(groups)) {
        const bool has = std::any_of(present.begin(), present.end(),
                                     [&](const QString& code) { return SameGroup(code, group); });
        if (has)
            continue;
        setup.Exec(u"INSERT INTO RT_USERRIGHTS (USERCODE, RIGHTS, REPORTID) VALUES (?, 1, ?)"_s, {group, reportId});
        // Remembered at once, so two codes that differ only in outer spaces get one row between
        // them.
        present << group;
        ++added;
    }
    transaction.Commit();
    return added;
}

// "REPORTID=0" gives 0, which AddUserGroupRights refuses; further text that is no number also ends
// as 0.
std::optional<int> ReportIdOfFilter(const QString& filter)
{
    if (!filter.contains(u"REPORTID=0"_s))
        return std::nullopt;
    bool ok = false;
    const int id = QString(filter).remove(u"REPORTID="_s).trimmed().toInt(&ok);
    return ok ? id : 0;
}
