/*
 * Turns the text rows of CONFIG into switches, whole numbers, texts, dates and prices. Each named
 * key holds its section, key text and default, some also a range or a per-computer mark, and the
 * short accessors pass it to an overload of Value. Value reuses the result remembered in the key
 * object while ConfigCacheGeneration stands still; otherwise the text is fetched through
 * settings.h, converted and remembered again. A switch or ranged number that cannot be read is
 * logged once and its default used instead. Stored passwords, the lock date and the waiter key
 * fingerprint go past the cache to the table, and the setters write through settings.h, whose
 * writes move the generation on.
 */
#include "typedsettings.h"

#include "dialogroutines.h"
#include "eabort.h"
#include "settings.h"
#include "sitefolder.h"
#include "sqlroutines.h"
#include "statusline.h"
#include "textutils.h"

#include <QDate>
#include <QSet>

using namespace Qt::StringLiterals;

namespace Settings {

namespace Keys {
// clang-format off
const Switch AccessTracking{u"Sistem"_s, u"Erisimleri izle"_s, u"1"_s};
// The default is also the text that the first read writes into CONFIG. Changing one here therefore
// reaches only the sites that have no row yet, and those whose stored text cannot be read; every
// other site keeps what its row says.
const Switch AuditLogActive{u"Sistem"_s, u"Log Tutma Aktif"_s, u"1"_s};
const WholeNumber BillFirstPageLines{u"Adisyon Basimi"_s, u"1.Sayfada Adisyon kalemleri sayisi"_s, u"40"_s};
// A key marked perStation is looked up under StationSection(section), so each computer has a row
// of its own. Such a key is also fetched again at every call, because GenerationOf gives 0 for it.
const Switch BillTwoSheets{.section = u"Adisyon"_s, .key = u"Uzun Adisyonlari 2 sayfada bas"_s,
    .defaultValue = u"1"_s, .perStation = true};
const Text BaseCurrencyCode{u"TL"_s, u"Ana Para Birimi"_s, u"TL"_s};
const Text CalculatorCommand{u"Sistem"_s, u"Hesap Makinesi Komutu"_s, u"gnome-calculator"_s};
const Switch CaptionTranslationByDoubleClick{u"Language"_s, u"Etikete DblClick Ile Translation Gir"_s, u"1"_s};
const Text CreditSymbol{u"TL"_s, u"Alacak Gosterim Simgesi"_s, u"A"_s};
const Switch DatabaseLogActive{u"Log"_s, u"Database LogTut Aktif"_s, u"1"_s};
const Switch DeptPrinterByUserName{u"Yazici Ayarlari"_s, u"Departman Yazicisi NetworkUserName Gore"_s, u"0"_s};
const Switch DosOutputUsed{u"Printer"_s, u"Dos Çıktısı Kullan"_s, u"0"_s};
const Switch DosCondensedPrint{.section = u"Printer"_s, .key = u"DOS Çıktısında Dar Yazı Komutu Gönder"_s,
    .defaultValue = u"1"_s, .perStation = true};
const Switch DosFormFeedAtEnd{.section = u"Printer"_s, .key = u"Sayfa Sonu Komutu Gonder"_s,
    .defaultValue = u"1"_s, .perStation = true};
// Held as text and not as a WholeNumber: that reader would put 55 in place of an unreadable entry,
// while DosLinesPerPage has to give 0 for it.
const Text DosLinesPerPage{.section = u"Printer"_s, .key = u"DOS Çıktı Satır Sayısı"_s,
    .defaultValue = u"55"_s, .perStation = true};
const Text DebitSymbol{u"TL"_s, u"Borc Gosterim Simgesi"_s, u"B"_s};
const Text DictionaryServer{u"Sistem"_s, u"Merkezi Sozluk Sunucusu"_s, QString()};
const Text DefaultTheme{u"Gorunum"_s, u"Varsayilan Tema"_s, QString()};
const Switch EInvoiceIntegratorUsed{u"EFaturaEnt"_s, u"Entegrator Kullaniliyor"_s, u"0"_s};
const Switch EpsonTmuLongBill{u"Adisyon"_s, u"Epson TMU Printerda Uzun Adisyon Bas"_s, u"0"_s};
const Switch ExcelBackgroundColors{u"Excel"_s, u"Excelde Background Renkleri Kullan"_s, u"1"_s};
const Switch ForeignKeyFixScreen{u"Onburo Indexleri"_s,
    u"Iliskisel veritabani (Foreign Key) hatalarinin tumunde Duzeltme Ekrani Gelsin"_s, u"0"_s};
// The choices in brackets are part of the key that finds the row. Rewording them, or adding a
// choice to the text, would look for a new row and leave the site's stored choice behind. A stored
// "7" is outside 0 to 4, so it is noted and 0 is used.
const WholeNumber FolioOutputKind{.section = u"Printer"_s,
    .key = u"Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)"_s, .defaultValue = u"0"_s,
    .perStation = true, .minimum = 0, .maximum = 4};
const Switch FormNameSaveMode{u"Sistem"_s, u"Form Adı Kaydet Modu"_s, u"0"_s};
const Switch FormSizeMaximised{u"StdForm"_s, u"Form Boyutu Max Olsun"_s, u"0"_s};
const Switch GridContentBold{u"Sistem"_s, u"Ekranda Listeler Koyu Formatta Gorunsun"_s, u"0"_s};
const Text HotelDatabaseName{u"Otel"_s, u"Hotel Database Name"_s, QString()};
const WholeNumber InvoiceAmountDecimals{u"Fatura"_s, u"Tutar alanlari kusurat basamak sayisi"_s, u"2"_s};
const Switch KeepSettingsInMemory{u"Sistem"_s, u"Parametreleri Hafızada Tut"_s, u"1"_s};
const WholeNumber ListOutputType{.section = u"Printer"_s,
    .key = u"Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"_s,
    .defaultValue = u"0"_s, .perStation = true};
const Text LocalCurrencyCode{u"TL"_s, u"TL Kodu"_s, u"TL"_s};
const WholeNumber LocalCurrencyDecimals{u"TL"_s, u"TL Std Kusurat"_s, u"2"_s};
const Switch MdiActive{u"Sistem"_s, u"MDI Sistem Std Olarak Aktif"_s, u"1"_s};
const Switch PrintersByComputerName{u"Yazici Ayarlari"_s, u"Yazicilar Bilgisayar Ismine Gore Tanimlansin"_s,
    u"0"_s};
const Text NoRightMessage{u"Sistem"_s, u"Ozel Yetkiniz Yok Mesajı"_s, QString()};
const Switch ReportMenuByUserName{u"Menu"_s, u"Kullanıcı Tanımlı Raporlar Network User Name Gore"_s, u"0"_s};
const WholeNumber ReportTimeoutSeconds{u"Raporlar"_s, u"Zaman Asimi Suresi"_s, u"300"_s};
const Switch ChooserPrinterPerLayout{u"Rapor Seç"_s, u"Form Adı bazinda Yazici Sabitlensin"_s, u"0"_s};
const Switch ChooserMailByMailProgram{u"Fast Report Mail"_s, u"Standart Bir Mail Programi Kullaniliyor"_s, u"1"_s};
const Text LabelReportPrinter{u"Printer"_s, u"Şablon Standart Printer"_s, QString()};
const Switch RpfDirectToPrinter{u"Yazici"_s, u"Siparis ve Adisyon Direk Dos Ciktisi Ver"_s, u"1"_s};
const Switch RpfBoldByFont{.section = u"Printer"_s, .key = u"FONT Alanina Göre Koyu Yaz"_s,
    .defaultValue = u"0"_s, .perStation = true};
// The bounds are those of one byte. A stored "300" is refused and noted, and the default "71" is
// used.
const WholeNumber RpfBoldOnCode{.section = u"Printer"_s, .key = u"Dos Çıktısında Koyu Yazı Modu"_s,
    .defaultValue = u"71"_s, .perStation = true, .minimum = 0, .maximum = 255};
const WholeNumber RpfBoldOffCode{.section = u"Printer"_s, .key = u"Dos Çıktısında Koyu Yazı Modu İptali"_s,
    .defaultValue = u"72"_s, .perStation = true, .minimum = 0, .maximum = 255};
const Switch RpfListedCountLines{.section = u"Rapor Ciktisi"_s, .key = u"Listelenen Kismi Yazsin"_s,
    .defaultValue = u"1"_s, .perStation = true};
// A Text key has no wrong values: whatever the row holds is returned as it stands, without a note.
// Checking it is left to the accessor or its caller.
const Text ResponseCodeKey{u"Sistem"_s, u"Guvenlik Kodu Anahtari"_s, QString()};
// The default text is made from kDefaultResponseConstant, so the number in the code and the one
// written to a new row agree. That constant has to stay within 1 to 99999; outside it the fallback
// would be refused as well and Value would give 0.
const WholeNumber ResponseConstant{.section = u"Sistem"_s, .key = u"Guvenlik Kodu Sabiti"_s,
    .defaultValue = QString::number(kDefaultResponseConstant), .minimum = 1, .maximum = 99999};
const Switch SaveErrorMessages{u"Error Handling"_s, u"Error Mesajlarini Kaydet"_s, u"1"_s};
const Switch SaveFormSizes{u"StdForm"_s, u"Form Boyutlarını Otomatik Kaydet"_s, u"0"_s};
const Switch ScreenOutputReadOnly{u"Rapor Tasarim"_s, u"Ekran Ciktisina Mudahale Edilemesin"_s, u"1"_s};
const Switch ShowErrorMessages{u"Error Handling"_s, u"Error Mesajlarini Goster"_s, u"1"_s};
// The section is spelled with a dotless ı here and with a plain i at ScreenOutputReadOnly. The
// cache keeps entries by exact spelling, so the two are different sections to it and should not be
// merged into one constant without moving the stored rows.
const Switch ShowSqlWithFilters{u"Rapor Tasarım"_s, u"Raporlarken SQL i Filitreleri ile Birlikte Göster"_s, u"0"_s};
const Switch ShowUsedSettings{u"Sistem"_s, u"Kullanılan konfigurasyon parametreleri ekranda gorunsun"_s, u"0"_s};
// The section text is what finds the row, whatever its spelling. Altering a letter would make the
// next read create a new row with the default and ignore the value a site has set.
const Switch SimpleFormRights{u"Sipmle Formlar"_s, u"Yetkilendirme"_s, u"0"_s};
const Switch SlowSqlLogActive{u"Sistem"_s, u"UZUNSQL Log tutma aktif"_s, u"0"_s};
// The "(3 sn.)" belongs to the key text and does not follow the value: a site that stores "10" has
// a limit of 10 under this same key.
const WholeNumber SlowSqlMinSeconds{u"Sistem"_s, u"UZUNSQL logu icin alt limit (3 sn.)"_s, u"3"_s};
const Switch SolarCalendarActive{u"Sistem"_s, u"Semsi Takvim Aktif"_s, u"0"_s};
const Text StandardRateType{u"Sistem"_s, u"Standart Kur Tipi"_s, u"KUR3"_s};
const WholeNumber StdRecordCount{u"DataSet"_s, u"Listelerde Std Kayit Sayisi"_s, u"1000"_s};
const Switch TechnicalErrorMessages{.section = u"Database Islemleri"_s, .key = u"Teknik Hata Mesajlarini Uyar"_s,
    .defaultValue = u"0"_s, .perStation = true};
const Text TextEditorCommand{u"Sistem"_s, u"Metin Editörü Komutu"_s, u"xdg-open"_s};
const Switch TransactionLogActive{u"TransLog"_s, u"Transaction Log Aktif"_s, u"0"_s};
const Switch TrialBalanceByDifference{u"Genel Tanimlar"_s, u"Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"_s,
    u"0"_s};
const Switch TurkishFormTexts{u"Genel"_s, u"Formlarda Turkce Aktif"_s, u"1"_s};
const Text MaxUnitPrice{u"Adisyon"_s, u"Max Birim Fiyat"_s, u"1000"_s};

// Laid-out reports. Menu reports and layouts check the list right unless a site turns it off.
const Switch ReportListRightRequired{u"Raporlar"_s, u"Menudeki Raporlar Liste Yetkisi Ile Sinirli"_s, u"1"_s};
const Switch ReportListRightByUser{u"Raporlar"_s, u"Menudeki Raporlarda Liste Yetkisi Kullaciya Gore"_s, u"0"_s};
const Switch ReportAutoFtpRefresh{u"ftp"_s, u"Raporlari Otomatik ftp sitesinden guncelle"_s, u"1"_s};
const Switch BillPreviewFirst{u"Adisyon"_s, u"Once Ekranda Goster"_s, u"0"_s};
const Switch ShowOrderPrinterName{u"Yazdir"_s, u"Siparis Yazici Adini Goster"_s, u"0"_s};
// No update server is built in: a site names its own.
const Text FtpHost{u"ftp params"_s, u"host II"_s, QString()};
const Text FtpUserName{u"ftp params"_s, u"username II"_s, QString()};
const Switch FtpTlsRequired{u"ftp params"_s, u"FTPS Zorunlu"_s, u"1"_s};
const Text FtpCaFile{u"ftp params"_s, u"CA Sertifika Dosyasi"_s, QString()};

const Switch OrderSlipLaidOut{u"Siparis"_s, u"Siparis Ciktisi FR3 Aktif"_s, u"0"_s};
const Switch MergeOnlyUnprinted{u"Adisyon"_s, u"Sadece Yazilmayanlari Birlestir"_s, u"0"_s};
const Switch MergeAcrossPersons{u"Adisyon"_s, u"Ayni Urunu Farkli Kiside de Birlestir"_s, u"0"_s};
const Switch MergeAcrossNotes{u"Adisyon"_s, u"Aciklamasi Farkli Urunleride Topla"_s, u"1"_s};
// clang-format on
} // namespace Keys

namespace {

const QString kSystemSection = u"Sistem"_s;
const QString kWaiterKeyFingerprintName = u"Garson Sifre Anahtar Izi"_s;
const QString kSystemPasswordName = u"Sistem Şifresi"_s;
const QString kLockDateName = u"Kilitleme Tarihi"_s;
const QString kUpdateSection = u"Guncelleme"_s;
const QString kNewColumnSection = u"Guncelleme YeniAlanlar"_s;
const QString kThemeSection = u"Gorunum"_s;
// These two are both the forms the setters write and the forms ReadSwitch accepts, so a flag
// written by one function here is readable by the others.
const QString kOn = u"1"_s;
const QString kOff = u"0"_s;
const QString kPrinterCodePageSection = u"Yazici Kod Sayfasi"_s;
const QString kDefaultPrinterCodePage = u"CP857"_s;
const QString kReportVersionSection = u"Rapor Versiyon"_s;

// Chooses the per-computer or the common row. Both paths create a missing row with the default, so
// even a plain read can write to CONFIG.
QString StoredText(const QString& section, const QString& key, const QString& defaultValue, bool perStation)
{
    return perStation ? ReadStationConfig(section, key, defaultValue) : ReadConfig(section, key, defaultValue);
}

// A local static is built at its first use, so a value noted while other globals are still being
// constructed finds the set ready. It holds one entry for each distinct wrong value until
// ForgetNotedValues.
QSet<QString>& NotedValues()
{
    static QSet<QString> noted;
    return noted;
}

// A wrong value is noted once; a setting read all day long would fill the log otherwise.
void NoteWrongValue(const QString& section, const QString& key, bool perStation, const QString& value,
                    const QString& defaultValue)
{
    // A per-computer setting is reported under its full section, so the log shows which computer's
    // row has to be corrected.
    const QString where = perStation ? StationSection(section) : section;
    // The separator keeps the parts apart: section "A" with key "BC" and section "AB" with key "C"
    // would otherwise give the same id. The value is part of it too, so changing one wrong text
    // into another gives a new note.
    const QString id = where + QChar(0x1f) + key + QChar(0x1f) + value;
    if (NotedValues().contains(id))
        return;
    // Recorded before the note is written. If writing it leads to another read of the same wrong
    // setting, that read returns above instead of noting it again without end.
    NotedValues().insert(id);
    // The four texts go in through one arg call, which fills the places in a single pass. A stored
    // value that itself contains "%4" is therefore shown as it is and not replaced by the default.
    const QString note =
        u"Ayar değeri okunamadı: %1 / %2 = '%3'; varsayılan değer '%4' kullanıldı."_s.arg(where, key, value, defaultValue);
    SaveErrorLog(note);
    CurrentStatusLine().ShowText(note, 0);
}

// Accepts "1" and "0" with blanks around them and nothing else; "01", "E" or an empty text give
// std::nullopt, which leaves the choice of a fallback to the caller.
std::optional<bool> ReadSwitch(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == kOn)
        return true;
    if (trimmed == kOff)
        return false;
    return std::nullopt;
}

// The whole trimmed text must be a decimal number within the bounds, both ends included. With 0 to
// 4, " 3 " gives 3, while "3a", "5", an empty text and a number too large for int give
// std::nullopt.
std::optional<int> ReadWholeNumber(const QString& text, int minimum, int maximum)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

// Fetches and converts without remembering the result, which suits keys put together at run time.
// A stored "E" with default "1" is noted and gives true; a default that is no switch text either
// gives false.
bool SwitchValue(const QString& section, const QString& key, const QString& defaultValue, bool perStation = false)
{
    const QString text = StoredText(section, key, defaultValue, perStation);
    // The stored text is nearly always exactly one of the two.
    if (text == kOn)
        return true;
    if (text == kOff)
        return false;
    if (const std::optional<bool> value = ReadSwitch(text))
        return *value;
    NoteWrongValue(section, key, perStation, text, defaultValue);
    return ReadSwitch(defaultValue).value_or(false);
}

// The counterpart of SwitchValue for numbers whose key or default is known only at the call. It
// reads the common row only, never a computer's own. If the default does not fit the bounds
// either, the result is 0, even when 0 lies outside them.
int WholeNumberValue(const QString& section, const QString& key, const QString& defaultValue, int minimum,
                     int maximum)
{
    const QString text = ReadConfig(section, key, defaultValue);
    if (const std::optional<int> value = ReadWholeNumber(text, minimum, maximum))
        return *value;
    NoteWrongValue(section, key, false, text, defaultValue);
    return ReadWholeNumber(defaultValue, minimum, maximum).value_or(0);
}

// The generation a setting's value may be kept against; 0 where it is read afresh every time
// (a computer's own section follows the computer's name).
template <typename T>
quint64 GenerationOf(const Setting<T>& setting)
{
    return setting.perStation ? 0 : ConfigCacheGeneration();
}

// Generation 0 never counts as kept. It stands for a per-computer setting or for a time without a
// database module, when a default handed out early must not outlive the opening of the database.
// The read flag rules out a key object that has not been filled yet.
template <typename T>
bool Kept(const Setting<T>& setting, quint64 generation)
{
    return generation != 0 && setting.read && setting.generation == generation;
}

// Kept against the generation seen before the read: a read that filled the cache moved
// the generation on, so the next read checks the cache once more.
template <typename T>
T Keep(const Setting<T>& setting, quint64 generation, QString text, T value)
{
    // The key objects are const to their users, yet carry this remembered state. The text is
    // stored beside the value so that the next fetch can be recognised as unchanged without
    // converting it again.
    setting.lastText = std::move(text);
    setting.lastValue = value;
    setting.generation = generation;
    setting.read = true;
    return value;
}

} // namespace

