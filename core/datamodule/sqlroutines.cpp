/*
 * Runs SQL text on the main or a given connection and turns failures into one of a few fixed
 * outcomes. The RunSql family goes through Run and a Runner row that names the shared dataset, the
 * time-out and the two failure modes. The openers go through Open. Both hand the actual work to
 * Attempt, which catches the error and lets Fail decide whether to log, show, swallow or end the
 * action. Lookups use LookupValue and leave the shared datasets untouched, while OpenSql and
 * ExecSql let errors through. Parameters for datasets pass through BuildCommand and SetParams
 * before the dataset is opened.
 */
#include "sqlroutines.h"

#include "appglobals.h"
#include "businessroutines.h"
#include "connectionparams.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "errorlog.h"
#include "sitefolder.h"
#include "sqldialect.h"
#include "sqlfunctions.h"
#include "sqltokenizer.h"
#include "tdataset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "translate.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <cmath>
#include <cstdio>
#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorLogName = u"ErrorLog.Txt"_s;
// Long maintenance statements of OpenSql and ExecSql.
constexpr int kLongCommandTimeout = 3000;

// Tested at each call rather than once, so a routine used before the data module exists fails with
// a readable error instead of dereferencing null.
TFSDM& Module()
{
    if (!FSDM)
        throw ESystemError(u"Ana veri modülü oluşturulmamış."_s);
    return *FSDM;
}

QString QueryFailedText(const QString& message)
{
    return Translate(u"Query Calismadi"_s) + u" : "_s + message;
}

// A plain ESystemError, such as a parameter count mismatch, fails the cast and so never closes the
// connection.
bool ConnectionLost(const ESystemError& error)
{
    const auto* dbError = dynamic_cast<const EDatabaseError*>(&error);
    return dbError && dbError->ErrorKind() == EDatabaseError::Kind::ConnectionFailed;
}

// The error log's entry of a failed statement: the text shown, then the driver's text and
// the statement as the system wrote it (placeholders, never the bound values), which are
// never shown.
QString LoggedText(const QString& shown, const ESystemError& error, const QString& sql)
{
    // With all parts present the entry reads "shown | driver text | SQL: statement". The driver's
    // text is simplified so that its line breaks become single spaces.
    QString text = shown;
    const auto* dbError = dynamic_cast<const EDatabaseError*>(&error);
    if (dbError && !dbError->Detail().isEmpty())
        text += u" | "_s + dbError->Detail().simplified();
    if (!sql.isEmpty())
        text += u" | SQL: "_s + StatementForLog(sql);
    return text;
}

// A lost connection is closed without a box (the next use reconnects); the action ends.
[[noreturn]] void EndOnLostConnection(TSorvanaDB& connection, const QString& logged)
{
    // Closed before anything is logged or thrown, since both exits below leave through the
    // exception.
    connection.Close();
    if (Settings::SaveErrorMessages())
        SaveErrorLog(logged);
    throw EAbort();
}

// The long time-out for one statement, the report time-out again afterwards.
class LongTimeoutScope
{
public:
    explicit LongTimeoutScope(TSorvanaDB& db) : mDb(db) { mDb.SetCommandTimeout(kLongCommandTimeout); }
    ~LongTimeoutScope()
    {
        // A destructor that lets an exception out ends the program, and this one may run while a
        // failed statement's exception is already unwinding.
        try {
            mDb.SetCommandTimeout(Settings::ReportTimeoutSeconds());
        } catch (...) {
            // The connection may be gone or its transaction failed; it keeps the long one.
        }
    }
    // A copy would restore the report time-out when it died, while the original scope still needs
    // the long one.
    LongTimeoutScope(const LongTimeoutScope&) = delete;
    LongTimeoutScope& operator=(const LongTimeoutScope&) = delete;

private:
    // Not owned; the connection must outlive the scope.
    TSorvanaDB& mDb;
};

// The command text a dataset runs: positional "?" placeholders become named ones, since
// the dataset binds parameters by name.
struct Command
{
    QString text;
    // The generated names in order of their placeholders, so names[i] takes params[i]. Empty when
    // no "?" was replaced.
    QStringList names;
};

