#pragma once

#include "printerkeys.h"

#include <QString>

#include <array>

// The printers of one department as the printer assignment form edits them: the bill and
// invoice printers and the order printers of groups 1 … 4. It remembers what is stored, so
// saving writes only the printers that were changed.
class PrinterAssignment
{
public:
    // Slots: 0 bill, 1 invoice, 2 … 5 order groups 1 … 4.
    static constexpr int kSlotCount = 6;
    static constexpr int kFirstGroupSlot = 2;

    explicit PrinterAssignment(PrinterKeyScheme scheme);

    static PrinterKind KindOf(int slot);
    // The order group of the slot; 0 for the bill and invoice slots.
    static int GroupOf(int slot);

    // Reads the department's stored printers without creating missing rows; changes not
    // saved are dropped. Throws on database errors.
    void Load(const QString& department);
    const QString& Department() const { return mDepartment; }
    const PrinterKeyScheme& Scheme() const { return mScheme; }

    ConfigKey Key(int slot) const;
    const QString& Stored(int slot) const { return mStored.at(slot); }
    const QString& Printer(int slot) const { return mCurrent.at(slot); }
    void SetPrinter(int slot, const QString& printer);
    bool Changed(int slot) const { return mCurrent.at(slot) != mStored.at(slot); }
    bool AnyChanged() const;

    // Writes the changed printers in slot order. Stops at the first that cannot be written
    // (its error is shown) and returns false; the printers written before it stay written.
    bool Save();

private:
    PrinterKeyScheme mScheme;
    QString mDepartment;
    std::array<QString, kSlotCount> mStored{};
    std::array<QString, kSlotCount> mCurrent{};
};
