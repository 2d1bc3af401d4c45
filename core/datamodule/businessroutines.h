#pragma once

#include <QDate>
#include <QString>

// Business rules shared by the whole system that work on the main data module's
// connection (FSDM->DB): the program date (the business day that the end-of-day report
// advances, kept as the one row of PTARIH) and the exchange rates of DOVIZISL. The
// balances and the detail-row routines are members of TFSDM.

// The program date. Today when ModuleNo is above 8 or ProgramDateActive is off; else the
// date of PTARIH. An empty PTARIH gets today's date (once, even when several terminals
// ask at the same time) with the audit row "SETPROGDATE". Throws when PTARIH cannot be
// read or written.
QDate GetProgramDate();
// Replaces the PTARIH row in one transaction, then reads Database.Ini again. A database
// error goes to HandleError, which ends the action.
void SetProgramDate(const QDate& date);

// The DOVIZISL column behind a rate type: "KUR1" … "KUR4" as they are, "KUR5", "KUR6"
// and "KUR7" for MBDOVSATIS, MBEFALIS and MBEFSATIS. An empty type means "KUR3"; one
// that does not begin with "KUR" means the standard rate type ("Sistem" / "Standart Kur
// Tipi", default "KUR3"). Empty for anything else.
QString ExchangeRateColumn(const QString& rateType);
// The rate of `currency` in the column of `rateType` on `date`; never 0. An empty
// currency gives 1. When there is no rate (no row, NULL or 0, or the table cannot be
// read), the local currency (LocalCurrency, "TL" when unset) gives 1 and any other currency shows
// "<code> dövizi için <date> tarihli kur bulunamadı." and ends the action (EAbort).
double GetExchangeRate(const QString& currency, const QString& rateType, const QDate& date);
