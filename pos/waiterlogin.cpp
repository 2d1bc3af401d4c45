#include "waiterlogin.h"

WaiterLoginService::WaiterLoginService(TSorvanaDB& db)
    : mDb(db)
{
}

std::pair<LookupResult, std::optional<LoginWaiter>> WaiterLoginService::Lookup(const QString&)
{
    return {LookupResult::NoWaiter, std::nullopt};
}

QStringList WaiterLoginService::OutletCodes()
{
    return {};
}

QStringList WaiterLoginService::TerminalDepartments()
{
    return {};
}

QString WaiterLoginService::AutomaticDepartment()
{
    return {};
}

QStringList WaiterLoginService::AllowedDepartments(const LoginWaiter&)
{
    return {};
}

bool WaiterLoginService::Prefill(const LoginWaiter&)
{
    return false;
}

void WaiterLoginService::Complete(const LoginWaiter&, const QString&, const QString&) {}

void WaiterLoginService::SeedDepartmentsIfEmpty(TSorvanaDB&) {}

MenuAccess MenuAccessFor(const QString&)
{
    return {false, false};
}

int BillKindIndex(const QString&)
{
    return -1;
}
