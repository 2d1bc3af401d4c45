/*
 * Keeps a payment as a draft in kuruş and touches the bill only at the end. FormShow must run
 * first: it loads the draft from the open bill, and the buttons, card lookups and typed shares
 * then change that draft alone. Both lookups, by number and from the list, meet in CardFound,
 * which takes over the customer, refreshes the total and puts it on the open share. BtnYazClick
 * checks the draft, writes it to the data module's bill, posts it and passes the same shares and
 * total to SettlementService.
 */
#include "odemeal.h"

#include "billtotals.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "operationrights.h"
#include "possession.h"
#include "tddset.h"
#include "textutils.h"
#include "tfdm.h"
#include "tfield.h"
#include "tfmain.h"
#include "tsorvanadb.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kRed = 0xFF0000;
constexpr int kMessageSize = 20;
// Shares and totals are kept in kuruş.
constexpr int kShareDecimals = 2;

const QString kClearKey = u"Sil"_s;

// The bill's fields hold whole currency units, so 1250 kuruş is written as 12.5. Sums and
// comparisons are done on the integers, where they are exact.
double Amount(qint64 kurus)
{
    return double(kurus) / 100.0;
}

} // namespace

// With "12" in the field, the key "5" gives "125" and "Sil" gives an empty text, which
// SetShareText reads as 0.
QString DigitStrip(const QString& text, const QString& key)
{
    return key == kClearKey ? QString() : text + key;
}

QString BillTypeFromCard(const QString& kartTuru)
{
    static const QStringList kTypes{u"PERSONEL"_s, u"ODENMEZ"_s, u"ZAYII"_s,
                                    u"ZAYI"_s,     u"SATIS"_s,   u"IKRAM"_s};
    // Spaces around the type are ignored but case is not: " IKRAM " gives IKRAM, while "ikram"
    // falls back to SATIS.
    const QString type = kartTuru.trimmed();
    return kTypes.contains(type) ? type : u"SATIS"_s;
}

namespace OdemeAlSettings {

namespace Keys {
// clang-format off
const Settings::Switch CustomerFromList{u"Odeme Al"_s, u"Cari Hesabi Listeden Sec"_s, u"0"_s};
// "OdemeAl" has no space here, unlike the section of the switch above. The texts are lookup keys,
// so each spelling has to stay as it is.
const Settings::Switch TableNoAsCardNo{u"OdemeAl"_s, u"MasaNoyu KartNoya Yaz"_s, u"0"_s};
const Settings::Switch PrintBill{u"Adisyon"_s, u"OdemeAl da adisyon ciktisi al"_s, u"1"_s};
// clang-format on
} // namespace Keys

bool CustomerFromList()
{
    return Settings::Value(Keys::CustomerFromList);
}
bool TableNoAsCardNo()
{
    return Settings::Value(Keys::TableNoAsCardNo);
}
bool PrintBill()
{
    return Settings::Value(Keys::PrintBill);
}

} // namespace OdemeAlSettings

OdemeAlController::OdemeAlController(TFDM& dm, TSorvanaDB& db) : mDm(dm), mDb(db) {}

void OdemeAlController::FormShow()
{
    // Starting from an empty draft means a closed or empty bill shows zeros instead of the figures
    // of the bill shown before.
    mDraft = {};
    // Read once per showing, so ListMode keeps its answer while the screen is open even if the
    // setting changes.
    mListMode = OdemeAlSettings::CustomerFromList();
    const TDDSet& bill = *mDm.tAdisyon;
    if (bill.Active() && !bill.IsEmpty()) {
        const auto kurus = [&bill](const QString& name) {
            return MinorUnits(bill.FieldByName(name).AsFloat(), kShareDecimals);
        };
        mDraft.total = kurus(u"TOPLAM"_s);
        mDraft.shares.cash = kurus(u"ONAKIT"_s);
        mDraft.shares.card = kurus(u"OKK"_s);
        mDraft.shares.ticket = kurus(u"OTICKET"_s);
        mDraft.shares.ticket2 = kurus(u"OTICKET2"_s);
        mDraft.shares.ticket3 = kurus(u"OTICKET3"_s);
        mDraft.shares.open = kurus(u"OACIK"_s);
        mDraft.tur = bill.FieldByName(u"TUR"_s).AsString();
        mDraft.indOran = bill.FieldByName(u"INDORAN"_s).AsFloat();
        mDraft.mkno = bill.FieldByName(u"MKNO"_s).AsLargeInt();
        mDraft.fkisino = bill.FieldByName(u"FKISINO"_s).AsString();
        mDraft.musteriId = bill.FieldByName(u"MUSTERIID"_s).AsLargeInt();
        mDraft.musteriAdi = bill.FieldByName(u"MUSTERIADI"_s).AsString();
        mDraft.fisli = bill.FieldByName(u"FISLI"_s).AsBoolean();
    }

    // The screen can be shown more than once with the same controller; without this the customers
    // would be listed twice.
    mCustomers.clear();
    // The group is added to the caption here: a card without a group still shows its name.
    mDb.ExecRead(u"SELECT CARIID, UNVANI, KARTTURU, CGRUBU FROM JOQ_CARI WHERE TIP = 'CARI' "
                 "AND CGRUBU IN ('ALICI', 'PERSONEL') ORDER BY UNVANI"_s,
                 QVariantList{}, [this](QSqlQuery& q) {
                     while (q.next())
                         mCustomers.append(
                             {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                              q.value(1).toString() + u" ("_s + q.value(3).toString() + u")"_s});
                 });
}

