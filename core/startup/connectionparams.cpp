#include "connectionparams.h"

#include "appglobals.h"
#include "connectiondescriptor.h"
#include "eabort.h"
#include "inifile.h"
#include "keyfiles.h"
#include "ownerfiles.h"
#include "settings.h"
#include "sitefolder.h"
#include "sqldialect.h"
#include "tnmini.h"
#include "tsorvanadb.h"
#include "turkishtext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kParamsSection = QStringLiteral("SQL Server Params");
const QString kSealedKey = QStringLiteral("Pswd Sealed");
const QString kScrambledKey = QStringLiteral("Pswd Encrypted");
const QString kClearKey = QStringLiteral("Numeric Pswd Encrypted");
const QString kDataSource = QStringLiteral("Data Source=");

QString IniName(const QString& name)
{
    return name.trimmed().isEmpty() ? QStringLiteral("XXX") : name;
}

// Reads keys of one INI file, writing missing ones back with their defaults. Built from a
// path, it is lenient: a file that cannot be read, or is not text, gives the defaults and
// is never written over.
class WriteBackReader
{
public:
    explicit WriteBackReader(const QString& path)
    {
        try {
            mIni.emplace(path);
        } catch (const std::exception&) {
        }
    }
    explicit WriteBackReader(IniFile ini) : mIni(std::move(ini)) {}

    QString Read(const QString& section, const QString& key, const QString& defaultValue)
    {
        if (!mIni)
            return defaultValue;
        const QString sectionName = IniName(section);
        const QString keyName = IniName(key);
        if (mIni->ValueExists(sectionName, keyName))
            return mIni->ReadString(sectionName, keyName);
        mIni->WriteString(sectionName, keyName, defaultValue);
        mMissing.push_back({sectionName, keyName, defaultValue});
        return defaultValue;
    }

    struct MissingKey
    {
        QString section;
        QString key;
        QString value;
    };
    // The keys read that the file lacked, with the defaults given for them.
    const std::vector<MissingKey>& Missing() const { return mMissing; }

    // Saves the defaults written; a file that cannot be written keeps its old content.
    void SaveChanges()
    {
        try {
            Save();
        } catch (const std::exception&) {
        }
    }

    // Throws ESystemError when the file cannot be written.
    void Save()
    {
        if (mIni && mIni->Modified())
            mIni->Save();
    }

private:
    std::optional<IniFile> mIni;
    std::vector<MissingKey> mMissing;
};

// Keys found missing from Database.Ini that wait for a start to succeed before they are
// written back, and whether a start is running (ReadDatabaseIni then waits as well).
struct HeldDefaults
{
    bool starting = false;
    QString path;
    std::vector<WriteBackReader::MissingKey> keys;
    // A password found in clear (or scrambled) during a start: sealed in place of the one
    // kept only once the start has connected with it.
    std::optional<QString> unsealedPassword;
};

HeldDefaults& Held()
{
    static HeldDefaults held;
    return held;
}

void HoldMissingKeys(const QString& path, const std::vector<WriteBackReader::MissingKey>& missing)
{
    HeldDefaults& held = Held();
    if (held.path != path) {
        held.path = path;
        held.keys.clear();
    }
    for (const WriteBackReader::MissingKey& key : missing) {
        const bool known = std::any_of(held.keys.begin(), held.keys.end(), [&](const auto& k) {
            return k.section == key.section && k.key == key.key;
        });
        if (!known)
            held.keys.push_back(key);
    }
}

QString IniFilePath(const QString& file)
{
    return ResolveSitePath(file + QStringLiteral(".Ini"));
}

QString ReadIniPath(const QString& path, const QString& section, const QString& key,
                    const QString& defaultValue)
{
    WriteBackReader reader(path);
    const QString value = reader.Read(section, key, defaultValue);
    if (Held().starting && path == DatabaseIniPath())
        HoldMissingKeys(path, reader.Missing());
    else
        reader.SaveChanges();
    return value;
}

// The connection settings as LoadConnectionParams last read them, with the file and the
// module section they came from.
struct CachedConnectionParams
{
    QString iniPath;
    QString moduleSection;
    bool reuse = false;
    bool serverMode = false;
    QString serverName;
    QString loginName;
    QString cluster;
    bool programDateActive = false;
    QString databaseName;
    QString password;
};

