#include "appglobals.h"
#include "connectionparams.h"
#include "dbtest.h"
#include "eabort.h"
#include "inifile.h"
#include "sitefolder.h"
#include "tnmini.h"
#include "tsorvanadb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr auto kModeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

const QString kParams = QStringLiteral("SQL Server Params");

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QFileDevice::Permissions Mode(const QString& path)
{
    return QFile::permissions(path) & kModeBits;
}

class ConnectionParamsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAppGlobals();
        ForgetConnectionParams();
        ASSERT_TRUE(mTemp.isValid());
        mSite = mTemp.path() + QLatin1Char('/');
        SetSiteFolder(mTemp.path());
    }
    void TearDown() override
    {
        ForgetConnectionParams();
        SetSiteFolder({});
    }

    QString SitePath(const QString& name) const { return mSite + name; }
    void WriteIni(const QString& name, const QString& text) { WriteBytes(SitePath(name), text.toUtf8()); }
    QString IniText(const QString& name = QStringLiteral("Database.Ini")) const
    {
        return QString::fromUtf8(ReadBytes(SitePath(name)));
    }

    QTemporaryDir mTemp;
    QString mSite;
};

TEST_F(ConnectionParamsTest, FirstRunWritesDefaultsForTheFileDatabase)
{
    ModuleIniSection = QStringLiteral("Hotel");
    LoadConnectionParams();

    EXPECT_FALSE(SqlServerMode);
    EXPECT_EQ(SqlServerName, QString());
    EXPECT_EQ(SqlLoginName, QStringLiteral("kavix"));
    EXPECT_EQ(PostgresCluster, QStringLiteral("kavix"));
    EXPECT_TRUE(ProgramDateActive);
    EXPECT_EQ(DatabaseName, QStringLiteral("DB\\SORVANA.db"));
    EXPECT_EQ(SqlPassword, QString());
    EXPECT_EQ(SqlPasswordPart, QStringLiteral(";Persist Security Info=False;"));

    const QString expected = QStringLiteral("[Database]\n"
                                            "SQL Server 2000=0\n"
                                            "Baglanti Bilgilerini Hafizadan Oku=0\n"
                                            "[SQL Server Params]\n"
                                            "Server Name=\n"
                                            "Login Name=kavix\n"
                                            "PostgreSQL Veritabanı=kavix\n"
                                            "[Otel]\n"
                                            "Program Tarihi Gece Raporu Alınca Değişsin=1\n"
                                            "[Hotel]\n"
                                            "Veri Tabanı Dosyası=DB\\SORVANA.db\n");
    EXPECT_EQ(IniText().toStdString(), expected.toStdString());
    EXPECT_EQ(Mode(SitePath(QStringLiteral("Database.Ini"))), IniFile::OwnerOnly);

    EXPECT_TRUE(QFileInfo(SitePath(QStringLiteral("DB/SORVANA.db"))).isFile())
        << "a new site gets the empty company database its settings name";

    LoadConnectionParams();
    EXPECT_EQ(IniText(), expected) << "a second load finds every key and changes nothing";
}

TEST_F(ConnectionParamsTest, ServerModeReadsTheStoredValues)
{
    ModuleIniSection = QStringLiteral("Hotel");
    WriteIni(QStringLiteral("Database.Ini"),
             QStringLiteral("[Database]\n"
                            "SQL Server 2000=1\n"
                            "[SQL Server Params]\n"
                            "Server Name=db.otel:5433\n"
                            "Login Name=kasa\n"
                            "Database Name=OTEL2024\n"
                            "PostgreSQL Veritabanı=otelkume\n"
                            "[Otel]\n"
                            "Program Tarihi Gece Raporu Alınca Değişsin=0\n"));
    LoadConnectionParams();
    EXPECT_TRUE(SqlServerMode);
    EXPECT_EQ(SqlServerName, QStringLiteral("db.otel:5433"));
    EXPECT_EQ(SqlLoginName, QStringLiteral("kasa"));
    EXPECT_EQ(DatabaseName, QStringLiteral("OTEL2024"));
    EXPECT_EQ(PostgresCluster, QStringLiteral("otelkume"));
    EXPECT_FALSE(ProgramDateActive);
    EXPECT_FALSE(IniText().contains(QStringLiteral("Veri Tabanı Dosyası")))
        << "the file key is read in file mode only";

    EXPECT_EQ(ConnectionStringFor({}), QStringLiteral("Provider=QPSQL;Data Source=db.otel:5433;Initial "
                                                      "Catalog=OTEL2024;User ID=kasa;Cluster=otelkume"));
    EXPECT_EQ(ConnectionStringFor(QStringLiteral("VIDIVIZORU")),
              QStringLiteral("Provider=QPSQL;Data Source=db.otel:5433;Initial Catalog=VIDIVIZORU;User "
                             "ID=kasa;Cluster=otelkume"));
}

// Database.Ini of a server site; `server` also names the login, database and cluster.
QString ServerIni(const QString& reuse, const QString& server)
{
    return QStringLiteral("[Database]\n"
                          "SQL Server 2000=1\n"
                          "Baglanti Bilgilerini Hafizadan Oku=%1\n"
                          "[SQL Server Params]\n"
                          "Server Name=%2\n"
                          "Login Name=%2-kasa\n"
                          "Database Name=%2-db\n"
                          "PostgreSQL Veritabanı=%2-kume\n")
        .arg(reuse, server);
}

