#include "ownerfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

void RestrictToOwner(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink() || info.ownerId() != geteuid())
        return;
    if (!(info.permissions() & kOthers))
        return;
    QFile::setPermissions(path, info.isDir() ? kOwnerFolder : kOwnerFile);
}
