#pragma once

#include "sqlbackend.h"

#include <QList>
#include <QString>
#include <QList>
#include <QStringList>

#include <optional>

class QSqlDatabase;

// A column type change that SQLite cannot express in SQL; the connection carries it out
// by editing the table's stored definition.
struct SqliteColumnChange
{
    QString table;
    QString column;
    QString typeSql; // the new declared type, already rewritten for SQLite
};

// One SQL Server statement rewritten for a backend.
struct RewrittenSql
{
    // Statements to run in order; the last one gives the result rows.
    QStringList statements;
    // Other databases named by three-part names (upper case); SQLite attaches them.
    QStringList databases;
    // Set only for ALTER TABLE ... ALTER COLUMN on SQLite; `statements` is then empty.
    std::optional<SqliteColumnChange> columnChange;
    // Set only for SELECT ... INTO: the new table, whose text columns the connection then
    // gives the Turkish collation (ApplyTextCollation).
    QString collateTable;
    // Positions of the last statement's placeholders that are compared with another value,
    // or (on PostgreSQL) written into a text column: a text bound there loses its trailing
    // blanks, which never count in a comparison and are not stored.
    QList<int> comparedParameters;
    // The statement creates, changes or drops a table, index or view: rewrites that used
    // column types are out of date once it has run.
    bool changesSchema = false;
};

// What the rewriter knows of a value's type, in SQL Server's classes.
enum class SqlValueType : quint8
{
    Unknown,
    Text,
    Integer, // INT, SMALLINT, TINYINT
    BigInt,
    Decimal, // DECIMAL, NUMERIC, MONEY
    Float,
    Date,
    Bit,
    Binary
};

// The class of a SQL Server type name (NVARCHAR, INT, DATETIME, ...); Unknown for others.
SqlValueType SqlValueTypeOf(const QString& typeName);

struct SqlColumnType
{
    QString name; // upper case
    SqlValueType type = SqlValueType::Unknown;
    int size = 0; // characters of a text column, -1 for MAX; 0 when not known
    int scale = -1; // digits after the point of a decimal or money column; -1 otherwise
    bool money = false; // MONEY or SMALLMONEY
    bool dateOnly = false; // DATE: a day without its time
};

// The column types of the connection's tables, as the rewriter asks for them. The
// connection answers from the backend's catalogue and keeps the answers.
class SqlColumnTypes
{
public:
    virtual ~SqlColumnTypes() = default;
    // The table's columns in their order; empty when the table is unknown.
    virtual QList<SqlColumnType> Columns(const QString& table) = 0;
};

// Rewrites the SQL Server subset the system writes into SQLite or PostgreSQL SQL. It
// works on tokens, so string literals, comments and nested parentheses are never
// rewritten by mistake. A construct outside the subset raises EDatabaseError of kind
// Rewrite naming the construct; the result is never silently wrong SQL.
class SqlRewriter
{
public:
    // Statements with parentheses nested deeper (a CASE and an operator of a run of
    // arithmetic each count as one more level), or with more tokens, are refused with
    // EDatabaseError of kind Rewrite ("SQL çok karmaşık: ..."). SQLite's own parser takes
    // little more.
    static constexpr int kMaxNesting = 64;
    static constexpr size_t kMaxTokens = 1000000;

    // `currentDatabase` is the logical database of the connection: three-part names
    // that name it lose their qualifier.
    // `types` (may be null) gives the column types of the tables a statement names, so that
    // +, ISNULL, COALESCE, SUM, AVG and date literals follow the operands' types.
    static RewrittenSql Rewrite(const QString& sql, SqlBackend backend, const QString& currentDatabase = {},
                                SqlColumnTypes* types = nullptr);
};

// Changes a column's declared type in SQLite by editing the table's stored definition.
// Throws EDatabaseError when the table or column is not found.
void ApplySqliteColumnChange(QSqlDatabase& db, const SqliteColumnChange& change);

// Gives the text columns of a table just made by CREATE TABLE ... AS the Turkish
// collation, as SQL Server's SELECT ... INTO keeps the database's collation. `table` is
// RewrittenSql::collateTable.
void ApplyTextCollation(QSqlDatabase& db, SqlBackend backend, const QString& table);
void ApplySqliteTextCollation(QSqlDatabase& db, const QString& table);
