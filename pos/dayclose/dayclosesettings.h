#pragma once

#include "typedsettings.h"

#include <QString>

// The settings of the Z report and the day close, one typed getter each; section, key and
// default of each live in DayCloseSettings::Keys.
namespace DayCloseSettings {

namespace Keys {
extern const Settings::Switch DeleteOpenBills;
extern const Settings::Switch ArchiveBills;
extern const Settings::Switch PostStock;
extern const Settings::Text TransferBranchCode;
} // namespace Keys

// "X Raporu"/"Z Raporu Alınırken Açık Adisyonları Sil": open bills are archived cancelled
// instead of refusing the Z.
bool DeleteOpenBills();
// "Z Raporu"/"Adisyonları Arsive Kaydet": bills are copied into FISARSIV/FSSTRARV.
bool ArchiveBills();
// "Z Raporu"/"Adisyonları Stoktan Düş": stock vouchers are written.
bool PostStock();
// "X Raporu"/<dept> + "Nolu Departmanda X Raporunu Grafik Yazdir": the Z's row is printed
// on "Xrap.fr3".
bool PrintGraphic(const QString& dept);
// "Adisyon"/"UrunFis Aktarimi Sube Kodu": the branch code of the stock vouchers.
QString TransferBranchCode();
// Writes "Fis Noları"/"01".."08" as "0".
void ResetReceiptNumberSettings();

} // namespace DayCloseSettings
