#pragma once

#include <QString>
#include <QStringList>

class TSorvanaDB;

// The Z's archive copy: bills and lines of a fixed set copied into FISARSIV and FSSTRARV,
// column by column by name, so the archive never depends on column order.

// The columns of `from` that `to` also has (names matched without case, I and i alike), in `from`'s
// order, without those in `skip`.
QStringList ArchiveColumns(TSorvanaDB& db, const QString& from, const QString& to, const QStringList& skip);

// Copies the bills of ZRAPSET rows with ZRAPID `zId` (and their lines) into the archive;
// those of ZRAPID `-zId` (open bills cancelled by the Z) are copied with the cancelled
// mark. Raises on any failure.
void ArchiveBills(TSorvanaDB& db, qint64 zId);
// Copies only the cancelled open bills (ZRAPID `-zId`): they are never deleted unarchived,
// even when the archive is off.
void ArchiveCancelledBills(TSorvanaDB& db, qint64 zId);
// Marks the archived rows of the cancelled bills: FISARSIV.ACIKLAMA = kCancelledByZ and
// IPTALCOUNTER = FISCOUNTER.
void MarkCancelledBills(TSorvanaDB& db, qint64 zId);

inline const QString kCancelledByZ = QStringLiteral("Z RAPORUNDA IPTAL");
