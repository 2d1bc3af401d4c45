#pragma once

#include <QStringList>

// The printers a printer box offers, so a form need not know where the list comes from.
class PrinterList
{
public:
    virtual ~PrinterList() = default;
    // Printer names, each once, in the order they are offered.
    virtual QStringList Names() const = 0;
};
