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
// datediff, datepart, sqlconvert for CONVERT, year, month, day, newid) and the Turkish collation
// available on an open connection. ISNULL is rewritten to COALESCE, so it needs no
// function. On PostgreSQL sqlconvert always returns text; the rewriter casts it back
// for numeric and date targets.
// SQLite: registered on the connection's handle, with a like() that folds Turkish
// case. PostgreSQL: created in schema public once per cluster database, under an
// advisory lock so that terminals starting together do not collide. Throws
// EDatabaseError when it fails.
void InstallSqlFunctions(QSqlDatabase& db, SqlBackend backend);

// Reads a date text as SQL Server reads a literal under us_english: 'yyyy-mm-dd', 'yyyymmdd',
// 'yymmdd', 'yyyy/mm/dd', 'yyyy.mm.dd', 'mm/dd/yyyy' (with '-' or '.' too, and two-digit years),
// a year alone, 'mon dd yyyy', each with an optional time 'hh:mm[:ss[.fff]]' and AM or PM, or
// a time alone (on 1900-01-01). With a CONVERT style, the forms of that style. Empty when the
// text is no date or the style reads none.
std::optional<QDateTime> ParseDateLiteral(const QString& text, int style = 0);
// Whether CONVERT reads dates written in `style` (0: no style).
bool ReadsDateStyle(int style);
// The form a date-time takes in the database on `backend`, as text to bind or to write
// between quotes: 'yyyy-MM-dd hh:mm:ss.zzz', always with milliseconds. It holds the
// value's own wall-clock date and time (never converted between zones); SQLite stores
// exactly this text and PostgreSQL reads it as a timestamp without time zone. An
// invalid value gives a null string.
QString StoredDateTimeText(const QDateTime& value, SqlBackend backend);

// Dates as text, shared by the SQLite functions and the entry points above. For the SQL
// layer only.
namespace sqlfunctions {

// A date-time in the form SQLite stores it: 'yyyy-MM-dd HH:mm:ss.zzz'.
QString StorageText(const QDateTime& value);
// A wall-clock date and time, held as UTC so that arithmetic never meets a
// daylight-saving change.
QDateTime NaiveDateTime(const QDate& date, const QTime& time = QTime(0, 0));
// The storage forms 'yyyy-MM-dd', 'yyyy-MM-dd HH:mm:ss' and with '.zzz'; empty for other
// text, an invalid value for a form holding an impossible date.
std::optional<QDateTime> ParseStorageForm(const QString& text);
bool IsStoredDateTimeText(const QString& text);
// Reads a date in a CONVERT style (0: no style). Throws ESystemError when it cannot.
QDateTime ParseDateTime(const QString& text, int style);
bool IsIsoDateText(const QString& text);
// A date-time as text in a CONVERT style. Throws ESystemError for an unknown style.
QString FormatDate(const QDateTime& value, int style);

} // namespace sqlfunctions
