#pragma once

#include "salescommands.h"

// The sales screen's commands with the payment screens of the point of sale: "Çek Kapat"
// hands the bill to the room-charge, the POS or the restaurant payment screen; the staff folio and the
// day's rates are read from the company database.
class PosSalesCommands : public SalesCommands
{
public:
    void Run(TFMain& screen, SalesCommand command) override;
    void OpenStaffFolio() override;
    void LoadDayRates() override;
};
