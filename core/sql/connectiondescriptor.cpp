/*
 * Converts connection text to a ConnectionDescriptor and back. Parse picks the backend from the
 * Provider value and reads that backend's other keys through ConnectionStringValue, while ToString
 * writes the current provider names whatever spelling was parsed. Host and Port split the server
 * text on demand, so they have to agree on the separator.
 */
#include "connectiondescriptor.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

QString ConnectionStringValue(const QString& text, const QString& key)
{
    const QStringList items = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        // Only the first = separates, so a value may hold more of them: "User ID=a=b" gives "a=b".
        // An item without = is skipped, and the first matching key wins.
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (item.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return item.mid(eq + 1).trimmed();
    }
    return {};
}

QString ConnectionDescriptor::Host() const
{
    // The last separator counts: "db1,5433" gives "db1", and a server without one is the host as
    // it stands.
    const qsizetype sep = server.lastIndexOf(QRegularExpression(QStringLiteral("[:,]")));
    return sep < 0 ? server : server.left(sep);
}

int ConnectionDescriptor::Port() const
{
    const qsizetype sep = server.lastIndexOf(QRegularExpression(QStringLiteral("[:,]")));
    if (sep < 0)
        return 5432;
    // A tail that is no number, as in "db1:x", falls back to 5432, while Host still cuts it off.
    bool ok = false;
    const int port = server.mid(sep + 1).toInt(&ok);
    return ok ? port : 5432;
}

ConnectionDescriptor ConnectionDescriptor::ForFile(const QString& file)
{
    ConnectionDescriptor descriptor;
    descriptor.backend = SqlBackend::Sqlite;
    descriptor.file = file;
    return descriptor;
}

std::optional<ConnectionDescriptor> ConnectionDescriptor::Parse(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QString provider = ConnectionStringValue(text, QStringLiteral("Provider")).toUpper();
    ConnectionDescriptor d;
    if (provider == QLatin1String("QPSQL") || provider.startsWith(QLatin1String("SQLOLEDB"))
        || provider.startsWith(QLatin1String("SQLNCLI")) || provider.startsWith(QLatin1String("MSOLEDBSQL"))) {
        d.backend = SqlBackend::Postgres;
        d.server = ConnectionStringValue(text, QStringLiteral("Data Source"));
        d.catalog = ConnectionStringValue(text, QStringLiteral("Initial Catalog"));
        d.user = ConnectionStringValue(text, QStringLiteral("User ID"));
        d.password = ConnectionStringValue(text, QStringLiteral("Password"));
        d.cluster = ConnectionStringValue(text, QStringLiteral("Cluster"));
        if (d.cluster.isEmpty())
            d.cluster = QString::fromLatin1(kDefaultPostgresCluster);
        return d;
    }
    if (provider == QLatin1String("QSQLITE") || provider.startsWith(QLatin1String("MICROSOFT.JET"))
        || provider.startsWith(QLatin1String("MICROSOFT.ACE"))) {
        d.backend = SqlBackend::Sqlite;
        d.file = ConnectionStringValue(text, QStringLiteral("Data Source"));
        // Only the last suffix goes: "/site/DB/A.B.db" gives the catalog "A.B".
        d.catalog = QFileInfo(d.file).completeBaseName();
        return d;
    }
    return std::nullopt;
}

QString ConnectionDescriptor::ToString() const
{
    if (backend == SqlBackend::Sqlite)
        return QStringLiteral("Provider=QSQLITE;Data Source=%1").arg(file);
    // arg with four values fills the places in one pass, so a "%2" inside the server text is not
    // taken for a place.
    return QStringLiteral("Provider=QPSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Cluster=%4")
        .arg(server, catalog, user, cluster);
}
