#include "startup.h"

#include "appglobals.h"
#include "connectionparams.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "errorlogtexts.h"
#include "fakeservices.h"
#include "inifile.h"
#include "processes.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "sitefolder.h"
#include "sqldialect.h"
#include "sqlitepages.h"
#include "tabledefs.h"
#include "tdataset.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "tuserddset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------------------------------
// The status text.

struct CaptionCase
{
    const char* name;
    MainCaptionParts parts;
    QString expected;
};

MainCaptionParts Parts(const QString& company, const QString& branch, const QString& branches, bool server)
{
    MainCaptionParts parts;
    parts.programDate = QDate(2026, 3, 5);
    parts.user = u"ALI"_s;
    parts.userLevel = 3;
    parts.companyDbName = company;
    parts.branchCode = branch;
    parts.branchCodes = branches;
    parts.baseCurrency = u"TL"_s;
    parts.langCode = u"tr"_s;
    parts.serverMode = server;
    parts.defaultDatabase = u"OTEL2026"_s;
    parts.dataSource = u"/srv/kavix/DB/SORVANA.db"_s;
    parts.version = u"0.1"_s;
    return parts;
}

class MainCaption : public ::testing::TestWithParam<CaptionCase>
{
};

TEST_P(MainCaption, ComposesTheStatusText)
{
    EXPECT_EQ(MainCaptionText(GetParam().parts), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainCaption,
    ::testing::Values(
        CaptionCase{"CompanyWithBranch", Parts(u"FIRMA"_s, u"MRK"_s, {}, true),
                    u"05.03.2026 : ALI (3) Logged In FIRMA Branch : MRK TL tr"_s},
        CaptionCase{"CompanyAllBranches", Parts(u"FIRMA"_s, {}, {}, false),
                    u"05.03.2026 : ALI (3) Logged In FIRMA All Branches TL tr"_s},
        // A list of branches wins over the single branch.
        CaptionCase{"CompanyBranchList", Parts(u"FIRMA"_s, u"MRK"_s, u",MRK,SB2,"_s, false),
                    u"05.03.2026 : ALI (3) Logged In FIRMA Branches : ,MRK,SB2,TL tr"_s},
        CaptionCase{"ServerWithoutCompany", Parts({}, u"MRK"_s, {}, true),
                    u"05.03.2026 : ALI (3) Logged In OTEL2026 Branch : MRK  TL TR Ver : 0.1"_s},
        CaptionCase{"FileDatabase", Parts({}, u"MRK"_s, {}, false),
                    u"05.03.2026 : ALI (3) Logged In /srv/kavix/DB/SORVANA.db TL tr"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The skin.

struct SkinCase
{
    const char* name;
    QString theme;
    QDate today;
    bool rightToLeft;
    QString expected;
};

class SkinChoice : public ::testing::TestWithParam<SkinCase>
{
};

TEST_P(SkinChoice, FollowsThemeDayAndDirection)
{
    const SkinCase& c = GetParam();
    EXPECT_EQ(ChooseSkin(c.theme, c.today, c.rightToLeft), c.expected);
}

// 30 December 1899 is day 0; 1 January 2026 is day 46023 (46023 % 5 == 3).
INSTANTIATE_TEST_SUITE_P(
    Cases, SkinChoice,
    ::testing::Values(SkinCase{"DayZero", {}, QDate(1899, 12, 30), false, u"Caramel"_s},
                      SkinCase{"Remainder3", {}, QDate(2026, 1, 1), false, u"MoneyTwins"_s},
                      SkinCase{"Remainder4", {}, QDate(2026, 1, 2), false, u"Xmas2008Blue"_s},
                      SkinCase{"Remainder0", {}, QDate(2026, 1, 3), false, u"Caramel"_s},
                      SkinCase{"Remainder1", {}, QDate(2026, 1, 4), false, u"Lilian"_s},
                      SkinCase{"Remainder2", {}, QDate(2026, 1, 5), false, u"Office2010Blue"_s},
                      SkinCase{"ThemeWins", u"MoneyTwins"_s, QDate(2026, 1, 3), false, u"MoneyTwins"_s},
                      SkinCase{"NativeTheme", u"Native"_s, QDate(2026, 1, 3), false, u"Native"_s},
                      SkinCase{"RightToLeftHasNoSkin", u"Caramel"_s, QDate(2026, 1, 3), true, u"Native"_s},
                      SkinCase{"RightToLeftWithoutTheme", {}, QDate(2026, 1, 4), true, u"Native"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The system language.

struct LanguageCase
{
    const char* name;
    QString languageName;
    bool turkish;
};

class TurkishSystem : public ::testing::TestWithParam<LanguageCase>
{
};

TEST_P(TurkishSystem, RecognisesTheLanguageNames)
{
    EXPECT_EQ(IsTurkishLanguageName(GetParam().languageName), GetParam().turkish);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TurkishSystem,
    ::testing::Values(LanguageCase{"EnglishName", u"Turkish (Türkiye)"_s, true},
                      LanguageCase{"OlderEnglishName", u"Turkish (Turkey)"_s, true},
                      LanguageCase{"NativeName", u"Türkçe (Türkiye)"_s, true},
                      LanguageCase{"UpperCase", u"TÜRKÇE"_s, true},
                      LanguageCase{"CountryOnly", u"Kurdish (Turkey)"_s, true},
                      // The names are matched as written, not without case.
                      LanguageCase{"LowerCase", u"turkish"_s, false},
                      LanguageCase{"OtherLanguage", u"English (United States)"_s, false},
                      LanguageCase{"GermanForTurkey", u"Deutsch (Türkei)"_s, false},
                      LanguageCase{"Empty", QString(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemLanguage, NameIsShortAndDecidesTheSystem)
{
    const QString name = SystemLanguageName();
    EXPECT_LE(name.size(), 50);
    EXPECT_EQ(IsTurkishSystem(), IsTurkishLanguageName(name));
}

TEST(LoginName, IsTheOperatingSystemsUserCutTo30)
{
    const passwd* entry = getpwuid(geteuid());
    const QString expected = entry ? QString::fromLocal8Bit(entry->pw_name) : qEnvironmentVariable("USER");
    EXPECT_EQ(LoginUserName(), expected.left(30));
    EXPECT_FALSE(LoginUserName().isEmpty());
}

// ---------------------------------------------------------------------------------------
// The runner of the steps.

class StartupRunner : public ::testing::Test
{
protected:
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
    QStringList mRan;

    StartupStep Step(const QString& name, bool ignored, std::function<void()> failure = {})
    {
        return StartupStep{name, ignored, [this, name, failure] {
                               mRan.append(name);
                               if (failure)
                                   failure();
                           }};
    }
};

TEST_F(StartupRunner, IgnoredFailuresDoNotHoldUpTheStart)
{
    RunStartupSteps({Step(u"1"_s, false), Step(u"2"_s, true, [] { throw ESystemError(u"yok"_s); }),
                     Step(u"3"_s, true, [] { throw EAbort(); }), Step(u"4"_s, false)});
    EXPECT_EQ(mRan, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

struct RunnerFailure
{
    const char* name;
    std::function<void()> fail;
    // Empty: no message of the runner's own (the step showed its own or was cancelled).
    QString message;
};

class StartupRunnerFailure : public StartupRunner, public ::testing::WithParamInterface<RunnerFailure>
{
};

TEST_P(StartupRunnerFailure, StopsAtTheFailingStepWithOneMessage)
{
    const RunnerFailure& c = GetParam();
    EXPECT_THROW(RunStartupSteps({Step(u"1"_s, false), Step(u"2"_s, false, c.fail), Step(u"3"_s, false)}), EAbort);
    EXPECT_EQ(mRan, (QStringList{u"1"_s, u"2"_s})) << "the steps after the failure do not run";
    if (c.message.isEmpty()) {
        EXPECT_TRUE(mDialogs.Messages().isEmpty());
    } else {
        ASSERT_EQ(mDialogs.Messages().size(), 1);
        EXPECT_EQ(mDialogs.Messages()[0].kind, Dialogs::Kind::Error);
        EXPECT_EQ(mDialogs.Messages()[0].text, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupRunnerFailure,
    ::testing::Values(
        RunnerFailure{"SystemError", [] { throw ESystemError(u"Klasör oluşturulamadı"_s); },
                      u"Program başlatılamadı: Klasör oluşturulamadı"_s},
        RunnerFailure{"DatabaseError",
                      [] {
                          throw EDatabaseError(EDatabaseError::Kind::ConnectionFailed, u"Sunucuya ulaşılamadı"_s, {},
                                               u"SELECT 1"_s);
                      },
                      u"Program başlatılamadı: Sunucuya ulaşılamadı"_s},
        RunnerFailure{"OtherError", [] { throw std::runtime_error("bozuk"); }, u"Program başlatılamadı: bozuk"_s},
        RunnerFailure{"SilentAbort", [] { throw EAbort(); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The window system's look.

class ModuleLook : public ::testing::Test
{
protected:
    void SetUp() override { ResetAppGlobals(); }
    void TearDown() override { ResetAppGlobals(); }
    TFSDM mModule;
    FakeLook mLook;
};

TEST_F(ModuleLook, HintBalloonGoesToTheWindowSystem)
{
    const QList<HintBalloonRequest>& shown = mLook.balloons;
    const int& hidden = mLook.hidden;
    mModule.ShowHintBalloon(-1, -1, u"Mesaj Sistemi"_s, u" 3 Adet Okunmamış Mesajınız Var"_s, u"yok"_s, 10, 200);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].x, -1);
    EXPECT_EQ(shown[0].caption, u"Mesaj Sistemi"_s);
    EXPECT_EQ(shown[0].text, u" 3 Adet Okunmamış Mesajınız Var"_s);
    EXPECT_EQ(shown[0].seconds, 10);
    EXPECT_EQ(shown[0].maxWidth, 200);
    mModule.HintTimerTimer();
    EXPECT_EQ(hidden, 1);
}

// ---------------------------------------------------------------------------------------
// The start-up on real databases.

struct Setting
{
    QString section;
    QString key;
    QString value;
    friend bool operator==(const Setting&, const Setting&) = default;
};

void PrintTo(const Setting& s, std::ostream* os)
{
    *os << "[" << s.section.toStdString() << "] " << s.key.toStdString() << " = \"" << s.value.toStdString()
        << "\"";
}

// Every setting a first start reads, in the order it reads them, with its default.
std::vector<Setting> StartupSettings()
{
    return {
        {u"Excel"_s, u"Excelde Background Renkleri Kullan"_s, u"1"_s},
        {StationSection(u"Printer"_s), u"Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"_s,
         u"0"_s},
        {u"Menu"_s, u"Kullanıcı Tanımlı Raporlar Network User Name Gore"_s, u"0"_s},
        {u"Sistem"_s, u"Kullanılan konfigurasyon parametreleri ekranda gorunsun"_s, u"0"_s},
        {u"TL"_s, u"TL Kodu"_s, u"TL"_s},
        {u"TL"_s, u"Ana Para Birimi"_s, u"TL"_s},
        {u"Rapor Tasarım"_s, u"Raporlarken SQL i Filitreleri ile Birlikte Göster"_s, u"0"_s},
        {u"Sistem"_s, u"Ozel Yetkiniz Yok Mesajı"_s, {}},
        {u"Sistem"_s, u"Parametreleri Hafızada Tut"_s, u"1"_s},
        {u"DataSet"_s, u"Listelerde Std Kayit Sayisi"_s, u"1000"_s},
        {u"Sistem"_s, u"Log Tutma Aktif"_s, u"1"_s},
        {u"Sistem"_s, u"Form Adı Kaydet Modu"_s, u"0"_s},
        {u"Genel Tanimlar"_s, u"Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"_s, u"0"_s},
        {u"Rapor Tasarim"_s, u"Ekran Ciktisina Mudahale Edilemesin"_s, u"1"_s},
        {u"TL"_s, u"TL Std Kusurat"_s, u"2"_s},
        {u"Fatura"_s, u"Tutar alanlari kusurat basamak sayisi"_s, u"2"_s},
        {u"TL"_s, u"Borc Gosterim Simgesi"_s, u"B"_s},
        {u"TL"_s, u"Alacak Gosterim Simgesi"_s, u"A"_s},
        {u"Sistem"_s, u"MDI Sistem Std Olarak Aktif"_s, u"1"_s},
        {u"Sistem"_s, u"Erisimleri izle"_s, u"1"_s},
        {u"Sistem"_s, u"UZUNSQL Log tutma aktif"_s, u"0"_s},
        {u"Sistem"_s, u"UZUNSQL logu icin alt limit (3 sn.)"_s, u"3"_s},
        {u"Otel"_s, u"Hotel Database Name"_s, {}},
        {u"Sistem"_s, u"Ekranda Listeler Koyu Formatta Gorunsun"_s, u"0"_s},
        {u"Onburo Indexleri"_s, u"Iliskisel veritabani (Foreign Key) hatalarinin tumunde Duzeltme Ekrani Gelsin"_s,
         u"0"_s},
        {u"Genel"_s, u"Formlarda Turkce Aktif"_s, u"1"_s},
        {u"Gorunum"_s, u"Varsayilan Tema"_s, {}},
        // Before a login the user's theme key is the bare suffix; its default is the
        // skin controller's own skin.
        {u"Gorunum"_s, u" Tema"_s, u"VisualStudio2013Blue"_s},
        {u"EFaturaEnt"_s, u"Entegrator Kullaniliyor"_s, u"0"_s},
        {u"EFatura"_s, u"EFatura Calisma Yontemi (0=Yok,1=Entegrator,2=Portal,3=DirekEnt)"_s, u"0"_s},
        {u"Sistem"_s, u"Semsi Takvim Aktif"_s, u"0"_s},
    };
}

// The main data module started as the program body starts it, on the test database as
// Database.Ini names it, after the company and setup databases of the point of sale were
// built.
class StartupDb : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        PointIniAt(Backend() == SqlBackend::Sqlite ? QDir(TempPath()).filePath(Catalog() + u".db"_s) : Catalog());
        if (Backend() == SqlBackend::Postgres) {
            // The cluster's setup database is shared by every test running at the same
            // time; this test's start gets one of its own.
            const QString setup = ConnectionStringFor(u"KXS_"_s + Catalog());
            const QString password = TestPostgresServer()->password;
            Fsdm().DBSetup.BeforeConnect = [setup, password](TSorvanaDB& c) {
                c.SetConnectionString(setup);
                c.SetPassword(password);
            };
        }
        if (BuildsTablesFirst()) {
            CreateTablesOfForm(schema::CompanyTablesForModule(8), Fsdm().DB);
            CreateSetupDatabase();
        } else if (Backend() == SqlBackend::Sqlite) {
            // The new, empty file as the program makes it for a new site.
            Db().Close();
            const QString file = QDir(TempPath()).filePath(Catalog() + u".db"_s);
            ASSERT_TRUE(QFile::remove(file));
            MakeNewDatabaseFile(file);
        }
        Restart();
    }

    // False for a start on a new, empty database.
    virtual bool BuildsTablesFirst() const { return true; }

    static void MakeNewDatabaseFile(const QString& file)
    {
        DialectFor(SqlBackend::Sqlite).CreateDatabase(ConnectionDescriptor::ForFile(file), QString());
    }

    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void TearDown() override
    {
        if (!IsSkipped()) {
            Fsdm().DB.OnExecuted = nullptr;
            Fsdm().DBSetup.OnExecuted = nullptr;
        }
        FsdmTest::TearDown();
    }

    // Database.Ini as the site would have it for the test database.
    void PointIniAt(const QString& database, const QString& server = {})
    {
        if (Backend() == SqlBackend::Sqlite) {
            WriteDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"0"_s);
            WriteDatabaseIni(u"Hotel"_s, u"Veri Tabanı Dosyası"_s, database);
            return;
        }
        const ConnectionDescriptor pg = *TestPostgresServer();
        WriteDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"1"_s);
        WriteDatabaseIni(u"SQL Server Params"_s, u"Server Name"_s, server.isEmpty() ? pg.server : server);
        WriteDatabaseIni(u"SQL Server Params"_s, u"Login Name"_s, pg.user);
        WriteDatabaseIni(u"SQL Server Params"_s, u"PostgreSQL Veritabanı"_s, pg.cluster);
        WriteDatabaseIni(u"SQL Server Params"_s, u"Database Name"_s, database);
        if (!pg.password.isEmpty())
            WriteSqlPassword(pg.password);
    }

    // As a new run of the program: connections closed, the values the program body sets
    // and nothing else, caches empty.
    void Restart()
    {
        Fsdm().DataModuleDestroy();
        Fsdm().DBSetup.Close();
        ResetAppGlobals();
        ModuleIniSection = u"Hotel"_s;
        ProgName = u"KAVIX"_s;
        ModuleNo = 8;
        ConfigCacheClear();
        RightsCacheClear();
    }

    // A start of a site whose system password is not set asks for one; these starts
    // cancel that question, so the password stays unset.
    void Start()
    {
        mDialogs.QueueText(std::nullopt);
        Fsdm().DataModuleCreate();
    }

    std::vector<Setting> StoredSettings()
    {
        std::vector<Setting> rows;
        QSqlQuery q = Db().Exec(u"SELECT SECTIONSTR, KEYNAME, VALUESTR FROM CONFIG WHERE PROGNAME = ? ORDER BY CONFIGID"_s,
                                {u"KAVIX"_s});
        while (q.next())
            rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        return rows;
    }

    int Count(const QString& sql, const QVariantList& params = {})
    {
        return Db().Scalar(sql, params).toInt();
    }

    // Records the writing statements both connections run from now on ("UPDATE ERISIM").
    void RecordWrites(QStringList& into)
    {
        for (TSorvanaDB* db : {&Fsdm().DB, &Fsdm().DBSetup}) {
            db->OnExecuted = [&into, previous = db->OnExecuted](const QString& sql, qint64 ms) {
                if (previous)
                    previous(sql, ms);
                const QStringList words = sql.simplified().split(u' ');
                const QString verb = words.value(0).toUpper();
                static const QStringList writes{u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s, u"CREATE"_s,
                                                u"ALTER"_s,  u"DROP"_s,   u"MERGE"_s};
                if (!writes.contains(verb))
                    return;
                QString table = words.value(verb == u"UPDATE"_s ? 1 : 2);
                into.append(verb + u' ' + table.remove(u'"').remove(u'[').remove(u']').toUpper());
            };
        }
    }

    // Every connection of the test closed, so that a forked child opens its own.
    void CloseConnections()
    {
        Db().Close();
        Fsdm().DB.Close();
        Fsdm().DBSetup.Close();
    }

    // A terminal of the computer that started on the site and was killed: its running mark
    // stays behind. Returns its process id.
    pid_t StartAndKillATerminal()
    {
        CloseConnections();
        const pid_t child = fork();
        if (child == 0) {
            try {
                Start();
            } catch (...) {
                _exit(3);
            }
            raise(SIGKILL);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the terminal ended on its own";
        return child;
    }

    // The error log's notes of a start that found an unclean end and checked the files.
    QStringList UncleanEndNotes() const
    {
        QStringList notes = ErrorLogTexts(SitePath());
        notes.removeIf([](const QString& entry) {
            return !entry.startsWith(u"Program bu veritabanında düzgün kapanmadı (işlem "_s);
        });
        return notes;
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
    FakeLook mLook;
    QStringList& mSkins = mLook.skins;
};

TEST_P(StartupDb, FirstStartCreatesEverySettingWithItsDefaultInOrder)
{
    Start();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u" | "_s).toStdString();

    const std::vector<Setting> stored = StoredSettings();
    auto from = stored.begin();
    for (const Setting& expected : StartupSettings()) {
        const auto found = std::find_if(stored.begin(), stored.end(), [&](const Setting& s) {
            return s.section == expected.section && s.key == expected.key;
        });
        ASSERT_NE(found, stored.end()) << "missing: " << ::testing::PrintToString(expected);
        EXPECT_EQ(*found, expected);
        EXPECT_TRUE(found >= from) << "read out of order: " << ::testing::PrintToString(expected);
        from = found;
    }
}

TEST_P(StartupDb, FirstStartSetsTheProcessValues)
{
    RightsActive = false;
    Start();
    EXPECT_TRUE(RightsActive);
    EXPECT_TRUE(ConfigCacheActive);
    EXPECT_EQ(RightsFormColumn, u" FORM "_s);
    EXPECT_EQ(SqlInstanceName, u"PASCFDCT"_s);
    EXPECT_EQ(RprFolderName, u"RPR"_s);
    EXPECT_EQ(StdRecordCount, u"1000"_s);
    EXPECT_EQ(OutputType, 0);
    EXPECT_EQ(LocalCurrency, u"TL"_s);
    EXPECT_EQ(BaseCurrency, u"TL"_s);
    EXPECT_DOUBLE_EQ(BaseCurrencyRate, 1.0);
    EXPECT_EQ(LangCode, u"tr"_s);
    EXPECT_FALSE(TranslationActive);
    EXPECT_TRUE(AuditLogActive);
    EXPECT_TRUE(ScreenOutputReadOnly);
    EXPECT_TRUE(MdiActive);
    EXPECT_FALSE(ShowSqlWithFilters);
    EXPECT_FALSE(FormNameSaveMode);
    EXPECT_FALSE(TrialBalanceByDifference);
    EXPECT_FALSE(SlowSqlLogActive);
    EXPECT_EQ(SlowSqlMinSeconds, 3);
    EXPECT_FALSE(SolarCalendarActive);
    EXPECT_GE(InstanceColorIndex, 0);
    EXPECT_LT(InstanceColorIndex, 15);
    EXPECT_EQ(WindowsUserName, LoginUserName());
    EXPECT_TRUE(Fsdm().ExcelRprBackgroundColors);
    EXPECT_FALSE(Fsdm().GridContentBold);
    EXPECT_EQ(MenuFileName, SitePath() + u"/MNU/"_s + ComputerName() + u".MNU"_s);
    for (const QString& folder : {u"MNU"_s, u"RPR"_s, u"TSR"_s, u"Users"_s})
        EXPECT_TRUE(QFileInfo(QDir(SitePath()).filePath(folder)).isDir()) << folder.toStdString();
    EXPECT_EQ(mSkins, QStringList{u"VisualStudio2013Blue"_s});
    EXPECT_FALSE(Fsdm().NativeStyle);
}

TEST_P(StartupDb, FirstStartFillsTheTablesItNeeds)
{
    Start();
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM DOVIZ WHERE KODU = ?"_s, {u"TL"_s}).toString(), u"TURK LIRASI"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM PTARIH"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ERISIM WHERE USERID = 0 AND STATU = ?"_s, {u"P"_s}), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TDMENU"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TDCONNSTR"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM OTEL"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM LOGLISTESI"_s), Count(u"SELECT COUNT(*) FROM [LOG]"_s));
}

TEST_P(StartupDb, StartsAskForTheSystemPasswordUntilOneIsSet)
{
    // Cancelled: the start goes on, and what the password guards is refused.
    Start();
    EXPECT_EQ(mDialogs.Prompts(), QList<ScriptedDialogs::Prompt>{ScriptedDialogs::Prompt::Password});
    EXPECT_FALSE(SystemPasswordSet());
    EXPECT_FALSE(AskSystemPassword());
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Sistem şifresi henüz belirlenmedi."_s});

    // The next start asks again; the password typed twice is stored as its hash.
    Restart();
    mDialogs.Clear();
    mDialogs.QueueText(u"kasa-şifre"_s);
    mDialogs.QueueText(u"kasa-şifre"_s);
    Fsdm().DataModuleCreate();
    EXPECT_EQ(mDialogs.Prompts().size(), 2);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u" | "_s).toStdString();
    const QString stored = Db().Scalar(u"SELECT VALUESTR FROM CONFIG WHERE PROGNAME = 'KAVIX' AND "
                                       u"SECTIONSTR = 'Sistem' AND KEYNAME = ?"_s,
                                       {u"Sistem Şifresi"_s})
                               .toString();
    EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
    mDialogs.QueueText(u"kasa-şifre"_s);
    EXPECT_TRUE(AskSystemPassword());

    // Later starts ask nothing.
    Restart();
    mDialogs.Clear();
    Fsdm().DataModuleCreate();
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
}

TEST_P(StartupDb, SecondStartChangesNothing)
{
    Start();
    const std::vector<Setting> settings = StoredSettings();
    Restart();

    QStringList writes;
    RecordWrites(writes);
    Start();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u" | "_s).toStdString();
    // Only the terminal's access row is brought up to date.
    EXPECT_EQ(writes, QStringList{u"UPDATE ERISIM"_s});
    EXPECT_EQ(StoredSettings(), settings);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DOVIZ"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ERISIM"_s), 1);
}

TEST_P(StartupDb, LocalCurrencyIsUpperCaseAndSeededOnce)
{
    Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES (?, ?, ?, ?)"_s,
              {u"KAVIX"_s, u"TL"_s, u"TL Kodu"_s, u"tl"_s});
    Start();
    EXPECT_EQ(LocalCurrency, u"TL"_s);
    Restart();
    Start();
    QSqlQuery q = Db().Exec(u"SELECT KODU, ADI FROM DOVIZ"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"TL"_s) << "the code is written as it is held, in upper case";
    EXPECT_EQ(q.value(1).toString(), u"TURK LIRASI"_s);
    EXPECT_FALSE(q.next()) << "one row, however often the program starts";
}

TEST_P(StartupDb, AnExistingCurrencyRowIsLeftAlone)
{
    Db().Exec(u"INSERT INTO DOVIZ (KODU, ADI) VALUES (?, ?)"_s, {u"TL"_s, u"Türk Lirası"_s});
    Start();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DOVIZ"_s), 1);
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM DOVIZ"_s).toString(), u"Türk Lirası"_s);
}

TEST_P(StartupDb, StoredSettingsDecideTheProcessValues)
{
    const std::vector<Setting> stored{
        {u"Sistem"_s, u"Parametreleri Hafızada Tut"_s, u"0"_s},
        {u"DataSet"_s, u"Listelerde Std Kayit Sayisi"_s, u"250"_s},
        {StationSection(u"Printer"_s), u"Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"_s,
         u"x"_s},
        {u"Sistem"_s, u"MDI Sistem Std Olarak Aktif"_s, {}},
        {u"Sistem"_s, u"Semsi Takvim Aktif"_s, u"1"_s},
        {u"Sistem"_s, u"UZUNSQL logu icin alt limit (3 sn.)"_s, u"7"_s},
        {u"Excel"_s, u"Excelde Background Renkleri Kullan"_s, u"0"_s},
        {u"Sistem"_s, u"Ekranda Listeler Koyu Formatta Gorunsun"_s, u"1"_s},
        {u"Menu"_s, u"Kullanıcı Tanımlı Raporlar Network User Name Gore"_s, u"1"_s},
        {u"Gorunum"_s, u" Tema"_s, u"Lilian"_s},
    };
    for (const Setting& s : stored) {
        Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES (?, ?, ?, ?)"_s,
                  {u"KAVIX"_s, s.section, s.key, s.value});
    }
    Start();
    EXPECT_FALSE(ConfigCacheActive);
    EXPECT_TRUE(RightsActive) << "the rights switch does not depend on the cache setting";
    EXPECT_EQ(StdRecordCount, u"250"_s);
    EXPECT_EQ(OutputType, 0) << "a value that is no number counts 0";
    EXPECT_TRUE(MdiActive) << "an empty value counts as on";
    EXPECT_TRUE(SolarCalendarActive);
    EXPECT_EQ(SlowSqlMinSeconds, 7);
    EXPECT_FALSE(Fsdm().ExcelRprBackgroundColors);
    EXPECT_TRUE(Fsdm().GridContentBold);
    EXPECT_EQ(MenuFileName, SitePath() + u"/MNU/"_s + LoginUserName() + u".MNU"_s);
    EXPECT_EQ(mSkins, QStringList{u"Lilian"_s});
    EXPECT_EQ(Fsdm().SkinName, u"Lilian"_s);
}

TEST_P(StartupDb, FormOpenerSettingsAndTurkishWidgetTextsAreTakenAtTheStart)
{
    const std::vector<Setting> stored{
        {u"Sistem"_s, u"MDI Sistem Std Olarak Aktif"_s, u"0"_s},
        {u"Sistem"_s, u"Form Adı Kaydet Modu"_s, u"1"_s},
    };
    for (const Setting& s : stored) {
        Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES (?, ?, ?, ?)"_s,
                  {u"KAVIX"_s, s.section, s.key, s.value});
    }
    QDir().mkpath(QDir(SitePath()).filePath(u"DB"_s));
    QFile turkish(QDir(SitePath()).filePath(u"DB/Turkce.ini"_s));
    ASSERT_TRUE(turkish.open(QIODevice::WriteOnly));
    turkish.close();
    Start();
    EXPECT_FALSE(MdiActive);
    EXPECT_TRUE(FormNameSaveMode);
    ASSERT_EQ(mLook.localizers.size(), 1);
    EXPECT_TRUE(mLook.localizers[0].endsWith(u"Turkce.ini"_s, Qt::CaseInsensitive)) << mLook.localizers[0].toStdString();
}

TEST_P(StartupDb, FailedConnectionStopsWithOneMessageAndRightsOn)
{
    if (Backend() == SqlBackend::Sqlite)
        PointIniAt(QDir(SitePath()).filePath(u"Database.Ini/KAPALI.db"_s));
    else
        PointIniAt(Catalog(), u"127.0.0.1:1"_s);
    RightsActive = false;
    EXPECT_THROW(Start(), EAbort);
    ASSERT_EQ(mDialogs.Messages().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(mDialogs.Messages()[0].kind, Dialogs::Kind::Error);
    EXPECT_TRUE(mDialogs.Messages()[0].text.startsWith(u"Program başlatılamadı: "_s))
        << mDialogs.Messages()[0].text.toStdString();
    // The message names what could not be reached.
    EXPECT_TRUE(mDialogs.Messages()[0].text.contains(Backend() == SqlBackend::Sqlite ? u"KAPALI.db"_s
                                                                                      : u"127.0.0.1:1"_s))
        << mDialogs.Messages()[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(SitePath()).filePath(u"DB/SORVANA.db"_s)));
    EXPECT_TRUE(RightsActive) << "rights stay enforced after a failed start";
    // The error log names the step that failed.
    const QStringList log = ErrorLogTexts(SitePath());
    ASSERT_EQ(log.size(), 1) << log.join(u" | "_s).toStdString();
    EXPECT_TRUE(log[0].startsWith(u"Başlangıç adımı OpenDatabase: "_s)) << log[0].toStdString();
    // Nothing after the connection ran.
    EXPECT_TRUE(RightsFormColumn.isEmpty());
    EXPECT_TRUE(LocalCurrency.isEmpty());
    EXPECT_TRUE(mSkins.isEmpty());
    EXPECT_TRUE(StoredSettings().empty());
}

TEST_P(StartupDb, AnEmptyDatabaseGetsTheProgramsTablesOnTheFirstStart)
{
    const QString empty = u"KXE_"_s + Catalog();
    if (Backend() == SqlBackend::Sqlite) {
        // The empty database file the program makes; a missing one would stop the start.
        const QString file = QDir(TempPath()).filePath(empty + u".db"_s);
        MakeNewDatabaseFile(file);
        PointIniAt(file);
    } else {
        ConnectionStringFor(empty); // creates the empty schema
        PointIniAt(empty);
    }
    Start();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u" | "_s).toStdString();
    for (const QString& table : {u"CONFIG"_s, u"SAYACLAR"_s, u"ADISYON"_s, u"ADSSATIR"_s, u"GARSON"_s, u"MASALAR"_s})
        EXPECT_TRUE(TableExists(table)) << table.toStdString();
    EXPECT_TRUE(Fsdm().DatabaseGenelBakimYapilmali);
    EXPECT_GT(Fsdm().DB.Scalar(u"SELECT COUNT(*) FROM CONFIG"_s).toInt(), 0)
        << "the start's settings were written into the new tables";
}

// A company file that a failed copy, restore or sync left behind is never taken for a new
// database: the start stops as for a missing file, naming it, and nothing is created in it.
// A server keeps its own files; a schema without tables is a new one (above).
TEST_P(StartupDb, ACompanyFileThatIsNoDatabaseOfTheProgramStopsTheStart)
{
    if (Backend() == SqlBackend::Postgres)
        GTEST_SKIP() << "a server keeps its own files";
    const QString file = QDir(TempPath()).filePath(u"KXB_"_s + Catalog() + u".db"_s);
    // An SQLite database, but not one the program made: a table of something else.
    QByteArray foreign;
    {
        const QString other = QDir(TempPath()).filePath(u"yabanci.db"_s);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"yabanci"_s);
            db.setDatabaseName(other);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(u"CREATE TABLE NOTLAR (METIN TEXT)"_s));
            db.close();
        }
        QSqlDatabase::removeDatabase(u"yabanci"_s);
        foreign = Bytes(other);
        ASSERT_TRUE(foreign.startsWith(QByteArray("SQLite format 3\0", 16)));
    }
    struct Leftover
    {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    const Leftover leftovers[] = {
        {"empty", QByteArray(), u"Veritabanı dosyası boş: %1. Yedekten geri yükleyin."_s.arg(file)},
        {"no SQLite header", QByteArray("yarım kalmış kopya\n").repeated(300),
         u"Veritabanı dosyası bir SQLite veritabanı değil: %1. Yedekten geri yükleyin."_s.arg(file)},
        {"without the program's tables", foreign,
         u"Veritabanında programın tabloları yok: SQLite %1. Yedekten geri yükleyin."_s.arg(file)},
    };
    PointIniAt(file);
    for (const Leftover& leftover : leftovers) {
        SCOPED_TRACE(leftover.name);
        Restart();
        mDialogs.Clear();
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(out.write(leftover.bytes), leftover.bytes.size());
        }
        EXPECT_THROW(Start(), EAbort);
        Fsdm().DB.Close();
        ASSERT_EQ(mDialogs.Messages().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
        EXPECT_EQ(mDialogs.Messages()[0].text, u"Program başlatılamadı: "_s + leftover.message);
        EXPECT_EQ(Bytes(file), leftover.bytes) << "nothing is created in the file";
        const QStringList log = ErrorLogTexts(SitePath());
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().startsWith(u"Başlangıç adımı OpenDatabase: "_s)) << log.last().toStdString();
        EXPECT_TRUE(mSkins.isEmpty()) << "nothing after the connection ran";
    }
}

// Damage to the company file's own schema is told as the company file's, not as the setup
// file's that is attached to it.
TEST_P(StartupDb, ADamagedCompanySchemaNamesTheCompanyFile)
{
    if (Backend() == SqlBackend::Postgres)
        GTEST_SKIP() << "a server keeps its own files";
    const QString database = QDir(TempPath()).filePath(Catalog() + u".db"_s);
    Db().Close();
    {
        QFile file(database);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The schema's page after the file header, overwritten as a failing disk leaves it.
        ASSERT_TRUE(file.seek(100));
        QByteArray garbage(4096 - 100, '\0');
        for (qsizetype i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 131 + 7) % 251);
        ASSERT_EQ(file.write(garbage), garbage.size());
    }
    EXPECT_THROW(Start(), EAbort);
    ASSERT_EQ(mDialogs.Messages().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
    const QString text = mDialogs.Messages()[0].text;
    EXPECT_TRUE(text.contains(database)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"bozuk"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"VIDIVIZORU"_s)) << text.toStdString();
}

// Damage left after a clean end (a table's root page zeroed) is found by the check of the
// first start of the day, and a structure check that cannot read a table stops whoever ran it,
// naming the file and the table, and keeps none of its changes.
TEST_P(StartupDb, AnUnreadableTableAfterACleanEndStopsTheStart)
{
    if (Backend() == SqlBackend::Postgres)
        GTEST_SKIP() << "a server keeps its own files";
    const QString database = QDir(TempPath()).filePath(Catalog() + u".db"_s);
    Start();
    ASSERT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u" | "_s).toStdString();
    const qint64 root = Db().Scalar(u"SELECT rootpage FROM sqlite_master WHERE name = 'SAYACLAR'"_s).toLongLong();
    const qint64 pageSize = Db().Scalar(u"PRAGMA page_size"_s).toLongLong();
    ASSERT_GT(root, 1);
    Restart();
    CloseConnections();
    ASSERT_FALSE(QFileInfo::exists(database + u"-wal"_s));
    ASSERT_TRUE(ZeroSqlitePage(database, root, pageSize));
    const QByteArray damaged = Bytes(database);

    // The first start of the day checks the pages although the last end was clean.
    const QDir running(QDir(SitePath()).filePath(u"Running"_s));
    for (const QString& name : running.entryList({u".sound-*"_s}, QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::remove(running.filePath(name)));
    mDialogs.Clear();
    EXPECT_THROW(Start(), EAbort);
    ASSERT_EQ(mDialogs.Messages().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(mDialogs.Messages()[0].text,
              u"Program başlatılamadı: Veritabanı dosyası bozuk: %1. Yedekten geri yükleyin."_s.arg(database));
    EXPECT_TRUE(UncleanEndNotes().isEmpty());
    Restart();
    CloseConnections();
    EXPECT_EQ(Bytes(database), damaged) << "a refused start writes nothing";

    // The structure check itself, as a later start of the day runs it: stopped, by name.
    Fsdm().DB.Open();
    try {
        CreateTablesOfForm(schema::CompanyTablesForModule(8), Fsdm().DB);
        ADD_FAILURE() << "the check went on";
    } catch (const EUnreadableDatabase& error) {
        EXPECT_EQ(error.Message(),
                  u"Veritabanı okunamadı: %1: SAYACLAR tablosu okunamadı. Yedekten geri yükleyin."_s.arg(database));
    }
    CloseConnections();
    EXPECT_EQ(Bytes(database), damaged) << "the check writes nothing";
}

// A damaged setup file is named as itself.
TEST_P(StartupDb, ADamagedSetupFileNamesTheSetupFile)
{
    if (Backend() == SqlBackend::Postgres)
        GTEST_SKIP() << "a server keeps its own files";
    const QString setup = QDir(TempPath()).filePath(u"VIDIVIZORU.db"_s);
    ASSERT_TRUE(QFileInfo(setup).isFile());
    Db().Close();
    Fsdm().DBSetup.Close();
    {
        QFile file(setup);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(0));
        ASSERT_EQ(file.write(QByteArray(4096, 'x')), 4096);
    }
    EXPECT_THROW(Start(), EAbort);
    ASSERT_EQ(mDialogs.Messages().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
    const QString text = mDialogs.Messages()[0].text;
    EXPECT_TRUE(text.contains(setup)) << text.toStdString();
    EXPECT_FALSE(text.contains(QDir(TempPath()).filePath(Catalog() + u".db"_s))) << text.toStdString();
}

// A Database.Ini that cannot be the site's settings stops the start before any database is
// reached: the file stays as it was (a copy is kept), the configured database is not
// touched and no new one appears in the site folder.
TEST_P(StartupDb, ADamagedIniStopsTheStartAndChangesNothing)
{
    const QString ini = QDir(SitePath()).filePath(u"Database.Ini"_s);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    struct Damage
    {
        const char* name;
        QByteArray bytes;
    };
    const Damage damages[] = {
        {"emptied", QByteArray()},
        {"cut off", whole.left(whole.size() / 2 + 3)},
        {"overwritten", QByteArray(600, '\xFF') + QByteArray(3, '\0')},
    };
    int damaged = 0;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        Restart();
        mDialogs.Clear();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damage.bytes);
        file.close();
        if (IniFile::TextDamage(damage.bytes) == std::nullopt && !damage.bytes.isEmpty() &&
            IniFile(ini, damage.bytes).FirstStrayLine() == 0)
            continue; // cut at a line end: a whole file with keys missing, not a damaged one
        ++damaged;
        EXPECT_THROW(Start(), EAbort);
        ASSERT_EQ(mDialogs.Messages().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
        EXPECT_TRUE(mDialogs.Messages()[0].text.startsWith(
            u"Program başlatılamadı: Bağlantı ayarları dosyası bozuk ("_s))
            << mDialogs.Messages()[0].text.toStdString();
        EXPECT_TRUE(mDialogs.Messages()[0].text.contains(ini)) << mDialogs.Messages()[0].text.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), damage.bytes) << "nothing is written over the file";
        file.close();
        EXPECT_FALSE(QFileInfo::exists(QDir(SitePath()).filePath(u"DB/SORVANA.db"_s)));
        EXPECT_TRUE(StoredSettings().empty()) << "the configured database is not touched";
    }
    EXPECT_GE(damaged, 2);
    EXPECT_EQ(QDir(SitePath()).entryList({u"Database.Ini.bozuk-*"_s}, QDir::Files).size(), damaged);
    const QStringList log = ErrorLogTexts(SitePath());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith(u"Başlangıç adımı LoadConnectionParams: "_s))
        << log.last().toStdString();
}

