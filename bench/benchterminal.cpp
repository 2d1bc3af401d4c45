/*
 * Prepares a point-of-sale session and the tables a sale touches. A BenchTerminal writes
 * process-wide state (CompanyConnStr, Pos, FDM), so one process can hold one usable terminal at a
 * time; RunBenchOrWorker lets the same program act as a worker process for further ones.
 */
#include "benchterminal.h"

#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "possession.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "transactionscope.h"

#include <QCoreApplication>

#include <cstdio>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

BenchTerminal::BenchTerminal(const QString& connectionString)
{
    // Read when the main module first connects.
    CompanyConnStr = connectionString;
    BaseCurrency = u"TL"_s;
    // The reset comes before the assignments below so that it cannot undo them.
    ResetPosSession();
    Pos.CurrentDepartmentCode = u"01"_s;
    Pos.CurrentDepartmentName = u"Restoran"_s;
    Pos.CurrentWaiterCode = u"G1"_s;
    Pos.CurrentCashierCode = u"G1"_s;
    mFdm = std::make_unique<TFDM>(&mMain.DB);
    FDM = mFdm.get();
}

BenchTerminal::~BenchTerminal()
{
    // Cleared before the members are destroyed, so the global does not point at a deleted module.
    FDM = nullptr;
}

void CreateSaleTables(TSorvanaDB& db, const QStringList& groups, int products)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : {"SAYACLAR", "CONFIG", "ADISYON", "ADSSATIR", "STOK", "DEPART", "GARSON",
                                  "INDTANIM", "HHOUR", "UFIYAT", "CIN", "RES", "FOLYOISL", "GELIRGRUP", "CARIISL",
                                  "CARIISLEM", "JOQ_CARI", "KNO", "DOVIZISL", "MASALAR"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);
    TransactionScope scope(db);
    for (const QString& group : groups)
        db.Exec(u"INSERT INTO GELIRGRUP (KODU, ADI) VALUES (?, ?)"_s, {group, group});
    // `groups` must not be empty. With three groups, product 1 costs 6.0 and lands in groups[1],
    // while product 3 wraps round to groups[0].
    for (int id = 1; id <= products; ++id)
        db.Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ, GGRUP) VALUES (?, ?, ?, ?, 'Mamul', 'TL', ?)"_s,
                {id, u"K%1"_s.arg(id), u"Ürün %1"_s.arg(id), 5.0 + id, groups[id % groups.size()]});
    db.Exec(u"INSERT INTO DEPART (KODU, ADI) VALUES ('01', 'Restoran')"_s);
    db.Exec(u"INSERT INTO DEPART (KODU, ADI) VALUES ('090', 'Nakit')"_s);
    db.Exec(u"INSERT INTO GARSON (GKODU, GADI, GGRUPID) VALUES ('G1', 'Garson', 1)"_s);
    db.Exec(u"INSERT INTO CIN (KNO, ODANO, MADI1) VALUES (900, 'T9999', 'Cash')"_s);
    db.Exec(u"INSERT INTO RES (KNO, ODANO, MADI1, DURUM) VALUES (900, 'T9999', 'Cash', 'I')"_s);
    scope.Commit();
}

int RunBenchOrWorker(int argc, char** argv, const QString& workerFlag, int workerArguments,
                     const std::function<int(const QStringList& arguments)>& worker,
                     const std::function<void()>& measure)
{
    QCoreApplication app(argc, argv);
    BenchSite site;
    InitPointOfSaleProcess();
    const QStringList args = app.arguments();
    // The two extra entries are the program name and the flag: a worker with 2 arguments has 4 in
    // all, and mid(2) passes on just its own.
    if (args.size() == workerArguments + 2 && args[1] == workerFlag)
        return worker(args.mid(2));
    // Line buffering makes each figure appear as it is printed, even when the output goes to a
    // pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    measure();
    return 0;
}
