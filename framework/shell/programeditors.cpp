/*
 * Each override passes its arguments unchanged to a free function.
 */
#include "programeditors.h"

#include "tfconfig.h"
#include "tfdysec.h"
#include "tflangdict.h"
#include "tfyetkitdev.h"

int ProgramEditors::ShowDatabaseChoice()
{
    return ShowDatabaseChoiceDialog();
}

// The leading :: picks the free function; without it the member would call itself endlessly.
void ProgramEditors::ShowDictionaryEditor(const QString& formName)
{
    ::ShowDictionaryEditor(formName);
}

void ProgramEditors::ShowRightsEditor(const SqlCondition& filter)
{
    ShowRightsEditorForm(filter);
}

void ProgramEditors::ShowSettingsEditor(const SqlCondition& filter)
{
    ShowConfigEditor(filter);
}
