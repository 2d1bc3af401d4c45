#include "dbtest.h"
#include "edatabaseerror.h"
#include "sqldialect.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kInsert = u"INSERT INTO KASA (ID, ADI, TARIH, AKTIF, TUTAR) VALUES (?, ?, ?, ?, ?)"_s;
const QString kMove = u"INSERT INTO HAREKET (KASAID, TUTAR) VALUES (?, ?) RETURNING HAREKETID"_s;

class ExecBatchTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE KASA (ID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(30), TARIH DATETIME, AKTIF BIT, "
                  u"TUTAR FLOAT)"_s);
        Db().Exec(u"CREATE TABLE HAREKET (HAREKETID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, KASAID INT, TUTAR FLOAT)"_s);
    }

    // Every row of KASA as text, by key.
    QStringList Kasa()
    {
        QStringList rows;
        QSqlQuery q = Db().Exec(u"SELECT ID, ADI, TARIH, AKTIF, TUTAR FROM KASA ORDER BY ID"_s);
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < 5; ++c)
                row.append(q.value(c).isNull() ? u"NULL"_s : q.value(c).toString());
            rows.append(row.join(u'|'));
        }
        return rows;
    }

    static QList<BatchStatement> Batch(std::initializer_list<std::pair<QString, QVariantList>> statements)
    {
        QList<BatchStatement> batch;
        for (const auto& [sql, params] : statements)
            batch.append({sql, params});
        return batch;
    }

    // The names of the columns of `q` and every row of it, as the driver reads them.
    static std::vector<QVariantList> DriverRows(TSorvanaDB& db, QSqlQuery& q, QStringList& names)
    {
        for (int col = 0; col < q.record().count(); ++col)
            names.append(q.record().fieldName(col));
        std::vector<QVariantList> rows;
        while (db.Next(q)) {
            QVariantList row;
            for (int col = 0; col < q.record().count(); ++col)
                row.append(q.value(col));
            rows.push_back(row);
        }
        return rows;
    }

    // Every value of `read` of the type, nullness and value of its place in `expected`.
    static void ExpectSameRows(const std::vector<QVariantList>& read, const std::vector<QVariantList>& expected)
    {
        ASSERT_EQ(read.size(), expected.size());
        for (size_t r = 0; r < expected.size(); ++r) {
            ASSERT_EQ(read[r].size(), expected[r].size()) << r;
            for (qsizetype col = 0; col < expected[r].size(); ++col) {
                EXPECT_EQ(read[r].at(col).typeId(), expected[r].at(col).typeId()) << r << ", " << col;
                EXPECT_EQ(read[r].at(col).isNull(), expected[r].at(col).isNull()) << r << ", " << col;
                EXPECT_EQ(read[r].at(col), expected[r].at(col)) << r << ", " << col;
            }
        }
    }
};

