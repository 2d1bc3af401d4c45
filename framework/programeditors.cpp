#include "programeditors.h"

#include "tflangdict.h"

void ProgramEditors::ShowDictionaryEditor(const QString& formName)
{
    ::ShowDictionaryEditor(formName);
}
