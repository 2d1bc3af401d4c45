/*
 * Picks the installed form host, or a do-nothing one otherwise.
 */
#include "formhost.h"

namespace {
FormHost gNone;
FormHost* gCurrent = nullptr;
} // namespace

FormHost& CurrentFormHost()
{
    return gCurrent ? *gCurrent : gNone;
}

void SetFormHost(FormHost* host)
{
    gCurrent = host;
}
