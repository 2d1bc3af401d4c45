#pragma once

#include <QString>
#include <QStringList>

class TSorvanaDB;

// The Z's archive copy: bills and lines of a fixed set copied into FISARSIV and FSSTRARV,
// column by column by name, so the archive never depends on column order.

// The columns of `from` that `to` also has (names matched without case, I and i alike), in `from`'s
// order, without those in `skip`.
QStringList ArchiveColumns(TSorvanaDB& db, const QString& from, const QString& to, const QStringList& skip);

// A bill is closed once its table number starts with "Z" (either case); a bill with no
// table number is open. Conditions on ADISYON's MASANO.
inline const QString kClosedBillSql = QStringLiteral("UPPER(LEFT(ISNULL(MASANO, ''), 1)) = 'Z'");
inline const QString kOpenBillSql = QStringLiteral("UPPER(LEFT(ISNULL(MASANO, ''), 1)) <> 'Z'");

// Copies the bills of ZRAPSET rows with ZRAPID `zId` (and their lines) into the archive.
// Raises on any failure.
void ArchiveBills(TSorvanaDB& db, qint64 zId);
// Cancels the open bills the Z set aside under ZRAPID `-zId`: those another terminal has
// closed (or removed) meanwhile leave the set and wait for the next Z; the others are
// locked until the Z ends, archived with the cancelled mark (even when the archive is
// off: they are never deleted unarchived) and get an audit row each. Raises on any
// failure, the audit row's included.
void CancelOpenBills(TSorvanaDB& db, qint64 zId);
// Copies the cancelled bills (ZRAPID `-zId`) and their lines into the archive, marked.
void ArchiveCancelledBills(TSorvanaDB& db, qint64 zId);
// Marks the archived rows of the cancelled bills: IPTALCOUNTER = FISCOUNTER, and
// kCancelledByZ in ACIKLAMA, after the bill's own note when both fit, never over it.
void MarkCancelledBills(TSorvanaDB& db, qint64 zId);

inline const QString kCancelledByZ = QStringLiteral("Z RAPORUNDA IPTAL");
