#pragma once

#include "appglobals.h"
#include "dbtest.h"
#include "dialogs.h"
#include "possession.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "settings.h"
#include "tabledefs.h"
#include "tfdm.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QSqlQuery>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

// A point-of-sale database test: the bill, product, waiter, counter and settings tables as
// the schema builds them on the main data module's connection, a fresh TFDM as FDM, the
// working values of a logged-in waiter, and every dialog answered from a script.
class PosTest : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTables({"SAYACLAR", "CONFIG", "USERD", "ADISYON", "ADSSATIR", "FISARSIV", "FSSTRARV", "STOK", "DEPART",
                      "GARSON", "INDTANIM", "HHOUR", "UFIYAT"});
        ConfigCacheClear();
        mDialogsScope = std::make_unique<DialogsScope>(mDialogs);
        ResetPosSession();
        Pos.CurrentDepartmentCode = QStringLiteral("01");
        Pos.CurrentWaiterCode = QStringLiteral("G0123456789ABCD");
        Pos.CurrentCashierCode = Pos.CurrentWaiterCode;
        Pos.CurrentWaiterName = QStringLiteral("Şükrü Işıkçı");
        Pos.DefaultRoomNo = QStringLiteral("T9999");
        Pos.DefaultBranchId = QStringLiteral("1");
        PrintBillKeepAtTable = false;
        // Products are priced in the base currency unless a test says otherwise.
        BaseCurrency = QStringLiteral("TL");
        Fsdm().DB.Exec(QStringLiteral("INSERT INTO DEPART (KODU, ADI) VALUES ('01', 'Restoran')"));
        Fsdm().DB.Exec(QStringLiteral("INSERT INTO GARSON (GKODU, GADI, GGRUPID) VALUES (?, ?, 1)"),
                       {Pos.CurrentWaiterCode, Pos.CurrentWaiterName});
        MakeFdm();
    }

    void TearDown() override
    {
        mFdm.reset();
        mDialogsScope.reset();
        ResetPosSession();
        ConfigCacheClear();
        FsdmTest::TearDown();
    }

    void MakeFdm()
    {
        mFdm = std::make_unique<TFDM>(&Fsdm().DB);
        FDM = mFdm.get();
    }

    // Builds the tables named, as the schema defines them, on the main connection.
    void CreateTables(std::initializer_list<std::string_view> names)
    {
        std::vector<const schema::TableDef*> tables;
        for (std::string_view name : names)
            tables.push_back(schema::FindTable(name));
        CreateTablesOfForm(tables, Fsdm().DB);
    }

    TFDM& Fdm() { return *mFdm; }
    TSorvanaDB& Main() { return Fsdm().DB; }
    ScriptedDialogs& Dialogs() { return mDialogs; }

    void AddProduct(int id, const QString& name, double price)
    {
        Main().Exec(QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ) VALUES (?, ?, ?, ?, "
                                   "'Mamul', 'TL')"),
                    {id, QStringLiteral("K%1").arg(id), name, price});
    }

    void SetConfig(const QString& section, const QString& key, const QString& value)
    {
        WriteConfig(section, key, value);
        ConfigCacheClear();
    }

    // An older site's bill tables, without the views of the day's and archived bills over
    // them (which keep a table from being dropped, or a column it reads, on PostgreSQL).
    void DropBillViews()
    {
        for (const schema::ViewDef& view : schema::Views())
            Main().ExecNative(QStringLiteral("DROP VIEW IF EXISTS ") +
                              Main().Dialect().QuoteName(QString::fromLatin1(view.name.data(), qsizetype(view.name.size()))));
        Main().ForgetSchema();
    }

    QVariant Scalar(const QString& sql, const QVariantList& params = {}) { return Main().Scalar(sql, params); }
    int Count(const QString& sql, const QVariantList& params = {}) { return Scalar(sql, params).toInt(); }

    // Another terminal on the same database.
    std::unique_ptr<TSorvanaDB> SecondConnection()
    {
        auto db = std::make_unique<TSorvanaDB>(QStringLiteral("DB2"));
        db->SetConnectionString(ConnectionStringFor(Catalog()));
        if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
            db->SetPassword(server->password);
        db->Open();
        return db;
    }

    // Appends a line of product `stokId` at `price` times `quantity` to the open bill.
    void AddLine(TFDM& fdm, int stokId, double price, double quantity = 1)
    {
        // A line needs its product: one the test did not add is made with this price.
        if (SQLLookup(QStringLiteral("SELECT COUNT(*) FROM STOK WHERE STOKID = ?"), Main(), {stokId}).toInt() == 0)
            AddProduct(stokId, QStringLiteral("Ürün %1").arg(stokId), price);
        TDDSet& lines = *fdm.tAdsSatir;
        lines.Append();
        lines.FieldByName(QStringLiteral("STOKID")).SetAsInteger(stokId);
        lines.FieldByName(QStringLiteral("BIRIMFIYAT")).SetAsFloat(price);
        lines.FieldByName(QStringLiteral("ADET")).SetAsFloat(quantity);
        lines.Post();
    }
    void AddLine(int stokId, double price, double quantity = 1) { AddLine(Fdm(), stokId, price, quantity); }

private:
    ScriptedDialogs mDialogs;
    std::unique_ptr<DialogsScope> mDialogsScope;
    std::unique_ptr<TFDM> mFdm;
};
