/*
 * Holds a stored and an edited name for each slot and writes the differences through PosPrinters.
 * Load must come first, since it sets the department that the keys are built from.
 */
#include "printerassignment.h"

#include "posprinters.h"

#include <utility>

PrinterAssignment::PrinterAssignment(PrinterKeyScheme scheme) : mScheme(std::move(scheme)) {}

PrinterKind PrinterAssignment::KindOf(int slot)
{
    if (slot == 0)
        return PrinterKind::Bill;
    if (slot == 1)
        return PrinterKind::Invoice;
    return PrinterKind::OrderGroup;
}

int PrinterAssignment::GroupOf(int slot)
{
    // Slot 2 gives 2 - 2 + 1 = group 1, and slot 5 gives group 4.
    return slot >= kFirstGroupSlot ? slot - kFirstGroupSlot + PrinterKeys::kFirstOrderGroup : 0;
}

ConfigKey PrinterAssignment::Key(int slot) const
{
    return mScheme.Key(KindOf(slot), mDepartment, GroupOf(slot));
}

void PrinterAssignment::Load(const QString& department)
{
    mDepartment = department;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        mStored[slot] = PosPrinters::StoredPrinter(Key(slot)).value_or(QString());
        mCurrent[slot] = mStored[slot];
    }
}

void PrinterAssignment::SetPrinter(int slot, const QString& printer)
{
    mCurrent.at(slot) = printer.trimmed();
}

bool PrinterAssignment::AnyChanged() const
{
    return mCurrent != mStored;
}

bool PrinterAssignment::Save()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!Changed(slot))
            continue;
        if (!PosPrinters::SetPrinter(Key(slot), mCurrent[slot]))
            return false;
        // Updated slot by slot, so a repeated Save after a failure writes only the slots that
        // still differ.
        mStored[slot] = mCurrent[slot];
    }
    return true;
}
