/*
 * Reads the settings of the small dialogs through Settings::Value: switches under fixed keys, and
 * discount rates under keys that end in their number.
 */
#include "posdialogsettings.h"

#include <array>

using namespace Qt::StringLiterals;

namespace PosDialogSettings {

namespace Keys {
// clang-format off
const Settings::Switch FeatureAddsOnRowClick{u"Ozellik"_s, u"Satıra tıklayınca direk Ekleme yapsin"_s, u"1"_s};
const Settings::Switch FeaturesEditable{u"Ozellik"_s, u"Ozellikler Tanımlanabilir"_s, u"0"_s};
const Settings::Switch DiscountMenuNeedsRight{u"Adisyon"_s, u"Indirim Menusu Yetkiye Bagli"_s, u"1"_s};
// clang-format on
} // namespace Keys

namespace {

const std::array<Settings::Text, kUserDiscountRates>& UserDiscountRates()
{
    // Built once, on the first call, and then shared. For n = 3 the key ends in "3", the default
    // is "30" and the entry sits at index 2.
    static const std::array<Settings::Text, kUserDiscountRates> rates = [] {
        std::array<Settings::Text, kUserDiscountRates> made;
        for (int n = 1; n <= kUserDiscountRates; ++n)
            made[size_t(n - 1)] = Settings::Text{u"Adisyon"_s, u"Kullanici Tanimli Indirim Orani "_s + QString::number(n),
                                                 QString::number(n * 10)};
        return made;
    }();
    return rates;
}

} // namespace

bool FeatureAddsOnRowClick()
{
    return Settings::Value(Keys::FeatureAddsOnRowClick);
}

bool FeaturesEditable()
{
    return Settings::Value(Keys::FeaturesEditable);
}

QString UserDiscountRateText(int n)
{
    // Keeps the index n - 1 inside the array: 1 and 10 reach its first and last entries, 0 and 11
    // give an empty text.
    if (n < 1 || n > kUserDiscountRates)
        return {};
    return Settings::Value(UserDiscountRates()[size_t(n - 1)]);
}

bool DiscountMenuNeedsRight()
{
    return Settings::Value(Keys::DiscountMenuNeedsRight);
}

} // namespace PosDialogSettings
