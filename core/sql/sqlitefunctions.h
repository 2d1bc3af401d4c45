#pragma once

class QSqlDatabase;

// Registers the SQL Server functions, a like() that folds Turkish case and the Turkish
// collation on an open SQLite connection's handle. Throws EDatabaseError when it fails.
void InstallSqliteFunctions(QSqlDatabase& db);
