/*
 * Tests the typed getters and setters that sit on top of the CONFIG table and turn its texts into
 * switches, numbers, strings and dates. Most tests are tables of cases: a getter is called, its
 * result is turned back into stored text, and that text is compared with the expected value and
 * with the row in the table. The cases cover rows that are missing, rows with readable values and
 * rows whose text does not read, where the default is used and a note goes to the error log. Rows
 * are changed by direct SQL, so the settings cache has to be emptied where a getter should see
 * such a change. The start-up settings are also checked as a whole, against one table of keys and
 * defaults.
 */
#include "typedsettings.h"

#include "appglobals.h"
#include "configtable.h"
#include "connectionparams.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "errorlogtexts.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "startupsettings.h"
#include "tfsdm.h"

#include <QDate>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;
using Settings::Rule;
using Settings::SettingDescription;

namespace Settings {
// Found by GoogleTest through argument-dependent lookup, which is why it stands in the namespace
// of the type it prints. Without it a mismatch would be shown as raw bytes.
void PrintTo(const SettingDescription& s, std::ostream* os)
{
    *os << "[" << s.section.toStdString() << "] " << s.key.toStdString() << " = \"" << s.defaultValue.toStdString()
        << "\" rule " << int(s.rule) << (s.perStation ? " per station" : "");
}
} // namespace Settings

namespace {

// A getter's value written as its stored text: "1"/"0" for a switch, digits for a number.
QString AsText(bool value)
{
    // The same two texts that a switch row holds, so one expected string serves for both the
    // getter and the row.
    return value ? u"1"_s : u"0"_s;
}
QString AsText(int value)
{
    return QString::number(value);
}
QString AsText(const QString& value)
{
    return value;
}

// Wraps a getter so that getters with different return types fit in one table. The AsText overload
// is picked at compile time from the return type: a bool getter giving true yields "1", an int
// getter giving 55 yields "55".
template <typename Getter>
std::function<QString()> Read(Getter getter)
{
    // Nothing is read here. The getter runs when the case is reached, after its row and the cache
    // have been prepared.
    return [getter] { return AsText(getter()); };
}

// Fixture for the typed settings. Its helpers work on the rows of the running program (ProgName)
// directly in the table and leave the cache as it is.
class TypedSettings : public ConfigTest
{
protected:

    struct Row
    {
        QString section;
        QString key;
        QString value;
        // Lets whole vectors of rows be compared with one EXPECT_EQ, order included.
        friend bool operator==(const Row&, const Row&) = default;
        friend void PrintTo(const Row& r, std::ostream* os)
        {
            *os << "[" << r.section.toStdString() << "] " << r.key.toStdString() << " = \""
                << r.value.toStdString() << "\"";
        }
    };

    std::vector<Row> StoredRows()
    {
        std::vector<Row> rows;
        // Ordered by CONFIGID so that rows come back in the order they were inserted; the start-up
        // test compares this order with its table.
        QSqlQuery q = Db().Exec(
            u"SELECT SECTIONSTR, KEYNAME, VALUESTR FROM CONFIG WHERE PROGNAME = ? ORDER BY CONFIGID"_s, {ProgName});
        while (q.next())
            rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        return rows;
    }
    // Keeps apart a missing row (nullopt) and a row with an empty text, which matters for settings
    // whose default is the empty string and for the lock date, which must not create a row.
    std::optional<QString> Stored(const QString& section, const QString& key)
    {
        QSqlQuery q = Db().Exec(
            u"SELECT VALUESTR FROM CONFIG WHERE PROGNAME = ? AND SECTIONSTR = ? AND KEYNAME = ?"_s,
            {ProgName, section, key});
        if (!q.next())
            return std::nullopt;
        return q.value(0).toString();
    }
    // A plain insert that replaces nothing. Where a row may already exist, the caller deletes it
    // first.
    void Store(const QString& section, const QString& key, const QString& value)
    {
        Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES (?, ?, ?, ?)"_s,
                  {ProgName, section, key, value});
    }
    // Read anew on each call, so callers compare counts from before and after a step.
    QStringList ErrorLog() const { return ErrorLogTexts(SitePath()); }

    ScriptedDialogs mDialogs;
    // Built from mDialogs and therefore declared after it, so that it is also destroyed first.
    DialogsScope mScope{mDialogs};
};

// ---------------------------------------------------------------------------------------
// The start-up's working settings.

struct StartupEntry
{
    // What the setting table must say about this entry: section, key, default, rule and whether it
    // belongs to the station.
    SettingDescription described;
    QString stored; // a value other than the default, to see which field it reaches
};

