#pragma once

#include "typedsettings.h"

#include <QString>

// The point of sale's settings, one typed getter each; section, key and default of each
// live in PosSettings::Keys. Keys built from a department code have a getter taking it.
namespace PosSettings {

namespace Keys {
extern const Settings::Switch KitchenScreenMode;
extern const Settings::Switch UseSipYaziciField;
extern const Settings::Switch OrderSlipsActive;
extern const Settings::Switch WaiterMessageOnSend;
extern const Settings::Switch MergeSameProducts;
extern const Settings::Switch PrintBillKeepAtTable;
extern const Settings::Switch DeptPricesActive;
extern const Settings::Text DefaultRoomNo;
extern const Settings::Text DefaultBranchId;
extern const Settings::Text IntegrationMode;
extern const Settings::Text StockTransferBranchCode;
extern const Settings::Switch BigScreenMode;
} // namespace Keys

// Orders go to the kitchen screen rather than to paper.
bool KitchenScreenMode();
// A product's order printers come from STOK.SIPYAZICI rather than STOK.HYERI.
bool UseSipYaziciField();
// Order slips are printed.
bool OrderSlipsActive();
// The waiter is told where the orders went.
bool WaiterMessageOnSend();
// Equal products are merged into one line.
bool MergeSameProducts();
// A printed bill stays open at its table; running totals are kept as comment lines.
bool PrintBillKeepAtTable();
// Departments have prices of their own (UFIYAT).
bool DeptPricesActive();
// The room a new bill is charged to.
QString DefaultRoomNo();
// The branch of new bills, as stored.
QString DefaultBranchId();
// 0 hotel, 1 restaurant, 2 members, as stored.
QString IntegrationMode();
// The branch code of the Z report's stock posting.
QString StockTransferBranchCode();
// The sales screen's large layout: the user's own setting, the general one by default.
bool BigScreenMode(const QString& user);

// The department's standing bill discount and service rates in percent, decimals allowed
// ("12.5" and "12,5" are 12.5); 0 when the stored text is not a number.
double DeptStandardDiscountRate(const QString& dept);
double DeptStandardServiceRate(const QString& dept);

// A rate typed or stored as text, read as every typed number is: "12.5" and "12,5" are
// 12.5; anything else is 0.
double ParseRate(const QString& text);

} // namespace PosSettings
