#include "zarchive.h"

#include "auditlog.h"
#include "sqldialect.h"
#include "tsorvanadb.h"

#include <QSet>
#include <QSqlQuery>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Column names are SQL identifiers: I and i match, as the dataset engine matches field
// names (the Turkish folding of user text would keep them apart).
QString NameKey(const QString& name)
{
    return name.toCaseFolded();
}

QSet<QString> FoldedNames(const QStringList& names)
{
    QSet<QString> folded;
    for (const QString& name : names)
        folded.insert(NameKey(name));
    return folded;
}

QString Prefixed(const QStringList& columns, const QString& alias)
{
    QStringList out;
    out.reserve(columns.size());
    for (const QString& column : columns)
        out << alias + u'.' + column;
    return out.join(u", "_s);
}

// The set's bills of the given ZRAPSET numbers.
QString SetCondition(const QString& column, int idCount)
{
    QStringList marks;
    for (int i = 0; i < idCount; ++i)
        marks << u"?"_s;
    return column + u" IN (SELECT FISCOUNTER FROM ZRAPSET WHERE ZRAPID IN ("_s + marks.join(u", "_s) + u"))"_s;
}

void CopyInto(TSorvanaDB& db, const QVariantList& setIds)
{
    const QStringList billColumns = ArchiveColumns(db, u"ADISYON"_s, u"FISARSIV"_s, {});
    // The line archive numbers its rows itself.
    const QStringList lineColumns = ArchiveColumns(db, u"ADSSATIR"_s, u"FSSTRARV"_s, {u"COUNTER"_s});
    db.Exec(u"INSERT INTO FISARSIV ("_s + billColumns.join(u", "_s) + u") SELECT "_s + Prefixed(billColumns, u"A"_s) +
                u" FROM ADISYON A WHERE "_s + SetCondition(u"A.FISCOUNTER"_s, int(setIds.size())),
            setIds);
    // Bill by bill, each bill's lines in their order: the order the bill index gives, so
    // the lines need no sort of their own.
    db.Exec(u"INSERT INTO FSSTRARV ("_s + lineColumns.join(u", "_s) + u") SELECT "_s + Prefixed(lineColumns, u"L"_s) +
                u" FROM ADSSATIR L WHERE "_s + SetCondition(u"L.FISCOUNTER"_s, int(setIds.size())) +
                u" ORDER BY L.FISCOUNTER, L.COUNTER"_s,
            setIds);
}

} // namespace

QStringList ArchiveColumns(TSorvanaDB& db, const QString& from, const QString& to, const QStringList& skip)
{
    const SqlDialect& dialect = db.Dialect();
    QStringList target;
    for (const TableColumn& column : dialect.Columns(db, to))
        target << column.name;
    const QSet<QString> inTarget = FoldedNames(target);
    const QSet<QString> skipped = FoldedNames(skip);
    QStringList common;
    for (const TableColumn& column : dialect.Columns(db, from)) {
        const QString folded = NameKey(column.name);
        if (inTarget.contains(folded) && !skipped.contains(folded))
            common << column.name;
    }
    return common;
}

void ArchiveBills(TSorvanaDB& db, qint64 zId)
{
    CopyInto(db, {zId});
}

void CancelOpenBills(TSorvanaDB& db, qint64 zId)
{
    const QString inSet = u"FISCOUNTER IN (SELECT FISCOUNTER FROM ZRAPSET WHERE ZRAPID = ?)"_s;
    // From the lock on, no other terminal closes these bills before the Z ends.
    db.Dialect().LockRows(db, u"ADISYON"_s, inSet + u" AND "_s + kOpenBillSql, {-zId});
    db.Exec(u"DELETE FROM ZRAPSET WHERE ZRAPID = ? AND FISCOUNTER NOT IN (SELECT FISCOUNTER FROM ADISYON WHERE "_s +
                kOpenBillSql + u")"_s,
            {-zId});
    ArchiveCancelledBills(db, zId);
    std::vector<std::pair<qint64, QString>> cancelled;
    db.ExecRead(u"SELECT FISCOUNTER, MASANO, TOPLAM FROM ADISYON WHERE "_s + inSet + u" ORDER BY FISCOUNTER"_s, {-zId},
                [&](QSqlQuery& q) {
                    while (db.Next(q))
                        cancelled.emplace_back(q.value(0).toLongLong(),
                                               q.value(1).toString() + u' ' + q.value(2).toString());
                });
    for (const auto& [counter, text] : cancelled)
        WriteAuditLogOrThrow(db, u"ADISYON"_s, QString::number(counter), u"ZIPTAL"_s, text);
}

void ArchiveCancelledBills(TSorvanaDB& db, qint64 zId)
{
    CopyInto(db, {-zId});
    MarkCancelledBills(db, zId);
}

void MarkCancelledBills(TSorvanaDB& db, qint64 zId)
{
    // FISARSIV.ACIKLAMA is nvarchar(50).
    constexpr int kNoteSize = 50;
    const QString separator = u" - "_s;
    std::vector<std::pair<qint64, QString>> notes;
    db.ExecRead(u"SELECT FISCOUNTER, ACIKLAMA FROM FISARSIV WHERE "_s + SetCondition(u"FISCOUNTER"_s, 1), {-zId},
                [&](QSqlQuery& q) {
                    while (db.Next(q))
                        notes.emplace_back(q.value(0).toLongLong(), q.value(1).toString().trimmed());
                });
    for (const auto& [counter, note] : notes) {
        QString marked = note;
        if (note.isEmpty())
            marked = kCancelledByZ;
        else if (note.size() + separator.size() + kCancelledByZ.size() <= kNoteSize)
            marked = note + separator + kCancelledByZ;
        db.Exec(u"UPDATE FISARSIV SET ACIKLAMA = ?, IPTALCOUNTER = FISCOUNTER WHERE FISCOUNTER = ?"_s,
                {marked, counter});
    }
}
