#include "ownerfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

bool CreateOwnerOnlyFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).absolutePath();
    if (parent != clean && !CreateOwnerOnlyFolder(parent))
        return false;
    // The mode is given at creation, so the folder is never open to others meanwhile.
    return QDir().mkdir(clean, kOwnerFolder) || QFileInfo(clean).isDir();
}

bool RestrictToOwner(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink() || info.ownerId() != geteuid())
        return false;
    if (!(info.permissions() & kOthers))
        return false;
    return QFile::setPermissions(path, info.isDir() ? kOwnerFolder : kOwnerFile);
}

bool OpenOwnerOnly(QFileDevice& file, QIODevice::OpenMode mode)
{
    if (auto* whole = qobject_cast<QSaveFile*>(&file)) {
        if (!whole->open(mode))
            return false;
        // The new file would take the old one's mode at the commit.
        if (!whole->setPermissions(kOwnerFile)) {
            whole->cancelWriting();
            return false;
        }
        return true;
    }
    auto& plain = static_cast<QFile&>(file);
    RestrictToOwner(plain.fileName());
    // The mode is given at creation, so a new file is never open to others meanwhile.
    return plain.open(mode, kOwnerFile);
}

bool ReserveOwnerOnlyFile(const QString& path)
{
    QFile file(path);
    return OpenOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Append);
}

QString OpenOwnerOnlyFile(QSaveFile& file)
{
    const QString folder = QFileInfo(file.fileName()).absolutePath();
    if (!CreateOwnerOnlyFolder(folder))
        return QStringLiteral("Klasör oluşturulamadı: %1").arg(folder);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly))
        return file.errorString();
    return {};
}

QString WriteOwnerOnlyFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (const QString failure = OpenOwnerOnlyFile(file); !failure.isEmpty())
        return failure;
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
