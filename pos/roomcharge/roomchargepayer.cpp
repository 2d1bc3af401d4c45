/*
 * Works out who pays a room charge and what the bill costs that payer. A card or room lookup fills
 * a Payer with little more than its identity; BilgileriOkuveGoster must then complete it with
 * names, limits and discount context, and may refuse it by throwing ERoomChargeRefused.
 * IndirimleriBulveUygula joins the completed Payer with the BillBase from ReadBillBase and hands
 * both, with the discount definitions, to the pricing functions. The lookups share mMessage, and
 * completing a payer also overwrites the charge limits in the global Pos session. The SQL here
 * consists of SELECT statements.
 */
#include "roomchargepayer.h"

#include "linepricingsource.h"
#include "possession.h"
#include "roomchargesettings.h"
#include "settlementsettings.h"
#include "tfield.h"
#include "tsorvanadb.h"
#include "turkishtext.h"
#include "typedsettings.h"

#include <QSqlQuery>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The bill type of an ordinary guest sale. BilgileriOkuveGoster treats a payer with another type
// as an account, so both guest lookups must set exactly this text.
const QString kSale = u"SATIS"_s;

// A null column gives an invalid QDateTime, which the callers test with isValid() instead of
// testing the column again.
QDateTime DateTimeOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    return TField::Convert(value, ftDateTime).toDateTime();
}

// The time of day to the second, as the definitions and the all-inclusive window compare it.
QTime SecondsOf(const QTime& time)
{
    // Dropping the milliseconds makes 18:00:00.500 equal to a bound of 18:00:00. An invalid time
    // stays invalid and does not turn into midnight.
    return time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime();
}

// An empty column gives no value, so a definition without a time bound stays distinct from one
// that starts at 00:00:00.
std::optional<QTime> OptionalTime(const QVariant& value)
{
    const QDateTime dt = DateTimeOf(value);
    if (!dt.isValid())
        return std::nullopt;
    return SecondsOf(dt.time());
}

// The time of day is dropped, so a bound stored with a time still compares as a whole day.
std::optional<QDate> OptionalDate(const QVariant& value)
{
    const QDateTime dt = DateTimeOf(value);
    if (!dt.isValid())
        return std::nullopt;
    return dt.date();
}

// Null and blank text mean that no number was given, while a stored 0 stays a real 0. Text that is
// not a number also becomes 0, because toInt() returns that on failure.
std::optional<int> OptionalInt(const QVariant& value)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return value.toInt();
}

// The first argument is trimmed and the second is compared as it stands, so pass the database
// value first and the constant second.
bool SameCode(const QString& a, const QString& b)
{
    return TurkishCompare(a.trimmed(), b) == 0;
}

// The bill type of an account card's KARTTURU: the known account types, else PERSONEL.
QString AccountBillType(const QString& kartTuru)
{
    // Returns the spelling of this list, not that of the card: " ODENMEZ " gives "ODENMEZ". Later
    // code compares the type with ==, for example against IKRAM, and relies on that.
    for (const QString& type : {u"PERSONEL"_s, u"ODENMEZ"_s, u"ZAYI"_s, u"ZAYII"_s, u"IKRAM"_s}) {
        if (SameCode(kartTuru, type))
            return type;
    }
    return u"PERSONEL"_s;
}

// A missing date becomes an empty text, so a stay with neither date shows just the separator " /
// ".
QString DateText(const QVariant& value)
{
    const QDateTime dt = DateTimeOf(value);
    return dt.isValid() ? dt.date().toString(u"dd.MM.yyyy"_s) : QString();
}

} // namespace

RoomChargePayerService::RoomChargePayerService(TSorvanaDB& db) : mDb(db) {}