// Works in three steps: the setting table is compared entry by entry, a load from an empty table
// must create the defaults as rows, and a load from changed rows must bring the new values into
// the matching fields.
TEST_P(TypedSettings, StartupSettingsLoadFromOneTableOfKeysAndDefaults)
{
    const QString printer = u"Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"_s;
    // The order counts, since it is compared with the setting table and with the order in which
    // rows are created. The names must match letter by letter: "Rapor Tasarım" and "Rapor Tasarim"
    // are two different sections, and a respelled name would no longer find the rows already
    // stored under the old one.
    const std::vector<StartupEntry> expected{
        {{u"Excel"_s, u"Excelde Background Renkleri Kullan"_s, u"1"_s, Rule::Switch}, u"0"_s},
        {{u"Printer"_s, printer, u"0"_s, Rule::WholeNumber, true}, u"9"_s},
        {{u"Menu"_s, u"Kullanıcı Tanımlı Raporlar Network User Name Gore"_s, u"0"_s, Rule::Switch}, u"1"_s},
        {{u"Sistem"_s, u"Kullanılan konfigurasyon parametreleri ekranda gorunsun"_s, u"0"_s, Rule::Switch}, u"1"_s},
        {{u"TL"_s, u"TL Kodu"_s, u"TL"_s, Rule::Text}, u"try"_s},
        {{u"TL"_s, u"Ana Para Birimi"_s, u"TL"_s, Rule::Text}, u"EUR"_s},
        {{u"Rapor Tasarım"_s, u"Raporlarken SQL i Filitreleri ile Birlikte Göster"_s, u"0"_s, Rule::Switch}, u"1"_s},
        {{u"Sistem"_s, u"Ozel Yetkiniz Yok Mesajı"_s, QString(), Rule::Text}, u"Yetkiniz yok."_s},
        {{u"Sistem"_s, u"Parametreleri Hafızada Tut"_s, u"1"_s, Rule::Switch}, u"0"_s},
        {{u"DataSet"_s, u"Listelerde Std Kayit Sayisi"_s, u"1000"_s, Rule::WholeNumber}, u"250"_s},
        {{u"Sistem"_s, u"Log Tutma Aktif"_s, u"1"_s, Rule::Switch}, u"0"_s},
        {{u"Sistem"_s, u"Form Adı Kaydet Modu"_s, u"0"_s, Rule::Switch}, u"1"_s},
        {{u"Genel Tanimlar"_s, u"Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"_s, u"0"_s, Rule::Switch}, u"1"_s},
        {{u"Rapor Tasarim"_s, u"Ekran Ciktisina Mudahale Edilemesin"_s, u"1"_s, Rule::Switch}, u"0"_s},
        {{u"TL"_s, u"TL Std Kusurat"_s, u"2"_s, Rule::WholeNumber}, u"3"_s},
        {{u"Fatura"_s, u"Tutar alanlari kusurat basamak sayisi"_s, u"2"_s, Rule::WholeNumber}, u"4"_s},
        {{u"TL"_s, u"Borc Gosterim Simgesi"_s, u"B"_s, Rule::Text}, u"Dr"_s},
        {{u"TL"_s, u"Alacak Gosterim Simgesi"_s, u"A"_s, Rule::Text}, u"Cr"_s},
        {{u"Sistem"_s, u"MDI Sistem Std Olarak Aktif"_s, u"1"_s, Rule::Switch}, u"0"_s},
    };
    std::vector<SettingDescription> described;
    for (const StartupEntry& e : expected)
        described.push_back(e.described);
    // Checked before any load, so an error in the table itself shows up here as one differing
    // entry and not as a wrong field later.
    EXPECT_EQ(Settings::Describe(StartupSettingTable()), described);

    // A first load creates every row with its default, in the table's order.
    const StartupSettings defaults{
        .excelBackgroundColors = true,
        .listOutputType = 0,
        .reportMenuByUserName = false,
        .showUsedSettings = false,
        .localCurrencyCode = u"TL"_s,
        .baseCurrencyCode = u"TL"_s,
        .showSqlWithFilters = false,
        .noRightMessage = QString(),
        .keepSettingsInMemory = true,
        .stdRecordCount = 1000,
        .auditLogActive = true,
        .formNameSaveMode = false,
        .trialBalanceByDifference = false,
        .screenOutputReadOnly = true,
        .localCurrencyDecimals = 2,
        .invoiceAmountDecimals = 2,
        .debitSymbol = u"B"_s,
        .creditSymbol = u"A"_s,
        .mdiActive = true,
    };
    // The load has to come before the rows are looked at, because reading is what creates them.
    EXPECT_EQ(LoadStartupSettings(), defaults);
    std::vector<Row> created;
    for (const StartupEntry& e : expected) {
        const SettingDescription& d = e.described;
        // A station entry is stored under the computer's own section, so the expected row needs
        // the section that StationSection builds; the other entries keep theirs as it is.
        created.push_back({d.perStation ? StationSection(d.section) : d.section, d.key, d.defaultValue});
    }
    EXPECT_EQ(StoredRows(), created);

    // Each stored value reaches its own field.
    for (size_t i = 0; i < created.size(); ++i)
        Db().Exec(u"UPDATE CONFIG SET VALUESTR = ? WHERE SECTIONSTR = ? AND KEYNAME = ?"_s,
                  {expected[i].stored, created[i].section, created[i].key});
    // The first load left the defaults in the cache. Without this the second load would return
    // them again and never look at the changed rows.
    ConfigCacheClear();
    // Each value differs from its default, such as 250 against 1000 or "Cr" against "A", so a
    // field that was not filled from its row stands out.
    const StartupSettings stored{
        .excelBackgroundColors = false,
        .listOutputType = 9,
        .reportMenuByUserName = true,
        .showUsedSettings = true,
        .localCurrencyCode = u"try"_s,
        .baseCurrencyCode = u"EUR"_s,
        .showSqlWithFilters = true,
        .noRightMessage = u"Yetkiniz yok."_s,
        .keepSettingsInMemory = false,
        .stdRecordCount = 250,
        .auditLogActive = false,
        .formNameSaveMode = true,
        .trialBalanceByDifference = true,
        .screenOutputReadOnly = false,
        .localCurrencyDecimals = 3,
        .invoiceAmountDecimals = 4,
        .debitSymbol = u"Dr"_s,
        .creditSymbol = u"Cr"_s,
        .mdiActive = false,
    };
    EXPECT_EQ(LoadStartupSettings(), stored);
    // An empty log shows that the stored texts were accepted by their rules and none was replaced
    // by a default.
    EXPECT_TRUE(ErrorLog().isEmpty()) << ErrorLog().join(u" | "_s).toStdString();
}

