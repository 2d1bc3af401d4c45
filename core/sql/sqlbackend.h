#pragma once

#include <QString>

// The database engines the system's SQL Server statements are rewritten for.
enum class SqlBackend { Sqlite, Postgres };

inline QString BackendName(SqlBackend backend)
{
    return backend == SqlBackend::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}