std::optional<CachedConnectionParams>& ConnectionParamsCache()
{
    static std::optional<CachedConnectionParams> cache;
    return cache;
}

void EnsureSodium()
{
    static const int status = sodium_init();
    if (status < 0)
        throw ESystemError(QStringLiteral("Şifreleme kütüphanesi başlatılamadı."));
}

QString SiteKeyPath()
{
    return SiteFolder() + QStringLiteral(".kavix.key");
}

// Wipes the key from memory when it goes out of scope.
using SiteKey = KeyBytes;

// The existing site key; empty when there is none or it is unusable.
void LoadSiteKey(SiteKey& key)
{
    ReadKeyFile(SiteKeyPath(), crypto_secretbox_KEYBYTES, key);
}

// The site key, created on first use; two programs starting together agree on one key.
// Throws ESystemError when there is no usable key.
void SiteKeyForSealing(SiteKey& key)
{
    EnsureSodium();
    LoadSiteKey(key);
    if (!key.bytes.isEmpty())
        return;
    const QString path = SiteKeyPath();
    const auto fail = [&](const QString& reason) {
        throw ESystemError(QStringLiteral("Site anahtarı oluşturulamadı: %1 (%2)").arg(path, reason));
    };
    if (QFileInfo::exists(path))
        fail(QStringLiteral("dosya okunamıyor veya bozuk"));
    SiteKey fresh;
    fresh.bytes.resize(crypto_secretbox_KEYBYTES);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(fresh.bytes.data()));
    bool created = false;
    const QString failure = PlaceNewKeyFile(path, fresh.bytes, created);
    if (!failure.isEmpty())
        fail(failure);
    LoadSiteKey(key);
    if (key.bytes.isEmpty())
        fail(QStringLiteral("okunamadı"));
}

QString Seal(const QString& password)
{
    SiteKey key;
    SiteKeyForSealing(key);
    const QByteArray plain = password.toUtf8();
    QByteArray sealed(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), 0);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          (unsigned long long)plain.size(), nonce,
                          reinterpret_cast<const unsigned char*>(key.bytes.constData()));
    return QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> OpenSealed(const QString& text)
{
    EnsureSodium();
    SiteKey key;
    LoadSiteKey(key);
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (key.bytes.isEmpty() || !decoded || decoded.decoded.size() < overhead)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    QByteArray plain(decoded.decoded.size() - overhead, 0);
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            (unsigned long long)(decoded.decoded.size() - qsizetype(crypto_secretbox_NONCEBYTES)), nonce,
            reinterpret_cast<const unsigned char*>(key.bytes.constData())) != 0)
        return std::nullopt;
    const QString password = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return password;
}

} // namespace

QString SealWithSiteKey(const QString& secret)
{
    return Seal(secret);
}

std::optional<QString> OpenWithSiteKey(const QString& sealed)
{
    try {
        return OpenSealed(sealed);
    } catch (const ESystemError&) {
        return std::nullopt;
    }
}