// ---------------------------------------------------------------------------------------
// Every getter: where it reads and what a missing row gets.

struct GetterCase
{
    const char* name;
    // Returns the value as its stored text, see Read() above.
    std::function<QString()> read;
    QString section; // empty: the station section of `stationSection`
    QString key;
    QString defaultValue;
    // Filled only for station settings, which leave `section` empty; the default initializer lets
    // the other cases leave it out.
    QString stationSection = {};
};

// Calls each listed getter once with no row of its own in the table and expects two things: the
// default as the result, and a new row holding that same default.
TEST_P(TypedSettings, EachGetterReadsItsKeyAndCreatesItsDefault)
{
    // Getters that return an optional go through value_or with "?", which is no case's default, so
    // a failed read cannot pass for a value. Getters that take a name show how it ends up in the
    // key, as "ALI" does in "ALI Tema". Keys are compared exactly, including spellings that look
    // odd, because existing rows are found by them.
    const std::vector<GetterCase> cases{
        {"AccessTracking", Read(Settings::AccessTracking), u"Sistem"_s, u"Erisimleri izle"_s, u"1"_s},
        {"AuditLogActive", Read(Settings::AuditLogActive), u"Sistem"_s, u"Log Tutma Aktif"_s, u"1"_s},
        {"DatabaseLogActive", Read(Settings::DatabaseLogActive), u"Log"_s, u"Database LogTut Aktif"_s, u"1"_s},
        {"FormNameSaveMode", Read(Settings::FormNameSaveMode), u"Sistem"_s, u"Form Adı Kaydet Modu"_s, u"0"_s},
        {"MdiActive", Read(Settings::MdiActive), u"Sistem"_s, u"MDI Sistem Std Olarak Aktif"_s, u"1"_s},
        {"NoRightMessage", Read(Settings::NoRightMessage), u"Sistem"_s, u"Ozel Yetkiniz Yok Mesajı"_s, {}},
        {"KeepSettingsInMemory", Read(Settings::KeepSettingsInMemory), u"Sistem"_s, u"Parametreleri Hafızada Tut"_s,
         u"1"_s},
        {"ShowUsedSettings", Read(Settings::ShowUsedSettings), u"Sistem"_s,
         u"Kullanılan konfigurasyon parametreleri ekranda gorunsun"_s, u"0"_s},
        {"SolarCalendarActive", Read(Settings::SolarCalendarActive), u"Sistem"_s, u"Semsi Takvim Aktif"_s, u"0"_s},
        {"SlowSqlLogActive", Read(Settings::SlowSqlLogActive), u"Sistem"_s, u"UZUNSQL Log tutma aktif"_s, u"0"_s},
        {"SlowSqlMinSeconds", Read(Settings::SlowSqlMinSeconds), u"Sistem"_s,
         u"UZUNSQL logu icin alt limit (3 sn.)"_s, u"3"_s},
        {"TransactionLogActive", Read(Settings::TransactionLogActive), u"TransLog"_s, u"Transaction Log Aktif"_s,
         u"0"_s},
        {"ResponseConstant", Read(Settings::ResponseConstant), u"Sistem"_s, u"Guvenlik Kodu Sabiti"_s,
         QString::number(kDefaultResponseConstant)},
        {"ResponseCodeKey", Read(Settings::ResponseCodeKey), u"Sistem"_s, u"Guvenlik Kodu Anahtari"_s, {}},
        {"TextEditorCommand", Read(Settings::TextEditorCommand), u"Sistem"_s, u"Metin Editörü Komutu"_s,
         u"xdg-open"_s},
        {"CalculatorCommand", Read(Settings::CalculatorCommand), u"Sistem"_s, u"Hesap Makinesi Komutu"_s,
         u"gnome-calculator"_s},
        {"StoredPassword", [] { return Settings::StoredPassword(u"Kasa Şifresi"_s, u"x"_s).value_or(u"?"_s); },
         u"Sistem"_s, u"Kasa Şifresi"_s, u"x"_s},
        {"SystemPassword",
         [] { return Settings::StoredPassword(Settings::SystemPasswordName()).value_or(u"?"_s); }, u"Sistem"_s,
         u"Sistem Şifresi"_s, {}},
        {"SaveErrorMessages", Read(Settings::SaveErrorMessages), u"Error Handling"_s, u"Error Mesajlarini Kaydet"_s,
         u"1"_s},
        {"ShowErrorMessages", Read(Settings::ShowErrorMessages), u"Error Handling"_s, u"Error Mesajlarini Goster"_s,
         u"1"_s},
        {"TechnicalErrorMessages", Read(Settings::TechnicalErrorMessages), {}, u"Teknik Hata Mesajlarini Uyar"_s,
         u"0"_s, u"Database Islemleri"_s},
        {"UpdateStepDone", [] { return AsText(Settings::UpdateStepDone(u"KXLISTE 1 Olusturuldu"_s)); },
         u"Guncelleme"_s, u"KXLISTE 1 Olusturuldu"_s, u"0"_s},
        {"NewColumnAdded", [] { return AsText(Settings::NewColumnAdded(u"STOK NOT Eklendi"_s)); },
         u"Guncelleme YeniAlanlar"_s, u"STOK NOT Eklendi"_s, u"0"_s},
        {"LocalCurrencyCode", Read(Settings::LocalCurrencyCode), u"TL"_s, u"TL Kodu"_s, u"TL"_s},
        {"BaseCurrencyCode", Read(Settings::BaseCurrencyCode), u"TL"_s, u"Ana Para Birimi"_s, u"TL"_s},
        {"StandardRateType", Read(Settings::StandardRateType), u"Sistem"_s, u"Standart Kur Tipi"_s, u"KUR3"_s},
        {"LocalCurrencyDecimals", Read(Settings::LocalCurrencyDecimals), u"TL"_s, u"TL Std Kusurat"_s, u"2"_s},
        {"InvoiceAmountDecimals", Read(Settings::InvoiceAmountDecimals), u"Fatura"_s,
         u"Tutar alanlari kusurat basamak sayisi"_s, u"2"_s},
        {"DebitSymbol", Read(Settings::DebitSymbol), u"TL"_s, u"Borc Gosterim Simgesi"_s, u"B"_s},
        {"CreditSymbol", Read(Settings::CreditSymbol), u"TL"_s, u"Alacak Gosterim Simgesi"_s, u"A"_s},
        {"TrialBalanceByDifference", Read(Settings::TrialBalanceByDifference), u"Genel Tanimlar"_s,
         u"Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"_s, u"0"_s},
        {"StdRecordCount", Read(Settings::StdRecordCount), u"DataSet"_s, u"Listelerde Std Kayit Sayisi"_s,
         u"1000"_s},
        {"ListOutputType", Read(Settings::ListOutputType), {},
         u"Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"_s, u"0"_s, u"Printer"_s},
        {"ExcelBackgroundColors", Read(Settings::ExcelBackgroundColors), u"Excel"_s,
         u"Excelde Background Renkleri Kullan"_s, u"1"_s},
        {"GridContentBold", Read(Settings::GridContentBold), u"Sistem"_s,
         u"Ekranda Listeler Koyu Formatta Gorunsun"_s, u"0"_s},
        {"ReportMenuByUserName", Read(Settings::ReportMenuByUserName), u"Menu"_s,
         u"Kullanıcı Tanımlı Raporlar Network User Name Gore"_s, u"0"_s},
        {"ShowSqlWithFilters", Read(Settings::ShowSqlWithFilters), u"Rapor Tasarım"_s,
         u"Raporlarken SQL i Filitreleri ile Birlikte Göster"_s, u"0"_s},
        {"ScreenOutputReadOnly", Read(Settings::ScreenOutputReadOnly), u"Rapor Tasarim"_s,
         u"Ekran Ciktisina Mudahale Edilemesin"_s, u"1"_s},
        {"ReportTimeoutSeconds", Read(Settings::ReportTimeoutSeconds), u"Raporlar"_s, u"Zaman Asimi Suresi"_s,
         u"300"_s},
        {"ChooserPrinterPerLayout", Read(Settings::ChooserPrinterPerLayout), u"Rapor Seç"_s,
         u"Form Adı bazinda Yazici Sabitlensin"_s, u"0"_s},
        {"ChooserMailByMailProgram", Read(Settings::ChooserMailByMailProgram), u"Fast Report Mail"_s,
         u"Standart Bir Mail Programi Kullaniliyor"_s, u"1"_s},
        {"LabelReportPrinter", Read(Settings::LabelReportPrinter), u"Printer"_s, u"Şablon Standart Printer"_s, {}},
        {"SimpleFormRights", Read(Settings::SimpleFormRights), u"Sipmle Formlar"_s, u"Yetkilendirme"_s, u"0"_s},
        {"FormSizeMaximised", Read(Settings::FormSizeMaximised), u"StdForm"_s, u"Form Boyutu Max Olsun"_s, u"0"_s},
        {"SaveFormSizes", Read(Settings::SaveFormSizes), u"StdForm"_s, u"Form Boyutlarını Otomatik Kaydet"_s,
         u"0"_s},
        {"CaptionTranslationByDoubleClick", Read(Settings::CaptionTranslationByDoubleClick), u"Language"_s,
         u"Etikete DblClick Ile Translation Gir"_s, u"1"_s},
        {"TurkishFormTexts", Read(Settings::TurkishFormTexts), u"Genel"_s, u"Formlarda Turkce Aktif"_s, u"1"_s},
        {"DefaultTheme", Read(Settings::DefaultTheme), u"Gorunum"_s, u"Varsayilan Tema"_s, {}},
        // Without a default theme a new user's theme is the skin in use.
        {"UserTheme", [] { return Settings::UserTheme(u"ALI"_s, u"Lilian"_s); }, u"Gorunum"_s, u"ALI Tema"_s,
         u"Lilian"_s},
        {"FormShortcut", [] { return Settings::FormShortcut(u"&Kaydet"_s); }, u"Sistem"_s,
         u"Standart Form &Kaydet Kısayolu"_s, {}},
        {"HotelDatabaseName", Read(Settings::HotelDatabaseName), u"Otel"_s, u"Hotel Database Name"_s, {}},
        {"ForeignKeyFixScreen", Read(Settings::ForeignKeyFixScreen), u"Onburo Indexleri"_s,
         u"Iliskisel veritabani (Foreign Key) hatalarinin tumunde Duzeltme Ekrani Gelsin"_s, u"0"_s},
        {"EInvoiceIntegratorUsed", Read(Settings::EInvoiceIntegratorUsed), u"EFaturaEnt"_s,
         u"Entegrator Kullaniliyor"_s, u"0"_s},
        {"EInvoiceMode", Read(Settings::EInvoiceMode), u"EFatura"_s,
         u"EFatura Calisma Yontemi (0=Yok,1=Entegrator,2=Portal,3=DirekEnt)"_s, u"0"_s},
        {"DosCondensedPrint", Read(Settings::DosCondensedPrint), {}, u"DOS Çıktısında Dar Yazı Komutu Gönder"_s,
         u"1"_s, u"Printer"_s},
        {"DosLinesPerPage", Read(Settings::DosLinesPerPage), {}, u"DOS Çıktı Satır Sayısı"_s, u"55"_s, u"Printer"_s},
        {"DosFormFeedAtEnd", Read(Settings::DosFormFeedAtEnd), {}, u"Sayfa Sonu Komutu Gonder"_s, u"1"_s,
         u"Printer"_s},
        {"BillFirstPageLines", Read(Settings::BillFirstPageLines), u"Adisyon Basimi"_s,
         u"1.Sayfada Adisyon kalemleri sayisi"_s, u"40"_s},
        {"BillTwoSheets", Read(Settings::BillTwoSheets), {}, u"Uzun Adisyonlari 2 sayfada bas"_s, u"1"_s,
         u"Adisyon"_s},
        {"EpsonTmuLongBill", Read(Settings::EpsonTmuLongBill), u"Adisyon"_s, u"Epson TMU Printerda Uzun Adisyon Bas"_s,
         u"0"_s},
        {"PrinterCodePage", [] { return Settings::PrinterCodePage(u"Mutfak"_s); }, {}, u"Mutfak"_s, u"CP857"_s,
         u"Yazici Kod Sayfasi"_s},
    };
    for (const GetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A station section depends on the computer the test runs on, so it is worked out here and
        // not written into the table. "Printer" on a computer named KASA1 becomes "KASA1-Printer".
        const QString section = c.section.isEmpty() ? StationSection(c.stationSection) : c.section;
        // Has to run before the next check, since this read creates the row that is looked up
        // there.
        EXPECT_EQ(c.read(), c.defaultValue);
        EXPECT_EQ(Stored(section, c.key), std::optional<QString>(c.defaultValue)) << "the row is created";
    }
    // The button caption goes into the key unchanged, ampersand included, so a caption with
    // another accelerator letter has its own shortcut row.
    EXPECT_EQ(Settings::FormShortcutKey(u"&Kaydet"_s), u"Standart Form &Kaydet Kısayolu"_s);
    EXPECT_TRUE(ErrorLog().isEmpty()) << ErrorLog().join(u" | "_s).toStdString();
}

