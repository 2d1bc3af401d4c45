/*
 * Passes loaded definitions to the installed screens or, while gCurrent is null, to a static
 * default that shows a message and drops the definition.
 */
#include "reportwindows.h"

#include "dialogroutines.h"
#include "tsrvreportdesigner.h"

namespace {

ReportWindows gNotBuilt;
ReportWindows* gCurrent = nullptr;

} // namespace

bool ReportWindows::ShowFilterAndResult(std::unique_ptr<TSrvReportDesigner> /*definition*/)
{
    ShowMsg(QString::fromUtf16(kNoReportWindows));
    return false;
}

ReportWindows& CurrentReportWindows()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetReportWindows(ReportWindows* windows)
{
    gCurrent = windows;
}