bool OdemeAlController::ListMode() const
{
    return mListMode;
}

bool OdemeAlController::CashOnly() const
{
    return Pos.CashOnlyPayment;
}

const QList<CardRow>& OdemeAlController::Customers() const
{
    return mCustomers;
}

void OdemeAlController::PutWholeTotalOn(qint64 SettlementShares::*share)
{
    // Clearing all the shares first, tickets included, keeps their sum equal to the total. With a
    // total of 1250, choosing cash leaves cash 1250 and the other shares 0.
    mDraft.shares = {};
    mDraft.shares.*share = mDraft.total;
}

void OdemeAlController::btnNakitClick()
{
    // A bill paid in full by cash has no open share, so the customer and the account to charge are
    // dropped with it.
    btnSecimiSilClick();
    PutWholeTotalOn(&SettlementShares::cash);
}

void OdemeAlController::btnKKClick()
{
    if (CashOnly())
        return;
    btnSecimiSilClick();
    PutWholeTotalOn(&SettlementShares::card);
}

void OdemeAlController::btnAcikClick()
{
    if (CashOnly())
        return;
    // The total goes on the open share before any lookup, so a table number that is no known card
    // still leaves the customer panel showing.
    PutWholeTotalOn(&SettlementShares::open);
    if (OdemeAlSettings::TableNoAsCardNo() && mDraft.kartNo.isEmpty() && mDm.tAdisyon->Active() &&
        !mDm.tAdisyon->IsEmpty()) {
        // A found card runs "Açık" again, now with a card number, so this ends there.
        btnBulClick(mDm.tAdisyon->FieldByName(u"MASANO"_s).AsString());
    }
}

bool OdemeAlController::CustomerPanelVisible() const
{
    return mDraft.shares.open != 0;
}

// A column name cannot be bound as a parameter, so it is joined into the SQL while the key is
// bound. No matching row gives nullopt; if several match, the first one read is taken.
std::optional<OdemeAlController::Card> OdemeAlController::ReadCard(const QString& column, const QVariant& key)
{
    std::optional<Card> card;
    // `column` is one of the two keys the screen looks cards up by, never input.
    mDb.ExecRead(u"SELECT CARIID, UNVANI, KARTTURU, INDORAN FROM JOQ_CARI WHERE "_s + column + u" = ?"_s,
                 {key}, [&card](QSqlQuery& q) {
                     if (q.next())
                         card = Card{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                                     q.value(3).toDouble()};
                 });
    return card;
}

// The total is worked out again from the order lines because the one in the draft already contains
// a discount. Nothing is written to the bill; the service rate is read from it and the discount
// comes from the caller.
qint64 OdemeAlController::TotalWithDiscount(double indOran) const
{
    std::vector<TotalsLine> lines;
    const TDDSet& rows = *mDm.tAdsSatir;
    if (rows.Active()) {
        const TField& quantity = rows.FieldByName(u"ADET"_s);
        const TField& price = rows.FieldByName(u"BIRIMFIYAT"_s);
        const TField& rate = rows.FieldByName(u"INDORAN"_s);
        // Rows are read by index, so the data set's current row is not moved under the screen.
        for (int row = 0; row < rows.RecordCount(); ++row)
            lines.push_back({rows.ValueAt(row, quantity).toDouble(), rows.ValueAt(row, price).toDouble(),
                             rows.ValueAt(row, rate).toDouble()});
    }
    const BillTotals totals =
        ComputeBillTotals(lines, {indOran, mDm.tAdisyon->FieldByName(u"SERVISORAN"_s).AsFloat(),
                                  Settings::LocalCurrencyDecimals()});
    return MinorUnits(totals.toplam, kShareDecimals);
}