// A Database.Ini cut short, which the start then refuses, stays as it was: its missing keys
// are written back with their defaults only by a start that succeeds.
TEST_P(StartupDb, ARefusedIniIsNeverWrittenBack)
{
    const QString ini = QDir(SitePath()).filePath(u"Database.Ini"_s);
    const QByteArray whole = Bytes(ini);
    const QByteArray reuseKey = u"Baglanti Bilgilerini Hafizadan Oku="_s.toUtf8();
    ASSERT_FALSE(whole.contains(reuseKey));
    QByteArray cut;
    if (Backend() == SqlBackend::Sqlite) {
        // In the middle of the database file's value.
        const QByteArray key = u"Veri Tabanı Dosyası="_s.toUtf8();
        const qsizetype at = whole.indexOf(key);
        ASSERT_GE(at, 0);
        const qsizetype end = whole.indexOf('\n', at);
        cut = whole.left(at + key.size() + ((end < 0 ? whole.size() : end) - at - key.size()) / 2);
    } else {
        // At the line end before the database name.
        const qsizetype at = whole.indexOf("Database Name=");
        ASSERT_GT(at, 0);
        cut = whole.left(at);
    }
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(cut);
    }
    EXPECT_THROW(Start(), EAbort);
    EXPECT_EQ(Bytes(ini), cut) << "a refused file is not written";
    EXPECT_TRUE(QDir(SitePath()).entryList({u"Database.Ini.bozuk-*"_s}, QDir::Files).isEmpty());

    Restart();
    mDialogs.Clear();
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(whole);
    }
    Start();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u" | "_s).toStdString();
    const QByteArray after = Bytes(ini);
    EXPECT_TRUE(after.startsWith(whole.left(whole.indexOf('\n') + 1))) << after.toStdString();
    EXPECT_TRUE(after.contains(reuseKey + '0')) << "a start that succeeds writes the missing keys";
}

