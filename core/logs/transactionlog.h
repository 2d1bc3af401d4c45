#pragma once

class TFSDM;

// The diagnostic logs on the connections of the main data module.
//
// Transaction log, switched by TransLog / "Transaction Log Aktif" (default "0", read at
// every outermost begin on DB): the begin adds a TRANSACTION_LOG row in the setup database
// (UUID, PROGRAM, KULLANICI, BILGISAYAR, BASLANGIC), every statement run on DB while it is
// open adds a TRANSACTION_SQLS row (the same UUID, the statement text with its placeholders
// and every literal masked (MaskedStatement), never bound values, SAAT), and the commit or
// rollback closes
// it with BITIS, SONUC ("Commit" or "Rollback") and SONUC_LOG: the lines "Number : ",
// "Source : ", "Description : " and "SQLState : " of the error (the commit's or rollback's
// own, else for a rollback the last statement error of the transaction) as comma text.
// Savepoints open no row.
//
// Slow-statement log, on while SlowSqlLogActive: a statement of DBSetup that takes longer
// than SlowSqlMinSeconds becomes a LOG row written through DB (the setup database has no
// LOG table): ISLEM "SQLTEST", TABLE "UZUNZAMAN", KAYITNO "0", DEGISIKLIK "Sure (sn): "
// and the seconds, ICERIK1 the masked statement with ' turned into ".
//
// Neither log ever disturbs the work it records: its failures go to the error log. The
// statements the logs run themselves are never logged.

// Hooks both logs into module.DB and module.DBSetup; handlers already set there keep
// running. Start-up calls it once, after creating the main data module.
void InstallConnectionLogs(TFSDM& module);

// Reads Sistem / "UZUNSQL Log tutma aktif" (default "0") and "UZUNSQL logu icin alt limit
// (3 sn.)" (default "3", whole seconds; a value that is no whole number counts 3) into
// SlowSqlLogActive and SlowSqlMinSeconds. Start-up calls it once the company database is open.
void ReadSlowSqlLogSettings();
