/*
 * Lets the user split a bill between cash, card, ticket and room account, and keeps that split in
 * a draft until payment is confirmed. FormShow fills the room list and starts the draft, the
 * share, room and card handlers change it in memory, and BtnOkClick checks it, posts it to the
 * data module's bill and hands over to SettlementService. Shares are held as whole kuruş between
 * reading the fields and writing them back, so sums compare exactly. FormShow has to run first for
 * a bill, since it replaces whatever an earlier one left in the draft.
 */
#include "posodeme.h"

#include "billtotals.h"
#include "dialogroutines.h"
#include "displayformat.h"
#include "possession.h"
#include "tddset.h"
#include "textutils.h"
#include "tfdm.h"
#include "tfield.h"
#include "tfmain.h"
#include "tsorvanadb.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kKurusDecimals = 2;
// ADISYON.MODANO and ADISYON.MODAADI.
constexpr int kRoomLength = 15;
constexpr int kGuestLength = 50;
// The caption of a room: room number, the first characters of the card and of the guest.
constexpr int kCaptionCardLength = 3;
constexpr int kCaptionGuestLength = 20;

const QString kCashFolioRoom = u"T9999"_s;
const QString kUnknownCard = u"Kart No Tanımlı Değil"_s;
const QString kSharesDiffer = u"Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! "_s;
const QString kRoomWanted = u"Açık Hesap Varsa Müşteri Hesaplarından Biri Seçilmelidir ! "_s;
const QString kTooManyDecimals = u"Tutar en fazla iki ondalık hane alabilir."_s;
const QString kNotAnAmount = u"Geçersiz tutar."_s;

// Turns whole kuruş back into the decimal a bill field takes: 1999 becomes 19.99.
double Amount(qint64 kurus)
{
    return RoundToDecimals(double(kurus) / 100.0, kKurusDecimals);
}

qint64 Kurus(const TField& field)
{
    return MinorUnits(field.AsFloat(), kKurusDecimals);
}

// The draft's share a button or field stands for.
qint64 SettlementShares::*ShareField(PosOdemeController::Share share)
{
    using Share = PosOdemeController::Share;
    // The result is a pointer to a member, so one choice serves both reading and writing through
    // .*; Kredi leaves the switch and takes the open share below, which also gives the function a
    // return on every path.
    switch (share) {
    case Share::Nakit:
        return &SettlementShares::cash;
    case Share::KKarti:
        return &SettlementShares::card;
    case Share::Bilet:
        return &SettlementShares::ticket;
    case Share::Kredi:
        break;
    }
    return &SettlementShares::open;
}

} // namespace

namespace PosOdemeSettings {

namespace Keys {
// clang-format off
const Settings::Switch TotalOnRoom{u"Otel"_s, u"Ödeme Al Ekranında Toplam Kredide Olsun"_s, u"1"_s};
const Settings::Switch CardsAreCustomers{u"Entegrasyon"_s, u"Otel/Restoran (0/1)"_s, u"1"_s};
const Settings::Switch DebtLimitCheck{u"Otel"_s, u"Hesap Limiti KOntrol"_s, u"0"_s};
// clang-format on
} // namespace Keys

bool TotalOnRoom()
{
    return Settings::Value(Keys::TotalOnRoom);
}
bool CardsAreCustomers()
{
    return Settings::Value(Keys::CardsAreCustomers);
}
bool DebtLimitCheck()
{
    return Settings::Value(Keys::DebtLimitCheck);
}

} // namespace PosOdemeSettings

QString ShareText(qint64 kurus)
{
    return FormatFloat(u"0.00"_s, Amount(kurus));
}

// Keeps references, so both objects have to outlive the controller.
PosOdemeController::PosOdemeController(TFDM& dm, TSorvanaDB& db) : mDm(dm), mDb(db) {}

