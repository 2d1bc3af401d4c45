/*
 * Holds the process's one PosSession and fills it from the settings. PosSessionSettingTable pairs
 * settings with session fields; LoadPosSessionSettings walks it, then sets the values that follow
 * rules of their own and resets modes and rates. That load also clears CurrentDepartmentCode, so
 * LoadDeptRates, which builds its keys from the code, belongs after a department has been set.
 */
#include "possession.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "possettings.h"
#include "sqlroutines.h"
#include "tfsdm.h"

#include <climits>

using namespace Qt::StringLiterals;

PosSession Pos;

void ResetPosSession()
{
    Pos = PosSession{};
}

const std::vector<Settings::GroupEntry<PosSession>>& PosSessionSettingTable()
{
    using Settings::Field;
    namespace Keys = PosSettings::Keys;
    using S = PosSession;
    // A setting is loaded by the loop in LoadPosSessionSettings only if it has an entry here.
    static const std::vector<Settings::GroupEntry<PosSession>> table{
        Field(Keys::KitchenScreenMode, &S::KitchenScreenMode),
        Field(Keys::UseSipYaziciField, &S::UseSipYaziciField),
        Field(Keys::MergeSameProducts, &S::MergeSameProducts),
        Field(Keys::WaiterMessageOnSend, &S::WaiterMessageOnSend),
        Field(Keys::OrderSlipsActive, &S::OrderSlipsActive),
        Field(Keys::DeptPricesActive, &S::DeptPricesActive),
        Field(Keys::DefaultRoomNo, &S::DefaultRoomNo),
        Field(Keys::DefaultBranchId, &S::DefaultBranchId),
        Field(Keys::IntegrationMode, &S::IntegrationMode),
        Field(Keys::StockTransferBranchCode, &S::StockTransferBranchCode),
    };
    return table;
}

void TellMissingRates(PosSession& session, bool usd, bool euro)
{
    if (session.MissingRateTold)
        return;
    QStringList missing;
    // A missing rate that is not about to be used leaves MissingRateTold false, so the note can
    // still come at a later use.
    if (usd && session.UsdRateMissing)
        missing.append(session.UsdCurrencyCode);
    if (euro && session.EuroRateMissing)
        missing.append(session.EuroCurrencyCode);
    if (missing.isEmpty())
        return;
    session.MissingRateTold = true;
    const QString note = missing.join(u", "_s) + u" için günün kuru bulunamadı; 1 alındı."_s;
    ShowStatus(note);
    SaveErrorLog(note);
}

void LoadPosSessionSettings(PosSession& s)
{
    for (const Settings::GroupEntry<PosSession>& entry : PosSessionSettingTable())
        std::visit([&s](const auto& f) { s.*(f.field) = Settings::Value(*f.setting); }, entry);
    PrintBillKeepAtTable = PosSettings::PrintBillKeepAtTable();
    s.BigScreenMode = PosSettings::BigScreenMode(WindowsUserName);
    s.GeneralXReport = false;
    s.DepartmentChangeMode = false;
    s.AllowPrintedLineEdit = false;
    s.BillHappyHour = false;
    s.CurrentDepartmentCode.clear();
    // The rates, their missing marks and the told mark are reset together; a told mark left
    // standing would silence the note for the next reading.
    s.UsdRate = 1;
    s.EuroRate = 1;
    s.UsdRateMissing = false;
    s.EuroRateMissing = false;
    s.MissingRateTold = false;
}

void LoadDeptRates(PosSession& s)
{
    s.DeptDiscountRate = PosSettings::DeptStandardDiscountRate(s.CurrentDepartmentCode);
    s.DeptServiceRate = PosSettings::DeptStandardServiceRate(s.CurrentDepartmentCode);
}

int WaiterLevelRank(const QString& level)
{
    const QString trimmed = level.trimmed();
    // Ranks above any number: "sef" gives INT_MAX, "7" gives 7, and "-2", "abc" or a number too
    // large for int give 0.
    if (trimmed.compare(u"SEF"_s, Qt::CaseInsensitive) == 0)
        return INT_MAX;
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    return ok && value > 0 ? value : 0;
}

QStringList SplitCodeList(const QString& list)
{
    QStringList codes;
    for (const QString& item : list.split(u',')) {
        const QString code = item.trimmed();
        if (!code.isEmpty())
            codes.append(code);
    }
    return codes;
}
