#pragma once

#include "salescommands.h"

// The sales screen's commands with the screens of the point of sale: "Çek Kapat" hands the
// bill to the room-charge, the POS or the restaurant payment screen; the menu opens the
// settings, printer, layout and price screens, the product and the hall and staff windows,
// the staff and member cards, the open-account voucher, the expense entry, the program date
// and the X reports; the staff folio and the day's rates are read from the company database.
class PosSalesCommands : public SalesCommands
{
public:
    void Run(TFMain& screen, SalesCommand command) override;
    // Every item of the menu: its window, report file or entry. The staff and member cards open beside the sales screen. After the product window or
    // the hall and staff window the screen reads its product lists, groups and table map again.
    void RunMenu(TFMain& screen, MenuItem item) override;
    void OpenStaffFolio() override;
    void LoadDayRates() override;
};