// Some defaults are not constants but come from another setting at the moment of the read. The
// value found is then written as the setting's own row, so it no longer follows the other setting
// afterwards.
TEST_P(TypedSettings, RunTimeDefaultsFollowTheirOtherSetting)
{
    Store(u"Gorunum"_s, u"Varsayilan Tema"_s, u"MoneyTwins"_s);
    // The skin passed in, "Lilian", loses to the stored default theme. In the getter table above,
    // where that theme is empty, the same argument wins.
    EXPECT_EQ(Settings::UserTheme(u"AYSE"_s, u"Lilian"_s), u"MoneyTwins"_s);
    EXPECT_EQ(Stored(u"Gorunum"_s, u"AYSE Tema"_s), std::optional<QString>(u"MoneyTwins"_s));

    Store(u"EFaturaEnt"_s, u"Entegrator Kullaniliyor"_s, u"1"_s);
    // The mode has no row yet, so the integrator switch decides its default: 1 here, against 0
    // where the switch is off.
    EXPECT_EQ(Settings::EInvoiceMode(), 1);
    EXPECT_EQ(Stored(u"EFatura"_s, u"EFatura Calisma Yontemi (0=Yok,1=Entegrator,2=Portal,3=DirekEnt)"_s),
              std::optional<QString>(u"1"_s));
}

