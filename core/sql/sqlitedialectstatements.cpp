#include "sqlitedialectstatements.h"

#include <QScopeGuard>

#include <sqlite3.h>

namespace {

// More distinct statements than a terminal writes over and over; beyond it the kept ones
// go and are prepared again as they come.
constexpr qsizetype kPreparedLimit = 200;

// Binds as the driver would: integers and flags as integers, numbers as reals, text as text.
int Bind(sqlite3_stmt* statement, int position, const QVariant& value)
{
    switch (DialectStatements::KindOf(value)) {
    case DialectStatements::ValueKind::Null:
        return sqlite3_bind_null(statement, position);
    case DialectStatements::ValueKind::Integer:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case DialectStatements::ValueKind::Real:
        return sqlite3_bind_double(statement, position, value.toDouble());
    default: {
        // The file keeps UTF-8: text bound as UTF-16 would be translated by the library, slower.
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// A column as the driver reads it.
QVariant Column(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        // The driver reads a NULL as a null text.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
}

} // namespace

SqliteDialectStatements::SqliteDialectStatements(sqlite3* handle) : mHandle(handle)
{
}

SqliteDialectStatements::~SqliteDialectStatements()
{
    for (sqlite3_stmt* statement : std::as_const(mPrepared))
        sqlite3_finalize(statement);
}

bool SqliteDialectStatements::SendsTogether() const
{
    // Each statement is a call into the library: nothing to save.
    return false;
}

bool SqliteDialectStatements::KeepsTransactionStatements() const
{
    // A bill's post begins, locks the file and commits: parsing those three every time
    // costs more than running them.
    return true;
}

bool SqliteDialectStatements::Ready()
{
    return mHandle != nullptr;
}

QSqlError SqliteDialectStatements::Error(const QString& what, int code) const
{
    // The driver's own form, so the error is classified and logged as its errors are.
    return QSqlError(what, QString::fromUtf8(sqlite3_errmsg(mHandle)), QSqlError::StatementError,
                     QString::number(code));
}

sqlite3_stmt* SqliteDialectStatements::Prepared(const QString& sql, QSqlError& error, bool keep)
{
    if (sqlite3_stmt* kept = keep ? mPrepared.value(sql) : nullptr)
        return kept;
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare16_v3(mHandle, sql.utf16(), int(sql.size() * sizeof(char16_t)),
                                          keep ? SQLITE_PREPARE_PERSISTENT : 0, &statement, nullptr);
    if (code != SQLITE_OK) {
        error = Error(QStringLiteral("Unable to execute statement"), sqlite3_extended_errcode(mHandle));
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (!keep)
        return statement;
    if (mPrepared.size() >= kPreparedLimit) {
        sqlite3_finalize(*mPrepared.begin());
        mPrepared.erase(mPrepared.begin());
    }
    mPrepared.insert(sql, statement);
    return statement;
}

qsizetype SqliteDialectStatements::Run(const std::vector<DialectStatement>& statements,
                                       const std::function<void(qsizetype)>& started,
                                       const std::function<void(qsizetype, DialectResult&)>& finished,
                                       QSqlError& error)
{
    for (qsizetype i = 0; i < qsizetype(statements.size()); ++i) {
        const DialectStatement& step = statements[size_t(i)];
        if (started)
            started(i);
        sqlite3_stmt* statement = step.once ? Prepared(step.sql, error, false) : Prepared(step.sql, error, true);
        if (!statement)
            return i;
        // Reset whatever happens: a kept statement holds no read of the file between runs.
        const auto reset = qScopeGuard([statement, once = step.once] {
            if (once) {
                sqlite3_finalize(statement);
                return;
            }
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        });
        if (sqlite3_bind_parameter_count(statement) != step.values.size()) {
            error = QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError);
            return i;
        }
        for (int p = 0; p < step.values.size(); ++p) {
            if (const int code = Bind(statement, p + 1, step.values.at(p)); code != SQLITE_OK) {
                error = Error(QStringLiteral("Unable to bind parameters"), code);
                return i;
            }
        }
        DialectResult result;
        const int columns = step.wholeRows ? sqlite3_column_count(statement) : 1;
        int code = sqlite3_step(statement);
        while (code == SQLITE_ROW) {
            if (step.wholeRows) {
                QVariantList& row = result.rows.emplace_back();
                row.reserve(columns);
                for (int c = 0; c < columns; ++c)
                    row.append(Column(statement, c));
            } else {
                result.firstColumn.append(Column(statement, 0));
            }
            code = sqlite3_step(statement);
        }
        if (code != SQLITE_DONE) {
            error = Error(QStringLiteral("Unable to fetch row"), sqlite3_extended_errcode(mHandle));
            return i;
        }
        result.rowsAffected = sqlite3_stmt_readonly(statement) ? 0 : sqlite3_changes(mHandle);
        if (finished)
            finished(i, result);
    }
    return -1;
}
