#pragma once

#include <QString>
#include <QStringList>

class TSorvanaDB;

// The Z's archive copy: bills and lines of a fixed set copied into FISARSIV and FSSTRARV,
// column by column by name, so the archive never depends on column order.

// The columns of `from` that `to` also has (matched case-insensitively), in `from`'s
// order, without those in `skip`.
QStringList ArchiveColumns(TSorvanaDB& db, const QString& from, const QString& to, const QStringList& skip);

// Copies the bills of ZRAPSET rows with ZRAPID `zId` (and their lines) into the archive;
// those of ZRAPID `-zId` (open bills cancelled by the Z) are copied with the cancelled
// mark. Raises on any failure.
void ArchiveBills(TSorvanaDB& db, qint64 zId);
