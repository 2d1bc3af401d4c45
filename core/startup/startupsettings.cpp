/*
 * Binds each member of StartupSettings to its typed setting key in one table and fills a whole
 * struct from that table with a single call.
 */
#include "startupsettings.h"

using Settings::Field;
namespace Keys = Settings::Keys;

const std::vector<Settings::GroupEntry<StartupSettings>>& StartupSettingTable()
{
    using S = StartupSettings;
    // Built at the first call and kept for the life of the process, so it does not depend on the
    // order in which globals of other source files are initialised. The order of the entries is
    // the reading order the header promises. A new member of StartupSettings needs an entry here
    // as well, or the group load is never told about it.
    static const std::vector<Settings::GroupEntry<StartupSettings>> table{
        Field(Keys::ExcelBackgroundColors, &S::excelBackgroundColors),
        Field(Keys::ListOutputType, &S::listOutputType),
        Field(Keys::ReportMenuByUserName, &S::reportMenuByUserName),
        Field(Keys::ShowUsedSettings, &S::showUsedSettings),
        Field(Keys::LocalCurrencyCode, &S::localCurrencyCode),
        Field(Keys::BaseCurrencyCode, &S::baseCurrencyCode),
        Field(Keys::ShowSqlWithFilters, &S::showSqlWithFilters),
        Field(Keys::NoRightMessage, &S::noRightMessage),
        Field(Keys::KeepSettingsInMemory, &S::keepSettingsInMemory),
        Field(Keys::StdRecordCount, &S::stdRecordCount),
        Field(Keys::AuditLogActive, &S::auditLogActive),
        Field(Keys::FormNameSaveMode, &S::formNameSaveMode),
        Field(Keys::TrialBalanceByDifference, &S::trialBalanceByDifference),
        Field(Keys::ScreenOutputReadOnly, &S::screenOutputReadOnly),
        Field(Keys::LocalCurrencyDecimals, &S::localCurrencyDecimals),
        Field(Keys::InvoiceAmountDecimals, &S::invoiceAmountDecimals),
        Field(Keys::DebitSymbol, &S::debitSymbol),
        Field(Keys::CreditSymbol, &S::creditSymbol),
        Field(Keys::MdiActive, &S::mdiActive),
    };
    return table;
}

StartupSettings LoadStartupSettings()
{
    return Settings::LoadGroup(StartupSettingTable());
}