void PosOdemeController::FormShow()
{
    // FormShow may run again on the same controller; without this the rooms would be appended a
    // second time.
    mRooms.clear();
    // The system folios (the cash folio "T9999" and its kind) are no rooms to charge.
    mDb.ExecRead(u"SELECT KNO, ODANO, PAN, MADI1 FROM CIN WHERE ODANO NOT LIKE 'T99%' ORDER BY ODANO"_s, QVariantList{},
                 [this](QSqlQuery& q) {
                     while (q.next()) {
                         // Room 101 with card 54321 and guest GUEST gets the caption
                         // 101_543_GUEST; without a card it is 101__GUEST. The uncut guest name
                         // stays in entry.guest.
                         RoomEntry entry;
                         entry.kno = q.value(0).toLongLong();
                         entry.room = q.value(1).toString();
                         entry.guest = q.value(3).toString();
                         // A stay without a card still has its caption.
                         entry.caption = entry.room + u'_' + q.value(2).toString().left(kCaptionCardLength) + u'_' +
                                         entry.guest.left(kCaptionGuestLength);
                         mRooms.append(entry);
                     }
                 });

    // Starts from empty, so without an open bill the draft holds no payer and no shares from the
    // bill before.
    mDraft = {};
    const TDDSet& bill = *mDm.tAdisyon;
    if (bill.Active() && !bill.IsEmpty()) {
        mDraft.shares.cash = Kurus(bill.FieldByName(u"ONAKIT"_s));
        mDraft.shares.card = Kurus(bill.FieldByName(u"OKK"_s));
        mDraft.shares.ticket = Kurus(bill.FieldByName(u"OTICKET"_s));
        mDraft.shares.open = Kurus(bill.FieldByName(u"OACIK"_s));
        // The key arrives as a floating value; rounding instead of truncating keeps a value just
        // below 4711 from becoming 4710.
        mDraft.mkno = qRound64(bill.FieldByName(u"MKNO"_s).AsFloat());
        mDraft.musteriKodu = bill.FieldByName(u"MUSTERIKODU"_s).AsString();
        mDraft.modano = bill.FieldByName(u"MODANO"_s).AsString();
        mDraft.modaadi = bill.FieldByName(u"MODAADI"_s).AsString();
        mDraft.fkisino = bill.FieldByName(u"FKISINO"_s).AsString();
    }
    // Runs after the stored shares are read, so the setting has the last word on the open share.
    // Total() is 0 without an open bill.
    if (PosOdemeSettings::TotalOnRoom())
        mDraft.shares.open = Total();
}

const QList<RoomEntry>& PosOdemeController::Rooms() const
{
    return mRooms;
}

const PaymentDraft& PosOdemeController::Draft() const
{
    return mDraft;
}

// Worked out from the draft at each call, so it follows every change of a share at once.
qint64 PosOdemeController::Remaining() const
{
    return RemainingToPay(mDraft.shares, Total());
}

qint64 PosOdemeController::Total() const
{
    const TDDSet& bill = *mDm.tAdisyon;
    // A missing or empty bill counts as a total of 0, so callers need no check of their own before
    // asking.
    if (!bill.Active() || bill.IsEmpty())
        return 0;
    return Kurus(bill.FieldByName(u"TOPLAM"_s));
}

qint64 PosOdemeController::ShareValue(Share share) const
{
    return mDraft.shares.*ShareField(share);
}

void PosOdemeController::ShareButton(Share share)
{
    // Clearing first drops what was typed into the other shares: with a total of 5000 kuruş and
    // 2000 typed as cash, choosing KKarti leaves card 5000 and cash 0.
    mDraft.shares = {};
    mDraft.shares.*ShareField(share) = Total();
}

std::optional<QString> PosOdemeController::SetShareText(Share share, const QString& text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        mDraft.shares.*ShareField(share) = 0;
        return std::nullopt;
    }
    // Parsed before the draft is touched, so refused text leaves the former share in place.
    const std::optional<qint64> value = ParseShare(typed);
    if (!value) {
        // A number with a third decimal is told apart from text that is no amount at all.
        static const QRegularExpression number(u"^[+-]?\\d+[.,]\\d+$"_s);
        // The pattern does not count decimals itself and relies on ParseShare having refused the
        // text. A refused 12,345 matches and is answered with the decimals message; 12a does not
        // match and is called no amount.
        return number.match(typed).hasMatch() ? kTooManyDecimals : kNotAnAmount;
    }
    mDraft.shares.*ShareField(share) = *value;
    return std::nullopt;
}

