#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDate;
class QDateTime;
class ESystemError;
class QSqlQuery;
class TDataSet;
class TSorvanaDB;
struct TSrvGridView;

// Report statements are written by users in SQL Server's dialect and run through the
// connection's rewriter: a construct it cannot translate is refused with its name, never
// run with another meaning. A user without the tool's administration right runs them in a
// read-only transaction (the database refuses every write); a statement of a user with the
// right that is not a plain SELECT is written to the audit log before it runs.

inline constexpr char16_t kReportStatementWrites[] =
    u"Rapor sorgusu veri değiştiremez: bunun için rapor yönetim yetkisi gerekir.";
inline constexpr char16_t kLookupSourceRefused[] = u" için oluşturulan SQL hatalı.";

// Whether `sql` is one SELECT (or WITH … SELECT) that makes no table: no INTO outside
// parentheses and no second statement.
bool IsPlainSelect(const QString& sql);

// Runs `sql` on `db` and hands the query to `read` before the run ends. Without the right
// the database refuses every write (SqlDialect::BeginReadOnly) and a statement that tries
// one fails with ESystemError kReportStatementWrites. With it the statement runs in a
// transaction of its own that `keep` commits, else it is rolled back. Other failures reach
// the caller as they are.
void RunReportStatement(TSorvanaDB& db, const QString& sql, const std::function<void(QSqlQuery&)>& read,
                        bool keep = true);

// Opens `dataSet`, whose statement is a report statement, under the rule of
// RunReportStatement: read-only without the right; with it, a statement that is not a plain
// SELECT is written to the audit log first. Errors reach the caller (kReportStatementWrites
// for a refused write).
void OpenReportDataSet(TDataSet& dataSet);

// The message a failed report statement shows, after the failure (with the statement,
// masked) is written to the error log. The report's author (a user with the report design
// or administration right) reads the database's own words too, masked as the logs mask
// them, with the line of the statement they point at when the database names one. A lost
// connection is told as every report tells it, and `connection` (the statement's, when
// given) closed so that the next run connects anew (ReportConnectionLost).
QString ReportErrorText(const ESystemError& error, TSorvanaDB* connection = nullptr);

// TrySql: whether `sql` runs on `db`; what it changed is never kept, and the error is
// swallowed.
bool TrySql(const QString& sql, TSorvanaDB& db);

// GetSqlFieldList: the names of the result's columns in order, asked with the statement
// as a derived table under WHERE 1=0, so no row is fetched. Errors reach the caller.
QStringList GetSqlFieldList(const QString& sql, TSorvanaDB& db);

// A report statement split in its three parts, composed into one statement once: the
// definition's SQL, the filter's WHERE text and the grid's ORDER BY list.
struct ReportSqlParts
{
    QString base;
    QString where;
    QString orderBy;

    // The base alone when there is neither; otherwise
    // "SELECT TOP 100 PERCENT * FROM (base) T" with " WHERE where" and " ORDER BY orderBy"
    // as given.
    QString Compose() const;
};

// The definition's SQL without a trailing ORDER BY that stands outside parentheses and without
// closing semicolons: an ordered statement cannot be a derived table. The ORDER BY of a
// statement with TOP or OFFSET stays (it decides the rows). Other text stays as written.
QString StripTrailingOrderBy(const QString& sql);

// BuildOrderByFromGrid: the sorted columns' fields by sort index, a descending one followed
// by " DESC ", joined by ","; empty when nothing is sorted.
QString BuildOrderByFromGrid(const TSrvGridView& view);
// BuildFinalSql: "SELECT TOP 100 PERCENT * FROM (sql) T WHERE where " when `where` is not
// empty, else `sql` unchanged.
QString BuildFinalSql(const QString& sql, const QString& where);
// WrapSqlWithOrderBy: `sql` unchanged without a list, else wrapped and ordered.
QString WrapSqlWithOrderBy(const QString& sql, const QString& orderBy);

// The SQL of a lookup column's list: the source itself when it is a SELECT, or
// "SELECT <key>,<list> FROM <source>" (or "*" without both field lists) when it is a table
// or view name. Anything else is refused: std::nullopt.
std::optional<QString> LookupSql(const QString& source, const QString& keyFieldNames, const QString& listFieldNames);

// QuoteSqlDate: 'yyyy-mm-dd'. QuoteSqlDateFormat: the date and time written with the
// system's date pattern (dd, mm, yyyy, hh, nn, ss) between quotes.
QString QuoteSqlDate(const QDate& date);
QString QuoteSqlDateFormat(const QDateTime& dateTime, const QString& pattern);
