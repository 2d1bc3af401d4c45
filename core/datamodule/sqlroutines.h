#pragma once

#include "sqlbackend.h"
#include "sqlbasics.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>
#include <memory>

class TDataSet;
class TSorvanaDB;

// The shared routines that run the system's SQL text on the connections of the main data
// module (FSDM), the single-value lookups, the SQL literal builders and the database error
// handler. Statements are SQL Server text; values from outside reach them as bound
// parameters (`params`, positional "?") or through SqlQuote and the literal builders.
//
// A runner that opens a SELECT leaves its rows in one shared dataset of FSDM (q, q2, …,
// qRapor, …) until the next call that uses the same dataset, so callers read
// `FSDM->q->FieldByName(...)` right after `RunSql(...)`. A text counts as a SELECT when
// "SELECT" first occurs at position 1, 2 or 3 of it, or when it begins (after at most two
// blanks) with "WITH", since a common table expression returns rows too. RunSqlQL trims
// and upper-cases the text before that test; the others test it as written.
//
// Every failed statement ends the current action: the error handler shows or logs it and
// throws EAbort, and the runners that show an information box instead throw EAbort after
// it. Only the Quiet variants swallow errors. Each runner shows the SQL-wait cursor while
// it works. What is shown is the error's Turkish message (EDatabaseError::UserText of its
// kind); the engine's text and the statement (placeholders, never bound values) are added
// only to the error log entry, after " | " and " | SQL: ".

// The report time-out, "Raporlar" / "Zaman Asimi Suresi" (seconds, default 300), is set on
// the connection (TSorvanaDB::SetCommandTimeout: PostgreSQL's statement_timeout; SQLite has
// none, so there only a report file's own run interrupts its statement). A value that is not
// a whole number is noted and taken as 300.

// RunSql: SELECT into FSDM->q, else executed. The report time-out is applied only when
// DatabaseName is set. A lost connection is closed and the action ends silently (the
// next use reconnects); other errors go to HandleError.
void RunSql(const QString& sql, const QVariantList& params = {});
void RunSql(const QString& sql, TSorvanaDB& connection, const QVariantList& params = {});
// RunSqlQL: SELECT into FSDM->qL (trimmed, upper-cased test); no time-out.
void RunSqlQL(const QString& sql, const QVariantList& params = {});
void RunSqlQL(const QString& sql, TSorvanaDB& connection, const QVariantList& params = {});
// As RunSql without the time-out; every database error is ignored. Inside a transaction
// the statement runs in a savepoint, so a failure leaves the caller's transaction usable.
void RunSqlQuiet(const QString& sql, const QVariantList& params = {});
void RunSqlQuiet(const QString& sql, TSorvanaDB& connection, const QVariantList& params = {});
// On FSDM->DB, SELECTs into q2, q3, q4 (report time-out applied) and q5, q6 (not
// applied). A failing SELECT shows "Query Calismadi : message" in an information box (and
// writes the error log when "Error Handling" / "Error Mesajlarini Kaydet" is on) and
// ends the action; a failing other statement throws its EDatabaseError to the caller.
void RunSql2(const QString& sql, const QVariantList& params = {});
void RunSql3(const QString& sql, const QVariantList& params = {});
void RunSql4(const QString& sql, const QVariantList& params = {});
void RunSql5(const QString& sql, const QVariantList& params = {});
void RunSql6(const QString& sql, const QVariantList& params = {});

// Openers: open the statement in qRapor, qRapor2 or qRaporTarih whatever it is and
// return whether it gave at least one row. Errors as RunSql (no time-out).
bool OpenRapor(const QString& sql, const QVariantList& params = {});
bool OpenRapor(const QString& sql, TSorvanaDB& connection, const QVariantList& params = {});
bool OpenRapor2(const QString& sql, const QVariantList& params = {});
bool OpenRaporTarih(const QString& sql, const QVariantList& params = {});
// As OpenRapor on FSDM->DB; an error goes to status panel 0 and gives false.
bool OpenRaporQuiet(const QString& sql, const QVariantList& params = {});
// Opens the statement in the caller's dataset, creating one on `connection` (FSDM->DB
// when null) when `dataSet` is empty; the caller owns it. The report time-out is applied.
// True when it has rows. Errors go to HandleError (a lost connection is closed first).
bool OpenDataSetSql(std::unique_ptr<TDataSet>& dataSet, const QString& sql, TSorvanaDB* connection = nullptr,
                    const QVariantList& params = {});

