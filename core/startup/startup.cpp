#include "startup.h"

#include "appglobals.h"
#include "auditlog.h"
#include "businessroutines.h"
#include "connectionparams.h"
#include "datamoduleutils.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "fileutils.h"
#include "look.h"
#include "ownerfiles.h"
#include "runmarker.h"
#include "schemabuilder.h"
#include "settings.h"
#include "sitefolder.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "startupsettings.h"
#include "tfsdm.h"
#include "transactionlog.h"
#include "tsorvanadb.h"
#include "turkishtext.h"
#include "typedsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTextStream>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kLogListView =
    u" SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS TABLOADI,ICERIK1,KAYITNO,DEGISIKLIK FROM [LOG] "
    u"WITH(NOLOCK) "_s;

// How long the start-up checks the database files at most; a check cut short lets the start
// go on, with a note in the error log.
constexpr int kDatabaseCheckLimitMs = 10000;

// A damaged database file stops the start before anything reads or writes it. True when the
// files were found sound.
bool CheckDatabaseFiles(TSorvanaDB& db)
{
    const DatabaseFileCheck check = CheckDatabaseFilesLogged(db, kDatabaseCheckLimitMs);
    if (check.result == DatabaseFileCheck::Result::Damaged)
        throw ESystemError(u"Veritabanı dosyası bozuk: %1. Yedekten geri yükleyin."_s.arg(check.file));
    return check.result == DatabaseFileCheck::Result::Sound;
}

// The site folder must be there before anything is read or written in it. A site found
// beside the executable, as earlier versions kept it, is used where it is, with a note.
void CheckSite()
{
    CheckSiteFolder();
    const SiteLocation site = CurrentSiteLocation();
    // The site holds the connection password's key, the databases and the reports: no one
    // but its owner may read it, also when an older version or a copy left it wider. The
    // program's own folder is left as it is, since others may have to run the program.
    struct stat before {};
    if (site.origin != SiteOrigin::ProgramFolder && stat(QFile::encodeName(site.path).constData(), &before) == 0 &&
        (before.st_mode & 077) != 0) {
        const QString mode = QString::number(before.st_mode & 0777, 8);
        if (RestrictToOwner(site.path))
            SaveErrorLog(u"Site klasörünün izinleri %1 idi, 700 yapıldı: %2"_s.arg(mode, site.path));
        else
            SaveErrorLog(u"Site klasörü başkalarına açık (%1) ve daraltılamadı: %2"_s.arg(mode, site.path));
    }
    if (site.origin == SiteOrigin::ProgramFolder) {
        SaveErrorLog(u"Site programın klasöründe kullanılıyor: %1. Yeniden derleme veya kaldırma bu "
                     u"verileri silebilir; site klasörünü ~/.local/share/kavix altına taşıyın ya da "
                     u"KAVIX_SITE ile gösterin."_s.arg(site.path));
    }
}

QString DescribeCompanyDatabase(TSorvanaDB& db)
{
    return db.Descriptor() ? db.Dialect().DescribeDatabase(*db.Descriptor()) : DatabaseNameOfConnection(db);
}

// A full check reads every page of every file, seconds on a large one: it runs when a
// process that worked on the same database ended without its clean exit, and at the first
// start of each day, so that damage left after a clean exit is found within the day. The
// header, the program's mark and CONFIG are read at every start all the same
// (TakeCompanyDatabase). A damaged file keeps the markers, so the next start checks again.
void CheckDatabaseFilesAtStart(TFSDM& module)
{
    module.RunningMarker.reset();
    module.RunningMarker =
        std::make_unique<RunMarker>(QDir(SiteFolder()).filePath(u"Running"_s), DescribeCompanyDatabase(module.DB));
    const QStringList ended = module.RunningMarker->UncleanEnds();
    const QDate today = QDate::currentDate();
    if (ended.isEmpty()) {
        if (module.RunningMarker->LastSoundCheck() != today && CheckDatabaseFiles(module.DB))
            module.RunningMarker->NoteSoundCheck(today);
        return;
    }
    SaveErrorLog(u"Program bu veritabanında düzgün kapanmadı (işlem %1): veritabanı dosyaları denetleniyor."_s.arg(
        ended.join(u", "_s)));
    if (CheckDatabaseFiles(module.DB))
        module.RunningMarker->NoteSoundCheck(today);
    module.RunningMarker->ForgetUncleanEnds();
}