// A login role of the test cluster that must give its password: a member of "kx_sifreliler",
// which the cluster's host rules (added once) make log in by password. Removed with the object.
class PasswordRole
{
public:
    PasswordRole(TSorvanaDB& admin, const QString& name, const QString& password) : mAdmin(admin), mName(name)
    {
        Run(u"DO $$ BEGIN CREATE ROLE kx_sifreliler NOLOGIN; EXCEPTION WHEN duplicate_object OR unique_violation "
            u"THEN NULL; END $$"_s);
        const QString hba = Value(u"SHOW hba_file"_s);
        const QString rules = Value(u"SELECT pg_read_file('%1')"_s.arg(hba));
        if (!rules.contains(u"+kx_sifreliler"_s)) {
            QStringList lines{u"local all +kx_sifreliler scram-sha-256"_s,
                              u"host all +kx_sifreliler 127.0.0.1/32 scram-sha-256"_s,
                              u"host all +kx_sifreliler ::1/128 scram-sha-256"_s};
            lines += rules.split(u'\n');
            QFile file(hba);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(lines.join(u'\n').toUtf8());
            file.close();
            Run(u"SELECT pg_reload_conf()"_s);
        }
        Run(u"CREATE ROLE %1 LOGIN SUPERUSER IN ROLE kx_sifreliler PASSWORD '%2'"_s.arg(name, password));
    }
    ~PasswordRole()
    {
        Run(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'"_s.arg(mName));
        // The tables a start made as this role stay, the test's own.
        Run(u"REASSIGN OWNED BY %1 TO CURRENT_USER"_s.arg(mName));
        Run(u"DROP OWNED BY %1"_s.arg(mName));
        Run(u"DROP ROLE IF EXISTS %1"_s.arg(mName));
    }
    PasswordRole(const PasswordRole&) = delete;
    PasswordRole& operator=(const PasswordRole&) = delete;

    void SetPassword(const QString& password) { Run(u"ALTER ROLE %1 PASSWORD '%2'"_s.arg(mName, password)); }

    // Whether the server has taken the rules: a wrong password is refused (tried a bounded
    // number of times, the reload being signalled to the server).
    bool Enforced(const ConnectionDescriptor& server)
    {
        ConnectionDescriptor login = server;
        login.user = mName;
        for (int attempt = 0; attempt < 200; ++attempt) {
            try {
                TSorvanaDB probe(u"PasswordProbe"_s);
                probe.SetConnectionString(login.ToString());
                probe.SetPassword(u"kesinlikle-yanlis"_s);
                probe.Open();
                probe.Close();
            } catch (const EDatabaseError& error) {
                if (error.ErrorKind() == EDatabaseError::Kind::LoginFailed)
                    return true;
            }
            QThread::msleep(25);
        }
        return false;
    }

private:
    // Administration the program never writes, sent to the server as it is.
    QSqlQuery Run(const QString& sql)
    {
        QSqlQuery query(mAdmin.Database());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return query;
    }
    QString Value(const QString& sql)
    {
        QSqlQuery query = Run(sql);
        return query.next() ? query.value(0).toString() : QString();
    }

    TSorvanaDB& mAdmin;
    QString mName;
};

// A start refused by the server writes nothing into Database.Ini: a new password typed there
// in clear is sealed in place of the kept one only once a start has connected with it, and
// the refusal says that the password was wrong.
TEST_P(StartupDb, ARefusedStartKeepsThePasswordThatLastWorked)
{
    if (Backend() == SqlBackend::Sqlite)
        GTEST_SKIP() << "an SQLite file has no login";
    const ConnectionDescriptor pg = *TestPostgresServer();
    const QString role = u"kx_pw_"_s + Catalog().toLower();
    PasswordRole login(Db(), role, u"dogru-1"_s);
    ASSERT_TRUE(login.Enforced(pg)) << "the cluster does not ask this role for a password";
    const QString ini = QDir(SitePath()).filePath(u"Database.Ini"_s);
    WriteDatabaseIni(u"SQL Server Params"_s, u"Login Name"_s, role);
    WriteSqlPassword(u"dogru-1"_s);
    Start();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u" | "_s).toStdString();

