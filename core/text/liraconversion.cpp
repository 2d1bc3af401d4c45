/*
 * Converts lira amounts in double arithmetic, leaving the last step to RoundToDecimals so that
 * binary noise does not reach the result.
 */
#include "liraconversion.h"

#include "textutils.h"

#include <cmath>

namespace {
constexpr double kOldPerNew = 1000000.0;
constexpr double kOldPerCent = 10000.0;
} // namespace

double OldLiraToNewLira(double oldAmount)
{
    const double remainder = std::fmod(std::round(oldAmount), kOldPerCent);
    double result = std::trunc(oldAmount - remainder) / kOldPerNew;
    // 1,235,000 leaves 5,000, so 1.23 becomes 1.24.
    if (remainder >= kOldPerCent / 2)
        result += 0.01;
    return RoundToDecimals(result, 2);
}

double NewLiraToOldLira(double newAmount)
{
    return RoundToDecimals(newAmount * kOldPerNew, 0);
}
