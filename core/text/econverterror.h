#pragma once

#include "eabort.h"

// A value that cannot be converted (a date-time outside the calendar it is written in). The
// text is the one the conversion gives; callers that show dates catch it.
class EConvertError : public ESystemError
{
public:
    using ESystemError::ESystemError;
};