    // A wrong password typed in clear: the start says so and the file stays as it was.
    Restart();
    mDialogs.Clear();
    WriteDatabaseIni(u"SQL Server Params"_s, u"Numeric Pswd Encrypted"_s, u"yanlis-2"_s);
    const QByteArray typed = Bytes(ini);
    ForgetConnectionParams();
    EXPECT_THROW(Start(), EAbort);
    ASSERT_EQ(mDialogs.Errors().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(mDialogs.Errors()[0], u"Program başlatılamadı: Veritabanı sunucusu bağlantıyı reddetti: %1 "
                                    u"kullanıcısının şifresi hatalı."_s.arg(role));
    EXPECT_EQ(Bytes(ini), typed) << "a refused start writes nothing";

    // Without the wrong one, the kept password still works.
    IniFile edited(ini);
    edited.DeleteKey(u"SQL Server Params"_s, u"Numeric Pswd Encrypted"_s);
    edited.Save();
    Restart();
    mDialogs.Clear();
    ForgetConnectionParams();
    Start();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u" | "_s).toStdString();

    // A new password that connects is sealed once the start has succeeded.
    login.SetPassword(u"dogru-3"_s);
    WriteDatabaseIni(u"SQL Server Params"_s, u"Numeric Pswd Encrypted"_s, u"dogru-3"_s);
    Restart();
    mDialogs.Clear();
    ForgetConnectionParams();
    Start();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u" | "_s).toStdString();
    const QByteArray after = Bytes(ini);
    EXPECT_FALSE(after.contains("dogru-3")) << after.toStdString();
    EXPECT_FALSE(after.contains("Numeric Pswd Encrypted"));
    ForgetConnectionParams();
    EXPECT_EQ(ReadSqlPassword(), u"dogru-3"_s);

    // A start with no database named stops, and writes nothing either.
    Restart();
    mDialogs.Clear();
    WriteDatabaseIni(u"SQL Server Params"_s, u"Database Name"_s, QString());
    const QByteArray unnamed = Bytes(ini);
    ForgetConnectionParams();
    EXPECT_THROW(Start(), EAbort);
    EXPECT_EQ(Bytes(ini), unnamed);
    CloseConnections();
}