TEST_P(TypedSettings, SettersWriteTheirRows)
{
    // The step name is itself the key, and "done" is stored as the switch text "1".
    EXPECT_TRUE(Settings::SetUpdateStepDone(u"KXLISTE 2 Olusturuldu"_s));
    EXPECT_TRUE(Settings::SetNewColumnAdded(u"CARI NOT Eklendi"_s));
    // The text is stored exactly as passed, as the row check below shows; this setter does no
    // hashing of its own.
    EXPECT_TRUE(Settings::SetStoredPassword(u"Kasa Şifresi"_s, u"özet"_s));
    EXPECT_EQ(Stored(u"Guncelleme"_s, u"KXLISTE 2 Olusturuldu"_s), std::optional<QString>(u"1"_s));
    EXPECT_EQ(Stored(u"Guncelleme YeniAlanlar"_s, u"CARI NOT Eklendi"_s), std::optional<QString>(u"1"_s));
    EXPECT_EQ(Stored(u"Sistem"_s, u"Kasa Şifresi"_s), std::optional<QString>(u"özet"_s));
    // Read back through the getters as well, so that setter and getter are shown to agree on
    // section and key.
    EXPECT_TRUE(Settings::UpdateStepDone(u"KXLISTE 2 Olusturuldu"_s));
    EXPECT_TRUE(Settings::NewColumnAdded(u"CARI NOT Eklendi"_s));
}

