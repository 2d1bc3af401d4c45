#include "sitefolder.h"

#include "eabort.h"
#include "ownerfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

QString gSiteFolder;

QString WithSlash(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

// The entry of `folder` named `name` up to case, preferring the exact spelling; empty when none.
QString MatchEntry(const QString& folder, const QString& name)
{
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

// Whether `folder` holds the connection settings or the databases of a site.
bool HoldsSite(const QString& folder)
{
    const QString path = WithSlash(folder);
    for (const QString& name :
         {QStringLiteral("Database.Ini"), QStringLiteral("DataMuh.Ini"), QStringLiteral("DB")}) {
        if (!MatchEntry(path, name).isEmpty())
            return true;
    }
    return false;
}

// The executable's folder when it holds an older site; looked at once per run, so that
// resolving a file name does not list the program's folder every time.
QString OlderSiteFolder()
{
    static std::optional<QString> folder;
    if (!folder && QCoreApplication::instance()) {
        const QString program = QCoreApplication::applicationDirPath();
        folder = HoldsSite(program) ? program : QString();
    }
    return folder.value_or(QString());
}

} // namespace

SiteLocation ChooseSiteFolder(const QString& fixed, const QString& environment, const QString& programFolder,
                              const QString& dataHome)
{
    if (!fixed.isEmpty())
        return {WithSlash(fixed), SiteOrigin::Fixed};
    if (!environment.isEmpty())
        return {WithSlash(environment), SiteOrigin::Environment};
    // Earlier versions kept the site beside the executable; such a site keeps working there.
    if (!programFolder.isEmpty() && HoldsSite(programFolder))
        return {WithSlash(programFolder), SiteOrigin::ProgramFolder};
    return {WithSlash(dataHome + QStringLiteral("/kavix")), SiteOrigin::DataHome};
}

SiteLocation CurrentSiteLocation()
{
    return ChooseSiteFolder(gSiteFolder, qEnvironmentVariable("KAVIX_SITE"), OlderSiteFolder(),
                            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString SiteFolder()
{
    const SiteLocation site = CurrentSiteLocation();
    if (site.origin != SiteOrigin::Environment && !QFileInfo::exists(site.path))
        CreateOwnerOnlyFolder(site.path);
    return site.path;
}

bool SiteFolderExists()
{
    return QFileInfo(SiteFolder()).isDir();
}

void CheckSiteFolder()
{
    const QString folder = SiteFolder();
    if (QFileInfo(folder).isDir())
        return;
    if (CurrentSiteLocation().origin == SiteOrigin::Environment)
        throw ESystemError(QStringLiteral("Site klasörü bulunamadı: %1 (KAVIX_SITE)").arg(folder));
    throw ESystemError(QStringLiteral("Site klasörü bulunamadı: %1").arg(folder));
}

void SetSiteFolder(const QString& path)
{
    gSiteFolder = path;
}

QString ResolveSitePath(const QString& name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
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
            if (!onDisk)
                actual = part;
        }
        resolved += actual + QLatin1Char('/');
    }
    return QDir::cleanPath(resolved);
}

QString AppSubFolder(const QString& name)
{
    // Never in place of a missing site folder: that would start a new, empty site there.
    CheckSiteFolder();
    const QString folder = ResolveSitePath(name);
    if (!QFileInfo(folder).isDir() && !CreateOwnerOnlyFolder(folder))
        throw ESystemError(QStringLiteral("Klasör oluşturulamadı: %1").arg(folder));
    // A folder of the site made by an older version is narrowed as well.
    RestrictToOwner(folder);
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
