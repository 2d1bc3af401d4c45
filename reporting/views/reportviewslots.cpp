/*
 * Moves views between a report definition's five slots and the grid. Saving goes from
 * CaptureReportView to StoreReportView, applying from ReadSlotView to ApplyReportView. Slots count
 * from 1, while the Preview and PreviewCaption arrays count from 0.
 */
#include "reportviewslots.h"

#include "dialogroutines.h"
#include "tgridview.h"
#include "tsrvreportdesigner.h"

bool SlotHoldsView(const TSrvReportDesigner& designer, int slot)
{
    // The range test comes first because slot 0 would otherwise index Preview at -1.
    return slot >= 1 && slot <= kReportViewSlots && TSrvReportDesigner::HasDesign(designer.Preview[slot - 1]);
}

QList<ViewPickerRow> ViewPickerRows(const TSrvReportDesigner& designer)
{
    QList<ViewPickerRow> rows;
    for (int slot = 1; slot <= kReportViewSlots; ++slot)
        rows.append({designer.PreviewCaption[slot - 1], SlotHoldsView(designer, slot)});
    return rows;
}

ReportView CaptureReportView(const TGridView& grid, const GridPrintLink& page, int slot)
{
    ReportView view;
    view.name = ReportViewName(slot);
    view.layout = grid.State();
    view.filter = grid.Criteria();
    view.page = page;
    return view;
}

void StoreReportView(TSrvReportDesigner& designer, TSrvReportDesigner* original, int slot, const ReportView& view)
{
    Q_ASSERT(slot >= 1 && slot <= kReportViewSlots);
    // The copy is renamed for its target slot, since DecodeReportView refuses a record that
    // carries another slot's name.
    ReportView named = view;
    named.name = ReportViewName(slot);
    const QByteArray bytes = EncodeReportView(named);
    for (TSrvReportDesigner* target : {&designer, original}) {
        if (!target)
            continue;
        target->Preview[slot - 1] = bytes;
        target->PreviewCaption[slot - 1] = named.name;
    }
    designer.SaveViewSlot(slot, original);
}

std::optional<ReportView> ReadSlotView(const TSrvReportDesigner& designer, int slot)
{
    if (!SlotHoldsView(designer, slot))
        return std::nullopt;
    ReportViewRead read = DecodeReportView(designer.Preview[slot - 1], slot);
    if (!read.view) {
        ShowMsg(read.error);
        return std::nullopt;
    }
    // A member is not moved on return by itself; std::move avoids copying the whole view.
    return std::move(read.view);
}

void ApplyReportView(const ReportView& view, TGridView& grid, GridPrintLink& page)
{
    grid.ApplyState(view.layout);
    grid.SetCriteria(view.filter);
    page = view.page;
}