// ---------------------------------------------------------------------------------------
// Values that do not read.

struct WrongValueCase
{
    const char* name;
    std::function<QString()> read;
    QString section;
    QString key;
    QString stored;
    // The value in use after the read, as text: the default where the stored text does not read,
    // otherwise the stored value in its cleaned form.
    QString expected;
    // Whether the read must leave a note in the error log. Blanks around a good value are accepted
    // silently.
    bool noted;
};

// Puts a doubtful text into a row and checks three results: the value the getter returns, whether
// exactly one note is written, and that the row itself is not corrected.
TEST_P(TypedSettings, AValueThatDoesNotReadGivesTheDefaultAndANote)
{
    const QString station = StationSection(u"Printer"_s);
    const QString printer = u"Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"_s;
    // For example, "2" is no switch value, so the switch falls back to its default "1" with a
    // note, while " 1 " is trimmed and read as on. "2,5" is not a whole number and gives 300. For
    // the setting with a limited range, "0" and "100000" are numbers but lie outside it and count
    // as unreadable. A text setting takes " (B)" with its leading blank.
    const std::vector<WrongValueCase> cases{
        {"SwitchWord", Read(Settings::FormNameSaveMode), u"Sistem"_s, u"Form Adı Kaydet Modu"_s, u"evet"_s, u"0"_s,
         true},
        {"SwitchTwo", Read(Settings::AccessTracking), u"Sistem"_s, u"Erisimleri izle"_s, u"2"_s, u"1"_s, true},
        {"EmptySwitchIsItsDefault", Read(Settings::MdiActive), u"Sistem"_s, u"MDI Sistem Std Olarak Aktif"_s, {},
         u"1"_s, true},
        {"SwitchWithBlanks", Read(Settings::SaveFormSizes), u"StdForm"_s, u"Form Boyutlarını Otomatik Kaydet"_s,
         u" 1 "_s, u"1"_s, false},
        {"NumberWord", Read(Settings::StdRecordCount), u"DataSet"_s, u"Listelerde Std Kayit Sayisi"_s, u"bin"_s,
         u"1000"_s, true},
        {"NumberFraction", Read(Settings::ReportTimeoutSeconds), u"Raporlar"_s, u"Zaman Asimi Suresi"_s, u"2,5"_s,
         u"300"_s, true},
        {"NumberWithBlanks", Read(Settings::SlowSqlMinSeconds), u"Sistem"_s, u"UZUNSQL logu icin alt limit (3 sn.)"_s,
         u" 7"_s, u"7"_s, false},
        {"NumberBelowItsRange", Read(Settings::ResponseConstant), u"Sistem"_s, u"Guvenlik Kodu Sabiti"_s, u"0"_s,
         QString::number(kDefaultResponseConstant), true},
        {"NumberAboveItsRange", Read(Settings::ResponseConstant), u"Sistem"_s, u"Guvenlik Kodu Sabiti"_s,
         u"100000"_s, QString::number(kDefaultResponseConstant), true},
        {"StationNumber", Read(Settings::ListOutputType), station, printer, u"x"_s, u"0"_s, true},
        {"RunTimeKey", [] { return AsText(Settings::UpdateStepDone(u"KXLISTE 4 Olusturuldu"_s)); },
         u"Guncelleme"_s, u"KXLISTE 4 Olusturuldu"_s, u"evet"_s, u"0"_s, true},
        // Lines per page that are not a count mean no page breaks, not the default.
        {"LinesPerPageWord", Read(Settings::DosLinesPerPage), StationSection(u"Printer"_s),
         u"DOS Çıktı Satır Sayısı"_s, u"elli"_s, u"0"_s, false},
        {"TextIsTakenAsStored", Read(Settings::DebitSymbol), u"TL"_s, u"Borc Gosterim Simgesi"_s, u" (B)"_s,
         u" (B)"_s, false},
    };
    for (const WrongValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases use the same key, as the two range cases do, and Store only inserts. Without
        // the delete there would be two rows for one key.
        Db().Exec(u"DELETE FROM CONFIG WHERE SECTIONSTR = ? AND KEYNAME = ?"_s, {c.section, c.key});
        Store(c.section, c.key, c.stored);
        // Needed so that the getter reads the row just stored, not a value cached by an earlier
        // case with the same key.
        ConfigCacheClear();
        // The log grows over the whole loop, so each case is judged by how much it adds.
        const qsizetype before = ErrorLog().size();
        EXPECT_EQ(c.read(), c.expected);
        const QStringList log = ErrorLog();
        // An ASSERT, because last() below must not be called on an empty list.
        ASSERT_EQ(log.size(), before + (c.noted ? 1 : 0)) << log.join(u" | "_s).toStdString();
        if (c.noted) {
            // All four texts are passed in one arg() call, which replaces the markers in a single
            // pass, so a percent sign inside a value could not be taken for a marker.
            EXPECT_EQ(log.last(), u"Ayar değeri okunamadı: %1 / %2 = '%3'; varsayılan değer '%4' kullanıldı."_s.arg(
                                      c.section, c.key, StoredText(c.stored), c.expected));
        }
        // The wrong text stays in the table, so whoever maintains the settings can still find and
        // correct it, and the default is not silently made permanent.
        EXPECT_EQ(Stored(c.section, c.key), std::optional<QString>(StoredText(c.stored)))
            << "the row is left as it is";
    }
}

