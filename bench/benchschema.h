#pragma once

#include "connectiondescriptor.h"

#include <QString>

// A schema of its own on the bench's PostgreSQL cluster: created on construction, dropped
// with everything in it on destruction. The statements go straight to the server, since
// schema administration is not the system's SQL.
class BenchSchema
{
public:
    BenchSchema(const ConnectionDescriptor& server, const QString& name);
    ~BenchSchema();
    BenchSchema(const BenchSchema&) = delete;
    BenchSchema& operator=(const BenchSchema&) = delete;

    const QString& Name() const { return mName; }
    // The server's connection string with this schema as the catalog.
    QString ConnectionString() const;

private:
    ConnectionDescriptor mServer;
    QString mName;
};
