#pragma once

#include "sqlbackend.h"
#include "tsorvanadb.h"

#include <QString>

#include <functional>
#include <utility>

// A service's probe (a settlement's, a Z's) that runs `action` when the service reaches `at`.
template <typename Probe, typename Step>
class ActionAtStep : public Probe
{
public:
    ActionAtStep(Step at, std::function<void()> action) : mAt(at), mAction(std::move(action)) {}
    void Reached(Step step) override
    {
        if (step == mAt)
            mAction();
    }

private:
    Step mAt;
    std::function<void()> mAction;
};

// Ends `main`'s session under it, as a lost connection does: the server ends it on PostgreSQL
// (asked over `other`); on SQLite the connection is closed.
inline void EndSession(TSorvanaDB& main, TSorvanaDB& other)
{
    if (main.Backend() == SqlBackend::Postgres) {
        const int pid = main.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        other.Exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
    } else {
        main.Close();
    }
}