// Something else than PostgreSQL answering at the server's address is named as such, not
// taken for a refused login.
TEST_P(StartupDb, AServerThatIsNotPostgresIsNamed)
{
    if (Backend() == SqlBackend::Sqlite)
        GTEST_SKIP() << "an SQLite file has no server";
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // A web server's answer to whatever it is sent.
    std::thread web([listener] {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0)
            return;
        char request[64];
        (void)recv(client, request, sizeof request, 0);
        const char answer[] = "HTTP/1.1 400 Bad Request\r\n\r\n";
        (void)send(client, answer, sizeof answer - 1, MSG_NOSIGNAL);
        close(client);
    });
    const QString server = u"127.0.0.1:%1"_s.arg(ntohs(address.sin_port));
    const QString ini = QDir(SitePath()).filePath(u"Database.Ini"_s);
    PointIniAt(Catalog(), server);
    const QByteArray before = Bytes(ini);
    Restart();
    ForgetConnectionParams();
    EXPECT_THROW(Start(), EAbort);
    web.join();
    close(listener);
    ASSERT_EQ(mDialogs.Errors().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(mDialogs.Errors()[0],
              u"Program başlatılamadı: %1 adresinde yanıt veren sunucu bir PostgreSQL sunucusu değil."_s.arg(server));
    EXPECT_EQ(Bytes(ini), before);
}

