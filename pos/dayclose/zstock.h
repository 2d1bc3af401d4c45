#pragma once

#include <QString>

#include <functional>

class TSorvanaDB;

// The Z's stock postings: one DEPOFIS voucher with its DEPOFISISL lines per department,
// bill type and depot side of the Z's set.

// Posts every type and side for each department of the Z's set (`dept` empty: all of them,
// bills without a department under ""), from one reading of the set's totals.
// Returns the number of vouchers written.
// `status` hears "<type>   Fişleri İşleniyor" before each type; it may be empty.
int PostStockMovements(TSorvanaDB& db, qint64 zId, const QString& dept, const QString& user,
                       const QString& branchCode, const std::function<void(const QString&)>& status = {});
