#pragma once

#include "sqlbackend.h"

#include <QDateTime>
#include <QString>

#include <optional>

class QSqlDatabase;

// Name of the Turkish case-insensitive collation that rewritten DDL gives text columns.
// SQLite: registered on each connection. PostgreSQL: created once in schema public.
inline constexpr const char* kTurkishCollationSqlite = "TR_CI";
inline constexpr const char* kTurkishCollationPostgres = "public.tr_ci";

// Makes the SQL Server functions the rewritten statements call (getdate, len, charindex,
// "left", "right" (quoted: LEFT and RIGHT are join keywords in SQLite), dateadd,
// datediff, sqlconvert for CONVERT, year, month, day, newid) and the Turkish collation
// available on an open connection. ISNULL is rewritten to COALESCE, so it needs no
// function. On PostgreSQL sqlconvert always returns text; the rewriter casts it back
// for numeric and date targets.
// SQLite: registered on the connection's handle, with a like() that folds Turkish
// case. PostgreSQL: created in schema public once per cluster database, under an
// advisory lock so that terminals starting together do not collide. Throws
// EDatabaseError when it fails.
void InstallSqlFunctions(QSqlDatabase& db, SqlBackend backend);

// Reads a date text as SQL Server reads a literal: 'yyyy-mm-dd', 'yyyymmdd' or 'yyyy/mm/dd',
// each with an optional time 'hh:mm[:ss[.fff]]', or a time alone (on 1900-01-01).
// Empty when the text is no date.
std::optional<QDateTime> ParseDateLiteral(const QString& text);
// The form a date-time takes in the database on `backend`, as text to bind or to write
// between quotes: 'yyyy-MM-dd hh:mm:ss.zzz', always with milliseconds. It holds the
// value's own wall-clock date and time (never converted between zones); SQLite stores
// exactly this text and PostgreSQL reads it as a timestamp without time zone. An
// invalid value gives a null string.
QString StoredDateTimeText(const QDateTime& value, SqlBackend backend);
