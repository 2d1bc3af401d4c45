#include "layoutdesigner.h"

namespace {
LayoutDesigner gNotBuilt;
LayoutDesigner* gCurrent = nullptr;
} // namespace

PrintResult LayoutDesigner::Design(const LayoutDesignRequest& /*request*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoReportDesigner));
}

LayoutDesigner& CurrentLayoutDesigner()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetLayoutDesigner(LayoutDesigner* designer)
{
    gCurrent = designer;
}
