/*
 * Tells whether a path lies on a network file system and words the refusal for a database file
 * there. FileSystemKindAt finds an existing place, asks statfs for its magic number and has
 * FileSystemKindOf sort it; NetworkFileSystemRefusal turns the kind into text.
 */
#include "filesystemkind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/vfs.h>

namespace {

// statfs magic numbers of the network file systems (linux/magic.h and the SMB clients).
constexpr std::int64_t kNfsMagic = 0x6969;
constexpr std::int64_t kSmbMagic = 0x517B;
constexpr std::int64_t kCifsMagic = 0xFF534D42;
constexpr std::int64_t kSmb2Magic = 0xFE534D42;

} // namespace

FileSystemKind FileSystemKindOf(std::int64_t magic)
{
    // f_type is a signed word on some platforms: the SMB numbers may arrive sign-extended.
    const std::int64_t value = magic & 0xFFFFFFFF;
    // A sign-extended 0xFF534D42 arrives as 0xFFFFFFFFFF534D42; the mask brings it back to the
    // constant, which it would otherwise miss and count as Local.
    switch (value) {
    case kNfsMagic:
        return FileSystemKind::Nfs;
    case kSmbMagic:
    case kCifsMagic:
    case kSmb2Magic:
        return FileSystemKind::Smb;
    default:
        return FileSystemKind::Local;
    }
}

FileSystemKind FileSystemKindAt(const QString& path)
{
    QString place = QFileInfo(path).absoluteFilePath();
    // statfs needs an existing path: with /site there but no DB folder, /site/DB/A.db is judged by
    // /site.
    while (!QFileInfo::exists(place)) {
        const QString parent = QFileInfo(place).absolutePath();
        // The root is its own parent; without this test the loop would not end.
        if (parent == place)
            return FileSystemKind::Local;
        place = parent;
    }
    struct statfs info {};
    if (statfs(QFile::encodeName(place).constData(), &info) != 0)
        return FileSystemKind::Local;
    return FileSystemKindOf(std::int64_t(info.f_type));
}

QString NetworkFileSystemRefusal(const QString& file, FileSystemKind kind)
{
    if (kind == FileSystemKind::Local)
        return {};
    const QString name = kind == FileSystemKind::Nfs ? QStringLiteral("NFS") : QStringLiteral("SMB/CIFS");
    return QStringLiteral("SQLite veritabanı dosyası bir ağ dosya sistemi (%1) üzerinde: %2. SQLite'ın dosya "
                          "kilitleri ağ dosya sistemlerinde güvenilir değildir; bir SQLite dosyası yalnızca "
                          "bir bilgisayarın terminallerine hizmet eder. Birden çok bilgisayar için "
                          "PostgreSQL kullanın.")
        .arg(name, file);
}
