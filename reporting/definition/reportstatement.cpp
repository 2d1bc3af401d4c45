/*
 * Runs SQL texts written by users and rebuilds them into the forms the reports need.
 * HasReportAdministrationRight picks the path: without the right a statement runs between
 * BeginReadOnly and EndReadOnly, with it unrestricted. IsPlainSelect does not decide what may run
 * on either path; it steers the audit entry and the error text, and LookupSql takes it as its
 * gate. The text routines read tokens instead of searching the raw string, so a word inside a
 * literal is not taken for a clause. They feed one another: an ORDER BY has to come off before a
 * statement is wrapped as a derived table.
 */
#include "reportstatement.h"

#include "auditlog.h"
#include "connectionlost.h"
#include "displayformat.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "laidoutroutines.h"
#include "maskedstatement.h"
#include "reportsettings.h"
#include "rights.h"
#include "sqlbasics.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "sqltokenizer.h"
#include "tdataset.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "tsrvgridview.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A statement with its tokens. The tokens hold positions into `text`, so the object keeps its own
// copy, and a view from At must not outlive it. `ok` has to be checked before the list is used. Is
// matches Identifier tokens only, so a bracketed [ORDER] does not count as the keyword.
struct Tokens
{
    QString text;
    std::vector<SqlToken> list;
    bool ok = false;

    explicit Tokens(const QString& sql) : text(sql)
    {
        QString error;
        ok = SqlTokenizer::Tokenize(QStringView(text), list, error);
    }
    QStringView At(std::size_t i) const { return QStringView(text).mid(list[i].start, list[i].length); }
    bool Is(std::size_t i, QStringView word) const
    {
        return list[i].kind == SqlTokenKind::Identifier && At(i).compare(word, Qt::CaseInsensitive) == 0;
    }
};

} // namespace

bool IsPlainSelect(const QString& sql)
{
    const Tokens tokens(sql);
    if (!tokens.ok || tokens.list.empty())
        return false;
    if (!tokens.Is(0, u"SELECT") && !tokens.Is(0, u"WITH"))
        return false;
    // Words inside parentheses are skipped, so only the outer statement is judged: "WITH x AS
    // (SELECT 1 A) DELETE FROM T" starts well but fails on the DELETE at depth 0.
    int depth = 0;
    for (std::size_t i = 0; i < tokens.list.size(); ++i) {
        switch (tokens.list[i].kind) {
        case SqlTokenKind::OpenParen:
            ++depth;
            break;
        case SqlTokenKind::CloseParen:
            --depth;
            break;
        // "SELECT 1;" passes because the semicolon is the last token; "SELECT 1;;" and "SELECT 1;
        // SELECT 2" fail at the first one.
        case SqlTokenKind::Semicolon:
            // Only a last, empty statement may follow.
            if (i + 1 < tokens.list.size())
                return false;
            break;
        default:
            if (depth == 0 && (tokens.Is(i, u"INTO") || tokens.Is(i, u"INSERT") || tokens.Is(i, u"UPDATE") ||
                               tokens.Is(i, u"DELETE") || tokens.Is(i, u"MERGE")))
                return false;
        }
    }
    return true;
}

