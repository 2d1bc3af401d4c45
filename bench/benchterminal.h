#pragma once

#include "tfdm.h"
#include "tfsdm.h"

#include <QString>
#include <QStringList>

#include <functional>

// One terminal of the point of sale as the benches run it: the main data module on
// `connectionString` and the point of sale's, installed as FDM while the object lives, in a
// session of department "01" (Restoran) with waiter and cashier "G1" and prices in TL.
class BenchTerminal
{
public:
    explicit BenchTerminal(const QString& connectionString);
    ~BenchTerminal();
    BenchTerminal(const BenchTerminal&) = delete;
    BenchTerminal& operator=(const BenchTerminal&) = delete;

    TSorvanaDB& Db() { return mMain.DB; }
    TFDM& Fdm() { return *mFdm; }

private:
    TFSDM mMain;
    std::unique_ptr<TFDM> mFdm;
};

// The tables of a bill's life, from its opening to its settlement, with the rows a settlement
// needs: department "01", cash register "090", waiter "G1" and the cash folio 900 (room
// "T9999"); and `products` products, product n (from 1) costing 5 + n TL in the income group
// groups[n % groups.size()], each group a row of its own.
void CreateSaleTables(TSorvanaDB& db, const QStringList& groups, int products);

// The body of a bench whose terminals are this program started again with `workerFlag` and
// `workerArguments` more arguments: such a start runs `worker` on those arguments and ends
// with what it returns; any other runs `measure`. Either runs in a site folder of its own, with
// the point of sale's process values.
int RunBenchOrWorker(int argc, char** argv, const QString& workerFlag, int workerArguments,
                     const std::function<int(const QStringList& arguments)>& worker,
                     const std::function<void()>& measure);