// Reads the stored settings of the program with one statement instead of one per key; a
// setting missing from the table is still created by its first read. A database without
// the program's tables (a new, empty one) stops the start as well.
void TakeCompanyDatabase(TFSDM& module)
{
    try {
        QSqlQuery query =
            module.DB.Exec(u"SELECT SECTIONSTR, KEYNAME, VALUESTR FROM CONFIG WHERE PROGNAME = ?"_s, {ProgName});
        while (query.next())
            ConfigCachePut(query.value(0).toString(), query.value(1).toString(), query.value(2).toString());
        return;
    } catch (const EDatabaseError&) {
    }
    if (TableExists(u"CONFIG"_s))
        return;
    // A file emptied or replaced by a failed copy, restore or sync is never filled with new
    // tables: the site's data would seem gone while its backup waits to be restored.
    if (!module.DB.Dialect().MayBuildInEmptyDatabase(module.DB)) {
        throw ESystemError(u"Veritabanında programın tabloları yok: %1. Yedekten geri yükleyin."_s.arg(
            DescribeCompanyDatabase(module.DB)));
    }
    // A new, empty company database (the embedded file a new site made, or a schema an
    // administrator created) gets the program's tables here, so the first start asks
    // nothing; the builder only adds what is missing and never touches existing rows.
    CreateTablesOfForm(schema::CompanyTablesForModule(ModuleNo), module.DB);
    CreateSetupDatabase();
    module.DatabaseGenelBakimYapilmali = true;
    if (!TableExists(u"CONFIG"_s)) {
        throw ESystemError(u"%1 veritabanında programın tabloları oluşturulamadı."_s.arg(
            DatabaseNameOfConnection(module.DB)));
    }
}

// Opens the company database, so that a start which cannot reach it stops here and not
// halfway through its settings (a settings read never fails, it gives the default). The
// file is opened as it is, and goes over to the journal the program works with only once
// it is taken as the program's: nothing is written into a file the start refuses.
void OpenMainConnection(TFSDM& module)
{
    {
        module.DB.SetOpenUnchanged(true);
        const auto unchanged = qScopeGuard([&module] { module.DB.SetOpenUnchanged(false); });
        module.DB.EnsureOpen();
    }
    CheckDatabaseFilesAtStart(module);
    TakeCompanyDatabase(module);
    module.DB.Dialect().UseWorkingJournal(module.DB);
}

// The local currency gets its DOVIZ row once.
void SeedLocalCurrency()
{
    if (OpenRaporQuiet(u"SELECT KODU FROM DOVIZ WHERE KODU = ?"_s, {LocalCurrency}))
        return;
    RunSqlQuiet(u"INSERT INTO DOVIZ (KODU, ADI) VALUES (?, ?)"_s, {LocalCurrency, u"TURK LIRASI"_s});
}

void SetMenuFileName(bool byUser)
{
    try {
        const QString name = byUser ? WindowsUserName : ComputerName();
        MenuFileName = AppSubFolder(u"MNU"_s) + name + u".MNU"_s;
    } catch (const std::exception&) {
        // Without the folder there is no report menu file; the program runs on.
    }
}

// The process-wide values the working settings decide.
void ApplyWorkingSettings(TFSDM& module, const StartupSettings& settings)
{
    module.ExcelRprBackgroundColors = settings.excelBackgroundColors;
    OutputType = settings.listOutputType;
    ShowSqlWithFilters = settings.showSqlWithFilters;
    NoRightMessage = settings.noRightMessage;
    RightsActive = true;
    ConfigCacheActive = settings.keepSettingsInMemory;
    StdRecordCount = QString::number(settings.stdRecordCount);
    // Datasets log their own changes once the connection names its user.
    AuditLogActive = settings.auditLogActive && module.DB.eUserCode.isEmpty();
    FormNameSaveMode = settings.formNameSaveMode;
    TrialBalanceByDifference = settings.trialBalanceByDifference;
    ScreenOutputReadOnly = settings.screenOutputReadOnly;
    MdiActive = settings.mdiActive;
}

void TrackStartAccess()
{
    // The access and hotel tables are made at every start, also when access is not tracked.
    if (!Settings::AccessTracking())
        CreateAccessAndHotelTables();
    // Before any login: the terminal stands at the login.
    TrackAccess(u"P"_s);
}

void ReadScreenSettings(TFSDM& module)
{
    ReadSlowSqlLogSettings();
    // Read for their rows; nothing in the point of sale acts on them yet.
    Settings::HotelDatabaseName();
    module.GridContentBold = Settings::GridContentBold();
    Settings::ForeignKeyFixScreen();
}