// Rewrites "A=? AND B=?" to "A=:KXP1 AND B=:KXP2" and returns the names KXP1 and KXP2. The number
// of values is not compared here; SetParams does that.
Command BuildCommand(const QString& sql, const QVariantList& params)
{
    Command command{sql, {}};
    // Without values the text goes on untouched and is not even tokenized, so a text the tokenizer
    // would reject can still run.
    if (params.isEmpty())
        return command;
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(sql, tokens, error))
        throw ESystemError(error);
    QString text;
    qsizetype copied = 0;
    for (const SqlToken& token : tokens) {
        // Only tokens classed as parameters are candidates, and of these a named one keeps its own
        // name; just the positional mark is replaced.
        if (token.kind != SqlTokenKind::Parameter || sql.at(token.start) != u'?')
            continue;
        const QString name = u"KXP%1"_s.arg(command.names.size() + 1);
        // `copied` is the end of the last replaced token, so this takes over the text between two
        // placeholders exactly as written. For "A=? AND B=?" the pieces are "A=" and " AND B=".
        text += QStringView(sql).mid(copied, token.start - copied);
        text += u':' + name;
        copied = token.start + token.length;
        command.names.append(name);
    }
    if (!command.names.isEmpty()) {
        // The tail after the last placeholder. When nothing was replaced, the command keeps the
        // original text it was initialised with.
        text += QStringView(sql).mid(copied);
        command.text = text;
    }
    return command;
}

