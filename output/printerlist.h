#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The printers a printer combo offers: the CUPS destinations of this computer, then the
// sinks named in settings that CUPS does not list, each once.
QStringList PrinterList(const QStringList& namedInSettings);
// The same from given CUPS names, without asking CUPS.
QStringList PrinterListFrom(const QStringList& cupsNames, const QStringList& namedInSettings);

// The printer a caller's name selects among `known`: the name itself when it names a
// file, device or socket sink or is in the list; otherwise the last known printer whose
// name contains it. std::nullopt when none does (also for an empty name).
std::optional<QString> SelectPrinter(const QString& wanted, const QStringList& known);