// Without the right `keep` has no effect, as there is nothing to commit; with it `keep` chooses
// between commit and rollback and also whether an audit entry is written. `read` may be empty, and
// it must take what it needs from the query before it returns.
void RunReportStatement(TSorvanaDB& db, const QString& sql, const std::function<void(QSqlQuery&)>& read, bool keep)
{
    const bool plain = IsPlainSelect(sql);
    if (!HasReportAdministrationRight()) {
        const SqlDialect& dialect = db.Dialect();
        dialect.BeginReadOnly(db);
        // Declared after BeginReadOnly has succeeded and outside the try block: the query is
        // destroyed first, then the read-only state ends, also when an exception leaves the
        // function.
        const auto end = qScopeGuard([&] { dialect.EndReadOnly(db); });
        try {
            QSqlQuery query = db.Exec(sql);
            if (read)
                read(query);
        } catch (const ESystemError&) {
            // The database refused the write; the user is told why, not the server's words.
            if (!plain)
                throw ESystemError(QString::fromUtf16(kReportStatementWrites));
            throw;
        }
        return;
    }
    // Written before the transaction below opens, so a rollback of that transaction does not take
    // the entry back. Probes with `keep` false leave no entry.
    if (!plain && keep)
        WriteAuditLog(u"RT_REPORTS"_s, QString(), u"Rapor Sorgusu"_s, sql);
    // An exception from Exec or `read` skips the Commit below, so a half-read statement is not
    // committed here.
    TransactionScope transaction(db);
    QSqlQuery query = db.Exec(sql);
    if (read)
        read(query);
    if (keep)
        transaction.Commit();
    else
        transaction.Rollback();
}

// The data set must already have its connection and command text. Unlike RunReportStatement this
// opens no transaction for a user with the right, and without it the read-only state lasts just
// for the Open call.
void OpenReportDataSet(TDataSet& dataSet)
{
    TSorvanaDB& db = *dataSet.Connection();
    const QString sql = dataSet.CommandText();
    const bool plain = IsPlainSelect(sql);
    if (HasReportAdministrationRight()) {
        if (!plain)
            WriteAuditLog(u"RT_REPORTS"_s, QString(), u"Rapor Sorgusu"_s, sql);
        dataSet.Open();
        return;
    }
    const SqlDialect& dialect = db.Dialect();
    dialect.BeginReadOnly(db);
    const auto end = qScopeGuard([&] { dialect.EndReadOnly(db); });
    try {
        dataSet.Open();
    } catch (const ESystemError&) {
        if (!plain)
            throw ESystemError(QString::fromUtf16(kReportStatementWrites));
        throw;
    }
}

namespace {

// Whoever may change a report's statement, and so reads the database's words when it fails:
// the report design or administration right (the tool, the query dialog's report files) or
// the form design right (the older designer).
bool IsReportAuthor()
{
    if (HasReportDesignRight() || HasReportAdministrationRight())
        return true;
    // A failure while asking for the right counts as not having it; otherwise it would replace the
    // report error that ReportErrorText is about to show.
    try {
        return FSDM && HasFormDesignRight(FSDM->User);
    } catch (const EDatabaseError&) {
        return false;
    }
}

} // namespace

// The order matters: errors that are not from the database return at once without a log entry,
// masking comes before anything is logged or shown, and a lost connection is handed over before
// the ordinary logging.
QString ReportErrorText(const ESystemError& error, TSorvanaDB* connection)
{
    const auto* dbError = dynamic_cast<const EDatabaseError*>(&error);
    if (!dbError)
        return error.Message();
    const EDatabaseError masked = MaskedDatabaseError(*dbError);
    if (IsConnectionLost(masked))
        return ReportConnectionLost(masked, connection);
    SaveErrorLog(ErrorLogText(masked));
    if (masked.Detail().trimmed().isEmpty() || !IsReportAuthor())
        return error.Message();
    // PostgreSQL quotes the failing line of the statement; only its number is shown.
    static const QRegularExpression quotedLine(u"^LINE (\\d+):.*$"_s, QRegularExpression::MultilineOption);
    static const QRegularExpression caret(u"^\\s*\\^\\s*$"_s, QRegularExpression::MultilineOption);
    QString words = masked.Detail();
    const QRegularExpressionMatch line = quotedLine.match(dbError->Detail());
    words.remove(quotedLine).remove(caret);
    QString text = error.Message() + u"\n"_s + words.trimmed();
    if (line.hasMatch())
        text += u"\n(sorgunun %1. satırı)"_s.arg(line.captured(1));
    return text;
}

