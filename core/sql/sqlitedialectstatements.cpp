#include "sqlitedialectstatements.h"

#include "sqlitedialect.h"
#include "sqltokenizer.h"

#include <QScopeGuard>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sqlite3.h>

namespace {

// More distinct statements than a terminal writes over and over; beyond it the kept ones
// go and are prepared again as they come.
constexpr qsizetype kPreparedLimit = 200;

// Binds as the driver would: integers and flags as integers, numbers as reals, text as text.
// Text is bound in place from `texts`, which keeps it until the statement has run.
int Bind(sqlite3_stmt* statement, int position, const QVariant& value, std::vector<QByteArray>& texts)
{
    switch (DialectStatements::KindOf(value)) {
    case DialectStatements::ValueKind::Null:
        return sqlite3_bind_null(statement, position);
    case DialectStatements::ValueKind::Integer:
        // The common types read in place; the others through the general conversion.
        switch (value.typeId()) {
        case QMetaType::LongLong:
            return sqlite3_bind_int64(statement, position, *static_cast<const qlonglong*>(value.constData()));
        case QMetaType::Int:
            return sqlite3_bind_int64(statement, position, *static_cast<const int*>(value.constData()));
        case QMetaType::Bool:
            return sqlite3_bind_int64(statement, position, *static_cast<const bool*>(value.constData()) ? 1 : 0);
        default:
            return sqlite3_bind_int64(statement, position, value.toLongLong());
        }
    case DialectStatements::ValueKind::Real:
        return sqlite3_bind_double(statement, position,
                                   value.typeId() == QMetaType::Double ? *static_cast<const double*>(value.constData())
                                                                       : value.toDouble());
    default: {
        // The file keeps UTF-8: text bound as UTF-16 would be translated by the library, slower.
        const QByteArray& text = texts.emplace_back(value.typeId() == QMetaType::QString
                                                        ? static_cast<const QString*>(value.constData())->toUtf8()
                                                        : value.toString().toUtf8());
        return sqlite3_bind_text(statement, position, text.constData(), int(text.size()), SQLITE_STATIC);
    }
    }
}

// The last text read in a column: an equal text below it shares its storage rather than
// being decoded again, as codes, names and dates repeat down a list.
struct ColumnText
{
    std::string bytes;
    QVariant value;
};

// A column as the driver reads it.
QVariant Column(sqlite3_stmt* statement, int column, ColumnText* last = nullptr)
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
    default: {
        const std::string_view text(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                    size_t(sqlite3_column_bytes(statement, column)));
        if (!last)
            return QString::fromUtf8(text.data(), qsizetype(text.size()));
        if (!last->value.isValid() || last->bytes != text) {
            last->bytes.assign(text);
            last->value = QString::fromUtf8(text.data(), qsizetype(text.size()));
        }
        return last->value;
    }
    }
}

// A name token's text: plain, or without its quotes; empty for any other token.
QString NameOf(QStringView sql, const SqlToken& token)
{
    const QStringView text = sql.mid(token.start, token.length);
    if (token.kind == SqlTokenKind::Identifier)
        return text.toString();
    if (token.kind != SqlTokenKind::Quoted || text.size() <= 2 || text.mid(1, text.size() - 2).contains(text.front()))
        return {};
    return text.mid(1, text.size() - 2).toString();
}

// The text of a one-row INSERT ... RETURNING of its table's AUTOINCREMENT key without the
// RETURNING, or a null string for any other statement. SQLite gathers a RETURNING's rows
// in a temporary table of their own; the key of the one row inserted is the handle's
// last row id.
QString WithoutRowIdReturning(sqlite3* handle, const QString& sql)
{
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(sql, tokens, error))
        return {};
    std::size_t at = 0;
    const auto word = [&](QStringView expected) {
        if (at >= tokens.size() || tokens[at].kind != SqlTokenKind::Identifier ||
            QStringView(sql).mid(tokens[at].start, tokens[at].length).compare(expected, Qt::CaseInsensitive) != 0)
            return false;
        ++at;
        return true;
    };
    const auto name = [&] { return at < tokens.size() ? NameOf(sql, tokens[at++]) : QString(); };
    // Past the parenthesised group that opens here, if one does.
    const auto group = [&] {
        if (at >= tokens.size() || tokens[at].kind != SqlTokenKind::OpenParen)
            return false;
        for (int depth = 0; at < tokens.size(); ++at) {
            if (tokens[at].kind == SqlTokenKind::OpenParen)
                ++depth;
            else if (tokens[at].kind == SqlTokenKind::CloseParen && --depth == 0)
                return ++at, true;
        }
        return false;
    };
    if (!word(u"INSERT") || !word(u"INTO"))
        return {};
    QString schema;
    QString table = name();
    if (at < tokens.size() && tokens[at].kind == SqlTokenKind::Dot) {
        ++at;
        schema = std::exchange(table, name());
        if (schema.isEmpty())
            return {};
    }
    if (table.isEmpty())
        return {};
    if (at < tokens.size() && tokens[at].kind == SqlTokenKind::OpenParen && !group())
        return {};
    // One group of values and nothing else: exactly one row, no upsert.
    const bool oneRow = word(u"VALUES") ? group() : word(u"DEFAULT") && word(u"VALUES");
    if (!oneRow || at >= tokens.size())
        return {};
    const qsizetype returning = tokens[at].start;
    if (!word(u"RETURNING"))
        return {};
    const QString column = name();
    if (column.isEmpty() || at != tokens.size())
        return {};
    int autoIncrement = 0;
    if (sqlite3_table_column_metadata(handle, schema.isEmpty() ? nullptr : schema.toUtf8().constData(),
                                      table.toUtf8().constData(), column.toUtf8().constData(), nullptr, nullptr,
                                      nullptr, nullptr, &autoIncrement) != SQLITE_OK ||
        !autoIncrement)
        return {};
    return sql.left(returning).trimmed();
}

} // namespace

