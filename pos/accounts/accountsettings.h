#pragma once

#include "typedsettings.h"

#include <QString>

// The settings of the open-account voucher and the quick payment, one typed getter each.
namespace AccountSettings {

namespace Keys {
extern const Settings::Text RevaluationMarker;
extern const Settings::Switch OldVoucherPrint;
extern const Settings::Text CashRegisterCode;
} // namespace Keys

// The words that mark a voucher's description as an exchange revaluation, which may carry
// a local amount alone.
QString RevaluationMarker();
// The voucher prints through the older layout name "CISLEM.fr3".
bool OldVoucherPrint();
// The cash register of the quick payment, by its CARI.KODU; empty when none was set.
QString CashRegisterCode();
// Keeps the cash register found; false when it could not be written (the error is shown).
bool SetCashRegisterCode(const QString& code);

} // namespace AccountSettings
