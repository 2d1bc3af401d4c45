/*
 * Defines two report settings as typed keys and reads each through Settings::Value on every call,
 * so these functions keep no copy that could go stale.
 */
#include "reporthostsettings.h"

using namespace Qt::StringLiterals;

namespace ReportHostSettings::Keys {
using Settings::Switch;
using Settings::Text;
// clang-format off
const Text BrandText{u"Raporlar"_s, u"Rapor Marka Yazisi"_s, u"Sorvana "_s};
const Switch HideBranchBands{u"Raporlar"_s, u"Raporlarda Sube Grup/Master/Footer Gorunmesin"_s, u"0"_s};
// clang-format on
} // namespace ReportHostSettings::Keys

QString ReportHostSettings::BrandText()
{
    return Settings::Value(Keys::BrandText);
}

bool ReportHostSettings::HideBranchBands()
{
    return Settings::Value(Keys::HideBranchBands);
}
