#include "postgresdialectstatements.h"

#include "pqapi.h"
#include "sqltokenizer.h"

#include <QDateTime>
#include <QLocale>
#include <QScopeGuard>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <optional>
#include <poll.h>

namespace {

// Bytes of a run held back before they are sent on the way (below libpq's own mark).
constexpr qsizetype kSendAtBytes = 32 * 1024;

// The statement with its `?` placeholders numbered as the server reads them ($1, $2, …);
// empty when the text cannot be split.
std::optional<QByteArray> Numbered(const QString& sql)
{
    std::vector<SqlToken> tokens;
    QString problem;
    if (!SqlTokenizer::Tokenize(sql, tokens, problem))
        return std::nullopt;
    QString text;
    qsizetype from = 0;
    int number = 0;
    for (const SqlToken& token : tokens) {
        if (token.kind != SqlTokenKind::Parameter || token.length != 1 || sql.at(token.start) != u'?')
            continue;
        text += QStringView(sql).mid(from, token.start - from);
        text += u'$' + QString::number(++number);
        from = token.start + 1;
    }
    text += QStringView(sql).mid(from);
    return text.toUtf8();
}

// A value in the server's text form; a null value stays a null pointer.
QByteArray Text(const QVariant& value)
{
    switch (DialectStatements::KindOf(value)) {
    case DialectStatements::ValueKind::Integer:
        // Flags too: the system's flags are small integers on the server.
        return QByteArray::number(value.toLongLong());
    case DialectStatements::ValueKind::Real: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return "NaN";
        if (std::isinf(number))
            return number < 0 ? "-Infinity" : "Infinity";
        return QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return value.toString().toUtf8();
    }
}

// The type the driver reads a column of server type `type` as.
QMetaType::Type DriverType(Oid type)
{
    switch (type) {
    case 16: // bool
        return QMetaType::Bool;
    case 20: // int8
        return QMetaType::LongLong;
    case 21: // int2
    case 23: // int4
    case 26: // oid
        return QMetaType::Int;
    case 700:  // float4
    case 701:  // float8
    case 1700: // numeric
        return QMetaType::Double;
    case 1082: // date
        return QMetaType::QDate;
    case 1083: // time
        return QMetaType::QTime;
    case 1114: // timestamp
        return QMetaType::QDateTime;
    default:
        return QMetaType::QString;
    }
}

// A column as the driver reads it: a NULL keeps the column's type.
QVariant Column(const PGresult* result, int row, int column)
{
    const QMetaType::Type type = DriverType(Pq().PQftype(result, column));
    if (Pq().PQgetisnull(result, row, column))
        return QVariant(QMetaType(type), nullptr);
    const QByteArray text(Pq().PQgetvalue(result, row, column), Pq().PQgetlength(result, row, column));
    switch (type) {
    case QMetaType::Bool:
        return text == "t";
    case QMetaType::LongLong:
        return text.toLongLong();
    case QMetaType::Int:
        return text.toInt();
    case QMetaType::Double:
        return text.toDouble();
    case QMetaType::QDate:
        return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    case QMetaType::QTime:
        return QTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    case QMetaType::QDateTime:
        return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
    default:
        return QString::fromUtf8(text);
    }
}

// The rows of `result` into `done`: whole, with the names of their columns, or their first
// column.
void TakeRows(const PGresult* result, DialectResult& done, bool wholeRows)
{
    const int columns = Pq().PQnfields(result);
    if (wholeRows && done.columns.isEmpty()) {
        done.columns.reserve(columns);
        for (int column = 0; column < columns; ++column)
            done.columns.append(QString::fromUtf8(Pq().PQfname(result, column)));
    }
    for (int row = 0; row < Pq().PQntuples(result); ++row) {
        if (!wholeRows) {
            done.firstColumn.append(Column(result, row, 0));
            continue;
        }
        QVariantList& values = done.rows.emplace_back();
        values.reserve(columns);
        for (int column = 0; column < columns; ++column)
            values.append(Column(result, row, column));
    }
}

QSqlError ResultError(const PGresult* result, pg_conn* handle)
{
    const QString code =
        QString::fromLatin1(result ? Pq().PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    QString text =
        QString::fromUtf8(result ? Pq().PQresultErrorMessage(result) : Pq().PQerrorMessage(handle));
    if (!code.isEmpty())
        text += u'(' + code + u')';
    // The driver's own form, so the error is classified and logged as its errors are.
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), text, QSqlError::StatementError, code);
}

} // namespace