// For callers that convert a setting themselves: their wrong values go through the same once-only
// record. The section is reported as given, without a computer name.
void NoteUnreadableValue(const QString& section, const QString& key, const QString& value,
                         const QString& defaultValue)
{
    NoteWrongValue(section, key, false, value, defaultValue);
}

// Say the generation is 7 and the cache lacks the row: the read fills the cache and moves on to 8,
// but the value is kept against 7. The second call sees 8, takes the text from the cache and keeps
// it against 8. From the third call on the remembered value is returned, until something moves the
// generation again.
bool Value(const Switch& setting)
{
    // Taken before the read and not after it. A change that arrives during the read then leaves an
    // old number behind, and the next call looks again.
    const quint64 generation = GenerationOf(setting);
    if (Kept(setting, generation))
        return setting.lastValue;
    return Keep(setting, generation, QString(),
                SwitchValue(setting.section, setting.key, setting.defaultValue, setting.perStation));
}

// Works in three steps, cheapest first: the remembered number while the generation stands, the
// remembered number when the fetched text is the same one, and only then a conversion with the
// range check.
int Value(const WholeNumber& setting)
{
    const quint64 generation = GenerationOf(setting);
    if (Kept(setting, generation))
        return setting.lastValue;
    QString text = StoredText(setting.section, setting.key, setting.defaultValue, setting.perStation);
    // Compares the buffer address and not the characters. lastText holds a share of its buffer, so
    // that memory cannot be released and reused for another text, and equal address and size mean
    // equal text. This spares per-computer settings the conversion, since they are fetched at
    // every call. A fallback taken earlier for a wrong text is reused the same way.
    if (setting.read && text.constData() == setting.lastText.constData() && text.size() == setting.lastText.size())
        return Keep(setting, generation, std::move(text), setting.lastValue);
    int value = 0;
    if (const std::optional<int> number = ReadWholeNumber(text, setting.minimum, setting.maximum)) {
        value = *number;
    } else {
        NoteWrongValue(setting.section, setting.key, setting.perStation, text, setting.defaultValue);
        value = ReadWholeNumber(setting.defaultValue, setting.minimum, setting.maximum).value_or(0);
    }
    return Keep(setting, generation, std::move(text), value);
}

