#pragma once

#include "settlement.h"

#include <QList>
#include <QString>
#include <optional>

class TFDM;
class TSorvanaDB;

// What the POS payment screen collects before it writes anything to the bill: the shares in
// kuruş and the room or customer charged.
struct PaymentDraft
{
    SettlementShares shares;
    qint64 mkno = 0;
    QString musteriKodu, modano, modaadi, fkisino;
};

// One in-house room of the room list: the stay (CIN.KNO) and its caption.
struct RoomEntry
{
    qint64 kno = 0;
    QString caption, room, guest;
};

// The POS payment screen without its window: the room list, the share buttons and fields, the
// room search and "&Ödeme Al", which writes the draft to the data module's bill and settles it.
class PosOdemeController
{
public:
    // `dm` and `db` are not owned.
    PosOdemeController(TFDM& dm, TSorvanaDB& db);

    void FormShow();
    const QList<RoomEntry>& Rooms() const;
    const PaymentDraft& Draft() const;
    // The bill's TOPLAM in kuruş.
    qint64 Total() const;

    enum class Share
    {
        Nakit,
        KKarti,
        Bilet,
        Kredi
    };
    // The whole total on `share`, the other shares 0.
    void ShareButton(Share share);
    // The typed share; the refusal text (draft unchanged) when it is not a valid amount.
    std::optional<QString> SetShareText(Share share, const QString& text);
    // The room of stay `kno` chosen from the list.
    void DBLMFCloseUp(qint64 kno);
    // The room or customer of card `cardNo`; an unknown card is shown as an error.
    void btnOdaBulClick(const QString& cardNo);
    // Checks, writes the draft to the bill and settles it; true when the bill is settled.
    bool BtnOkClick(SettlementPrompts& prompts);
    // Drops the draft; the bill stays as it was.
    void BitBtn2Click();

private:
    TFDM& mDm;
    TSorvanaDB& mDb;
    QList<RoomEntry> mRooms;
    PaymentDraft mDraft;
};
