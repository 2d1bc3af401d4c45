#include "waiterpasswords.h"

#include "auditlog.h"
#include "dialogroutines.h"
#include "keyfiles.h"
#include "sitefolder.h"
#include "sqldialect.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QFile>
#include <QFileInfo>
#include <sodium.h>
#include <stdlib.h>

using namespace Qt::StringLiterals;

namespace {

const QString kHashPrefix = u"h1$"_s;
// What the fingerprint of a key is made of; the fingerprint reveals nothing of the key.
constexpr char kFingerprintText[] = "KAVIX GARSON SIFRE ANAHTARI";

// Wipes the key from memory when it goes out of scope.
using WaiterKey = KeyBytes;

void EnsureSodium()
{
    static const int status = sodium_init();
    if (status < 0)
        ShowError(u"Şifreleme kütüphanesi başlatılamadı."_s);
}

QString Hmac(const WaiterKey& key, const QByteArray& text)
{
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(text.constData()),
                           (unsigned long long)text.size(),
                           reinterpret_cast<const unsigned char*>(key.bytes.constData()));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(mac), sizeof mac).toHex());
}

QString Fingerprint(const WaiterKey& key)
{
    return Hmac(key, QByteArray(kFingerprintText));
}

// The key file's bytes; empty when there is no file or it does not hold a key.
void ReadWaiterKeyFile(WaiterKey& key)
{
    ReadKeyFile(WaiterKeyPath(), crypto_auth_hmacsha256_KEYBYTES, key);
}

// Writes a new key file unless one exists; two programs of one site folder starting
// together keep one key. True when this call made the file.
bool CreateKeyFile()
{
    WaiterKey fresh;
    fresh.bytes.resize(crypto_auth_hmacsha256_KEYBYTES);
    crypto_auth_hmacsha256_keygen(reinterpret_cast<unsigned char*>(fresh.bytes.data()));
    bool created = false;
    const QString failure = PlaceNewKeyFile(WaiterKeyPath(), fresh.bytes, created);
    if (!failure.isEmpty())
        ShowError(u"Garson şifre anahtarı oluşturulamadı: %1 (%2)"_s.arg(WaiterKeyPath(), failure));
    return created;
}

[[noreturn]] void RefuseMissingKey()
{
    ShowError(u"Garson şifre anahtarı bu bilgisayarda yok: %1. Dosyayı şifreleri ilk kullanan bilgisayardan "
              u"kopyalayınız."_s.arg(WaiterKeyPath()));
}

[[noreturn]] void RefuseForeignKey()
{
    ShowError(u"Garson şifre anahtarı bu veritabanının anahtarı değil: %1. Dosyayı şifreleri ilk kullanan "
              u"bilgisayardan kopyalayınız."_s.arg(WaiterKeyPath()));
}

// The site's waiter key, checked against the fingerprint the database records; the first
// use at a site creates the key and records its fingerprint.
void LoadWaiterKey(WaiterKey& key)
{
    EnsureSodium();
    ReadWaiterKeyFile(key);
    bool created = false;
    if (key.bytes.isEmpty()) {
        if (QFileInfo::exists(WaiterKeyPath()))
            ShowError(u"Garson şifre anahtarı okunamıyor: %1"_s.arg(WaiterKeyPath()));
        if (Settings::WaiterKeyFingerprint())
            RefuseMissingKey();
        created = CreateKeyFile();
        ReadWaiterKeyFile(key);
        if (key.bytes.isEmpty())
            ShowError(u"Garson şifre anahtarı okunamıyor: %1"_s.arg(WaiterKeyPath()));
    }
    const QString fingerprint = Fingerprint(key);
    std::optional<QString> recorded = Settings::WaiterKeyFingerprint();
    if (!recorded)
        recorded = Settings::ClaimWaiterKeyFingerprint(fingerprint);
    if (!recorded)
        ShowError(u"Garson şifre anahtarı veritabanına kaydedilemedi."_s);
    if (*recorded == fingerprint)
        return;
    if (created) {
        // Another terminal recorded its key at the same moment: ours is of no use.
        QFile::remove(WaiterKeyPath());
        RefuseMissingKey();
    }
    RefuseForeignKey();
}