QString Value(const Text& setting)
{
    const quint64 generation = GenerationOf(setting);
    if (Kept(setting, generation))
        return setting.lastText;
    QString text = StoredText(setting.section, setting.key, setting.defaultValue, setting.perStation);
    // The returned text, lastText and the cached copy are shares of one buffer, not new strings.
    // MaxUnitPrice depends on this to recognise an unchanged text by its address.
    return Keep(setting, generation, text, text);
}

// After this, a value that is still wrong is logged and shown again the next time it is converted.
void ForgetNotedValues()
{
    NotedValues().clear();
}

bool AccessTracking()
{
    return Value(Keys::AccessTracking);
}

bool AuditLogActive()
{
    return Value(Keys::AuditLogActive);
}

bool DatabaseLogActive()
{
    return Value(Keys::DatabaseLogActive);
}

bool FormNameSaveMode()
{
    return Value(Keys::FormNameSaveMode);
}

bool MdiActive()
{
    return Value(Keys::MdiActive);
}

QString NoRightMessage()
{
    return Value(Keys::NoRightMessage);
}

bool KeepSettingsInMemory()
{
    return Value(Keys::KeepSettingsInMemory);
}

bool ShowUsedSettings()
{
    return Value(Keys::ShowUsedSettings);
}

bool SolarCalendarActive()
{
    return Value(Keys::SolarCalendarActive);
}

