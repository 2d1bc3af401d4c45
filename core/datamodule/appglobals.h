#pragma once

#include <QString>

// Process-wide values of the database core. They start empty, zero or false; the
// program body, the main data module's start-up, the logins and the database choice set
// them. Tests reset them with ResetAppGlobals().

// Program identity (set by the program body).
extern int ModuleNo;
extern QString ProgName;
extern QString ModuleIniSection;

// Connection parameters from Database.Ini.
extern bool SqlServerMode;
extern QString SqlServerName;
extern QString SqlLoginName;
extern QString SqlPassword;
extern QString SqlPasswordPart;
extern QString DatabaseName;
extern QString PostgresCluster;
extern bool ProgramDateActive;
extern QString SqlInstanceName;
extern QString CompanyConnStr;
extern QString CompanyDbName;
extern QString CurrentDbName;

// User, rights and language.
extern int UserLevel;
extern bool RightsActive;
extern bool ConfigCacheActive;
extern QString LangCode;
extern bool TranslationActive;
extern bool SolarCalendarActive;
// Set by the framework login: the code of the last user logged in during this run, and
// whether the last showing of the login ended in a completed login.
extern QString LastLoginUser;
extern bool LoginSucceeded;

// Output, reports and lists.
extern int OutputType;
extern QString RprFolderName;
extern QString Fr3FolderName;
extern QString FrfFolderName;
extern QString StdRecordCount;
extern bool AuditLogActive;
extern QString NoRightMessage;
extern QString RightsFormColumn;
extern bool ScreenOutputReadOnly;
extern bool ShowSqlWithFilters;
extern QString ReportTitle2;
extern QString CompanyTitle;
extern QString ReportTitleText;
// The current list report's conditions, as the query dialog wrote them; a list prints
// them above its column headings.
extern QString ReportConditionsText;
// The point of sale's "print the bill and keep it at the table" mode (set by the sales
// screen's start-up): bill prints then leave already printed lines blank.
extern bool PrintBillKeepAtTable;
extern QString RightsFormCaption;
// The layout being run (its bare file name, "ADISYON.FR3"): the destination question and
// the report mail read it.
extern QString CurrentReportFile;
// The printer of the order or bill being printed; a laid-out bill without a printer of its
// own prints there.
extern QString CurrentPrinterName;

// Terminal.
extern QString WindowsUserName;
extern QString HostName;
extern QString HostIp;

// Currency.
extern QString LocalCurrency;
extern QString BaseCurrency;
extern double BaseCurrencyRate;

// Switches read at start-up.
extern QString MenuFileName;
extern bool FormNameSaveMode;
extern bool TrialBalanceByDifference;
extern bool MdiActive;
extern bool SlowSqlLogActive;
extern int SlowSqlMinSeconds;
extern int InstanceColorIndex;

// Branch context and list selection.
extern QString UserBranchCode;
extern QString UserBranchCodes;
extern QString UserBranchId;
extern QString BranchFilterSql;
extern QString UserFolder;
extern QString SelectedKey;

// Puts every value back to its initial state (empty, zero or false).
void ResetAppGlobals();
