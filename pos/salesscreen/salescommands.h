#pragma once

#include "menucommands.h"

#include <QString>

class TFMain;

// The sales screen's commands whose screens live above the sales screen: the payment
// screens "Çek Kapat" hands the bill to.
enum class SalesCommand {
    OdemeAl,
    PosOdeme,
    OdaNo,
};

// The caption a command has on the screen, as the user knows it.
QString SalesCommandCaption(SalesCommand command);

// The later screens behind the sales screen's commands and its menu, installed once by the
// program body. This default tells the user a command is not built yet, opens no staff
// folio and leaves the day's rates at 1.
class SalesCommands
{
public:
    virtual ~SalesCommands() = default;

    // Runs `command` on the screen; the default shows "<caption> bu sürümde henüz yok.".
    virtual void Run(TFMain& screen, SalesCommand command);
    // Runs the menu item `item` once its guard has passed (PassMenuGuard). "Çıkış" is the
    // screen's own (Kapat1Click); every other item shows "<caption> bu sürümde henüz yok.".
    virtual void RunMenu(TFMain& screen, MenuItem item);
    // The staff folio of the day, opened at the first show.
    virtual void OpenStaffFolio() {}
    // The day's USD and EURO rates into Pos; the default leaves them at 1 and notes it in
    // the error log.
    virtual void LoadDayRates();
};

// The commands in force; never null.
SalesCommands& CurrentSalesCommands();
// Installs `commands` (not owned; nullptr restores the default).
void SetSalesCommands(SalesCommands* commands);