// A batch writes and gives what the same statements give run one by one: every kind of
// value, counts of updates and deletes, keys read back, reads that see the writes before
// them, statements that go through the driver (a star for columns) in their place.
TEST_P(ExecBatchTest, ABatchWritesAndGivesWhatTheStatementsOneByOneDo)
{
    const QDateTime when(QDate(2026, 12, 14), QTime(21, 5, 30, 125));
    const struct
    {
        const char* name;
        std::vector<std::pair<QString, QVariantList>> statements;
    } cases[] = {
        {"values of every kind",
         {{kInsert, {1, u"Şişli Çığ 'Öğün' İı"_s, when, true, 12.5}},
          {kInsert, {2, QVariant(), QVariant(), false, 0.1}},
          {kInsert, {3, u"son   "_s, QDate(2026, 12, 15), QVariant(), -7.25}},
          {kInsert, {4, u""_s, when, 1, qlonglong(123456789012)}},
          {kInsert, {5, QString(), QDateTime(), true, 1.0}}}},
        {"counts of updates and deletes",
         {{u"UPDATE KASA SET TUTAR = ? WHERE ID > ?"_s, {5.5, 1}},
          {u"UPDATE KASA SET ADI = ? WHERE ID = ?"_s, {u"yok"_s, 99}},
          {u"DELETE FROM KASA WHERE ID = ?"_s, {4}}}},
        {"reads see the writes before them",
         {{u"UPDATE KASA SET ADI = ? WHERE ID = ?"_s, {u"Kasa 2"_s, 2}},
          {u"SELECT ADI FROM KASA WHERE ID = ?"_s, {2}},
          {u"SELECT ID FROM KASA WHERE ID >= ? ORDER BY ID"_s, {2}},
          {u"SELECT COUNT(*) FROM KASA WHERE ID > ?"_s, {0}},
          {u"SELECT ID FROM KASA WHERE ADI = ?"_s, {u"son"_s}},
          {u"SELECT TARIH FROM KASA WHERE ID <= ? ORDER BY ID"_s, {3}},
          {u"SELECT TUTAR FROM KASA WHERE ID <= ? ORDER BY ID"_s, {3}},
          {u"SELECT AKTIF FROM KASA WHERE ID <= ? ORDER BY ID"_s, {3}}}},
    };
    // Run one by one on one database and as batches on another, the same in both.
    auto second = std::make_unique<TSorvanaDB>(u"ONEBYONE"_s);
    // A schema of its own: the same test runs at once in other processes on one server.
    second->SetConnectionString(ConnectionStringFor(u"KXB"_s + Catalog().mid(3)));
    if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
        second->SetPassword(server->password);
    second->Exec(u"CREATE TABLE KASA (ID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(30), TARIH DATETIME, AKTIF BIT, "
                 u"TUTAR FLOAT)"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<BatchStatement> batch;
        for (const auto& [sql, params] : c.statements)
            batch.append({sql, params});
        try {
            Db().ExecBatch(batch);
        } catch (const EDatabaseError& error) {
            FAIL() << error.Statement().toStdString() << ": " << error.Detail().toStdString();
        }
        for (qsizetype i = 0; i < batch.size(); ++i) {
            SCOPED_TRACE(batch.at(i).sql.toStdString());
            const BatchStatement& done = batch.at(i);
            EXPECT_TRUE(done.done);
            QVariantList expected;
            int rows = 0;
            second->ExecRead(done.sql, done.params, [&](QSqlQuery& q) {
                rows = q.numRowsAffected();
                while (second->Next(q))
                    expected.append(q.value(0));
            });
            if (!done.sql.startsWith(u"SELECT"_s)) {
                EXPECT_EQ(done.rowsAffected, rows);
            }
            ASSERT_EQ(done.firstColumn.size(), expected.size());
            for (qsizetype r = 0; r < expected.size(); ++r) {
                // The same type as the driver reads, so a key read back is kept as one read.
                EXPECT_EQ(done.firstColumn.at(r).typeId(), expected.at(r).typeId()) << r;
                EXPECT_EQ(done.firstColumn.at(r), expected.at(r)) << r;
            }
        }
        QStringList oneByOne;
        QSqlQuery q = second->Exec(u"SELECT ID, ADI, TARIH, AKTIF, TUTAR FROM KASA ORDER BY ID"_s);
        while (q.next()) {
            QStringList row;
            for (int col = 0; col < 5; ++col)
                row.append(q.value(col).isNull() ? u"NULL"_s : q.value(col).toString());
            oneByOne.append(row.join(u'|'));
        }
        EXPECT_EQ(Kasa(), oneByOne);
    }
    EXPECT_EQ(Kasa().size(), 4);
}