QString HashWithKey(const WaiterKey& key, const QString& pin)
{
    QByteArray text = pin.toUtf8();
    const QString hash = kHashPrefix + Hmac(key, text);
    sodium_memzero(text.data(), size_t(text.size()));
    return hash;
}

} // namespace

QString WaiterKeyPath()
{
    return SiteFolder() + u".kavix-garson.key"_s;
}

QString WaiterPasswordHash(const QString& pin)
{
    WaiterKey key;
    LoadWaiterKey(key);
    return HashWithKey(key, pin);
}

bool IsWaiterPasswordHash(const QString& stored)
{
    return stored.startsWith(kHashPrefix);
}

QList<WaiterMatch> FindWaitersByPassword(TSorvanaDB& db, const QString& pin)
{
    QList<WaiterMatch> found;
    if (pin.isEmpty())
        return found;
    const QString hash = WaiterPasswordHash(pin);
    // Text compares ignore case, so the row is taken only when its value is exactly the one.
    QSqlQuery query = db.Exec(
        u"SELECT ID, GKODU, GADI, GGRUPID, GSIFRE FROM GARSON WHERE GSIFRE = ? OR GSIFRE = ?"_s, {hash, pin});
    QList<int> clearValues;
    while (db.Next(query)) {
        const QString stored = query.value(4).toString();
        const bool hashed = stored == hash;
        if (!hashed && (IsWaiterPasswordHash(stored) || stored != pin))
            continue;
        const WaiterMatch match{query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                                query.value(3).toInt()};
        if (!hashed)
            clearValues.append(match.id);
        found.append(match);
    }
    // An older clear value is matched once: from now on its hash stands in its place.
    for (int id : clearValues)
        db.Exec(u"UPDATE GARSON SET GSIFRE = ? WHERE ID = ? AND GSIFRE = ?"_s, {hash, id, pin});
    return found;
}

bool SetWaiterPassword(TSorvanaDB& db, int waiterId, const QString& pin)
{
    // The hash is made first: a missing key ends the action before anything is locked.
    const QString hash = pin.isEmpty() ? QString() : WaiterPasswordHash(pin);
    bool taken = false;
    bool stored = false;
    bool missing = false;
    {
        TransactionScope scope(db);
        // Two terminals giving one PIN at once: the second waits here and then finds the first's.
        db.Dialect().LockTable(db, u"GARSON"_s);
        if (!pin.isEmpty()) {
            for (const WaiterMatch& match : FindWaitersByPassword(db, pin))
                taken = taken || match.id != waiterId;
        }
        if (!taken) {
            QSqlQuery waiter = db.Exec(u"SELECT GKODU, GADI FROM GARSON WHERE ID = ?"_s, {waiterId});
            if (db.Next(waiter)) {
                const QString who =
                    waiter.value(0).toString().trimmed() + u' ' + waiter.value(1).toString().trimmed();
                if (pin.isEmpty())
                    db.Exec(u"UPDATE GARSON SET GSIFRE = '' WHERE ID = ?"_s, {waiterId});
                else
                    db.Exec(u"UPDATE GARSON SET GSIFRE = ? WHERE ID = ?"_s, {hash, waiterId});
                WriteAuditLogOrThrow(db, u"GARSON"_s, QString::number(waiterId),
                                     pin.isEmpty() ? u"GARSONSIFRESIL"_s : u"GARSONSIFRE"_s, who);
                stored = true;
            } else {
                // Deleted on another terminal since the list was read.
                missing = true;
            }
        }
        // The older clear values FindWaitersByPassword replaced by their hashes are kept either way.
        scope.Commit();
    }
    // Shown once the lock is given back.
    if (taken)
        CurrentDialogs().Show(Dialogs::Kind::Error, u"Bu şifre başka bir garsonda kayıtlı."_s);
    if (missing)
        CurrentDialogs().Show(Dialogs::Kind::Error, u"Garson bulunamadı."_s);
    return stored;
}
