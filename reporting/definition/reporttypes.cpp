/*
 * Guards the cast from a stored integer to the report type.
 */
#include "reporttypes.h"

TSrvReportTypes ReportTypeFromNumber(int value)
{
    // tsrvRTPivot is the upper bound; a type added after it must replace it here.
    if (value < 0 || value > static_cast<int>(TSrvReportTypes::tsrvRTPivot))
        return TSrvReportTypes::tsrvRTGrid;
    return static_cast<TSrvReportTypes>(value);
}