bool SlowSqlLogActive()
{
    return Value(Keys::SlowSqlLogActive);
}

int SlowSqlMinSeconds()
{
    return Value(Keys::SlowSqlMinSeconds);
}

bool TransactionLogActive()
{
    return Value(Keys::TransactionLogActive);
}

int ResponseConstant()
{
    return Value(Keys::ResponseConstant);
}

QString ResponseCodeKey()
{
    return Value(Keys::ResponseCodeKey);
}

QString TextEditorCommand()
{
    return Value(Keys::TextEditorCommand);
}

QString CalculatorCommand()
{
    return Value(Keys::CalculatorCommand);
}

// Looks without creating a row, so std::nullopt can mean that no password has been set;
// StoredPassword would create the row. A database error comes out as an exception.
std::optional<QString> ExistingStoredPassword(const QString& name)
{
    return StoredConfigValue(kSystemSection, name);
}

// A missing row is created with the default, which is then returned. std::nullopt means that the
// table could not answer, and a caller must not treat that as the default password.
std::optional<QString> StoredPassword(const QString& name, const QString& defaultValue)
{
    // Past the cache: a password changed on another terminal counts at once.
    return TryReadConfigRaw(kSystemSection, name, defaultValue);
}

// Reads the table at every call, so a date set on another terminal counts at once. No row, or a
// blank one, means that no date is set and gives std::nullopt. A text that is no date throws
// instead, because returning std::nullopt would quietly lift the lock; database errors are thrown
// too.
std::optional<QDate> LockDate()
{
    const std::optional<QString> stored = StoredConfigValue(kSystemSection, kLockDateName);
    const QString text = stored ? stored->trimmed() : QString();
    if (text.isEmpty())
        return std::nullopt;
    // ISO, the form SetLockDate writes, is tried first. Only a text that fails it, such as one
    // typed by hand with the day first, goes on to ParseDdMmYyyy.
    if (const QDate iso = QDate::fromString(text, Qt::ISODate); iso.isValid())
        return iso;
    try {
        return ParseDdMmYyyy(text);
    } catch (const ESystemError&) {
        // Thrown anew with the stored text in the message, so the user can see what has to be
        // corrected in the settings.
        throw ESystemError(u"Kilitleme tarihi okunamadı: "_s + text);
    }
}

