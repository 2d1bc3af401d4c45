#pragma once

#include "gridlayouttext.h"
#include "reportwindows.h"
#include "tsrvgridview.h"
#include "tsrvreportdesigner.h"

#include <QList>
#include <QStringList>

// The windows a report run reaches, recording what they were given: the report, the output
// picked and the totals its stored layout carries. Installed for the test's lifetime.
class RecordingReportWindows : public ReportWindows
{
public:
    RecordingReportWindows() { SetReportWindows(this); }
    ~RecordingReportWindows() override { SetReportWindows(nullptr); }

    bool ShowFilterAndResult(std::unique_ptr<TSrvReportDesigner> definition) override
    {
        shown.append(definition->ReportId);
        types.append(definition->SelectedReportType);
        // The result window reads the totals from the stored layout.
        TSrvGridView view;
        LoadGridDesign(view, *definition);
        summaries = definition->SummaryItems.size();
        return true;
    }

    QStringList shown;
    QList<TSrvReportTypes> types;
    qsizetype summaries = 0;
};
