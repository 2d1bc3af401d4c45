#pragma once

#include "reportrights.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TSorvanaDB;

// The longest report or category title RT_REPORTS keeps.
inline constexpr int kReportTitleLength = 100;
inline constexpr char16_t kReportTitleTooLong[] = u"Rapor başlığı en fazla 100 karakter olabilir.";
inline constexpr char16_t kCategoryNotEmpty[] =
    u"Kırılımın altında kayıtlar var. Önce onları başka bir kırılıma taşıyın ya da silin.";
inline constexpr char16_t kCloneCreated[] = u"Kopya rapor oluşturuldu!";
inline constexpr char16_t kCloneSourceNotSaved[] =
    u"Rapor henüz kaydedilmediği için kopyası oluşturulamadı. Önce raporu kaydediniz.";

// A row of the report tree: a category (REPORTTYPE 0) or a report (1) of RT_REPORTS.
struct ReportTreeRow
{
    int parentId = 0;
    int reportId = 0;
    QString title;
    int orderNo = 0;
    int reportType = 0;
    QString guid;
    QString masterGuid; // the parent category's GUID; empty at the top level
    int moduleId = 0;

    bool IsReport() const { return reportType == 1; }
};

// The rows of a module a user group sees, in ORDERNO order. A denied node hides every node
// beneath it, however deep; a node whose parent is not in the module's rows stands at the top.
QList<ReportTreeRow> VisibleTreeRows(const QList<ReportTreeRow>& rows, const QList<ReportRightRow>& rights,
                                     const QString& group);

// A statement with its bound values.
struct BoundStatement
{
    QString sql;
    QVariantList params;
};

// The statement that copies the report `sourceGuid` into a new row keyed `newGuid` titled
// `title`: every column of `columns` but REPORTID (the copy gets its own) is copied from the
// source row; GUID and TITLE take the new values and RPRNAME is NULL. Values are bound.
BoundStatement CloneReportStatement(const QStringList& columns, const QString& newGuid, const QString& title,
                                    const QString& sourceGuid);

// The report tree's reads and writes on the catalogue connection `list` (RT_REPORTS of the
// setup database or the master catalogue). Database errors reach the caller.
namespace ReportTreeStore {

// Every row of the module, in ORDERNO order.
QList<ReportTreeRow> ReadRows(TSorvanaDB& list, int moduleId);

// Node saving: the node's row (found by GUID) is updated, or inserted when there is none,
// with its title, parent, type, the module and `orderNo`. A title longer than the column is
// refused with kReportTitleTooLong shown; false then, nothing written.
bool SaveNode(TSorvanaDB& list, const ReportTreeRow& node, int moduleId, int orderNo);

// Deletes the row keyed `guid`. A category with rows beneath it (of any module) is refused
// with kCategoryNotEmpty shown, so no report is left without its category; false then.
bool DeleteNode(TSorvanaDB& list, const QString& guid);

// Reorder: every row whose GUID is in `guidsInOrder` gets its index there as ORDERNO; other
// rows stay. One transaction.
void Reorder(TSorvanaDB& list, const QStringList& guidsInOrder);

// Copies the report `sourceGuid` as a new row keyed `newGuid` titled `title` (CloneReportStatement
// over the table's columns). A title longer than the column is refused with
// kReportTitleTooLong shown, a source without a row (never saved) with kCloneSourceNotSaved;
// false then.
bool CloneReport(TSorvanaDB& list, const QString& sourceGuid, const QString& newGuid, const QString& title);

// Whether `title` fits the column; shows kReportTitleTooLong when not.
bool TitleFits(const QString& title);

} // namespace ReportTreeStore
