#pragma once

#include <QString>

#include <climits>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

class QDate;

// The system's settings, one typed getter each, over the ReadConfig cache (settings.h).
// Where a setting lives, the text its row is created with and how that text is read are
// written once, in Settings::Keys. A stored text that does not read as its rule asks gives
// the default instead, and the error log notes it once (again after the cache is emptied).
namespace Settings {

// How a stored text is read: a switch is "1" (on) or "0" (off), a whole number is decimal
// digits within the setting's range, a text is taken as stored. Blanks around a switch or
// a number are ignored.
enum class Rule { Switch, WholeNumber, Text };

// One setting of CONFIG. The value type names its rule: bool a switch, int a whole number,
// QString a text.
template <typename T>
struct Setting
{
    QString section;
    QString key;
    QString defaultValue;
    // The section belongs to this computer: ComputerName() + "-" + section.
    bool perStation = false;
    int minimum = INT_MIN;
    int maximum = INT_MAX;
    // The text last read and its value: a number read from the cache is parsed once, not at
    // every read. Held text keeps its buffer, so the same buffer means the same text.
    mutable bool read = false;
    mutable QString lastText{};
    mutable T lastValue{};
    // The cache's generation the last value was read at: while it stands, the value does.
    mutable quint64 generation = 0;
};

using Switch = Setting<bool>;
using WholeNumber = Setting<int>;
using Text = Setting<QString>;

template <typename T>
constexpr Rule RuleOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return Rule::Switch;
    else if constexpr (std::is_same_v<T, int>)
        return Rule::WholeNumber;
    else
        return Rule::Text;
}

// The setting's value; its default when the row holds a text its rule does not read.
// Never throws.
bool Value(const Switch& setting);
int Value(const WholeNumber& setting);
QString Value(const Text& setting);

// Notes once, in the error log and on the status line, that the stored `value` of a
// setting could not be read and `defaultValue` is used instead; for settings read outside
// the getters below.
void NoteUnreadableValue(const QString& section, const QString& key, const QString& value,
                         const QString& defaultValue);

// Where each setting lives and what it defaults to. The getters below read these.
namespace Keys {
extern const Switch AccessTracking;
extern const Switch AuditLogActive;
extern const WholeNumber BillFirstPageLines;
extern const Switch BillTwoSheets;
extern const Text BaseCurrencyCode;
extern const Text CalculatorCommand;
extern const Switch CaptionTranslationByDoubleClick;
extern const Text CreditSymbol;
extern const Text DebitSymbol;
extern const Text DictionaryServer;
extern const Switch DatabaseLogActive;
extern const Switch DeptPrinterByUserName;
extern const Switch DosOutputUsed;
extern const Switch DosCondensedPrint;
extern const Switch DosFormFeedAtEnd;
extern const Text DosLinesPerPage;
extern const Switch EpsonTmuLongBill;
extern const Text DefaultTheme;
extern const Switch EInvoiceIntegratorUsed;
extern const Switch ExcelBackgroundColors;
extern const Switch ForeignKeyFixScreen;
extern const WholeNumber FolioOutputKind;
extern const Switch FormNameSaveMode;
extern const Switch FormSizeMaximised;
extern const Switch GridContentBold;
extern const Text HotelDatabaseName;
extern const WholeNumber InvoiceAmountDecimals;
extern const WholeNumber ListOutputType;
extern const Text LocalCurrencyCode;
extern const WholeNumber LocalCurrencyDecimals;
extern const Switch MdiActive;
extern const Switch PrintersByComputerName;
extern const Switch KeepSettingsInMemory;
extern const Text NoRightMessage;
extern const Switch ReportMenuByUserName;
extern const WholeNumber ReportTimeoutSeconds;
extern const Switch ChooserPrinterPerLayout;
extern const Switch ChooserMailByMailProgram;
extern const Text LabelReportPrinter;
extern const Switch RpfDirectToPrinter;
extern const Switch RpfBoldByFont;
extern const WholeNumber RpfBoldOnCode;
extern const WholeNumber RpfBoldOffCode;
extern const Switch RpfListedCountLines;
extern const Text ResponseCodeKey;
extern const WholeNumber ResponseConstant;
extern const Switch SaveErrorMessages;
extern const Switch SaveFormSizes;
extern const Switch ScreenOutputReadOnly;
extern const Switch ShowErrorMessages;
extern const Switch ShowSqlWithFilters;
extern const Switch ShowUsedSettings;
extern const Switch SimpleFormRights;
extern const Switch SlowSqlLogActive;
extern const WholeNumber SlowSqlMinSeconds;
extern const Switch SolarCalendarActive;
extern const Text StandardRateType;
extern const WholeNumber StdRecordCount;
extern const Switch TechnicalErrorMessages;
extern const Text TextEditorCommand;
extern const Switch TransactionLogActive;
extern const Switch TrialBalanceByDifference;
extern const Switch TurkishFormTexts;
// Point-of-sale pricing.
extern const Text MaxUnitPrice;
// Laid-out reports.
extern const Switch ReportListRightRequired;
extern const Switch ReportListRightByUser;
extern const Switch ReportAutoFtpRefresh;
extern const Switch BillPreviewFirst;
extern const Switch ShowOrderPrinterName;
// The update server of report layouts.
extern const Text FtpHost;
extern const Text FtpUserName;
extern const Switch FtpTlsRequired;
extern const Text FtpCaFile;

// Kitchen orders and line merging of the point of sale.
extern const Switch MergeOnlyUnprinted;
extern const Switch MergeAcrossPersons;
extern const Switch MergeAcrossNotes;
} // namespace Keys

