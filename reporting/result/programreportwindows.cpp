/*
 * Shows the filter dialog on a temporary frame and opens the result on OK. After Cancel it still
 * returns true if the dialog itself opened a report.
 */
#include "programreportwindows.h"

#include "tfreportingtoolfilter.h"
#include "tfreportingtoolpreview.h"
#include "tfrmfilter.h"
#include "tsrvreportdesigner.h"

bool ProgramReportWindows::ShowFilterAndResult(std::unique_ptr<TSrvReportDesigner> definition)
{
    if (!definition)
        return false;
    TfrmFilter frame;
    frame.PrepareFilter(*definition);
    int shown = 0;
    if (!TFReportingToolFilter::ShowFilterForm(frame, true, &shown))
        return shown > 0;
    // Read before the move, which empties definition.
    const TSrvReportTypes type = definition->SelectedReportType;
    TFReportingToolPreview::ShowReport(std::move(definition), frame, type);
    return true;
}
