#include "postgresfloor.h"

#include "benchbills.h"
#include "benchsupport.h"

#include <QDateTime>

#include <libpq-fe.h>

namespace {

QByteArray Quoted(const QString& text)
{
    return "'" + text.toUtf8().replace("'", "''") + "'";
}

// Ends the run unless `result` has status `expected`; frees it.
void Check(PGconn* conn, PGresult* result, ExecStatusType expected)
{
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    if (status != expected)
        FailBench(QStringLiteral("the floor's statement failed: %1").arg(QString::fromUtf8(PQerrorMessage(conn))));
}

} // namespace

PostgresFloor::PostgresFloor(const ConnectionDescriptor& server, const QString& schema, const QString& counter,
                             Mode mode)
    : mMode(mode)
{
    const QByteArray info = "host=" + server.Host().toUtf8() + " port=" + QByteArray::number(server.Port()) +
                            " dbname=" + Quoted(server.cluster) + " user=" + Quoted(server.user) +
                            (server.password.isEmpty() ? QByteArray() : " password=" + Quoted(server.password));
    mConn = PQconnectdb(info.constData());
    if (PQstatus(mConn) != CONNECTION_OK)
        FailBench(QStringLiteral("the floor cannot connect: %1").arg(QString::fromUtf8(PQerrorMessage(mConn))));
    Check(mConn, PQexec(mConn, "SET search_path TO " + schema.toLower().toUtf8()), PGRES_COMMAND_OK);

    QByteArray marks;
    const QByteArray now;
    const QByteArray name = Quoted(counter);
    const QByteArray draw = "UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = " + name;
    const QByteArray header = FloorInsert("ADISYON", FloorHeaderValues({}, now, now), 2, marks);
    if (mode == Mode::Plain) {
        Prepare("draw", draw + " RETURNING SIRANO - 1");
        Prepare("header", header + "VALUES ($1" + marks + ")");
    } else {
        // The number is drawn by the header and read back by the lines from the counter's
        // row, which the transaction holds: nothing waits for an answer before COMMIT.
        marks.clear();
        Prepare("header", "WITH n AS (" + draw + " RETURNING SIRANO - 1 AS v) " +
                              FloorInsert("ADISYON", FloorHeaderValues({}, now, now), 1, marks) +
                              "VALUES ((SELECT v FROM n)" + marks + ")");
    }
    const QByteArray line = FloorInsert("ADSSATIR", FloorLineValues(0, 0, now), mode == Mode::Plain ? 2 : 1, marks);
    const QByteArray billOfLine =
        mode == Mode::Plain ? QByteArray("$1") : "(SELECT SIRANO - 1 FROM SAYACLAR WHERE TABLENAME = " + name + ")";
    Prepare("line", line + "VALUES (" + billOfLine + marks + ") RETURNING COUNTER");
    Prepare("begin", "BEGIN");
    Prepare("commit", "COMMIT");
    if (mode == Mode::Pipelined && PQenterPipelineMode(mConn) != 1)
        FailBench(QStringLiteral("the floor cannot enter pipeline mode"));
}

PostgresFloor::~PostgresFloor()
{
    PQfinish(mConn);
}

void PostgresFloor::Prepare(const char* name, const QByteArray& sql)
{
    Check(mConn, PQprepare(mConn, name, sql.constData(), 0, nullptr), PGRES_COMMAND_OK);
}

void PostgresFloor::Send(const char* name, long long bill, const std::vector<FloorValue>& values)
{
    mTexts.clear();
    if (bill != 0)
        mTexts.push_back(QByteArray::number(bill));
    for (const FloorValue& value : values)
        mTexts.push_back(value.isText() ? value.text : QByteArray::number(value.number, 'g', 17));
    mPointers.clear();
    for (const QByteArray& text : mTexts)
        mPointers.push_back(text.constData());
    const int count = int(mPointers.size());
    if (mMode == Mode::Pipelined) {
        if (PQsendQueryPrepared(mConn, name, count, mPointers.data(), nullptr, nullptr, 0) != 1)
            FailBench(QStringLiteral("the floor cannot send: %1").arg(QString::fromUtf8(PQerrorMessage(mConn))));
        return;
    }
    PGresult* result = PQexecPrepared(mConn, name, count, mPointers.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        Check(mConn, result, PGRES_COMMAND_OK);
    else
        PQclear(result);
}

void PostgresFloor::PostBill(const QString& table, int seed)
{
    const QDateTime clock = QDateTime::currentDateTime();
    const QByteArray now = clock.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    const QByteArray today = clock.date().toString(QStringLiteral("yyyy-MM-dd 00:00:00.000")).toUtf8();
    if (mMode == Mode::Plain)
        PostPlain(table, seed, now, today);
    else
        PostPipelined(table, seed, now, today);
}

void PostgresFloor::PostPlain(const QString& table, int seed, const QByteArray& now, const QByteArray& today)
{
    Send("begin", 0, {});
    PGresult* drawn = PQexecPrepared(mConn, "draw", 0, nullptr, nullptr, nullptr, 0);
    if (PQresultStatus(drawn) != PGRES_TUPLES_OK || PQntuples(drawn) != 1)
        Check(mConn, drawn, PGRES_TUPLES_OK);
    const long long bill = QByteArray(PQgetvalue(drawn, 0, 0)).toLongLong();
    PQclear(drawn);
    Send("header", bill, FloorHeaderValues(table, now, today));
    for (int l = 0; l < kBillLines; ++l)
        Send("line", bill, FloorLineValues(seed, l, now));
    Send("commit", 0, {});
}

void PostgresFloor::PostPipelined(const QString& table, int seed, const QByteArray& now, const QByteArray& today)
{
    Send("begin", 0, {});
    Send("header", 0, FloorHeaderValues(table, now, today));
    for (int l = 0; l < kBillLines; ++l)
        Send("line", 0, FloorLineValues(seed, l, now));
    Send("commit", 0, {});
    if (PQpipelineSync(mConn) != 1)
        FailBench(QStringLiteral("the floor cannot end its pipeline"));
    // One result and a terminating null for each statement, then the sync's.
    for (int statement = 0; statement < kBillLines + 3; ++statement) {
        PGresult* result = PQgetResult(mConn);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            Check(mConn, result, PGRES_COMMAND_OK);
        else
            PQclear(result);
        if (PGresult* end = PQgetResult(mConn))
            Check(mConn, end, PGRES_EMPTY_QUERY);
    }
    Check(mConn, PQgetResult(mConn), PGRES_PIPELINE_SYNC);
}
