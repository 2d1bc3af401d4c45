#include "outputforms.h"

#include "formregistry.h"
#include "tfyazici.h"

void RegisterOutputForms()
{
    FormRegistry::Register<TFYazici>();
}
