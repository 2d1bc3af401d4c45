#include "cardtypeprompt.h"

#include "possession.h"
#include "tfkksec.h"

DialogSettlementPrompts::DialogSettlementPrompts(QWidget* parent) : mParent(parent) {}

std::optional<QString> DialogSettlementPrompts::ChooseCardType()
{
    // A type chosen for an earlier bill or attempt must never carry over to this one.
    Pos.SelectedCardType.clear();
    if (!ShowTFKKSec(mParent) || Pos.SelectedCardType.isEmpty())
        return std::nullopt;
    return Pos.SelectedCardType;
}