void OdemeAlController::CardFound(const Card& card)
{
    if (MinorUnits(card.indOran, kShareDecimals) != 0) {
        const bool billDiscounted = MinorUnits(mDraft.indOran, kShareDecimals) != 0;
        // Rates are compared as whole hundredths of a percent, so a tiny difference between two
        // doubles does not raise the question. A bill at 5 and a card at 10 do: yes makes the
        // draft 10, no keeps 5.
        if (billDiscounted &&
            MinorUnits(mDraft.indOran, kShareDecimals) != MinorUnits(card.indOran, kShareDecimals)) {
            // The rate is shown with a decimal comma, 7.5 as "7,5".
            const QString rate = QString::number(card.indOran).replace(u'.', u',');
            if (Confirm(u"Kartta Ait Indirim Oranı "_s + rate + u" Uygulansın mı ?"_s))
                mDraft.indOran = card.indOran;
        }
        // This has to come before btnAcikClick below, which copies the total to the open share;
        // the other way round the share would hold the old total and BtnYazClick would refuse it.
        mDraft.total = TotalWithDiscount(mDraft.indOran);
    }
    mDraft.mkno = 0;
    mDraft.fkisino = u"1"_s;
    mDraft.musteriId = card.cariId;
    mDraft.musteriAdi = card.unvani;
    mDraft.tur = BillTypeFromCard(card.kartTuru);
    mDraft.kartCariId = card.cariId;
    btnAcikClick();
}

void OdemeAlController::btnBulClick(const QString& cardNo)
{
    // The account is dropped before anything can return, so an empty or unknown number never
    // leaves the previous card as the one to charge.
    mDraft.kartCariId.reset();
    mDraft.kartNo = cardNo.trimmed();
    if (mDraft.kartNo.isEmpty())
        return;
    mDraft.musteriId = 0;
    if (const std::optional<Card> card = ReadCard(u"KARTNO"_s, mDraft.kartNo))
        CardFound(*card);
    else
        ShowMsg(u"Tanımsız Kart Numarası !"_s);
}

void OdemeAlController::cbCariCloseUp(qint64 cariId)
{
    // Returning before the resets keeps an earlier choice when the list closes without a new one.
    if (cariId == 0)
        return;
    // The list has no card number: the chosen customer's card is read by its key.
    mDraft.kartCariId.reset();
    mDraft.musteriId = 0;
    if (const std::optional<Card> card = ReadCard(u"CARIID"_s, cariId))
        CardFound(*card);
    else
        ShowMsg(u"Tanımsız Kart Numarası !"_s);
}

// Only the customer and the account go. The bill type, discount, total, shares and card number
// stay as they are.
void OdemeAlController::btnSecimiSilClick()
{
    mDraft.mkno = 0;
    mDraft.fkisino = u"1"_s;
    mDraft.musteriId = 0;
    mDraft.musteriAdi.clear();
    mDraft.kartCariId.reset();
}

std::optional<QString> OdemeAlController::SetShareText(Share share, const QString& text)
{
    if (CashOnly() && share != Share::Nakit)
        return u"Sadece nakit ödeme alınabilir."_s;
    qint64 amount = 0;
    if (!text.trimmed().isEmpty()) {
        const std::optional<qint64> parsed = ParseShare(text.trimmed());
        if (!parsed) {
            // Picks the clearer message for a text that was already refused: "12,345" is told
            // about its decimals, while "12a" gets the general text.
            static const QRegularExpression kTooManyDecimals(u"^[-+]?\\d*[.,]\\d{3,}$"_s);
            if (kTooManyDecimals.match(text.trimmed()).hasMatch())
                return u"Tutar en fazla iki ondalık hane alabilir."_s;
            return u"Geçerli bir tutar giriniz."_s;
        }
        amount = *parsed;
    }
    // Only the named share changes and the others are not adjusted to fit, so the sum may differ
    // from the total while typing; BtnYazClick compares them. Ticket shares cannot be typed here.
    switch (share) {
    case Share::Nakit:
        mDraft.shares.cash = amount;
        break;
    case Share::KKarti:
        mDraft.shares.card = amount;
        break;
    case Share::Acik:
        mDraft.shares.open = amount;
        break;
    }
    return std::nullopt;
}

void OdemeAlController::SetFisli(bool fisli)
{
    mDraft.fisli = fisli;
}

