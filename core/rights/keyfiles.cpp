/*
 * Reads and creates small secret key files. ReadKeyFile fills a KeyBytes, which wipes its memory
 * when cleared or destroyed, and PlaceNewKeyFile puts a new key in place without replacing one
 * that exists.
 */
#include "keyfiles.h"

#include "inifile.h"

#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

KeyBytes::~KeyBytes()
{
    Clear();
}

void KeyBytes::Clear()
{
    // The wipe must come before clear(), which gives the buffer up without overwriting it.
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

void ReadKeyFile(const QString& path, qsizetype size, KeyBytes& key)
{
    key.Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (file.permissions() & others)
        file.setPermissions(IniFile::OwnerOnly);
    // One byte more than needed is asked for, so a file that is too long shows: with size 32, a
    // longer file yields 33 bytes and is refused.
    key.bytes = file.read(size + 1);
    if (key.bytes.size() != size)
        key.Clear();
}

QString PlaceNewKeyFile(const QString& path, const QByteArray& fresh, bool& created)
{
    created = false;
    // The temporary file lies beside the target because link and rename work only within one file
    // system.
    QByteArray tempName = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    const int fd = mkstemp(tempName.data()); // created with mode 0600
    if (fd < 0)
        return QString::fromLocal8Bit(strerror(errno));
    // Synced before it gets its final name, so that name does not lead to a half-written key.
    const bool written = write(fd, fresh.constData(), size_t(fresh.size())) == fresh.size() && fsync(fd) == 0;
    close(fd);
    const QByteArray target = QFile::encodeName(path);
    int placeError = 0;
    if (written) {
        if (link(tempName.constData(), target.constData()) == 0) {
            created = true;
        } else {
            placeError = errno;
            // File systems without hard links: a plain rename, which cannot refuse an existing key.
            if (placeError != EEXIST && !QFileInfo::exists(path) &&
                rename(tempName.constData(), target.constData()) == 0) {
                placeError = 0;
                created = true;
            }
        }
    }
    unlink(tempName.constData());
    if (!written)
        return QStringLiteral("yazılamadı");
    // EEXIST is no failure: another program was first, and created stays false.
    if (placeError != 0 && placeError != EEXIST)
        return QString::fromLocal8Bit(strerror(placeError));
    return {};
}
