/*
 * Passes both requests on to free functions; the leading `::` keeps ShowDictionaryEditor from
 * recursing.
 */
#include "programeditors.h"

#include "tfdysec.h"
#include "tflangdict.h"

int ProgramEditors::ShowDatabaseChoice()
{
    return ShowDatabaseChoiceDialog();
}

void ProgramEditors::ShowDictionaryEditor(const QString& formName)
{
    ::ShowDictionaryEditor(formName);
}
