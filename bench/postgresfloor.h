#pragma once

#include "benchbills.h"
#include "connectiondescriptor.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct pg_conn;

// The floors of a bill's post on PostgreSQL, on libpq's own interface with statements
// prepared once: plain, one round trip per statement (the counter's draw, the header and the
// lines between BEGIN and COMMIT), or pipelined, the whole transaction sent at once (the
// header draws the number itself and the lines read it back). Any failure ends the run.
class PostgresFloor
{
public:
    enum class Mode { Plain, Pipelined };

    // `schema` holds the bench's tables; `counter` names the floor's row of SAYACLAR.
    PostgresFloor(const ConnectionDescriptor& server, const QString& schema, const QString& counter, Mode mode);
    ~PostgresFloor();
    PostgresFloor(const PostgresFloor&) = delete;
    PostgresFloor& operator=(const PostgresFloor&) = delete;

    void PostBill(const QString& table, int seed);

private:
    void Prepare(const char* name, const QByteArray& sql);
    // Sends (pipelined) or runs (plain) the prepared statement `name` with the bill's number
    // (when not 0) and `values`.
    void Send(const char* name, long long bill, const std::vector<FloorValue>& values);
    void PostPlain(const QString& table, int seed, const QByteArray& now, const QByteArray& today);
    void PostPipelined(const QString& table, int seed, const QByteArray& now, const QByteArray& today);

    pg_conn* mConn = nullptr;
    Mode mMode;
    // The values of the statement being sent, as text.
    std::vector<QByteArray> mTexts;
    std::vector<const char*> mPointers;
};
