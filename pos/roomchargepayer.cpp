#include "roomchargepayer.h"

RoomChargePayerService::RoomChargePayerService(TSorvanaDB& db) : mDb(db) {}
BillBase RoomChargePayerService::ReadBillBase(qint64 counter) { BillBase b; b.counter = counter; return b; }
QString RoomChargePayerService::CleanCardText(const QString& raw) const { return raw.trimmed(); }
LookupResult RoomChargePayerService::KarttanOdaBul(const QString&, AccountChooser&, Payer&) { return LookupResult::NotFound; }
LookupResult RoomChargePayerService::OdadanOdaBul(const QString&, Payer&) { return LookupResult::NotFound; }
void RoomChargePayerService::BilgileriOkuveGoster(Payer&) {}
PricedDraft RoomChargePayerService::IndirimleriBulveUygula(const Payer&, const BillBase&) { return {}; }
std::vector<DiscountDefinition> RoomChargePayerService::LoadDiscountDefinitions() { return {}; }
