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
#include "schemabuilder.h"
#include "settings.h"
#include "sitefolder.h"
#include "sqlroutines.h"
#include "tfsdm.h"
#include "transactionlog.h"
#include "tsorvanadb.h"
#include "turkishtext.h"

#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>

#include <pwd.h>
#include <unistd.h>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QString kOn = u"1"_s;
const QString kLogListView =
    u" SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS TABLOADI,ICERIK1,KAYITNO,DEGISIKLIK FROM [LOG] "
    u"WITH(NOLOCK) "_s;

bool Switch(const QString& section, const QString& key, const QString& defaultValue)
{
    return ReadConfig(section, key, defaultValue) == kOn;
}

// Opens the company database, so that a start which cannot reach it stops here and not
// halfway through its settings (a settings read never fails, it gives the default).
// Then the stored settings of the program come in with one statement instead of one per
// key; a setting missing from the table is still created by its first read. A database
// without the program's tables (a new, empty one) stops the start as well.
void OpenMainConnection(TFSDM& module)
{
    module.DB.EnsureOpen();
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
    // A new, empty company database (the embedded file of a first start, or a schema an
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

// The local currency gets its DOVIZ row once.
void SeedLocalCurrency()
{
    if (OpenRaporQuiet(u"SELECT KODU FROM DOVIZ WHERE KODU = ?"_s, {LocalCurrency}))
        return;
    RunSqlQuiet(u"INSERT INTO DOVIZ (KODU, ADI) VALUES (?, ?)"_s, {LocalCurrency, u"TURK LIRASI"_s});
}

void ReadMenuFileName()
{
    const bool byUser = Switch(u"Menu"_s, u"Kullanıcı Tanımlı Raporlar Network User Name Gore"_s, u"0"_s);
    try {
        const QString name = byUser ? WindowsUserName : ComputerName();
        MenuFileName = AppSubFolder(u"MNU"_s) + name + u".MNU"_s;
    } catch (const std::exception&) {
        // Without the folder there is no report menu file; the program runs on.
    }
}

void ReadCurrencies()
{
    // A code typed in lower case still names the currency.
    LocalCurrency = TurkishUpper(ReadConfigRaw(u"TL"_s, u"TL Kodu"_s, u"TL"_s));
}

void ReadBaseCurrency()
{
    BaseCurrency = ReadConfigRaw(u"TL"_s, u"Ana Para Birimi"_s, u"TL"_s);
    BaseCurrencyRate = GetExchangeRate(BaseCurrency, QString(), QDate::currentDate());
}

void ReadOutputType()
{
    bool ok = false;
    const int value =
        ReadStationConfig(u"Printer"_s, u"Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"_s,
                          u"0"_s)
            .trimmed()
            .toInt(&ok);
    OutputType = ok ? value : 0;
}

void TrackStartAccess()
{
    // The access and hotel tables are made at every start, also when access is not tracked.
    if (!Switch(u"Sistem"_s, u"Erisimleri izle"_s, u"1"_s))
        CreateAccessAndHotelTables();
    // Before any login: the terminal stands at the login.
    TrackAccess(u"P"_s);
}

void ReadScreenSettings(TFSDM& module)
{
    ReadSlowSqlLogSettings();
    ReadConfig(u"Otel"_s, u"Hotel Database Name"_s, QString());
    module.GridContentBold = Switch(u"Sistem"_s, u"Ekranda Listeler Koyu Formatta Gorunsun"_s, u"0"_s);
    ReadConfig(u"Onburo Indexleri"_s,
               u"Iliskisel veritabani (Foreign Key) hatalarinin tumunde Duzeltme Ekrani Gelsin"_s, u"0"_s);
}

void ActivateTurkishTexts()
{
    if (TranslationActive)
        return;
    if (!Switch(u"Genel"_s, u"Formlarda Turkce Aktif"_s, u"1"_s))
        return;
    const QString file = ResolveSitePath(u"DB/Turkce.ini"_s);
    if (QFileInfo::exists(file))
        CurrentLook().ActivateLocalizer(file);
}

// The e-invoice mode settings; nothing in the point of sale acts on the mode.
void ReadEInvoiceMode()
{
    const QString integrator = ReadConfig(u"EFaturaEnt"_s, u"Entegrator Kullaniliyor"_s, u"0"_s);
    ReadConfig(u"EFatura"_s, u"EFatura Calisma Yontemi (0=Yok,1=Entegrator,2=Portal,3=DirekEnt)"_s, integrator);
}

[[noreturn]] void StartFailed(const QString& step, const QString& message, const QString& statement = {})
{
    SaveErrorLog(u"Başlangıç adımı %1: %2%3"_s.arg(step, message,
                                                     statement.isEmpty() ? QString() : u" ("_s + statement + u')'));
    CurrentDialogs().Show(Dialogs::Kind::Error, u"Program başlatılamadı: "_s + message);
    throw EAbort();
}

} // namespace

