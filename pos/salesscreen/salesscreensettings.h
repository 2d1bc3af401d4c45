#pragma once

#include <QString>
#include <QVariant>

#include <vector>

struct PosSession;

// The layout and working values the sales screen reads at its first show that are not
// working values of the session (PosSession): sizes, fonts, visible controls and the
// settings later screens read.
struct SalesScreenSettings
{
    // Tiles of the table map.
    int TileFontSize = 8;
    bool TileFontBold = true;
    // Layout: MR's tab height, the window's size, the form's and the grid's font, in points.
    int TabHeight = 1;
    int WindowHeight = 300;
    int WindowWidth = 250;
    int FormFontSize = 9;
    int GridFontSize = 9;
    bool GeneralBigScreen = false;
    // The width the window is scaled to in big-screen mode.
    int BigScreenWidth = 480;
    bool PersonColumnVisible = false;
    bool UnitPriceHidden = false;

    // Kept for the payment, order and folio screens.
    QString CardCashCode;
    QString PosCashCode;
    bool CostForUnpaid = false;
    bool CostForTreat = false;
    bool CostForStaff = false;
    bool NoPrintUnpaid = false;
    bool NoPrintTreat = false;
    bool NoPrintStaff = false;
    QString CashPaymentDeptCode;
    bool CashSpendToCashFolio = false;
    bool ProductsOnlyInProductList = false;
    bool FoodDrinkTotals = false;
    bool ShowUsdEuroTotals = true;
    bool HappyHoursActive = false;
    bool FolioPricesBySql = false;
    bool CheckAccountLimit = false;
    double StaffLimitTolerancePercent = 10;
    bool PrintOnCardRead = false;
    bool SameDocumentNoWarning = true;
    bool DocumentNoRequired = false;
    bool DocumentNoRequiredUnpaid = false;
    bool DocumentNoRequiredTreat = false;
    bool DocumentNoRequiredStaff = false;
    bool OrderTimeInsteadOfOpening = true;
    bool TableMenuWaiterTabs = false;

    // Read after the login.
    bool BillButtonActive = false;
    bool SubtotalLineActive = false;
    bool FractionalQuantityActive = false;
    bool KeepBillLinesOnBack = false;
    bool BarcodeActive = false;
    bool ProductTilesOnScreen = false;
    int ProductTileColumns = 3;
    int ProductTileRows = 6;
    int ProductTileFontSize = 0;
    bool CloseBillButtonActive = true;
    bool ProductSearchActive = false;
    bool ProductSearchTiles = false;
};

// What the dynamic keys and defaults of the table are built from.
struct SalesScreenContext
{
    QString loginName;      // WindowsUserName
    QString departmentCode; // Pos.CurrentDepartmentCode after the login
    QString baseCurrency;   // BaseCurrency
    int designProductFontSize = 9;
};

// One setting of the first show.
struct SalesScreenSettingEntry
{
    enum class Rule { Switch, WholeNumber, Decimal, Text };
    enum class Phase { BeforeLogin, AfterLogin };
    // How the key is built: as written, after the login name, or after the department code.
    enum class KeyPrefix { None, LoginName, Department };
    // Where the default comes from when it is not the text written: another entry's value,
    // the base currency, or the product tiles' design font size.
    enum class DefaultFrom { Text, Entry, BaseCurrency, DesignProductFont };

    const char* step;
    QString section;
    QString key;
    QString defaultValue;
    Rule rule;
    // Read past the settings cache.
    bool direct;
    Phase phase;
    KeyPrefix prefix = KeyPrefix::None;
    DefaultFrom defaultFrom = DefaultFrom::Text;
    // The step whose value is the default (DefaultFrom::Entry).
    const char* defaultStep = nullptr;
    // The range of a whole number.
    int minimum = 0;
    int maximum = 0;
    // Read only while the big-screen layout is on.
    bool bigScreenOnly = false;
    // Puts the value read (bool, int, double or QString by the rule) into its target.
    void (*apply)(PosSession&, SalesScreenSettings&, const QVariant&) = nullptr;
};

// The settings of the first show, in the order they are read.
const std::vector<SalesScreenSettingEntry>& SalesScreenSettingTable();

// The entry's key for `context`.
QString SalesScreenSettingKey(const SalesScreenSettingEntry& entry, const SalesScreenContext& context);

// Reads every entry of `phase` in order and applies it. A stored text the entry's rule does
// not read gives the default, with a note in the error log and on the status line; reading
// never throws. The big-screen-only entries are read when session.BigScreenMode is on.
void LoadSalesScreenSettings(SalesScreenSettingEntry::Phase phase, const SalesScreenContext& context,
                             PosSession& session, SalesScreenSettings& settings);
