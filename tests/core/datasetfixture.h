#pragma once

#include "dbtest.h"
#include "eabort.h"
#include "tdataset.h"
#include "tsorvanadb.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

// Database tests of the dataset engine: a STOK table with a few rows, helpers to open
// datasets on it and to read the table back past the dataset.
class DataSetFixture : public DbTest
{
protected:
    void CreateStok()
    {
        Db().Exec(QStringLiteral("CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(50), "
                                 "FIYAT FLOAT, TARIH DATETIME, AKTIF BIT, GRUPID INT)"));
    }

    void AddStok(int id, const QString& kodu, const QVariant& adi, const QVariant& fiyat = 10.0,
                 const QVariant& tarih = QDateTime(QDate(2024, 1, 2), QTime(10, 30)), int aktif = 1,
                 const QVariant& grupId = QVariant())
    {
        Db().Exec(QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI, FIYAT, TARIH, AKTIF, GRUPID) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {id, kodu, adi, fiyat, tarih, aktif, grupId});
    }

    // Three rows: S1 Elma 10, S2 Armut 20, S3 Kiraz 30.
    void SeedStok()
    {
        CreateStok();
        AddStok(1, QStringLiteral("S1"), QStringLiteral("Elma"), 10.0);
        AddStok(2, QStringLiteral("S2"), QStringLiteral("Armut"), 20.0);
        AddStok(3, QStringLiteral("S3"), QStringLiteral("Kiraz"), 30.0);
    }

    std::unique_ptr<TDataSet> Open(const QString& sql, TSorvanaDB* db = nullptr)
    {
        auto ds = std::make_unique<TDataSet>(db ? db : &Db());
        ds->SetCommandText(sql);
        ds->Open();
        return ds;
    }

    std::unique_ptr<TDataSet> OpenStok(TSorvanaDB* db = nullptr)
    {
        return Open(QStringLiteral("SELECT * FROM STOK ORDER BY STOKID"), db);
    }

    // Another connection to the same database, as a second terminal.
    std::unique_ptr<TSorvanaDB> SecondConnection()
    {
        auto db = std::make_unique<TSorvanaDB>(QStringLiteral("DB2"));
        db->SetConnectionString(ConnectionStringFor(Catalog()));
        if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
            db->SetPassword(server->password);
        db->Open();
        return db;
    }

    int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
    {
        return Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }

    QVariant StokValue(int id, const QString& column)
    {
        return Db().Scalar(QStringLiteral("SELECT %1 FROM STOK WHERE STOKID = ?").arg(column), {id});
    }

    // The values of one field over the visible rows, in order; leaves the dataset on its
    // last row.
    static QStringList Column(TDataSet& ds, const QString& field)
    {
        QStringList values;
        ds.First();
        while (!ds.Eof()) {
            values.append(ds.FieldByName(field).AsString());
            ds.Next();
        }
        return values;
    }

    // The message of the ESystemError `action` throws; empty when it throws none.
    template <typename Action>
    static QString ErrorOf(Action action)
    {
        try {
            action();
        } catch (const ESystemError& e) {
            return e.Message();
        }
        return {};
    }
};
