#pragma once

#include "printerkeys.h"

#include <QString>

#include <optional>

// The printers the POS prints a department's bills, invoices and orders on, read from and
// written to the keys of PrinterKeyScheme. An empty name means no printer is assigned.
namespace PosPrinters {

// The bill printer, read past the settings cache. With the per-user switch on, the user's
// own printer when it is set, else the department's.
QString BillPrinter(const QString& department, const PrinterKeyScheme& scheme = PrinterKeyScheme::Current());
QString InvoicePrinter(const QString& department,
                       const PrinterKeyScheme& scheme = PrinterKeyScheme::Current());
// The printer of order group `group` (1 … 9); empty means the group's lines are not printed.
QString OrderGroupPrinter(const QString& department, int group,
                          const PrinterKeyScheme& scheme = PrinterKeyScheme::Current());

// The stored value of `key` without creating its row; std::nullopt when there is no row or
// no company database. Throws on database errors.
std::optional<QString> StoredPrinter(const ConfigKey& key);
// Stores `printer` under `key`; false when it could not be written (the error is shown).
bool SetPrinter(const ConfigKey& key, const QString& printer);

} // namespace PosPrinters