namespace {

// Seals `password` into `ini` and drops the older keys; the caller saves.
void StoreSealed(IniFile& ini, const QString& password)
{
    if (password.isEmpty())
        ini.DeleteKey(kParamsSection, kSealedKey);
    else
        ini.WriteString(kParamsSection, kSealedKey, Seal(password));
    ini.DeleteKey(kParamsSection, kClearKey);
    ini.DeleteKey(kParamsSection, kScrambledKey);
}

bool UsableOffset(int offset)
{
    return offset >= 0 && offset + 999 < 0xD800;
}

int ScrambleOffsetOf(const IniFile& ini)
{
    bool ok = false;
    const int offset = ini.ReadString(kParamsSection, QStringLiteral("Pswd Offset")).toInt(&ok);
    return ok && UsableOffset(offset) ? offset : kDefaultPasswordScrambleOffset;
}

// The password `ini` holds in clear or scrambled (the older keys); none when neither gives one.
std::optional<QString> UnsealedPasswordOf(const IniFile& ini)
{
    // The scrambled key wins over the clear one: older programs wrote a changed password
    // only to the scrambled key and left the clear one as it was.
    std::optional<QString> older;
    const QString scrambled = ini.ReadString(kParamsSection, kScrambledKey);
    if (!scrambled.isEmpty())
        older = UnscramblePassword(scrambled, ScrambleOffsetOf(ini));
    const QString clear = ini.ReadString(kParamsSection, kClearKey);
    if (!older && !clear.isEmpty())
        older = clear;
    if (older && older->isEmpty())
        return std::nullopt;
    return older;
}

// The text after "Data Source=" up to the next ";" or the end; std::nullopt when missing.
std::optional<QString> DataSourceText(const QString& connectionString)
{
    const qsizetype start = connectionString.indexOf(kDataSource);
    if (start < 0)
        return std::nullopt;
    const QString rest = connectionString.mid(start + kDataSource.size());
    const qsizetype end = rest.indexOf(QLatin1Char(';'));
    return end < 0 ? rest : rest.left(end);
}

// The copy of a damaged connection file beside it ("Database.Ini.bozuk-20260314-091500"),
// made once per content: a copy with the same bytes is reused. Empty when no copy could
// be made.
QString KeepDamagedCopy(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + QStringLiteral(".bozuk-");
    for (const QString& name : folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        QFile earlier(folder.filePath(name));
        if (earlier.size() == bytes.size() && earlier.open(QIODevice::ReadOnly) && earlier.readAll() == bytes)
            return earlier.fileName();
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 100; ++n) {
        const QString name = prefix + stamp + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        QFile copy(folder.filePath(name));
        // The file may hold a sealed password: owner-only like the original.
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, IniFile::OwnerOnly)) {
            if (copy.exists())
                continue;
            return {};
        }
        if (copy.write(bytes) != bytes.size() || !copy.flush()) {
            copy.remove();
            return {};
        }
        return copy.fileName();
    }
    return {};
}

// Why the bytes of Database.Ini cannot be its settings: not text (IniFile::TextDamage),
// empty, a line that is no INI line (a file cut off), or none of the connection sections.
std::optional<QString> ConnectionIniDamage(const QString& path, const QByteArray& bytes)
{
    if (std::optional<QString> damage = IniFile::TextDamage(bytes))
        return damage;
    if (bytes.trimmed().isEmpty())
        return QStringLiteral("boş");
    const IniFile ini(path, bytes);
    if (const int line = ini.FirstStrayLine())
        return QStringLiteral("%1. satır anlaşılamadı").arg(line);
    if (!ini.SectionExists(QStringLiteral("Database")) && !ini.SectionExists(kParamsSection) &&
        !ini.SectionExists(IniName(ModuleIniSection)))
        return QStringLiteral("bağlantı bölümleri yok");
    return std::nullopt;
}