// Nothing is kept on either path: the right's transaction is rolled back, and without the right
// the database refuses the write. Only ESystemError counts as a "no"; other exceptions still reach
// the caller.
bool TrySql(const QString& sql, TSorvanaDB& db)
{
    try {
        RunReportStatement(db, sql, {}, false);
        return true;
    } catch (const ESystemError&) {
        return false;
    }
}

QStringList GetSqlFieldList(const QString& sql, TSorvanaDB& db)
{
    QStringList names;
    // The line break ends the leading comment; without it the whole probe would be commented out.
    // The ORDER BY is stripped because SQL Server refuses one in a derived table.
    const QString probe =
        u"--- Field listesini getir toplam 1 kayıt\nSELECT * FROM ("_s + StripTrailingOrderBy(sql) + u") T WHERE 1=0"_s;
    RunReportStatement(db, probe, [&](QSqlQuery& query) {
        // The record describes the columns even though no row comes back. Names are upper-cased,
        // so callers should compare them without case.
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toUpper();
    }, false);
    return names;
}

QString ReportSqlParts::Compose() const
{
    const QString trimmedWhere = where.trimmed();
    const QString trimmedOrder = orderBy.trimmed();
    if (trimmedWhere.isEmpty() && trimmedOrder.isEmpty())
        return base;
    // `base` goes in as it is, so a trailing ORDER BY must have been stripped before. The TOP lets
    // the result be nested again: SQL Server accepts an ordered derived table only with such a
    // limit, and StripTrailingOrderBy leaves the order of a statement with TOP alone.
    QString sql = u"SELECT TOP 100 PERCENT * FROM ("_s + base + u") T"_s;
    if (!trimmedWhere.isEmpty())
        sql += u" WHERE "_s + trimmedWhere;
    if (!trimmedOrder.isEmpty())
        sql += u" ORDER BY "_s + trimmedOrder;
    return sql;
}

QString StripTrailingOrderBy(const QString& sql)
{
    const Tokens tokens(sql);
    if (!tokens.ok)
        return sql;
    // A closing semicolon cannot stand inside a derived table either.
    std::size_t end = tokens.list.size();
    while (end > 0 && tokens.list[end - 1].kind == SqlTokenKind::Semicolon)
        --end;
    // Cuts at the first of the closing semicolons, or keeps the full text when there is none.
    qsizetype cut = end < tokens.list.size() ? tokens.list[end].start : sql.size();
    int depth = 0;
    bool limited = false;
    std::optional<std::size_t> order;
    for (std::size_t i = 0; i < end; ++i) {
        const SqlTokenKind kind = tokens.list[i].kind;
        if (kind == SqlTokenKind::OpenParen) {
            ++depth;
        } else if (kind == SqlTokenKind::CloseParen) {
            --depth;
        } else if (depth != 0) {
            // An ORDER BY in parentheses belongs to a subquery or a window, as in "ROW_NUMBER()
            // OVER (ORDER BY A)", and must stay.
            continue;
        } else if (tokens.Is(i, u"TOP") || (order && tokens.Is(i, u"OFFSET"))) {
            // The order decides which rows a TOP or OFFSET keeps.
            limited = true;
        } else if (tokens.Is(i, u"ORDER") && i + 1 < end && tokens.Is(i + 1, u"BY")) {
            order = i;
        } else if (order && (tokens.Is(i, u"UNION") || tokens.Is(i, u"FOR") || tokens.Is(i, u"OPTION"))) {
            // An ORDER BY followed by more of the statement is not its last clause.
            order.reset();
        }
    }
    // "SELECT A FROM T ORDER BY A;" becomes "SELECT A FROM T", while "SELECT TOP 5 A FROM T ORDER
    // BY A;" loses only its semicolon.
    if (order && !limited)
        cut = tokens.list[*order].start;
    return sql.left(cut).trimmed();
}

