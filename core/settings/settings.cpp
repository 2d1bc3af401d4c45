#include "settings.h"

#include "adminforms.h"
#include "appglobals.h"
#include "connectionparams.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "editors.h"
#include "rights.h"
#include "sqldialect.h"
#include "tddset.h"
#include "textutils.h"
#include "tfield.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QHashFunctions>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <exception>
#include <optional>

using namespace Qt::StringLiterals;


namespace {

const QString kWriteFailedStatus = u"Config tablosuna yazilamadi: "_s;

struct CacheKey
{
    QString program;
    QString section;
    QString key;
    friend bool operator==(const CacheKey&, const CacheKey&) = default;
};

size_t qHash(const CacheKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.program, key.section, key.key);
}

struct ConfigCacheState
{
    bool created = false;
    // The connection string of the database the entries were read from.
    QString database;
    QHash<CacheKey, QString> entries;
    // Moves on whenever a value served may differ from the one served before.
    quint64 generation = 1;
    // The program name the generation was counted for.
    QString program;
};

ConfigCacheState& CacheState()
{
    static ConfigCacheState cache;
    return cache;
}

// The cache in use: created by its first use.
ConfigCacheState& Cache()
{
    ConfigCacheState& cache = CacheState();
    cache.created = true;
    return cache;
}

// Values read from one company database are never served for another: when the main
// connection points somewhere else (or nowhere yet), the cache starts afresh. Entries
// made before any database was read (INI values) stay when the first one connects.
void FollowDatabase(const TSorvanaDB& db)
{
    ConfigCacheState& cache = Cache();
    if (cache.database == db.ConnectionString())
        return;
    if (!cache.database.isEmpty())
        cache.entries.clear();
    cache.database = db.ConnectionString();
    ++cache.generation;
}

QString ProgramOf(const QString& progName)
{
    return progName.isEmpty() ? ProgName : progName;
}

// Characters as the database counts them (code points, not UTF-16 units).
qsizetype CharCount(const QString& text)
{
    qsizetype count = 0;
    for (const QChar c : text) {
        if (!c.isLowSurrogate())
            ++count;
    }
    return count;
}

std::optional<QString> NameSizeError(const QString& program, const QString& section, const QString& key)
{
    if (CharCount(program) > kConfigProgNameSize)
        return u"Program adı en fazla %1 karakter olabilir: %2"_s.arg(kConfigProgNameSize).arg(program);
    for (const QString& name : {section, key}) {
        if (CharCount(name) > kConfigNameSize)
            return u"Ayar adı en fazla %1 karakter olabilir: %2"_s.arg(kConfigNameSize).arg(name);
    }
    return std::nullopt;
}

std::optional<QString> ValueSizeError(const QString& section, const QString& key, const QString& value)
{
    const qsizetype size = CharCount(value);
    if (size <= kConfigValueSize)
        return std::nullopt;
    return u"Ayar değeri en fazla %1 karakter olabilir: %2 / %3 (%4 karakter)"_s.arg(kConfigValueSize)
        .arg(section, key)
        .arg(size);
}

// Runs one step so that its failure cannot spoil a transaction the caller holds open: the
// step then gets a savepoint of its own (PostgreSQL aborts the whole transaction on a
// failed statement otherwise).
template <typename Step>
auto Contained(TSorvanaDB& db, Step step) -> decltype(step())
{
    if (!db.InTransaction())
        return step();
    TransactionScope scope(db);
    auto result = step();
    scope.Commit();
    return result;
}

// The stored value; std::nullopt when there is no row. Throws on database errors.
std::optional<QString> SelectSetting(TSorvanaDB& db, const QString& program, const QString& section,
                                     const QString& key)
{
    return Contained(db, [&]() -> std::optional<QString> {
        QSqlQuery query = db.Exec(
            u"SELECT VALUESTR FROM CONFIG WHERE PROGNAME = ? AND SECTIONSTR = ? AND KEYNAME = ?"_s,
            {program, section, key});
        if (!query.next())
            return std::nullopt;
        return query.value(0).toString();
    });
}

// Inserts the row unless it exists; the number of rows inserted. Throws on database errors.
int InsertSettingIfAbsent(TSorvanaDB& db, const QString& program, const QString& section, const QString& key,
                          const QString& value)
{
    // On the unique index IX_CONFIG_KEY: a row another terminal inserts at the same moment
    // makes this one a no-op instead of a failure.
    return Contained(db, [&] {
        return DialectFor(db).InsertOrIgnore(db, u"CONFIG"_s,
                                             {u"PROGNAME"_s, u"SECTIONSTR"_s, u"KEYNAME"_s, u"VALUESTR"_s},
                                             {program, section, key, value})
                   ? 1
                   : 0;
    });
}