TEST_F(ConnectionParamsTest, TheSwitchDecidesWhetherTheSettingsAreReadAgain)
{
    struct Case
    {
        const char* name;
        const char* reuse;
        bool reused;
    };
    const Case cases[] = {
        {"on", "1", true},
        {"off", "0", false},
        {"empty", "", false},
        {"not a switch value", "Evet", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetConnectionParams();
        ModuleIniSection = QStringLiteral("Hotel");
        const QString reuse = QString::fromUtf8(c.reuse);
        WriteIni(QStringLiteral("Database.Ini"), ServerIni(reuse, QStringLiteral("eski")));
        WriteSqlPassword(QStringLiteral("ilk"));
        LoadConnectionParams();
        ASSERT_EQ(SqlServerName, QStringLiteral("eski"));
        ASSERT_EQ(SqlPassword, QStringLiteral("ilk"));

        // The file changes behind the running program, and a password is put in under the
        // older clear key, which a read would seal.
        WriteIni(QStringLiteral("Database.Ini"),
                 QStringLiteral("[Database]\nSQL Server 2000=0\nBaglanti Bilgilerini Hafizadan Oku=%1\n"
                                "[SQL Server Params]\nNumeric Pswd Encrypted=yeni\n[Hotel]\n"
                                "Veri Tabanı Dosyası=DB/YENI.db\n[Otel]\n"
                                "Program Tarihi Gece Raporu Alınca Değişsin=0\n")
                     .arg(reuse));
        const QByteArray changed = ReadBytes(SitePath(QStringLiteral("Database.Ini")));
        ResetAppGlobals();
        ModuleIniSection = QStringLiteral("Hotel");
        // The loads before each connect.
        LoadConnectionParams();
        LoadConnectionParams();

        if (c.reused) {
            EXPECT_TRUE(SqlServerMode);
            EXPECT_EQ(SqlServerName, QStringLiteral("eski"));
            EXPECT_EQ(SqlLoginName, QStringLiteral("eski-kasa"));
            EXPECT_EQ(DatabaseName, QStringLiteral("eski-db"));
            EXPECT_EQ(PostgresCluster, QStringLiteral("eski-kume"));
            EXPECT_TRUE(ProgramDateActive);
            EXPECT_EQ(SqlPassword, QStringLiteral("ilk"));
            EXPECT_EQ(SqlPasswordPart, QStringLiteral(";Persist Security Info=True;"));
            EXPECT_EQ(ReadBytes(SitePath(QStringLiteral("Database.Ini"))), changed)
                << "the file is not touched";
        } else {
            EXPECT_FALSE(SqlServerMode);
            EXPECT_EQ(DatabaseName, QStringLiteral("DB/YENI.db"));
            EXPECT_FALSE(ProgramDateActive);
            EXPECT_EQ(SqlPassword, QStringLiteral("yeni"));
            EXPECT_FALSE(IniText().contains(QStringLiteral("Numeric Pswd Encrypted")))
                << "the password was sealed";
        }
    }
}

TEST_F(ConnectionParamsTest, KeptSettingsGiveWayToTheProgramsOwnWritesAndToAnotherFile)
{
    ModuleIniSection = QStringLiteral("Hotel");
    WriteIni(QStringLiteral("Database.Ini"), ServerIni(QStringLiteral("1"), QStringLiteral("eski")));
    LoadConnectionParams();

    // Kept even when the file is gone; nothing writes it back.
    ASSERT_TRUE(QFile::remove(SitePath(QStringLiteral("Database.Ini"))));
    LoadConnectionParams();
    EXPECT_EQ(SqlServerName, QStringLiteral("eski"));
    EXPECT_FALSE(QFileInfo::exists(SitePath(QStringLiteral("Database.Ini"))));

    WriteIni(QStringLiteral("Database.Ini"), ServerIni(QStringLiteral("1"), QStringLiteral("eski")));
    LoadConnectionParams();
    WriteDatabaseIni(kParams, QStringLiteral("Server Name"), QStringLiteral("yeni"));
    LoadConnectionParams();
    EXPECT_EQ(SqlServerName, QStringLiteral("yeni")) << "WriteDatabaseIni";

    WriteIniFile(QStringLiteral("Database"), kParams, QStringLiteral("Login Name"),
                 QStringLiteral("yeni-kasa"));
    LoadConnectionParams();
    EXPECT_EQ(SqlLoginName, QStringLiteral("yeni-kasa")) << "WriteIniFile";

    WriteSqlPassword(QStringLiteral("iki"));
    LoadConnectionParams();
    EXPECT_EQ(SqlPassword, QStringLiteral("iki")) << "WriteSqlPassword";

    // Other files of the site do not end it.
    WriteIniFile(QStringLiteral("Ayar"), QStringLiteral("Kasa"), QStringLiteral("Yazıcı"),
                 QStringLiteral("LPT1"));
    WriteIni(QStringLiteral("Database.Ini"), ServerIni(QStringLiteral("1"), QStringLiteral("dosyada")));
    LoadConnectionParams();
    EXPECT_EQ(SqlServerName, QStringLiteral("yeni"));

    ForgetConnectionParams();
    LoadConnectionParams();
    EXPECT_EQ(SqlServerName, QStringLiteral("dosyada")) << "ForgetConnectionParams";

    // Another module section or another site folder is another file's settings.
    WriteIni(QStringLiteral("Database.Ini"),
             QStringLiteral("[Database]\nBaglanti Bilgilerini Hafizadan Oku=1\n"
                            "[Hotel]\nVeri Tabanı Dosyası=A.db\n[Muhasebe]\nVeri Tabanı Dosyası=B.db\n"));
    ForgetConnectionParams();
    LoadConnectionParams();
    EXPECT_EQ(DatabaseName, QStringLiteral("A.db"));
    ModuleIniSection = QStringLiteral("Muhasebe");
    LoadConnectionParams();
    EXPECT_EQ(DatabaseName, QStringLiteral("B.db"));

    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    SetSiteFolder(other.path());
    LoadConnectionParams();
    EXPECT_EQ(DatabaseName, QStringLiteral("DB\\SORVANA.db"));
    EXPECT_TRUE(QFileInfo::exists(other.filePath(QStringLiteral("Database.Ini"))));
}

TEST_F(ConnectionParamsTest, ConnectionStringIsEmptyWhenAPartIsMissing)
{
    struct Case
    {
        const char* name;
        const char* server;
        const char* login;
        const char* database;
        const char* dbName;
    };
    const Case cases[] = {
        {"no server", "", "kasa", "OTEL", ""},
        {"no login", "db.otel", "", "OTEL", ""},
        {"no database", "db.otel", "kasa", "", ""},
        {"no server, database given", "", "kasa", "", "OTEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(
            QStringLiteral("Database.Ini"),
            QStringLiteral("[Database]\nSQL Server 2000=1\n[SQL Server Params]\n"
                           "Server Name=%1\nLogin Name=%2\nDatabase Name=%3\n")
                .arg(QString::fromUtf8(c.server), QString::fromUtf8(c.login), QString::fromUtf8(c.database)));
        EXPECT_EQ(ConnectionStringFor(QString::fromUtf8(c.dbName)), QString());
    }
}

TEST_F(ConnectionParamsTest, ModuleSixtyFourUsesDataMuhOnly)
{
    WriteIni(QStringLiteral("Database.Ini"), QStringLiteral("[Database]\nSQL Server 2000=1\n"));
    const QByteArray before = ReadBytes(SitePath(QStringLiteral("Database.Ini")));
    ModuleNo = 64;
    ModuleIniSection = QStringLiteral("Muhasebe");

    EXPECT_EQ(DatabaseIniPath(), SitePath(QStringLiteral("DataMuh.Ini")));
    LoadConnectionParams();
    EXPECT_FALSE(SqlServerMode) << "Database.Ini must not be read";
    WriteDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"),
                     QStringLiteral("muh.sunucu"));
    EXPECT_EQ(ReadDatabaseIni(QStringLiteral("sql server params"), QStringLiteral("server name"), QString()),
              QStringLiteral("muh.sunucu"));
    WriteSqlPassword(QStringLiteral("muh"));
    EXPECT_EQ(ReadSqlPassword(), QStringLiteral("muh"));

    const QString muh = IniText(QStringLiteral("DataMuh.Ini"));
    EXPECT_TRUE(muh.contains(QStringLiteral("[Muhasebe]\nVeri Tabanı Dosyası=DB\\SORVANA.db")))
        << muh.toStdString();
    EXPECT_TRUE(muh.contains(QStringLiteral("Pswd Sealed=")));
    EXPECT_EQ(ReadBytes(SitePath(QStringLiteral("Database.Ini"))), before);
}