// --- system
// Access of terminals and users is recorded in ERISIM.
bool AccessTracking();
// Datasets record their changes in the audit log.
bool AuditLogActive();
// The connection names its user for the database's own change log.
bool DatabaseLogActive();
// Form captions are added to Users.Cfg as forms open.
bool FormNameSaveMode();
// Forms open as pages of the main window's form area.
bool MdiActive();
// The message shown, beside the standard one, when a right is missing; empty for none.
QString NoRightMessage();
// The settings cache answers ConfigCacheGet (the connection settings of the INI files).
bool KeepSettingsInMemory();
// The settings in use are shown on screen.
bool ShowUsedSettings();
// The Jalali calendar is used for dates.
bool SolarCalendarActive();
// Statements slower than SlowSqlMinSeconds are logged.
bool SlowSqlLogActive();
// Seconds from which a statement counts as slow.
int SlowSqlMinSeconds();
// Each transaction's statements are logged in the setup database.
bool TransactionLogActive();
// The number the response code and the challenge add up to (1 … 99999).
int ResponseConstant();
// The site's key for keyed response codes; empty when there is none.
QString ResponseCodeKey();
// The command that opens a text file in an editor.
QString TextEditorCommand();
// The command that starts a calculator.
QString CalculatorCommand();
// The stored password's row, without creating it; std::nullopt when there is none. Throws
// on database errors.
std::optional<QString> ExistingStoredPassword(const QString& name);
// The stored password setting `name` in the system section, read past the cache; a missing
// row is created with `defaultValue`. std::nullopt when the table could not give it.
std::optional<QString> StoredPassword(const QString& name, const QString& defaultValue = {});
// The lock date ("Sistem" / "Kilitleme Tarihi"): movements dated on or before it are never
// changed. No row, or an empty text, means no lock; reading never creates the row. Stored
// as yyyy-MM-dd; an older dd.MM.yyyy text reads too. Read past the cache, so a lock set on
// another terminal holds at once. Throws ESystemError for a text that is no date, and on
// database errors.
std::optional<QDate> LockDate();
// Stores the lock date as yyyy-MM-dd; false when it could not be written (the error is shown).
bool SetLockDate(const QDate& date);
// The setting name of the system password.
QString SystemPasswordName();
// Replaces the stored password setting `name` (a hash, or empty for none); false when it
// could not be written (the error is shown).
bool SetStoredPassword(const QString& name, const QString& value);
// The fingerprint of the waiter password key the site's database is used with, past the
// cache and without creating the row; std::nullopt when none is recorded (an empty row
// counts as none). Throws on database errors.
std::optional<QString> WaiterKeyFingerprint();
// Records `fingerprint` as the site's unless a terminal recorded one first (one row, so two
// terminals at once leave the first), and returns the one in force; std::nullopt when the
// table could not give it.
std::optional<QString> ClaimWaiterKeyFingerprint(const QString& fingerprint);

// --- errors

// A failed action is written to the error log.
bool SaveErrorMessages();
// A failed action is shown in the error box.
bool ShowErrorMessages();
// This computer shows the server's text when a once-only database step fails.
bool TechnicalErrorMessages();

// --- database steps

