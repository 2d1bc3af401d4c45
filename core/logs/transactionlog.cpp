#include "transactionlog.h"

#include "appglobals.h"
#include "edatabaseerror.h"
#include "maskedstatement.h"
#include "sqlroutines.h"
#include "systemtext.h"
#include "tfsdm.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kInsertTransactionLog =
    u"INSERT INTO TRANSACTION_LOG (UUID, PROGRAM, KULLANICI, BILGISAYAR, BASLANGIC) VALUES (?, ?, ?, ?, ?)"_s;
const QString kInsertTransactionSql = u"INSERT INTO TRANSACTION_SQLS (UUID, SQL, SAAT) VALUES (?, ?, ?)"_s;
const QString kFinishTransactionLog =
    u"UPDATE TRANSACTION_LOG SET BITIS = ?, SONUC = ?, SONUC_LOG = ? WHERE UUID = ?"_s;
const QString kInsertSlowSql =
    u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES (?,?,?,?,?,?,?,?)"_s;

// Widths of the TRANSACTION_LOG and LOG columns the logs fill.
constexpr int kTransLogTextSize = 50;
constexpr int kLogUserSize = 15;
constexpr int kLogChangeSize = 100;

// What both logs keep between the connection events of one main data module.
struct ConnectionLogState
{
    explicit ConnectionLogState(TFSDM& owner) : module(owner) {}

    TFSDM& module;
    // A log is writing its own row: the other log's events are its statements, not the
    // program's, and are not logged (this also keeps the logs from feeding each other).
    bool writing = false;

    // Transaction log.
    QString TransLogId;
    bool StartedTramsLog = false;
    bool statementsFailed = false; // one error-log entry per transaction is enough
    std::optional<EDatabaseError> lastStatementError;

    // Slow-statement log: the statement about to run on DBSetup.
    bool slowPending = false;
    QElapsedTimer slowTimer;
    QString slowStatement;
};

QString ErrorText(const std::exception& error)
{
    if (const auto* systemError = dynamic_cast<const ESystemError*>(&error))
        return ErrorLogText(*systemError);
    return QString::fromLocal8Bit(error.what());
}

// Runs one write of a log; a failure goes to the error log with `context` and gives false.
template <typename Step>
bool LogWrite(ConnectionLogState& state, const QString& context, Step step) noexcept
{
    state.writing = true;
    QString failure;
    try {
        step();
    } catch (const std::exception& error) {
        failure = ErrorText(error);
    } catch (...) {
        failure = u"bilinmeyen hata"_s;
    }
    state.writing = false;
    if (failure.isEmpty())
        return true;
    SaveErrorLog(context + u": "_s + failure);
    return false;
}

// Inside a transaction the connection holds open, a failing write gets its own savepoint.
void Contained(TSorvanaDB& db, const QString& sql, const QVariantList& values)
{
    RunInSavepoint(db, [&] { db.Exec(sql, values); });
}

QString ProgramTitle()
{
    return ProgName.isEmpty() ? QCoreApplication::applicationName() : ProgName;
}

// The items joined with commas, each in double quotes (inner ones doubled) when it holds a
// blank, a comma or a quote.
QString CommaText(const QStringList& items)
{
    QStringList parts;
    for (const QString& item : items) {
        const bool quote = item.isEmpty() || item.contains(u' ') || item.contains(u',') || item.contains(u'"');
        if (!quote) {
            parts.append(item);
            continue;
        }
        QString quoted = item;
        quoted.replace(u'"', u"\"\""_s);
        parts.append(u'"' + quoted + u'"');
    }
    return parts.join(u',');
}

// An SQLSTATE is five letters or digits; drivers that give a number of their own have none.
QString SqlStateOf(const EDatabaseError& error)
{
    const QString& code = error.NativeCode();
    if (code.size() != 5)
        return {};
    for (const QChar c : code) {
        if (!(c.isDigit() || (c >= u'A' && c <= u'Z')))
            return {};
    }
    return code;
}

// The description comes masked from the connection (a server may quote the statement).
QStringList ErrorLines(const EDatabaseError& error, const TSorvanaDB& db)
{
    auto clean = [](QString text) { return text.replace(u'\'', u'`'); };
    return {u"Number : "_s + clean(error.NativeCode()), u"Source : "_s + clean(BackendName(db.Backend())),
            u"Description : "_s +
                clean(error.Detail().isEmpty() ? error.Message() : error.Message() + u' ' + error.Detail()),
            u"SQLState : "_s + clean(SqlStateOf(error))};
}

void BeginTransactionLog(ConnectionLogState& state)
{
    if (!Settings::TransactionLogActive())
        return;
    TSorvanaDB& setup = state.module.DBSetup;
    const QString id = NewGuidText();
    // A row that cannot be opened is not followed by statements or an end.
    state.StartedTramsLog = false;
    const bool opened = LogWrite(state, u"Transaction log başlatılamadı"_s, [&] {
        Contained(setup, kInsertTransactionLog,
                  {id, ProgramTitle().left(kTransLogTextSize), state.module.User.left(kTransLogTextSize),
                   ComputerNameText().left(kTransLogTextSize), QDateTime::currentDateTime()});
    });
    if (!opened)
        return;
    state.TransLogId = id;
    state.StartedTramsLog = true;
    state.statementsFailed = false;
    state.lastStatementError.reset();
}

