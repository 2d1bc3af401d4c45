/*
 * Passes the request to choose a database on to its dialog.
 */
#include "guieditors.h"

#include "tfdysec.h"

int GuiEditors::ShowDatabaseChoice()
{
    return ShowDatabaseChoiceDialog();
}