// An invalid QDate turns into an empty text, which LockDate reads as no date set; passing QDate()
// thus removes the lock.
bool SetLockDate(const QDate& date)
{
    return WriteConfig(kSystemSection, kLockDateName, date.toString(Qt::ISODate));
}

QString SystemPasswordName()
{
    return kSystemPasswordName;
}

bool SetStoredPassword(const QString& name, const QString& value)
{
    return WriteConfig(kSystemSection, name, value);
}

// A row with only blanks counts as no fingerprint, the same rule ClaimWaiterKeyFingerprint follows
// when it decides whether the row may be taken over.
std::optional<QString> WaiterKeyFingerprint()
{
    std::optional<QString> stored = StoredConfigValue(kSystemSection, kWaiterKeyFingerprintName);
    if (stored && stored->trimmed().isEmpty())
        return std::nullopt;
    return stored;
}

// Returns the fingerprint that holds in the table, which need not be the one passed in. If one
// terminal stores "X" and another then claims "Y", the second gets "X" back and has to compare.
// std::nullopt means that the claim could not be settled because the table could not be read or
// written.
std::optional<QString> ClaimWaiterKeyFingerprint(const QString& fingerprint)
{
    // The row is inserted once even when terminals ask together; the later ones read the
    // first one's value.
    const std::optional<QString> stored = TryReadConfigRaw(kSystemSection, kWaiterKeyFingerprintName, fingerprint);
    if (!stored || !stored->trimmed().isEmpty())
        return stored;
    // A row emptied by hand is taken over.
    if (!WriteConfigRaw(kSystemSection, kWaiterKeyFingerprintName, fingerprint))
        return std::nullopt;
    // Read back instead of returning the argument: two terminals may both find the blank row and
    // write to it, and the last write is the one that stays.
    return StoredConfigValue(kSystemSection, kWaiterKeyFingerprintName);
}

bool SaveErrorMessages()
{
    return Value(Keys::SaveErrorMessages);
}

bool ShowErrorMessages()
{
    return Value(Keys::ShowErrorMessages);
}

bool TechnicalErrorMessages()
{
    return Value(Keys::TechnicalErrorMessages);
}

// A missing row is created as "0", so an unknown step counts as not done. The same false comes
// back when the table cannot be read, and the caller cannot tell the two apart.
bool UpdateStepDone(const QString& flag)
{
    return SwitchValue(kUpdateSection, flag, kOff);
}

// Writes the row UpdateStepDone reads and brings the cache up to date, so the step counts as done
// from the next question on. On false nothing was written and the step stays open.
bool SetUpdateStepDone(const QString& flag)
{
    return WriteConfig(kUpdateSection, flag, kOn);
}

// Uses a section of its own, so a column and an update step may have the same flag name without
// sharing a row.
bool NewColumnAdded(const QString& flag)
{
    return SwitchValue(kNewColumnSection, flag, kOff);
}

bool SetNewColumnAdded(const QString& flag)
{
    return WriteConfig(kNewColumnSection, flag, kOn);
}

QString LocalCurrencyCode()
{
    return Value(Keys::LocalCurrencyCode);
}

QString BaseCurrencyCode()
{
    return Value(Keys::BaseCurrencyCode);
}

QString StandardRateType()
{
    return Value(Keys::StandardRateType);
}

int LocalCurrencyDecimals()
{
    return Value(Keys::LocalCurrencyDecimals);
}

int InvoiceAmountDecimals()
{
    return Value(Keys::InvoiceAmountDecimals);
}

QString DebitSymbol()
{
    return Value(Keys::DebitSymbol);
}

QString CreditSymbol()
{
    return Value(Keys::CreditSymbol);
}

bool TrialBalanceByDifference()
{
    return Value(Keys::TrialBalanceByDifference);
}

int StdRecordCount()
{
    return Value(Keys::StdRecordCount);
}

int ListOutputType()
{
    return Value(Keys::ListOutputType);
}

bool ExcelBackgroundColors()
{
    return Value(Keys::ExcelBackgroundColors);
}

bool GridContentBold()
{
    return Value(Keys::GridContentBold);
}

bool ReportMenuByUserName()
{
    return Value(Keys::ReportMenuByUserName);
}

bool ShowSqlWithFilters()
{
    return Value(Keys::ShowSqlWithFilters);
}

bool ScreenOutputReadOnly()
{
    return Value(Keys::ScreenOutputReadOnly);
}

int ReportTimeoutSeconds()
{
    return Value(Keys::ReportTimeoutSeconds);
}

bool ChooserPrinterPerLayout()
{
    return Value(Keys::ChooserPrinterPerLayout);
}

bool ChooserMailByMailProgram()
{
    return Value(Keys::ChooserMailByMailProgram);
}

QString LabelReportPrinter()
{
    return Value(Keys::LabelReportPrinter);
}

bool SimpleFormRights()
{
    return Value(Keys::SimpleFormRights);
}

bool FormSizeMaximised()
{
    return Value(Keys::FormSizeMaximised);
}

bool SaveFormSizes()
{
    return Value(Keys::SaveFormSizes);
}

bool CaptionTranslationByDoubleClick()
{
    return Value(Keys::CaptionTranslationByDoubleClick);
}

QString DictionaryServer()
{
    return Value(Keys::DictionaryServer).trimmed();
}

bool TurkishFormTexts()
{
    return Value(Keys::TurkishFormTexts);
}

bool PrintersByComputerName()
{
    return Value(Keys::PrintersByComputerName);
}