// Follows the number of notes through one setting's life: three reads of "çok" give 1, the new
// wrong text "az" makes it 2, emptying the cache makes it 3, and a good value adds none.
TEST_P(TypedSettings, AWrongValueIsNotedOnceUntilTheCacheIsEmptied)
{
    Store(u"DataSet"_s, u"Listelerde Std Kayit Sayisi"_s, u"çok"_s);
    // A getter may be called very often, so a note for each call would flood the log. Each read
    // still returns the default.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Settings::StdRecordCount(), 1000);
    EXPECT_EQ(ErrorLog().size(), 1);

    // Another wrong value is noted as well.
    ASSERT_TRUE(WriteConfig(u"DataSet"_s, u"Listelerde Std Kayit Sayisi"_s, u"az"_s));
    EXPECT_EQ(Settings::StdRecordCount(), 1000);
    EXPECT_EQ(ErrorLog().size(), 2);

    // Emptying the cache also forgets which wrong values were already noted, so "az" is noted a
    // second time although the row has not changed.
    ConfigCacheClear();
    EXPECT_EQ(Settings::StdRecordCount(), 1000);
    EXPECT_EQ(ErrorLog().size(), 3);

    // Mended, it is read without a note.
    ASSERT_TRUE(WriteConfig(u"DataSet"_s, u"Listelerde Std Kayit Sayisi"_s, u"500"_s));
    // The mended value is used at once, without emptying the cache or restarting.
    EXPECT_EQ(Settings::StdRecordCount(), 500);
    EXPECT_EQ(ErrorLog().size(), 3);
}

