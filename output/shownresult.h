#pragma once

#include "dialogroutines.h"
#include "printersink.h"

// For entry points whose callers only look at a Boolean: a failure is shown with ShowMsg
// here, so it is never lost. True when `result` succeeded.
inline bool ShownResult(const PrintResult& result)
{
    if (!result.ok)
        ShowMsg(result.error);
    return result.ok;
}