// The content of an existing Database.Ini; std::nullopt when there is none. Throws
// ESystemError naming the file when it cannot be read or is damaged (ConnectionIniDamage);
// a damaged file is left as it is and copied beside it once.
std::optional<IniFile> ExistingConnectionIni(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw ESystemError(QStringLiteral("Bağlantı ayarları dosyası okunamıyor: %1").arg(path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ESystemError(QStringLiteral("Bağlantı ayarları dosyası okunamıyor: %1").arg(path));
    if (const std::optional<QString> damage = ConnectionIniDamage(path, bytes)) {
        const QString copy = KeepDamagedCopy(path, bytes);
        QString message = QStringLiteral("Bağlantı ayarları dosyası bozuk (%1): %2").arg(*damage, path);
        if (!copy.isEmpty())
            message += QStringLiteral(". Kopyası: %1").arg(copy);
        throw ESystemError(message);
    }
    return IniFile(path, bytes);
}

// The INI file at `path` to be changed by the program: Database.Ini only when it is whole.
IniFile IniForWriting(const QString& path)
{
    if (path == DatabaseIniPath()) {
        if (std::optional<IniFile> ini = ExistingConnectionIni(path))
            return std::move(*ini);
    }
    return IniFile(path);
}

// Database.Ini as LoadConnectionParams reads it, and whether the site is new: the file
// must exist unless the site is new (IsNewSite).
struct ConnectionIni
{
    IniFile ini;
    bool newSite = false;
};

ConnectionIni ReadConnectionIni(const QString& path)
{
    CheckSiteFolder();
    if (std::optional<IniFile> ini = ExistingConnectionIni(path))
        return {std::move(*ini), false};
    if (!IsNewSite()) {
        throw ESystemError(
            QStringLiteral("Bağlantı ayarları dosyası bulunamadı: %1. Site klasöründe önceki bir "
                           "kurulumun dosyaları var; yeni veritabanı oluşturulmadı.")
                .arg(path));
    }
    return {IniFile(path), true};
}

// The empty company database of a new site, unless the file is there already (two
// terminals starting a new site together).
void CreateSiteDatabase(const QString& file)
{
    if (QFileInfo::exists(file))
        return;
    const ConnectionDescriptor descriptor = ConnectionDescriptor::ForFile(file);
    try {
        DialectFor(descriptor.backend).CreateDatabase(descriptor, QString());
    } catch (const EDatabaseError&) {
        if (!QFileInfo::exists(file))
            throw;
    }
}

// The database file a name in file mode means: a bare name ("AUTOLOG") is DB/<name>.db.
QString FileOfDatabase(const QString& dbName)
{
    const bool bareName = !dbName.contains(QLatin1Char('/')) && !dbName.contains(QLatin1Char('\\')) &&
                          !dbName.contains(QLatin1Char('.'));
    return bareName ? QStringLiteral("DB/") + dbName + QStringLiteral(".db") : dbName;
}

// These files may hold connection secrets, so they are kept readable by their owner only.
void WriteIniPath(const QString& path, const QString& section, const QString& key, const QString& value)
{
    IniFile ini = IniForWriting(path);
    ini.WriteString(IniName(section), IniName(key), value);
    ini.Save();
    // A connection setting written by the program takes effect at the next load.
    const std::optional<CachedConnectionParams>& cache = ConnectionParamsCache();
    if (cache && cache->iniPath == path)
        ForgetConnectionParams();
}

} // namespace

bool IsNewSite()
{
    if (!SiteFolderExists() || QFileInfo::exists(DatabaseIniPath()) || QFileInfo::exists(SiteKeyPath()))
        return false;
    const QDir databases(ResolveSitePath(QStringLiteral("DB")));
    return databases.entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Hidden).isEmpty();
}

QString DatabaseIniPath()
{
    return IniFilePath(ModuleNo == 64 ? QStringLiteral("DataMuh") : QStringLiteral("Database"));
}

QString ReadIniFile(const QString& file, const QString& section, const QString& key,
                    const QString& defaultValue)
{
    const QString path = IniFilePath(file);
    // Files whose name begins with "DATA" (Database.Ini, DataMuh.Ini) hold the connection
    // settings and are read fresh every time. Other files' values are cached under the file's path in place of a program
    // name, so they never meet a CONFIG setting of the same section and key.
    const bool cacheable = !TurkishUpper(file.trimmed()).startsWith(QStringLiteral("DATA"));
    const QString sectionName = IniName(section);
    const QString keyName = IniName(key);
    if (cacheable) {
        if (std::optional<QString> cached = ConfigCacheGet(sectionName, keyName, path))
            return *cached;
    }
    const QString value = ReadIniPath(path, section, key, defaultValue);
    if (cacheable && ConfigCacheActive)
        ConfigCachePut(sectionName, keyName, value, path);
    return value;
}

void WriteIniFile(const QString& file, const QString& section, const QString& key, const QString& value)
{
    WriteIniPath(IniFilePath(file), section, key, value);
}

QString ReadDatabaseIni(const QString& section, const QString& key, const QString& defaultValue)
{
    return ReadIniPath(DatabaseIniPath(), section, key, defaultValue);
}

void WriteDatabaseIni(const QString& section, const QString& key, const QString& value)
{
    WriteIniPath(DatabaseIniPath(), section, key, value);
}

QString ReadTnmIni(const QString& file, const QString& section, const QString& key,
                   const QString& defaultValue)
{
    return ReadTnmIniValues(file, {{section, key, defaultValue}}).constFirst();
}

QString TnmFilePath(const QString& file)
{
    return ResolveSitePath(QStringLiteral("Tnm/") + file + QStringLiteral(".Tnm"));
}

