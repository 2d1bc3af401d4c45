/*
 * Decides which folder holds the site's files and turns stored names into paths below it. The
 * folder is worked out afresh at each request and created if absent. Names are then matched to the
 * disk one component at a time, ignoring case, so names written with backslashes or in another
 * case still find their files.
 */
#include "sitefolder.h"

#include "eabort.h"
#include "ownerfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString gSiteFolder;

// Relative paths become absolute against the current directory. The root "/" already ends in a
// slash and gets no second one.
QString WithSlash(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

QString Chosen()
{
    if (!gSiteFolder.isEmpty())
        return gSiteFolder;
    const QString fromEnvironment = qEnvironmentVariable("KAVIX_SITE");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString programFolder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    if (QFileInfo(programFolder).isWritable())
        return programFolder;
    // Installed read-only: keep the site's files in the user's data folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kavix");
}

// The entry of `folder` named `name` up to case, preferring the exact spelling; empty when none.
QString MatchEntry(const QString& folder, const QString& name)
{
    // `folder` must end in a slash, since the name is simply appended.
    if (QFileInfo::exists(folder + name))
        return name;
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace

QString SiteFolder()
{
    const QString folder = WithSlash(Chosen());
    if (!QFileInfo::exists(folder))
        CreateOwnerOnlyFolder(folder);
    return folder;
}

// Takes effect at the next SiteFolder() call; an empty path brings back the environment variable
// and the fallbacks after it.
void SetSiteFolder(const QString& path)
{
    gSiteFolder = path;
}

QString ResolveSitePath(const QString& name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // `resolved` ends in a slash throughout the loop, as MatchEntry needs. With site folder
    // "/srv/site/" and "RAPORLAR" on disk, "Raporlar\fis.rpf" gives "/srv/site/RAPORLAR/fis.rpf".
    QString resolved = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : SiteFolder();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool onDisk = true; // below a missing component nothing can exist
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        QString actual = part;
        if (onDisk && part != QLatin1String("..")) {
            actual = MatchEntry(resolved, part);
            onDisk = !actual.isEmpty();
            // A missing component keeps the spelling asked for, so the path can serve to create
            // it.
            if (!onDisk)
                actual = part;
        }
        resolved += actual + QLatin1Char('/');
    }
    return QDir::cleanPath(resolved);
}

QString AppSubFolder(const QString& name)
{
    const QString folder = ResolveSitePath(name);
    if (!QFileInfo(folder).isDir() && !CreateOwnerOnlyFolder(folder))
        throw ESystemError(QStringLiteral("Klasör oluşturulamadı: %1").arg(folder));
    // A folder of the site made by an older version is narrowed as well.
    RestrictToOwner(folder);
    // ResolveSitePath drops the trailing slash, so it is put back for callers that append a file
    // name.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
