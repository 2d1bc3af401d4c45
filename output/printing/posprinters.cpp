#include "posprinters.h"

#include "appglobals.h"
#include "settings.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

using namespace Qt::StringLiterals;

namespace PosPrinters {

namespace {

QString Read(const ConfigKey& key)
{
    return ReadConfig(key.section, key.key, QString());
}

} // namespace

QString BillPrinter(const QString& department, const PrinterKeyScheme& scheme)
{
    const ConfigKey own = scheme.Key(PrinterKind::Bill, department);
    const QString departmentPrinter = ReadConfigRaw(own.section, own.key, QString());
    if (const std::optional<ConfigKey> user = scheme.UserBillKey(department)) {
        // The user's row is created empty rather than as a copy of the department's printer,
        // so a later change of the department's printer still reaches users without their own.
        const QString userPrinter = ReadConfigRaw(user->section, user->key, QString());
        if (!userPrinter.isEmpty())
            return userPrinter;
    }
    return departmentPrinter;
}

QString InvoicePrinter(const QString& department, const PrinterKeyScheme& scheme)
{
    return Read(scheme.Key(PrinterKind::Invoice, department));
}

QString OrderGroupPrinter(const QString& department, int group, const PrinterKeyScheme& scheme)
{
    return Read(scheme.Key(PrinterKind::OrderGroup, department, group));
}

std::optional<QString> StoredPrinter(const ConfigKey& key)
{
    return StoredConfigValue(key.section, key.key);
}

bool SetPrinter(const ConfigKey& key, const QString& printer)
{
    return WriteConfig(key.section, key.key, printer);
}

} // namespace PosPrinters
