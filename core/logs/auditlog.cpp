/*
 * Builds and writes the audit, action and access logs that the main data module needs. Audit rows
 * for LOG all come from one helper that masks secrets, strips quotes and cuts to the column
 * widths; the three writers differ in the connection they use and in whether a database error is
 * shown or thrown. Masking also works backwards over rows already stored, through patterns that
 * read the two text forms of a setting change. The functions that take no connection work on the
 * global FSDM and do nothing while it is null, except the file-based action log, which needs no
 * database.
 */
#include "auditlog.h"

#include "appglobals.h"
#include "connectionparams.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "inifile.h"
#include "maskedstatement.h"
#include "schemabuilder.h"
#include "settings.h"
#include "sitefolder.h"
#include "sqlroutines.h"
#include "tabledefs.h"
#include "textutils.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "typedsettings.h"

#include <QDateTime>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>


using namespace Qt::StringLiterals;

namespace {

// The placeholders take their values in the order AuditRow returns them, so a change to the column
// list must be made there too.
const QString kInsertLog = u"INSERT INTO LOG (TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK) VALUES  (?,?,?,?,?,?,?)"_s;
// ICERIK1 stands last so that its value can simply be appended to the list from AuditRow.
const QString kInsertStatementLog =
    u"INSERT INTO LOG (TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK,ICERIK1) VALUES  (?,?,?,?,?,?,?,?)"_s;
// USERID comes last here and in the insert below, and the other columns keep the same order, so
// TrackAccess can bind one value list to either statement.
const QString kUpdateAccess = u"UPDATE ERISIM SET TARIH=?,SAAT=?,SUBEID=?,STATU=? WHERE USERID=?"_s;
const QString kInsertAccess = u"INSERT INTO ERISIM (TARIH,SAAT,SUBEID,STATU,USERID) VALUES (?,?,?,?,?)"_s;

// Widths of the LOG columns an audit row fills.
constexpr int kLogTableSize = 50;
constexpr int kLogRecordNoSize = 25;
constexpr int kLogActionSize = 25;
constexpr int kLogChangeSize = 100;

// Searched case-sensitively in text that has been through FoldTurkishLetters, so a new word must
// be written in plain capitals.
const QString kSecretWords[] = {u"SIFRE"_s, u"PASSWORD"_s, u"PSWD"_s, u"PAROLA"_s};

QString ToQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Creates the table unless a query on it works, as the table builder creates every table.
// Errors are ignored: the table then stays missing and its first use reports that.
void CreateTableIfAbsent(TSorvanaDB& db, std::string_view name)
{
    // A name without a table definition cannot be built, so it is passed over silently.
    const schema::TableDef* table = schema::FindTable(name);
    if (!table)
        return;
    try {
        // The condition is never true, so the probe reads no rows and fails only when the query
        // itself cannot run. The savepoint keeps that expected failure from spoiling a transaction
        // the caller has open.
        RunInSavepoint(db, [&] { db.Exec(u"SELECT 1 FROM "_s + ToQString(table->name) + u" WHERE 1=0"_s); });
        return;
    } catch (const ESystemError&) {
        // Missing: created below.
    }
    try {
        SchemaBuilder builder(db);
        builder.Build(*table);
    } catch (const ESystemError&) {
    }
}

} // namespace

QString RedactSecretLiterals(const QString& sql)
{
    // What is left once the literals are masked is the text outside them.
    const QString masked = MaskedStatement(sql);
    // Searching the masked text means a word inside a literal does not count: SET SIFRE='abc' is
    // masked, while SET ADI='SIFRE' comes back as it was.
    const QString folded = FoldTurkishLetters(masked);
    for (const QString& word : kSecretWords) {
        if (folded.contains(word))
            return masked;
    }
    return sql;
}