QString ErrorText(const std::exception& error)
{
    if (const auto* systemError = dynamic_cast<const ESystemError*>(&error))
        return systemError->Message();
    return QString::fromUtf8(error.what());
}

// The value to return and cache; std::nullopt when the table could not give it (the caller
// then gets the default, uncached).
std::optional<QString> LoadSetting(TSorvanaDB& db, const QString& program, const QString& section,
                                   const QString& key, const QString& defaultValue)
{
    if (const std::optional<QString> error = NameSizeError(program, section, key)) {
        ShowStatus(kWriteFailedStatus + *error, 0);
        return std::nullopt;
    }
    try {
        if (std::optional<QString> stored = SelectSetting(db, program, section, key))
            return stored;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (const std::optional<QString> error = ValueSizeError(section, key, defaultValue)) {
        ShowStatus(kWriteFailedStatus + *error, 0);
        return std::nullopt;
    }
    QString failure;
    try {
        if (InsertSettingIfAbsent(db, program, section, key, defaultValue) > 0)
            return defaultValue;
    } catch (const std::exception& error) {
        failure = ErrorText(error);
    }
    // Another terminal inserted the row first (the insert found it, or the unique index
    // refused ours): its value stands.
    try {
        if (std::optional<QString> stored = SelectSetting(db, program, section, key))
            return stored;
    } catch (const std::exception&) {
    }
    if (!failure.isEmpty())
        ShowStatus(kWriteFailedStatus + failure, 0);
    return std::nullopt;
}

void OpenSettingsEditor(const SqlCondition& filter)
{
    if (!AskSystemPassword())
        return;
    const PasswordHolderRights held;
    try {
        CurrentEditors().ShowSettingsEditor(filter);
    } catch (...) {
        ConfigCacheClear();
        throw;
    }
    ConfigCacheClear();
}

std::optional<QHash<QString, QSet<int>>>& RightsCacheState()
{
    static std::optional<QHash<QString, QSet<int>>> rights;
    return rights;
}

} // namespace

QString ReadConfig(const QString& section, const QString& key, const QString& defaultValue,
                   const QString& progName)
{
    if (!TFSDM::Exists())
        return defaultValue;
    FollowDatabase(FSDM->DB);
    const ConfigCacheState& cache = Cache();
    const auto it = cache.entries.constFind(CacheKey{ProgramOf(progName), section, key});
    if (it != cache.entries.constEnd())
        return *it;
    return ReadConfigRaw(section, key, defaultValue, progName);
}

QString ReadConfigRaw(const QString& section, const QString& key, const QString& defaultValue,
                      const QString& progName)
{
    return TryReadConfigRaw(section, key, defaultValue, progName).value_or(defaultValue);
}

std::optional<QString> TryReadConfigRaw(const QString& section, const QString& key, const QString& defaultValue,
                                        const QString& progName)
{
    if (!TFSDM::Exists())
        return std::nullopt;
    TSorvanaDB& db = FSDM->DB;
    const QString program = ProgramOf(progName);
    std::optional<QString> value;
    try {
        value = LoadSetting(db, program, section, key, defaultValue);
    } catch (const std::exception&) {
        // Reading a setting never ends the caller's action (a failed connect included).
    }
    // A failed read is tried again at the next one, by every reader.
    ++Cache().generation;
    if (!value)
        return std::nullopt;
    // The read may have connected the database just now.
    FollowDatabase(db);
    Cache().entries.insert(CacheKey{program, section, key}, *value);
    return value;
}

std::optional<QString> StoredConfigValue(const QString& section, const QString& key, const QString& progName)
{
    if (!TFSDM::Exists())
        return std::nullopt;
    return SelectSetting(FSDM->DB, ProgramOf(progName), section, key);
}

bool WriteConfig(const QString& section, const QString& key, const QString& value)
{
    return WriteConfigRaw(section, key, value);
}

