#pragma once

#include <QString>

class TSorvanaDB;

// The counters of SAYACLAR (one row per name: TABLENAME and SIRANO, the next number to
// hand out), present in the company and the setup database. Key counters are named after
// tables and drawn by TDDSet::SayacBul; named document counters (ADISYON, ADISYONFISNO
// and the department, CARIEVRAKNO, DEPOFIS, TarananForm) are drawn here. A table's key
// counter and a document series of the same name share one row. Every draw takes and
// advances the number in one atomic step on the server (SqlDialect::DrawCounter), so two
// terminals never receive the same number.

// The next number of the counter `name` on `connection` (FSDM->DB when null), advancing
// it; a counter without a row, or with SIRANO NULL, starts at 1. A failure never gives a
// number: "Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(" + the error
// + ")" goes to HandleError, which logs or shows it and ends the action.
qint64 NextCounter(const QString& name, TSorvanaDB* connection = nullptr);

// Prepares a connection's counters after the table builder made SAYACLAR. The draw is a
// statement of the dialect on both backends, so there is no stored procedure to install;
// it only checks that the table is there and raises EDatabaseError when it is not.
void CreateCounterProcedure(TSorvanaDB* connection = nullptr);

// Moves the key counter of `table` (TDDSet::SayacBul's counter, keyed by `keyField`) past
// the highest key the table holds, in one UPDATE, so the next draw cannot repeat a key a
// row already has. A counter is never moved backwards; one without a row is left to the
// next draw, which starts after the highest key anyway. Table and field are checked
// against the catalogue. Throws EDatabaseError.
void RepairCounter(const QString& table, const QString& keyField, TSorvanaDB* connection = nullptr);
