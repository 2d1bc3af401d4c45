/*
 * Hands out the installed look, or the headless one otherwise.
 */
#include "look.h"

namespace {
Look gHeadless;
Look* gCurrent = nullptr;
} // namespace

Look& CurrentLook()
{
    return gCurrent ? *gCurrent : gHeadless;
}

void SetLook(Look* look)
{
    gCurrent = look;
}