QStringList ReadTnmIniValues(const QString& file, const QList<TnmIniKey>& keys)
{
    const QString path = TnmFilePath(file);
    IniFile ini(path);
    QStringList values;
    bool written = false;
    for (const TnmIniKey& wanted : keys) {
        const QString sectionName = IniName(wanted.section);
        const QString keyName = IniName(wanted.key);
        const QString value = ini.ReadString(sectionName, keyName);
        if (!value.isEmpty() || (wanted.defaultValue.isEmpty() && ini.ValueExists(sectionName, keyName))) {
            values.append(value);
            continue;
        }
        ini.WriteString(sectionName, keyName, wanted.defaultValue);
        values.append(wanted.defaultValue);
        written = true;
    }
    if (written) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ini.Save();
    }
    return values;
}

void LoadConnectionParams()
{
    const QString iniPath = DatabaseIniPath();
    std::optional<CachedConnectionParams>& cache = ConnectionParamsCache();
    // Sites whose connection never changes while the program runs spare the file and the
    // password's unsealing before every connect.
    if (cache && cache->reuse && cache->iniPath == iniPath && cache->moduleSection == ModuleIniSection) {
        SqlServerMode = cache->serverMode;
        SqlServerName = cache->serverName;
        SqlLoginName = cache->loginName;
        PostgresCluster = cache->cluster;
        ProgramDateActive = cache->programDateActive;
        DatabaseName = cache->databaseName;
        SqlPassword = cache->password;
    } else {
        bool reuse = false;
        {
            ConnectionIni source = ReadConnectionIni(iniPath);
            const bool newSite = source.newSite;
            WriteBackReader ini(std::move(source.ini));
            SqlServerMode = ini.Read(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"),
                                     QStringLiteral("0")) == QLatin1String("1");
            reuse = ini.Read(QStringLiteral("Database"), QStringLiteral("Baglanti Bilgilerini Hafizadan Oku"),
                             QStringLiteral("0")) == QLatin1String("1");
            SqlServerName = ini.Read(kParamsSection, QStringLiteral("Server Name"), DefaultSqlServerName());
            SqlLoginName = ini.Read(kParamsSection, QStringLiteral("Login Name"), QStringLiteral("kavix"));
            PostgresCluster = ini.Read(kParamsSection, QStringLiteral("PostgreSQL Veritabanı"),
                                       QString::fromLatin1(kDefaultPostgresCluster));
            ProgramDateActive =
                ini.Read(QStringLiteral("Otel"), QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin"),
                         QStringLiteral("1")) == QLatin1String("1");
            if (SqlServerMode)
                DatabaseName = ini.Read(kParamsSection, QStringLiteral("Database Name"), QString());
            else
                DatabaseName = ini.Read(ModuleIniSection, QStringLiteral("Veri Tabanı Dosyası"),
                                        QStringLiteral("DB\\SORVANA.db"));
            if (newSite) {
                // Only here is a company database created unasked. Settings and database
                // come together: without the database the settings are taken back, so the
                // site stays new rather than naming a file that is not there.
                ini.Save();
                if (!SqlServerMode) {
                    try {
                        CreateSiteDatabase(ResolveSitePath(FileOfDatabase(DatabaseName)));
                    } catch (...) {
                        QFile::remove(iniPath);
                        throw;
                    }
                }
            } else {
                // A file the start then refuses (cut short, naming nothing usable) must stay
                // as it is; its missing keys are written once a start succeeds.
                HoldMissingKeys(iniPath, ini.Missing());
            }
        }
        // After the save above: the password may rewrite the file itself.
        SqlPassword = SqlServerMode ? SqlPasswordForLogin() : ReadSqlPassword();
        cache = CachedConnectionParams{.iniPath = iniPath,
                                       .moduleSection = ModuleIniSection,
                                       .reuse = reuse,
                                       .serverMode = SqlServerMode,
                                       .serverName = SqlServerName,
                                       .loginName = SqlLoginName,
                                       .cluster = PostgresCluster,
                                       .programDateActive = ProgramDateActive,
                                       .databaseName = DatabaseName,
                                       .password = SqlPassword};
    }
    // Connection strings never carry the password; this only says whether one is supplied.
    SqlPasswordPart = SqlPassword.isEmpty() ? QStringLiteral(";Persist Security Info=False;")
                                            : QStringLiteral(";Persist Security Info=True;");
}