// The site folder is its owner's only: one left open to others is narrowed at every start,
// with a note in the error log.
TEST_P(StartupDb, ASiteFolderOpenToOthersIsNarrowedAtTheStart)
{
    ASSERT_TRUE(QFile::setPermissions(SitePath(), QFileDevice::Permissions(0x7755)));
    Start();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u" | "_s).toStdString();
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(SitePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const auto notes = [this] {
        const QStringList log = ErrorLogTexts(SitePath());
        return int(std::count_if(log.begin(), log.end(), [](const QString& entry) {
            return entry.startsWith(u"Site klasörünün izinleri 755 idi, 700 yapıldı: "_s);
        }));
    };
    EXPECT_EQ(notes(), 1) << ErrorLogTexts(SitePath()).join(u" | "_s).toStdString();
    Restart();
    Start();
    EXPECT_EQ(notes(), 1) << "a folder that is narrow already gets no note";
}

// A configured database that is missing is never created in its place.
TEST_P(StartupDb, AMissingConfiguredDatabaseStopsTheStart)
{
    const QString missing = u"KXM_"_s + Catalog();
    const QString expected =
        Backend() == SqlBackend::Sqlite
            ? u"Veritabanı dosyası bulunamadı: %1"_s.arg(QDir(TempPath()).filePath(missing + u".db"_s))
            : u"Veritabanı bulunamadı: %1"_s.arg(missing);
    PointIniAt(Backend() == SqlBackend::Sqlite ? QDir(TempPath()).filePath(missing + u".db"_s) : missing);
    EXPECT_THROW(Start(), EAbort);
    ASSERT_EQ(mDialogs.Messages().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(mDialogs.Messages()[0].text, u"Program başlatılamadı: "_s + expected);
    if (Backend() == SqlBackend::Sqlite) {
        EXPECT_FALSE(QFileInfo::exists(QDir(TempPath()).filePath(missing + u".db"_s)));
    } else {
        const ConnectionDescriptor pg = *TestPostgresServer();
        ConnectionDescriptor schema = pg;
        schema.catalog = missing;
        EXPECT_FALSE(TSorvanaDB::DatabaseExists(schema, pg.password));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(SitePath()).filePath(u"DB/SORVANA.db"_s)));
}

// A site folder named by KAVIX_SITE that is missing (a share not mounted) stops the start
// and is not created, not even for the error log.
TEST_P(StartupDb, AMissingSiteFolderStopsTheStartAndIsNotCreated)
{
    const QString share = QDir(TempPath()).filePath(u"paylasim/kavix"_s);
    const QByteArray saved = qgetenv("KAVIX_SITE");
    const bool hadSite = qEnvironmentVariableIsSet("KAVIX_SITE");
    qputenv("KAVIX_SITE", QFile::encodeName(share));
    SetSiteFolder({});
    EXPECT_THROW(Start(), EAbort);
    SetSiteFolder(SitePath());
    if (hadSite)
        qputenv("KAVIX_SITE", saved);
    else
        qunsetenv("KAVIX_SITE");
    ASSERT_EQ(mDialogs.Messages().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(mDialogs.Messages()[0].text,
              u"Program başlatılamadı: Site klasörü bulunamadı: %1/ (KAVIX_SITE)"_s.arg(share));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(share).absolutePath()));
    EXPECT_TRUE(StoredSettings().empty());
}

// A site whose files an earlier version left in the rollback journal works in the write-ahead
// log after the start, the company file and the setup file attached to it alike, with every
// row kept; the other connections of the program open their files in the log too.
TEST_P(StartupDb, AStartPutsTheSitesFilesInTheLogWithTheirRowsKept)
{
    if (Backend() == SqlBackend::Postgres)
        GTEST_SKIP() << "a server keeps its own files";
    CloseConnections();
    // The company file, the setup file beside it and the setup connection's own.
    const QStringList files{QDir(TempPath()).filePath(Catalog() + u".db"_s),
                            QDir(TempPath()).filePath(u"VIDIVIZORU.db"_s),
                            QDir(SitePath()).filePath(u"DB/VIDIVIZORU.db"_s)};
    for (const QString& file : files) {
        ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        QSqlDatabase plain = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"eski"_s);
        plain.setDatabaseName(file);
        ASSERT_TRUE(plain.open());
        QSqlQuery q(plain);
        ASSERT_TRUE(q.exec(u"CREATE TABLE KALAN (ID INTEGER)"_s));
        ASSERT_TRUE(q.exec(u"WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 200) "
                           u"INSERT INTO KALAN SELECT I FROM N"_s));
        ASSERT_TRUE(q.exec(u"PRAGMA journal_mode = DELETE"_s) && q.next());
        ASSERT_EQ(q.value(0).toString(), u"delete"_s);
        q = QSqlQuery();
        plain.close();
        plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"eski"_s);
    }
    Start();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u" | "_s).toStdString();
    const auto journal = [](TSorvanaDB& db, const QString& schema) {
        QSqlQuery q = db.ExecNative(u"PRAGMA %1.journal_mode"_s.arg(schema));
        return q.next() ? q.value(0).toString() : QString();
    };
    EXPECT_EQ(journal(Fsdm().DB, u"main"_s), u"wal"_s);
    EXPECT_EQ(journal(Fsdm().DB, u"VIDIVIZORU"_s), u"wal"_s);
    EXPECT_EQ(journal(Fsdm().DBSetup, u"main"_s), u"wal"_s);
    EXPECT_EQ(journal(Fsdm().DBAutoLog, u"main"_s), u"wal"_s);
    const qint64 sum = 200 * 201 / 2;
    EXPECT_EQ(Fsdm().DB.Scalar(u"SELECT SUM(ID) FROM KALAN"_s).toLongLong(), sum);
    EXPECT_EQ(Fsdm().DB.Scalar(u"SELECT SUM(ID) FROM VIDIVIZORU.DBO.KALAN"_s).toLongLong(), sum);
    EXPECT_EQ(Fsdm().DBSetup.Scalar(u"SELECT SUM(ID) FROM KALAN"_s).toLongLong(), sum);
    CloseConnections();
    for (const QString& file : files) {
        const QByteArray header = StartupDb::Bytes(file).left(20);
        ASSERT_EQ(header.size(), 20);
        EXPECT_EQ(int(header[18]), 2) << "the log is kept in the file: " << file.toStdString();
    }
}

// After a terminal of the computer ended without its clean exit, the next start checks the
// SQLite files page by page: a file with damaged pages stops the start with a message naming
// it, before anything is read from it, and so does every start after it while the file stays
// damaged. A server checks its own pages.
TEST_P(StartupDb, ADamagedDatabaseFileStopsTheStartAfterAnUncleanEnd)
{
    const pid_t killed = StartAndKillATerminal();
    // Enough rows for the pages in the middle of the file to hold data.
    {
        TransactionScope transaction(Db());
        for (int i = 0; i < 3000; ++i) {
            Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES (?, ?, ?, ?)"_s,
                      {u"DOLGU"_s, u"Bölüm %1"_s.arg(i), u"Anahtar %1"_s.arg(i), QString(80, u'x')});
        }
        transaction.Commit();
    }
    const DatabaseFileCheck sound = Db().Dialect().CheckDatabaseFiles(Db(), 10000);
    EXPECT_EQ(sound.result, DatabaseFileCheck::Result::Sound) << sound.finding.toStdString();
    // A check that runs out of time says so and names the file it did not finish.
    const DatabaseFileCheck cut = Db().Dialect().CheckDatabaseFiles(Db(), 0);
    if (Backend() == SqlBackend::Sqlite) {
        EXPECT_EQ(cut.result, DatabaseFileCheck::Result::Unfinished);
        EXPECT_EQ(cut.file, QDir(TempPath()).filePath(Catalog() + u".db"_s));
    } else {
        EXPECT_EQ(cut.result, DatabaseFileCheck::Result::Sound);
    }
    if (Backend() == SqlBackend::Postgres) {
        Start();
        EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u" | "_s).toStdString();
        return;
    }
    const QString database = QDir(TempPath()).filePath(Catalog() + u".db"_s);
    // The last connection to close folds the log back into the file, where the damage goes.
    CloseConnections();
    ASSERT_FALSE(QFileInfo::exists(database + u"-wal"_s));
    {
        QFile file(database);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        const qint64 pages = file.size() / pageSize;
        ASSERT_GT(pages, 40);
        // Eight pages from the middle overwritten, as a failing disk leaves them.
        ASSERT_TRUE(file.seek(pages / 2 * pageSize));
        QByteArray garbage(8 * pageSize, '\0');
        for (qsizetype i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 131 + 7) % 251);
        ASSERT_EQ(file.write(garbage), garbage.size());
    }
    EXPECT_THROW(Start(), EAbort);
    ASSERT_EQ(mDialogs.Messages().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(
        mDialogs.Messages()[0].text,
        u"Program başlatılamadı: Veritabanı dosyası bozuk: %1. Yedekten geri yükleyin."_s.arg(database));
    // The engine's own finding is in the error log, not in the message.
    const QStringList log = ErrorLogTexts(SitePath());
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const QString& entry) {
        return entry.startsWith(u"Veritabanı dosyası bozuk: "_s + database + u" ("_s);
    })) << log.join(u" | "_s).toStdString();
    EXPECT_EQ(UncleanEndNotes(),
              QStringList{u"Program bu veritabanında düzgün kapanmadı (işlem %1): veritabanı dosyaları denetleniyor."_s.arg(
                  killed)});
    EXPECT_TRUE(mSkins.isEmpty()) << "nothing after the check ran";

    // The crash is not taken as dealt with while the file is damaged.
    Restart();
    mDialogs.Clear();
    EXPECT_THROW(Start(), EAbort);
    ASSERT_EQ(mDialogs.Messages().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(
        mDialogs.Messages()[0].text,
        u"Program başlatılamadı: Veritabanı dosyası bozuk: %1. Yedekten geri yükleyin."_s.arg(database));
    EXPECT_EQ(UncleanEndNotes().size(), 2);
}