void SetParams(TDataSet& dataSet, const Command& command, const QVariantList& params)
{
    if (params.isEmpty())
        return;
    // Without "?" in the text, values go to its named parameters in order.
    const QStringList names = command.names.isEmpty() ? dataSet.ParamNames() : command.names;
    // The counts must match exactly, so two placeholders with three values throw before the
    // statement runs. In a text that mixes "?" with named parameters only the "?" ones are counted
    // and filled.
    if (names.size() != params.size())
        throw ESystemError(u"Parametre sayısı uyuşmuyor: sorguda %1, verilen %2."_s.arg(names.size()).arg(params.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        dataSet.ParamByName(names.at(i)) = params.at(i);
}

bool OpenDataSet(TDataSet& dataSet, TSorvanaDB& connection, const QString& sql, const QVariantList& params)
{
    // Closed first, because the connection and the text are about to change under it.
    dataSet.Close();
    if (dataSet.Connection() != &connection)
        dataSet.SetConnection(&connection);
    const Command command = BuildCommand(sql, params);
    dataSet.SetCommandText(command.text);
    // Has to follow SetCommandText: for a text without "?" SetParams asks the dataset for its
    // parameter names.
    SetParams(dataSet, command, params);
    dataSet.Open();
    return !dataSet.IsEmpty();
}

using SharedDataSet = std::unique_ptr<TDataSet> TFSDM::*;

// None does not mean unlimited: it leaves the connection with whatever time-out was set on it
// last.
enum class Timeout { None, Always, WhenDatabaseNamed };

// What a failure of the statement does.
enum class Failure {
    Handle,   // HandleError; a lost connection is closed silently
    HandleQL, // HandleError; a lost connection is closed and reported
    Ignore,   // swallowed
    Inform,   // information box, then the action ends
    PassOn,   // the error reaches the caller unchanged
    Status    // status panel 0, then the routine gives false
};

// One RunSql variant described as data. A new variant needs only another row and a thin function
// that passes it to Run.
struct Runner
{
    // A pointer to member, resolved against FSDM at each call, so the constant rows can be built
    // before the module exists.
    SharedDataSet dataSet;
    // Affects only the SELECT test; the statement itself is sent as the caller wrote it.
    bool normalise;
    Timeout timeout;
    Failure selectFailure;
    // Used for any text that IsSelectStatement does not recognise. It is separate because several
    // variants show a failing SELECT but pass on a failing update.
    Failure execFailure;
};

void ApplyTimeout(Timeout timeout, TSorvanaDB& connection)
{
    if (timeout == Timeout::Always || (timeout == Timeout::WhenDatabaseNamed && !DatabaseName.isEmpty()))
        connection.SetCommandTimeout(Settings::ReportTimeoutSeconds());
}

// The text shown for a failure, from the error's (Turkish) message.
using ErrorText = std::function<QString(const QString& message)>;

QString PlainErrorText(const QString& message)
{
    return message;
}

// Returns only for Ignore and Status. `text` is shown; the log gets it with the driver's
// text and `sql`.
void Fail(Failure failure, const ESystemError& error, TSorvanaDB& connection, const QString& text,
          const QString& sql)
{
    // The Handle, HandleQL and Inform cases always leave by an exception. HandleError is declared
    // noreturn, so the cases that end with it do not fall through into the next one.
    switch (failure) {
    case Failure::Handle:
        // Tested before the general handling, because a lost connection must be closed for the
        // next use to reconnect, and HandleError would throw before that could happen.
        if (ConnectionLost(error))
            EndOnLostConnection(connection, LoggedText(error.Message(), error, sql));
        HandleError(text, LoggedText(text, error, sql));
    case Failure::HandleQL:
        if (ConnectionLost(error)) {
            // Must come before HandleError, which does not return.
            connection.Close();
            HandleError(error.Message(), LoggedText(error.Message(), error, sql));
        }
        HandleError(text, LoggedText(text, error, sql));
    case Failure::Inform:
        // The box carries no driver text, so the log keeps it.
        if (Settings::SaveErrorMessages())
            SaveErrorLog(LoggedText(text, error, sql));
        ShowMsg(text);
        throw EAbort();
    case Failure::Status:
        // Shows the bare error message; the composed `text` and the log are not used in this mode.
        // Returning lets the opener give its initial false.
        ShowStatus(error.Message(), 0);
        return;
    // PassOn is listed to complete the switch. Attempt never brings it here, as it runs such a
    // step outside its try block.
    case Failure::Ignore:
    case Failure::PassOn:
        return;
    }
}

// Runs a step; the swallowing modes run it inside a savepoint of the caller's transaction.
void Attempt(Failure failure, TSorvanaDB& connection, const QString& sql, const ErrorText& errorText,
             const std::function<void()>& step)
{
    // Outside the try block, so the caller receives the original exception object with its type
    // and kind intact.
    if (failure == Failure::PassOn) {
        step();
        return;
    }
    try {
        // These two modes carry on after a failure, and on PostgreSQL a failed statement blocks
        // the rest of its transaction until a rollback. The other modes end the action by an
        // exception, so they need no savepoint.
        if (failure == Failure::Ignore || failure == Failure::Status)
            RunInSavepoint(connection, step);
        else
            step();
    } catch (const ESystemError& error) {
        // When Fail returns, Attempt returns normally too, so a caller learns of the failure only
        // through a result the step did not set.
        Fail(failure, error, connection, errorText(error.Message()), sql);
    }
}

void Run(const Runner& runner, TSorvanaDB& connection, const QString& sql, const QVariantList& params)
{
    WaitScope wait(u"SQL"_s);
    TDataSet& dataSet = *(Module().*runner.dataSet);
    // Done for every statement, before the SELECT test. Running an update through RunSql therefore
    // also discards the rows held in q, and an ignored failure cannot leave the previous query's
    // rows to be read as new ones.
    dataSet.Close();
    if (IsSelectStatement(sql, runner.normalise)) {
        Attempt(runner.selectFailure, connection, sql, QueryFailedText, [&] {
            ApplyTimeout(runner.timeout, connection);
            OpenDataSet(dataSet, connection, sql, params);
        });
        return;
    }
    Attempt(runner.execFailure, connection, sql, PlainErrorText, [&] {
                ApplyTimeout(runner.timeout, connection);
                // The positional parameters go to the connection as they are; the renaming of
                // BuildCommand is needed only for datasets.
                connection.Exec(sql, params);
            });
}

// Unlike Run, this makes no SELECT test and sets no time-out. The result is false both for no rows
// and for a failure that Fail returned from.
bool Open(SharedDataSet member, Failure failure, TSorvanaDB& connection, const QString& sql, const QVariantList& params)
{
    WaitScope wait(u"SQL"_s);
    TDataSet& dataSet = *(Module().*member);
    bool found = false;
    Attempt(failure, connection, sql, QueryFailedText,
            [&] { found = OpenDataSet(dataSet, connection, sql, params); });
    return found;
}

// Fields in order: dataset, normalise, time-out, failure of a SELECT, failure of another
// statement.
const Runner kRunSql{&TFSDM::q, false, Timeout::WhenDatabaseNamed, Failure::Handle, Failure::Handle};
// The only row that normalises, so a lower-case "select" opens a dataset here while the other
// variants would execute it and keep no rows.
const Runner kRunSqlQL{&TFSDM::qL, true, Timeout::None, Failure::HandleQL, Failure::Handle};
const Runner kRunSqlQuiet{&TFSDM::q, false, Timeout::None, Failure::Ignore, Failure::Ignore};
const Runner kRunSql2{&TFSDM::q2, false, Timeout::Always, Failure::Inform, Failure::PassOn};
const Runner kRunSql3{&TFSDM::q3, false, Timeout::Always, Failure::Inform, Failure::PassOn};
const Runner kRunSql4{&TFSDM::q4, false, Timeout::Always, Failure::Inform, Failure::PassOn};
const Runner kRunSql5{&TFSDM::q5, false, Timeout::None, Failure::Inform, Failure::PassOn};
const Runner kRunSql6{&TFSDM::q6, false, Timeout::None, Failure::Inform, Failure::PassOn};

// The first column of the first row; invalid when there is none. A failure shows
// errorText's text; the log has it after `logPrefix`.
QVariant LookupValue(TSorvanaDB& connection, const QString& sql, const QVariantList& params,
                     const ErrorText& errorText, const QString& logPrefix = {})
{
    WaitScope wait(u"SQL"_s);
    try {
        // Kept prepared: the same lookup comes again with other keys.
        return connection.Scalar(sql, params);
    } catch (const ESystemError& error) {
        // Unlike RunSql, a lookup reports a lost connection through HandleError after closing it,
        // since it has no value to give back.
        if (ConnectionLost(error))
            connection.Close();
        const QString shown = errorText(error.Message());
        HandleError(shown, LoggedText(logPrefix + shown, error, sql));
    }
}

// Accepts what either backend may deliver: a date-time as it is, a date as midnight of that day,
// and anything else parsed from its text.
QDateTime ToDateTime(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    default:
        return TField::ParseDateTime(value.toString());
    }
}

QString ToText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        // The stored form, so that both backends give the same text.
        return DefaultDialect().StoredDateTimeText(value.toDateTime());
    // A date-only value stays without a time part, unlike a date-time, which is written in the
    // stored form.
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd");
    default:
        return value.toString();
    }
}

} // namespace