// A new open dataset on `connection` (FSDM->DB when null) under a 3000-second time-out
// (restored to the report time-out afterwards). Errors pass to the caller.
std::unique_ptr<TDataSet> OpenSql(const QString& sql, TSorvanaDB* connection = nullptr,
                                  const QVariantList& params = {});
// Runs the statement as OpenSql does and returns the number of rows it changed.
int ExecSql(const QString& sql, TSorvanaDB* connection = nullptr, const QVariantList& params = {});

// Lookups: the first column of the first row. No row (or NULL) gives an empty text, 0 or
// an invalid date-time. They leave the shared datasets alone. A failing statement goes to
// HandleError, which ends the action.
QString SQLLookup(const QString& sql, const QVariantList& params = {});
QString SQLLookup(const QString& sql, TSorvanaDB& connection, const QVariantList& params = {});
int SQLLookupInt(const QString& sql, const QVariantList& params = {});
double SQLLookupFloat(const QString& sql, const QVariantList& params = {});
QDateTime SQLLookupDate(const QString& sql, const QVariantList& params = {});
QDateTime SQLLookupDate(const QString& sql, TSorvanaDB& connection, const QVariantList& params = {});

// The rows of `table` matching `where` (which carries its own "WHERE", and may be empty),
// counted through RunSql; q is closed afterwards. Table and condition are built by the
// system's own code, never from input: values go in `params`.
int CountRecords(const QString& table, const QString& where = {}, const QVariantList& params = {});

// The error handler. Reads "Error Handling" / "Error Mesajlarini Kaydet" and "Error
// Mesajlarini Goster" (both default "1"): writes the error log when the first is on,
// shows the error box when the second is on, and in every case ends the current action
// with EAbort.
[[noreturn]] void HandleError(const QString& text);
// As above with the log's own text: `text` is shown (Turkish, never a driver's text or a
// statement), `logged` is written to the error log.
[[noreturn]] void HandleError(const QString& text, const QString& logged);
// Appends one entry to Errors/ErrorLog.Txt in the site folder (AppendErrorLogEntry): a
// section per day (dd.MM.yyyy), key = time + " : " + user code, made unique with " (2)",
// " (3)", … within its second, value = the text; under the file's lock, in one appending
// write, reading only the file's last lines. The file is the owner's only (0600), in a
// folder that is too (0700). When the file cannot be written it is set
// aside under the date-prefixed name (so the next error starts a new file) and the text
// goes to the standard error stream. Never throws.
void SaveErrorLog(const QString& text);

// RunInSavepoint and SqlQuote come with sqlbasics.h.

// Literal builders: values written into SQL text the way both backends store and
// compare them.
// The shortest exact decimal form with a dot, whatever the locale: 1234.5, 0.1, 1000000.
// Throws ESystemError for infinity and NaN.
QString FloatToSql(double value);
// The date (time of day dropped) as the backend stores a date-only value: 'yyyy-mm-dd'
// on PostgreSQL, 'yyyy-mm-dd 00:00:00.000' on SQLite, so `TARIH = literal` finds it. An
// invalid date gives NULL. Without a backend, the one of FSDM->DB.
QString DateSqlLiteral(const QDate& date, SqlBackend backend);
QString DateSqlLiteral(const QDate& date);
QString DateSqlLiteral(const QDateTime& dateTime);
// 'yyyy-mm-dd hh:mm:ss.zzz' (the stored form, the same on both backends); an invalid
// value gives NULL.
QString DateTimeSqlLiteral(const QDateTime& dateTime);
// The time written with `format` between quotes. The format is the system's: h, hh, n,
// nn, m, mm (minutes), s, ss, z, zzz, case-insensitive, text in quotes kept as it is:
// TimeSqlLiteral("HH:MM:SS", 14:05:09) gives '14:05:09'.
QString TimeSqlLiteral(const QString& format, const QTime& time);
// DateSqlLiteral of the program date (GetProgramDate).
QString ProgramDateSql();
QString ProgramDateSql2();

// A LIKE pattern (bound, with ESCAPE '\') for values that begin with `prefix` as written:
// its '%', '_', '[' and '\' match only themselves.
QString LikePrefixPattern(const QString& prefix);

// Whether the runners treat `sql` as a SELECT (see above); `normalise` is RunSqlQL's
// trimming and upper-casing.
bool IsSelectStatement(const QString& sql, bool normalise);

// A list's own filter and an opener's joined with " AND ", or either alone.
QString ComposeFilterSql(const QString& listFilter, const QString& filter);
// The select opener's filter: " 1=1 " for an empty one.
QString SelectFilterSql(const QString& filter);
// The filter of a list opened for a new record: no stored row.
QString NoRowsFilterSql();