PostgresDialectStatements::PostgresDialectStatements(pg_conn* handle) : mHandle(handle)
{
}

PostgresDialectStatements::~PostgresDialectStatements()
{
    // A session in a failed transaction refuses even this; its statements go with it.
    if (mPrepared.isEmpty() || !mHandle || Pq().PQstatus(mHandle) != CONNECTION_OK ||
        (Pq().PQtransactionStatus(mHandle) != PQTRANS_IDLE &&
         Pq().PQtransactionStatus(mHandle) != PQTRANS_INTRANS))
        return;
    QByteArray free;
    for (const QByteArray& name : std::as_const(mPrepared))
        free += "DEALLOCATE " + name + ';';
    Pq().PQclear(Pq().PQexec(mHandle, free.constData()));
}

bool PostgresDialectStatements::SendsTogether() const
{
    // One pipeline a run.
    return true;
}

bool PostgresDialectStatements::KeepsTransactionStatements() const
{
    // Each is a round trip of its own, or goes along with a run; a prepare would only add
    // to it.
    return false;
}

bool PostgresDialectStatements::DescribesResults() const
{
    // The driver's description of a result is its own mapping of the server's types; a
    // read without parameters gains little here, where the round trip is the cost.
    return false;
}

bool PostgresDialectStatements::Ready()
{
    if (!mHandle || Pq().PQstatus(mHandle) != CONNECTION_OK ||
        Pq().PQpipelineStatus(mHandle) != PQ_PIPELINE_OFF)
        return false;
    // The driver takes a query's last result only at its next query.
    if (Pq().PQtransactionStatus(mHandle) == PQTRANS_ACTIVE) {
        while (PGresult* left = Pq().PQgetResult(mHandle))
            Pq().PQclear(left);
    }
    return Pq().PQtransactionStatus(mHandle) != PQTRANS_ACTIVE;
}

bool PostgresDialectStatements::Flush()
{
    // Sent without blocking: while the server's answers pile up they are read in, so a
    // long run never waits on a server that waits to be read.
    for (;;) {
        const int left = Pq().PQflush(mHandle);
        if (left <= 0)
            return left == 0;
        pollfd wait{Pq().PQsocket(mHandle), POLLIN | POLLOUT, 0};
        if (poll(&wait, 1, -1) < 0 && errno != EINTR)
            return false;
        if ((wait.revents & POLLIN) && Pq().PQconsumeInput(mHandle) != 1)
            return false;
    }
}

PGresult* PostgresDialectStatements::NextResult(DialectResult* rows, bool wholeRows)
{
    const auto wait = [this] {
        while (Pq().PQisBusy(mHandle)) {
            pollfd readable{Pq().PQsocket(mHandle), POLLIN, 0};
            if ((poll(&readable, 1, -1) < 0 && errno != EINTR) || Pq().PQconsumeInput(mHandle) != 1)
                return false;
        }
        return true;
    };
    PGresult* result = wait() ? Pq().PQgetResult(mHandle) : nullptr;
    // The first statement of a run may come a row at a time: libpq keeps the single-row
    // mode the driver's last query asked for until a query outside a pipeline.
    while (result && Pq().PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
        if (rows && Pq().PQnfields(result) > 0)
            TakeRows(result, *rows, wholeRows);
        Pq().PQclear(result);
        result = wait() ? Pq().PQgetResult(mHandle) : nullptr;
    }
    // A statement's results end with a null; the sync's do not.
    if (result && Pq().PQresultStatus(result) != PGRES_PIPELINE_SYNC) {
        while (wait()) {
            PGresult* rest = Pq().PQgetResult(mHandle);
            if (!rest)
                break;
            Pq().PQclear(rest);
        }
    }
    return result;
}

