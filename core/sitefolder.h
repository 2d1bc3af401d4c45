#pragma once

#include <QString>

// The site folder holds the files that sit beside the executable (Database.Ini, the
// database files under DB/, layouts under Tnm/, report designs). In order: the folder set
// by SetSiteFolder, the environment variable KAVIX_SITE, the executable's folder when it
// is writable, else $XDG_DATA_HOME/kavix. Created when missing. The path is absolute and
// ends with "/".
QString SiteFolder();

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
// Throws ESystemError when it cannot be created.
QString AppSubFolder(const QString& name);
