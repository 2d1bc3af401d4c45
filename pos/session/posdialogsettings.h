#pragma once

#include "typedsettings.h"

#include <QString>

// The settings of the point of sale's small dialogs: the card type, the bill discount and
// the product features of a line.
namespace PosDialogSettings {

// How many user-defined discount rates the discount menu offers.
inline constexpr int kUserDiscountRates = 10;

namespace Keys {
extern const Settings::Switch FeatureAddsOnRowClick;
extern const Settings::Switch FeaturesEditable;
extern const Settings::Switch DiscountMenuNeedsRight;
} // namespace Keys

// A tap on a feature row adds it to the line; when off, "Ekle" does.
bool FeatureAddsOnRowClick();
// The feature dialog offers its navigator for adding and changing feature rows.
bool FeaturesEditable();
// The stored text of user-defined discount rate `n` (1 … kUserDiscountRates), default n × 10;
// empty for an `n` outside that range.
QString UserDiscountRateText(int n);
// The discount menu opens only for a waiter holding the right "INDIRIM SEC".
bool DiscountMenuNeedsRight();

} // namespace PosDialogSettings
