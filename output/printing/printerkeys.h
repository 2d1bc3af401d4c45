#pragma once

#include <QString>

#include <optional>

// Where the POS printers of a department are kept in CONFIG: the one place that names the
// keys of the bill, invoice and order-group printers. A stored value is a printer name;
// empty means no printer is assigned.

// What a printer prints for its department.
enum class PrinterKind
{
    Bill,
    Invoice,
    OrderGroup
};

// One CONFIG entry of the company's program (section, key).
struct ConfigKey
{
    QString section;
    QString key;
    friend bool operator==(const ConfigKey&, const ConfigKey&) = default;
};

namespace PrinterKeys {

// Order-printer groups are the preparation places 1 … 9 of the product card.
inline constexpr int kFirstOrderGroup = 1;
inline constexpr int kLastOrderGroup = 9;

// "Yazici Ayarlari".
QString PlainSection();
// computer + " Yazici Ayarlari".
QString ComputerSection(const QString& computer);
// code + " Nolu Departman Adisyon Yazıcısı".
QString BillKey(const QString& department);
// code + " Nolu Departman Fatura Yazıcısı".
QString InvoiceKey(const QString& department);
// code + " Nolu Departman " + group + ".GrupYazicisi".
QString OrderGroupKey(const QString& department, int group);
// user + " " + BillKey(department).
QString UserBillKey(const QString& user, const QString& department);

} // namespace PrinterKeys

// The keys one terminal reads its printers from: the switches and the names they depend on,
// taken once (the sales screen keeps one for its run).
struct PrinterKeyScheme
{
    // Invoice and order printers come from ComputerSection(computerName).
    bool byComputerName = false;
    QString computerName;
    // The bill printer of UserBillKey(userName, …) overrides the department's.
    bool billByUser = false;
    QString userName;

    // From the settings, ComputerName() and the login's user name.
    static PrinterKeyScheme Current();
    // Only the plain section, whatever the switches say.
    static PrinterKeyScheme Plain() { return {}; }

    // The department's own key of `kind` (`group` 1 … 9 for an order group). The bill
    // printer always lives in the plain section; the invoice and order printers in this
    // computer's section when byComputerName is on.
    ConfigKey Key(PrinterKind kind, const QString& department, int group = 0) const;
    // The per-user bill key; std::nullopt unless billByUser is on.
    std::optional<ConfigKey> UserBillKey(const QString& department) const;

    friend bool operator==(const PrinterKeyScheme&, const PrinterKeyScheme&) = default;
};
