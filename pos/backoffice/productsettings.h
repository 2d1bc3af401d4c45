#pragma once

// The settings of the product window's calculated prices.
namespace ProductSettings {

// "Satis" / "Hedef Fiyati yuvarla" (default "1"): the target price rounded to 2 decimals.
bool RoundTargetPrice();

} // namespace ProductSettings
