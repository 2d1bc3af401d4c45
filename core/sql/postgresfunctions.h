#pragma once

#include <QStringList>

class QSqlDatabase;

// Creates the SQL Server functions and the Turkish collation in schema public of a
// PostgreSQL cluster database, once per version, under an advisory lock so that terminals
// starting together do not collide. Throws EDatabaseError when it fails.
void InstallPostgresFunctions(QSqlDatabase& db);

// The statements that create the functions, in the order they run. Throws
// EDatabaseError when the built-in statement files cannot be read.
QStringList PostgresFunctionStatements();