// The once-only step `flag` of the "Guncelleme" section is done.
bool UpdateStepDone(const QString& flag);
bool SetUpdateStepDone(const QString& flag);
// The once-only column `flag` ("<table> <column> Eklendi") was added.
bool NewColumnAdded(const QString& flag);
bool SetNewColumnAdded(const QString& flag);

// --- currencies and amounts

// The local currency's code as stored (the start-up writes it in upper case).
QString LocalCurrencyCode();
// The currency amounts are reported in.
QString BaseCurrencyCode();
// The rate type (KUR1 … KUR7) used when a rate is asked for with another type.
QString StandardRateType();
// Decimals of local-currency amounts.
int LocalCurrencyDecimals();
// Decimals of invoice amounts.
int InvoiceAmountDecimals();
// The marks of a debit and a credit balance.
QString DebitSymbol();
QString CreditSymbol();
// The trial balance computes its balance columns as debit minus credit.
bool TrialBalanceByDifference();

// --- lists and reports

// Rows a list fetches at first.
int StdRecordCount();
// Where this computer sends lists: 0 screen I, 1 screen II, 2 Excel, 3 file, 5 XML, 9 printer.
int ListOutputType();
// Excel exports keep the grid's background colours.
bool ExcelBackgroundColors();
// Lists show their content in bold.
bool GridContentBold();
// The report menu file is named after the login user rather than the computer.
bool ReportMenuByUserName();
// A report shows its statement together with its filters.
bool ShowSqlWithFilters();
// The output shown on screen cannot be edited.
bool ScreenOutputReadOnly();
// Seconds a report statement may run.
int ReportTimeoutSeconds();
// The report chooser remembers a printer per layout file, not per computer.
bool ChooserPrinterPerLayout();
// The report chooser mails through the user's mail program, not as a PDF of its own.
bool ChooserMailByMailProgram();
// The printer of label reports; empty for the default.
QString LabelReportPrinter();

// --- laid-out reports

// Running a layout or a menu report needs the list right on the report's file name.
bool ReportListRightRequired();
// The menu-report right is looked up for the user code rather than the rights group.
bool ReportListRightByUser();
// Layouts are refreshed from the update server before use (only where one is configured).
bool ReportAutoFtpRefresh();
// Bill and order layouts are previewed instead of printed.
bool BillPreviewFirst();
// The printer's name is shown before a bill or order layout prints.
bool ShowOrderPrinterName();
// The version of the report file `fileName` last fetched ("Rapor Versiyon" / file name); a
// missing row is created with `version`.
QString ReportVersion(const QString& fileName, const QString& version);
// Stores `version` for `fileName`; false when it could not be written (the error is shown).
bool SetReportVersion(const QString& fileName, const QString& version);

// --- the update server of report layouts (its password is sealed in Database.Ini: ftpconfig.h)

// "name" or "name:port"; empty: no update server, nothing is ever fetched or sent.
QString FtpHost();
// Empty logs in anonymously.
QString FtpUserName();
// The session is encrypted (explicit TLS, the server's certificate checked) or refused.
bool FtpTlsRequired();
// A file of trusted certificates for the server's; empty: the system's.
QString FtpCaFile();

// --- POS printers (the assignment keys themselves: output/printerkeys.h)

// Invoice and order printers are assigned per computer ("<computer> Yazici Ayarlari").
bool PrintersByComputerName();
// The bill printer is assigned per user, the department's bill printer standing in.
bool DeptPrinterByUserName();
// Printers are raw (text) printers.
bool DosOutputUsed();

// --- POS kitchen orders and line merging

// Every unsent line of department `department` goes to the printer of order group 1.
bool AllOrdersToFirstPrinter(const QString& department);
// Order slips print through the layout "Siparis.fr3" instead of the text template.
bool OrderSlipLaidOut();
// The paper cut command follows a laid-out order slip or bill of department `department`
// (its code).
bool DeptPaperCut(const QString& department);
// Merging joins only the lines not yet printed on the bill.
bool MergeOnlyUnprinted();
// Merging joins lines of the same product for different persons (H).
bool MergeAcrossPersons();
// Merging joins lines of the same product whatever their note.
bool MergeAcrossNotes();

// --- forms and look

