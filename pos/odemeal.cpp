/*
 * The handlers here leave the draft and the customer list as constructed, so Customers and Draft
 * return empty defaults, and the answers a caller sees are fixed: SetShareText refuses with a
 * message and BtnYazClick reports the bill as not settled.
 */
#include "odemeal.h"

// The screen's rules are not built yet: the draft stays empty and nothing is settled.

QString DigitStrip(const QString& text, const QString&)
{
    return text;
}

QString BillTypeFromCard(const QString&)
{
    return QStringLiteral("SATIS");
}

OdemeAlController::OdemeAlController(TFDM& dm, TSorvanaDB& db) : mDm(dm), mDb(db) {}

void OdemeAlController::FormShow() {}

bool OdemeAlController::ListMode() const
{
    return false;
}

const QList<CardRow>& OdemeAlController::Customers() const
{
    return mCustomers;
}

void OdemeAlController::btnNakitClick() {}

void OdemeAlController::btnKKClick() {}

void OdemeAlController::btnAcikClick() {}

bool OdemeAlController::CustomerPanelVisible() const
{
    return false;
}

void OdemeAlController::btnBulClick(const QString&) {}

void OdemeAlController::cbCariCloseUp(qint64) {}

void OdemeAlController::btnSecimiSilClick() {}

std::optional<QString> OdemeAlController::SetShareText(Share, const QString&)
{
    // Returning a text rather than nullopt tells the caller the typed amount was not taken,
    // whichever share it was.
    return QStringLiteral("Ödeme alma henüz yapılamıyor.");
}

bool OdemeAlController::BtnYazClick(SettlementPrompts&)
{
    return false;
}

const OdemeAlDraft& OdemeAlController::Draft() const
{
    return mDraft;
}