bool IsSelectStatement(const QString& sql, bool normalise)
{
    // Without normalising, the test is case-sensitive and keeps leading blanks.
    const QString text = normalise ? sql.trimmed().toUpper() : sql;
    const qsizetype at = text.indexOf(u"SELECT"_s);
    // The index counts from 0, so at most two characters may precede the word, and they are not
    // examined: "(SELECT" at index 1 passes. With three leading blanks the index is 3 and the text
    // is not a SELECT unless it was trimmed.
    if (at >= 0 && at <= 2)
        return true;
    qsizetype start = 0;
    // Counts up to three blanks; reaching three is enough to reject the text below.
    while (start < text.size() && start < 3 && text.at(start).isSpace())
        ++start;
    if (start > 2 || !QStringView(text).mid(start).startsWith(u"WITH"))
        return false;
    const qsizetype after = start + 4;
    // The word must end after "WITH", so "WITH X AS" passes but "WITHX" does not, nor does a text
    // that stops right there.
    return after < text.size() && !SqlTokenizer::IsIdentifierChar(text.at(after));
}

QString ComposeFilterSql(const QString& listFilter, const QString& filter)
{
    if (listFilter.isEmpty())
        return filter;
    if (filter.isEmpty())
        return listFilter;
    // No brackets are added. AND binds tighter than OR, so a filter containing OR has to bring its
    // own: "(A=1 OR B=2)" joined with "C=3".
    return listFilter + u" AND "_s + filter;
}