// Reads the header first and then the lines, in two separate queries. A missing header throws,
// whereas a bill without lines is valid and returns an empty list.
BillBase RoomChargePayerService::ReadBillBase(qint64 counter)
{
    BillBase base;
    base.counter = counter;
    bool found = false;
    mDb.ExecRead(u"SELECT TARIH, ASAATI, DEPKODU, TUR, INDORAN, SERVISORAN, SECINDID, KSAATI, MODANO, TOPLAM, "
                 u"ADISYONNO FROM ADISYON WHERE FISCOUNTER = ?"_s,
                 {counter}, [&](QSqlQuery& q) {
                     // This return leaves the callback, not the method; the found flag carries the
                     // result out to the check below.
                     if (!q.next())
                         return;
                     found = true;
                     base.date = DateTimeOf(q.value(0)).date();
                     // Cut to whole seconds like the time bounds of the discount definitions, so
                     // that both sides compare at the same precision.
                     base.openTime = SecondsOf(DateTimeOf(q.value(1)).time());
                     base.dept = q.value(2).toString();
                     base.tur = q.value(3).toString().trimmed();
                     base.indOran = q.value(4).toDouble();
                     base.servisOran = q.value(5).toDouble();
                     base.secIndId = q.value(6).toLongLong();
                     // Unlike the opening time, this stamp is not cut to seconds.
                     base.stamp = DateTimeOf(q.value(7));
                     base.modano = q.value(8).toString();
                     base.toplam = q.value(9).toDouble();
                     base.adisyonNo = q.value(10).toString();
                 });
    if (!found)
        throw ERoomChargeRefused(u"Adisyon bulunamadı."_s);
    // The LEFT JOIN keeps a line whose STOKID has no STOK row; an inner join would drop it and its
    // amount from the priced bill. Ordering by COUNTER gives the lines the same sequence at each
    // read.
    mDb.ExecRead(u"SELECT L.COUNTER, L.STOKID, L.ADET, L.BIRIMFIYAT, L.INDORAN, L.INDID, L.GGRUP, L.HHOUR, L.SAAT, "
                 u"S.KODU, S.GRUP, S.GGRUP, S.AI FROM ADSSATIR L LEFT JOIN STOK S ON S.STOKID = L.STOKID "
                 u"WHERE L.FISCOUNTER = ? ORDER BY L.COUNTER"_s,
                 {counter}, [&](QSqlQuery& q) {
                     while (q.next()) {
                         BaseLine line;
                         line.counter = q.value(0).toLongLong();
                         line.stokId = q.value(1).toLongLong();
                         line.quantity = q.value(2).toDouble();
                         line.unitPrice = q.value(3).toDouble();
                         line.discount = q.value(4).toDouble();
                         line.indId = q.value(5).toString();
                         line.salesGroup = q.value(6).toString();
                         line.happyHour = q.value(7).toInt() != 0;
                         line.soldAt = DateTimeOf(q.value(8));
                         // KODU serves as the sign that the join found a product. A line without
                         // one still carries its own price and quantity, but cost repricing passes
                         // over it.
                         line.hasProduct = !q.value(9).isNull();
                         line.product = {q.value(9).toString(), q.value(10).toString(), q.value(11).toString()};
                         line.ai = q.value(12).toInt() != 0;
                         base.lines.push_back(std::move(line));
                     }
                 });
    return base;
}

// Each configured text is removed wherever it occurs, not just at the ends, and the second works
// on what the first left. With ";" and "?" configured, ";12345?" plus a line end becomes "12345".
// A strip text that can occur inside a card number would therefore damage the number.
QString RoomChargePayerService::CleanCardText(const QString& raw) const
{
    QString card = raw;
    for (const QString& strip : {RoomChargeSettings::CardReaderStrip1(), RoomChargeSettings::CardReaderStrip2()}) {
        if (!strip.isEmpty())
            card.remove(strip);
    }
    // A reader may end the number with a blank or a line end.
    return card.trimmed();
}