void ActivateTurkishTexts()
{
    if (TranslationActive)
        return;
    if (!Settings::TurkishFormTexts())
        return;
    const QString file = ResolveSitePath(u"DB/Turkce.ini"_s);
    if (QFileInfo::exists(file))
        CurrentLook().ActivateLocalizer(file);
}

// The e-invoice mode settings; nothing in the point of sale acts on the mode.
void ReadEInvoiceMode()
{
    Settings::EInvoiceMode();
}

// `logged` is the message with what only the error log may hold (driver text, statement).
[[noreturn]] void StartFailed(const QString& step, const QString& message, const QString& logged)
{
    const QString entry = u"Başlangıç adımı %1: %2"_s.arg(step, logged);
    // The error log would create a missing site folder, and with it a new, empty site.
    if (SiteFolderExists())
        SaveErrorLog(entry);
    else
        QTextStream(stderr) << entry << Qt::endl;
    CurrentDialogs().Show(Dialogs::Kind::Error, u"Program başlatılamadı: "_s + message);
    throw EAbort();
}

} // namespace

DatabaseFileCheck CheckDatabaseFilesLogged(TSorvanaDB& db, int limitMs)
{
    const DatabaseFileCheck check = db.Dialect().CheckDatabaseFiles(db, limitMs);
    if (check.result == DatabaseFileCheck::Result::Unfinished)
        SaveErrorLog(u"Veritabanı dosyası denetimi tamamlanamadı: %1 (%2)"_s.arg(check.file, check.finding));
    else if (check.result == DatabaseFileCheck::Result::Damaged)
        SaveErrorLog(u"Veritabanı dosyası bozuk: %1 (%2)"_s.arg(check.file, check.finding));
    return check;
}

std::vector<StartupStep> StartupSteps(TFSDM& module)
{
    TFSDM* m = &module;
    // Read by one step, used by the steps after it.
    auto settings = std::make_shared<StartupSettings>();
    std::vector<StartupStep> steps{
        {u"ResetProcessValues"_s, false,
         [] {
             // Rights are enforced from here on, whatever happens later.
             TFSDM::InitProcessValues();
             SqlInstanceName = u"PASCFDCT"_s;
             ConfigCacheClear();
             RightsCacheClear();
         }},
        {u"CheckSiteFolder"_s, false, [] { CheckSite(); }},
        {u"LoadConnectionParams"_s, false, [] { LoadConnectionParams(); }},
        {u"OpenDatabase"_s, false,
         [m] {
             OpenMainConnection(*m);
             CreateOrReplaceView(u"3"_s, u"LOGLISTESI"_s, kLogListView);
             ConvertStoredDates(&m->DB);
             TrimStoredTrailingBlanks(&m->DB);
             MaskStoredSecretSettings(&m->DB);
             CloseWaitForm();
         }},
        {u"SetRightsFormColumn"_s, false, [] { RightsFormColumn = u" FORM "_s; }},
        {u"ReadLoginUserName"_s, true, [] { WindowsUserName = LoginUserName(); }},
        {u"ReadHostNameAndIp"_s, true,
         [] {
             const HostNameAndIp host = GetHostNameAndIp();
             HostName = host.hostName;
             HostIp = host.address;
         }},
        {u"ReadWorkingSettings"_s, false, [settings] { *settings = LoadStartupSettings(); }},
        {u"SetMenuFileName"_s, false, [settings] { SetMenuFileName(settings->reportMenuByUserName); }},
        // Only for its side effect: an empty PTARIH gets today's row.
        {u"ReadProgramDate"_s, false, [] { GetProgramDate(); }},
        // A code typed in lower case still names the currency.
        {u"SetLocalCurrency"_s, true, [settings] { LocalCurrency = TurkishUpper(settings->localCurrencyCode); }},
        {u"ReadBaseCurrencyRate"_s, true,
         [settings] {
             BaseCurrency = settings->baseCurrencyCode;
             BaseCurrencyRate = GetExchangeRate(BaseCurrency, QString(), QDate::currentDate());
         }},
        {u"SeedLocalCurrency"_s, true, [] { SeedLocalCurrency(); }},
        {u"SetLanguage"_s, false,
         [] {
             if (LangCode.isEmpty())
                 LangCode = u"tr"_s;
             TranslationActive = LangCode != u"tr"_s;
         }},
        {u"CreateSiteFolders"_s, false,
         [] {
             RprFolder();
             TsrFolder();
             EnsureUsersFolder();
         }},
        {u"ReadCompanyTitle"_s, false, [] { CompanyTitle = GetCompanyName(); }},
        {u"ReadReportTitle2"_s, false,
         [] { ReportTitle2 = ReadDatabaseIni(u"Rapor Tasarim"_s, u"Raporda Standart Unvan2"_s, QString()); }},
        {u"ApplyWorkingSettings"_s, false, [m, settings] { ApplyWorkingSettings(*m, *settings); }},
        {u"TrackStartAccess"_s, false, [] { TrackStartAccess(); }},
        {u"PrepareLanguageTables"_s, false, [] { PrepareLanguageTables(); }},
        {u"CreateMenuTables"_s, false, [] { CreateMenuTables(); }},
        {u"ReadScreenSettings"_s, false, [m] { ReadScreenSettings(*m); }},
        {u"ActivateTurkishTexts"_s, true, [] { ActivateTurkishTexts(); }},
        {u"ApplyLook"_s, false, [m] { m->GorunumuAyarla(); }},
        {u"ReadEInvoiceMode"_s, false, [] { ReadEInvoiceMode(); }},
        {u"ReadSolarCalendar"_s, false, [] { SolarCalendarActive = Settings::SolarCalendarActive(); }},
        // Until a system password is set, whatever it guards is refused; cancel starts anyway.
        {u"AskFirstSystemPassword"_s, false, [] { AskFirstSystemPassword(); }},
    };
    return steps;
}