QString SelectFilterSql(const QString& filter)
{
    // Never empty, so the result can follow a WHERE or an AND directly.
    return filter.isEmpty() ? u" 1=1 "_s : filter;
}

QString NoRowsFilterSql()
{
    // A condition that is always false still opens the dataset with its columns, only without
    // rows.
    return u"1=0"_s;
}

void RunSql(const QString& sql, const QVariantList& params)
{
    Run(kRunSql, Module().DB, sql, params);
}

void RunSql(const QString& sql, TSorvanaDB& connection, const QVariantList& params)
{
    Run(kRunSql, connection, sql, params);
}

void RunSqlQL(const QString& sql, const QVariantList& params)
{
    Run(kRunSqlQL, Module().DB, sql, params);
}

void RunSqlQL(const QString& sql, TSorvanaDB& connection, const QVariantList& params)
{
    Run(kRunSqlQL, connection, sql, params);
}

void RunSqlQuiet(const QString& sql, const QVariantList& params)
{
    // The module is fetched before the swallowing starts, so a missing data module still throws.
    Run(kRunSqlQuiet, Module().DB, sql, params);
}

void RunSqlQuiet(const QString& sql, TSorvanaDB& connection, const QVariantList& params)
{
    Run(kRunSqlQuiet, connection, sql, params);
}

void RunSql2(const QString& sql, const QVariantList& params)
{
    Run(kRunSql2, Module().DB, sql, params);
}

void RunSql3(const QString& sql, const QVariantList& params)
{
    Run(kRunSql3, Module().DB, sql, params);
}

void RunSql4(const QString& sql, const QVariantList& params)
{
    Run(kRunSql4, Module().DB, sql, params);
}

void RunSql5(const QString& sql, const QVariantList& params)
{
    Run(kRunSql5, Module().DB, sql, params);
}

void RunSql6(const QString& sql, const QVariantList& params)
{
    Run(kRunSql6, Module().DB, sql, params);
}

bool OpenRapor(const QString& sql, const QVariantList& params)
{
    return Open(&TFSDM::qRapor, Failure::Handle, Module().DB, sql, params);
}

bool OpenRapor(const QString& sql, TSorvanaDB& connection, const QVariantList& params)
{
    return Open(&TFSDM::qRapor, Failure::Handle, connection, sql, params);
}

bool OpenRapor2(const QString& sql, const QVariantList& params)
{
    return Open(&TFSDM::qRapor2, Failure::Handle, Module().DB, sql, params);
}

bool OpenRaporTarih(const QString& sql, const QVariantList& params)
{
    return Open(&TFSDM::qRaporTarih, Failure::Handle, Module().DB, sql, params);
}

bool OpenRaporQuiet(const QString& sql, const QVariantList& params)
{
    // Uses the same qRapor as OpenRapor, so it replaces that routine's rows.
    return Open(&TFSDM::qRapor, Failure::Status, Module().DB, sql, params);
}

bool OpenDataSetSql(std::unique_ptr<TDataSet>& dataSet, const QString& sql, TSorvanaDB* connection,
                    const QVariantList& params)
{
    WaitScope wait(u"SQL"_s);
    TSorvanaDB& db = connection ? *connection : Module().DB;
    // A dataset the caller already has is reused, and OpenDataSet moves it to `db` when it belongs
    // to another connection.
    if (!dataSet)
        dataSet = std::make_unique<TDataSet>(&db);
    dataSet->Close();
    bool found = false;
    Attempt(Failure::HandleQL, db, sql, PlainErrorText, [&] {
        db.SetCommandTimeout(Settings::ReportTimeoutSeconds());
        found = OpenDataSet(*dataSet, db, sql, params);
    });
    // Reached only on success, because HandleQL never returns after an error; false therefore
    // means an empty result.
    return found;
}

