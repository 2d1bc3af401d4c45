/*
 * Falls back to a do-nothing wait indicator; reset the pointer before destroying an installed one.
 */
#include "waitindicator.h"

namespace {
WaitIndicator gHeadless;
WaitIndicator* gCurrent = nullptr;
} // namespace

WaitIndicator& CurrentWaitIndicator()
{
    return gCurrent ? *gCurrent : gHeadless;
}

void SetWaitIndicator(WaitIndicator* indicator)
{
    gCurrent = indicator;
}