// The key begins with the department, so "5" reads "5 Nolu Dept Tum Siparisler 1. Yazicidan
// Ciksin". The Switch lives only for this call and its remembered value goes with it; repeated
// calls are served by the settings cache instead.
bool AllOrdersToFirstPrinter(const QString& department)
{
    const Switch setting{u"Siparis"_s, department + u" Nolu Dept Tum Siparisler 1. Yazicidan Ciksin"_s, kOff};
    return Value(setting);
}

bool OrderSlipLaidOut()
{
    return Value(Keys::OrderSlipLaidOut);
}

bool DeptPaperCut(const QString& department)
{
    // One key and one default for slips and bills, so a site's row never depends on which printed first.
    const Switch setting{u"Kesme"_s, department + u" Kesme Komutu Gonder"_s, kOn};
    return Value(setting);
}

bool MergeOnlyUnprinted()
{
    return Value(Keys::MergeOnlyUnprinted);
}

bool MergeAcrossPersons()
{
    return Value(Keys::MergeAcrossPersons);
}

bool MergeAcrossNotes()
{
    return Value(Keys::MergeAcrossNotes);
}

bool DeptPrinterByUserName()
{
    return Value(Keys::DeptPrinterByUserName);
}

bool DosOutputUsed()
{
    return Value(Keys::DosOutputUsed);
}

QString DefaultTheme()
{
    return Value(Keys::DefaultTheme);
}

// The fallback becomes the user's own row at the first read. From then on a new default theme or
// another current skin does not change what this user gets, until that row is edited.
QString UserTheme(const QString& user, const QString& currentSkin)
{
    const QString defaultTheme = DefaultTheme();
    // Before a login the user is empty, so the key is the bare suffix.
    return ReadConfig(kThemeSection, user + u" Tema"_s, defaultTheme.isEmpty() ? currentSkin : defaultTheme);
}

// The one place that builds this key. Code that stores a shortcut has to use it too, or
// FormShortcut will look at another row. The caption is part of the key, so a button with a
// changed caption starts with a new row.
QString FormShortcutKey(const QString& buttonCaption)
{
    return u"Standart Form "_s + buttonCaption + u" Kısayolu"_s;
}

QString FormShortcut(const QString& buttonCaption)
{
    return ReadConfig(kSystemSection, FormShortcutKey(buttonCaption), QString()).trimmed();
}

bool DosCondensedPrint()
{
    return Value(Keys::DosCondensedPrint);
}

// "55" gives 55, while "yok" or a blank row gives 0 without a note in the log. There is no range
// check, so a negative number is returned as stored.
int DosLinesPerPage()
{
    // Text that is not a count turns page breaks off rather than giving the default.
    bool ok = false;
    const int lines = Value(Keys::DosLinesPerPage).trimmed().toInt(&ok, 10);
    return ok ? lines : 0;
}

bool DosFormFeedAtEnd()
{
    return Value(Keys::DosFormFeedAtEnd);
}

int BillFirstPageLines()
{
    return Value(Keys::BillFirstPageLines);
}

bool BillTwoSheets()
{
    return Value(Keys::BillTwoSheets);
}

bool EpsonTmuLongBill()
{
    return Value(Keys::EpsonTmuLongBill);
}

int FolioOutputKind()
{
    return Value(Keys::FolioOutputKind);
}

bool RpfDirectToPrinter()
{
    return Value(Keys::RpfDirectToPrinter);
}

bool RpfBoldByFont()
{
    return Value(Keys::RpfBoldByFont);
}

int RpfBoldOnCode()
{
    return Value(Keys::RpfBoldOnCode);
}

int RpfBoldOffCode()
{
    return Value(Keys::RpfBoldOffCode);
}

bool RpfListedCountLines()
{
    return Value(Keys::RpfListedCountLines);
}

// An empty name returns before the read, which would otherwise create a row with an empty key. For
// a named database the title starts as the name itself and can then be edited in its row.
QString ReportTitleOf(const QString& databaseName)
{
    if (databaseName.isEmpty())
        return {};
    return ReadConfig(u"Rapor Baslik"_s, databaseName, databaseName);
}

bool ReportListRightRequired()
{
    return Value(Keys::ReportListRightRequired);
}

bool ReportListRightByUser()
{
    return Value(Keys::ReportListRightByUser);
}

bool ReportAutoFtpRefresh()
{
    return Value(Keys::ReportAutoFtpRefresh);
}

bool BillPreviewFirst()
{
    return Value(Keys::BillPreviewFirst);
}

bool ShowOrderPrinterName()
{
    return Value(Keys::ShowOrderPrinterName);
}

// The version passed in is stored when the file has no row yet, and is then the answer. Later
// calls get the stored one: after a first call with "3", a call with "4" still returns "3" until
// SetReportVersion is called.
QString ReportVersion(const QString& fileName, const QString& version)
{
    return ReadConfig(kReportVersionSection, fileName, version);
}

bool SetReportVersion(const QString& fileName, const QString& version)
{
    return WriteConfig(kReportVersionSection, fileName, version);
}

// Trimmed, because a blank left over in the settings editor would become part of the host name. A
// row with only blanks thus reads as no host.
QString FtpHost()
{
    return Value(Keys::FtpHost).trimmed();
}

QString FtpUserName()
{
    return Value(Keys::FtpUserName).trimmed();
}

bool FtpTlsRequired()
{
    return Value(Keys::FtpTlsRequired);
}

QString FtpCaFile()
{
    return Value(Keys::FtpCaFile).trimmed();
}

// The row belongs to this computer and is named after the printer, so two computers may use
// different code pages for printers of the same name. A row that has been blanked gives CP857, so
// the result is never empty.
QString PrinterCodePage(const QString& printerName)
{
    const QString codePage = ReadStationConfig(kPrinterCodePageSection, printerName, kDefaultPrinterCodePage).trimmed();
    return codePage.isEmpty() ? kDefaultPrinterCodePage : codePage;
}

// Together with DefaultPrinterCodePage this gives other code the section and fallback that
// PrinterCodePage uses, so both work on the same rows.
QString PrinterCodePageSection()
{
    return kPrinterCodePageSection;
}

QString DefaultPrinterCodePage()
{
    return kDefaultPrinterCodePage;
}

QString HotelDatabaseName()
{
    return Value(Keys::HotelDatabaseName);
}

bool ForeignKeyFixScreen()
{
    return Value(Keys::ForeignKeyFixScreen);
}

