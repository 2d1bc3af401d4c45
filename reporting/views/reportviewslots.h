#pragma once

#include "reportview.h"

#include <QList>
#include <QString>

class TGridView;
class TSrvReportDesigner;

// The five view slots of a report definition as the result window uses them: which hold a
// view, what the view picker lists, saving the grid as it is into a slot and applying a
// slot to the grid. A slot holds a view when its bytes are more than 10.

bool SlotHoldsView(const TSrvReportDesigner& designer, int slot);

// One row of the view picker: the slot's title when it has one, and whether it holds a view.
struct ViewPickerRow
{
    QString title;
    bool holdsView = false;
};
QList<ViewPickerRow> ViewPickerRows(const TSrvReportDesigner& designer);

// The grid's arrangement and filter and the page settings `page`, named for slot `slot`.
ReportView CaptureReportView(const TGridView& grid, const GridPrintLink& page, int slot);

// "Görünümü Kaydet": `view` into slot `slot` of `designer` and of `original` (the caller's
// definition, may be null), both titled "Görünüm <slot>", then only that slot written to
// the row (TSrvReportDesigner::SaveViewSlot). Errors reach the caller after both
// definitions took the view.
void StoreReportView(TSrvReportDesigner& designer, TSrvReportDesigner* original, int slot, const ReportView& view);

// The view of slot `slot` of `designer`. A slot without a view gives nothing silently; a
// view that cannot be read is shown with its reason and gives nothing.
std::optional<ReportView> ReadSlotView(const TSrvReportDesigner& designer, int slot);

// Applies `view` to `grid`: columns it names that the data lacks are left out, columns it
// does not name keep their place after the named ones; then the filter; the page settings
// go to `page`.
void ApplyReportView(const ReportView& view, TGridView& grid, GridPrintLink& page);