// Tries the guests in house, then the account cards. The out parameter is written just before
// Found is returned, so NotFound and Cancelled leave the caller's payer as it was. Cancelled also
// sets a message; NotFound leaves it empty.
PayerLookup RoomChargePayerService::KarttanOdaBul(const QString& raw, AccountChooser& chooser, Payer& out)
{
    mMessage.clear();
    const QString card = CleanCardText(raw);
    // Without this, an empty read would be searched as a card number and could match a row that
    // stores an empty one.
    if (card.isEmpty())
        return PayerLookup::NotFound;

    // A key card of a guest in house wins over an account card of the same number.
    std::optional<std::pair<qint64, QString>> guest;
    // The join with CIN limits the match to persons whose stay is listed there. If several persons
    // carry the number, the lowest KNO and then the lowest SIRA wins.
    mDb.ExecRead(u"SELECT K.KNO, K.SIRA FROM REZKISI K INNER JOIN CIN C ON C.KNO = K.KNO WHERE K.MKARTNO = ? "
                 u"ORDER BY K.KNO, K.SIRA"_s,
                 {card}, [&](QSqlQuery& q) {
                     if (q.next())
                         guest = std::pair(q.value(0).toLongLong(), q.value(1).toString().trimmed());
                 });
    if (guest) {
        // Starts from a fresh Payer so that nothing of an earlier payer survives. Room, names and
        // limits are still empty here; BilgileriOkuveGoster reads them by mkno.
        out = Payer{};
        out.kind = PayerKind::Guest;
        out.tur = kSale;
        out.mkno = guest->first;
        out.fkisino = guest->second.isEmpty() ? u"1"_s : guest->second;
        return PayerLookup::Found;
    }

    QList<AccountCard> cards;
    // Sorted by name for the list the user chooses from, with CARIID settling the order of equal
    // names.
    mDb.ExecRead(u"SELECT CARIID, UNVANI, KARTTURU FROM CARI WHERE KARTNO = ? ORDER BY UNVANI, CARIID"_s, {card},
                 [&](QSqlQuery& q) {
                     while (q.next())
                         cards.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
                 });
    if (cards.isEmpty())
        return PayerLookup::NotFound;
    // A single match is taken without asking the user. The pointer refers into cards, so the list
    // must not change while it is in use.
    const AccountCard* chosen = &cards.front();
    if (cards.size() > 1) {
        // The answer is looked up in the list again, so an id that is not among the offered cards
        // counts as no choice, just like a closed list.
        const std::optional<qint64> id = chooser.ChooseAccount(cards);
        chosen = nullptr;
        for (const AccountCard& c : cards) {
            if (id && c.cariId == *id)
                chosen = &c;
        }
        if (!chosen) {
            mMessage = u"Hesap seçilmedi."_s;
            return PayerLookup::Cancelled;
        }
    }
    out = Payer{};
    out.kind = PayerKind::Account;
    // AccountBillType cannot return SATIS, so an account found here does not pass for a guest
    // sale.
    out.tur = AccountBillType(chosen->kartTuru);
    out.musteriId = chosen->cariId;
    return PayerLookup::Found;
}

// If several stays share the room, the one with the lowest KNO is taken. The person number keeps
// its default "1" until BilgileriOkuveGoster checks it against the persons of the stay. A blank
// room returns NotFound with an empty message.
PayerLookup RoomChargePayerService::OdadanOdaBul(const QString& room, Payer& out)
{
    mMessage.clear();
    if (room.trimmed().isEmpty())
        return PayerLookup::NotFound;
    bool found = false;
    mDb.ExecRead(u"SELECT KNO, ODANO, MADI1 FROM CIN WHERE ODANO = ? ORDER BY KNO"_s, {room}, [&](QSqlQuery& q) {
        if (!q.next())
            return;
        found = true;
        out = Payer{};
        out.kind = PayerKind::Guest;
        out.tur = kSale;
        // KNO is read as a double and rounded, so a column delivered as a floating value still
        // gives the whole key.
        out.mkno = std::llround(q.value(0).toDouble());
        out.modano = q.value(1).toString().left(15);
        out.modaadi = q.value(2).toString();
        out.musteriAdi = out.modaadi;
    });
    mMessage = found ? u"Oda Bulundu"_s : room + u" Nolu Oda Yok !"_s;
    return found ? PayerLookup::Found : PayerLookup::NotFound;
}