bool WriteConfigRaw(const QString& section, const QString& key, const QString& value, const QString& progName)
{
    if (!TFSDM::Exists())
        return false;
    const QString program = ProgramOf(progName);
    try {
        if (std::optional<QString> error = NameSizeError(program, section, key))
            throw ESystemError(*error);
        if (std::optional<QString> error = ValueSizeError(section, key, value))
            throw ESystemError(*error);
        TSorvanaDB& db = FSDM->DB;
        // One statement on the unique index IX_CONFIG_KEY: terminals writing the same key at
        // once never collide, and the last one's value stands.
        const SqlDialect& dialect = DialectFor(db);
        Contained(db, [&] {
            dialect.Upsert(db, u"CONFIG"_s, {u"PROGNAME"_s, u"SECTIONSTR"_s, u"KEYNAME"_s},
                           {u"PROGNAME"_s, u"SECTIONSTR"_s, u"KEYNAME"_s, u"VALUESTR"_s},
                           {program, section, key, value});
            return true;
        });
        FollowDatabase(db);
        ConfigCacheRemove(section, key, program);
        ConfigCachePut(section, key, value, program);
        return true;
    } catch (const EAbort&) {
        // The connection was abandoned by the user (database choice cancelled).
    } catch (const std::exception& error) {
        ShowMsg(ErrorText(error));
    }
    return false;
}

QString StationSection(const QString& section)
{
    return ComputerName() + u'-' + section;
}

QString ReadStationConfig(const QString& section, const QString& key, const QString& defaultValue)
{
    return ReadConfig(StationSection(section), key, defaultValue);
}

bool WriteStationConfig(const QString& section, const QString& key, const QString& value)
{
    const QString stationSection = StationSection(section);
    const bool written = WriteConfig(stationSection, key, value);
    ConfigCacheRemove(stationSection, key);
    return written;
}

quint64 ConfigCacheGeneration()
{
    if (!TFSDM::Exists())
        return 0;
    FollowDatabase(FSDM->DB);
    ConfigCacheState& cache = Cache();
    if (cache.program != ProgName) {
        cache.program = ProgName;
        ++cache.generation;
    }
    return cache.generation;
}

std::optional<QString> ConfigCacheGet(const QString& section, const QString& key, const QString& progName)
{
    if (!ConfigCacheActive)
        return std::nullopt;
    const ConfigCacheState& cache = Cache();
    const auto it = cache.entries.constFind(CacheKey{ProgramOf(progName), section, key});
    if (it == cache.entries.constEnd())
        return std::nullopt;
    return *it;
}

void ConfigCachePut(const QString& section, const QString& key, const QString& value, const QString& progName)
{
    ConfigCacheState& cache = Cache();
    const CacheKey cacheKey{ProgramOf(progName), section, key};
    if (!cache.entries.contains(cacheKey)) {
        cache.entries.insert(cacheKey, value);
        ++cache.generation;
    }
}

void ConfigCacheRemove(const QString& section, const QString& key, const QString& progName)
{
    try {
        Cache().entries.remove(CacheKey{ProgramOf(progName), section, key});
        ++Cache().generation;
    } catch (const std::exception&) {
        ShowMsg(u"Hafızadan Silinemedi ; Programı Açıp Kapatınız : "_s + section + u' ' + key);
    }
}

bool ConfigCacheClear()
{
    ConfigCacheState& cache = CacheState();
    cache.entries.clear();
    cache.database.clear();
    ++cache.generation;
    // A wrong value still stored is noted again when it is read afresh.
    Settings::ForgetNotedValues();
    return cache.created;
}

QHash<QString, QSet<int>>& RightsCache()
{
    std::optional<QHash<QString, QSet<int>>>& rights = RightsCacheState();
    if (!rights)
        rights.emplace();
    return *rights;
}

bool RightsCacheClear()
{
    std::optional<QHash<QString, QSet<int>>>& rights = RightsCacheState();
    if (!rights)
        return false;
    rights->clear();
    return true;
}

void EditConfig()
{
    OpenSettingsEditor(ConfigEditorCondition(ProgName));
}

void EditStationConfig()
{
    OpenSettingsEditor(StationConfigEditorCondition(ProgName, ComputerName()));
}

void EditFormConfig(const QString& formCaption)
{
    OpenSettingsEditor(FormSettingsEditorCondition(ProgName, formCaption));
}

bool IsSecretSetting(const QString& key)
{
    static const QString kSecretWords[] = {u"SIFRE"_s, u"PAROLA"_s, u"PASSWORD"_s, u"PSWD"_s};
    const QString folded = FoldTurkishLetters(key);
    return std::any_of(std::begin(kSecretWords), std::end(kSecretWords),
                       [&](const QString& word) { return folded.contains(word); });
}

void HideSecretSettingValues(TDDSet& list)
{
    list.eSecretValue = [&list](const TField& field, const QVariantList& row) {
        if (field.FieldName().compare(u"VALUESTR"_s, Qt::CaseInsensitive) != 0)
            return false;
        const TField* key = list.FindField(u"KEYNAME"_s);
        return key && IsSecretSetting(row.value(key->Index()).toString());
    };
}
