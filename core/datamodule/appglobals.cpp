#include "appglobals.h"

int ModuleNo;
QString ProgName;
QString ModuleIniSection;

bool SqlServerMode;
QString SqlServerName;
QString SqlLoginName;
QString SqlPassword;
QString SqlPasswordPart;
QString DatabaseName;
QString PostgresCluster;
bool ProgramDateActive;
QString SqlInstanceName;
QString CompanyConnStr;
QString CompanyDbName;
QString CurrentDbName;

int UserLevel;
bool RightsActive = true;
bool ConfigCacheActive;
QString LangCode;
bool TranslationActive;
bool SolarCalendarActive;
QString LastLoginUser;
bool LoginSucceeded;

int OutputType;
QString RprFolderName;
QString Fr3FolderName;
QString FrfFolderName;
QString StdRecordCount;
bool AuditLogActive;
QString NoRightMessage;
QString RightsFormColumn;
bool ScreenOutputReadOnly;
bool ShowSqlWithFilters;
QString ReportTitle2;
QString CompanyTitle;
QString ReportTitleText;
QString ReportConditionsText;
bool PrintBillKeepAtTable;
QString RightsFormCaption;
QString CurrentReportFile;
QString CurrentPrinterName;

QString WindowsUserName;
QString HostName;
QString HostIp;

QString LocalCurrency;
QString BaseCurrency;
double BaseCurrencyRate;

QString MenuFileName;
bool FormNameSaveMode;
bool TrialBalanceByDifference;
bool MdiActive;
bool SlowSqlLogActive;
int SlowSqlMinSeconds;
int InstanceColorIndex;

QString UserBranchCode;
QString UserBranchCodes;
QString UserBranchId;
QString BranchFilterSql;
QString UserFolder;
QString SelectedKey;

void ResetAppGlobals()
{
    ModuleNo = 0;
    ProgName.clear();
    ModuleIniSection.clear();
    SqlServerMode = false;
    SqlServerName.clear();
    SqlLoginName.clear();
    SqlPassword.clear();
    SqlPasswordPart.clear();
    DatabaseName.clear();
    PostgresCluster.clear();
    ProgramDateActive = false;
    SqlInstanceName.clear();
    CompanyConnStr.clear();
    CompanyDbName.clear();
    CurrentDbName.clear();
    UserLevel = 0;
    // Rights are enforced unless start-up says otherwise: a failed start must not
    // leave forms open to everyone.
    RightsActive = true;
    ConfigCacheActive = false;
    LangCode.clear();
    TranslationActive = false;
    SolarCalendarActive = false;
    LastLoginUser.clear();
    LoginSucceeded = false;
    OutputType = 0;
    RprFolderName.clear();
    Fr3FolderName.clear();
    FrfFolderName.clear();
    StdRecordCount.clear();
    AuditLogActive = false;
    NoRightMessage.clear();
    RightsFormColumn.clear();
    ScreenOutputReadOnly = false;
    ShowSqlWithFilters = false;
    ReportTitle2.clear();
    CompanyTitle.clear();
    ReportTitleText.clear();
    ReportConditionsText.clear();
    PrintBillKeepAtTable = false;
    RightsFormCaption.clear();
    CurrentReportFile.clear();
    CurrentPrinterName.clear();
    WindowsUserName.clear();
    HostName.clear();
    HostIp.clear();
    LocalCurrency.clear();
    BaseCurrency.clear();
    BaseCurrencyRate = 0;
    MenuFileName.clear();
    FormNameSaveMode = false;
    TrialBalanceByDifference = false;
    MdiActive = false;
    SlowSqlLogActive = false;
    SlowSqlMinSeconds = 0;
    InstanceColorIndex = 0;
    UserBranchCode.clear();
    UserBranchCodes.clear();
    UserBranchId.clear();
    BranchFilterSql.clear();
    UserFolder.clear();
    SelectedKey.clear();
}