std::optional<PostgresDialectStatements::RowsGroup> PostgresDialectStatements::InsertRowsGroup(const QString& sql)
{
    if (!sql.startsWith(u"INSERT INTO ", Qt::CaseInsensitive))
        return std::nullopt;
    std::vector<SqlToken> tokens;
    QString problem;
    if (!SqlTokenizer::Tokenize(sql, tokens, problem))
        return std::nullopt;
    const auto word = [&](const SqlToken& token, QLatin1StringView text) {
        return token.kind == SqlTokenKind::Identifier &&
               QStringView(sql).mid(token.start, token.length).compare(text, Qt::CaseInsensitive) == 0;
    };
    // INSERT INTO name [(columns)] VALUES (
    size_t i = 2;
    while (i < tokens.size() && tokens[i].kind != SqlTokenKind::OpenParen && !word(tokens[i], QLatin1StringView("VALUES")))
        ++i;
    if (i < tokens.size() && tokens[i].kind == SqlTokenKind::OpenParen) {
        while (i < tokens.size() && tokens[i].kind != SqlTokenKind::CloseParen)
            ++i;
        ++i;
    }
    if (i + 1 >= tokens.size() || !word(tokens[i], QLatin1StringView("VALUES")) || tokens[i + 1].kind != SqlTokenKind::OpenParen)
        return std::nullopt;
    RowsGroup group;
    group.start = tokens[i + 1].start;
    int depth = 0;
    size_t j = i + 1;
    for (; j < tokens.size(); ++j) {
        const SqlToken& token = tokens[j];
        if (token.kind == SqlTokenKind::OpenParen)
            ++depth;
        else if (token.kind == SqlTokenKind::CloseParen && --depth == 0)
            break;
        else if (token.kind == SqlTokenKind::Parameter)
            ++group.placeholders;
        // A row reading a table sees the rows before it only as statements of their own.
        else if (token.kind == SqlTokenKind::Semicolon || word(token, QLatin1StringView("SELECT")))
            return std::nullopt;
    }
    if (j >= tokens.size())
        return std::nullopt;
    group.end = tokens[j].start + 1;
    // Nothing but RETURNING with plain columns after it: no second row, ON CONFLICT,
    // placeholder or statement.
    ++j;
    if (j < tokens.size()) {
        if (!word(tokens[j], QLatin1StringView("RETURNING")))
            return std::nullopt;
        for (++j; j < tokens.size(); ++j) {
            if (tokens[j].kind != SqlTokenKind::Identifier && tokens[j].kind != SqlTokenKind::Quoted &&
                tokens[j].kind != SqlTokenKind::Comma)
                return std::nullopt;
        }
    }
    return group.placeholders > 0 ? std::optional(group) : std::nullopt;
}