std::vector<StartupStep> StartupSteps(TFSDM& module)
{
    TFSDM* m = &module;
    std::vector<StartupStep> steps{
        {u"1"_s, false,
         [] {
             // Rights are enforced from here on, whatever happens later.
             TFSDM::InitProcessValues();
             SqlInstanceName = u"PASCFDCT"_s;
             ConfigCacheClear();
             RightsCacheClear();
         }},
        {u"2"_s, false, [] { LoadConnectionParams(); }},
        {u"3"_s, false,
         [m] {
             OpenMainConnection(*m);
             CreateOrReplaceView(u"3"_s, u"LOGLISTESI"_s, kLogListView);
             ConvertStoredDates(&m->DB);
             TrimStoredTrailingBlanks(&m->DB);
             CloseWaitForm();
         }},
        {u"4"_s, false, [] { RightsFormColumn = u" FORM "_s; }},
        {u"5"_s, true, [] { WindowsUserName = LoginUserName(); }},
        {u"6"_s, true,
         [] {
             const HostNameAndIp host = GetHostNameAndIp();
             HostName = host.hostName;
             HostIp = host.address;
         }},
        {u"7a"_s, false,
         [m] { m->ExcelRprBackgroundColors = Switch(u"Excel"_s, u"Excelde Background Renkleri Kullan"_s, u"1"_s); }},
        {u"7b"_s, false, [] { ReadOutputType(); }},
        {u"7c"_s, false, [] { ReadMenuFileName(); }},
        {u"7d"_s, false,
         [] { ReadConfig(u"Sistem"_s, u"Kullanılan konfigurasyon parametreleri ekranda gorunsun"_s, u"0"_s); }},
        // Only for its side effect: an empty PTARIH gets today's row.
        {u"7e"_s, false, [] { GetProgramDate(); }},
        {u"7f"_s, true, [] { ReadCurrencies(); }},
        {u"7g"_s, true, [] { ReadBaseCurrency(); }},
        {u"7h"_s, true, [] { SeedLocalCurrency(); }},
        {u"7i"_s, false,
         [] {
             if (LangCode.isEmpty())
                 LangCode = u"tr"_s;
             TranslationActive = LangCode != u"tr"_s;
         }},
        {u"7j"_s, false,
         [] {
             RprFolder();
             TsrFolder();
             EnsureUsersFolder();
         }},
        {u"7k"_s, false, [] { CompanyTitle = GetCompanyName(); }},
        {u"7l"_s, false,
         [] { ReportTitle2 = ReadDatabaseIni(u"Rapor Tasarim"_s, u"Raporda Standart Unvan2"_s, QString()); }},
        {u"7m"_s, false,
         [] {
             ShowSqlWithFilters =
                 Switch(u"Rapor Tasarım"_s, u"Raporlarken SQL i Filitreleri ile Birlikte Göster"_s, u"0"_s);
         }},
        {u"7n"_s, false, [] { NoRightMessage = ReadConfig(u"Sistem"_s, u"Ozel Yetkiniz Yok Mesajı"_s, QString()); }},
        {u"7o"_s, false,
         [] {
             RightsActive = true;
             ConfigCacheActive = Switch(u"Sistem"_s, u"Parametreleri Hafızada Tut"_s, u"1"_s);
         }},
        {u"7p"_s, false,
         [] { StdRecordCount = ReadConfig(u"DataSet"_s, u"Listelerde Std Kayit Sayisi"_s, u"1000"_s); }},
        {u"7q"_s, false,
         [m] {
             // Datasets log their own changes once the connection names its user.
             AuditLogActive = Switch(u"Sistem"_s, u"Log Tutma Aktif"_s, u"1"_s) && m->DB.eUserCode.isEmpty();
         }},
        {u"7r"_s, false, [] { FormNameSaveMode = Switch(u"Sistem"_s, u"Form Adı Kaydet Modu"_s, u"0"_s); }},
        {u"7s"_s, false,
         [] {
             TrialBalanceByDifference =
                 Switch(u"Genel Tanimlar"_s, u"Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"_s, u"0"_s);
         }},
        {u"7t"_s, false,
         [] {
             ScreenOutputReadOnly = Switch(u"Rapor Tasarim"_s, u"Ekran Ciktisina Mudahale Edilemesin"_s, u"1"_s);
         }},
        {u"7u"_s, false, [] { ReadConfig(u"TL"_s, u"TL Std Kusurat"_s, u"2"_s); }},
        {u"7v"_s, false, [] { ReadConfig(u"Fatura"_s, u"Tutar alanlari kusurat basamak sayisi"_s, u"2"_s); }},
        {u"7w"_s, false, [] { ReadConfig(u"TL"_s, u"Borc Gosterim Simgesi"_s, u"B"_s); }},
        {u"7x"_s, false, [] { ReadConfig(u"TL"_s, u"Alacak Gosterim Simgesi"_s, u"A"_s); }},
        {u"7y"_s, false,
         [] {
             const QString mdi = ReadConfig(u"Sistem"_s, u"MDI Sistem Std Olarak Aktif"_s, kOn);
             MdiActive = mdi.isEmpty() || mdi == kOn;
         }},
        {u"8"_s, false, [] { TrackStartAccess(); }},
        {u"9"_s, false, [] { PrepareLanguageTables(); }},
        {u"10"_s, false, [] { CreateMenuTables(); }},
        {u"11"_s, false, [m] { ReadScreenSettings(*m); }},
        {u"12"_s, true, [] { ActivateTurkishTexts(); }},
        {u"13"_s, false, [m] { m->GorunumuAyarla(); }},
        {u"14"_s, false, [] { ReadEInvoiceMode(); }},
        {u"15"_s, false, [] { SolarCalendarActive = Switch(u"Sistem"_s, u"Semsi Takvim Aktif"_s, u"0"_s); }},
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
        } catch (const EDatabaseError& error) {
            StartFailed(step.name, error.Message(), error.Statement());
        } catch (const ESystemError& error) {
            StartFailed(step.name, error.Message());
        } catch (const std::exception& error) {
            StartFailed(step.name, QString::fromLocal8Bit(error.what()));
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