// How the other terminals of the computer ended before a start.
enum class OtherEnd {
    Clean,        // left the program: its mark went with it
    Killed,       // killed while running: its mark stays
    StillRunning, // still running during the start, ending cleanly after it
};

struct UncleanEndCase
{
    const char* name;
    std::vector<OtherEnd> others;
    bool checked; // the start found an unclean end and checked the files
};

// The full check of the files costs seconds on a large file: besides the first start of the
// day, a start runs it when a terminal that worked on the same database ended without leaving
// the program, and each such end is dealt with once. One terminal's clean end never hides another's crash, and a terminal
// still running is no unclean end.
TEST_P(StartupDb, EveryUncleanEndIsCheckedOnce)
{
    const std::vector<UncleanEndCase> cases{
        {"NoOtherTerminal", {}, false},
        {"CleanEnd", {OtherEnd::Clean}, false},
        {"Killed", {OtherEnd::Killed}, true},
        {"TwoCleanEnds", {OtherEnd::Clean, OtherEnd::Clean}, false},
        {"OneOfTwoKilled", {OtherEnd::Clean, OtherEnd::Killed}, true},
        {"ARunningTerminal", {OtherEnd::StillRunning}, false},
        {"KilledBesideARunningOne", {OtherEnd::StillRunning, OtherEnd::Killed}, true},
    };
    for (const UncleanEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        CloseConnections();
        const qsizetype notesBefore = UncleanEndNotes().size();
        int started[2], release[2];
        ASSERT_EQ(pipe(started), 0);
        ASSERT_EQ(pipe(release), 0);
        std::vector<std::pair<pid_t, OtherEnd>> children;
        for (const OtherEnd end : c.others) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(started[0]);
                close(release[1]);
                try {
                    Start();
                } catch (...) {
                    _exit(3);
                }
                const char mark = 's';
                if (write(started[1], &mark, 1) != 1)
                    _exit(4);
                if (end == OtherEnd::Killed)
                    raise(SIGKILL);
                char go = 0;
                // Returns at end of file: when the parent closes its end.
                while (end == OtherEnd::StillRunning && read(release[0], &go, 1) > 0) {
                }
                Restart();
                _exit(0);
            }
            children.emplace_back(child, end);
        }
        close(started[1]);
        close(release[0]);
        char mark = 0;
        for (size_t i = 0; i < children.size(); ++i)
            ASSERT_EQ(read(started[0], &mark, 1), 1) << "a terminal did not start";
        close(started[0]);
        QStringList killed;
        for (const auto& [pid, end] : children) {
            if (end == OtherEnd::StillRunning)
                continue;
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_EQ(end == OtherEnd::Killed, WIFSIGNALED(status));
            if (end == OtherEnd::Killed)
                killed.append(QString::number(pid));
        }

        Start();
        EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u" | "_s).toStdString();
        const QStringList notes = UncleanEndNotes().mid(notesBefore);
        if (c.checked) {
            EXPECT_EQ(notes, QStringList{u"Program bu veritabanında düzgün kapanmadı (işlem %1): veritabanı dosyaları "
                                         u"denetleniyor."_s.arg(killed.join(u", "_s))});
        } else {
            EXPECT_EQ(notes, QStringList());
        }

        // The terminals still running end cleanly; the next start finds nothing to check.
        Restart();
        CloseConnections();
        close(release[1]);
        for (const auto& [pid, end] : children) {
            if (end != OtherEnd::StillRunning)
                continue;
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        Start();
        EXPECT_EQ(UncleanEndNotes().size(), notesBefore + notes.size()) << "an unclean end is dealt with once";
    }
}

struct ThemeCase
{
    const char* name;
    std::optional<QString> defaultTheme; // stored "Varsayilan Tema"; std::nullopt: no row
    std::optional<QString> userTheme;    // stored " Tema"
    bool rightToLeft;
    QString applied;
    QString storedUserTheme; // " Tema" after the set-up; empty: no row expected
};

// The look, decided through GorunumuAyarla on the started module.
TEST_P(StartupDb, ThemeSettingsDecideTheSkin)
{
    const QString today = SkinOfDay(QDate::currentDate());
    const std::vector<ThemeCase> cases{
        {"StoredSkin", std::nullopt, u"Caramel"_s, false, u"Caramel"_s, u"Caramel"_s},
        {"DefaultThemeForANewUser", u"MoneyTwins"_s, std::nullopt, false, u"MoneyTwins"_s, u"MoneyTwins"_s},
        {"EmptyThemeTakesTheDay", std::nullopt, QString(), false, today, QString()},
        {"NativeTheme", std::nullopt, u"Native"_s, false, u"Native"_s, u"Native"_s},
        {"RightToLeftReadsNothing", std::nullopt, std::nullopt, true, u"Native"_s, {}},
    };
    Start();
    for (const ThemeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Db().Exec(u"DELETE FROM CONFIG WHERE SECTIONSTR = ?"_s, {u"Gorunum"_s});
        auto store = [&](const QString& key, const std::optional<QString>& value) {
            if (value)
                Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES (?, ?, ?, ?)"_s,
                          {u"KAVIX"_s, u"Gorunum"_s, key, *value});
        };
        store(u"Varsayilan Tema"_s, c.defaultTheme);
        store(u" Tema"_s, c.userTheme);
        ConfigCacheClear();
        mSkins.clear();
        Fsdm().SkinName = u"VisualStudio2013Blue"_s;
        mLook.rightToLeft = c.rightToLeft;
        Fsdm().GorunumuAyarla();
        EXPECT_EQ(mSkins, QStringList{c.applied});
        EXPECT_EQ(Fsdm().NativeStyle, c.applied == u"Native"_s);
        EXPECT_EQ(Fsdm().SkinName, c.applied == u"Native"_s ? u"VisualStudio2013Blue"_s : c.applied);
        const QVariant stored = Db().Scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = ? AND KEYNAME = ?"_s,
                                            {u"Gorunum"_s, u" Tema"_s});
        if (c.rightToLeft)
            EXPECT_FALSE(stored.isValid()) << "a right-to-left program reads no theme";
        else
            EXPECT_EQ(stored.toString(), c.storedUserTheme);
    }
}

TEST_P(StartupDb, StatusTextOfTheStartedModuleGoesToPanel1)
{
    Start();
    QList<std::pair<QString, int>> shown;
    {
        FakeStatusLine statusLine([&](const QString& text, int panel) { shown.append({text, panel}); });
        Fsdm().SetMainCaption();
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].second, 1);
    const QString head = QDate::currentDate().toString(u"dd.MM.yyyy"_s) + u" :  (0) Logged In "_s;
    // Before a login: no user, level 0, no company chosen; the server names its database,
    // the file database its file.
    if (Backend() == SqlBackend::Sqlite)
        EXPECT_EQ(shown[0].first, head + QDir(TempPath()).filePath(Catalog() + u".db"_s) + u" TL tr"_s);
    else
        EXPECT_EQ(shown[0].first, head + Catalog() + u" All Branches  TL TR Ver : "_s);
}

KAVIX_BOTH_BACKENDS(StartupDb);

// Eight terminals started at once on a new, empty database (company and setup): each
// waits for the one building the tables and then finds them; none fails or logs a failure.
class EmptyStartupDb : public StartupDb
{
protected:
    bool BuildsTablesFirst() const override { return false; }
};

TEST_P(EmptyStartupDb, EightTerminalsStartingAtOnceBuildTheTablesOnce)
{
    constexpr int kTerminals = 8;
    ASSERT_FALSE(TableExists(u"CONFIG"_s));
    Db().Close();
    Fsdm().DB.Close();
    Fsdm().DBSetup.Close();
    const std::vector<int> results = RunInProcesses(kTerminals, [this](int) {
        try {
            Start();
        } catch (const EAbort&) {
            return 3;
        }
        return mDialogs.Messages().isEmpty() ? 0 : 4;
    });
    EXPECT_EQ(results, std::vector<int>(kTerminals, 0)) << "0: started without a message";
    EXPECT_EQ(ErrorLogTexts(SitePath()), QStringList());
    const std::vector<const schema::TableDef*> company = schema::CompanyTablesForModule(8);
    for (const schema::TableDef* table : company)
        EXPECT_TRUE(TableExists(QString::fromLatin1(table->name.data(), qsizetype(table->name.size()))));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM (SELECT SECTIONSTR, KEYNAME FROM CONFIG GROUP BY PROGNAME, SECTIONSTR, "
                    u"KEYNAME HAVING COUNT(*) > 1) T"_s),
              0);
    // A start after them changes nothing.
    QStringList writes;
    RecordWrites(writes);
    Start();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u" | "_s).toStdString();
    QStringList structure;
    for (const QString& write : std::as_const(writes)) {
        if (write.startsWith(u"CREATE"_s) || write.startsWith(u"ALTER"_s) || write.startsWith(u"DROP"_s))
            structure.append(write);
    }
    EXPECT_EQ(structure, QStringList());
}

KAVIX_BOTH_BACKENDS(EmptyStartupDb);

// ---------------------------------------------------------------------------------------
// The events of the module's tables.

