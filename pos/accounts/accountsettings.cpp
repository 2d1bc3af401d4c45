/*
 * Ties each setting to one section, key and default, so reading and writing go through the same
 * constant.
 */
#include "accountsettings.h"

#include "settings.h"

using namespace Qt::StringLiterals;

namespace AccountSettings {

namespace Keys {
const Settings::Text RevaluationMarker{u"CariIslem"_s, u"Aciklamada kur degerleme"_s, u"kur degerleme"_s};
const Settings::Switch OldVoucherPrint{u"CariIslem"_s, u"CariIslem Yazdir Eski Formatta"_s, u"0"_s};
const Settings::Text CashRegisterCode{u"Kasa"_s, u"JOQ Kasa Kodu"_s, QString()};
} // namespace Keys

QString RevaluationMarker()
{
    return Settings::Value(Keys::RevaluationMarker);
}

bool OldVoucherPrint()
{
    return Settings::Value(Keys::OldVoucherPrint);
}

QString CashRegisterCode()
{
    // Trimmed, so a code stored as blanks counts as none set.
    return Settings::Value(Keys::CashRegisterCode).trimmed();
}

bool SetCashRegisterCode(const QString& code)
{
    // Section and key come from the constant the getter reads, so both reach the same entry.
    return WriteConfig(Keys::CashRegisterCode.section, Keys::CashRegisterCode.key, code);
}

} // namespace AccountSettings
