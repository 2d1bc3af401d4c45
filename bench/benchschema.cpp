/*
 * Creates and drops a schema through a short-lived connection per statement, so no administrative
 * connection stays open between construction and destruction. A failed create ends the process,
 * while a failed drop is just printed.
 */
#include "benchschema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

namespace {

// Runs `sql` on the cluster database itself; false, with the reason printed, on failure.
bool AdminExec(const ConnectionDescriptor& server, const QString& sql)
{
    const QString name = QStringLiteral("bench-admin");
    bool ok = false;
    {
        // The handle and the query must be gone before removeDatabase runs, or Qt warns that the
        // connection is still in use; the inner block ends their lives in time.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server.Host());
        db.setPort(server.Port());
        db.setDatabaseName(server.cluster.isEmpty() ? QString::fromLatin1(kDefaultPostgresCluster) : server.cluster);
        db.setUserName(server.user);
        db.setPassword(server.password);
        QSqlQuery q(db);
        ok = db.open() && q.exec(sql);
        if (!ok)
            std::fprintf(stderr, "%s failed: %s %s\n", qPrintable(sql), qPrintable(db.lastError().text()),
                         qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

BenchSchema::BenchSchema(const ConnectionDescriptor& server, const QString& name)
    : mServer(server)
    , mName(name)
{
    if (!AdminExec(mServer, QStringLiteral("CREATE SCHEMA %1").arg(mName)))
        std::exit(1);
}

BenchSchema::~BenchSchema()
{
    // A schema left behind only litters the throwaway cluster; the figures stand.
    AdminExec(mServer, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(mName));
}

QString BenchSchema::ConnectionString() const
{
    ConnectionDescriptor d = mServer;
    // The catalog is set on a copy, so the stored server descriptor stays as it was given.
    d.catalog = mName;
    return d.ToString();
}