// A statement read in whole rows gives every column as Exec reads it, in its place in a
// batch, whether it runs on the handle or through the driver (a star for columns).
TEST_P(ExecBatchTest, RowsReadWholeAreTheRowsExecReads)
{
    const QDateTime when(QDate(2026, 12, 14), QTime(21, 5, 30, 125));
    Db().Exec(kInsert, {1, u"Şişli Çığ İı"_s, when, true, 12.5});
    Db().Exec(kInsert, {2, QVariant(), QVariant(), false, QVariant()});
    Db().Exec(kInsert, {3, u"son"_s, QDate(2026, 12, 15), QVariant(), -7.25});
    const struct
    {
        const char* name;
        QString sql;
        QVariantList params;
    } cases[] = {
        {"named columns", u"SELECT ID, ADI, TARIH, AKTIF, TUTAR FROM KASA WHERE ID >= ? ORDER BY ID"_s, {1}},
        {"calculated columns", u"SELECT ID, ISNULL(TUTAR, 0) * 2, ADI + ? FROM KASA WHERE ID < ? ORDER BY ID"_s,
         {u"!"_s, 3}},
        {"no row", u"SELECT ID, ADI FROM KASA WHERE ID = ?"_s, {99}},
        {"a star for columns", u"SELECT * FROM KASA WHERE ID <= ? ORDER BY ID"_s, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QSqlQuery q = Db().Exec(c.sql, c.params);
        QStringList names;
        const std::vector<QVariantList> expected = DriverRows(Db(), q, names);
        q = QSqlQuery();
        QList<BatchStatement> batch{{u"UPDATE KASA SET ADI = ADI WHERE ID = ?"_s, {1}}, {c.sql, c.params, true}};
        Db().ExecBatch(batch);
        const BatchStatement& read = batch.at(1);
        EXPECT_TRUE(read.done);
        EXPECT_TRUE(read.firstColumn.isEmpty());
        // The columns are named as the driver names them, rows or none; a calculated
        // column is named after its text, which the driver writes its own way.
        ASSERT_EQ(read.columns.size(), names.size());
        for (qsizetype col = 0; col < names.size(); ++col) {
            if (!names.at(col).contains(u'(')) {
                EXPECT_EQ(read.columns.at(col), names.at(col)) << col;
            }
        }
        ExpectSameRows(read.rows, expected);
    }
}

TEST_P(ExecBatchTest, KeysReadBackNameTheRowsTheirStatementsWrote)
{
    // A short batch twice, and one longer than a backend sends in one go, whose answers
    // pile up while it is still being sent.
    for (const int count : {20, 20, 4000}) {
        SCOPED_TRACE(count);
        Db().Exec(u"DELETE FROM HAREKET"_s);
        QList<BatchStatement> batch;
        for (int i = 0; i < count; ++i)
            batch.append({kMove, {count, 1.5 * i}});
        Db().ExecBatch(batch);
        QHash<qint64, double> written;
        QSqlQuery q = Db().Exec(u"SELECT HAREKETID, TUTAR FROM HAREKET"_s);
        while (q.next())
            written.insert(q.value(0).toLongLong(), q.value(1).toDouble());
        ASSERT_EQ(written.size(), count);
        QSet<qint64> keys;
        for (qsizetype i = 0; i < batch.size(); ++i) {
            ASSERT_EQ(batch.at(i).firstColumn.size(), 1) << i;
            const qint64 key = batch.at(i).firstColumn.front().toLongLong();
            keys.insert(key);
            ASSERT_TRUE(written.contains(key)) << i;
            EXPECT_DOUBLE_EQ(written.value(key), 1.5 * i) << i;
            EXPECT_EQ(batch.at(i).rowsAffected, 1) << i;
        }
        EXPECT_EQ(keys.size(), count);
    }
}

// An insert repeated in a batch writes and gives, for each of its statements, what that
// statement alone does: runs of every length, other statements between them, NULLs and
// quotes among the values, keys read back whole; a row that reads the table it goes into
// sees the rows written before it; a failing row keeps nothing and names its statement.
TEST_P(ExecBatchTest, RepeatedInsertsGiveWhatEachOneAloneGives)
{
    const QString whole = u"INSERT INTO HAREKET (KASAID, TUTAR) VALUES (?, ?) RETURNING HAREKETID, KASAID"_s;
    for (const int count : {2, 3, 5, 17, 21, 85}) {
        SCOPED_TRACE(count);
        Db().Exec(u"DELETE FROM HAREKET"_s);
        Db().Exec(u"DELETE FROM KASA"_s);
        QList<BatchStatement> batch;
        for (int i = 0; i < count; ++i) {
            batch.append({kMove, {i, i % 3 == 0 ? QVariant() : QVariant(0.25 * i)}});
            if (i == count / 2)
                batch.append({kInsert, {i, u"a'b \"%1\""_s.arg(i), QVariant(), i % 2, QVariant()}});
        }
        for (int i = 0; i < count; ++i) {
            batch.append({whole, {1000 + i, 1.0}});
            batch.back().wholeRows = true;
            batch.append({kInsert, {100 + i, i % 2 ? QVariant(QString()) : QVariant(u"ç'%1"_s.arg(i)), QVariant(), 1, 2.5}});
        }
        Db().ExecBatch(batch);
        for (const BatchStatement& done : std::as_const(batch)) {
            EXPECT_EQ(done.rowsAffected, 1) << done.sql.toStdString();
            if (done.sql == kMove) {
                ASSERT_EQ(done.firstColumn.size(), 1);
                QSqlQuery q = Db().Exec(u"SELECT KASAID, TUTAR FROM HAREKET WHERE HAREKETID = ?"_s, {done.firstColumn.front()});
                ASSERT_TRUE(q.next());
                EXPECT_EQ(q.value(0).toInt(), done.params.at(0).toInt());
                EXPECT_EQ(q.value(1).isNull(), done.params.at(1).isNull());
                EXPECT_DOUBLE_EQ(q.value(1).toDouble(), done.params.at(1).toDouble());
            } else if (done.sql == whole) {
                ASSERT_EQ(done.rows.size(), 1u);
                EXPECT_EQ(done.rows.front().at(1).toInt(), done.params.at(0).toInt());
            }
        }
        EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM HAREKET"_s).toInt(), 2 * count);
        EXPECT_EQ(Kasa().size(), count + 1);
        EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM KASA WHERE ID = ?"_s, {count / 2}).toString(),
                  u"a'b \"%1\""_s.arg(count / 2));
        EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM KASA WHERE ID = 100"_s).toString(), u"ç'0"_s);
    }

    // Each row numbered after the rows before it.
    Db().Exec(u"DELETE FROM KASA"_s);
    QList<BatchStatement> numbered;
    for (int i = 0; i < 20; ++i)
        numbered.append({u"INSERT INTO KASA (ID, ADI) VALUES ((SELECT COALESCE(MAX(ID), 0) + 1 FROM KASA), ?)"_s,
                         {u"s%1"_s.arg(i)}});
    Db().ExecBatch(numbered);
    EXPECT_EQ(Db().Scalar(u"SELECT MAX(ID) FROM KASA"_s).toInt(), 20);

    // A duplicate key in the middle of a run.
    Db().Exec(u"DELETE FROM KASA"_s);
    Db().Exec(u"DELETE FROM HAREKET"_s);
    Db().Exec(kInsert, {7, u"var"_s, QVariant(), 0, 1.0});
    QList<BatchStatement> failing{{kMove, {1, 1.0}}};
    for (int i = 0; i < 21; ++i)
        failing.append({kInsert, {i, u"x"_s, QVariant(), 0, 1.0}});
    EXPECT_THROW(Db().ExecBatch(failing), EDatabaseError);
    EXPECT_EQ(Kasa().size(), 1);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM HAREKET WHERE KASAID = 1"_s).toInt(), 0);
    EXPECT_TRUE(failing.front().done);
}

