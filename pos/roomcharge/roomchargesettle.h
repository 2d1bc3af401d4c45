#pragma once

#include "settlement.h"

#include <QString>
#include <optional>

class QWidget;
class SignatureStore;
class TFDM;
class TSorvanaDB;

// What the room-charge screen charges: the bill, its shares and total (kuruş), the payer and
// the bill code it shows, and the payer and line changes the settlement is to write.
struct RoomChargeCharge
{
    qint64 billCounter = 0;
    SettlementShares shares;
    qint64 total = 0;
    QString tur, modano;
    bool print = true, linesByPerson = false;
    std::optional<PendingBillChanges> pending;
};

// The outcome of the checks before a room charge; on Refused the message was shown, on
// NeedsSignature the screen is to turn to its signature page (the message was shown).
enum class ChargeCheck
{
    Ok,
    Refused,
    NeedsSignature
};

// The card type known beforehand (a reversed bill's KKTURU) given without a dialog; when
// it is empty the cashier chooses with TFKKSec as usual.
class PresetCardType : public SettlementPrompts
{
public:
    // `parent` (not owned, may be null) is the window TFKKSec opens over.
    explicit PresetCardType(QString code, QWidget* parent = nullptr);
    std::optional<QString> ChooseCardType() override;

private:
    QString mCode;
    QWidget* mParent = nullptr;
};

// The charge half of the room-charge screen: the checks of its charge buttons and the charge
// itself through the settlement, without widgets.
class RoomChargeSettlement
{
public:
    // Nothing is owned; `probe` may be null.
    RoomChargeSettlement(TFDM& dm, TSorvanaDB& db, SettlementPrompts& prompts, const SignatureStore& signatures,
                         SettlementProbe* probe = nullptr);

    // The right, the shares against the total, the signature and the system folios, in that
    // order. A system folio charged to the room throws EAbort after the error box.
    ChargeCheck BtnYazChecks(const RoomChargeCharge& charge);
    // The document number rule, then the settlement under a wait form. Never throws.
    SettlementOutcome OdemeAlveYazdir(const RoomChargeCharge& charge);

private:
    TFDM& mDm;
    TSorvanaDB& mDb;
    SettlementPrompts& mPrompts;
    const SignatureStore& mSignatures;
    SettlementProbe* mProbe = nullptr;
};

// Charges the data module's open reversing bill (a cancellation's negative copy) with the
// shares and card type the canceller set on it, without the room-charge screen.
SettlementOutcome ChargeReversingBill(TFDM& dm, TSorvanaDB& db, bool linesByPerson);