bool EInvoiceIntegratorUsed()
{
    return Value(Keys::EInvoiceIntegratorUsed);
}

// The integrator switch matters when the row is first created, as "1" or "0", and as the fallback
// for a wrong text such as "7". Once a valid mode from 0 to 3 is stored, turning that switch on or
// off no longer changes the result.
int EInvoiceMode()
{
    // A site that uses an integrator starts in the integrator mode.
    const QString defaultValue = EInvoiceIntegratorUsed() ? kOn : kOff;
    return WholeNumberValue(u"EFatura"_s, u"EFatura Calisma Yontemi (0=Yok,1=Entegrator,2=Portal,3=DirekEnt)"_s,
                            defaultValue, 0, 3);
}

namespace {

const QString kProductSection = u"Urun"_s;
const QString kPriceSection = u"Fiyat"_s;

std::optional<double> ReadMaxUnitPrice(const QString& text)
{
    // An empty text would otherwise read as 0 and refuse every price.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // The result is optional so that MaxUnitPrice can remember a failed reading as well and need
    // not convert the same wrong text again.
    return ParseNumberPadText(text);
}

} // namespace

// Gives the limit from the stored text, or 1000 from the key's default when that text is blank or
// no number. The wrong text is noted only once, however often prices are checked.
double MaxUnitPrice()
{
    const QString text = Value(Keys::MaxUnitPrice);
    // Asked at every price a line takes: the text is read again only when the cache holds
    // another one (held text keeps its buffer, as with the whole numbers).
    static QString lastText;
    // Empty has a meaning of its own here: the last text was converted and found unreadable.
    // Whether anything has been converted at all is told by the read flag.
    static std::optional<double> lastLimit;
    static bool read = false;
    if (!read || text.constData() != lastText.constData() || text.size() != lastText.size()) {
        lastLimit = ReadMaxUnitPrice(text);
        lastText = text;
        read = true;
    }
    if (lastLimit)
        return *lastLimit;
    NoteWrongValue(Keys::MaxUnitPrice.section, Keys::MaxUnitPrice.key, false, text, Keys::MaxUnitPrice.defaultValue);
    return Keys::MaxUnitPrice.defaultValue.toDouble();
}

// The limit as text, by the same rule as MaxUnitPrice: an unreadable row gives the default text,
// so what is shown agrees with the limit applied. It does not note the wrong value.
QString MaxUnitPriceText()
{
    const QString text = Value(Keys::MaxUnitPrice);
    return ReadMaxUnitPrice(text) ? text.trimmed() : Keys::MaxUnitPrice.defaultValue;
}

bool DeptHappyHour(const QString& dept)
{
    return SwitchValue(kProductSection, dept + u" Nolu Departmanda Happy Hour Uygula"_s, kOff);
}

// Asks the table at every call, unlike DeptHappyHour, which may be answered from the cache; a
// change made on another terminal therefore counts for the next bill. A text other than "1" or "0"
// is noted and taken as off.
bool CostPricingForBillType(const QString& billType)
{
    const QString key = billType + u" Maliyet Uygula"_s;
    const QString text = ReadConfigRaw(kPriceSection, key, kOff);
    if (const std::optional<bool> value = ReadSwitch(text))
        return *value;
    NoteWrongValue(kPriceSection, key, false, text, kOff);
    return false;
}

// --- framework login and password change

namespace {
// These constants have to stay above the keys that use them. Globals in one source file are built
// from top to bottom, so a key placed before them would copy a section that has not been
// constructed yet.
const QString kLoginSection = u"Login"_s;
const QString kRightsSection = u"Yetkilendirme"_s;
} // namespace

namespace Keys {
// The section is "LOGIN" in capitals, not kLoginSection ("Login"). The cache tells the two
// spellings apart, so the constant cannot simply be put in here.
const Switch LoginCompanyChoice{.section = u"LOGIN"_s, .key = u"LOGINDE SIRKET SECIMI AKTIF"_s,
                                .defaultValue = u"1"_s, .perStation = true};
const Text DefaultProgramLanguage{u"Sistem"_s, u"Varsayilan Program Dili"_s, u"TR"_s};
const Switch ModuleLoginRestriction{kRightsSection, u"Modul Bazinda Giris Sinirlamasi Devrede"_s, u"0"_s};
// The "v2" is part of the key. Another suffix would be a new row that starts at "0", so the
// preparation would count as not done again at every site.
const Switch ModuleLoginPrepared{kRightsSection, u"Modul Bazinda Giris Yetkisi On Hazirlik Yapildi v2"_s, u"0"_s};
const Switch ModuleLevels{kRightsSection, u"Modul Bazinda Yetki Seviyeleri Devrede"_s, u"0"_s};
const Switch ModuleLevelsPrepared{kRightsSection, u"Modul Bazinda Yetki Seviyesi On Hazirlik Yapildi v1"_s, u"0"_s};
const Switch CheckMessagesAtLogin{u"Mesaj"_s, u"Login Yaptığında Mesajları Kontrol Et"_s, u"0"_s};
const Switch LoginAfterIdle{kLoginSection, u"Uzun Sure Kullanilmadiginda LOGIN ekrani gelsin"_s, u"0"_s};
// A stored "0" is below the minimum of 1, so it is noted and the length is 4: the length check
// cannot be switched off through this row.
const WholeNumber MinimumPasswordLength{.section = kLoginSection, .key = u"Sifre En Az Uzunluk"_s,
                                        .defaultValue = u"4"_s, .minimum = 1, .maximum = 128};
const Switch MonthlyPasswordChange{kLoginSection, u"Aylik Sifre Degistirmek Zorunlu"_s, u"0"_s};
} // namespace Keys

bool LoginCompanyChoice()
{
    return Value(Keys::LoginCompanyChoice);
}

QString DefaultProgramLanguage()
{
    return Value(Keys::DefaultProgramLanguage);
}

bool ModuleLoginRestriction()
{
    return Value(Keys::ModuleLoginRestriction);
}

bool ModuleLoginPrepared()
{
    return Value(Keys::ModuleLoginPrepared);
}

// Takes section and key from the key object, so it writes the very row ModuleLoginPrepared reads.
// The write moves the cache generation on, which makes the remembered "0" give way at the next
// call.
bool SetModuleLoginPrepared()
{
    return WriteConfig(Keys::ModuleLoginPrepared.section, Keys::ModuleLoginPrepared.key, kOn);
}