void OdemeAlController::WriteDraftToBill()
{
    TDDSet& bill = *mDm.tAdisyon;
    // A bill already being edited or inserted keeps its state and its pending changes.
    if (bill.State() == dsBrowse)
        bill.Edit();
    const SettlementShares& s = mDraft.shares;
    bill.FieldByName(u"ONAKIT"_s).SetAsFloat(Amount(s.cash));
    bill.FieldByName(u"OKK"_s).SetAsFloat(Amount(s.card));
    bill.FieldByName(u"OTICKET"_s).SetAsFloat(Amount(s.ticket));
    bill.FieldByName(u"OTICKET2"_s).SetAsFloat(Amount(s.ticket2));
    bill.FieldByName(u"OTICKET3"_s).SetAsFloat(Amount(s.ticket3));
    bill.FieldByName(u"OACIK"_s).SetAsFloat(Amount(s.open));
    bill.FieldByName(u"TUR"_s).SetAsString(mDraft.tur);
    bill.FieldByName(u"INDORAN"_s).SetAsFloat(mDraft.indOran);
    bill.FieldByName(u"MKNO"_s).SetAsFloat(double(mDraft.mkno));
    bill.FieldByName(u"FKISINO"_s).SetAsString(mDraft.fkisino);
    bill.FieldByName(u"MUSTERIID"_s).SetAsInteger(mDraft.musteriId);
    // A card's title may be wider than the bill's column: cut, never refused.
    TField& name = bill.FieldByName(u"MUSTERIADI"_s);
    name.SetAsString(name.CutToSize(mDraft.musteriAdi));
    bill.FieldByName(u"FISLI"_s).SetAsBoolean(mDraft.fisli);
    bill.FieldByName(u"FYAZIYLA"_s).SetAsString(AmountInWords(Amount(mDraft.total)));
    // The totals are recalculated once the discount is in its field and before the post, so the
    // stored row carries totals that match it.
    mDm.AdisyonToplamHesapla();
    mDm.PostBill();
}

bool OdemeAlController::BtnYazClick(SettlementPrompts& prompts)
{
    TDDSet& bill = *mDm.tAdisyon;
    if (!bill.Active() || bill.IsEmpty())
        return false;
    const qint64 counter = mDm.BillCounter();
    if (!CheckOperationRight(u"ADISYON YAZ VE KAPAT"_s,
                             {QString::number(counter), bill.FieldByName(u"FISNO"_s).AsString()}))
        return false;

    const SettlementShares& s = mDraft.shares;
    // The sum must match to the kuruş: for a total of 1250, cash 1000 with open 250 passes, and
    // cash 1000 alone is refused.
    if (s.cash + s.card + s.ticket + s.ticket2 + s.ticket3 + s.open != mDraft.total) {
        mDm.ShowPosMessage(u"Ödeme Tutarı Adisyon Net Tutara Eşit Olmalıdır. Kontrol Ediniz."_s, false,
                           kMessageSize, kRed);
        return false;
    }
    // Checked before anything is written, so a refusal leaves the bill as it was.
    if (s.open != 0 && mDraft.musteriId == 0) {
        CurrentDialogs().Show(Dialogs::Kind::Error, u"Cari Hesap Seçmeden Açık Hesaba Gönderemezsiniz !"_s);
        return false;
    }
    // A bill loaded with a customer passes the check above, yet FormShow sets no card account. The
    // open share needs one, so a card must have been found or chosen on this screen.
    if (s.open != 0 && !mDraft.kartCariId) {
        CurrentDialogs().Show(Dialogs::Kind::Error, u"Önce Bir Hesap Seçiniz"_s);
        return false;
    }
    if (const std::optional<QString> refusal = CheckShares(s, mDraft.total)) {
        mDm.ShowPosMessage(*refusal, false, kMessageSize, kRed);
        return false;
    }

    // The draft must be posted before the settlement starts. Only EAbort is caught, so a database
    // error still reaches the caller.
    try {
        WriteDraftToBill();
    } catch (const EAbort&) {
        // The bill module told why (another terminal changed the bill); the screen stays.
        return false;
    }

    SettlementRequest request;
    // Read again: a bill new on the screen gets its key from the draft's post.
    request.billCounter = mDm.BillCounter();
    request.kind = SettlementKind::Account;
    request.shares = s;
    request.shownTotal = mDraft.total;
    request.print = OdemeAlSettings::PrintBill();
    // Without a main window the lines are not split by person.
    request.linesByPerson = FMain && FMain->ScreenSettings().PersonColumnVisible;
    // May be empty here, but only when the open share is 0, as the checks above ensure.
    request.accountCariId = mDraft.kartCariId;
    SettlementService service(mDm, mDb, prompts);
    return service.Settle(request).settled;
}

const OdemeAlDraft& OdemeAlController::Draft() const
{
    return mDraft;
}

qint64 OdemeAlController::Remaining() const
{
    return RemainingToPay(mDraft.shares, mDraft.total);
}
