/*
 * Builds the CONFIG section and key under which a department's printers are stored. Current copies
 * the switches and names once, and Key and UserBillKey then work from that copy alone, so a scheme
 * a caller holds keeps giving the same keys when the settings change. The texts are the stored
 * keys themselves: changing one letter, even a dotted i for a dotless one, would leave existing
 * rows unread.
 */
#include "printerkeys.h"

#include "appglobals.h"
#include "connectionparams.h"
#include "typedsettings.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace PrinterKeys {

QString PlainSection()
{
    return u"Yazici Ayarlari"_s;
}

QString ComputerSection(const QString& computer)
{
    return computer + u" Yazici Ayarlari"_s;
}

QString BillKey(const QString& department)
{
    return department + u" Nolu Departman Adisyon Yazıcısı"_s;
}

QString InvoiceKey(const QString& department)
{
    return department + u" Nolu Departman Fatura Yazıcısı"_s;
}

QString OrderGroupKey(const QString& department, int group)
{
    // Department "01" with group 3 gives "01 Nolu Departman 3.GrupYazicisi".
    return department + u" Nolu Departman "_s + QString::number(group) + u".GrupYazicisi"_s;
}

QString UserBillKey(const QString& user, const QString& department)
{
    return user + u' ' + BillKey(department);
}

} // namespace PrinterKeys

PrinterKeyScheme PrinterKeyScheme::Current()
{
    return {.byComputerName = Settings::PrintersByComputerName(),
            .computerName = ComputerName(),
            .billByUser = Settings::DeptPrinterByUserName(),
            .userName = WindowsUserName};
}

ConfigKey PrinterKeyScheme::Key(PrinterKind kind, const QString& department, int group) const
{
    const QString terminalSection =
        byComputerName ? PrinterKeys::ComputerSection(computerName) : PrinterKeys::PlainSection();
    switch (kind) {
    case PrinterKind::Bill:
        // The bill printer is read from the plain section only, so it is written there too.
        return {PrinterKeys::PlainSection(), PrinterKeys::BillKey(department)};
    case PrinterKind::Invoice:
        return {terminalSection, PrinterKeys::InvoiceKey(department)};
    case PrinterKind::OrderGroup:
        // An order group has to be passed explicitly: the default argument 0 lies outside 1 … 9
        // and trips this assertion in debug builds.
        Q_ASSERT(group >= PrinterKeys::kFirstOrderGroup && group <= PrinterKeys::kLastOrderGroup);
        return {terminalSection, PrinterKeys::OrderGroupKey(department, group)};
    }
    return {};
}

std::optional<ConfigKey> PrinterKeyScheme::UserBillKey(const QString& department) const
{
    if (!billByUser)
        return std::nullopt;
    return ConfigKey{PrinterKeys::PlainSection(), PrinterKeys::UserBillKey(userName, department)};
}
