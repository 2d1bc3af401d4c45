#pragma once

#include <QString>

// The site folder holds a site's files: Database.Ini, the database files under DB/, layouts
// under Tnm/, report designs, the logs. It lies outside the program's folder, so that a
// rebuild or reinstall never touches a site's data.

// Where the site folder was taken from.
enum class SiteOrigin {
    Fixed,         // SetSiteFolder
    Environment,   // KAVIX_SITE
    ProgramFolder, // an older site found beside the executable
    DataHome,      // $XDG_DATA_HOME/kavix (~/.local/share/kavix)
};

struct SiteLocation
{
    QString path; // absolute, ending with "/"
    SiteOrigin origin = SiteOrigin::DataHome;
};

// The choice of the site folder, in order: `fixed`, `environment`, `programFolder` when it
// holds a site of an older installation (a Database.Ini, DataMuh.Ini or DB folder, in any
// case), else `dataHome` + "/kavix". Empty inputs are skipped. Creates nothing.
SiteLocation ChooseSiteFolder(const QString& fixed, const QString& environment, const QString& programFolder,
                              const QString& dataHome);

// The site folder of this run: ChooseSiteFolder over SetSiteFolder's path, KAVIX_SITE, the
// executable's folder and the user's data folder.
SiteLocation CurrentSiteLocation();

// The site folder's path, absolute and ending with "/". The default folder in the user's
// data folder (owner-only) and one fixed by SetSiteFolder are created when missing; a
// folder named by KAVIX_SITE must exist, since a missing one is usually a share that is not
// mounted (CheckSiteFolder refuses it, and nothing is created in its place).
QString SiteFolder();

// Throws ESystemError, naming the folder (and KAVIX_SITE when it came from there), when
// the site folder does not exist.
void CheckSiteFolder();
// Whether the site folder exists.
bool SiteFolderExists();

// Fixes the site folder for the rest of the run (tests); an empty path restores the
// normal choice.
void SetSiteFolder(const QString& path);

// The absolute path of a file or folder name taken from settings, templates or code
// ("Tnm\\X.tnm", "DB\\SORVANA.db"): `\` reads as `/`, a relative name starts at the site
// folder, and each component matches an existing entry case-insensitively (an entry with
// the exact spelling is preferred; a missing component keeps the spelling given).
QString ResolveSitePath(const QString& name);

// The resolved folder `name` under the site folder, created when missing, ending with "/".
// It is the owner's only (0700): made so, or narrowed when it is the running user's.
// Throws ESystemError when it cannot be created or the site folder itself is missing.
QString AppSubFolder(const QString& name);
