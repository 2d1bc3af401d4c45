#include "programeditors.h"

#include "tfdysec.h"

int ProgramEditors::ShowDatabaseChoice()
{
    return ShowDatabaseChoiceDialog();
}
