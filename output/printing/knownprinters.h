#pragma once

#include "printerlist.h"

#include <QString>
#include <QStringList>

#include <optional>

// The printers a printer combo offers: the CUPS destinations of this computer, then the
// sinks named in settings that CUPS does not list, each once.
QStringList KnownPrinters(const QStringList& namedInSettings);
// The same from given CUPS names, without asking CUPS.
QStringList KnownPrintersFrom(const QStringList& cupsNames, const QStringList& namedInSettings);

// The printer a caller's name selects among `known`: the name itself when it names a
// file, device or socket sink or is in the list; otherwise the last known printer whose
// name contains it. std::nullopt when none does (also for an empty name).
std::optional<QString> SelectPrinter(const QString& wanted, const QStringList& known);

// The program's printer list for the printer boxes: the CUPS destinations, then the printers
// the POS printer assignment names already (SettingsPrinterList).
class KnownPrinterList : public PrinterList
{
public:
    QStringList Names() const override;
};