void HoldConnectionDefaults()
{
    Held() = HeldDefaults{};
    Held().starting = true;
}

void DropHeldConnectionDefaults()
{
    Held() = HeldDefaults{};
}

void WriteHeldConnectionDefaults()
{
    HeldDefaults held = std::exchange(Held(), HeldDefaults{});
    if (held.keys.empty() && !held.unsealedPassword)
        return;
    try {
        // Read again: another terminal may have written the keys meanwhile.
        std::optional<IniFile> ini = ExistingConnectionIni(held.path.isEmpty() ? DatabaseIniPath() : held.path);
        if (!ini)
            return;
        for (const WriteBackReader::MissingKey& key : held.keys) {
            if (!ini->ValueExists(key.section, key.key))
                ini->WriteString(key.section, key.key, key.value);
        }
        // Sealed only while the file still holds the password this start connected with.
        if (held.unsealedPassword && UnsealedPasswordOf(*ini) == held.unsealedPassword)
            StoreSealed(*ini, *held.unsealedPassword);
        if (ini->Modified())
            ini->Save();
    } catch (const std::exception&) {
        // A file that cannot be written, or is no longer whole, is left as it is.
    }
}

void ForgetConnectionParams()
{
    ConnectionParamsCache().reset();
}

QStringList ListSqlInstances()
{
    return {};
}

QString DefaultSqlServerName()
{
    return {};
}

std::optional<QString> ScramblePassword(const QString& text, int offset)
{
    QString result;
    result.reserve(text.size() * 3);
    for (const QChar c : text) {
        const int value = int(c.unicode()) - offset;
        if (value < 0 || value > 999 || c.isSurrogate())
            return std::nullopt;
        // The last character's group comes first.
        result.prepend(QString::number(value).rightJustified(3, QLatin1Char('0')));
    }
    return result;
}

std::optional<QString> UnscramblePassword(const QString& text, int offset)
{
    if (text.size() % 3 != 0)
        return std::nullopt;
    QString result;
    result.reserve(text.size() / 3);
    for (qsizetype i = 0; i < text.size(); i += 3) {
        int value = 0;
        for (qsizetype j = i; j < i + 3; ++j) {
            const char16_t digit = text[j].unicode();
            if (digit < u'0' || digit > u'9')
                return std::nullopt;
            value = value * 10 + (digit - u'0');
        }
        const int code = value + offset;
        if (code < 0 || code > 0xFFFF || QChar::isSurrogate(char32_t(code)))
            return std::nullopt;
        result.prepend(QChar(char16_t(code)));
    }
    return result;
}

int PasswordScrambleOffset()
{
    try {
        return ScrambleOffsetOf(IniFile(DatabaseIniPath()));
    } catch (const std::exception&) {
        return kDefaultPasswordScrambleOffset;
    }
}

QString ReadSqlPassword()
{
    try {
        std::optional<IniFile> existing = ExistingConnectionIni(DatabaseIniPath());
        if (!existing)
            return {};
        IniFile& ini = *existing;
        const std::optional<QString> older = UnsealedPasswordOf(ini);
        if (older && Held().starting) {
            // A password typed in clear may be wrong: the one sealed stays until it connects.
            Held().unsealedPassword = older;
            return *older;
        }
        if (older) {
            try {
                StoreSealed(ini, *older);
                ini.Save();
            } catch (const std::exception&) {
                // The older keys stay; the next read tries again.
            }
            return *older;
        }
        const QString sealed = ini.ReadString(kParamsSection, kSealedKey);
        if (sealed.isEmpty())
            return {};
        return OpenSealed(sealed).value_or(QString());
    } catch (const std::exception&) {
        return {};
    }
}

