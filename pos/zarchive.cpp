#include "zarchive.h"

QStringList ArchiveColumns(TSorvanaDB& db, const QString& from, const QString& to, const QStringList& skip)
{
    (void)db;
    (void)from;
    (void)to;
    (void)skip;
    return {};
}

void ArchiveBills(TSorvanaDB& db, qint64 zId)
{
    (void)db;
    (void)zId;
}
