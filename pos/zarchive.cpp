#include "zarchive.h"

#include "sqldialect.h"
#include "tsorvanadb.h"

#include <QSet>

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
    db.Exec(u"INSERT INTO FSSTRARV ("_s + lineColumns.join(u", "_s) + u") SELECT "_s + Prefixed(lineColumns, u"L"_s) +
                u" FROM ADSSATIR L WHERE "_s + SetCondition(u"L.FISCOUNTER"_s, int(setIds.size())) +
                u" ORDER BY L.COUNTER"_s,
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
    CopyInto(db, {zId, -zId});
    MarkCancelledBills(db, zId);
}

void ArchiveCancelledBills(TSorvanaDB& db, qint64 zId)
{
    CopyInto(db, {-zId});
    MarkCancelledBills(db, zId);
}

void MarkCancelledBills(TSorvanaDB& db, qint64 zId)
{
    db.Exec(u"UPDATE FISARSIV SET ACIKLAMA = ?, IPTALCOUNTER = FISCOUNTER WHERE "_s +
                SetCondition(u"FISCOUNTER"_s, 1),
            {kCancelledByZ, -zId});
}
