#include "saleslinechanges.h"

#include "salescommands.h"
#include "tfmain.h"

SalesLineChanges::SalesLineChanges(TFMain& main) : mMain(main) {}

SalesLineChanges::~SalesLineChanges() = default;

void SalesLineChanges::btnArtirClick()
{
    CurrentSalesCommands().Run(mMain, SalesCommand::Artir);
}

void SalesLineChanges::btnAzaltClick()
{
    CurrentSalesCommands().Run(mMain, SalesCommand::Azalt);
}

void SalesLineChanges::btnSilClick()
{
    CurrentSalesCommands().Run(mMain, SalesCommand::Sil);
}

void SalesLineChanges::btnBtnSilClick()
{
    CurrentSalesCommands().Run(mMain, SalesCommand::Sil);
}

void SalesLineChanges::kramEt1Click()
{
    CurrentSalesCommands().Run(mMain, SalesCommand::Ikram);
}
