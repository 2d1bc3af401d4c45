#include "postgresfunctions.h"

#include "edatabaseerror.h"
#include "sqlbackend.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// Raised whenever the installed functions or the marker table change: a new number makes every
// cluster database re-create its functions once. CREATE OR REPLACE cannot change a
// function's result type; such a change needs a DROP FUNCTION in the statements as well.
constexpr int kPostgresFunctionsVersion = 8;
// Serialises terminals that install at the same moment.
constexpr qint64 kInstallLockKey = 0x4b61766978466eLL;

// The statement files, built into the program. Each may call the functions of the files
// before it: PostgreSQL checks a SQL function's body when it is created.
constexpr const char16_t* kStatementFiles[] = {
    u":/sql/postgres/base.sql",    u":/sql/postgres/text.sql",    u":/sql/postgres/dates.sql",
    u":/sql/postgres/convert.sql", u":/sql/postgres/numbers.sql", u":/sql/postgres/strings.sql",
};

// A file's statements: each ends with a line holding only ';;' (function bodies hold
// semicolons of their own). Comment lines before a statement are left out.
QStringList SplitStatements(const QString& text)
{
    QStringList statements;
    QStringList lines;
    const auto finish = [&] {
        const QString statement = lines.join(u'\n').trimmed();
        if (!statement.isEmpty())
            statements.append(statement);
        lines.clear();
    };
    for (const QString& line : text.split(u'\n')) {
        if (line.trimmed() == u";;") {
            finish();
        } else if (!lines.isEmpty() || (!line.trimmed().isEmpty() && !line.startsWith(u"--"))) {
            lines.append(line);
        }
    }
    finish();
    return statements;
}

[[noreturn]] void ThrowPostgres(const QSqlError& error, const QString& statement)
{
    const auto kind = EDatabaseError::Classify(error, SqlBackend::Postgres);
    throw EDatabaseError::FromDriver(kind, u"Veritabanı işlevleri kurulamadı: %1"_s.arg(EDatabaseError::UserText(kind)),
                                     error, statement);
}

QSqlQuery RunPostgres(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        ThrowPostgres(query.lastError(), statement);
    return query;
}

// The version recorded in the marker table; 0 when there is none yet.
int InstalledVersion(QSqlDatabase& db)
{
    QSqlQuery exists = RunPostgres(db, u"SELECT to_regclass('public.kavix_functions') IS NOT NULL"_s);
    if (!exists.next() || !exists.value(0).toBool())
        return 0;
    QSqlQuery version = RunPostgres(db, u"SELECT coalesce(max(version), 0) FROM public.kavix_functions"_s);
    return version.next() ? version.value(0).toInt() : 0;
}

} // namespace

void InstallPostgresFunctions(QSqlDatabase& db)
{
    // Nearly every connection finds the functions in place and takes no lock.
    if (InstalledVersion(db) >= kPostgresFunctionsVersion)
        return;
    if (!db.transaction())
        ThrowPostgres(db.lastError(), u"BEGIN"_s);
    try {
        RunPostgres(db, u"SELECT pg_advisory_xact_lock(%1)"_s.arg(kInstallLockKey));
        // IF NOT EXISTS would otherwise print a notice on every later run.
        RunPostgres(db, u"SET LOCAL client_min_messages TO warning"_s);
        RunPostgres(db, u"CREATE TABLE IF NOT EXISTS public.kavix_functions (version integer NOT NULL)"_s);
        // Another terminal may have installed while this one waited for the lock.
        if (InstalledVersion(db) < kPostgresFunctionsVersion) {
            // The search in charindex and the rewritten LIKE need the deterministic Turkish
            // ICU collation; initdb imports it when the server has ICU.
            QSqlQuery icu = RunPostgres(db, u"SELECT 1 FROM pg_collation WHERE collname = 'tr-x-icu'"_s);
            if (!icu.next())
                RunPostgres(
                    db,
                    u"CREATE COLLATION IF NOT EXISTS public.\"tr-x-icu\" (provider = icu, locale = 'tr')"_s);
            for (const QString& statement : PostgresFunctionStatements())
                RunPostgres(db, statement);
            RunPostgres(db, u"DELETE FROM public.kavix_functions"_s);
            RunPostgres(db, u"INSERT INTO public.kavix_functions (version) VALUES (%1)"_s.arg(
                                kPostgresFunctionsVersion));
        }
        if (!db.commit())
            ThrowPostgres(db.lastError(), u"COMMIT"_s);
    } catch (...) {
        db.rollback();
        throw;
    }
}

QStringList PostgresFunctionStatements()
{
    QStringList statements;
    for (const char16_t* name : kStatementFiles) {
        QFile file(QString::fromUtf16(name));
        if (!file.open(QIODevice::ReadOnly))
            throw EDatabaseError(EDatabaseError::Kind::Statement,
                                 u"Veritabanı işlevlerinin dosyası okunamadı: %1"_s.arg(file.fileName()));
        statements += SplitStatements(QString::fromUtf8(file.readAll()));
    }
    return statements;
}
