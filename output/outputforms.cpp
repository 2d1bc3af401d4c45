/*
 * Enters two output form classes in the form registry by type.
 */
#include "outputforms.h"

#include "formregistry.h"
#include "tfdoscikti.h"
#include "tfyazici.h"

void RegisterOutputForms()
{
    FormRegistry::Register<TFDosCikti>();
    FormRegistry::Register<TFYazici>();
}