// What an insert's RETURNING gives is what it wrote, whatever the insert: one row or
// several, the key or another column.
TEST_P(ExecBatchTest, AnInsertReturnsTheColumnsOfTheRowsItWrote)
{
    Db().Exec(kInsert, {7, u"yedi"_s, QVariant(), 1, 7.5});
    Db().Exec(kInsert, {8, u"sekiz"_s, QVariant(), 0, 8.5});
    struct Case
    {
        const char* name;
        QString sql;
        QVariantList params;
        // The (KASAID, TUTAR) of the rows written, in their order.
        QList<std::pair<int, double>> rows;
        bool returnsKey;
    };
    const std::vector<Case> cases{
        {"one row, its key", kMove, {1, 1.5}, {{1, 1.5}}, true},
        {"one row, another column", u"INSERT INTO HAREKET (KASAID, TUTAR) VALUES (?, ?) RETURNING TUTAR"_s, {2, 2.5},
         {{2, 2.5}}, false},
        {"two rows", u"INSERT INTO HAREKET (KASAID, TUTAR) VALUES (?, ?), (?, ?) RETURNING HAREKETID"_s,
         {3, 3.5, 4, 4.5}, {{3, 3.5}, {4, 4.5}}, true},
        {"rows of a select", u"INSERT INTO HAREKET (KASAID, TUTAR) SELECT ID, TUTAR FROM KASA RETURNING HAREKETID"_s,
         {}, {{7, 7.5}, {8, 8.5}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db().Exec(u"DELETE FROM HAREKET"_s);
        // Twice: the second run is the statement kept from the first.
        for (int run = 0; run < 2; ++run) {
            QList<BatchStatement> batch = Batch({{c.sql, c.params}});
            Db().ExecBatch(batch);
            const BatchStatement& done = batch.front();
            EXPECT_EQ(done.rowsAffected, c.rows.size());
            ASSERT_EQ(done.firstColumn.size(), c.rows.size());
            QList<std::pair<int, double>> returned;
            for (const QVariant& value : done.firstColumn) {
                if (!c.returnsKey) {
                    returned.append({c.rows.front().first, value.toDouble()});
                    continue;
                }
                QSqlQuery q = Db().Exec(u"SELECT KASAID, TUTAR FROM HAREKET WHERE HAREKETID = ?"_s, {value});
                ASSERT_TRUE(q.next()) << value.toLongLong();
                returned.append({q.value(0).toInt(), q.value(1).toDouble()});
            }
            std::sort(returned.begin(), returned.end());
            EXPECT_EQ(returned, c.rows);
        }
    }
}

// A failure part-way: the failing statement's own error, nothing of the batch kept, the
// statements after it not run, and the connection ready for the next batch.
TEST_P(ExecBatchTest, AFailurePartWayKeepsNothingAndNamesItsOwnStatement)
{
    Db().Exec(kInsert, {7, u"var"_s, QVariant(), 0, 1.0});
    const QString missingColumn = u"UPDATE KASA SET NOSUCHCOLUMN = ? WHERE ID = ?"_s;
    const struct
    {
        const char* name;
        bool inCallersTransaction;
        QString failing;
        QVariantList params;
        EDatabaseError::Constraint constraint;
    } cases[] = {
        {"a duplicate key", false, kInsert, {7, u"yine"_s, QVariant(), 0, 2.0}, EDatabaseError::Constraint::Unique},
        {"a missing column", false, missingColumn, {1, 7}, EDatabaseError::Constraint::MissingColumn},
        {"a duplicate key in the caller's transaction", true, kInsert, {7, u"yine"_s, QVariant(), 0, 2.0},
         EDatabaseError::Constraint::Unique},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<BatchStatement> batch = Batch({{kInsert, {8, u"önce"_s, QVariant(), 0, 3.0}},
                                             {kMove, {8, 4.0}},
                                             {c.failing, c.params},
                                             {kInsert, {9, u"sonra"_s, QVariant(), 0, 5.0}}});
        std::optional<TransactionScope> caller;
        if (c.inCallersTransaction)
            caller.emplace(Db());
        try {
            Db().ExecBatch(batch);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Statement);
            EXPECT_EQ(error.ConstraintOf(), c.constraint) << error.Detail().toStdString();
            EXPECT_TRUE(error.Statement().startsWith(c.failing.left(18))) << error.Statement().toStdString();
        }
        EXPECT_TRUE(batch.at(0).done);
        EXPECT_TRUE(batch.at(1).done);
        EXPECT_FALSE(batch.at(2).done);
        EXPECT_FALSE(batch.at(3).done);
        caller.reset();
        EXPECT_FALSE(Db().InTransaction());
        EXPECT_EQ(Kasa().size(), 1);
        EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM HAREKET"_s).toInt(), 0);
        // The connection goes on: the next batch writes.
        QList<BatchStatement> next = Batch({{kInsert, {10, u"sonraki"_s, QVariant(), 0, 6.0}}});
        Db().ExecBatch(next);
        Db().Exec(u"DELETE FROM KASA WHERE ID = 10"_s);
    }
}

// The statement hooks see every statement of a batch in order; a hook that throws stops the
// batch, its statements go back with the transaction, and the connection goes on.
TEST_P(ExecBatchTest, TheStatementHooksSeeEveryStatementAndMayStopTheBatch)
{
    QStringList will;
    QStringList executed;
    Db().OnWillExecute = [&](const QString& sql) { will.append(sql); };
    Db().OnExecuted = [&](const QString& sql, qint64) { executed.append(sql); };
    QList<BatchStatement> batch = Batch({{kInsert, {1, u"a"_s, QVariant(), 0, 1.0}},
                                         {u"SELECT COUNT(*) FROM KASA"_s, {}},
                                         {kMove, {1, 2.0}}});
    Db().ExecBatch(batch);
    EXPECT_EQ(will, (QStringList{kInsert, u"SELECT COUNT(*) FROM KASA"_s, kMove}));
    EXPECT_EQ(executed.size(), 3);
    EXPECT_EQ(batch.at(1).firstColumn.value(0).toInt(), 1);

    for (int stopAt = 1; stopAt <= 3; ++stopAt) {
        SCOPED_TRACE(stopAt);
        int seen = 0;
        Db().OnExecuted = [&](const QString&, qint64) {
            if (++seen == stopAt)
                throw ESystemError(u"bağlantı koptu"_s);
        };
        QList<BatchStatement> stopped = Batch({{kInsert, {2, u"b"_s, QVariant(), 0, 1.0}},
                                               {kMove, {2, 2.0}},
                                               {kInsert, {3, u"c"_s, QVariant(), 0, 1.0}}});
        EXPECT_THROW(Db().ExecBatch(stopped), ESystemError);
        Db().OnExecuted = nullptr;
        EXPECT_FALSE(Db().InTransaction());
        EXPECT_EQ(Kasa().size(), 1);
        EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM HAREKET"_s).toInt(), 1);
    }
    Db().OnWillExecute = nullptr;
    QList<BatchStatement> last = Batch({{kInsert, {4, u"d"_s, QVariant(), 0, 1.0}}});
    Db().ExecBatch(last);
    EXPECT_EQ(Kasa().size(), 2);
}

// A read of whole rows with its columns described gives the rows and the description the
// driver gives (SqlDialect::DescribeResult), whatever its shape: no parameters, a filter,
// a row limit, a star for columns, a view, calculated columns (typed by their first
// value), no row; and a star read after a column is added has that column.
TEST_P(ExecBatchTest, RowsReadWholeAndDescribedAreWhatTheDriverReadsAndDescribes)
{
    Db().Exec(u"CREATE TABLE DEGER (ID INT NOT NULL PRIMARY KEY, SAYI BIGINT, KUCUK SMALLINT, ORAN FLOAT, "
              u"TUTAR DECIMAL(18,2), ADI NVARCHAR(40), NOTU NTEXT, RESIM IMAGE, TARIH DATETIME, AKTIF BIT)"_s);
    Db().Exec(u"CREATE VIEW VDEGER AS SELECT ID, ADI, TUTAR * 2 AS CIFT, TARIH FROM DEGER"_s);
    const QString insert = u"INSERT INTO DEGER (ID, SAYI, KUCUK, ORAN, TUTAR, ADI, NOTU, RESIM, TARIH, AKTIF) "
                           u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    Db().Exec(insert, {1, qlonglong(9000000000), 7, 0.125, 12.5, u"Şişli Çığ 'Öğün' İı"_s, u"uzun not"_s,
                       QByteArray("\x00\x01\xff", 3), QDateTime(QDate(2026, 12, 14), QTime(21, 5, 30, 125)), true});
    Db().Exec(insert, {2, QVariant(), QVariant(), QVariant(), QVariant(), u""_s, QVariant(), QVariant(), QVariant(),
                       QVariant()});
    Db().Exec(insert, {3, -1, 0, -7.25, 0, QVariant(), u""_s, QByteArray("x"), QDate(2026, 12, 15), false});
    const QString all = u"SELECT ID, SAYI, KUCUK, ORAN, TUTAR, ADI, NOTU, RESIM, TARIH, AKTIF FROM DEGER"_s;
    const struct
    {
        const char* name;
        QString sql;
        QVariantList params;
    } cases[] = {
        {"no parameters", all + u" ORDER BY ID"_s, {}},
        {"a filter", all + u" WHERE ADI <> ? OR ADI IS NULL ORDER BY ID DESC"_s, {u"ğ"_s}},
        {"a row limit", u"SELECT TOP 2 * FROM DEGER ORDER BY ID DESC"_s, {}},
        {"a star for columns", u"SELECT * FROM DEGER WHERE ID >= ? ORDER BY ID"_s, {2}},
        {"a view", u"SELECT * FROM VDEGER ORDER BY ID"_s, {}},
        {"calculated columns",
         u"SELECT ID, ISNULL(ORAN, 0) * 2 AS IKI, ADI + 'x' AS EK, SAYI + 1 AS BIR FROM DEGER ORDER BY ID"_s, {}},
        {"calculated columns whose first value is null", u"SELECT SAYI + 1 AS BIR, ADI + 'x' AS EK FROM DEGER "
                                                          u"ORDER BY ID DESC"_s, {}},
        {"no row", u"SELECT ID, ADI, ORAN * 2 AS IKI FROM DEGER WHERE ID = ?"_s, {99}},
    };
    const auto check = [&](const QString& sql, const QVariantList& params) {
        std::vector<QVariantList> expected;
        std::vector<ResultColumn> described;
        QStringList names;
        {
            QSqlQuery q = Db().Exec(sql, params);
            described = DialectFor(Db()).DescribeResult(q);
            expected = DriverRows(Db(), q, names);
        }
        QList<BatchStatement> batch{{sql, params, true}};
        batch.front().describe = true;
        Db().ExecBatch(batch);
        const BatchStatement& read = batch.front();
        EXPECT_TRUE(read.done);
        ASSERT_EQ(read.described.size(), described.size());
        // The columns are named as the driver's record names them.
        EXPECT_EQ(read.columns, names);
        for (size_t col = 0; col < described.size(); ++col) {
            EXPECT_EQ(read.described[col].name, described[col].name) << col;
            EXPECT_EQ(read.described[col].type, described[col].type) << col;
            EXPECT_EQ(read.described[col].size, described[col].size) << col;
        }
        ExpectSameRows(read.rows, expected);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        check(c.sql, c.params);
    }
    // The same star read before and after its table changes.
    SCOPED_TRACE("a column added");
    check(u"SELECT * FROM DEGER ORDER BY ID"_s, {});
    Db().Exec(u"ALTER TABLE DEGER ADD YENI NVARCHAR(5)"_s);
    Db().Exec(u"UPDATE DEGER SET YENI = 'y' WHERE ID = 1"_s);
    check(u"SELECT * FROM DEGER ORDER BY ID"_s, {});
}

// Kept statements go with a change of tables and with the connection; a batch after them
// prepares its statements again, also in a new session of the server.
// A read kept prepared names its columns as the table names them now: a column renamed
// between two reads leaves the count as it was.
TEST_P(ExecBatchTest, ARowReadAgainNamesAColumnRenamedMeanwhile)
{
    Db().Exec(kInsert, {1, u"bir"_s, QVariant(), 1, 1.0});
    const auto columns = [&] {
        QList<BatchStatement> read{{u"SELECT * FROM KASA WHERE ID = ?"_s, {1}, true}};
        Db().ExecBatch(read);
        return read.front().columns;
    };
    const QStringList before = columns();
    ASSERT_TRUE(before.contains(u"ADI"_s, Qt::CaseInsensitive));
    EXPECT_EQ(columns(), before);
    Db().ExecNative(u"ALTER TABLE KASA RENAME COLUMN ADI TO UNVAN"_s);
    const QStringList after = columns();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_FALSE(after.contains(u"ADI"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(after.contains(u"UNVAN"_s, Qt::CaseInsensitive));
}

TEST_P(ExecBatchTest, StatementsArePreparedAgainAfterAChangeOfTablesOrANewSession)
{
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"nothing between", [] {}},
        {"a table made", [&] { Db().Exec(u"CREATE TABLE KASA2 (ID INT)"_s); }},
        {"the connection closed", [&] { Db().Close(); }},
        {"a column added", [&] { Db().Exec(u"ALTER TABLE KASA ADD NOTU NVARCHAR(10)"_s); }},
    };
    int id = 0;
    for (const auto& [name, between] : cases) {
        SCOPED_TRACE(name);
        between();
        ++id;
        QList<BatchStatement> batch = Batch({{kInsert, {id, u"x"_s, QVariant(), 0, 1.0}}, {kMove, {id, 1.0}}});
        Db().ExecBatch(batch);
        EXPECT_EQ(batch.at(1).firstColumn.size(), 1);
        EXPECT_EQ(Kasa().size(), id);
    }
}

// CommitWith ends the level with its statements: kept when they and the commit go through,
// nothing kept when a statement or the commit itself is refused, and the connection goes on;
// a statement hook that throws stops the commit.
TEST_P(ExecBatchTest, CommitWithEndsTheLevelWithItsStatements)
{
    // Checked at the commit: a reference to a missing row.
    Db().ExecNative(u"CREATE TABLE BAGLI (ID INT, KASAID INT REFERENCES KASA (ID) DEFERRABLE INITIALLY DEFERRED)"_s);
    Db().Exec(kInsert, {1, u"ilk"_s, QVariant(), 0, 1.0});
    const QString link = u"INSERT INTO BAGLI (ID, KASAID) VALUES (?, ?)"_s;
    const struct
    {
        const char* name;
        std::vector<std::pair<QString, QVariantList>> statements;
        bool refused;
        // The broken rule named, where the error of the statement names it.
        std::optional<EDatabaseError::Constraint> rule;
        bool inner; // in a level of the caller's
    } cases[] = {
        {"every statement and the commit go through",
         {{kInsert, {2, u"iki"_s, QVariant(), 1, 2.0}}, {kMove, {2, 2.0}}, {link, {1, 2}}},
         false,
         std::nullopt,
         false},
        {"a statement refused part-way",
         {{kInsert, {3, u"üç"_s, QVariant(), 1, 3.0}}, {kInsert, {1, u"yine"_s, QVariant(), 0, 1.0}}, {kMove, {3, 3.0}}},
         true,
         EDatabaseError::Constraint::Unique,
         false},
        {"the commit refused",
         {{kInsert, {4, u"dört"_s, QVariant(), 1, 4.0}}, {kMove, {4, 4.0}}, {link, {2, 99}}},
         true,
         std::nullopt,
         false},
        {"an inner level", {{kInsert, {5, u"beş"_s, QVariant(), 1, 5.0}}, {kMove, {5, 5.0}}}, false, std::nullopt, true},
        {"an inner level refused",
         {{kInsert, {6, u"altı"_s, QVariant(), 1, 6.0}}, {kInsert, {1, u"yine"_s, QVariant(), 0, 1.0}}},
         true,
         EDatabaseError::Constraint::Unique,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = Kasa();
        const int moves = Db().Scalar(u"SELECT COUNT(*) FROM HAREKET"_s).toInt();
        QStringList events;
        Db().OnTransaction = [&](TransactionEvent event, const EDatabaseError*) {
            events.append(event == TransactionEvent::Begin    ? u"begin"_s
                          : event == TransactionEvent::Commit ? u"commit"_s
                                                              : u"rollback"_s);
        };
        QList<BatchStatement> batch;
        for (const auto& [sql, params] : c.statements)
            batch.append({sql, params});
        std::optional<TransactionScope> outer;
        if (c.inner)
            outer.emplace(Db());
        try {
            TransactionScope scope(Db());
            scope.CommitWith(batch);
            EXPECT_FALSE(c.refused) << "no error";
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(c.refused) << error.Detail().toStdString();
            if (c.rule) {
                EXPECT_EQ(error.ConstraintOf(), *c.rule) << error.Detail().toStdString();
            }
        }
        EXPECT_EQ(Db().TransactionDepth(), c.inner ? 1 : 0);
        if (outer)
            outer->Commit();
        Db().OnTransaction = nullptr;
        // Only the outermost level is reported; the caller's is committed.
        EXPECT_EQ(events, (QStringList{u"begin"_s, c.refused && !c.inner ? u"rollback"_s : u"commit"_s}));
        // Read on a new session: what was committed is there for every terminal.
        Db().Close();
        if (c.refused) {
            EXPECT_EQ(Kasa(), before);
            EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM HAREKET"_s).toInt(), moves);
        } else {
            EXPECT_EQ(Kasa().size(), before.size() + 1);
            EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM HAREKET"_s).toInt(), moves + 1);
        }
    }
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM BAGLI"_s).toInt(), 1);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM BAGLI WHERE KASAID = 99"_s).toInt(), 0);

    for (int stopAt = 1; stopAt <= 2; ++stopAt) {
        SCOPED_TRACE(stopAt);
        const QStringList before = Kasa();
        int seen = 0;
        Db().OnExecuted = [&](const QString&, qint64) {
            if (++seen == stopAt)
                throw ESystemError(u"bağlantı koptu"_s);
        };
        QList<BatchStatement> stopped = Batch({{kInsert, {10 + stopAt, u"on"_s, QVariant(), 0, 1.0}},
                                               {kMove, {10 + stopAt, 1.0}}});
        {
            TransactionScope scope(Db());
            EXPECT_THROW(scope.CommitWith(stopped), ESystemError);
        }
        Db().OnExecuted = nullptr;
        EXPECT_FALSE(Db().InTransaction());
        EXPECT_EQ(Kasa(), before);
    }
}

KAVIX_BOTH_BACKENDS(ExecBatchTest);

} // namespace