QString BuildOrderByFromGrid(const TSrvGridView& view)
{
    std::vector<const TSrvGridColumn*> sorted;
    for (const TSrvGridColumn& column : view.columns) {
        if (column.sortOrder != 0)
            sorted.push_back(&column);
    }
    // Stable, so columns with the same sort index keep their position order. A ascending at index
    // 0 and B descending at index 1 give "A,B DESC ".
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TSrvGridColumn* a, const TSrvGridColumn* b) { return a->sortIndex < b->sortIndex; });
    QStringList parts;
    for (const TSrvGridColumn* column : sorted)
        parts << column->fieldName + (column->sortOrder == 2 ? u" DESC "_s : QString());
    return parts.join(u',');
}

QString BuildFinalSql(const QString& sql, const QString& where)
{
    if (where.isEmpty())
        return sql;
    // Both texts go in with one arg call: a "%1" or "%2" inside the statement, say in a LIKE
    // pattern, is not replaced, as it could be with two chained calls.
    return u"SELECT TOP 100 PERCENT * FROM (%1) T WHERE %2 "_s.arg(sql, where);
}

QString WrapSqlWithOrderBy(const QString& sql, const QString& orderBy)
{
    if (orderBy.isEmpty())
        return sql;
    // An ORDER BY already at the end of `sql` is not removed here; the caller strips it first.
    return u"SELECT TOP 100 PERCENT * FROM ("_s + sql + u") T ORDER BY "_s + orderBy;
}

std::optional<QString> LookupSql(const QString& source, const QString& keyFieldNames, const QString& listFieldNames)
{
    const QString trimmed = source.trimmed();
    if (IsPlainSelect(trimmed))
        return trimmed;
    // A table or view name, possibly bracketed or qualified by its database.
    const Tokens tokens(trimmed);
    if (!tokens.ok || tokens.list.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < tokens.list.size(); ++i) {
        const SqlTokenKind kind = tokens.list[i].kind;
        const bool name = kind == SqlTokenKind::Identifier || kind == SqlTokenKind::Bracketed;
        // Names stand at even positions and dots at odd ones: "[Db].dbo.CARI" passes, "Db..CARI"
        // fails at its second dot, and an alias or a join fails for want of a dot.
        if (i % 2 == 0 ? !name : kind != SqlTokenKind::Dot)
            return std::nullopt;
    }
    if (tokens.list.back().kind == SqlTokenKind::Dot)
        return std::nullopt;
    // The layout separates several fields with ";"; each must be one name.
    const auto names = [](const QString& fields) -> std::optional<QStringList> {
        QStringList result;
        for (const QString& field : fields.split(u';', Qt::SkipEmptyParts)) {
            const Tokens name(field.trimmed());
            if (!name.ok || name.list.size() != 1 || (name.list[0].kind != SqlTokenKind::Identifier &&
                                                      name.list[0].kind != SqlTokenKind::Bracketed))
                return std::nullopt;
            result.append(field.trimmed());
        }
        return result;
    };
    const std::optional<QStringList> keys = names(keyFieldNames);
    const std::optional<QStringList> list = names(listFieldNames);
    if (!keys || !list)
        return std::nullopt;
    // Keys "KOD" and list "AD;TEL" give "KOD,AD,TEL". If either list is empty, all columns are
    // fetched.
    const QString select = !keys->isEmpty() && !list->isEmpty() ? (*keys + *list).join(u',') : u"*"_s;
    const QString sql = u"SELECT "_s + select + u" FROM "_s + trimmed;
    // Field lists that carry more than names make no plain SELECT.
    if (!IsPlainSelect(sql))
        return std::nullopt;
    return sql;
}

QString QuoteSqlDate(const QDate& date)
{
    return SqlQuote(date.toString(u"yyyy-MM-dd"_s));
}

// The pattern's letters are those of FormatDateTime, not of Qt as in QuoteSqlDate.
QString QuoteSqlDateFormat(const QDateTime& dateTime, const QString& pattern)
{
    return SqlQuote(FormatDateTime(pattern, dateTime));
}