SqliteDialectStatements::SqliteDialectStatements(sqlite3* handle) : mHandle(handle)
{
}

SqliteDialectStatements::~SqliteDialectStatements()
{
    for (const Kept& kept : std::as_const(mPrepared))
        sqlite3_finalize(kept.statement);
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

bool SqliteDialectStatements::DescribesResults() const
{
    // Values are read from the library as the driver reads them, without its copy of
    // every text as UTF-16: a list's read costs less here.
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

SqliteDialectStatements::Kept SqliteDialectStatements::Prepared(const QString& sql, QSqlError& error, bool keep)
{
    if (keep) {
        if (const auto it = mPrepared.constFind(sql); it != mPrepared.cend())
            return *it;
    }
    const QString shorter = keep ? WithoutRowIdReturning(mHandle, sql) : QString();
    const QString& text = shorter.isNull() ? sql : shorter;
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare16_v3(mHandle, text.utf16(), int(text.size() * sizeof(char16_t)),
                                          keep ? SQLITE_PREPARE_PERSISTENT : 0, &statement, nullptr);
    if (code != SQLITE_OK) {
        error = Error(QStringLiteral("Unable to execute statement"), sqlite3_extended_errcode(mHandle));
        sqlite3_finalize(statement);
        return {};
    }
    const Kept prepared{statement, !shorter.isNull()};
    if (!keep)
        return prepared;
    if (mPrepared.size() >= kPreparedLimit) {
        mColumnNames.remove(mPrepared.begin()->statement);
        sqlite3_finalize(mPrepared.begin()->statement);
        mPrepared.erase(mPrepared.begin());
    }
    mPrepared.insert(sql, prepared);
    return prepared;
}

QStringList SqliteDialectStatements::ColumnNames(sqlite3_stmt* statement, int count, bool kept)
{
    Names* names = kept ? &mColumnNames[statement] : nullptr;
    if (names && names->bytes.size() == size_t(count)) {
        bool same = true;
        for (int c = 0; c < count && same; ++c)
            same = qstrcmp(names->bytes[size_t(c)], sqlite3_column_name(statement, c)) == 0;
        if (same)
            return names->text;
    }
    QStringList text;
    text.reserve(count);
    std::vector<QByteArray> bytes;
    for (int c = 0; c < count; ++c) {
        const char* name = sqlite3_column_name(statement, c);
        // Without double quotes, as the driver names them.
        text.append(QString::fromUtf8(name).remove(u'"'));
        if (names)
            bytes.emplace_back(name);
    }
    if (names)
        *names = {std::move(bytes), text};
    return text;
}

qsizetype SqliteDialectStatements::Run(const std::vector<DialectStatement>& statements,
                                       const std::function<void(qsizetype)>& started,
                                       const std::function<void(qsizetype, DialectResult&)>& finished,
                                       QSqlError& error)
{
    // Rows of one post mostly share their statement: it is looked up once for them.
    const DialectStatement* last = nullptr;
    Kept lastKept;
    for (qsizetype i = 0; i < qsizetype(statements.size()); ++i) {
        const DialectStatement& step = statements[size_t(i)];
        if (started)
            started(i);
        const bool same = last && !step.once && !last->once && last->sql == step.sql;
        const Kept prepared = same ? lastKept : Prepared(step.sql, error, !step.once);
        last = &step;
        lastKept = prepared;
        sqlite3_stmt* statement = prepared.statement;
        if (!statement)
            return i;
        // The bound text, outliving the reset below; a kept statement's values are all bound
        // again before its next run, so none is read once these are gone.
        std::vector<QByteArray> boundText;
        // Reset whatever happens: a kept statement holds no read of the file between runs.
        const auto reset = qScopeGuard([statement, once = step.once] {
            if (once) {
                sqlite3_finalize(statement);
                return;
            }
            // Its values are all bound again at its next run (their count is checked).
            sqlite3_reset(statement);
        });
        if (sqlite3_bind_parameter_count(statement) != step.values.size()) {
            error = QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError);
            return i;
        }
        for (int p = 0; p < step.values.size(); ++p) {
            if (const int code = Bind(statement, p + 1, step.values.at(p), boundText); code != SQLITE_OK) {
                error = Error(QStringLiteral("Unable to bind parameters"), code);
                return i;
            }
        }
        DialectResult result;
        int code = sqlite3_step(statement);
        // Taken once the statement has run: one prepared anew meanwhile (a changed table
        // under SELECT *) has the columns of the table as it is now.
        const int columns = step.wholeRows ? sqlite3_column_count(statement) : 1;
        if (step.wholeRows) {
            if (step.describe) {
                result.described = SqliteDialect::DescribeStatement(statement, code == SQLITE_ROW);
                result.columns.reserve(columns);
                for (const ResultColumn& column : result.described)
                    result.columns.append(column.name);
            } else {
                result.columns = ColumnNames(statement, columns, !step.once);
            }
        }
        std::vector<ColumnText> texts(step.wholeRows ? size_t(columns) : 0);
        while (code == SQLITE_ROW) {
            if (step.wholeRows) {
                QVariantList& row = result.rows.emplace_back();
                row.reserve(columns);
                for (int c = 0; c < columns; ++c)
                    row.append(Column(statement, c, &texts[size_t(c)]));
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
        if (prepared.rowIdReturned && result.rowsAffected == 1) {
            const QVariant key(qlonglong(sqlite3_last_insert_rowid(mHandle)));
            if (step.wholeRows)
                result.rows.push_back({key});
            else
                result.firstColumn.append(key);
        }
        if (finished)
            finished(i, result);
    }
    return -1;
}
