#pragma once

#include "sqlbackend.h"

#include <QString>

#include <optional>

// Where a connection goes, in the system's own connection-string form:
//   "Provider=QPSQL;Data Source=host:port;Initial Catalog=OTEL;User ID=kavix;Cluster=kavix"
//   "Provider=QSQLITE;Data Source=/site/DB/SORVANA.db"
// The keys follow the older ADO strings, so those parse too ("Provider=SQLOLEDB..." means
// the server backend, "Provider=Microsoft.Jet.OLEDB..." a database file). The password is
// never written into the text; it is kept apart and supplied when connecting.
struct ConnectionDescriptor
{
    SqlBackend backend = SqlBackend::Sqlite;
    QString server;  // PostgreSQL: host, host:port or host,port
    QString catalog; // the logical database: a schema on PostgreSQL, the file's base name on SQLite
    QString cluster; // PostgreSQL: the cluster database holding the schemas
    QString file;    // SQLite: absolute path of the database file
    QString user;
    QString password; // only when parsed from an older string; never serialised

    QString Host() const;
    int Port() const; // 5432 when the server names none

    // A database file of the embedded backend at `file` (absolute).
    static ConnectionDescriptor ForFile(const QString& file);
    // std::nullopt for an empty text or an unknown provider.
    static std::optional<ConnectionDescriptor> Parse(const QString& text);
    QString ToString() const;
};

// The value of `key` in a "key=value;key=value" text (case-insensitive key), empty when
// missing.
QString ConnectionStringValue(const QString& text, const QString& key);

inline constexpr const char* kDefaultPostgresCluster = "kavix";
