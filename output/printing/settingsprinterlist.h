#pragma once

#include "printerlist.h"

// The printers already named in the POS printer assignment of this program's settings
// (every section and department), in Turkish alphabetical order. Empty without a company database.
class SettingsPrinterList : public PrinterList
{
public:
    QStringList Names() const override;
};