void AddTransactionSql(ConnectionLogState& state, const QString& sql)
{
    if (!state.StartedTramsLog || state.statementsFailed)
        return;
    TSorvanaDB& setup = state.module.DBSetup;
    const bool written = LogWrite(state, u"Transaction log komutu yazılamadı"_s, [&] {
        Contained(setup, kInsertTransactionSql,
                  {state.TransLogId, MaskedStatement(sql), QDateTime::currentDateTime()});
    });
    if (!written)
        state.statementsFailed = true;
}

void FinishTransactionLog(ConnectionLogState& state, const QString& result, const EDatabaseError* error)
{
    if (!state.StartedTramsLog)
        return;
    state.StartedTramsLog = false;
    if (!error && result == u"Rollback"_s && state.lastStatementError)
        error = &*state.lastStatementError;
    const QString lines = error ? CommaText(ErrorLines(*error, state.module.DB)) : QString();
    TSorvanaDB& setup = state.module.DBSetup;
    LogWrite(state, u"Transaction log kapatılamadı"_s, [&] {
        Contained(setup, kFinishTransactionLog, {QDateTime::currentDateTime(), result, lines, state.TransLogId});
    });
    state.lastStatementError.reset();
}

void WriteSlowStatement(ConnectionLogState& state, const QString& sql, double seconds)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    TSorvanaDB& db = state.module.DB;
    QString content = MaskedStatement(sql);
    content.replace(u'\'', u'"');
    const QVariantList values{QDate::currentDate(),
                              QTime::currentTime().toString(u"HH:mm:ss"),
                              db.eUserCode.left(kLogUserSize),
                              u"SQLTEST"_s,
                              u"UZUNZAMAN"_s,
                              u"0"_s,
                              (u"Sure (sn): "_s + turkish.toString(seconds, 'f', 3)).left(kLogChangeSize),
                              content};
    LogWrite(state, u"SQL Loga Kaydedilemedi; "_s + kInsertSlowSql,
             [&] { Contained(db, kInsertSlowSql, values); });
}

void SlowStatementStarts(ConnectionLogState& state, const QString& sql)
{
    state.slowPending = false;
    if (!SlowSqlLogActive || state.writing)
        return;
    state.slowPending = true;
    state.slowStatement = sql;
    state.slowTimer.start();
}

void SlowStatementEnds(ConnectionLogState& state)
{
    if (!state.slowPending)
        return;
    state.slowPending = false;
    if (!SlowSqlLogActive || state.writing || state.slowStatement.contains(u"INSERT INTO LOG"_s, Qt::CaseInsensitive))
        return;
    const double seconds = static_cast<double>(state.slowTimer.nsecsElapsed()) / 1e9;
    if (seconds > SlowSqlMinSeconds)
        WriteSlowStatement(state, state.slowStatement, seconds);
}

// Sets `hook` to run `handler` after whatever handler it had.
template <typename Hook, typename Handler>
void Chain(Hook& hook, Handler handler)
{
    if (hook) {
        hook = [previous = std::move(hook), handler = std::move(handler)](const auto&... args) {
            previous(args...);
            handler(args...);
        };
    } else {
        hook = std::move(handler);
    }
}

} // namespace

void InstallConnectionLogs(TFSDM& module)
{
    auto state = std::make_shared<ConnectionLogState>(module);
    Chain(
        module.DB.OnTransaction, [state](TransactionEvent event, const EDatabaseError* error) {
            if (state->writing)
                return;
            switch (event) {
            case TransactionEvent::Begin:
                BeginTransactionLog(*state);
                break;
            case TransactionEvent::Commit:
                FinishTransactionLog(*state, u"Commit"_s, error);
                break;
            case TransactionEvent::Rollback:
                FinishTransactionLog(*state, u"Rollback"_s, error);
                break;
            }
        });
    Chain(module.DB.OnWillExecute, [state](const QString& sql) {
        if (!state->writing)
            AddTransactionSql(*state, sql);
    });
    Chain(module.DB.OnStatementError,
                                                 [state](const QString&, const EDatabaseError& error) {
                                                     if (state->StartedTramsLog && !state->writing)
                                                         state->lastStatementError = error;
                                                 });
    Chain(module.DBSetup.OnWillExecute,
                          [state](const QString& sql) { SlowStatementStarts(*state, sql); });
    Chain(module.DBSetup.OnExecuted,
                                  [state](const QString&, qint64) { SlowStatementEnds(*state); });
}

void ReadSlowSqlLogSettings()
{
    SlowSqlLogActive = Settings::SlowSqlLogActive();
    SlowSqlMinSeconds = Settings::SlowSqlMinSeconds();
}
