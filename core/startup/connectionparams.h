#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TSorvanaDB;

// Connection settings kept in Database.Ini in the site folder (DataMuh.Ini for module 64),
// the INI routines behind them, the sealed SQL password, and the connection strings built
// from them. Database.Ini is read again on every call, except by LoadConnectionParams when
// its switch says so.

// The offset of the older password scramble when Database.Ini does not set one.
inline constexpr int kDefaultPasswordScrambleOffset = 20;

// Site folder + "Database.Ini" ("DataMuh.Ini" when ModuleNo is 64), matching an existing
// file case-insensitively.
QString DatabaseIniPath();

// Reads `key` from the INI file `file` + ".Ini" in the site folder. A missing key is
// written back with `defaultValue` and the file saved at once (owner-only); an empty
// section or key name reads as "XXX". Never throws: on any error the value found (or the
// default) is still returned.
QString ReadIniFile(const QString& file, const QString& section, const QString& key,
                    const QString& defaultValue);
// Writes the key and saves the file at once (owner-only). Throws ESystemError on failure.
void WriteIniFile(const QString& file, const QString& section, const QString& key, const QString& value);
QString ReadDatabaseIni(const QString& section, const QString& key, const QString& defaultValue);
void WriteDatabaseIni(const QString& section, const QString& key, const QString& value);

// Reads `key` from the layout file "Tnm/" + `file` + ".Tnm" in the site folder. A missing
// or empty value is written back as `defaultValue` and the file saved. Throws
// ESystemError when the file cannot be read or written.
QString ReadTnmIni(const QString& file, const QString& section, const QString& key,
                   const QString& defaultValue);

// Whether the site folder holds no site yet: it exists, and has no Database.Ini (DataMuh.Ini
// for module 64), no site key and no database file in DB/.
bool IsNewSite();

// Fills SqlServerMode, SqlServerName, SqlPassword, SqlLoginName, PostgresCluster,
// ProgramDateActive, SqlPasswordPart and DatabaseName from Database.Ini; missing keys take
// their defaults and are kept for WriteHeldConnectionDefaults. When the file's "Database" / "Baglanti Bilgilerini
// Hafizadan Oku" was "1" at the last read of the same file (and module section), the values
// of that read are used again without touching the file. The program's own writes to the
// file (WriteDatabaseIni, WriteIniFile, WriteSqlPassword) drop those values. In server
// mode the password is read with SqlPasswordForLogin, so a sealed password that cannot be
// opened throws ESystemError.
// Only a new site (IsNewSite) gets a new Database.Ini: its defaults are saved and the empty
// company database file they name is created. Otherwise it throws ESystemError, naming the
// file or folder and writing nothing, when the site folder is missing, Database.Ini is
// missing or unreadable, or it is damaged: not text (IniFile::TextDamage), empty, holding a
// line that is no INI line, or none of the sections "Database", "SQL Server Params" and the
// module's. A damaged file is left in place and copied once beside it as
// "<name>.bozuk-<yyyyMMdd-HHmmss>" (owner-only).
void LoadConnectionParams();
// Keys missing from an existing Database.Ini are never written back by LoadConnectionParams
// (nor, while a start is held, by ReadDatabaseIni): a file the start then refuses stays as
// it was. HoldConnectionDefaults begins a start; WriteHeldConnectionDefaults, once the start
// has succeeded, writes the keys still missing with the defaults used, when the file is
// whole (never throws); DropHeldConnectionDefaults forgets them after a failed start.
void HoldConnectionDefaults();
void WriteHeldConnectionDefaults();
void DropHeldConnectionDefaults();
// Drops the values kept by LoadConnectionParams, so that its next call reads the file.
void ForgetConnectionParams();

// There are no locally installed server instances to list on this platform: both empty.
QStringList ListSqlInstances();
QString DefaultSqlServerName();

// The older password scramble: per character (code - offset) as three digits, groups in
// reverse order. std::nullopt when a character lies outside offset..offset+999, or, when
// unscrambling, for text that is not whole groups of three ASCII digits.
std::optional<QString> ScramblePassword(const QString& text, int offset);
std::optional<QString> UnscramblePassword(const QString& text, int offset);
// "SQL Server Params" / "Pswd Offset" of Database.Ini (not written back); the default when
// missing or not a usable number.
int PasswordScrambleOffset();

// The SQL password of Database.Ini. "Pswd Sealed" is opened with the site key; a password
// found under one of the older keys ("Numeric Pswd Encrypted" in clear, "Pswd Encrypted"
// scrambled) is sealed into "Pswd Sealed" and the older keys are removed. Since the older
// keys are removed whenever a password is sealed, one present is newer than the sealed
// value and wins. A sealed value that cannot be opened (site key lost or replaced) gives
// an empty password and stays in the file. Never throws.
QString ReadSqlPassword();
// The SQL password for a login to the server: ReadSqlPassword, except that a sealed value
// that cannot be opened throws ESystemError saying why (the site key file is missing, or
// does not open it), so that the server is never asked with an empty password instead.
QString SqlPasswordForLogin();
// Seals `password` into Database.Ini and removes the older keys; an empty password removes
// the sealed value. Throws ESystemError when the site key or the file cannot be written.
void WriteSqlPassword(const QString& password);

// Any other secret of the site that must be kept at rest (a mail password), sealed the
// same way with the site key. SealWithSiteKey creates the key on first use and throws
// ESystemError when it cannot; OpenWithSiteKey gives std::nullopt for text that the key does
// not open (not sealed, key lost or replaced). Never throws.
QString SealWithSiteKey(const QString& secret);
std::optional<QString> OpenWithSiteKey(const QString& sealed);

// The PostgreSQL descriptor text for `dbName` (DatabaseName when empty) after
// LoadConnectionParams; empty when the login, the database or the server is empty. Never
// carries the password.
QString ConnectionStringFor(const QString& dbName);
// The SQLite descriptor text for a database file named relative to the site folder; the
// file's folder is created when missing.
QString FileDatabaseString(const QString& file);
// The database file `dbName` names in file mode (a bare name such as "AUTOLOG" means
// "DB/AUTOLOG.db"), resolved under the site folder; empty in server mode or for no name.
QString DatabaseFileFor(const QString& dbName);
// Why the database `dbName` names cannot be opened as the site's existing database, found
// without creating or writing anything: in file mode a missing file, or one the dialect
// refuses (empty, not a database, on a network file system), the file named in the text.
// Empty when it may be opened, and always in server mode (the server answers then).
QString ConfiguredDatabaseProblem(const QString& dbName);
// Closes `connection` and points it at `dbName`: the PostgreSQL server (with SqlPassword)
// in server mode, else the database file (a bare name such as "AUTOLOG" means
// "DB/AUTOLOG.db"). True when the connection now has a connection string.
bool SetDatabaseConnection(TSorvanaDB& connection, const QString& dbName);

// Whether `dbName` exists on the configured server (server mode: a schema of the
// PostgreSQL cluster database; file mode: the database file). Any failure gives false.
bool TestServerConnection(const QString& dbName);

// The database a connection points at: its default database, else the file-name part of
// its data source; empty without a connection string.
QString DatabaseNameOfConnection(const TSorvanaDB& connection);
// The data source of the main connection for the status text; "No Database Selected" when
// it has no connection string or the string names no data source.
QString DataSourceOfMainConnection(const TSorvanaDB& db);
// The host name, at most 50 characters; empty when unknown.
QString ComputerName();
