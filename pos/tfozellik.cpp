#include "tfozellik.h"

#include "salescommands.h"
#include "tfmain.h"

bool ShowTFOzellik(QWidget*)
{
    if (FMain)
        CurrentSalesCommands().Run(*FMain, SalesCommand::EkOzellik);
    return false;
}
