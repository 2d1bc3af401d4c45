#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class TDDSet;

// The settings of the system: rows of CONFIG (program, section, key → text value) in the
// company database, read through a process-wide cache. A setting missing from the table
// is created with the caller's default on its first read. Switches are "1" and "0".

// Column sizes of CONFIG. Longer names or values are refused before the table is touched,
// so both backends behave alike (SQLite would store them, PostgreSQL would fail).
inline constexpr int kConfigProgNameSize = 50;
inline constexpr int kConfigNameSize = 200;
inline constexpr int kConfigValueSize = 200;

// The setting's value for `progName` (empty: ProgName). Served from the cache when it
// holds the entry, else read as ReadConfigRaw does. Never throws.
QString ReadConfig(const QString& section, const QString& key, const QString& defaultValue,
                   const QString& progName = {});
// Reads the setting from CONFIG, bypassing the cache, and caches what it read. A missing
// row is inserted with `defaultValue` (once, even when several terminals ask at the same
// time) and the default returned. Without the main data module, or when the table cannot
// be read or written, the default is returned and nothing is cached, so the next read
// tries the table again. A failed insert is reported through ShowStatus. Never throws.
QString ReadConfigRaw(const QString& section, const QString& key, const QString& defaultValue,
                      const QString& progName = {});
// As ReadConfigRaw, but std::nullopt when the table could not give the value (for checks
// that must not pass on a default, such as passwords).
std::optional<QString> TryReadConfigRaw(const QString& section, const QString& key, const QString& defaultValue,
                                        const QString& progName = {});

// The stored value of the setting's row, past the cache and without creating it;
// std::nullopt when there is no row or no main data module. Throws on database errors.
std::optional<QString> StoredConfigValue(const QString& section, const QString& key, const QString& progName = {});

// Writes the setting's row for ProgName in one atomic statement (inserted, or updated on
// the unique index IX_CONFIG_KEY, so terminals writing one key at once leave one row with
// the last value) and updates the cache. On
// failure (no main data module, a value or name longer than its column, a database error)
// nothing is written, the cache is left as it was, the error is shown (ShowMsg) and the
// result is false.
bool WriteConfig(const QString& section, const QString& key, const QString& value);
bool WriteConfigRaw(const QString& section, const QString& key, const QString& value,
                    const QString& progName = {});

// The per-computer section: ComputerName() + "-" + section.
QString StationSection(const QString& section);
QString ReadStationConfig(const QString& section, const QString& key, const QString& defaultValue);
// Writes the per-computer setting and drops it from the cache, so the next read goes to
// the table.
bool WriteStationConfig(const QString& section, const QString& key, const QString& value);

// The cache. Entries are kept per program name (empty: ProgName), section and key, with
// the exact spelling. ConfigCacheGet answers only while ConfigCacheActive is on; the
// settings readers use the cache whatever its value. The cache belongs to the database
// it was filled from: a read on another company database starts it afresh.
std::optional<QString> ConfigCacheGet(const QString& section, const QString& key, const QString& progName = {});
// Adds the entry when it is not present yet; an existing entry is kept.
void ConfigCachePut(const QString& section, const QString& key, const QString& value,
                    const QString& progName = {});
void ConfigCacheRemove(const QString& section, const QString& key, const QString& progName = {});
// Empties the cache; false when it was never used.
bool ConfigCacheClear();
// Moves on whenever a value the readers get may differ from the last one (a read from the
// table, a write, a clear, another database or program name); 0 while no database module
// exists. A reader may keep a value read at one generation while it stands.
quint64 ConfigCacheGeneration();

// Form rights per user + "-" + RightsFormKey(caption) (rights.h), kept for the run.
QHash<QString, QSet<int>>& RightsCache();
// Empties the rights cache; false when it was never used.
bool RightsCacheClear();

// After the system password: the settings editor on this program's settings (EditConfig)
// or on this computer's sections (EditStationConfig); the cache is emptied afterwards so
// edited values take effect. Nothing happens when the password is refused.
void EditConfig();
void EditStationConfig();
// The same on a form's working settings: the sections beginning with its caption.
void EditFormConfig(const QString& formCaption);

// Whether a setting holds a secret: its key names a password (SIFRE, PAROLA, PASSWORD or
// PSWD, Turkish letters and case folded), as every key the system seals or hashes does.
bool IsSecretSetting(const QString& key);
// Makes `list`, a dataset on CONFIG, record a change of a secret setting in LOG without its
// value (TDDSet::eSecretValue).
void HideSecretSettingValues(TDDSet& list);
