/*
 * Answers a settlement request with a refusal, shown on screen and returned in the outcome, and
 * supplies receipt numbers by department. The number function stands outside the service and needs
 * just a connection.
 */
#include "settlement.h"

#include "sqldialect.h"
#include "tfdm.h"
#include "tsorvanadb.h"

using namespace Qt::StringLiterals;

SettlementService::SettlementService(TFDM& dm, TSorvanaDB& db, SettlementPrompts& prompts,
                                     SettlementProbe* probe)
    : mDm(dm), mDb(db), mPrompts(prompts), mProbe(probe)
{}

SettlementOutcome SettlementService::Settle(const SettlementRequest&)
{
    // Taking a payment is not built yet: the bill stays open and untouched.
    SettlementOutcome outcome;
    outcome.refusal = u"Ödeme alma henüz yapılamıyor."_s;
    mDm.ShowPosMessage(outcome.refusal, false, 20, 0xFF0000);
    return outcome;
}

void SettlementService::MisafirLimitKontrolu() {}

void SettlementService::FisNoVer() {}

bool SettlementService::MisafirFolyosunaIsle()
{
    return false;
}

void SettlementService::PesinHesabaYaz() {}

bool SettlementService::OdenmezKontrolIsle()
{
    return false;
}

void SettlementService::CariHesabaIsle() {}

qint64 ReceiptNumberFor(TSorvanaDB& db, const QString& dept, qint64 currentFisNo)
{
    // A positive number is kept, so 42 stays 42 and no counter moves; 0 or below draws a new one.
    if (currentFisNo > 0)
        return currentFisNo;
    // The department is part of the counter's name, so each department has its own sequence.
    return DialectFor(db).DrawCounter(db, u"ADISYONFISNO"_s + dept);
}