std::unique_ptr<TDataSet> OpenSql(const QString& sql, TSorvanaDB* connection, const QVariantList& params)
{
    TSorvanaDB& db = connection ? *connection : Module().DB;
    db.EnsureOpen();
    // Ends when the function returns, so the caller reads the rows under the report time-out. On a
    // failure the dataset, declared later, is destroyed before the time-out is put back.
    LongTimeoutScope timeout(db);
    auto dataSet = std::make_unique<TDataSet>(&db);
    OpenDataSet(*dataSet, db, sql, params);
    return dataSet;
}

int ExecSql(const QString& sql, TSorvanaDB* connection, const QVariantList& params)
{
    TSorvanaDB& db = connection ? *connection : Module().DB;
    db.EnsureOpen();
    LongTimeoutScope timeout(db);
    return db.ExecCount(sql, params);
}

QString SQLLookup(const QString& sql, const QVariantList& params)
{
    return SQLLookup(sql, Module().DB, params);
}

QString SQLLookup(const QString& sql, TSorvanaDB& connection, const QVariantList& params)
{
    // Only the log gets the prefix, which tells in which database the lookup failed; the box shows
    // the plain message.
    return ToText(LookupValue(connection, sql, params, PlainErrorText,
                              u"DB : "_s + DatabaseNameOfConnection(connection) + u" SQLLookup: "_s));
}

int SQLLookupInt(const QString& sql, const QVariantList& params)
{
    const QVariant value = LookupValue(Module().DB, sql, params, QueryFailedText);
    // A value that cannot be read as a number also gives 0, so 0 does not prove that a row was
    // found.
    return value.isNull() ? 0 : value.toInt();
}

double SQLLookupFloat(const QString& sql, const QVariantList& params)
{
    const QVariant value = LookupValue(Module().DB, sql, params, QueryFailedText);
    return value.isNull() ? 0.0 : value.toDouble();
}

QDateTime SQLLookupDate(const QString& sql, const QVariantList& params)
{
    return SQLLookupDate(sql, Module().DB, params);
}

QDateTime SQLLookupDate(const QString& sql, TSorvanaDB& connection, const QVariantList& params)
{
    return ToDateTime(LookupValue(connection, sql, params, PlainErrorText, u"SQLLookup: "_s));
}

int CountRecords(const QString& table, const QString& where, const QVariantList& params)
{
    // A failing statement is already reported inside RunSql. This catch is for an ESystemError
    // raised around it, such as a missing data module.
    try {
        RunSql(u"SELECT COUNT(*) AS KAYITSAYISI FROM "_s + table + u' ' + where, params);
    } catch (const ESystemError& error) {
        ShowMsg(u"Kayıt sayısı hesaplanamadı. "_s + error.Message());
        throw EAbort();
    }
    // The count goes through the shared q, so a caller that is still reading rows from q loses
    // them.
    TDataSet& q = *Module().q;
    // Read before the dataset is closed, as the row is gone afterwards.
    const int count = q.FieldByName(u"KAYITSAYISI"_s).AsInteger();
    q.Close();
    return count;
}

void HandleError(const QString& text)
{
    HandleError(text, text);
}

void HandleError(const QString& text, const QString& logged)
{
    // Both settings govern only the reporting. With both off the action still ends, so code after
    // a call to HandleError never runs.
    if (Settings::SaveErrorMessages())
        SaveErrorLog(logged);
    if (Settings::ShowErrorMessages())
        ShowError(text);
    throw EAbort();
}

