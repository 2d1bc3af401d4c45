#pragma once

#include <QList>
#include <QString>

class TSorvanaDB;

// Waiter passwords (GARSON.GSIFRE): short PINs typed on the pad, stored as keyed hashes so a
// waiter can still be found by the PIN alone while a copy of GARSON reveals none.
//
// The key is one for every terminal of a site, since they share the database, and lives
// outside it: the file ".kavix-garson.key" in the site folder (32 random bytes, mode 0600).
// The database records the key's fingerprint ("Sistem" / "Garson Sifre Anahtar Izi"), so a
// terminal holding another key, or none, refuses waiter passwords instead of writing hashes
// the others cannot match. The first terminal that needs the key while the database has no
// fingerprint creates both; every other terminal gets a copy of the file.

// The key file's path in the site folder.
QString WaiterKeyPath();

// "h1$" + the hex HMAC-SHA256 of the PIN's UTF-8 bytes under the site's waiter key. When the
// key is missing or is not the database's, the reason is shown and the action ends (EAbort).
QString WaiterPasswordHash(const QString& pin);
// Whether a stored GSIFRE is a hash rather than an older clear value.
bool IsWaiterPasswordHash(const QString& stored);

struct WaiterMatch
{
    int id = 0;
    QString code;  // GKODU
    QString name;  // GADI
    int group = 0; // GGRUPID; none counts as 0
};

// The waiters whose stored password is `pin`: its hash, or an older clear value equal to it
// (compared exactly), which is replaced by its hash on the way. An empty PIN matches nothing.
// Throws EDatabaseError; EAbort as WaiterPasswordHash.
QList<WaiterMatch> FindWaitersByPassword(TSorvanaDB& db, const QString& pin);

// Stores the hash of `pin` as the password of the waiter with that ID (an empty PIN removes
// it), with the audit row "GARSONSIFRE" ("GARSONSIFRESIL" for a removal; the waiter's code
// and name, never the PIN) in the same transaction. Refused with "Bu şifre başka bir
// garsonda kayıtlı." when another waiter already has that password, since a password must
// name one waiter: the waiter table is locked for the check, so two terminals giving one
// PIN at once leave one holder, and the message comes after the lock is given back. A
// waiter deleted meanwhile gets "Garson bulunamadı.", also after the lock. False when
// refused or the waiter does not exist. Throws EDatabaseError; EAbort as
// WaiterPasswordHash.
bool SetWaiterPassword(TSorvanaDB& db, int waiterId, const QString& pin);
