/*
 * Gives database tests a fresh schema, seed rows and helpers that read results back. Setup adds
 * the counter table to what the base fixture prepares; a test then creates the tables it needs
 * before it opens datasets on them. Datasets made here stay owned by the fixture and share its
 * connection unless another one is passed in. The readers for rows, counts and log entries query
 * the connection directly, so they show what reached the database and not what a dataset holds in
 * memory.
 */
#pragma once

#include "dbtest.h"
#include "scripteddialogs.h"
#include "sqldialect.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Database tests of TDDSet and TDDTransaction: the counter table, a STOK table, the
// change-row table LOG, datasets owned by the test, a second terminal and a record of the
// row writes.
class TDDSetFixture : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        // A skip or fatal failure raised in the base only leaves the base's own function, so it
        // has to be checked again here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(QStringLiteral(
            "CREATE TABLE SAYACLAR (TABLENAME NVARCHAR(50) NOT NULL PRIMARY KEY, SIRANO INT)"));
    }

    void TearDown() override
    {
        // The callback may still refer to a list local to the finished test, so it is detached
        // before anything else runs. A skipped test leaves the connection untouched.
        if (!IsSkipped())
            Db().OnExecuted = nullptr;
        // Datasets hold a pointer to the connection, so they are destroyed before the base tears
        // down.
        mDataSets.clear();
        FsdmTest::TearDown();
    }

    // Records the row writes the connection runs from now on, each as its verb and table
    // ("INSERT STOK"), leaving out the tables not named in `tables`.
    void RecordWrites(QStringList& into, const QStringList& tables)
    {
        // `into` is captured by reference and must outlive the recording; `tables` is copied.
        Db().OnExecuted = [&into, tables](const QString& sql, qint64) {
            const QStringList words = sql.simplified().split(QLatin1Char(' '));
            if (words.size() < 3)
                return;
            // "INSERT INTO STOK (...)" has its table in the third word, "UPDATE STOK SET ..." in
            // the second. Other verbs leave the name empty.
            const QString verb = words[0].toUpper();
            QString table;
            if (verb == QLatin1String("INSERT") || verb == QLatin1String("DELETE"))
                table = words[2];
            else if (verb == QLatin1String("UPDATE"))
                table = words[1];
            // The name is upper-cased before a case-sensitive lookup, so `tables` must hold
            // upper-case names.
            table = table.remove(QLatin1Char('"')).toUpper();
            if (tables.contains(table))
                into.append(verb + QLatin1Char(' ') + table);
        };
    }

    void CreateStok()
    {
        Db().Exec(QStringLiteral(
            "CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(50), "
            "FIYAT FLOAT, GIDER FLOAT, TARIH DATETIME, AKTIF BIT, GRUPID INT, SUBEID INT, NOTLAR NTEXT, "
            "ADD_USERID INT, ADD_DATE DATETIME, EDIT_USERID INT, EDIT_DATE DATETIME)"));
    }

    void AddStok(int id, const QString& kodu, const QString& adi, double fiyat, int grup = 1)
    {
        // AKTIF is fixed at 1; columns not listed, such as GIDER and TARIH, stay NULL.
        Db().Exec(QStringLiteral(
                      "INSERT INTO STOK (STOKID, KODU, ADI, FIYAT, AKTIF, GRUPID) VALUES (?, ?, ?, ?, 1, ?)"),
                  {id, kodu, adi, fiyat, grup});
    }

    // S1 Elma 10 (group 1), S2 Armut 20 (group 1), S3 Kiraz 30 (group 2).
    void SeedStok()
    {
        CreateStok();
        AddStok(1, QStringLiteral("S1"), QStringLiteral("Elma"), 10);
        AddStok(2, QStringLiteral("S2"), QStringLiteral("Armut"), 20);
        AddStok(3, QStringLiteral("S3"), QStringLiteral("Kiraz"), 30, 2);
    }

    void CreateLog()
    {
        Db().Exec(
            QStringLiteral("CREATE TABLE LOG (LOGID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, TARIH DATETIME, "
                           "SAAT NVARCHAR(11), "
                           "[USER] NVARCHAR(15), ISLEM NVARCHAR(50), [TABLE] NVARCHAR(50), ICERIK1 NTEXT, "
                           "KAYITNO NVARCHAR(25), DEGISIKLIK NVARCHAR(100))"));
    }

    struct LogRow
    {
        QString user, islem, table, kayitNo, degisiklik, icerik;
        QDate tarih;
    };

    QList<LogRow> LogRows()
    {
        QList<LogRow> rows;
        QSqlQuery q = Db().Exec(
            QStringLiteral("SELECT [USER], ISLEM, [TABLE], KAYITNO, DEGISIKLIK, ICERIK1, TARIH FROM LOG "
                           "ORDER BY LOGID"));
        // The values fill LogRow by position, so the SELECT list must keep the order of its
        // fields. The first ten characters of TARIH are the ISO date, which drops the time of day.
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                         QDate::fromString(q.value(6).toString().left(10), Qt::ISODate)});
        return rows;
    }

    TDDSet& Make(const QString& table, TSorvanaDB* db = nullptr)
    {
        // Holding each dataset by pointer keeps earlier returned references valid when the vector
        // grows.
        mDataSets.push_back(std::make_unique<TDDSet>(db ? db : &Db()));
        TDDSet& ds = *mDataSets.back();
        ds.eTableName = table;
        return ds;
    }

    TDDSet& OpenStok(const QString& order = QStringLiteral("STOKID"))
    {
        TDDSet& ds = Make(QStringLiteral("STOK"));
        ds.eOrder = order;
        ds.Open();
        return ds;
    }

    std::unique_ptr<TSorvanaDB> Terminal()
    {
        auto db = std::make_unique<TSorvanaDB>(QStringLiteral("DB2"));
        db->SetConnectionString(ConnectionStringFor(Catalog()));
        // The password is set separately, before opening, and only when the tests run against a
        // Postgres server.
        if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
            db->SetPassword(server->password);
        db->Open();
        return db;
    }

    QVariant Stok(int id, const QString& column)
    {
        // A column name cannot be a bound parameter, so it is put into the text; the id is bound.
        return Db().Scalar(QStringLiteral("SELECT %1 FROM STOK WHERE STOKID = ?").arg(column), {id});
    }

    int Count(const QString& table)
    {
        return Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }

    static QStringList Column(TDataSet& ds, const QString& field)
    {
        QStringList values;
        // Walks the dataset's own cursor, which is left at the end afterwards.
        ds.First();
        while (!ds.Eof()) {
            values.append(ds.FieldByName(field).AsString());
            ds.Next();
        }
        return values;
    }

    QList<TableColumn> Columns(const QString& table) { return DialectFor(Db()).Columns(Db(), table); }

    static int SizeOf(const QList<TableColumn>& columns, const QString& name)
    {
        for (const TableColumn& c : columns) {
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return c.size;
        }
        // No column has this size, so a missing column can't pass for a real one.
        return -100;
    }

    ScriptedDialogs mDialogs;
    // Declared after mDialogs because it is built from it, and so also destroyed first.
    DialogsScope mScope{mDialogs};
    std::vector<std::unique_ptr<TDDSet>> mDataSets;
};