void SaveErrorLog(const QString& text)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Serves twice: as the day's section and as the prefix of a file set aside, for example
    // "05.03.2024ErrorLog.Txt".
    const QString section = now.date().toString(u"dd.MM.yyyy");
    // Declared outside the try block because the fallback needs them. `path` stays empty when the
    // folder step fails, and then no rename is attempted.
    QString folder;
    QString path;
    QString reason;
    try {
        folder = AppSubFolder(u"Errors"_s);
        path = ResolveSitePath(u"Errors/"_s + kErrorLogName);
        // Errors can occur before the data module exists; the entry then has an empty user code.
        AppendErrorLogEntry(path, FSDM ? FSDM->User : QString(), text);
        return;
    } catch (const ESystemError& error) {
        reason = error.Message();
    } catch (const std::exception& error) {
        reason = QString::fromLocal8Bit(error.what());
    }
    // Set the file aside so that the next error starts a new one; renaming may fail too.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::rename(path, folder + section + kErrorLogName);
    // Reached only when the entry was not written, whether or not the rename worked, so the text
    // is not lost.
    std::fprintf(stderr, "%s yazılamadı (%s): %s\n", qPrintable(kErrorLogName), qPrintable(reason),
                 qPrintable(text));
    std::fflush(stderr);
}

QString LikePrefixPattern(const QString& prefix)
{
    QString result;
    result.reserve(prefix.size() + 1);
    for (const QChar c : prefix) {
        // The backslash is escaped as well, being the escape character itself. "50%_A" becomes
        // "50\%\_A%", and an empty prefix becomes "%", which matches any text that is not NULL.
        if (c == u'%' || c == u'_' || c == u'[' || c == u'\\')
            result.append(u'\\');
        result.append(c);
    }
    result.append(u'%');
    return result;
}

QString FloatToSql(double value)
{
    // Infinity and NaN would be written as words, which SQL does not read as numbers.
    if (!std::isfinite(value))
        throw ESystemError(u"Sayı SQL'e yazılamaz: %1"_s.arg(value));
    // QString::number ignores the locale; 'f' keeps large values out of exponent form.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString DateSqlLiteral(const QDate& date, SqlBackend backend)
{
    return DialectFor(backend).DateLiteral(date);
}

// May open the main connection as a side effect, because the literal's form depends on the
// backend.
QString DateSqlLiteral(const QDate& date)
{
    TSorvanaDB& db = Module().DB;
    // The backend is known once the connection string is; before that, connecting sets it.
    if (!db.Descriptor())
        db.EnsureOpen();
    return db.Dialect().DateLiteral(date);
}

QString DateSqlLiteral(const QDateTime& dateTime)
{
    return DateSqlLiteral(dateTime.date());
}

QString DateTimeSqlLiteral(const QDateTime& dateTime)
{
    // The stored form is the same text on both backends, so no connection is needed: the
    // main connection's dialect, or the default backend's before there is one.
    return (FSDM ? FSDM->DB.Dialect() : DefaultDialect()).DateTimeLiteral(dateTime);
}

QString TimeSqlLiteral(const QString& format, const QTime& time)
{
    QString text;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // Quoted text is copied without its quotes. If the closing quote is missing, the rest of
        // the format is taken as text and the loop ends.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            text += QStringView(format).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar lower = c.toLower();
        // Counts equal letters regardless of case, so "Hh" is a run of two. With "HH:MM:SS" the
        // runs are HH, ":", MM, ":" and SS.
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == lower)
            ++run;
        // Pads with zeros but never cuts: hour 9 gives "9" for h and "09" for hh, while hour 14
        // gives "14" for both.
        auto number = [&](int value, int width) { text += QString::number(value).rightJustified(width, u'0'); };
        switch (lower.unicode()) {
        case u'h':
            number(time.hour(), run >= 2 ? 2 : 1);
            break;
        case u'n':
        // Always minutes, wherever it stands, since a QTime has no month.
        case u'm':
            number(time.minute(), run >= 2 ? 2 : 1);
            break;
        case u's':
            number(time.second(), run >= 2 ? 2 : 1);
            break;
        case u'z':
            // Only three or more letters pad: 7 ms gives "007" for zzz but "7" for z and zz.
            number(time.msec(), run >= 3 ? 3 : 1);
            break;
        default:
            // Separators and unknown letters are copied as written, in their original case.
            text += QStringView(format).mid(i, run);
            break;
        }
        i += run;
    }
    return SqlQuote(text);
}

QString ProgramDateSql()
{
    return DateSqlLiteral(GetProgramDate());
}

QString ProgramDateSql2()
{
    // Gives the same literal as ProgramDateSql.
    return DateSqlLiteral(GetProgramDate());
}