TEST_F(ConnectionParamsTest, ExistingFilesAreFoundWhateverTheirCase)
{
    WriteIni(QStringLiteral("DATABASE.INI"), QStringLiteral("[database]\nsql server 2000=1\n"));
    WriteBytes(SitePath(QStringLiteral("db/Sorvana.DB")), QByteArray());
    LoadConnectionParams();
    WriteHeldConnectionDefaults();
    EXPECT_TRUE(SqlServerMode);
    EXPECT_FALSE(QFileInfo::exists(SitePath(QStringLiteral("Database.Ini"))));
    EXPECT_TRUE(IniText(QStringLiteral("DATABASE.INI")).contains(QStringLiteral("Login Name=kavix")));

    EXPECT_EQ(FileDatabaseString(QStringLiteral("DB\\SORVANA.db")),
              QStringLiteral("Provider=QSQLITE;Data Source=") + SitePath(QStringLiteral("db/Sorvana.DB")));
}

TEST_F(ConnectionParamsTest, IniRoutinesWriteBackDefaultsAndReplaceEmptyNames)
{
    EXPECT_EQ(ReadIniFile(QStringLiteral("Ayar"), QStringLiteral("Kasa"), QStringLiteral("Yazıcı"),
                          QStringLiteral("LPT1")),
              QStringLiteral("LPT1"));
    EXPECT_EQ(ReadIniFile(QStringLiteral("Ayar"), QString(), QString(), QStringLiteral("x")),
              QStringLiteral("x"));
    EXPECT_EQ(ReadIniFile(QStringLiteral("Ayar"), QStringLiteral("Kasa"), QStringLiteral("yazıcı"),
                          QStringLiteral("COM1")),
              QStringLiteral("LPT1"))
        << "a stored value wins over a later default";
    WriteIniFile(QStringLiteral("Ayar"), QStringLiteral("Kasa"), QStringLiteral("Boş"), QString());
    EXPECT_EQ(ReadIniFile(QStringLiteral("Ayar"), QStringLiteral("Kasa"), QStringLiteral("Boş"),
                          QStringLiteral("dolu")),
              QString())
        << "a key stored empty is not missing";
    EXPECT_EQ(IniText(QStringLiteral("Ayar.Ini")),
              QStringLiteral("[Kasa]\nYazıcı=LPT1\nBoş=\n[XXX]\nXXX=x\n"));
    EXPECT_EQ(Mode(SitePath(QStringLiteral("Ayar.Ini"))), IniFile::OwnerOnly);
}

