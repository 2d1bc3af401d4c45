/*
 * Decides which rows a report output covers, positions the datasets for each run and keeps the
 * chosen printer in the station settings. The rows from RaporSecRunRows are meant to go one by one
 * through RaporSecMoveTo before their run, and kRaporSecWholeDataSet passes through both as "do
 * not move". Reading and storing a printer build their key with the same function, so both must be
 * given the same folder and path.
 */
#include "raporsecrun.h"

#include "connectionparams.h"
#include "raporsecfiles.h"
#include "settings.h"
#include "tdataset.h"
#include "tddset.h"
#include "typedsettings.h"

using namespace Qt::StringLiterals;

namespace {

const QString kPrinterSection = u"StdPrinter"_s;

} // namespace

QList<int> RaporSecRunRows(const RaporSecGrid& grid, RaporSecOutput output)
{
    if (!grid.present)
        return {kRaporSecWholeDataSet};
    // Only the screen of a grid holding all its rows shows the dataset once, as the layout
    // walks it.
    if (output == RaporSecOutput::Screen && !grid.gridMode)
        return {kRaporSecWholeDataSet};
    QList<int> rows = grid.selected;
    // With 10 rows, selection {4} and focus 7 give {7}, while {2, 4} stays as it is. Without a
    // valid focus the selection stands, and an empty one means no run.
    if (rows.size() <= 1 && grid.focused >= 0 && grid.focused < grid.rowCount)
        rows = {grid.focused};
    if (output == RaporSecOutput::Screen && grid.rowCount == 0)
        return {};
    return rows;
}

void RaporSecMoveTo(TDataSet* list, int row, TDataSet* detail)
{
    if (!list || row == kRaporSecWholeDataSet)
        return;
    // Record numbers start at 1, grid rows at 0. The list moves first because the detail reopened
    // below is to be read for the new row.
    list->SetRecNo(row + 1);
    if (!detail || !detail->Active() || detail->MasterSource())
        return;
    if (auto* ddSet = dynamic_cast<TDDSet*>(detail)) {
        ddSet->CloseOpen();
        return;
    }
    detail->Close();
    detail->Open();
}

QString RaporSecRememberedPrinter(const QString& folder, const QString& path)
{
    const QString computer = ComputerName();
    if (Settings::ChooserPrinterPerLayout()) {
        // An empty stored value counts as none, so a layout without its own printer falls back to
        // the computer's.
        const QString own = ReadStationConfig(kPrinterSection, RaporSecPrinterKey(computer, true, folder, path), {});
        if (!own.isEmpty())
            return own;
    }
    return ReadStationConfig(kPrinterSection, RaporSecPrinterKey(computer, false), {});
}

bool RaporSecRememberPrinter(const QString& folder, const QString& path, const QString& printer)
{
    const bool perLayout = Settings::ChooserPrinterPerLayout();
    // In per-computer mode the key leaves out folder and path, so this replaces the one printer
    // shared by the computer's layouts.
    return WriteStationConfig(kPrinterSection, RaporSecPrinterKey(ComputerName(), perLayout, folder, path), printer);
}

QString RaporSecMailRecipient(const TDataSet* list)
{
    if (!list || !list->Active() || list->IsEmpty())
        return {};
    const TField* email = list->FindField(u"EMAIL"_s);
    return email ? email->AsString().trimmed() : QString();
}
