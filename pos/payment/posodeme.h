#pragma once

#include "settlement.h"
#include "typedsettings.h"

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
// Nothing reaches the bill before "&Ödeme Al" has passed its checks.
class PosOdemeController
{
public:
    // `dm` and `db` are not owned.
    PosOdemeController(TFDM& dm, TSorvanaDB& db);

    // Reads the room list and starts the draft from the open bill; with
    // PosOdemeSettings::TotalOnRoom the whole total is on the room share.
    void FormShow();
    const QList<RoomEntry>& Rooms() const;
    const PaymentDraft& Draft() const;
    // The bill's TOPLAM in kuruş.
    qint64 Total() const;
    // The total less the draft's shares, in kuruş (RemainingToPay).
    qint64 Remaining() const;

    enum class Share
    {
        Nakit,
        KKarti,
        Bilet,
        Kredi
    };
    // The draft's share in kuruş.
    qint64 ShareValue(Share share) const;
    // The whole total on `share`, the other shares 0.
    void ShareButton(Share share);
    // The typed share (empty is 0); the refusal text (draft unchanged) when it is not an
    // amount with at most two decimals.
    std::optional<QString> SetShareText(Share share, const QString& text);
    // The room of stay `kno` chosen from the list; nothing for a stay CIN does not hold.
    void DBLMFCloseUp(qint64 kno);
    // The room or customer of card `cardNo`; nothing for an empty number. An unknown card is
    // shown as an error (EAbort) and the draft stays as it was.
    void btnOdaBulClick(const QString& cardNo);

    // How "&Ödeme Al" ended.
    enum class Result
    {
        Settled,  // the bill is settled, printed and closed
        Stopped,  // refused with a message, or the settlement stopped; the bill stays open
        NeedsRoom // an open share without a room: the room list wants the focus
    };
    // Checks the debt limit (ShowError), the shares and the room, writes the draft to the bill
    // with PostBill and settles it.
    Result BtnOkClick(SettlementPrompts& prompts);
    // Drops the draft; the bill stays as it was.
    void BitBtn2Click();

private:
    void FillRoom(qint64 kno, const QString& room, const QString& guest);
    void CheckDebtLimit(qint64 total);
    void WriteDraft();

    TFDM& mDm;
    TSorvanaDB& mDb;
    QList<RoomEntry> mRooms;
    PaymentDraft mDraft;
};

// A share as the share fields show it: kuruş with a decimal comma and no grouping ("1234,50").
QString ShareText(qint64 kurus);

// The settings of the POS payment screen: its opening shares, where "Oda Bul" looks and the
// debt limit.
namespace PosOdemeSettings {

namespace Keys {
extern const Settings::Switch TotalOnRoom;
extern const Settings::Switch CardsAreCustomers;
extern const Settings::Switch DebtLimitCheck;
} // namespace Keys

// "Otel"/"Ödeme Al Ekranında Toplam Kredide Olsun": the screen opens with the whole total on
// the room share.
bool TotalOnRoom();
// "Entegrasyon"/"Otel/Restoran (0/1)": "Oda Bul" looks the card up among the customer cards
// (JOQ_CARI) rather than the guests' cards (REZKISI).
bool CardsAreCustomers();
// "Otel"/"Hesap Limiti KOntrol": the room's folio balance plus the bill may not pass the
// stay's limit (CIN.HLIMITI).
bool DebtLimitCheck();

} // namespace PosOdemeSettings
