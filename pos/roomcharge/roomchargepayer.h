#pragma once

#include "eabort.h"
#include "roomchargediscounts.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

class TSorvanaDB;

// Who a room charge goes to: nobody yet, a guest in house, or an account card.
enum class PayerKind
{
    None,
    Guest,
    Account
};

// The labels the room-charge screen shows for a guest.
struct GuestLabels
{
    QString name, vip, board, agency, repeat, status, checkOut, dates, nationality;
};

// The payer of a room charge: the bill header's values it sets (TUR, MKNO, FKISINO, …), the
// labels and limits shown, and what its discounts are matched with.
struct Payer
{
    PayerKind kind = PayerKind::None;
    QString tur;
    QString fkisino = QStringLiteral("1");
    QString musteriKodu, musteriAdi, modano, modaadi;
    qint64 mkno = 0, musteriId = 0;
    std::optional<double> indOran; // the account's bill discount, percent
    GuestLabels labels;
    double limit = 0, limitMax = 0;
    DiscountContext context;
    bool allInclusive = false;
    bool costRepricing = false;
};

// One account card of a card number shared by several accounts.
struct AccountCard
{
    qint64 cariId = 0;
    QString unvani, kartTuru;
};

// Asks the user which of several accounts a card number means (TFHesapSec).
class AccountChooser
{
public:
    virtual ~AccountChooser() = default;
    // The chosen CARIID; none when the user closed the list without choosing.
    virtual std::optional<qint64> ChooseAccount(const QList<AccountCard>& cards) = 0;
};

// A payer the room charge refuses (folio locked, complimentary stay, …); the text is shown.
class ERoomChargeRefused : public ESystemError
{
public:
    using ESystemError::ESystemError;
};

enum class PayerLookup
{
    Found,
    NotFound,
    Cancelled
};

// The database side of the room charge's payer: finding the guest or account by card or room,
// reading its details, limits and refusals, and pricing the bill for it. Reads only; the
// settlement writes. Database errors escape as EDatabaseError.
class RoomChargePayerService
{
public:
    explicit RoomChargePayerService(TSorvanaDB& db);

    // The bill `counter` as written, header and lines.
    BillBase ReadBillBase(qint64 counter);
    // `raw` without the card reader's texts and surrounding blanks and line ends.
    QString CleanCardText(const QString& raw) const;
    // The guest whose key card is `card`, else the account card; Cancelled when several
    // accounts share the number and none was chosen.
    PayerLookup KarttanOdaBul(const QString& card, AccountChooser& chooser, Payer& out);
    // The stay in room `room`. NotFound leaves Message() = room + " Nolu Oda Yok !".
    PayerLookup OdadanOdaBul(const QString& room, Payer& out);
    // Labels, limits and discount context of the payer found; throws ERoomChargeRefused when
    // the payer may not be charged. Sets Pos.ChargeLimit, and Pos.ChargeLimitMax for a guest
    // or Pos.StaffFolioUpperLimit for an account.
    void BilgileriOkuveGoster(Payer& payer);
    // The bill priced for the payer: automatic discounts, all-inclusive zero prices, cost
    // prices and the manual discount. Reads the definitions once.
    PricedDraft IndirimleriBulveUygula(const Payer& payer, const BillBase& base);
    // The automatic discount definitions (INDTANIM rows with a sales-group list).
    std::vector<DiscountDefinition> LoadDiscountDefinitions();

    // The last lookup's note for the screen ("Oda Bulundu", " Nolu Oda Yok !", …).
    const QString& Message() const { return mMessage; }

private:
    TSorvanaDB& mDb;
    QString mMessage;
};