class TableEvents : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm(schema::CompanyTablesForModule(8), Fsdm().DB);
        // The setup tables in a database of the test's own.
        const QString setup = ConnectionStringFor(u"KXS_"_s + Catalog());
        const QString password = TestPostgresServer() ? TestPostgresServer()->password : QString();
        Fsdm().DBSetup.BeforeConnect = [setup, password](TSorvanaDB& c) {
            c.SetConnectionString(setup);
            c.SetPassword(password);
        };
        std::vector<const schema::TableDef*> setupTables;
        for (const schema::TableDef* table : schema::Tables(schema::Database::Setup))
            setupTables.push_back(table);
        CreateTablesOfForm(setupTables, Fsdm().DBSetup);
    }

    void AddUser(const QString& code)
    {
        Db().Exec(u"INSERT INTO [USER] (KODU, ADI) VALUES (?, ?)"_s, {code, code});
        for (const QString& form : {u"STOK"_s, u"CARI"_s})
            Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE) VALUES (?, ?, 1)"_s, {code, form});
    }
    int Rows(const QString& table, const QString& code)
    {
        return Db().Scalar(u"SELECT COUNT(*) FROM %1 WHERE KODU = ?"_s.arg(table), {code}).toInt();
    }
    bool LocateUser(const QString& code)
    {
        Fsdm().tUser->Open();
        return Fsdm().tUser->Locate(u"KODU"_s, code);
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(TableEvents, NewUserGetsLevel7)
{
    Fsdm().tUser->Open();
    Fsdm().tUser->Append();
    EXPECT_EQ(Fsdm().tUser->FieldByName(u"YETKISI"_s).AsInteger(), 7);
    Fsdm().tUser->FieldByName(u"KODU"_s).SetAsString(u"YENI"_s);
    Fsdm().tUser->Post();
    EXPECT_EQ(Db().Scalar(u"SELECT YETKISI FROM [USER] WHERE KODU = ?"_s, {u"YENI"_s}).toInt(), 7);
}

TEST_P(TableEvents, DeletingAUserAnsweredNoKeepsUserAndRights)
{
    AddUser(u"AYSE"_s);
    ASSERT_TRUE(LocateUser(u"AYSE"_s));
    mDialogs.QueueConfirm(false);
    EXPECT_THROW(Fsdm().tUser->Delete(), EAbort);
    EXPECT_EQ(mDialogs.Questions(), QStringList{u"Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"_s});
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(mDialogs.Messages()[0].text, u"İşlem iptal Edildi"_s);
    EXPECT_EQ(Rows(u"[USER]"_s, u"AYSE"_s), 1);
    EXPECT_EQ(Rows(u"USERD"_s, u"AYSE"_s), 2);
    EXPECT_TRUE(Fsdm().tUser->Locate(u"KODU"_s, u"AYSE"_s)) << "the row stays in the dataset";
}

TEST_P(TableEvents, DeletingAUserTakesOnlyItsRights)
{
    AddUser(u"AYSE"_s);
    AddUser(u"MEHMET"_s);
    ASSERT_TRUE(LocateUser(u"AYSE"_s));
    mDialogs.QueueConfirm(true);
    Fsdm().tUser->Delete();
    EXPECT_EQ(Rows(u"[USER]"_s, u"AYSE"_s), 0);
    EXPECT_EQ(Rows(u"USERD"_s, u"AYSE"_s), 0);
    EXPECT_EQ(Rows(u"[USER]"_s, u"MEHMET"_s), 1);
    EXPECT_EQ(Rows(u"USERD"_s, u"MEHMET"_s), 2);
}

TEST_P(TableEvents, AFailedUserDeleteKeepsItsRights)
{
    AddUser(u"AYSE"_s);
    ASSERT_TRUE(LocateUser(u"AYSE"_s));
    // Another terminal deleted the user meanwhile: the delete finds no row and fails, and
    // the rights deleted before it come back with the rollback.
    Db().Exec(u"DELETE FROM [USER] WHERE KODU = ?"_s, {u"AYSE"_s});
    mDialogs.QueueConfirm(true);
    EXPECT_ANY_THROW(Fsdm().tUser->Delete());
    EXPECT_EQ(Rows(u"USERD"_s, u"AYSE"_s), 2);
    EXPECT_FALSE(Fsdm().DB.InTransaction());
}

TEST_P(TableEvents, HeldUserDeleteTakesItsRightsInTheBatch)
{
    AddUser(u"AYSE"_s);
    Fsdm().tUser->SetLockType(ltBatchOptimistic);
    ASSERT_TRUE(LocateUser(u"AYSE"_s));
    mDialogs.QueueConfirm(true);
    Fsdm().tUser->Delete();
    EXPECT_EQ(Rows(u"USERD"_s, u"AYSE"_s), 2) << "nothing is written before UpdateBatch";
    Fsdm().tUser->UpdateBatch();
    EXPECT_EQ(Rows(u"[USER]"_s, u"AYSE"_s), 0);
    EXPECT_EQ(Rows(u"USERD"_s, u"AYSE"_s), 0);
}

TEST_P(TableEvents, NewMessageIsFromTheUserNowAndUnread)
{
    Fsdm().User = u"ALI"_s;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    Fsdm().tMesaj->Open();
    Fsdm().tMesaj->Append();
    EXPECT_EQ(Fsdm().tMesaj->FieldByName(u"GONDEREN"_s).AsString(), u"ALI"_s);
    const QDateTime sent = Fsdm().tMesaj->FieldByName(u"TARIH"_s).AsDateTime();
    EXPECT_GE(sent, before);
    EXPECT_LE(sent, QDateTime::currentDateTime().addSecs(1));
    EXPECT_NE(sent.time(), QTime(0, 0)) << "the time of day is kept";
    EXPECT_FALSE(Fsdm().tMesaj->FieldByName(u"OKUNDU"_s).IsNull());
    EXPECT_EQ(Fsdm().tMesaj->FieldByName(u"OKUNDU"_s).AsInteger(), 0);
    Fsdm().tMesaj->Cancel();
}

TEST_P(TableEvents, CompaniesOfThisModuleOrNoneAreListed)
{
    for (const QVariant& module : {QVariant(), QVariant(8), QVariant(16)})
        Fsdm().DBSetup.Exec(u"INSERT INTO SIRKETLER (SIRKETADI, MODUL) VALUES (?, ?)"_s,
                            {u"Firma %1"_s.arg(module.isNull() ? u"-"_s : module.toString()), module});
    Fsdm().tSIRKETLER->eOrder = u"SIRKETADI"_s;
    Fsdm().tSIRKETLER->Open();
    QStringList names;
    for (Fsdm().tSIRKETLER->First(); !Fsdm().tSIRKETLER->Eof(); Fsdm().tSIRKETLER->Next())
        names.append(Fsdm().tSIRKETLER->FieldByName(u"SIRKETADI"_s).AsString());
    EXPECT_EQ(names, (QStringList{u"Firma -"_s, u"Firma 8"_s}));
}

TEST_P(TableEvents, BranchListFollowsTheBranchTable)
{
    Db().Exec(u"INSERT INTO SUBELER (SUBEID, SUBEKODU, SUBEADI) VALUES (1, 'MRK', N'Merkez')"_s);
    Db().Exec(u"INSERT INTO SUBELER (SUBEID, SUBEKODU, SUBEADI) VALUES (2, 'SHL', N'Sahil Şube')"_s);
    Fsdm().tSube->Open();
    EXPECT_EQ(Fsdm().repSubeSec, (QList<CheckListItem>{{u"Merkez"_s, u"MRK"_s, 1}, {u"Sahil Şube"_s, u"SHL"_s, 2}}));
    EXPECT_EQ(Fsdm().tSube->RecNo(), 1) << "the cursor stays on the first branch";

    Db().Exec(u"DELETE FROM SUBELER WHERE SUBEID = 1"_s);
    Fsdm().tSube->Close();
    Fsdm().tSube->Open();
    EXPECT_EQ(Fsdm().repSubeSec, (QList<CheckListItem>{{u"Sahil Şube"_s, u"SHL"_s, 2}}));
}

TEST_P(TableEvents, NewPlaceGetsTheLevelOfItsDataset)
{
    struct Level
    {
        TDDSet* dataSet;
        int level;
    };
    TFSDM& m = Fsdm();
    for (const Level& l : {Level{m.TULKE.get(), 1}, Level{m.TSEHIRLER.get(), 2}, Level{m.TILCE.get(), 3},
                           Level{m.TMAHALLE.get(), 4}, Level{m.TSEMT.get(), 5}}) {
        SCOPED_TRACE(l.dataSet->Name.toStdString());
        l.dataSet->Open();
        l.dataSet->Append();
        EXPECT_EQ(l.dataSet->FieldByName(u"REFTYPE"_s).AsInteger(), l.level);
        l.dataSet->FieldByName(u"NAME"_s).SetAsString(u"Yer %1"_s.arg(l.level));
        l.dataSet->Post();
    }
    // Each level hangs under the row of the level above.
    const QVariant country = m.DBSetup.Scalar(u"SELECT ID FROM LOCATIONS WHERE REFTYPE = 1"_s);
    EXPECT_EQ(m.DBSetup.Scalar(u"SELECT REFID FROM LOCATIONS WHERE REFTYPE = 2"_s).toInt(), country.toInt());
    EXPECT_EQ(m.DBSetup.Scalar(u"SELECT COUNT(*) FROM LOCATIONS WHERE REFTYPE = 5 AND REFID = "
                               u"(SELECT ID FROM LOCATIONS WHERE REFTYPE = 3)"_s)
                  .toInt(),
              1);

    // A design has no level column: its new rows are left as they are.
    m.TDESIGNES->Open();
    m.TDESIGNES->Append();
    EXPECT_EQ(m.TDESIGNES->State(), dsInsert);
    m.TDESIGNES->Cancel();
}

TEST_P(TableEvents, ExportFieldCountIsNotShown)
{
    Fsdm().ExcelRprGetFieldCount(12);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

KAVIX_BOTH_BACKENDS(TableEvents);

} // namespace
