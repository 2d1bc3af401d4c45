#pragma once

#include "reportwindows.h"

// The program's report windows: the filter dialog with the output choice over the report's
// filter frame; "&Raporla" opens result windows on copies, OK (refresh mode only) opens one
// on the definition itself.
class ProgramReportWindows : public ReportWindows
{
public:
    bool ShowFilterAndResult(std::unique_ptr<TSrvReportDesigner> definition) override;
};