void RunStartupSteps(const std::vector<StartupStep>& steps)
{
    for (const StartupStep& step : steps) {
        if (step.errorsIgnored) {
            try {
                step.run();
            } catch (...) {
                // The step's own failure does not hold up the start.
            }
            continue;
        }
        try {
            step.run();
        } catch (const EAbort&) {
            throw;
        } catch (const ESystemError& error) {
            StartFailed(step.name, error.Message(), ErrorLogText(error));
        } catch (const std::exception& error) {
            const QString message = QString::fromLocal8Bit(error.what());
            StartFailed(step.name, message, message);
        }
    }
}

QString MainCaptionText(const MainCaptionParts& parts)
{
    QString branch = parts.branchCode.isEmpty() ? u" All Branches "_s : u" Branch : "_s + parts.branchCode + u' ';
    if (!parts.branchCodes.isEmpty())
        branch = u" Branches : "_s + parts.branchCodes;
    const QString head = parts.programDate.toString(u"dd.MM.yyyy"_s) + u" : "_s + parts.user + u" ("_s +
                         QString::number(parts.userLevel) + u") Logged In "_s;
    if (!parts.companyDbName.isEmpty())
        return head + parts.companyDbName + branch + parts.baseCurrency + u' ' + parts.langCode;
    if (parts.serverMode) {
        return head + parts.defaultDatabase + branch + u' ' + parts.baseCurrency + u' ' + parts.langCode.toUpper() +
               u" Ver : "_s + parts.version;
    }
    return head + parts.dataSource + u' ' + parts.baseCurrency + u' ' + parts.langCode;
}

QString SkinOfDay(const QDate& date)
{
    static const QDate dayZero(1899, 12, 30);
    static const QString skins[] = {u"Caramel"_s, u"Lilian"_s, u"Office2010Blue"_s, u"MoneyTwins"_s,
                                    u"Xmas2008Blue"_s};
    const qint64 day = dayZero.daysTo(date);
    // Dates before day zero count backwards as well, never to a negative index.
    return skins[((day % 5) + 5) % 5];
}

QString ChooseSkin(const QString& theme, const QDate& today, bool rightToLeft)
{
    if (rightToLeft)
        return QString::fromUtf16(kNativeSkin);
    if (theme.isEmpty())
        return SkinOfDay(today);
    return theme;
}

bool IsTurkishLanguageName(const QString& name)
{
    static const QString names[] = {u"TURKISH"_s, u"TURKEY"_s,  u"TÜRKİYE"_s, u"TÜRKÇE"_s,
                                    u"Turkish"_s, u"Turkey"_s, u"Türkiye"_s, u"Türkçe"_s};
    for (const QString& turkish : names) {
        if (name.contains(turkish))
            return true;
    }
    return false;
}

QString SystemLanguageName()
{
    const QLocale system = QLocale::system();
    return (QLocale::languageToString(system.language()) + u" ("_s + QLocale::territoryToString(system.territory()) +
            u')')
        .left(50);
}

bool IsTurkishSystem()
{
    return IsTurkishLanguageName(SystemLanguageName());
}

QString LoginUserName()
{
    QString name;
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        name = QString::fromLocal8Bit(entry->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return name.left(30);
}
