#include "startupsteps.h"

namespace StartupSteps {

void AddBillColumns(TSorvanaDB&) {}

void EnsureTableGroupColumn(TSorvanaDB&) {}

void EnsureServiceAndMarchColumns(TSorvanaDB&) {}

bool AddDefaultWaiters(TSorvanaDB&)
{
    return false;
}

int ProductsWithoutIncomeGroup(TSorvanaDB&)
{
    return 0;
}

} // namespace StartupSteps