namespace {

// The key of a CONFIG change row: its KEYNAME line, else its "KEYNAME:… / " in the short text.
std::optional<QString> LoggedSettingKey(const QString& change, const QString& content)
{
    static const QRegularExpression line(u"(?:^|[\\r\\n])KEYNAME *: ?([^\\r\\n\\t]*)"_s);
    if (const QRegularExpressionMatch match = line.match(content); match.hasMatch())
        return match.captured(1).trimmed();
    // The capture is lazy and stops at the first " / " or at the end: "KEYNAME:Renk / VALUESTR:5"
    // gives "Renk".
    static const QRegularExpression shortText(u"KEYNAME:(.*?)(?: / |$)"_s);
    if (const QRegularExpressionMatch match = shortText.match(change); match.hasMatch())
        return match.captured(1).trimmed();
    // No value means the key could not be read, which the caller treats as secret; it is not the
    // same as an empty key.
    return std::nullopt;
}

QString MaskedChangeText(QString change)
{
    // The value runs to the next " / " (the last one may have lost its blank in storage).
    static const QRegularExpression value(u"VALUESTR:.*?( /(?: |$)|$)"_s);
    // The captured separator is put back, so "VALUESTR:abc / X:1" becomes "VALUESTR:*** / X:1".
    // Text already masked comes out the same, which lets a second run leave it alone.
    return change.replace(value, u"VALUESTR:***\\1"_s);
}

QString MaskedContentText(QString content)
{
    // Here each field has its own line, so the value runs to the line break and may itself contain
    // " / ".
    static const QRegularExpression value(u"((?:^|[\\r\\n])VALUESTR *:)[^\\r\\n]*"_s);
    return content.replace(value, u"\\1 ***"_s);
}

} // namespace

int MaskLoggedSecretSettings(TSorvanaDB& db)
{
    struct Row
    {
        QVariant id;
        QString change;
        QString content;
        // Kept as read, so that a NULL in ICERIK1 is written back as NULL and not as an empty
        // text.
        QVariant storedContent;
    };
    // All rows are collected before the first UPDATE, so the table is not changed while the SELECT
    // is still being read.
    QList<Row> rows;
    QSqlQuery query =
        db.Exec(u"SELECT LOGID, DEGISIKLIK, ICERIK1 FROM LOG WHERE UPPER([TABLE]) LIKE '%CONFIG%'"_s);
    while (query.next())
        rows.append({query.value(0), query.value(1).toString(), query.value(2).toString(), query.value(2)});
    int changed = 0;
    for (const Row& row : rows) {
        if (!row.change.contains(u"VALUESTR"_s) && !row.content.contains(u"VALUESTR"_s))
            continue;
        const std::optional<QString> key = LoggedSettingKey(row.change, row.content);
        if (key && !IsSecretSetting(*key))
            continue;
        const QString change = MaskedChangeText(row.change);
        const QString content = MaskedContentText(row.content);
        // Rows masked earlier end here, so they are neither written again nor counted.
        if (change == row.change && content == row.content)
            continue;
        db.Exec(u"UPDATE LOG SET DEGISIKLIK = ?, ICERIK1 = ? WHERE LOGID = ?"_s,
                {change, content == row.content ? row.storedContent : QVariant(content), row.id});
        ++changed;
    }
    return changed;
}

namespace {

QVariantList AuditRow(const QString& table, const QString& recordNo, const QString& action, const QString& change)
{
    // Masking must come before the quotes are removed and the text is cut: literals are recognised
    // by their quotes, and a cut could drop the very column name that calls for masking.
    QString changeText = RedactSecretLiterals(change);
    changeText.remove(u'\'').remove(u'"');
    const QDateTime now = QDateTime::currentDateTime();
    // User KASIYER1 on TERMINAL-07 is stored as "KASIY(TERMINAL)".
    const QString user = (FSDM ? FSDM->User.left(5) : QString()) + u'(' + ComputerName().left(8) + u')';
    return {now.date(),
            now.time().toString(u"HH:mm:ss"),
            table.left(kLogTableSize),
            user,
            action.left(kLogActionSize),
            recordNo.left(kLogRecordNoSize),
            changeText.left(kLogChangeSize)};
}

} // namespace

void WriteAuditLog(const QString& table, const QString& recordNo, const QString& action, const QString& change)
{
    if (!FSDM)
        return;
    const QVariantList values = AuditRow(table, recordNo, action, change);
    TSorvanaDB& db = FSDM->DB;
    try {
        RunInSavepoint(db, [&] { db.Exec(kInsertLog, values); });
    } catch (const ESystemError& error) {
        // The statement is for the error log; the user sees the reason only (the first
        // line: the server's further lines quote the statement).
        SaveErrorLog(ErrorLogText(error));
        ShowMsg(error.Message().section(u'\n', 0, 0));
    }
}

void WriteAuditLogOrThrow(TSorvanaDB& db, const QString& table, const QString& recordNo, const QString& action,
                          const QString& change)
{
    // No savepoint and no catch here: the failure is meant to reach the caller's transaction.
    db.Exec(kInsertLog, AuditRow(table, recordNo, action, change));
}

