#pragma once

#include "tsorvanadb.h"

#include <QString>

// The settings table as the schema creates it, with the unique key the settings rely on.
// `extraConstraint` (such as a CHECK) is appended to the column list.
inline void CreateConfigTable(TSorvanaDB& db, const QString& extraConstraint = {})
{
    db.Exec(QStringLiteral("CREATE TABLE CONFIG (CONFIGID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                           "PROGNAME NVARCHAR(50), SECTIONSTR NVARCHAR(200), KEYNAME NVARCHAR(200), "
                           "VALUESTR NVARCHAR(200), TYPES SMALLINT, ALTERNATIVES NVARCHAR(255)%1)")
                .arg(extraConstraint.isEmpty() ? QString() : QStringLiteral(", ") + extraConstraint));
    db.Exec(QStringLiteral("CREATE UNIQUE INDEX IX_CONFIG_KEY ON CONFIG (PROGNAME, SECTIONSTR, KEYNAME)"));
}
