#include "zstock.h"

qint64 PostStockForBillType(TSorvanaDB& db, const StockPostingContext& context, const QString& type,
                            DepotSide side)
{
    (void)db;
    (void)context;
    (void)type;
    (void)side;
    return 0;
}

int PostStockMovements(TSorvanaDB& db, qint64 zId, const QString& dept, const QString& user,
                       const QString& branchCode)
{
    (void)db;
    (void)zId;
    (void)dept;
    (void)user;
    (void)branchCode;
    return 0;
}
