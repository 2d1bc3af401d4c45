/*
 * Keeps a room list and a payment draft, both empty at the start, and lends them to the screen by
 * const reference.
 */
#include "posodeme.h"

// The screen's rules are not built yet: the draft stays empty and nothing is settled.

PosOdemeController::PosOdemeController(TFDM& dm, TSorvanaDB& db) : mDm(dm), mDb(db) {}

void PosOdemeController::FormShow() {}

const QList<RoomEntry>& PosOdemeController::Rooms() const
{
    return mRooms;
}

const PaymentDraft& PosOdemeController::Draft() const
{
    return mDraft;
}

qint64 PosOdemeController::Total() const
{
    return 0;
}

void PosOdemeController::ShareButton(Share) {}

std::optional<QString> PosOdemeController::SetShareText(Share, const QString&)
{
    return QStringLiteral("Ödeme alma henüz yapılamıyor.");
}

void PosOdemeController::DBLMFCloseUp(qint64) {}

void PosOdemeController::btnOdaBulClick(const QString&) {}

bool PosOdemeController::BtnOkClick(SettlementPrompts&)
{
    return false;
}

void PosOdemeController::BitBtn2Click()
{
    // Assigning a fresh PaymentDraft resets the shares, the stay and the customer texts in one
    // step; mkno returns to 0.
    mDraft = {};
}
