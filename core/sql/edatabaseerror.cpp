#include "edatabaseerror.h"

#include "sqldialect.h"

EDatabaseError::Kind EDatabaseError::Classify(const QSqlError& error, SqlBackend backend)
{
    return DialectFor(backend).ClassifyError(error);
}

QString DriverText(const QSqlError& error)
{
    const QString db = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (db.isEmpty())
        return driver;
    if (driver.isEmpty())
        return db;
    return driver + QStringLiteral(": ") + db;
}
