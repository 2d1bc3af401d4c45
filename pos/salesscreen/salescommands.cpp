#include "salescommands.h"

#include "dialogroutines.h"
#include "possession.h"
#include "sqlroutines.h"
#include "tfmain.h"

using namespace Qt::StringLiterals;

namespace {

SalesCommands& DefaultCommands()
{
    static SalesCommands commands;
    return commands;
}

SalesCommands* gCommands = nullptr;

} // namespace

QString SalesCommandCaption(SalesCommand command)
{
    switch (command) {
    case SalesCommand::OdemeAl: return u"Restoran ödeme ekranı"_s;
    case SalesCommand::PosOdeme: return u"POS ödeme ekranı"_s;
    case SalesCommand::OdaNo: return u"Oda hesabı ekranı"_s;
    }
    return {};
}

void SalesCommands::Run(TFMain&, SalesCommand command)
{
    ShowMsg(u"%1 bu sürümde henüz yok."_s.arg(SalesCommandCaption(command)));
}

void SalesCommands::RunMenu(TFMain& screen, MenuItem item)
{
    if (item == MenuItem::Cikis) {
        screen.Kapat1Click();
        return;
    }
    ShowMsg(u"%1 bu sürümde henüz yok."_s.arg(MenuRowOf(item).Caption().trimmed()));
}

void SalesCommands::LoadDayRates()
{
    Pos.UsdRate = 1;
    Pos.EuroRate = 1;
    SaveErrorLog(u"Günün döviz kurları okunmadı: USD ve EURO kuru 1 alındı."_s);
}

SalesCommands& CurrentSalesCommands()
{
    return gCommands ? *gCommands : DefaultCommands();
}

void SetSalesCommands(SalesCommands* commands)
{
    gCommands = commands;
}
