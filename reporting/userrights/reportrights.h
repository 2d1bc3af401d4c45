#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class TSorvanaDB;

// Which reports a user group sees, decided from the rows of RT_USERRIGHTS: a group sees a
// report unless it has a row for it with a right below 1. A row without a report names
// none; it never hides anything.

struct ReportRightRow
{
    QString userCode;
    int rights = 1;
    std::optional<int> reportId;
};

// A node of the report tree: its numeric id, its GUID and the GUID of its parent category
// (empty at the top level).
struct ReportTreeNode
{
    int reportId = 0;
    QString guid;
    QString masterGuid;
};

// Whether `group` may see the report `reportId` (group codes compared by Turkish rules,
// without regard to case).
bool ReportAllowed(const QList<ReportRightRow>& rows, const QString& group, int reportId);

// The GUIDs of the nodes `group` does not see: every denied node and the nodes beneath it,
// down to two levels.
QSet<QString> HiddenReports(const QList<ReportTreeNode>& nodes, const QList<ReportRightRow>& rows,
                            const QString& group);

// The rights rows of `group` in the setup database.
QList<ReportRightRow> ReadReportRights(TSorvanaDB& setup, const QString& group);

// Whether the logged-in user's group may see the report keyed `guid` of the catalogue `setup`
// holds; false when the catalogue has no such report.
bool UserMayRunReport(TSorvanaDB& setup, const QString& guid, const QString& group);

inline constexpr char16_t kNoReportId[] = u"Rapor seçilmeden kullanıcı grupları eklenemez.";

// "Kullanıcı Gruplarını Ekle": every user group of the company database (`company`, USER
// rows with YGRUBU = 1) that has no row for the report gets one with the right 1 in the
// setup database (`setup`). Reads the groups on one connection and writes on the other.
// Refuses without a report (id 0 or less) with kNoReportId shown. Returns the rows added.
int AddUserGroupRights(TSorvanaDB& company, TSorvanaDB& setup, int reportId);

// The report id an opener's list filter names: the text after "REPORTID=" when the filter
// contains "REPORTID=0", read as a whole number; std::nullopt otherwise.
std::optional<int> ReportIdOfFilter(const QString& filter);
