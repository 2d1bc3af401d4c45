/*
 * Copies one module's missing report rows from a server catalogue into the local one, matching by
 * GUID. The server rows are held in memory, the local table decides which columns are taken, and
 * the writes share one transaction. Rows already present only get their MASTERGUID aligned.
 */
#include "reportdownload.h"

#include "sqldialect.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

const QString kTable = u"RT_REPORTS"_s;

struct LocalColumn
{
    QString name;
    bool stream = false;
};

} // namespace

ReportDownload DownloadReports(TSorvanaDB& server, TSorvanaDB& local, int module)
{
    // The server's rows are read whole before the site's catalogue is touched.
    QList<QSqlRecord> serverRows;
    server.ExecRead(u"SELECT * FROM RT_REPORTS WHERE MODULEID = ?"_s, QVariantList{module}, [&](QSqlQuery& query) {
        while (server.Next(query))
            serverRows.append(query.record());
    });

    // Columns both have; the local identity is the site's own.
    QList<LocalColumn> columns;
    for (const TableColumn& column : local.Dialect().Columns(local, kTable)) {
        if (column.name.compare(u"REPORTID"_s, Qt::CaseInsensitive) == 0 || column.identity)
            continue;
        columns.append({column.name, column.fieldType == ftBlob});
    }

    ReportDownload result;
    TransactionScope transaction(local);
    QHash<QString, QString> localMaster;
    local.ExecRead(u"SELECT [GUID], MASTERGUID FROM RT_REPORTS WHERE MODULEID = ?"_s, QVariantList{module},
                   [&](QSqlQuery& query) {
                       while (local.Next(query))
                           localMaster.insert(query.value(0).toString(), query.value(1).toString());
                   });
    for (const QSqlRecord& row : std::as_const(serverRows)) {
        const QString guid = row.value(u"GUID"_s).toString();
        if (guid.isEmpty())
            continue;
        const QString master = row.value(u"MASTERGUID"_s).toString();
        // A null MASTERGUID reads as an empty string on both sides, so null against empty counts
        // as equal and causes no update.
        if (const auto found = localMaster.constFind(guid); found != localMaster.constEnd()) {
            if (*found != master) {
                local.Exec(u"UPDATE RT_REPORTS SET MASTERGUID = ? WHERE [GUID] = ?"_s,
                           {master.isEmpty() ? QVariant() : QVariant(master), guid});
                ++result.masterUpdated;
            }
            continue;
        }
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (const LocalColumn& column : std::as_const(columns)) {
            // A column the server's row lacks gives -1 and is left out of the INSERT, so the
            // table's default applies.
            const int index = row.indexOf(column.name);
            if (index < 0)
                continue;
            QVariant value = row.value(index);
            if (column.stream && value.toByteArray().isEmpty())
                continue;
            // The three lists grow together, so the nth mark binds the nth value: GUID and
            // MODULEID give "[GUID], [MODULEID]" and "?, ?".
            names << u'[' + column.name + u']';
            marks << u"?"_s;
            values << value;
        }
        local.Exec(u"INSERT INTO RT_REPORTS ("_s + names.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u')',
                   values);
        // Recording the new row makes a repeated GUID in the server's rows take the branch above
        // instead of a second INSERT.
        localMaster.insert(guid, master);
        ++result.inserted;
    }
    // An exception before this point skips the commit, and the counts are not returned either.
    transaction.Commit();
    return result;
}