// Completes a payer in one of two ways, by account card or by stay. It overwrites the fields of
// the other kind too, so the same Payer can change from guest to account and back. A refusal is
// thrown before the labels, the limits or Pos are changed; in the guest branch fkisino may already
// be corrected by then.
void RoomChargePayerService::BilgileriOkuveGoster(Payer& payer)
{
    // The bill type counts as well as the kind: a payer marked Guest but typed PERSONEL is read
    // from CARI by musteriId.
    if (payer.kind == PayerKind::Account || payer.tur != kSale) {
        bool found = false;
        mDb.ExecRead(u"SELECT CARIID, UNVANI, KLIMITI, ASIMORAN, STDIND FROM CARI WHERE CARIID = ?"_s,
                     {payer.musteriId}, [&](QSqlQuery& q) {
                         if (!q.next())
                             return;
                         found = true;
                         const QString name = q.value(1).toString();
                         payer.labels = GuestLabels{};
                         payer.labels.name = name;
                         payer.limit = q.value(2).toDouble();
                         // ASIMORAN is the percentage by which the limit may be exceeded: a limit
                         // of 1000 with 10 gives 1100. A null percentage reads as 0, which makes
                         // both limits equal.
                         payer.limitMax = payer.limit * (1 + q.value(3).toDouble() / 100);
                         payer.musteriKodu = QString::number(q.value(0).toLongLong());
                         payer.musteriAdi = name;
                         // Set even when STDIND is null, which then gives 0. For a guest the field
                         // is reset to no value instead.
                         payer.indOran = q.value(4).toDouble();
                     });
        if (!found)
            throw ERoomChargeRefused(u"Personel bulunamadı."_s);
        // Removes what an earlier guest lookup may have left, so the account's bill carries no
        // room or stay number.
        payer.modano.clear();
        payer.modaadi.clear();
        payer.mkno = 0;
        payer.fkisino = u"1"_s;
        // The cost-price setting is kept per bill type, so an empty type has nothing to look up
        // and leaves repricing off.
        payer.costRepricing = !payer.tur.isEmpty() && Settings::CostPricingForBillType(payer.tur);
        payer.allInclusive = false;
        // An account has no source, agency or guest type; the three get this fixed text rather
        // than staying empty.
        const QString none = u"XXX"_s;
        payer.context = DiscountContext{};
        payer.context.source = payer.context.agency = payer.context.guestType = none;
        // Gifts are matched under their own group. The other account types, such as ODENMEZ or
        // ZAYI, share PERSONEL.
        payer.context.resGroup = payer.tur == u"IKRAM"_s ? u"IKRAM"_s : u"PERSONEL"_s;
        payer.context.board = RoomChargeSettings::AccountBoard();
        // The raised limit of an account goes to StaffFolioUpperLimit; ChargeLimitMax belongs to
        // the guest branch and is not touched here.
        Pos.ChargeLimit = payer.limit;
        Pos.StaffFolioUpperLimit = payer.limitMax;
        return;
    }

    // Holds the row after its query has ended, so that the checks can throw and further queries
    // can run outside the callback.
    struct Stay
    {
        QString odano, madi1, konaklama, authCode, ccType, pan, acenta, rguest, checkOut, dates, muyruk, ek2, grup;
        double hlimiti = 0;
        int visits = 0;
    };
    std::optional<Stay> stay;
    mDb.ExecRead(u"SELECT KNO, ODANO, MADI1, KONAKLAMA, AUTHCODE, CCTYPE, PAN, ACENTA, RGUEST, COSAATI, CITARIHI, "
                 u"COUTTARIHI, HLIMITI, MUYRUK1, EK2, GRUP FROM CIN WHERE KNO = ?"_s,
                 {payer.mkno}, [&](QSqlQuery& q) {
                     if (!q.next())
                         return;
                     Stay s;
                     s.odano = q.value(1).toString();
                     s.madi1 = q.value(2).toString();
                     s.konaklama = q.value(3).toString();
                     s.authCode = q.value(4).toString();
                     s.ccType = q.value(5).toString();
                     s.pan = q.value(6).toString();
                     s.acenta = q.value(7).toString();
                     // RGUEST is used twice: as text for the label and as a number for the visit
                     // conditions of the discounts. Text that is not a number counts as 0 visits.
                     s.rguest = q.value(8).toString();
                     s.visits = q.value(8).toInt();
                     const QDateTime checkOut = DateTimeOf(q.value(9));
                     if (checkOut.isValid())
                         s.checkOut = checkOut.time().toString(u"hh:mm"_s);
                     s.dates = DateText(q.value(10)) + u" / "_s + DateText(q.value(11));
                     s.hlimiti = q.value(12).toDouble();
                     s.muyruk = q.value(13).toString();
                     s.ek2 = q.value(14).toString();
                     s.grup = q.value(15).toString();
                     stay = s;
                 });
    if (!stay)
        throw ERoomChargeRefused(u"Oda Bulunamadı."_s);

    // The person asked for, else the first of the stay.
    struct Person
    {
        QString sira;
        qint64 mid = 0;
        double klimiti = 0;
    };
    // Both are collected in one pass. If person "3" is asked for and the stay has 1 and 2, person
    // stays empty and 1 is used.
    std::optional<Person> person, first;
    mDb.ExecRead(u"SELECT SIRA, MID, KLIMITI FROM REZKISI WHERE KNO = ? ORDER BY SIRA"_s, {payer.mkno},
                 [&](QSqlQuery& q) {
                     while (q.next()) {
                         Person p{q.value(0).toString().trimmed(), q.value(1).toLongLong(), q.value(2).toDouble()};
                         if (!first)
                             first = p;
                         if (!person && p.sira == payer.fkisino.trimmed())
                             person = p;
                     }
                 });
    if (!person)
        person = first;
    // Written back so that the bill names the person whose limit and name are used below. A stay
    // without persons falls back to "1".
    payer.fkisino = person ? person->sira : u"1"_s;

    // The refusals stand before the assignments to labels, limits and Pos, so a refused stay does
    // not replace the limits of the session.
    if (!RoomChargeSettings::FcompAllowed() && SameCode(stay->konaklama, u"FCOMP"_s))
        throw ERoomChargeRefused(u"Çalışma Parametrelerinize Göre FCOMP Odaya Adisyon Kesemezsiniz"_s);
    if (!RoomChargeSettings::HuseAllowed() && SameCode(stay->konaklama, u"H/USE"_s))
        throw ERoomChargeRefused(u"Çalışma Parametrelerinize Göre HUSE Odaya Adisyon Kesemezsiniz"_s);
    // No setting lifts this refusal, unlike the checks around it.
    if (SameCode(stay->authCode, u"LOCKED"_s))
        throw ERoomChargeRefused(u"Kilitlenmiş Folyoya İşlem Girilemez"_s);
    if (!RoomChargeSettings::CashFolioAllowed() && SameCode(stay->odano, u"T9999"_s))
        throw ERoomChargeRefused(u"Peşin Hesaba Adisyon Kesilemez"_s);

    // Stays empty when the person has no MID or MISAFIR has no such row.
    QString guestName;
    if (person && person->mid > 0) {
        mDb.ExecRead(u"SELECT AD, SOYAD FROM MISAFIR WHERE MID = ?"_s, {person->mid}, [&](QSqlQuery& q) {
            if (q.next())
                guestName = q.value(0).toString() + u' ' + q.value(1).toString();
        });
    }
    // Filled by position, so the order must follow the fields of GuestLabels: CCTYPE goes to vip,
    // PAN to board and KONAKLAMA to status. All are QString, so a swapped pair would still
    // compile.
    payer.labels = {guestName,     stay->ccType,   stay->pan,   stay->acenta, stay->rguest,
                    stay->konaklama, stay->checkOut, stay->dates, stay->muyruk};

    // Depending on the setting, the limit is that of the person or of the whole stay. By person, a
    // stay without persons gets 0.
    payer.limit = SettlementSettings::GuestLimitByPerson() ? (person ? person->klimiti : 0) : stay->hlimiti;
    // The tolerance for guests comes from the session, whereas an account brings its own
    // percentage.
    payer.limitMax = payer.limit * (1 + Pos.GuestLimitTolerancePercent / 100);
    Pos.ChargeLimit = payer.limit;
    Pos.ChargeLimitMax = payer.limitMax;

    // For a guest the customer code is the stay number; for an account it is the CARIID.
    payer.musteriKodu = QString::number(payer.mkno);
    payer.modano = stay->odano.left(15);
    payer.modaadi = stay->madi1;
    payer.musteriId = 0;
    // Without a guest record the name from the lookup stays: MADI1 after a room search, empty
    // after a card.
    if (person && person->mid > 0)
        payer.musteriAdi = guestName;
    // No value means that there is no account discount at all, which pricing can tell apart from a
    // discount of 0.
    payer.indOran.reset();
    payer.costRepricing = false;

    payer.context = DiscountContext{};
    payer.context.source = stay->ek2;
    payer.context.agency = stay->acenta;
    payer.context.resGroup = stay->grup;
    payer.context.guestType = stay->ccType;
    payer.context.visits = stay->visits;
    // A stay without a board type borrows the one configured for accounts.
    payer.context.board = stay->pan.trimmed().isEmpty() ? RoomChargeSettings::AccountBoard() : stay->pan;
    // Decided by the PAN of RES, not by the PAN of CIN that the discounts are matched with. The
    // two can differ.
    payer.allInclusive = IsAllInclusiveBoard(mDb.Scalar(u"SELECT PAN FROM RES WHERE KNO = ?"_s, {payer.mkno}).toString());
}