std::vector<PostgresDialectStatements::Part>
PostgresDialectStatements::Parts(const std::vector<DialectStatement>& statements)
{
    // Chunks of set sizes, so an insert repeated any number of times is kept prepared in a
    // few forms only; below the smallest, the statement goes as it is.
    constexpr qsizetype kChunks[] = {64, 16, 4};
    // The server takes at most 65,535 values a statement.
    constexpr qsizetype kMostValues = 65535;
    std::vector<Part> parts;
    parts.reserve(statements.size());
    for (qsizetype i = 0; i < qsizetype(statements.size());) {
        const DialectStatement& step = statements[size_t(i)];
        qsizetype same = 1;
        if (!step.once && !step.describe) {
            while (i + same < qsizetype(statements.size())) {
                const DialectStatement& next = statements[size_t(i + same)];
                if (next.once || next.describe || next.wholeRows != step.wholeRows || next.sql != step.sql)
                    break;
                ++same;
            }
        }
        std::optional<RowsGroup> group;
        if (same >= kChunks[std::size(kChunks) - 1]) {
            auto shape = mRowsGroups.constFind(step.sql);
            if (shape == mRowsGroups.constEnd())
                shape = mRowsGroups.insert(step.sql, InsertRowsGroup(step.sql));
            group = *shape;
            if (group && group->placeholders != step.values.size())
                group.reset();
        }
        while (same > 0) {
            qsizetype count = 1;
            if (group) {
                for (const qsizetype chunk : kChunks) {
                    if (chunk <= same && chunk * group->placeholders <= kMostValues) {
                        count = chunk;
                        break;
                    }
                }
            }
            Part part{i, count, {}};
            if (count > 1) {
                const QStringView rows = QStringView(step.sql).mid(group->start, group->end - group->start);
                part.sql.reserve(step.sql.size() + (rows.size() + 2) * (count - 1));
                part.sql += QStringView(step.sql).left(group->end);
                for (qsizetype k = 1; k < count; ++k) {
                    part.sql += u", ";
                    part.sql += rows;
                }
                part.sql += QStringView(step.sql).mid(group->end);
            }
            parts.push_back(std::move(part));
            i += count;
            same -= count;
        }
    }
    return parts;
}