void WriteStatementAuditLog(TSorvanaDB& db, const QString& table, const QString& action, const QString& statement)
{
    QVariantList values = AuditRow(table, QString(), action, statement);
    // Masked from the original statement again, because the text in AuditRow's list has already
    // lost its quotes and been cut.
    values << RedactSecretLiterals(statement);
    db.Exec(kInsertStatementLog, values);
}

void LogAction(const QString& fileName, const QString& text)
{
    try {
        QString name = fileName;
        // Slashes are replaced before the last backslash is looked for, so "x\a/b.ini" gives
        // "a.b.ini". A name ending in a backslash leaves nothing and no entry is written.
        name.replace(u'/', u'.');
        name = name.mid(name.lastIndexOf(u'\\') + 1);
        if (name.isEmpty())
            return;
        const QString path = ResolveSitePath(AppSubFolder(u"Actions"_s) + name);
        // Held until the function returns, so that the search for a free key, the write and the
        // save form one step among terminals. The wait is at most two seconds, and a lock older
        // than ten seconds counts as stale.
        QLockFile lock(path + u".lock"_s);
        lock.setStaleLockTime(10000);
        lock.tryLock(2000);
        IniFile log(path);
        const QString section = u"Liste"_s;
        const QString stamp = QDateTime::currentDateTime().toString(u"dd.MM.yyyy HH:mm:ss");
        QRandomGenerator* random = QRandomGenerator::global();
        QString key;
        // Random numbers keep the file's shape; a free one is looked for so that no entry
        // of the same second replaces another.
        for (int attempt = 0; attempt < 200; ++attempt) {
            // bounded(89) gives 0 to 88, hence numbers from 10 to 98.
            key = u"%1 (%2)"_s.arg(stamp).arg(10 + random->bounded(89));
            if (!log.ValueExists(section, key))
                break;
        }
        // Ends at once when the random search found a free key; otherwise it counts up from 10 and
        // passes 98 only when all of those are taken.
        for (int n = 10; log.ValueExists(section, key); ++n)
            key = u"%1 (%2)"_s.arg(stamp).arg(n);
        log.WriteString(section, key, text);
        log.Save();
    } catch (...) {
        // The action log never disturbs the action it records.
    }
}

void SetDbLogUser()
{
    if (!FSDM)
        return;
    if (!Settings::DatabaseLogActive())
        return;
    // Set before the user id is examined, so the connection is tagged even when the id is blank or
    // turns out not to be a number.
    FSDM->DB.eUserCode = FSDM->User + u" ("_s + HostName + u')';
    const QString userId = FSDM->UserID.trimmed();
    if (userId.isEmpty())
        return;
    bool ok = false;
    const int id = userId.toInt(&ok);
    if (!ok)
        throw ESystemError(u"'%1' geçerli bir tamsayı değil."_s.arg(FSDM->UserID));
    FSDM->DB.eUserID = id;
}

void CreateAccessAndHotelTables()
{
    if (!FSDM)
        return;
    CreateTableIfAbsent(FSDM->DB, "ERISIM");
    CreateTableIfAbsent(FSDM->DB, "OTEL");
}

void TrackAccess(const QString& status)
{
    if (!FSDM)
        return;
    if (!Settings::AccessTracking())
        return;
    CreateAccessAndHotelTables();
    const int userId = SQLLookup(u"SELECT USERID FROM [USER] WHERE KODU=?"_s, {FSDM->User}).trimmed().toInt();
    const QTime now = QTime::currentTime();
    // The time is rebuilt from its parts to drop the milliseconds.
    const QVariantList values{QDate::currentDate(), QTime(now.hour(), now.minute(), now.second()),
                              UserBranchId.trimmed().toInt(), status.left(1), userId};
    TSorvanaDB& db = FSDM->DB;
    QString failure;
    QString logged;
    // Follows whichever statement is running, so that the error log names the one that failed.
    QString statement = kUpdateAccess;
    try {
        TransactionScope transaction(db);
        // No row updated means the user has no access row yet, so the same values are inserted
        // within the same transaction.
        if (db.ExecCount(kUpdateAccess, values) == 0) {
            statement = kInsertAccess;
            db.Exec(kInsertAccess, values);
        }
        transaction.Commit();
    } catch (const ESystemError& error) {
        failure = error.Message();
        logged = ErrorLogText(error) + u" | SQL: "_s + StatementForLog(statement);
    }
    // Reported once the transaction is rolled back, so the handler's own reads work.
    if (!failure.isEmpty())
        HandleError(failure, logged);
}