QString SqlPasswordForLogin()
{
    const QString password = ReadSqlPassword();
    if (!password.isEmpty())
        return password;
    QString sealed;
    try {
        sealed = IniFile(DatabaseIniPath()).ReadString(kParamsSection, kSealedKey);
    } catch (const std::exception&) {
        return password;
    }
    // An empty password is never sealed: a sealed value that gives none could not be opened.
    if (sealed.isEmpty())
        return password;
    const QString keyPath = SiteKeyPath();
    if (!QFileInfo::exists(keyPath))
        throw ESystemError(
            QStringLiteral("Şifre anahtarı dosyası bulunamadı: %1. Database.Ini'deki SQL şifresi açılamıyor.").arg(keyPath));
    throw ESystemError(QStringLiteral("Şifre anahtarı dosyası (%1) Database.Ini'deki SQL şifresini açamıyor.").arg(keyPath));
}

void WriteSqlPassword(const QString& password)
{
    IniFile ini = IniForWriting(DatabaseIniPath());
    StoreSealed(ini, password);
    ini.Save();
    ForgetConnectionParams();
}

QString ConnectionStringFor(const QString& dbName)
{
    LoadConnectionParams();
    const QString database = dbName.isEmpty() ? DatabaseName : dbName;
    if (SqlLoginName.isEmpty() || database.isEmpty() || SqlServerName.isEmpty())
        return {};
    ConnectionDescriptor descriptor;
    descriptor.backend = SqlBackend::Postgres;
    descriptor.server = SqlServerName;
    descriptor.catalog = database;
    descriptor.user = SqlLoginName;
    descriptor.cluster =
        PostgresCluster.isEmpty() ? QString::fromLatin1(kDefaultPostgresCluster) : PostgresCluster;
    return descriptor.ToString();
}

QString FileDatabaseString(const QString& file)
{
    const ConnectionDescriptor descriptor = ConnectionDescriptor::ForFile(ResolveSitePath(file));
    CreateOwnerOnlyFolder(QFileInfo(descriptor.file).absolutePath());
    return descriptor.ToString();
}

QString DatabaseFileFor(const QString& dbName)
{
    if (SqlServerMode || dbName.isEmpty())
        return {};
    return ResolveSitePath(FileOfDatabase(dbName));
}

QString ConfiguredDatabaseProblem(const QString& dbName)
{
    const QString file = DatabaseFileFor(dbName);
    if (file.isEmpty())
        return {};
    // Opening a missing file would create an empty database in its place.
    if (!QFileInfo::exists(file))
        return QStringLiteral("Veritabanı dosyası bulunamadı: %1").arg(file);
    const ConnectionDescriptor descriptor = ConnectionDescriptor::ForFile(file);
    return DialectFor(descriptor.backend).ExistingDatabaseProblem(descriptor);
}

bool SetDatabaseConnection(TSorvanaDB& connection, const QString& dbName)
{
    connection.Close();
    if (SqlServerMode) {
        connection.SetConnectionString(ConnectionStringFor(dbName));
        connection.SetPassword(SqlPassword);
    } else if (!dbName.isEmpty()) {
        connection.SetConnectionString(FileDatabaseString(FileOfDatabase(dbName)));
    }
    return !connection.ConnectionString().isEmpty();
}

bool TestServerConnection(const QString& dbName)
{
    try {
        LoadConnectionParams();
        TSorvanaDB probe(QStringLiteral("TestServerConnection"));
        if (!SetDatabaseConnection(probe, dbName) || !probe.Descriptor())
            return false;
        return TSorvanaDB::DatabaseExists(*probe.Descriptor(), SqlPassword);
    } catch (...) {
        return false;
    }
}

QString DatabaseNameOfConnection(const TSorvanaDB& connection)
{
    const QString& text = connection.ConnectionString();
    if (text.isEmpty())
        return {};
    const QString database = connection.DefaultDatabase();
    if (!database.isEmpty())
        return database;
    QString source = DataSourceText(text).value_or(QString());
    source.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return source.mid(source.lastIndexOf(QLatin1Char('/')) + 1);
}

QString DataSourceOfMainConnection(const TSorvanaDB& db)
{
    const std::optional<QString> source =
        db.ConnectionString().isEmpty() ? std::nullopt : DataSourceText(db.ConnectionString());
    return source ? *source : QStringLiteral("No Database Selected");
}

QString ComputerName()
{
    return QSysInfo::machineHostName().left(50);
}