// Simple forms enable saving by the user's add right.
bool SimpleFormRights();
// Forms always open maximised (their size is then never saved).
bool FormSizeMaximised();
// A closed form's size is saved.
bool SaveFormSizes();
// A double click on a label lets the user enter its translation.
bool CaptionTranslationByDoubleClick();
// The central dictionary server the dictionary editor exchanges translations with, as a
// connection string without its password (ConnectionDescriptor); empty: none.
QString DictionaryServer();
// The Turkish texts of forms are applied at start-up.
bool TurkishFormTexts();
// The theme of users who have none of their own.
QString DefaultTheme();
// The theme of `user`; a missing one is created as DefaultTheme(), or `currentSkin` when
// there is no default theme.
QString UserTheme(const QString& user, const QString& currentSkin);
// The setting name of a form button's shortcut.
QString FormShortcutKey(const QString& buttonCaption);
// The shortcut text stored for the form button `buttonCaption`, trimmed; empty for none.
QString FormShortcut(const QString& buttonCaption);

// --- raw printing

// Raw print jobs start with the condensed-print character (15).
bool DosCondensedPrint();
// Lines per page of raw print jobs; 0 (also for a stored text that is not a whole number)
// means no page breaks. Counts that cannot hold a page are the caller's to refuse.
int DosLinesPerPage();
// Raw print jobs end with a line holding only a form feed.
bool DosFormFeedAtEnd();
// Lines on the first page of a long bill (shared by all computers).
int BillFirstPageLines();
// A long bill prints each page as a job of its own, asking between them.
bool BillTwoSheets();
// The POS bill ADISYON.RPF goes through the long-bill layout of Epson TM-U printers
// (shared by all computers).
bool EpsonTmuLongBill();
// Where the folio and invoice forms (TCIN.RPF, FFATURA.RPF, OZFAT.RPF) go, whatever the
// output kind: 0 and 2 the text window, 1 the raw printer, 3 the spreadsheet, 4 a text file.
int FolioOutputKind();
// At the point of sale every .RPF form (bills, orders) goes to the raw printer, whatever
// the output kind.
bool RpfDirectToPrinter();
// Text reports print a detail record in bold when its field "Font" is 1.
bool RpfBoldByFont();
// The character after ESC that turns bold print on, and the one that turns it off.
int RpfBoldOnCode();
int RpfBoldOffCode();
// List reports end with the number of records listed.
bool RpfListedCountLines();
// The report title of the company database `databaseName` ("Rapor Baslik"), the name itself
// by default.
QString ReportTitleOf(const QString& databaseName);
// The code page this computer sends raw text to `printerName` in (an ICU converter name).
QString PrinterCodePage(const QString& printerName);
// The section and default of PrinterCodePage; the key is the printer's name.
QString PrinterCodePageSection();
QString DefaultPrinterCodePage();

// --- other systems

// The hotel system's database name; empty when there is none.
QString HotelDatabaseName();
// The repair screen opens for every foreign-key error.
bool ForeignKeyFixScreen();
// An e-invoice integrator is used.
bool EInvoiceIntegratorUsed();
// 0 none, 1 integrator, 2 portal, 3 direct; a missing row is created from
// EInvoiceIntegratorUsed().
int EInvoiceMode();

// --- POS pricing

// The largest unit price a bill line takes, a decimal written with "," or "."; 1000 when
// the stored text is not one.
double MaxUnitPrice();
// The limit as the refusal message shows it: the stored text, or "1000" when it is not a
// number.
QString MaxUnitPriceText();
// Happy-hour rules apply in the department `dept`.
bool DeptHappyHour(const QString& dept);
// Lines of bills of type `billType` are priced at cost. Read past the cache, so a change
// takes effect on the next line.
bool CostPricingForBillType(const QString& billType);

// --- groups of settings

// One field of a group struct and the setting it is read from.
template <typename Group, typename T>
struct GroupField
{
    const Setting<T>* setting;
    T Group::*field;
};

template <typename Group>
using GroupEntry = std::variant<GroupField<Group, bool>, GroupField<Group, int>, GroupField<Group, QString>>;

template <typename Group, typename T>
GroupEntry<Group> Field(const Setting<T>& setting, T Group::*field)
{
    return GroupField<Group, T>{&setting, field};
}

// Reads every setting of `table` in order into a value-initialised group.
template <typename Group>
Group LoadGroup(const std::vector<GroupEntry<Group>>& table)
{
    Group group{};
    for (const GroupEntry<Group>& entry : table)
        std::visit([&group](const auto& f) { group.*(f.field) = Value(*f.setting); }, entry);
    return group;
}

// What a group's table reads, entry by entry, for checks and listings.
struct SettingDescription
{
    QString section;
    QString key;
    QString defaultValue;
    Rule rule = Rule::Text;
    bool perStation = false;
    friend bool operator==(const SettingDescription&, const SettingDescription&) = default;
};

