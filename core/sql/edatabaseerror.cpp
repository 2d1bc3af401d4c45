#include "edatabaseerror.h"

EDatabaseError::Kind EDatabaseError::Classify(const QSqlError& error, SqlBackend backend)
{
    const QString code = error.nativeErrorCode();
    if (backend == SqlBackend::Sqlite) {
        // SQLite result codes; the extended codes keep the primary code in the low byte.
        switch (code.toInt() & 0xff) {
        case 5:  // SQLITE_BUSY
        case 6:  // SQLITE_LOCKED
            return Kind::Locked;
        case 14: // SQLITE_CANTOPEN
        case 26: // SQLITE_NOTADB
            return Kind::ConnectionFailed;
        default:
            break;
        }
        // The driver files every failure while rows are read as a connection error, though
        // an embedded database cannot lose its connection: a native code means the
        // statement failed.
        if (!code.isEmpty())
            return Kind::Statement;
        return error.type() == QSqlError::ConnectionError ? Kind::ConnectionFailed : Kind::Statement;
    }
    // PostgreSQL SQLSTATE classes.
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01")
        || code == QLatin1String("57P02") || code == QLatin1String("57P03"))
        return Kind::ConnectionFailed;
    if (code.startsWith(QLatin1String("28")))
        return Kind::LoginFailed;
    if (code == QLatin1String("3D000") || code == QLatin1String("3F000"))
        return Kind::DatabaseMissing;
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01"))
        return Kind::Locked;
    if (code.isEmpty() && error.type() == QSqlError::ConnectionError)
        return Kind::ConnectionFailed;
    return Kind::Statement;
}
