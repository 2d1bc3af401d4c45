#include "possalescommands.h"

#include "possession.h"
#include "stafffolio.h"
#include "tfmain.h"
#include "tfodano.h"
#include "tfodemeal.h"
#include "tfposodeme.h"
#include "tfsdm.h"

void PosSalesCommands::Run(TFMain& screen, SalesCommand command)
{
    switch (command) {
    case SalesCommand::OdemeAl:
        ShowTFOdemeAl(&screen);
        screen.MRPageDuzenle();
        return;
    case SalesCommand::OdaNo:
        ShowTFOdaNo(screen);
        screen.MRPageDuzenle();
        return;
    case SalesCommand::PosOdeme:
        ShowTFPosOdeme(&screen);
        screen.MRPageDuzenle();
        return;
    default:
        SalesCommands::Run(screen, command);
        return;
    }
}

void PosSalesCommands::OpenStaffFolio()
{
    // A start that cannot open the folio leaves none, so staff bills are refused rather than
    // posted to an earlier stay.
    Pos.StaffFolioNo = 0;
    if (FSDM)
        Pos.StaffFolioNo = PersonelFolyosuAc(FSDM->DB);
}

void PosSalesCommands::LoadDayRates()
{
    if (FSDM)
        KuruAl(FSDM->DB, Pos);
    else
        SalesCommands::LoadDayRates();
}