template <typename Group>
std::vector<SettingDescription> Describe(const std::vector<GroupEntry<Group>>& table)
{
    std::vector<SettingDescription> described;
    for (const GroupEntry<Group>& entry : table) {
        std::visit(
            [&described](const auto& f) {
                const auto& s = *f.setting;
                described.push_back({s.section, s.key, s.defaultValue, RuleOf<decltype(Value(s))>(), s.perStation});
            },
            entry);
    }
    return described;
}

// Forgets which wrong values were noted, so they are noted again; the settings cache calls
// it when it is emptied.
void ForgetNotedValues();

// --- list-and-record forms

namespace Keys {
extern const Switch LayoutsPerUser;
extern const Switch FormDesignActive;
extern const Switch FormsKeptOnClose;
extern const Switch LayoutSaveNeedsPassword;
extern const Text ExcelXlsxFormat;
extern const Switch ExcelNumbersAsGrid;
extern const Text DocumentsFolder;
extern const Switch DocumentsFixedFolder;
extern const WholeNumber ServicesRightLevel;
extern const Switch GuestNameContainsSearch;
extern const Switch InstanceColours;
extern const Switch FormsBelowToolBar;
extern const Switch GrowSmallForms;
} // namespace Keys

// Grid layouts of list forms are kept per user (in a folder named after the user).
bool LayoutsPerUser();
// The form design setting (created on reading; nothing else depends on it).
bool FormDesignActive();
// The close command of a list form that is not modal hides it instead of closing it.
bool FormsKeptOnClose();
// Saving a list form's grid layouts needs the system password.
bool LayoutSaveNeedsPassword();
// Spreadsheet exports use the newer format unless this is "0" (exports are always .xlsx).
bool ExcelXlsxFormat();
// Spreadsheet exports write numbers in the grid's display format instead of plain.
bool ExcelNumbersAsGrid();
// The folder of record documents; the site's "BELGELER" folder when not set.
QString DocumentsFolder();
// Documents are kept in DocumentsFolder as set, not in per-form folders under "BELGELER".
bool DocumentsFixedFolder();
// The user level from which menu items about services are enabled (0: always).
int ServicesRightLevel();
// A LIKE filter on guest names also matches inside the name (a leading "%").
bool GuestNameContainsSearch();
// The bars of list forms take the colour of this running instance of the program.
bool InstanceColours();
// List forms open below the main window's tool bar.
bool FormsBelowToolBar();
// List forms smaller than 70 % of the main window grow to it on resizing.
bool GrowSmallForms();

// --- framework login and password change

namespace Keys {
extern const Switch LoginCompanyChoice;
extern const Text DefaultProgramLanguage;
extern const Switch ModuleLoginRestriction;
extern const Switch ModuleLoginPrepared;
extern const Switch ModuleLevels;
extern const Switch ModuleLevelsPrepared;
extern const Switch CheckMessagesAtLogin;
extern const Switch LoginAfterIdle;
extern const WholeNumber MinimumPasswordLength;
extern const Switch MonthlyPasswordChange;
} // namespace Keys

// This computer's login offers the company choice.
bool LoginCompanyChoice();
// The language every login uses when it is "EN" ("TR" by default: the user's choice).
QString DefaultProgramLanguage();
// Logins need the module flag POS on the user's group row.
bool ModuleLoginRestriction();
// The module flags were prepared once for the restriction.
bool ModuleLoginPrepared();
bool SetModuleLoginPrepared();
// Levels are read per module (YETKISIPOS) rather than from YETKISI.
bool ModuleLevels();
// The per-module level columns were filled once from YETKISI.
bool ModuleLevelsPrepared();
bool SetModuleLevelsPrepared();
// A login shows the number of the user's unread messages.
bool CheckMessagesAtLogin();
// The sales screen's idle timer runs after the login (the login comes back after idling).
bool LoginAfterIdle();
// The fewest characters a new framework password may have.
int MinimumPasswordLength();
// Users must change their password every month; each change is recorded per month.
bool MonthlyPasswordChange();
// Records that `user` changed the password in the month of `date`.
bool SetPasswordChangedInMonth(const QString& user, const QDate& date);
// The last user who logged in under the operating system's login `loginName`; empty for none.
QString LastUserOfLoginName(const QString& loginName);
bool SetLastUserOfLoginName(const QString& loginName, const QString& user);
// The last user who logged in at this computer.
bool SetStationLastUser(const QString& user);

} // namespace Settings
