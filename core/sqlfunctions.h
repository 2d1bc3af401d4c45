#pragma once

#include "sqlbackend.h"

class QSqlDatabase;

// Name of the Turkish case-insensitive collation that rewritten DDL gives text columns.
// SQLite: registered on each connection. PostgreSQL: created once in schema public.
inline constexpr const char* kTurkishCollationSqlite = "TR_CI";
inline constexpr const char* kTurkishCollationPostgres = "public.tr_ci";

// Makes the SQL Server functions the system's statements call (ISNULL, GETDATE, LEN,
// CHARINDEX, LEFT, RIGHT, DATEADD, DATEDIFF, the CONVERT styles as sqlconvert, YEAR,
// MONTH, DAY, NEWID) and the Turkish collation available on an open connection.
// SQLite: registered on the connection's handle, with a like() that folds Turkish
// case. PostgreSQL: created in schema public once per cluster database, under an
// advisory lock so that terminals starting together do not collide. Throws
// EDatabaseError when it fails.
void InstallSqlFunctions(QSqlDatabase& db, SqlBackend backend);
