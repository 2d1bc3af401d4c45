#pragma once

#include "typedsettings.h"

#include <QString>
#include <QStringList>

#include <vector>

// The working values of the point of sale: who is serving where, the open table and the
// flags the sales screen reads from the settings at its first show. One value for the
// process, like the core's globals; the waiter login, the table map and the payment
// screens write them.
struct PosSession
{
    // Waiter login.
    QString CurrentDepartmentCode;
    QString CurrentDepartmentName;
    QString CurrentWaiterCode;
    QString CurrentCashierCode;
    int CurrentWaiterGroupId = 0;
    QString CurrentWaiterName;
    QString CurrentWaiterLevel;
    QString CurrentCustomerId;
    // The department's happy hour, read at the login.
    bool DepartmentHappyHour = false;
    // Covers of a bill opened after the login.
    int CoverCount = 1;

    // The table map and the cover dialog.
    QString SelectedTableNo;
    // The table a new bill is opened on.
    QString NewBillTableNo;
    int SelectedCovers = 1;
    QString SelectedBillNo;

    // The department's standing rates, in percent; decimals allowed.
    double DeptDiscountRate = 0;
    double DeptServiceRate = 0;

    // The open bill.
    double BillTotalAtOpen = 0;
    bool BillHappyHour = false;
    bool AllowPrintedLineEdit = false;
    bool BillPrintInProgress = false;
    bool SendingOrders = false;

    // X report window.
    bool GeneralXReport = false;
    QString XReportStartTime;
    QString XReportEndTime;
    bool DepartmentChangeMode = false;
    // "Departman Seç" was chosen: every later waiter login of this run waits for the
    // department to be confirmed.
    bool AskDepartmentAtLogin = false;

    // Read from the settings at the sales screen's first show.
    QString DefaultRoomNo;
    QString DefaultBranchId;
    QString IntegrationMode;
    QString ClubIntegration;
    bool BigScreenMode = false;
    bool KitchenScreenMode = false;
    bool UseSipYaziciField = false;
    bool OrderSlipsActive = false;
    bool WaiterMessageOnSend = true;
    bool MergeSameProducts = true;
    bool DeptPricesActive = false;
    bool MarchCommandActive = false;
    bool HalfQuantitySteps = true;
    bool PriceEntryAllowed = false;
    bool OwnTablesOnlyVisible = false;
    bool OwnTablesOnlyEditable = false;
    bool CashOnlyPayment = false;
    QString PosBranchCode;
    QString StockTransferBranchCode;
    double GuestLimitTolerancePercent = 20;
    bool RoomNoFieldVisible = true;
    bool SignatureRequired = false;

    // Currencies of the bill; the day's rates are 1 until they are loaded.
    QString FolioCurrency;
    QString UsdCurrencyCode;
    QString EuroCurrencyCode;
    QString BillRateColumn;
    double UsdRate = 1;
    double EuroRate = 1;
    // The day's rate was missing when the rates were read (and stands at 1); the note saying so
    // waits until something uses that rate, and is told once per reading.
    bool UsdRateMissing = false;
    bool EuroRateMissing = false;
    bool MissingRateTold = false;

    // Settlement.
    QString SelectedCardType;
    double ChargeLimit = 0;
    double ChargeLimitMax = 0;
    double StaffFolioUpperLimit = 0;
    double CashShareRatio = 0;
    double CardShareRatio = 0;
    double OpenShareRatio = 0;
    double CashAmount = 0;
    double CardAmount = 0;
    int StaffFolioNo = 0;
    QString CashFolioNo;
};

// The point of sale's working values. "Print the bill and keep it at the table" and
// "printers by computer name" are core values (PrintBillKeepAtTable, the printer settings),
// as the output library reads them too.
extern PosSession Pos;

// Puts every value back to its initial state.
void ResetPosSession();

// The values the sales screen sets at its first show: the flags read from the settings
// (through PosSessionSettingTable, and the core's PrintBillKeepAtTable), the big-screen
// layout of the logged-in user, the cleared modes, and the day's USD and EURO rates at 1
// until they are loaded.
void LoadPosSessionSettings(PosSession& s);

// The department's standing discount and service rates into the session, for
// CurrentDepartmentCode, as decimals.
void LoadDeptRates(PosSession& s);

// A waiter level as a rank: "SEF" above every number, a number its value, anything else 0.
int WaiterLevelRank(const QString& level);

// Told where the day's USD or EURO rate is about to be used (`usd`, `euro`): when a rate used
// was missing at the reading of the rates, the status line and the error log say "<codes> için
// günün kuru bulunamadı; 1 alındı.", once until the rates are read again. Nothing otherwise.
void TellMissingRates(PosSession& session, bool usd, bool euro);

// The codes of a comma list ("01, 02,,03"): split on ",", blanks trimmed, empties dropped.
QStringList SplitCodeList(const QString& list);

// The settings LoadPosSessionSettings reads, entry by entry.
const std::vector<Settings::GroupEntry<PosSession>>& PosSessionSettingTable();
