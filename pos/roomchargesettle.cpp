#include "roomchargesettle.h"

#include "signaturestore.h"

#include <utility>

PresetCardType::PresetCardType(QString code, QWidget* parent) : mCode(std::move(code)), mParent(parent) {}

std::optional<QString> PresetCardType::ChooseCardType()
{
    return mCode;
}

RoomChargeSettlement::RoomChargeSettlement(TFDM& dm, TSorvanaDB& db, SettlementPrompts& prompts,
                                           const SignatureStore& signatures, SettlementProbe* probe)
    : mDm(dm), mDb(db), mPrompts(prompts), mSignatures(signatures), mProbe(probe)
{
}

ChargeCheck RoomChargeSettlement::BtnYazChecks(const RoomChargeCharge&)
{
    return ChargeCheck::Refused;
}

SettlementOutcome RoomChargeSettlement::OdemeAlveYazdir(const RoomChargeCharge&)
{
    return {};
}

SettlementOutcome ChargeReversingBill(TFDM&, TSorvanaDB&, bool)
{
    return {};
}
