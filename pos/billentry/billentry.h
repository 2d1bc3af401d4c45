#pragma once

#include "departmentsetup.h"
#include "typedsettings.h"

#include <QString>
#include <optional>

class QWidget;
class TDataSet;
class TFDM;

// A quantity typed on the product pad or chosen on the search page: a positive number read as
// every typed number is ("1,500" is 1,5; ",25" is 0,25; "1.000,5" is 1000,5). A sign is not
// part of a quantity (returns are signed by the return switch); "0", a lone ",", "1.500" (a
// thousand and five hundred or one and a half) and other text give std::nullopt.
std::optional<double> ParseQuantity(const QString& text);

// The quantity pickers' "+1": the whole-number value plus one; a text that is not a whole
// number counts as 1 ("0,5" gives 2).
int WholePlusOne(const QString& text);

// What a new line of a product would carry, to find an open line it may join.
struct LineKey
{
    qint64 stokId = 0;
    qint64 priceMinor = 0; // BIRIMFIYAT in minor units
    bool happyHour = false;
    int seat = 0;        // H
    double discount = 0; // INDORAN
};

// Whether the current line of `lines` takes `quantity` more of the product of `key`: same
// product, price, happy-hour flag, seat and discount, neither printed nor sent, no note, a
// line this terminal holds unwritten, and the quantity never goes below 0.
bool LineTakesQuantity(const TDataSet& lines, const LineKey& key, double quantity);

enum class AddResult
{
    Added,
    Merged,
    NoBill,
    ClosedBill,
    NoProduct
};

// Adds `quantity` of product `stokId` to the open bill of `dm`, held until the bill is
// posted: into the first open line that takes it, else as a new line. Without a bill it shows
// "Önce Bir Masa Seçiniz."; on a closed bill "Kapanmış Çekte Değişiklik Yapılamaz." and the
// bill is closed. A product the data module refuses leaves no line and its refusal reaches
// the caller (EAbort). The feature dialog opens on a new line over `dialogParent` when the
// setting asks for it and the product has features.
AddResult UrunEkle(TFDM& dm, qint64 stokId, double quantity, QWidget* dialogParent = nullptr);

// `text` as a literal inside a LIKE pattern: "[", "%" and "_" match themselves.
QString LikeLiteral(const QString& text);

// The condition on STOK of the product search: sale products whose name contains `text`,
// with the department and price conditions of the product list.
BoundSql ProductSearchCondition(const DeptListOptions& options, const QString& text);

// The settings of bill entry.
namespace BillEntrySettings {

namespace Keys {
extern const Settings::Switch ShowFeaturesOnAdd;
} // namespace Keys

// "Adisyon"/"Urunun Ek Ozelliklerini Goster": a new line opens the feature dialog when its
// product has features.
bool ShowFeaturesOnAdd();

} // namespace BillEntrySettings
