#pragma once

class TSorvanaDB;

// The balances of the accounts of CARI. An account's movements are the CARIISL rows that
// name it: as first account (CARIID) as written, as counter account (CARIID2) with debit
// and credit swapped, so one voucher takes an amount out of one account and into the
// other. Database errors reach the caller.

// Debit minus credit of `cariId` in the vouchers' currencies (DBORC, DALACAK).
double CurrencyBalance(TSorvanaDB& db, int cariId);
// Debit minus credit of `cariId` in local currency (BORC, ALACAK).
double LocalBalance(TSorvanaDB& db, int cariId);
// Whether any movement names `cariId`, on either side.
bool HasMovements(TSorvanaDB& db, int cariId);
// The total of the staff folio debits of `cariId` (FOLYOISL.BORC).
double FolioDebit(TSorvanaDB& db, int cariId);