// The lock date holds only once it is set: reading it creates no row. It is stored as an ISO
// date; an older Turkish short date reads too, an unreadable text is refused by name.
TEST_P(TypedSettings, TheLockDateIsReadWithoutCreatingItAndStoredAsAnIsoDate)
{
    EXPECT_EQ(Settings::LockDate(), std::nullopt);
    // The other getters create their row on a first read. Here the row must still be missing
    // afterwards, as a created one could pass for a lock somebody had set.
    EXPECT_EQ(Stored(u"Sistem"_s, u"Kilitleme Tarihi"_s), std::nullopt);

    // Day and month are both below 13, so reading them in the wrong order would give 3 September,
    // a valid but different date, and fail the comparison.
    const QDate day(2026, 3, 9);
    ASSERT_TRUE(Settings::SetLockDate(day));
    EXPECT_EQ(Stored(u"Sistem"_s, u"Kilitleme Tarihi"_s), std::optional<QString>(u"2026-03-09"_s));
    EXPECT_EQ(Settings::LockDate(), day);

    // Texts with the result they must give: the Turkish short date puts the day first, blanks
    // around an ISO date are ignored, and an empty or blank text means that no lock date is set.
    const struct
    {
        QString stored;
        std::optional<QDate> read;
    } texts[] = {{u"09.03.2026"_s, day}, {u" 2026-03-09 "_s, day}, {u""_s, std::nullopt}, {u"  "_s, std::nullopt}};
    for (const auto& text : texts) {
        SCOPED_TRACE(text.stored.toStdString());
        // The row is changed directly and the cache is not emptied, so LockDate has to notice the
        // new text by itself.
        Db().Exec(u"UPDATE CONFIG SET VALUESTR = ? WHERE KEYNAME = 'Kilitleme Tarihi'"_s, {text.stored});
        EXPECT_EQ(Settings::LockDate(), text.read);
    }
    // Has the right shape for a Turkish short date but names a day that does not exist. Treating
    // it as "no date" would quietly lift the lock, so an exception is expected.
    Db().Exec(u"UPDATE CONFIG SET VALUESTR = '31.02.2026' WHERE KEYNAME = 'Kilitleme Tarihi'"_s);
    // Written as try and catch because the message is checked too: it must quote the unreadable
    // text. Returning normally reaches ADD_FAILURE, and an exception of another type is not caught
    // here and fails the test.
    try {
        Settings::LockDate();
        ADD_FAILURE() << "an impossible date was read";
    } catch (const ESystemError& error) {
        EXPECT_EQ(error.Message(), u"Kilitleme tarihi okunamadı: 31.02.2026"_s);
    }
}

// Instantiates the suite for both backends; without it none of the TEST_P bodies above would run.
KAVIX_BOTH_BACKENDS(TypedSettings);

} // namespace
