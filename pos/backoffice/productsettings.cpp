/*
 * Looks up the rounding switch on each call; only the switch's description is kept static.
 */
#include "productsettings.h"

#include "typedsettings.h"

using namespace Qt::StringLiterals;

namespace ProductSettings {

bool RoundTargetPrice()
{
    static const Settings::Switch kRound{u"Satis"_s, u"Hedef Fiyati yuvarla"_s, u"1"_s};
    return Settings::Value(kRound);
}

} // namespace ProductSettings