TEST_F(ConnectionParamsTest, ReadIniFileNeverThrows)
{
    // A file that cannot be read: the default, and the place is left alone. The connection
    // settings themselves are not guessed: their load stops.
    ASSERT_TRUE(QDir(mSite).mkdir(QStringLiteral("Database.Ini")));
    EXPECT_EQ(ReadDatabaseIni(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("varsayılan")),
              QStringLiteral("varsayılan"));
    EXPECT_THROW(LoadConnectionParams(), ESystemError);
    EXPECT_EQ(ReadSqlPassword(), QString());
    EXPECT_TRUE(QFileInfo(SitePath(QStringLiteral("Database.Ini"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(SitePath(QStringLiteral("DB"))));

    // A file that cannot be written (its link points into a missing folder): the value still comes back.
    ASSERT_TRUE(QFile::link(SitePath(QStringLiteral("yok/Ayar.Ini")), SitePath(QStringLiteral("Ayar.Ini"))));
    EXPECT_EQ(
        ReadIniFile(QStringLiteral("Ayar"), QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")),
        QStringLiteral("v"));
    EXPECT_THROW(
        WriteIniFile(QStringLiteral("Ayar"), QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")),
        ESystemError);
}

struct DamagedIniCase
{
    const char* name;
    QByteArray bytes;
    QString reason;
};

std::vector<DamagedIniCase> DamagedIniCases()
{
    const QByteArray whole = QStringLiteral("[Database]\n"
                                            "SQL Server 2000=1\n"
                                            "[SQL Server Params]\n"
                                            "Server Name=sunucu:5432\n"
                                            "Database Name=SORVANA\n")
                                 .toUtf8();
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : QString::fromUtf8(whole))
        utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2);
    QByteArray binary;
    for (int i = 0; i < 512; ++i)
        binary += char((i * 37) % 256);
    return {
        {"Empty", QByteArray(), QStringLiteral("boş")},
        {"Blank", QByteArray("\n  \r\n"), QStringLiteral("boş")},
        {"Binary", binary, QStringLiteral("ikili veri içeriyor")},
        {"Utf16", utf16, QStringLiteral("UTF-16 kodlu")},
        {"CutInAKey", whole.left(whole.indexOf("2000")), QStringLiteral("2. satır anlaşılamadı")},
        {"CutInAHeader", whole.left(whole.indexOf("Params")), QStringLiteral("3. satır anlaşılamadı")},
        {"Garbage", QByteArray("Lorem ipsum dolor sit amet\n"), QStringLiteral("1. satır anlaşılamadı")},
        {"NoConnectionSection", QByteArray("[Rapor Tasarim]\nRaporda Standart Unvan2=X\n"),
         QStringLiteral("bağlantı bölümleri yok")},
    };
}

class DamagedIni : public ConnectionParamsTest, public ::testing::WithParamInterface<DamagedIniCase>
{
};

// A Database.Ini that cannot be the site's settings stops the load with the reason and the
// file's name; it is not written over, a copy is kept once, and no database is created.
TEST_P(DamagedIni, StopsTheLoadAndKeepsTheFile)
{
    ModuleIniSection = QStringLiteral("Hotel");
    const DamagedIniCase& c = GetParam();
    const QString ini = SitePath(QStringLiteral("Database.Ini"));
    WriteBytes(ini, c.bytes);
    ASSERT_TRUE(QFile::setPermissions(ini, IniFile::OwnerOnly));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            LoadConnectionParams();
            FAIL() << "a damaged Database.Ini must stop the load";
        } catch (const ESystemError& e) {
            const QString expected =
                QStringLiteral("Bağlantı ayarları dosyası bozuk (%1): %2. Kopyası: ").arg(c.reason, ini);
            EXPECT_TRUE(e.Message().startsWith(expected)) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(ReadBytes(ini), c.bytes) << "nothing is written over the file";
    const QStringList copies =
        QDir(mSite).entryList({QStringLiteral("Database.Ini.bozuk-*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(copies.size(), 1) << "one copy per content, however often the start is tried";
    EXPECT_EQ(ReadBytes(SitePath(copies[0])), c.bytes);
    EXPECT_EQ(Mode(SitePath(copies[0])), IniFile::OwnerOnly);
    EXPECT_FALSE(QFileInfo::exists(SitePath(QStringLiteral("DB"))));

    // The program's own writes and reads leave it alone as well.
    EXPECT_ANY_THROW(WriteSqlPassword(QStringLiteral("gizli")));
    EXPECT_ANY_THROW(
        WriteDatabaseIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0")));
    EXPECT_EQ(ReadSqlPassword(), QString());
    EXPECT_EQ(ReadBytes(ini), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedIni, ::testing::ValuesIn(DamagedIniCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionParamsTest, AnIniWithMissingKeysStillGetsItsDefaults)
{
    ModuleIniSection = QStringLiteral("Hotel");
    WriteIni(QStringLiteral("Database.Ini"),
             QStringLiteral("; elle yazıldı\n[Hotel]\nVeri Tabanı Dosyası=DB\\OTEL.db\n"));
    WriteBytes(SitePath(QStringLiteral("DB/OTEL.db")), QByteArray());
    const QString before = IniText();
    LoadConnectionParams();
    EXPECT_FALSE(SqlServerMode);
    EXPECT_EQ(DatabaseName, QStringLiteral("DB\\OTEL.db"));
    // Written back only when a start has succeeded.
    EXPECT_EQ(IniText(), before);
    WriteHeldConnectionDefaults();
    EXPECT_TRUE(IniText().contains(QStringLiteral("SQL Server 2000=0"))) << IniText().toStdString();
    EXPECT_TRUE(IniText().startsWith(before)) << IniText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(SitePath(QStringLiteral("DB/SORVANA.db"))));
}

struct TraceCase
{
    const char* name;
    const char* trace; // a file of an earlier site
};

// Without Database.Ini a site is new only when nothing of an earlier one is there: its
// settings are then never guessed, and no database is created beside the old ones.
TEST_F(ConnectionParamsTest, AMissingIniOfAnEarlierSiteStopsTheLoad)
{
    ModuleIniSection = QStringLiteral("Hotel");
    const TraceCase cases[] = {
        {"SiteKey", ".kavix.key"},
        {"CompanyDatabase", "DB/OTEL.db"},
        {"DefaultDatabase", "DB/SORVANA.db"},
        {"SetupDatabaseInOtherCase", "db/VIDIVIZORU.DB"},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir site;
        ASSERT_TRUE(site.isValid());
        SetSiteFolder(site.path());
        const QString trace = QDir(site.path()).filePath(QString::fromUtf8(c.trace));
        WriteBytes(trace, QByteArray("x"));
        EXPECT_FALSE(IsNewSite());
        try {
            LoadConnectionParams();
            ADD_FAILURE() << "an earlier site without its settings must stop the load";
        } catch (const ESystemError& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Bağlantı ayarları dosyası bulunamadı: %1. Site klasöründe önceki "
                                     "bir kurulumun dosyaları var; yeni veritabanı oluşturulmadı.")
                          .arg(QDir(site.path()).filePath(QStringLiteral("Database.Ini"))));
        }
        EXPECT_EQ(QDir(site.path()).entryList(QDir::Files | QDir::Hidden).size(),
                  QString::fromUtf8(c.trace).contains(u'/') ? 0 : 1)
            << "no settings file is written";
        EXPECT_EQ(QDir(QFileInfo(trace).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
    SetSiteFolder(mTemp.path());
    EXPECT_TRUE(IsNewSite()) << "an empty folder is a new site";
}

TEST_F(ConnectionParamsTest, ANewSiteWhoseDatabaseCannotBeMadeKeepsNoSettings)
{
    ModuleIniSection = QStringLiteral("Hotel");
    // A file stands where the database folder should be.
    WriteBytes(SitePath(QStringLiteral("DB")), QByteArray());
    ASSERT_TRUE(IsNewSite());
    EXPECT_ANY_THROW(LoadConnectionParams());
    EXPECT_FALSE(QFileInfo::exists(SitePath(QStringLiteral("Database.Ini"))))
        << "settings naming a database that was not made would stop every later start";
    EXPECT_TRUE(IsNewSite());
}

TEST_F(ConnectionParamsTest, TnmValuesTreatEmptyAsMissing)
{
    WriteBytes(SitePath(QStringLiteral("tnm/adisyon.tnm")), QByteArray("[Baslik]\nSatir1=\nSatir2=OTEL\n"));
    EXPECT_EQ(ReadTnmIni(QStringLiteral("Adisyon"), QStringLiteral("Baslik"), QStringLiteral("Satir1"),
                         QStringLiteral("KASA")),
              QStringLiteral("KASA"));
    EXPECT_EQ(ReadTnmIni(QStringLiteral("Adisyon"), QStringLiteral("Baslik"), QStringLiteral("Satir2"),
                         QStringLiteral("KASA")),
              QStringLiteral("OTEL"));
    EXPECT_EQ(ReadTnmIni(QStringLiteral("Adisyon"), QString(), QStringLiteral("Satir3"), QStringLiteral("3")),
              QStringLiteral("3"));
    EXPECT_EQ(ReadBytes(SitePath(QStringLiteral("tnm/adisyon.tnm"))),
              QByteArray("[Baslik]\nSatir1=KASA\nSatir2=OTEL\n[XXX]\nSatir3=3\n"));

    EXPECT_EQ(
        ReadTnmIni(QStringLiteral("Yeni"), QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")),
        QStringLiteral("v"));
    EXPECT_EQ(ReadBytes(SitePath(QStringLiteral("tnm/Yeni.Tnm"))), QByteArray("[A]\nk=v\n"));
}

TEST_F(ConnectionParamsTest, TnmValuesReadTogetherAsOneByOne)
{
    const QByteArray stored("[Gorunum]\nBoyut=2\n[Max]\nBos=\n");
    const QList<TnmIniKey> keys = {{QStringLiteral("Gorunum"), QStringLiteral("Boyut"), QStringLiteral("1")},
                                   {QStringLiteral("Max"), QStringLiteral("Kayit"), QStringLiteral("500")},
                                   {QStringLiteral("Max"), QStringLiteral("Bos"), QString()},
                                   {QStringLiteral("Yeni"), QStringLiteral("Satir"), QStringLiteral("A")}};
    WriteBytes(SitePath(QStringLiteral("tnm/ayri.tnm")), stored);
    QStringList oneByOne;
    for (const TnmIniKey& key : keys)
        oneByOne.append(ReadTnmIni(QStringLiteral("Ayri"), key.section, key.key, key.defaultValue));
    WriteBytes(SitePath(QStringLiteral("tnm/birlikte.tnm")), stored);
    EXPECT_EQ(ReadTnmIniValues(QStringLiteral("Birlikte"), keys), oneByOne);
    EXPECT_EQ(oneByOne, (QStringList{QStringLiteral("2"), QStringLiteral("500"), QString(), QStringLiteral("A")}));
    EXPECT_EQ(ReadBytes(SitePath(QStringLiteral("tnm/birlikte.tnm"))),
              ReadBytes(SitePath(QStringLiteral("tnm/ayri.tnm"))));

    // Nothing missing: the file is left as it was.
    const QByteArray before = ReadBytes(SitePath(QStringLiteral("tnm/birlikte.tnm")));
    EXPECT_EQ(ReadTnmIniValues(QStringLiteral("Birlikte"), keys), oneByOne);
    EXPECT_EQ(ReadBytes(SitePath(QStringLiteral("tnm/birlikte.tnm"))), before);
}

TEST(PasswordScrambleTest, EveryRepresentableCodeRoundTrips)
{
    for (const int offset : {kDefaultPasswordScrambleOffset, 0, 45}) {
        SCOPED_TRACE(offset);
        QString all;
        QString expected;
        for (int value = 0; value <= 999; ++value) {
            all.append(QChar(char16_t(offset + value)));
            expected.prepend(QString::number(value).rightJustified(3, QLatin1Char('0')));
        }
        const std::optional<QString> scrambled = ScramblePassword(all, offset);
        ASSERT_TRUE(scrambled);
        EXPECT_EQ(*scrambled, expected);
        EXPECT_EQ(UnscramblePassword(*scrambled, offset), all);
    }
    EXPECT_EQ(ScramblePassword(QStringLiteral("ab"), 20), QStringLiteral("078077"));
    EXPECT_EQ(UnscramblePassword(QStringLiteral("078077"), 20), QStringLiteral("ab"));
    EXPECT_EQ(ScramblePassword(QString(), 20), QString());
    EXPECT_EQ(UnscramblePassword(QString(), 20), QString());
}

TEST(PasswordScrambleTest, RejectsWhatTheFormatCannotHold)
{
    const QString unscrambleCases[] = {
        QStringLiteral("07807"),  QStringLiteral("0780a7"), QStringLiteral(" 78077"),
        QStringLiteral("-78077"), QStringLiteral("٠٧٨٠٧٧"), QStringLiteral("078+77"),
    };
    for (const QString& text : unscrambleCases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(UnscramblePassword(text, 20), std::nullopt);
    }
    EXPECT_EQ(UnscramblePassword(QStringLiteral("000"), -1), std::nullopt) << "a code below zero";
    EXPECT_EQ(UnscramblePassword(QStringLiteral("999"), 0xFFFF), std::nullopt)
        << "a code above the character range";

    EXPECT_EQ(ScramblePassword(QString(QChar(char16_t(19))), 20), std::nullopt) << "below the offset";
    EXPECT_EQ(ScramblePassword(QString(QChar(char16_t(20 + 1000))), 20), std::nullopt)
        << "beyond three digits";
    EXPECT_EQ(ScramblePassword(QStringLiteral("a€"), 20), std::nullopt);
}

TEST_F(ConnectionParamsTest, ScrambleOffsetIsASettingWithoutWriteBack)
{
    EXPECT_EQ(PasswordScrambleOffset(), 20);
    EXPECT_FALSE(QFileInfo::exists(DatabaseIniPath()));
    const struct
    {
        const char* stored;
        int expected;
    } cases[] = {{"33", 33}, {"0", 0}, {"abc", 20}, {"-5", 20}, {"", 20}, {"999999", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteIni(QStringLiteral("Database.Ini"),
                 QStringLiteral("[SQL Server Params]\nPswd Offset=%1\n").arg(QString::fromUtf8(c.stored)));
        EXPECT_EQ(PasswordScrambleOffset(), c.expected);
    }

    WriteIni(QStringLiteral("Database.Ini"),
             QStringLiteral("[SQL Server Params]\nPswd Offset=33\nPswd Encrypted=%1\n")
                 .arg(*ScramblePassword(QStringLiteral("Kasa!9"), 33)));
    EXPECT_EQ(ReadSqlPassword(), QStringLiteral("Kasa!9"));
}

class SqlPasswordTest : public ConnectionParamsTest
{
protected:
    // Reads the password and checks that only its sealed form is left in the file.
    void ExpectMigrated(const QString& password)
    {
        EXPECT_EQ(ReadSqlPassword(), password);
        const IniFile ini(DatabaseIniPath());
        EXPECT_FALSE(ini.ReadString(kParams, QStringLiteral("Pswd Sealed")).isEmpty());
        EXPECT_FALSE(ini.ValueExists(kParams, QStringLiteral("Numeric Pswd Encrypted")));
        EXPECT_FALSE(ini.ValueExists(kParams, QStringLiteral("Pswd Encrypted")));
        const QByteArray bytes = ReadBytes(DatabaseIniPath());
        EXPECT_FALSE(bytes.contains(password.toUtf8())) << "the clear password is in the file";
        EXPECT_FALSE(bytes.contains(ScramblePassword(password, 20).value_or(QString()).toUtf8()));
        EXPECT_EQ(Mode(DatabaseIniPath()), IniFile::OwnerOnly);
        EXPECT_EQ(Mode(SitePath(QStringLiteral(".kavix.key"))), IniFile::OwnerOnly);
        EXPECT_EQ(ReadSqlPassword(), password) << "the sealed value reads back";
    }
};

TEST_F(SqlPasswordTest, ClearOlderKeyIsSealedAndRemoved)
{
    WriteIni(QStringLiteral("Database.Ini"), QStringLiteral("[SQL Server Params]\n"
                                                            "Server Name=db.otel\n"
                                                            "Numeric Pswd Encrypted=Gizli Şifre-42\n"
                                                            "Login Name=kasa\n"));
    ExpectMigrated(QStringLiteral("Gizli Şifre-42"));
    EXPECT_TRUE(
        IniText().startsWith(QStringLiteral("[SQL Server Params]\nServer Name=db.otel\nLogin Name=kasa\n")));

    LoadConnectionParams();
    EXPECT_EQ(SqlPassword, QStringLiteral("Gizli Şifre-42"));
    EXPECT_EQ(SqlPasswordPart, QStringLiteral(";Persist Security Info=True;"));
}

TEST_F(SqlPasswordTest, ScrambledOlderKeyIsReadAndMigrated)
{
    WriteIni(QStringLiteral("Database.Ini"), QStringLiteral("[SQL Server Params]\nPswd Encrypted=%1\n")
                                                 .arg(*ScramblePassword(QStringLiteral("s3cret!"), 20)));
    ExpectMigrated(QStringLiteral("s3cret!"));
}

TEST_F(SqlPasswordTest, ScrambledKeyWinsOverTheStaleClearKey)
{
    // Older programs changed only the scrambled key and left the clear one as it was.
    WriteIni(QStringLiteral("Database.Ini"),
             QStringLiteral("[SQL Server Params]\nNumeric Pswd Encrypted=eski\n"
                            "Pswd Encrypted=%1\n")
                 .arg(*ScramblePassword(QStringLiteral("yeni"), 20)));
    ExpectMigrated(QStringLiteral("yeni"));
}

TEST_F(SqlPasswordTest, OlderKeyWrittenAfterSealingReplacesTheSealedValue)
{
    WriteSqlPassword(QStringLiteral("ilk"));
    IniFile ini(DatabaseIniPath());
    ini.WriteString(kParams, QStringLiteral("Numeric Pswd Encrypted"), QStringLiteral("elle girilen"));
    ini.Save();
    ExpectMigrated(QStringLiteral("elle girilen"));
}

TEST_F(SqlPasswordTest, UnopenableSealedValueGivesNoPasswordAndStays)
{
    WriteSqlPassword(QStringLiteral("parola"));
    const QByteArray sealedFile = ReadBytes(DatabaseIniPath());

    // Another site's key.
    QFile::remove(SitePath(QStringLiteral(".kavix.key")));
    WriteBytes(SitePath(QStringLiteral(".kavix.key")), QByteArray(32, 'k'));
    EXPECT_EQ(ReadSqlPassword(), QString());
    // No key at all.
    QFile::remove(SitePath(QStringLiteral(".kavix.key")));
    EXPECT_EQ(ReadSqlPassword(), QString());
    EXPECT_EQ(ReadBytes(DatabaseIniPath()), sealedFile);

    for (const QString& garbage : {QStringLiteral("not base64!"), QStringLiteral("c2hvcnQ=")}) {
        WriteIni(QStringLiteral("Database.Ini"),
                 QStringLiteral("[SQL Server Params]\nPswd Sealed=%1\n").arg(garbage));
        EXPECT_EQ(ReadSqlPassword(), QString());
    }
}

TEST_F(SqlPasswordTest, SiteKeyIsOwnerOnlyAndNeverReplaced)
{
    const QString keyPath = SitePath(QStringLiteral(".kavix.key"));
    WriteSqlPassword(QStringLiteral("parola"));
    EXPECT_EQ(Mode(keyPath), IniFile::OwnerOnly);
    EXPECT_EQ(QFileInfo(keyPath).size(), 32);

    ASSERT_TRUE(
        QFile::setPermissions(keyPath, IniFile::OwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(ReadSqlPassword(), QStringLiteral("parola"));
    EXPECT_EQ(Mode(keyPath), IniFile::OwnerOnly) << "a key readable by others is tightened";

    // A damaged key is not silently replaced: that would make the site's sealed values unreadable for good.
    WriteBytes(keyPath, QByteArray("short"));
    EXPECT_THROW(WriteSqlPassword(QStringLiteral("yeni")), ESystemError);
    EXPECT_EQ(ReadBytes(keyPath), QByteArray("short"));
}

TEST_F(SqlPasswordTest, WritingSealsAndAnEmptyPasswordRemovesIt)
{
    WriteIni(QStringLiteral("Database.Ini"), QStringLiteral("[SQL Server Params]\nPswd Encrypted=%1\n")
                                                 .arg(*ScramblePassword(QStringLiteral("eski"), 20)));
    WriteSqlPassword(QStringLiteral("Yeni Şifre"));
    EXPECT_FALSE(IniText().contains(QStringLiteral("Pswd Encrypted=")));
    EXPECT_FALSE(ReadBytes(DatabaseIniPath()).contains(QStringLiteral("Yeni Şifre").toUtf8()));
    LoadConnectionParams();
    EXPECT_EQ(SqlPassword, QStringLiteral("Yeni Şifre"));

    const QString first = IniFile(DatabaseIniPath()).ReadString(kParams, QStringLiteral("Pswd Sealed"));
    WriteSqlPassword(QStringLiteral("Yeni Şifre"));
    EXPECT_NE(IniFile(DatabaseIniPath()).ReadString(kParams, QStringLiteral("Pswd Sealed")), first)
        << "every seal takes a fresh nonce";

    WriteSqlPassword(QString());
    EXPECT_FALSE(IniFile(DatabaseIniPath()).ValueExists(kParams, QStringLiteral("Pswd Sealed")));
    LoadConnectionParams();
    EXPECT_EQ(SqlPassword, QString());
    EXPECT_EQ(SqlPasswordPart, QStringLiteral(";Persist Security Info=False;"));
}

TEST_F(ConnectionParamsTest, FileModeConnectionsPointIntoTheSiteFolder)
{
    ModuleIniSection = QStringLiteral("Hotel");
    LoadConnectionParams();
    TSorvanaDB db(QStringLiteral("DB"));
    EXPECT_TRUE(SetDatabaseConnection(db, DatabaseName));
    EXPECT_EQ(db.ConnectionString(),
              QStringLiteral("Provider=QSQLITE;Data Source=") + SitePath(QStringLiteral("DB/SORVANA.db")));
    EXPECT_TRUE(QFileInfo(SitePath(QStringLiteral("DB"))).isDir());

    TSorvanaDB autoLog(QStringLiteral("DBAutoLog"));
    EXPECT_TRUE(SetDatabaseConnection(autoLog, QStringLiteral("AUTOLOG")));
    EXPECT_EQ(autoLog.ConnectionString(),
              QStringLiteral("Provider=QSQLITE;Data Source=") + SitePath(QStringLiteral("DB/AUTOLOG.db")));

    TSorvanaDB setup(QStringLiteral("DBSetup"));
    EXPECT_FALSE(SetDatabaseConnection(setup, QString()));
    EXPECT_EQ(setup.ConnectionString(), QString());
}

TEST_F(ConnectionParamsTest, ServerModeWithoutServerLeavesNoConnectionString)
{
    WriteIni(QStringLiteral("Database.Ini"), QStringLiteral("[Database]\nSQL Server 2000=1\n"));
    LoadConnectionParams();
    TSorvanaDB db(QStringLiteral("DB"));
    db.SetConnectionString(QStringLiteral("Provider=QSQLITE;Data Source=") +
                           SitePath(QStringLiteral("eski.db")));
    EXPECT_FALSE(SetDatabaseConnection(db, QStringLiteral("OTEL")));
    EXPECT_EQ(db.ConnectionString(), QString());
}

struct NameCase
{
    const char* connectionString;
    const char* databaseName;
    const char* dataSource;
};

TEST(ConnectionNamesTest, DatabaseNameAndDataSourceOfAConnection)
{
    const NameCase cases[] = {
        {"", "", "No Database Selected"},
        {"Provider=QPSQL;Data Source=db.otel:5432;Initial Catalog=OTEL;User ID=kasa;Cluster=kavix", "OTEL",
         "db.otel:5432"},
        {"Provider=QSQLITE;Data Source=/site/DB/SORVANA.db", "SORVANA", "/site/DB/SORVANA.db"},
        {"Provider=Other;Data Source=C:\\Prog\\DB\\SORVANA.MDB;Persist Security Info=False", "SORVANA.MDB",
         "C:\\Prog\\DB\\SORVANA.MDB"},
        {"Provider=Other;Data Source=/site/DB/KASA.db", "KASA.db", "/site/DB/KASA.db"},
        {"Provider=Other;Data Source=;User ID=x", "", ""},
        {"Provider=Other;User ID=x", "", "No Database Selected"},
    };
    int index = 0;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.connectionString);
        TSorvanaDB db(QStringLiteral("Names%1").arg(index++));
        db.SetConnectionString(QString::fromUtf8(c.connectionString));
        EXPECT_EQ(DatabaseNameOfConnection(db), QString::fromUtf8(c.databaseName));
        EXPECT_EQ(DataSourceOfMainConnection(db), QString::fromUtf8(c.dataSource));
    }
}

TEST(ComputerNameTest, IsTheHostNameCutToFiftyCharacters)
{
    const QString name = ComputerName();
    EXPECT_LE(name.size(), 50);
    EXPECT_TRUE(QSysInfo::machineHostName().startsWith(name));
    EXPECT_TRUE(ListSqlInstances().isEmpty());
    EXPECT_EQ(DefaultSqlServerName(), QString());
}

// The configured database is the one that opens, on both backends: a file under the site
// folder in file mode, a schema of the cluster in server mode.
class SetDatabaseConnectionTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ResetAppGlobals();
        ModuleIniSection = QStringLiteral("Hotel");
        SetSiteFolder(TempPath());
        Db().Exec(QStringLiteral("CREATE TABLE KASA (ID INT NOT NULL PRIMARY KEY, ADI VARCHAR(30))"));
        Db().Exec(QStringLiteral("INSERT INTO KASA (ID, ADI) VALUES (1, 'Bar Kasası')"));
    }
    void TearDown() override
    {
        SetSiteFolder({});
        DbTest::TearDown();
    }
};

TEST_P(SetDatabaseConnectionTest, OpensTheConfiguredDatabase)
{
    QString expected;
    if (Backend() == SqlBackend::Sqlite) {
        // The setting names the file in another case and with backslashes.
        IniFile ini(DatabaseIniPath());
        ini.WriteString(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
        ini.WriteString(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"),
                        QStringLiteral(".\\") + Catalog().toLower() + QStringLiteral(".DB"));
        ini.Save();
        expected = QStringLiteral("Provider=QSQLITE;Data Source=") +
                   QDir(TempPath()).filePath(Catalog() + QStringLiteral(".db"));
    } else {
        const ConnectionDescriptor server = *TestPostgresServer();
        IniFile ini(DatabaseIniPath());
        ini.WriteString(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"));
        ini.WriteString(kParams, QStringLiteral("Server Name"), server.server);
        ini.WriteString(kParams, QStringLiteral("Login Name"), server.user);
        ini.WriteString(kParams, QStringLiteral("Database Name"), Catalog());
        ini.WriteString(kParams, QStringLiteral("PostgreSQL Veritabanı"), server.cluster);
        ini.Save();
        WriteSqlPassword(server.password);
        expected = QStringLiteral("Provider=QPSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Cluster=%4")
                       .arg(server.server, Catalog(), server.user, server.cluster);
    }
    LoadConnectionParams();

    TSorvanaDB connection(QStringLiteral("DBConfigured"));
    ASSERT_TRUE(SetDatabaseConnection(connection, DatabaseName));
    EXPECT_EQ(connection.ConnectionString(), expected);
    EXPECT_FALSE(connection.ConnectionString().contains(QStringLiteral("Password"), Qt::CaseInsensitive));
    connection.Open();
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT ADI FROM KASA WHERE ID = 1")).toString(),
              QStringLiteral("Bar Kasası"));

    SetDatabaseConnection(connection, DatabaseName);
    EXPECT_FALSE(connection.Connected()) << "the connection is closed before it is pointed anywhere";
}

KAVIX_BOTH_BACKENDS(SetDatabaseConnectionTest);

} // namespace
