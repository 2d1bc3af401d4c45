#pragma once

#include "settlement.h"

class QWidget;

// The settlement's questions asked with the system's dialogs: the card type with TFKKSec.
class DialogSettlementPrompts : public SettlementPrompts
{
public:
    // `parent` (not owned, may be null) is the window the dialogs open over.
    explicit DialogSettlementPrompts(QWidget* parent = nullptr);

    // Clears Pos.SelectedCardType and shows TFKKSec; the confirmed card type, or none when
    // the cashier closed the dialog without confirming one.
    std::optional<QString> ChooseCardType() override;

private:
    QWidget* mParent = nullptr;
};