bool ModuleLevels()
{
    return Value(Keys::ModuleLevels);
}

bool ModuleLevelsPrepared()
{
    return Value(Keys::ModuleLevelsPrepared);
}

bool SetModuleLevelsPrepared()
{
    return WriteConfig(Keys::ModuleLevelsPrepared.section, Keys::ModuleLevelsPrepared.key, kOn);
}

bool CheckMessagesAtLogin()
{
    return Value(Keys::CheckMessagesAtLogin);
}

bool LoginAfterIdle()
{
    return Value(Keys::LoginAfterIdle);
}

int MinimumPasswordLength()
{
    return Value(Keys::MinimumPasswordLength);
}

bool MonthlyPasswordChange()
{
    return Value(Keys::MonthlyPasswordChange);
}

// Each user gets one row per month, whose key begins with the four-digit year and two-digit month.
// A second change in the same month writes the same row again, and the rows of earlier months are
// left in place.
bool SetPasswordChangedInMonth(const QString& user, const QDate& date)
{
    // The year is part of the key, so a change in one March does not count for the next.
    return WriteConfig(kLoginSection, date.toString(u"yyyy.MM"_s) + u". Ayda "_s + user + u" Sifresi Degisti"_s, kOn);
}

// The first question for a login name creates its row with the default, so asking already leaves a
// trace in CONFIG. The key must stay the same as in SetLastUserOfLoginName.
QString LastUserOfLoginName(const QString& loginName)
{
    return ReadConfig(kLoginSection, loginName + u" Son Kullanici"_s, QString());
}

bool SetLastUserOfLoginName(const QString& loginName, const QString& user)
{
    return WriteConfig(kLoginSection, loginName + u" Son Kullanici"_s, user);
}

// Stored under this computer's section, so it is separate from the rows kept per login name. The
// cached entry is dropped rather than updated, and the next read goes to the table.
bool SetStationLastUser(const QString& user)
{
    return WriteStationConfig(kLoginSection, u"Son Kullanici"_s, user);
}

// --- list-and-record forms

namespace Keys {
// clang-format off
const Switch LayoutsPerUser{u"Formlar"_s, u"Kolon Dizaynlari Kullaniciya Gore Degissin"_s, u"1"_s};
const Switch FormDesignActive{u"Tasarim"_s, u"Form Tasarimi Aktif"_s, u"1"_s};
const Switch FormsKeptOnClose{u"Sistem"_s, u"Formlar Kapata Bastıgında Hafizada Kalsın"_s, u"1"_s};
const Switch LayoutSaveNeedsPassword{u"Genel"_s, u"Form Tasarımını Kaydet Şifreli"_s, u"0"_s};
// A Text because it has three states: "0", "1" and not set. As a Switch the empty default would be
// noted as a wrong value and read as false, the opposite of what ExcelXlsxFormat gives for it.
const Text ExcelXlsxFormat{u"Excel"_s, u"XLSX Formatinda Olsun"_s, QString()};
const Switch ExcelNumbersAsGrid{u"Excel"_s, u"Sayi Formati Griddeki Gibi Olsun"_s, u"0"_s};
const Text DocumentsFolder{u"Belgeler"_s, u"Belgeler Klasoru"_s, QString()};
const Switch DocumentsFixedFolder{u"Belgeler"_s, u"Belgeler Sabit Bir Klasorde Kullaniliyor"_s, u"0"_s};
// Only the lower end is set here. A stored "-1" is noted and gives 0.
const WholeNumber ServicesRightLevel{.section = u"Genel"_s, .key = u"Yetki Seviyesi - Servisler"_s,
                                     .defaultValue = u"0"_s, .minimum = 0};
const Switch GuestNameContainsSearch{u"Rezervasyon"_s, u"Misafir adi filtresinde otomatik iceren aramasi kullan"_s, u"1"_s};
const Switch InstanceColours{u"Genel"_s, u"Ayni Anda Acilan Programlarda Renk Ayrimi Kullaniliyor"_s, u"0"_s};
const Switch FormsBelowToolBar{u"Sistem"_s, u"Ana Ekranda Formlar ToolBar Altinda Kalsın"_s, u"1"_s};
const Switch GrowSmallForms{u"Sistem"_s, u"Standart Ekran Boyutu %70 den kucukse buyut"_s, u"1"_s};
// clang-format on
} // namespace Keys

bool LayoutsPerUser()
{
    return Value(Keys::LayoutsPerUser);
}

bool FormDesignActive()
{
    return Value(Keys::FormDesignActive);
}

bool FormsKeptOnClose()
{
    return Value(Keys::FormsKeptOnClose);
}

bool LayoutSaveNeedsPassword()
{
    return Value(Keys::LayoutSaveNeedsPassword);
}

// Any text but "0", blanks around it ignored, gives true. A mistyped value therefore selects the
// newer format and is not noted.
bool ExcelXlsxFormat()
{
    // Empty (the default) means the newer format; only "0" asks for the old one.
    return Value(Keys::ExcelXlsxFormat).trimmed() != u"0"_s;
}

bool ExcelNumbersAsGrid()
{
    return Value(Keys::ExcelNumbersAsGrid);
}

QString DocumentsFolder()
{
    // The default depends on the site, so it is not the stored default text.
    const QString folder = Value(Keys::DocumentsFolder).trimmed();
    // The folder worked out here is not written back. The row stays empty, so the result follows
    // AppSubFolder at every call until a site names a folder of its own.
    return folder.isEmpty() ? AppSubFolder(u"BELGELER"_s) : folder;
}

bool DocumentsFixedFolder()
{
    return Value(Keys::DocumentsFixedFolder);
}

int ServicesRightLevel()
{
    return Value(Keys::ServicesRightLevel);
}

bool GuestNameContainsSearch()
{
    return Value(Keys::GuestNameContainsSearch);
}

bool InstanceColours()
{
    return Value(Keys::InstanceColours);
}

bool FormsBelowToolBar()
{
    return Value(Keys::FormsBelowToolBar);
}

bool GrowSmallForms()
{
    return Value(Keys::GrowSmallForms);
}

} // namespace Settings
