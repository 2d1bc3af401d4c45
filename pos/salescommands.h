#pragma once

#include <QString>

class TFMain;

// The sales screen's commands whose screens come in later versions: the payment screens
// "Çek Kapat" hands the bill to, and the menus.
enum class SalesCommand {
    OdemeAl,
    PosOdeme,
    OdaNo,
    MenuSistem,
    MenuRaporlar,
};

// The caption a command has on the screen, as the user knows it.
QString SalesCommandCaption(SalesCommand command);

// The later screens behind the sales screen's commands, installed once by the program body.
// This default tells the user a command is not built yet, opens no staff folio and leaves
// the day's rates at 1.
class SalesCommands
{
public:
    virtual ~SalesCommands() = default;

    // Runs `command` on the screen; the default shows "<caption> bu sürümde henüz yok.".
    virtual void Run(TFMain& screen, SalesCommand command);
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