// Gathers the pricing inputs and leaves the calculation to PriceForPayer. The payer must have been
// through BilgileriOkuveGoster, otherwise its context, discount and repricing flag still hold
// their defaults.
PricedDraft RoomChargePayerService::IndirimleriBulveUygula(const Payer& payer, const BillBase& base)
{
    const int decimals = Settings::LocalCurrencyDecimals();
    // With nobody chosen yet, the bill gets its base prices and no definitions are read.
    if (payer.kind == PayerKind::None)
        return BasePrices(base, decimals);

    PricingInputs inputs;
    inputs.context = payer.context;
    // Date, opening time and department belong to the bill, not to the payer, and are added to a
    // copy of the payer's context.
    inputs.context.billDate = base.date;
    inputs.context.openTime = base.openTime;
    inputs.context.dept = base.dept;
    // The flag alone is not enough: zero prices also need a guest with a stay number and an
    // ordinary sale.
    inputs.allInclusive = payer.kind == PayerKind::Guest && payer.mkno > 0 && payer.tur == kSale && payer.allInclusive;
    inputs.aiFrom = RoomChargeSettings::AiZeroFrom();
    inputs.aiTo = RoomChargeSettings::AiZeroTo();
    inputs.payerIndOran = payer.indOran;
    inputs.decimals = decimals;
    if (payer.costRepricing) {
        LinePricingSource prices(mDb, base.dept);
        // Keyed by line, not by product, because the price is asked for the moment of each sale:
        // the same product sold twice may cost two different amounts. Lines without a product get
        // no entry.
        for (const BaseLine& line : base.lines) {
            if (line.hasProduct && line.stokId > 0)
                inputs.costPrices.insert(line.counter, prices.Price(line.stokId, payer.tur, Pos, line.soldAt).unitPrice);
        }
    }
    // 0 means that no manual discount was picked. If the picked definition no longer exists,
    // inputs.manual stays empty.
    if (base.secIndId != 0) {
        // Read by its id, without the URUNGRUBU filter of the automatic list, so a definition that
        // does not apply automatically can still be picked by hand.
        mDb.ExecRead(u"SELECT INDID, INDORAN, URUNGRUBU FROM INDTANIM WHERE INDID = ?"_s, {base.secIndId},
                     [&](QSqlQuery& q) {
                         if (!q.next())
                             return;
                         DiscountDefinition manual;
                         manual.id = q.value(0).toLongLong();
                         manual.rate = q.value(1).toDouble();
                         manual.salesGroups = q.value(2).toString();
                         inputs.manual = manual;
                     });
    }
    const std::vector<DiscountDefinition> definitions = LoadDiscountDefinitions();
    return PriceForPayer(base, definitions, inputs);
}

