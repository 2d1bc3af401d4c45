#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class TSorvanaDB;

struct LoginWaiter
{
    int id = 0;
    QString code, name, level, departments;
    int group = 0;
};

enum class LookupResult { Found, NoWaiter, Ambiguous };

// The waiter login's rules, without a screen.
class WaiterLoginService
{
public:
    explicit WaiterLoginService(TSorvanaDB& db);

    std::pair<LookupResult, std::optional<LoginWaiter>> Lookup(const QString& pin);
    QStringList OutletCodes();
    QStringList TerminalDepartments();
    QString AutomaticDepartment();
    QStringList AllowedDepartments(const LoginWaiter& waiter);
    bool Prefill(const LoginWaiter& waiter);
    void Complete(const LoginWaiter& waiter, const QString& deptCode, const QString& deptName);
    static void SeedDepartmentsIfEmpty(TSorvanaDB& db);

private:
    TSorvanaDB& mDb;
};

struct MenuAccess
{
    bool attached;
    bool sistemVisible;
};

MenuAccess MenuAccessFor(const QString& level);
int BillKindIndex(const QString& dept);
