/*
 * Only a pointer is kept, so an installed status line must outlive its use.
 */
#include "statusline.h"

namespace {
StatusLine gSilent;
StatusLine* gCurrent = nullptr;
} // namespace

StatusLine& CurrentStatusLine()
{
    return gCurrent ? *gCurrent : gSilent;
}

void SetStatusLine(StatusLine* statusLine)
{
    gCurrent = statusLine;
}
