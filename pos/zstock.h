#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class TSorvanaDB;

// The Z's stock postings: one DEPOFIS voucher with its DEPOFISISL lines per department,
// bill type and depot side of the Z's set.

enum class DepotSide
{
    Y, // products with STOK.POSTURU = '1', out of DEPART.DEPOY
    I, // every other product, out of DEPART.DEPOI
};

struct StockPostingContext
{
    qint64 zId = 0;
    QString dept;        // the bills' department
    QVariant depotId;    // CDEPOID; null when the department has no depot on this side
    QString user;        // DEPOFIS.YETKILI
    QString branchCode;  // GSKODU and CSKODU
    QString voucherDept; // SDEPART
};

// Posts the voucher of one bill type and side; a draw of the "DEPOFIS" counter only when
// there are lines. Returns the voucher key, or 0 when there was nothing to post. Raises on
// any failure.
qint64 PostStockForBillType(TSorvanaDB& db, const StockPostingContext& context, const QString& type,
                            DepotSide side);

// Posts every type and side for each department of the Z's set (`dept` empty: all of them).
// Returns the number of vouchers written.
// `status` hears "<type>   Fişleri İşleniyor" before each type; it may be empty.
int PostStockMovements(TSorvanaDB& db, qint64 zId, const QString& dept, const QString& user,
                       const QString& branchCode, const std::function<void(const QString&)>& status = {});