qsizetype PostgresDialectStatements::Run(const std::vector<DialectStatement>& statements,
                                         const std::function<void(qsizetype)>& started,
                                         const std::function<void(qsizetype, DialectResult&)>& finished,
                                         QSqlError& error)
{
    if (statements.empty())
        return -1;
    if (Pq().PQsetnonblocking(mHandle, 1) != 0 || Pq().PQenterPipelineMode(mHandle) != 1) {
        Pq().PQsetnonblocking(mHandle, 0);
        error = ResultError(nullptr, mHandle);
        return 0;
    }
    // Whatever happens, the session leaves pipeline mode with nothing left to read.
    bool synced = false;
    const auto leave = qScopeGuard([&] {
        // Cut short while sending: what was sent runs, in the caller's transaction.
        if (!synced)
            synced = Pq().PQpipelineSync(mHandle) == 1 && Flush();
        if (synced) {
            while (PGresult* result = NextResult(nullptr)) {
                const bool end = Pq().PQresultStatus(result) == PGRES_PIPELINE_SYNC;
                Pq().PQclear(result);
                if (end)
                    break;
            }
        }
        Pq().PQexitPipelineMode(mHandle);
        Pq().PQsetnonblocking(mHandle, 0);
    });

    // Each statement is sent with its prepare when it is new to the session.
    std::vector<QByteArray> newNames(statements.size());
    // Statements prepared in this run, for their repeats in it.
    QHash<QString, QByteArray> sending;
    // The run goes out in one write with its sync: a write per statement would wake the
    // server for each. Only a long run is sent on the way, so libpq's buffer stays small.
    qsizetype unsent = 0;
    const auto queued = [&](qsizetype bytes) {
        unsent += bytes;
        if (unsent < kSendAtBytes)
            return true;
        unsent = 0;
        return Flush();
    };
    const std::vector<Part> parts = Parts(statements);
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    qsizetype failed = -1;
    size_t partsSent = 0;
    for (const Part& part : parts) {
        const DialectStatement& step = statements[size_t(part.first)];
        const QString& sql = part.count > 1 ? part.sql : step.sql;
        const auto fail = [&] {
            error = ResultError(nullptr, mHandle);
            failed = part.first;
        };
        if (started) {
            for (qsizetype i = part.first; i < part.first + part.count; ++i)
                started(i);
        }
        if (step.once) {
            const QByteArray text = sql.toUtf8();
            if (Pq().PQsendQueryParams(mHandle, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) !=
                    1 ||
                !queued(text.size())) {
                fail();
                break;
            }
            ++partsSent;
            continue;
        }
        QByteArray name = mPrepared.value(sql, sending.value(sql));
        QByteArray& newName = newNames[size_t(part.first)];
        if (name.isEmpty()) {
            const std::optional<QByteArray> numbered = Numbered(sql);
            if (!numbered) {
                error = QSqlError(QStringLiteral("QPSQL: Unable to prepare statement"), QString(),
                                  QSqlError::StatementError);
                failed = part.first;
                break;
            }
            // Named across the process: a session outlives the statements of a forgotten run.
            static std::atomic<quint64> serial{0};
            name = "kavix_" + QByteArray::number(++serial);
            if (Pq().PQsendPrepare(mHandle, name.constData(), numbered->constData(), 0, nullptr) != 1) {
                fail();
                break;
            }
            newName = name;
            sending.insert(sql, name);
        }
        texts.clear();
        values.clear();
        qsizetype bytes = name.size() + sql.size() * (newName.isEmpty() ? 0 : 1);
        for (qsizetype i = part.first; i < part.first + part.count; ++i) {
            for (const QVariant& value : statements[size_t(i)].values) {
                const bool null = KindOf(value) == ValueKind::Null;
                texts.push_back(null ? QByteArray() : Text(value));
                bytes += texts.back().size() + 4;
            }
        }
        for (const QByteArray& text : texts)
            values.push_back(text.isNull() ? nullptr : text.constData());
        if (Pq().PQsendQueryPrepared(mHandle, name.constData(), int(values.size()), values.data(), nullptr,
                                     nullptr, 0) != 1 ||
            !queued(bytes)) {
            fail();
            break;
        }
        ++partsSent;
    }
    synced = Pq().PQpipelineSync(mHandle) == 1;
    if (!synced || !Flush()) {
        if (failed < 0) {
            error = ResultError(nullptr, mHandle);
            failed = 0;
        }
        return failed;
    }

    // The results come in the order sent, a prepare's before its statement's. After a
    // failure the rest of the pipeline is skipped: the first failure is the one reported.
    const auto fail = [&](qsizetype i, const PGresult* result) {
        if (Pq().PQresultStatus(result) != PGRES_PIPELINE_ABORTED && (failed < 0 || failed > i)) {
            error = ResultError(result, mHandle);
            failed = i;
        }
    };
    for (size_t p = 0; p < partsSent; ++p) {
        const Part& part = parts[p];
        const DialectStatement& step = statements[size_t(part.first)];
        if (const QByteArray& newName = newNames[size_t(part.first)]; !newName.isEmpty()) {
            PGresult* prepared = NextResult(nullptr);
            if (Pq().PQresultStatus(prepared) == PGRES_COMMAND_OK)
                mPrepared.insert(part.count > 1 ? part.sql : step.sql, newName);
            else
                fail(part.first, prepared);
            Pq().PQclear(prepared);
        }
        DialectResult done;
        PGresult* result = NextResult(&done, step.wholeRows);
        const ExecStatusType status = Pq().PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            fail(part.first, result);
            Pq().PQclear(result);
            continue;
        }
        done.rowsAffected = QByteArray(Pq().PQcmdTuples(result)).toInt();
        if (Pq().PQnfields(result) > 0)
            TakeRows(result, done, step.wholeRows);
        Pq().PQclear(result);
        if (!finished || failed >= 0)
            continue;
        if (part.count == 1) {
            finished(part.first, done);
            continue;
        }
        // One row each, returned in the order of the VALUES list: the server inserts the
        // rows one by one and hands each to RETURNING as it goes. Rows a trigger left out
        // would shift that order: then no statement is given a row it may not have written.
        const bool every = done.rowsAffected == part.count;
        for (qsizetype k = 0; k < part.count; ++k) {
            DialectResult one;
            one.rowsAffected = every ? 1 : 0;
            if (every && step.wholeRows && size_t(k) < done.rows.size()) {
                one.columns = done.columns;
                one.rows.push_back(std::move(done.rows[size_t(k)]));
            } else if (every && k < done.firstColumn.size()) {
                one.firstColumn.append(done.firstColumn.at(k));
            }
            finished(part.first + k, one);
        }
    }
    return failed;
}