// Loads the conditions without testing them; date, time, department and the rest are matched later
// against the context. The query sets no order, so precedence has to come from the priority field
// and not from the position in the list.
std::vector<DiscountDefinition> RoomChargePayerService::LoadDiscountDefinitions()
{
    std::vector<DiscountDefinition> definitions;
    mDb.ExecRead(u"SELECT INDID, INDORAN, ONCELIGI, BASTARIH, SONTARIH, SAAT1, SAAT2, DEPART, MISGRUBU, REZGRUBU, "
                 u"URUNGRUBU, URUNGRUBU2, URUNKODLARI, ACENTA, KAYNAK, PAN, GELISS, MINGELISS FROM INDTANIM "
                 u"WHERE URUNGRUBU IS NOT NULL AND URUNGRUBU <> ''"_s,
                 QVariantList{}, [&](QSqlQuery& q) {
                     while (q.next()) {
                         DiscountDefinition d;
                         // The indexes follow the SELECT list above, so a column inserted there
                         // shifts the ones after it.
                         d.id = q.value(0).toLongLong();
                         d.rate = q.value(1).toDouble();
                         d.priority = q.value(2).toInt(); // NULL counts as 0
                         d.from = OptionalDate(q.value(3));
                         d.to = OptionalDate(q.value(4));
                         d.timeFrom = OptionalTime(q.value(5));
                         d.timeTo = OptionalTime(q.value(6));
                         d.departments = q.value(7).toString();
                         d.guestTypes = q.value(8).toString();
                         d.resGroups = q.value(9).toString();
                         d.salesGroups = q.value(10).toString();
                         d.productGroups = q.value(11).toString();
                         d.productCodes = q.value(12).toString();
                         d.agencies = q.value(13).toString();
                         d.sources = q.value(14).toString();
                         d.boards = q.value(15).toString();
                         // A blank visit condition stays distinct from a condition of 0 visits.
                         d.visits = OptionalInt(q.value(16));
                         d.minVisits = OptionalInt(q.value(17));
                         definitions.push_back(std::move(d));
                     }
                 });
    return definitions;
}
