/*
 * Holds each setting of the Z report and the day close as a section, key and default, and hands it
 * out through a typed getter, so callers never spell a key. The resetting function at the end is
 * the one that writes.
 */
#include "dayclosesettings.h"

#include "settings.h"

using namespace Qt::StringLiterals;

namespace DayCloseSettings {

namespace Keys {
// clang-format off
const Settings::Switch DeleteOpenBills{u"X Raporu"_s, u"Z Raporu Alınırken Açık Adisyonları Sil"_s, u"0"_s};
const Settings::Switch ArchiveBills{u"Z Raporu"_s, u"Adisyonları Arsive Kaydet"_s, u"1"_s};
const Settings::Switch PostStock{u"Z Raporu"_s, u"Adisyonları Stoktan Düş"_s, u"1"_s};
const Settings::Text TransferBranchCode{u"Adisyon"_s, u"UrunFis Aktarimi Sube Kodu"_s, u"01"_s};
// clang-format on
} // namespace Keys

bool DeleteOpenBills()
{
    return Settings::Value(Keys::DeleteOpenBills);
}
bool ArchiveBills()
{
    return Settings::Value(Keys::ArchiveBills);
}
bool PostStock()
{
    return Settings::Value(Keys::PostStock);
}
bool PrintGraphic(const QString& dept)
{
    // The key carries the department, so it cannot be one const setting.
    const Settings::Switch setting{u"X Raporu"_s, dept + u"Nolu Departmanda X Raporunu Grafik Yazdir"_s, u"0"_s};
    return Settings::Value(setting);
}
QString TransferBranchCode()
{
    return Settings::Value(Keys::TransferBranchCode);
}

void ResetReceiptNumberSettings()
{
    // The number is padded to two digits, so i = 1 writes key "01" and i = 8 writes "08".
    for (int i = 1; i <= 8; ++i)
        WriteConfig(u"Fis Noları"_s, u"%1"_s.arg(i, 2, 10, QLatin1Char('0')), u"0"_s);
}

} // namespace DayCloseSettings