// Shared by the room list and the guest card search, so both set the same payer fields. The
// customer code is the stay number as text, and room and guest are cut to 15 and 50 characters for
// the bill's columns.
void PosOdemeController::FillRoom(qint64 kno, const QString& room, const QString& guest)
{
    mDraft.mkno = kno;
    mDraft.musteriKodu = QString::number(kno);
    mDraft.modano = room.left(kRoomLength);
    mDraft.modaadi = guest.left(kGuestLength);
    mDraft.fkisino = u"1"_s;
}

void PosOdemeController::DBLMFCloseUp(qint64 kno)
{
    if (kno <= 0)
        return;
    // The stay is read from CIN again instead of taken from mRooms, so a room or guest changed
    // since the list was loaded is charged under its present data.
    std::optional<std::pair<QString, QString>> stay;
    mDb.ExecRead(u"SELECT ODANO, MADI1 FROM CIN WHERE KNO = ?"_s, {kno}, [&stay](QSqlQuery& q) {
        if (q.next())
            stay = std::pair{q.value(0).toString(), q.value(1).toString()};
    });
    if (stay)
        FillRoom(kno, stay->first, stay->second);
}

void PosOdemeController::btnOdaBulClick(const QString& cardNo)
{
    // A card reader typing as a keyboard may end the number with a blank or a line break.
    const QString card = cardNo.trimmed();
    if (card.isEmpty())
        return;
    if (PosOdemeSettings::CardsAreCustomers()) {
        const QVariant code = mDb.Scalar(u"SELECT KODU FROM JOQ_CARI WHERE KARTNO = ?"_s, {card});
        if (!code.isValid() || code.isNull())
            ShowError(kUnknownCard);
        // Reached with a known card only, because ShowError leaves with EAbort; up to here the
        // draft is untouched.
        mDraft.musteriKodu = code.toString();
        mDraft.fkisino = u"1"_s;
        // A customer is no room: a room chosen before must not be charged for this bill.
        mDraft.mkno = 0;
        mDraft.modano = Pos.DefaultRoomNo;
        mDraft.modaadi.clear();
        return;
    }
    struct Stay
    {
        qint64 kno;
        QString room, guest;
    };
    std::optional<Stay> stay;
    // Should a card match several stays, the order makes the first row the one with the lowest
    // KNO, so the choice is repeatable.
    mDb.ExecRead(u"SELECT KNO, ODANO, MADI1 FROM CIN WHERE KNO IN (SELECT KNO FROM REZKISI WHERE MKARTNO = ?) "
                 u"ORDER BY KNO"_s,
                 {card}, [&stay](QSqlQuery& q) {
                     if (q.next())
                         stay = Stay{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
                 });
    if (!stay)
        ShowError(kUnknownCard);
    // stay holds a value here, since the empty case has left through ShowError.
    FillRoom(stay->kno, stay->room, stay->guest);
}

// Adds the whole bill to the folio balance and compares in kuruş. A balance of 900.00 and a bill
// of 150.00 make 105000, above a limit of 1000.00 (100000), and ShowError ends the payment;
// reaching the limit exactly passes.
void PosOdemeController::CheckDebtLimit(qint64 total)
{
    if (!PosOdemeSettings::DebtLimitCheck() || mDraft.modano == kCashFolioRoom)
        return;
    // The stay's key is MKNO, a number; the customer code may hold a customer card's code.
    const double folio = mDb.Scalar(u"SELECT ISNULL(SUM(BORC), 0) FROM FOLYOISL WHERE KISINO <> 'A' AND FOLYONO = ?"_s,
                                    {mDraft.mkno})
                             .toDouble();
    const double limit = mDb.Scalar(u"SELECT MAX(HLIMITI) FROM CIN WHERE KNO = ?"_s, {mDraft.mkno}).toDouble();
    const qint64 balance = MinorUnits(folio, kKurusDecimals) + total;
    if (MinorUnits(limit, kKurusDecimals) >= balance)
        return;
    const QString picture = u"#,##0.00"_s;
    ShowError(u"DİKKAT Borç Limiti Aşılmıştır  :"_s + u'\n' + u" Bakiye= "_s + FormatFloat(picture, Amount(balance)) +
              u" Limit= "_s + FormatFloat(picture, limit));
}

void PosOdemeController::WriteDraft()
{
    TDDSet& bill = *mDm.tAdisyon;
    // A bill already being edited or inserted keeps that state and its unposted changes; Edit is
    // needed from browsing only.
    if (bill.State() == dsBrowse)
        bill.Edit();
    const auto setAmount = [&bill](const QString& name, qint64 kurus) {
        bill.FieldByName(name).SetAsFloat(Amount(kurus));
    };
    setAmount(u"ONAKIT"_s, mDraft.shares.cash);
    setAmount(u"OKK"_s, mDraft.shares.card);
    setAmount(u"OTICKET"_s, mDraft.shares.ticket);
    // This screen has no second and third ticket: what the shares pay is the four above.
    setAmount(u"OTICKET2"_s, 0);
    setAmount(u"OTICKET3"_s, 0);
    setAmount(u"OACIK"_s, mDraft.shares.open);
    bill.FieldByName(u"MKNO"_s).SetAsFloat(double(mDraft.mkno));
    bill.FieldByName(u"MUSTERIKODU"_s).SetAsString(mDraft.musteriKodu);
    bill.FieldByName(u"MODANO"_s).SetAsString(mDraft.modano);
    bill.FieldByName(u"MODAADI"_s).SetAsString(mDraft.modaadi);
    bill.FieldByName(u"FKISINO"_s).SetAsString(mDraft.fkisino);
    // The post sets the closing time with the totals.
    mDm.PostBill();
}

PosOdemeController::Result PosOdemeController::BtnOkClick(SettlementPrompts& prompts)
{
    const TDDSet& bill = *mDm.tAdisyon;
    if (!bill.Active() || bill.IsEmpty())
        return Result::Stopped;
    // Taken once and used for the limit, the sum check and shownTotal. SettlementService compares
    // the stored total with it later and refuses if the bill has changed in between.
    const qint64 total = Total();
    CheckDebtLimit(total);

    const SettlementShares shares{.cash = mDraft.shares.cash,
                                  .card = mDraft.shares.card,
                                  .ticket = mDraft.shares.ticket,
                                  .open = mDraft.shares.open};
    // The sum first, in kuruş and with this screen's text; the share rules both payment
    // screens keep (sign, size) after it.
    if (shares.cash + shares.card + shares.ticket + shares.open != total) {
        ShowMsg(kSharesDiffer);
        return Result::Stopped;
    }
    if (const std::optional<QString> refusal = CheckShares(shares, total)) {
        ShowMsg(*refusal);
        return Result::Stopped;
    }
    // Only a positive open share needs a payer; a bill covered by cash, card and ticket may close
    // without a room.
    if (shares.open > 0 && (mDraft.mkno == 0 || mDraft.musteriKodu == kCashFolioRoom)) {
        ShowMsg(kRoomWanted);
        return Result::NeedsRoom;
    }

    // Has to come before Settle: request.pending is not set here, so the service takes payer and
    // total from the database, not from this draft.
    WriteDraft();
    SettlementService service(mDm, mDb, prompts);
    SettlementRequest request;
    request.billCounter = mDm.BillCounter();
    request.kind = SettlementKind::FolioAndCash;
    request.shares = shares;
    request.shownTotal = total;
    request.print = true;
    // FMain may be null; linesByPerson is then false.
    request.linesByPerson = FMain && FMain->ScreenSettings().PersonColumnVisible;
    return service.Settle(request).settled ? Result::Settled : Result::Stopped;
}

void PosOdemeController::BitBtn2Click()
{
    // Clears the payer together with the shares, while the room list stays loaded.
    mDraft = {};
}
