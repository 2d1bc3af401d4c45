/*
 * Tests the path from a typed room or a read card to the priced draft of a bill. A lookup
 * (OdadanOdaBul or KarttanOdaBul) fills a Payer, BilgileriOkuveGoster then reads that payer's
 * details and may refuse it, ReadBillBase reads the stored bill, and IndirimleriBulveUygula joins
 * the two into a PricedDraft without writing. The order matters: labels, limits and discount
 * context are filled by reading the details, not by the lookup. The limits also land in the shared
 * Pos object, and the rules depend on settings that the tests write with SetConfig.
 */
#include "roomchargepayer.h"

#include "connectionparams.h"
#include "roomchargefixture.h"
#include "roomchargesettings.h"

#include <gtest/gtest.h>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// Answers the account list with a set card, or closes it; remembers what it was shown.
class ScriptedChooser : public AccountChooser
{
public:
    // An empty value, the default, stands for the list being closed, and KarttanOdaBul then ends
    // with Cancelled. Set an id to pick an account, for example 7 for the one with cariId 7.
    std::optional<qint64> answer;
    QList<AccountCard> shown;
    int calls = 0;

    std::optional<qint64> ChooseAccount(const QList<AccountCard>& cards) override
    {
        ++calls;
        shown = cards;
        return answer;
    }
};

class RoomChargePayer : public RoomChargeTest
{
protected:
    void SetUp() override
    {
        RoomChargeTest::SetUp();
        // gtest does not run the body of a test that was skipped or failed fatally here. That is
        // why mService may stay null, although Service() dereferences it unchecked.
        if (IsSkipped() || HasFatalFailure())
            return;
        mService = std::make_unique<RoomChargePayerService>(Main());
    }

    RoomChargePayerService& Service() { return *mService; }

    // Looks the room up and reads its details; the payer found.
    Payer GuestInRoom(const QString& room)
    {
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns a Payer. After a failed lookup the details are still read, so
        // a second failure may follow the first.
        Payer payer;
        EXPECT_EQ(Service().OdadanOdaBul(room, payer), PayerLookup::Found) << room.toStdString();
        Service().BilgileriOkuveGoster(payer);
        return payer;
    }

    // The refusal text of reading the payer's details; empty when accepted.
    QString RefusalOf(Payer payer)
    {
        // ERoomChargeRefused alone counts as a refusal; another exception passes through and fails
        // the test. The payer is taken by value, so the caller's copy stays as the lookup left it.
        try {
            Service().BilgileriOkuveGoster(payer);
        } catch (const ERoomChargeRefused& e) {
            return e.Message();
        }
        return {};
    }

    // A bill at table `table` of products 1 (BAR, all-inclusive), 2 (BAR) and 3 (MUTFAK),
    // opened on 2026-07-15 at `opened`.
    qint64 BillOfThreeLines(const QTime& opened = QTime(20, 0))
    {
        // The last two numbers are the sales price and the cost price, 100 and 30 here. Cost
        // pricing swaps the first for the second, and the true marks the product whose price can
        // drop to 0 for an all-inclusive guest.
        AddProductEx(1, u"K1"_s, u"ICK"_s, u"BAR"_s, true, 100, 30);
        AddProductEx(2, u"K2"_s, u"ICK"_s, u"BAR"_s, false, 50, 20);
        AddProductEx(3, u"K3"_s, u"YEM"_s, u"MUT"_s, false, 80, 40);
        // Product 2 is sold twice and the others once, so the bill as written comes to 100 + 2 ×
        // 50 + 80 = 280,00. The expected totals further down start from this sum.
        const qint64 counter = PostedBill(u"5"_s, {{1, 100}, {2, 50, 2}, {3, 80}});
        // The opening time is set explicitly because the windows of discounts and of all-inclusive
        // prices are judged by it, not by the clock of the test run.
        SetBillOpened(counter, QDate(2026, 7, 15), opened);
        return counter;
    }

    std::unique_ptr<RoomChargePayerService> mService;
};

TEST_P(RoomChargePayer, ARoomInHouseIsFoundWithItsStay)
{
    AddGuestStay({.kno = 41, .room = u"101"_s, .guest = u"Ayşe Yılmaz"_s});
    Payer payer;
    ASSERT_EQ(Service().OdadanOdaBul(u"101"_s, payer), PayerLookup::Found);
    EXPECT_EQ(Service().Message(), u"Oda Bulundu"_s);
    EXPECT_EQ(payer.kind, PayerKind::Guest);
    EXPECT_EQ(payer.tur, u"SATIS"_s);
    EXPECT_EQ(payer.mkno, 41);
    EXPECT_EQ(payer.modano, u"101"_s);
    EXPECT_EQ(payer.modaadi, u"Ayşe Yılmaz"_s);
    EXPECT_EQ(payer.musteriAdi, u"Ayşe Yılmaz"_s);
    EXPECT_EQ(payer.musteriId, 0);
}

// Room texts must reach the query as bound values. The quote in 1'2 would end a literal in pasted
// SQL, and under LIKE the text 12_ would match room 12A.
TEST_P(RoomChargePayer, RoomTextsAreValuesNotPatterns)
{
    AddGuestStay({.kno = 41, .room = u"12A"_s});
    AddGuestStay({.kno = 42, .room = u"1'2"_s});
    Payer payer;
    EXPECT_EQ(Service().OdadanOdaBul(u"12A"_s, payer), PayerLookup::Found);
    EXPECT_EQ(payer.mkno, 41);
    EXPECT_EQ(Service().OdadanOdaBul(u"1'2"_s, payer), PayerLookup::Found);
    EXPECT_EQ(payer.mkno, 42);
    // Neither a wildcard nor a prefix may find 12A, so 12 alone is not found either. The fresh
    // Payer of each turn shows that a failed lookup leaves the kind at None.
    for (const QString& room : {u"ABC"_s, u"%"_s, u"12_"_s, u"12"_s}) {
        Payer none;
        EXPECT_EQ(Service().OdadanOdaBul(room, none), PayerLookup::NotFound) << room.toStdString();
        EXPECT_EQ(Service().Message(), room + u" Nolu Oda Yok !"_s);
        EXPECT_EQ(none.kind, PayerKind::None);
    }
    Payer empty;
    EXPECT_EQ(Service().OdadanOdaBul(u"  "_s, empty), PayerLookup::NotFound);
}

TEST_P(RoomChargePayer, AStayNotInHouseIsFoundByItsRowAndAMissingStayIsNot)
{
    // The settlement refuses a stay whose reservation is not in house; the lookup finds it.
    AddGuestStay({.kno = 41, .room = u"101"_s, .durum = u"O"_s});
    Payer payer;
    EXPECT_EQ(Service().OdadanOdaBul(u"101"_s, payer), PayerLookup::Found);
    EXPECT_EQ(Service().OdadanOdaBul(u"102"_s, payer), PayerLookup::NotFound);

    // Built by hand, since the lookup would not return stay 99. It stands for a payer still held
    // after its stay has gone: reading the details has to look for the stay again and refuse.
    Payer gone;
    gone.kind = PayerKind::Guest;
    gone.tur = u"SATIS"_s;
    gone.mkno = 99;
    EXPECT_EQ(RefusalOf(gone), u"Oda Bulunamadı."_s);
}

struct RefusalCase
{
    const char* name;
    QString room, konaklama, authCode;
    QString section, key, value; // a setting written before the lookup; none when empty
    QString refusal;             // empty: accepted
};

// The backend is the suite's parameter, so the case table runs inside one test.
const RefusalCase kRefusals[] = {
    {"PlainStay", u"101"_s, u"NORMAL"_s, {}, {}, {}, {}, {}},
    {"FcompRefused", u"101"_s, u"FCOMP"_s, {}, {}, {}, {},
     u"Çalışma Parametrelerinize Göre FCOMP Odaya Adisyon Kesemezsiniz"_s},
    {"FcompTrimmed", u"101"_s, u" FCOMP "_s, {}, {}, {}, {},
     u"Çalışma Parametrelerinize Göre FCOMP Odaya Adisyon Kesemezsiniz"_s},
    {"FcompAllowed", u"101"_s, u"FCOMP"_s, {}, u"Adisyon"_s, u"FCOMP Odaya Adisyon Kesilebilir"_s, u"1"_s, {}},
    {"HuseRefused", u"101"_s, u"H/USE"_s, {}, {}, {}, {},
     u"Çalışma Parametrelerinize Göre HUSE Odaya Adisyon Kesemezsiniz"_s},
    {"HuseAllowed", u"101"_s, u"H/USE"_s, {}, u"Adisyon"_s, u"HUSE Odaya Adisyon Kesilebilir"_s, u"1"_s, {}},
    {"Locked", u"101"_s, u"NORMAL"_s, u"LOCKED"_s, {}, {}, {}, u"Kilitlenmiş Folyoya İşlem Girilemez"_s},
    {"LockedBeforeCashFolio", u"T9999"_s, u"NORMAL"_s, u"LOCKED"_s, u"Folyo"_s,
     u"Pesin Folyoya Adisyon Kesilebilir"_s, u"0"_s, u"Kilitlenmiş Folyoya İşlem Girilemez"_s},
    {"CashFolioAllowedByDefault", u"T9999"_s, u"NORMAL"_s, {}, {}, {}, {}, {}},
    {"CashFolioRefused", u"T9999"_s, u"NORMAL"_s, {}, u"Folyo"_s, u"Pesin Folyoya Adisyon Kesilebilir"_s, u"0"_s,
     u"Peşin Hesaba Adisyon Kesilemez"_s},
    {"FcompBeforeLocked", u"101"_s, u"FCOMP"_s, u"LOCKED"_s, {}, {}, {},
     u"Çalışma Parametrelerinize Göre FCOMP Odaya Adisyon Kesemezsiniz"_s},
};

// Rows that break two rules pin the order. A stay that is both FCOMP and LOCKED gets the FCOMP
// text, and a LOCKED T9999 with cash folios forbidden gets the lock text, so the checks run FCOMP,
// lock, cash folio. Swapping two of them changes the message the cashier reads.
TEST_P(RoomChargePayer, TheFourHotelRefusalsInTheirOrder)
{
    qint64 kno = 40;
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.name);
        ++kno;
        Main().Exec(u"DELETE FROM CIN"_s);
        Main().Exec(u"DELETE FROM RES"_s);
        Main().Exec(u"DELETE FROM CONFIG"_s);
        // The old settings were deleted with plain SQL, past the settings cache. Without this call
        // a value read for an earlier row, such as FCOMP allowed, could still be served to this
        // one.
        ConfigCacheClear();
        AddGuestStay({.kno = kno, .room = c.room, .konaklama = c.konaklama, .authCode = c.authCode});
        if (!c.section.isEmpty())
            SetConfig(c.section, c.key, c.value);
        Payer payer;
        ASSERT_EQ(Service().OdadanOdaBul(c.room, payer), PayerLookup::Found);
        EXPECT_EQ(RefusalOf(payer), c.refusal);
    }
}

// Names and boards come from different places. The person's guest record gives Şule Işık for the
// label and musteriAdi, while modaadi keeps the name on the stay. The discount context takes the
// stay's own board HB, yet allInclusive follows the reservation's board UAI.
TEST_P(RoomChargePayer, GuestLabelsAndDiscountContextComeFromTheStay)
{
    AddGuestStay({.kno = 41, .room = u"101"_s, .konaklama = u"NORMAL"_s, .ccType = u"VIP"_s, .pan = u"HB"_s,
                  .acenta = u"TUI"_s, .rguest = 3, .ek2 = u"WEB"_s, .grup = u"GRUP1"_s, .hlimiti = 1000,
                  .resPan = u"UAI"_s, .checkOut = QDateTime(QDate(2026, 7, 20), QTime(11, 30)),
                  .arrival = QDate(2026, 7, 13), .departure = QDate(2026, 7, 20), .nationality = u"TR"_s});
    AddPerson(41, 1, u"K-1"_s, 501);
    AddGuest(501, u"Şule"_s, u"Işık"_s);
    const Payer payer = GuestInRoom(u"101"_s);
    EXPECT_EQ(payer.labels.name, u"Şule Işık"_s);
    EXPECT_EQ(payer.labels.vip, u"VIP"_s);
    EXPECT_EQ(payer.labels.board, u"HB"_s);
    EXPECT_EQ(payer.labels.agency, u"TUI"_s);
    EXPECT_EQ(payer.labels.repeat, u"3"_s);
    EXPECT_EQ(payer.labels.status, u"NORMAL"_s);
    EXPECT_EQ(payer.labels.checkOut, u"11:30"_s);
    EXPECT_EQ(payer.labels.dates, u"13.07.2026 / 20.07.2026"_s);
    EXPECT_EQ(payer.labels.nationality, u"TR"_s);
    EXPECT_EQ(payer.musteriKodu, u"41"_s);
    EXPECT_EQ(payer.musteriAdi, u"Şule Işık"_s);
    EXPECT_EQ(payer.modaadi, u"Ayşe Yılmaz"_s);
    EXPECT_EQ(payer.fkisino, u"1"_s);
    EXPECT_EQ(payer.context.agency, u"TUI"_s);
    EXPECT_EQ(payer.context.source, u"WEB"_s);
    EXPECT_EQ(payer.context.resGroup, u"GRUP1"_s);
    EXPECT_EQ(payer.context.guestType, u"VIP"_s);
    EXPECT_EQ(payer.context.board, u"HB"_s);
    EXPECT_EQ(payer.context.visits, 3);
    EXPECT_TRUE(payer.allInclusive) << "the reservation's board is all-inclusive";
    EXPECT_FALSE(payer.costRepricing);
}

TEST_P(RoomChargePayer, AStayWithoutDetailsLeavesEmptyLabelsAndNoVisits)
{
    AddGuestStay({.kno = 41, .room = u"101"_s});
    const Payer payer = GuestInRoom(u"101"_s);
    EXPECT_EQ(payer.labels.name, u""_s) << "no person, no guest record";
    EXPECT_EQ(payer.labels.checkOut, u""_s);
    EXPECT_EQ(payer.context.visits, 0);
    EXPECT_EQ(payer.fkisino, u"1"_s);
    EXPECT_EQ(payer.musteriAdi, u"Ayşe Yılmaz"_s) << "the room's name stays without a guest record";
    EXPECT_FALSE(payer.allInclusive);
}

// The setting written for accounts also serves a guest whose stay names no board, so discounts
// bound to BB can match this guest.
TEST_P(RoomChargePayer, AnEmptyStayBoardTakesTheAccountBoardSetting)
{
    SetConfig(u"Adisyon"_s, u"Indirimde Kullanilacak Cari Pansiyon Tipi"_s, u"BB"_s);
    AddGuestStay({.kno = 41, .room = u"101"_s});
    EXPECT_EQ(GuestInRoom(u"101"_s).context.board, u"BB"_s);
}

TEST_P(RoomChargePayer, ThePersonAskedForElseTheFirstBySira)
{
    AddGuestStay({.kno = 41, .room = u"101"_s});
    // Written out of order: the first by SIRA is 1, not the first row.
    AddPerson(41, 3, u"K-3"_s, 503);
    AddPerson(41, 1, u"K-1"_s, 501);
    AddPerson(41, 2, u"K-2"_s, 502);
    AddGuest(501, u"Bir"_s, u"Kişi"_s);
    AddGuest(502, u"İki"_s, u"Kişi"_s);
    AddGuest(503, u"Üç"_s, u"Kişi"_s);
    Payer payer;
    ASSERT_EQ(Service().OdadanOdaBul(u"101"_s, payer), PayerLookup::Found);
    payer.fkisino = u"2"_s;
    Service().BilgileriOkuveGoster(payer);
    EXPECT_EQ(payer.fkisino, u"2"_s);
    EXPECT_EQ(payer.labels.name, u"İki Kişi"_s);

    // fkisino is both input and output of the details. Person 5 is not in the stay, so the read
    // falls back to SIRA 1 and writes 1 back into the payer; otherwise the bill would name a
    // person who does not exist.
    payer.fkisino = u"5"_s;
    Service().BilgileriOkuveGoster(payer);
    EXPECT_EQ(payer.fkisino, u"1"_s);
    EXPECT_EQ(payer.labels.name, u"Bir Kişi"_s);
}

// The upper limit is the limit raised by the tolerance: 1000 with 20 % gives 1200,00, or 120000 in
// minor units. With the person setting on, the person's 500 with 10 % gives 550,00.
TEST_P(RoomChargePayer, TheGuestLimitIsTheRoomsOrThePersonsWithTheTolerance)
{
    AddGuestStay({.kno = 41, .room = u"101"_s, .hlimiti = 1000});
    AddPerson(41, 1, u"K-1"_s, 0, 500);
    Pos.GuestLimitTolerancePercent = 20;
    Payer room = GuestInRoom(u"101"_s);
    EXPECT_EQ(room.limit, 1000);
    EXPECT_EQ(MinorUnits(room.limitMax, 2), 120000);
    // Reading the details also writes the limits to the shared Pos object, so reading another
    // payer replaces them.
    EXPECT_EQ(Pos.ChargeLimit, 1000);
    EXPECT_EQ(MinorUnits(Pos.ChargeLimitMax, 2), 120000);

    SetConfig(u"Adisyon"_s, u"Hesap Limiti Oda Yerine Kisi Limitine Gore Olsun"_s, u"1"_s);
    Pos.GuestLimitTolerancePercent = 10;
    Payer person = GuestInRoom(u"101"_s);
    EXPECT_EQ(person.limit, 500);
    EXPECT_EQ(MinorUnits(person.limitMax, 2), 55000);
    EXPECT_EQ(Pos.ChargeLimit, 500);
}

TEST_P(RoomChargePayer, AKeyCardFindsItsGuestAndPerson)
{
    AddGuestStay({.kno = 41, .room = u"101"_s});
    AddGuestStay({.kno = 42, .room = u"102"_s});
    AddPerson(42, 1, u"K-1"_s);
    AddPerson(42, 2, u"K-2"_s);
    ScriptedChooser chooser;
    Payer payer;
    ASSERT_EQ(Service().KarttanOdaBul(u"K-2"_s, chooser, payer), PayerLookup::Found);
    EXPECT_EQ(payer.kind, PayerKind::Guest);
    EXPECT_EQ(payer.tur, u"SATIS"_s);
    EXPECT_EQ(payer.mkno, 42);
    EXPECT_EQ(payer.fkisino, u"2"_s);
    EXPECT_EQ(payer.musteriId, 0);
    EXPECT_EQ(chooser.calls, 0);

    Payer none;
    EXPECT_EQ(Service().KarttanOdaBul(u"K-9"_s, chooser, none), PayerLookup::NotFound);
    EXPECT_EQ(Service().KarttanOdaBul(u"  \r\n"_s, chooser, none), PayerLookup::NotFound);
    // Under LIKE this text would match both K-1 and K-2; as a plain value it matches neither.
    EXPECT_EQ(Service().KarttanOdaBul(u"K-%"_s, chooser, none), PayerLookup::NotFound);
    EXPECT_EQ(Service().KarttanOdaBul(u"K-'"_s, chooser, none), PayerLookup::NotFound);
}

// A person row alone does not prove a stay: the card must also lead to a row in CIN. Otherwise an
// old card could charge a bill to a guest who has left.
TEST_P(RoomChargePayer, AKeyCardOfAStayNoLongerInTheHotelIsNotFound)
{
    // The person row stays after the stay left CIN.
    AddPerson(42, 1, u"K-1"_s);
    ScriptedChooser chooser;
    Payer payer;
    EXPECT_EQ(Service().KarttanOdaBul(u"K-1"_s, chooser, payer), PayerLookup::NotFound);
}

TEST_P(RoomChargePayer, TheCardReadersTextsAreRemoved)
{
    // The section carries this computer's name, so two tills can have different readers. The
    // leading blank in both keys is part of the key.
    const QString section = ComputerName() + u"-Kart Okuyucu"_s;
    SetConfig(section, u" 1. Temizlenecek Karakter"_s, u";"_s);
    SetConfig(section, u" 2. Temizlenecek Karakter"_s, u"?"_s);
    EXPECT_EQ(Service().CleanCardText(u";K-2?\r\n"_s), u"K-2"_s);
    EXPECT_EQ(Service().CleanCardText(u" ;;K-2?? "_s), u"K-2"_s);

    AddGuestStay({.kno = 42, .room = u"102"_s});
    AddPerson(42, 2, u"K-2"_s);
    ScriptedChooser chooser;
    Payer payer;
    // The lookup cleans the text itself, so callers pass on what the reader sent and need not call
    // CleanCardText first.
    ASSERT_EQ(Service().KarttanOdaBul(u";K-2?\n"_s, chooser, payer), PayerLookup::Found);
    EXPECT_EQ(payer.mkno, 42);
}

// No reader characters are assumed: without a setting, ; and ? count as part of the card number,
// and just the blanks and line ends around the text go.
TEST_P(RoomChargePayer, WithoutReaderSettingsOnlyBlanksAreRemoved)
{
    EXPECT_EQ(Service().CleanCardText(u" ;K-2? \r\n"_s), u";K-2?"_s);
}

// Guests win over accounts: both hold 1234, and stay 42 becomes the payer, not account 7. Turning
// this round would send the guest's bill to the account.
TEST_P(RoomChargePayer, AGuestCardWinsOverAnAccountCardOfTheSameNumber)
{
    AddGuestStay({.kno = 42, .room = u"102"_s});
    AddPerson(42, 1, u"1234"_s);
    AddAccount({.cariId = 7, .kartNo = u"1234"_s});
    ScriptedChooser chooser;
    Payer payer;
    ASSERT_EQ(Service().KarttanOdaBul(u"1234"_s, chooser, payer), PayerLookup::Found);
    EXPECT_EQ(payer.kind, PayerKind::Guest);
    EXPECT_EQ(payer.mkno, 42);
}

TEST_P(RoomChargePayer, ACardSharedByAccountsAsksWhichOne)
{
    AddAccount({.cariId = 7, .kartNo = u"5555"_s, .unvani = u"Cemal"_s});
    AddAccount({.cariId = 8, .kartNo = u"5555"_s, .kartTuru = u"IKRAM"_s, .unvani = u"Bora"_s});
    AddAccount({.cariId = 9, .kartNo = u"5555"_s, .unvani = u"Çetin"_s});
    AddAccount({.cariId = 10, .kartNo = u"6666"_s, .unvani = u"Başka"_s});
    ScriptedChooser chooser;
    chooser.answer = 7;
    Payer payer;
    ASSERT_EQ(Service().KarttanOdaBul(u"5555"_s, chooser, payer), PayerLookup::Found);
    EXPECT_EQ(chooser.calls, 1);
    ASSERT_EQ(chooser.shown.size(), 3);
    // In the order of their names, Turkish alphabet: Bora, Cemal, Çetin.
    EXPECT_EQ(chooser.shown[0].cariId, 8);
    EXPECT_EQ(chooser.shown[1].cariId, 7);
    EXPECT_EQ(chooser.shown[2].cariId, 9);
    EXPECT_EQ(chooser.shown[0].kartTuru, u"IKRAM"_s);
    EXPECT_EQ(payer.kind, PayerKind::Account);
    EXPECT_EQ(payer.musteriId, 7);
    EXPECT_EQ(payer.mkno, 0);
    EXPECT_EQ(payer.fkisino, u"1"_s);

    chooser.answer = 8;
    ASSERT_EQ(Service().KarttanOdaBul(u"5555"_s, chooser, payer), PayerLookup::Found);
    EXPECT_EQ(payer.musteriId, 8);
    EXPECT_EQ(payer.tur, u"IKRAM"_s);
}

// The chooser keeps its empty answer. The lookup must then report Cancelled and not NotFound, and
// leave the payer without kind or id, so that no account is charged after the list was closed.
TEST_P(RoomChargePayer, ClosingTheAccountListEndsTheLookup)
{
    AddAccount({.cariId = 7, .kartNo = u"5555"_s});
    AddAccount({.cariId = 8, .kartNo = u"5555"_s});
    ScriptedChooser chooser;
    Payer payer;
    EXPECT_EQ(Service().KarttanOdaBul(u"5555"_s, chooser, payer), PayerLookup::Cancelled);
    EXPECT_EQ(Service().Message(), u"Hesap seçilmedi."_s);
    EXPECT_EQ(payer.kind, PayerKind::None);
    EXPECT_EQ(payer.musteriId, 0);
}

// Known account types pass through as the bill type after trimming, so IKRAM with a trailing blank
// becomes IKRAM. The others in the table, UYE, an empty type and SATIS, become PERSONEL; an
// account card marked SATIS thus does not pose as a guest's bill.
TEST_P(RoomChargePayer, AnAccountsTypeGivesTheBillType)
{
    const std::pair<QString, QString> types[] = {
        {u"PERSONEL"_s, u"PERSONEL"_s}, {u"ODENMEZ"_s, u"ODENMEZ"_s}, {u"ZAYI"_s, u"ZAYI"_s},
        {u"ZAYII"_s, u"ZAYII"_s},       {u"IKRAM "_s, u"IKRAM"_s},    {u"UYE"_s, u"PERSONEL"_s},
        {u""_s, u"PERSONEL"_s},         {u"SATIS"_s, u"PERSONEL"_s},
    };
    qint64 id = 100;
    for (const auto& [kartTuru, tur] : types) {
        ++id;
        AddAccount({.cariId = id, .kartNo = u"C%1"_s.arg(id), .kartTuru = kartTuru});
        ScriptedChooser chooser;
        Payer payer;
        ASSERT_EQ(Service().KarttanOdaBul(u"C%1"_s.arg(id), chooser, payer), PayerLookup::Found);
        EXPECT_EQ(payer.tur, tur) << kartTuru.toStdString();
        EXPECT_EQ(payer.musteriId, id);
    }
}

// An account's limit is raised by its own percentage instead of the guest tolerance: 2000 and 25 %
// give 2500,00. The upper limit goes to StaffFolioUpperLimit in Pos, where a guest's goes to
// ChargeLimitMax.
TEST_P(RoomChargePayer, AnAccountsDetailsLimitsAndContext)
{
    SetConfig(u"Adisyon"_s, u"Indirimde Kullanilacak Cari Pansiyon Tipi"_s, u"PER"_s);
    AddAccount({.cariId = 7, .kartNo = u"5555"_s, .unvani = u"Mehmet Öztürk"_s, .klimiti = 2000, .asimoran = 25,
                .stdind = 15});
    AddAccount({.cariId = 8, .kartNo = u"6666"_s, .kartTuru = u"IKRAM"_s, .unvani = u"İkram"_s});
    ScriptedChooser chooser;
    Payer payer;
    ASSERT_EQ(Service().KarttanOdaBul(u"5555"_s, chooser, payer), PayerLookup::Found);
    Service().BilgileriOkuveGoster(payer);
    EXPECT_EQ(payer.labels.name, u"Mehmet Öztürk"_s);
    EXPECT_EQ(payer.labels.board, u""_s);
    EXPECT_EQ(payer.musteriKodu, u"7"_s);
    EXPECT_EQ(payer.musteriAdi, u"Mehmet Öztürk"_s);
    EXPECT_EQ(payer.modano, u""_s);
    EXPECT_EQ(payer.limit, 2000);
    EXPECT_EQ(MinorUnits(payer.limitMax, 2), 250000);
    EXPECT_EQ(Pos.ChargeLimit, 2000);
    EXPECT_EQ(MinorUnits(Pos.StaffFolioUpperLimit, 2), 250000);
    ASSERT_TRUE(payer.indOran);
    EXPECT_EQ(*payer.indOran, 15);
    EXPECT_EQ(payer.context.resGroup, u"PERSONEL"_s);
    EXPECT_EQ(payer.context.agency, u"XXX"_s);
    EXPECT_EQ(payer.context.source, u"XXX"_s);
    EXPECT_EQ(payer.context.guestType, u"XXX"_s);
    EXPECT_EQ(payer.context.board, u"PER"_s);
    EXPECT_EQ(payer.context.visits, 0);
    EXPECT_FALSE(payer.allInclusive);

    Payer ikram;
    ASSERT_EQ(Service().KarttanOdaBul(u"6666"_s, chooser, ikram), PayerLookup::Found);
    Service().BilgileriOkuveGoster(ikram);
    EXPECT_EQ(ikram.context.resGroup, u"IKRAM"_s);
    EXPECT_EQ(*ikram.indOran, 0) << "no standard discount is none";
}

TEST_P(RoomChargePayer, AMissingAccountIsRefused)
{
    Payer payer;
    payer.kind = PayerKind::Account;
    payer.tur = u"PERSONEL"_s;
    payer.musteriId = 77;
    EXPECT_EQ(RefusalOf(payer), u"Personel bulunamadı."_s);
}

// The header discount is a percentage (5) while a line's discount is a fraction (0.1 for 10 %);
// mixing the two up would be wrong by a factor of 100. The seconds of the opening time must
// survive, because the price and discount windows are compared to the second.
TEST_P(RoomChargePayer, TheBillIsReadAsWritten)
{
    const qint64 counter = BillOfThreeLines(QTime(20, 15, 42));
    Main().Exec(u"UPDATE ADISYON SET INDORAN = 5, SERVISORAN = 10, SECINDID = 3, ADISYONNO = 'A-1' "
                u"WHERE FISCOUNTER = ?"_s,
                {counter});
    // GGRUP is changed on the line while product 2 stays in BAR. The read has to return ESKI, the
    // group stored with the sale.
    Main().Exec(u"UPDATE ADSSATIR SET HHOUR = 1, INDID = '7#', INDORAN = 0.1, GGRUP = 'ESKI' WHERE FISCOUNTER = ? "
                u"AND STOKID = 2"_s,
                {counter});
    const BillBase base = Service().ReadBillBase(counter);
    EXPECT_EQ(base.counter, counter);
    EXPECT_EQ(base.date, QDate(2026, 7, 15));
    EXPECT_EQ(base.openTime, QTime(20, 15, 42));
    EXPECT_EQ(base.dept, u"01"_s);
    EXPECT_EQ(base.indOran, 5);
    EXPECT_EQ(base.servisOran, 10);
    EXPECT_EQ(base.secIndId, 3);
    EXPECT_EQ(base.adisyonNo, u"A-1"_s);
    EXPECT_TRUE(base.stamp.isValid());
    ASSERT_EQ(base.lines.size(), 3u);
    EXPECT_EQ(base.lines[0].stokId, 1);
    EXPECT_TRUE(base.lines[0].ai);
    EXPECT_TRUE(base.lines[0].hasProduct);
    EXPECT_EQ(base.lines[0].product.code, u"K1"_s);
    EXPECT_EQ(base.lines[0].product.group, u"ICK"_s);
    EXPECT_EQ(base.lines[0].product.salesGroup, u"BAR"_s);
    EXPECT_TRUE(base.lines[1].happyHour);
    EXPECT_EQ(base.lines[1].indId, u"7#"_s);
    EXPECT_EQ(base.lines[1].salesGroup, u"ESKI"_s);
    EXPECT_EQ(base.lines[1].quantity, 2);
    EXPECT_NEAR(base.lines[1].discount, 0.1, 1e-12);
    EXPECT_FALSE(base.lines[2].ai);

    EXPECT_THROW(Service().ReadBillBase(counter + 1000), ERoomChargeRefused);
}

// Unset and zero are different. Visits 0 in the first definition must come back as a value, while
// the second sets no visits and must come back empty. A time window may run over midnight, as
// 22:00 to 02:00 does, and is returned as stored.
TEST_P(RoomChargePayer, DefinitionsAreReadWithTheirListsAndWindows)
{
    AddDiscount({.id = 1, .rate = 10, .priority = std::nullopt, .salesGroups = u"BAR"_s, .boards = u"HB,AI"_s,
                 .timeFrom = QTime(22, 0), .timeTo = QTime(2, 0), .from = QDate(2026, 7, 1),
                 .to = QDate(2026, 7, 31), .visits = 0, .minVisits = 2});
    AddDiscount({.id = 2, .rate = 20, .priority = 1, .salesGroups = u"MUT"_s, .departments = u"01"_s,
                 .guestTypes = u"VIP"_s, .resGroups = u"G"_s, .productGroups = u"YEM"_s, .productCodes = u"K3"_s,
                 .agencies = u"TUI"_s, .sources = u"WEB"_s});
    AddDiscount({.id = 3, .rate = 30}); // no sales group: never applies
    // An empty sales group list is treated like a missing one, so two of the four definitions are
    // loaded.
    AddDiscount({.id = 4, .rate = 30, .salesGroups = u""_s});
    const std::vector<DiscountDefinition> defs = Service().LoadDiscountDefinitions();
    ASSERT_EQ(defs.size(), 2u);
    const DiscountDefinition& a = defs[0].id == 1 ? defs[0] : defs[1];
    const DiscountDefinition& b = defs[0].id == 1 ? defs[1] : defs[0];
    EXPECT_EQ(a.priority, 0) << "a NULL priority adds up";
    EXPECT_EQ(a.boards, u"HB,AI"_s);
    EXPECT_EQ(a.timeFrom, QTime(22, 0));
    EXPECT_EQ(a.timeTo, QTime(2, 0));
    EXPECT_EQ(a.from, QDate(2026, 7, 1));
    EXPECT_EQ(a.to, QDate(2026, 7, 31));
    EXPECT_EQ(a.visits, 0);
    EXPECT_EQ(a.minVisits, 2);
    EXPECT_EQ(b.priority, 1);
    EXPECT_EQ(b.rate, 20);
    EXPECT_FALSE(b.timeFrom);
    EXPECT_FALSE(b.from);
    EXPECT_FALSE(b.visits);
    EXPECT_EQ(b.departments, u"01"_s);
    EXPECT_EQ(b.guestTypes, u"VIP"_s);
    EXPECT_EQ(b.resGroups, u"G"_s);
    EXPECT_EQ(b.productGroups, u"YEM"_s);
    EXPECT_EQ(b.productCodes, u"K3"_s);
    EXPECT_EQ(b.agencies, u"TUI"_s);
    EXPECT_EQ(b.sources, u"WEB"_s);
}

TEST_P(RoomChargePayer, FiveHundredDefinitionsAreReadAtOnce)
{
    for (int id = 1; id <= 500; ++id)
        AddDiscount({.id = id, .rate = double(id % 50), .priority = id % 3, .salesGroups = u"G%1"_s.arg(id % 7)});
    EXPECT_EQ(Service().LoadDiscountDefinitions().size(), 500u);
}

// Prices a guest's bill in memory and proves that the database stays unchanged. Discounts 15 and
// 12 both match the BAR lines and compound to 1 − 0.8 × 0.9 = 0.28; adding the rates would give
// 0.30.
TEST_P(RoomChargePayer, AGuestsDiscountsAndZeroPricesLeaveTheBillAsWritten)
{
    const qint64 counter = BillOfThreeLines(QTime(20, 0));
    AddGuestStay({.kno = 41, .room = u"101"_s, .pan = u"HB"_s, .acenta = u"TUI"_s, .rguest = 2, .resPan = u"AI"_s});
    AddDiscount({.id = 12, .rate = 10, .salesGroups = u"BAR"_s, .agencies = u"TUI"_s});
    // Two visits meet minVisits 2 exactly, so the bound is inclusive. Board HB is matched against
    // the stay's board, not the reservation's AI.
    AddDiscount({.id = 15, .rate = 20, .salesGroups = u"BAR"_s, .boards = u"HB"_s, .minVisits = 2});
    AddDiscount({.id = 7, .rate = 50, .priority = 1, .salesGroups = u"MUT"_s, .boards = u"BB"_s});
    // Starts one second after the bill was opened at 20:00:00, so it must not apply; a match would
    // show on both BAR lines.
    AddDiscount({.id = 8, .rate = 50, .priority = 1, .salesGroups = u"BAR"_s, .timeFrom = QTime(20, 0, 1)});
    const auto before = LineState(counter);
    const QStringList fingerprint = Fingerprint();

    const Payer payer = GuestInRoom(u"101"_s);
    const BillBase base = Service().ReadBillBase(counter);
    const PricedDraft draft = Service().IndirimleriBulveUygula(payer, base);
    ASSERT_EQ(draft.lines.size(), 3u);
    EXPECT_EQ(draft.lines[0].unitPrice, 0) << "all-inclusive product in the window";
    EXPECT_NEAR(draft.lines[0].discount, 0.28, 1e-12);
    EXPECT_EQ(draft.lines[0].indId, u"#15#12#"_s);
    // Product 2 is not all-inclusive, so its price stays 50 for the same guest: both the guest and
    // the product must qualify for the zero price.
    EXPECT_EQ(draft.lines[1].unitPrice, 50);
    EXPECT_NEAR(draft.lines[1].discount, 0.28, 1e-12);
    EXPECT_EQ(draft.lines[2].discount, 0) << "the board does not match";
    // 0 + 2 × 50 × 0.72 + 80.
    EXPECT_EQ(MinorUnits(draft.totals.toplam, 2), 15200);

    EXPECT_EQ(Fingerprint(), fingerprint);
    const auto after = LineState(counter);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].indId, before[i].indId);
        EXPECT_EQ(after[i].discount, before[i].discount);
        EXPECT_EQ(after[i].unitPrice, before[i].unitPrice);
        EXPECT_EQ(after[i].salesGroup, before[i].salesGroup);
    }
}

// The window includes its start and ends with its end time: with 15:00:00 to 19:00:00, a bill
// opened at 19:00:01 keeps the price 100 and one opened at 15:00:00 gets 0.
TEST_P(RoomChargePayer, AllInclusivePricesOnlyInTheirWindow)
{
    AddGuestStay({.kno = 41, .room = u"101"_s, .resPan = u"AI"_s});
    SetConfig(u"Adisyon"_s, u"AI Sifir Fiyat Bas. Zamani (15:00:00)"_s, u"15:00:00"_s);
    SetConfig(u"Adisyon"_s, u"AI Sifir Fiyat Bitis Zamani (23:59:00)"_s, u"19:00:00"_s);
    const qint64 counter = BillOfThreeLines(QTime(19, 0, 1));
    const Payer payer = GuestInRoom(u"101"_s);
    EXPECT_EQ(Service().IndirimleriBulveUygula(payer, Service().ReadBillBase(counter)).lines[0].unitPrice, 100);
    SetBillOpened(counter, QDate(2026, 7, 15), QTime(15, 0));
    EXPECT_EQ(Service().IndirimleriBulveUygula(payer, Service().ReadBillBase(counter)).lines[0].unitPrice, 0);

    // An unreadable time gives the default window 18:00:00 – 23:59:00.
    SetConfig(u"Adisyon"_s, u"AI Sifir Fiyat Bas. Zamani (15:00:00)"_s, u"sabah"_s);
    EXPECT_EQ(Service().IndirimleriBulveUygula(payer, Service().ReadBillBase(counter)).lines[0].unitPrice, 100);
}

TEST_P(RoomChargePayer, AnAccountWithCostPricingGetsCostPricesAndItsDiscount)
{
    const qint64 counter = BillOfThreeLines();
    SetConfig(u"Fiyat"_s, u"PERSONEL Maliyet Uygula"_s, u"1"_s);
    AddAccount({.cariId = 7, .kartNo = u"5555"_s, .stdind = 10});
    AddDiscount({.id = 20, .rate = 50, .salesGroups = u"MUT"_s, .resGroups = u"PERSONEL"_s});
    AddDiscount({.id = 21, .rate = 50, .salesGroups = u"BAR"_s, .resGroups = u"IKRAM"_s});
    ScriptedChooser chooser;
    Payer payer;
    ASSERT_EQ(Service().KarttanOdaBul(u"5555"_s, chooser, payer), PayerLookup::Found);
    Service().BilgileriOkuveGoster(payer);
    EXPECT_TRUE(payer.costRepricing);
    const PricedDraft draft = Service().IndirimleriBulveUygula(payer, Service().ReadBillBase(counter));
    ASSERT_EQ(draft.lines.size(), 3u);
    EXPECT_EQ(draft.lines[0].unitPrice, 30) << "cost, and no all-inclusive zero for an account";
    EXPECT_EQ(draft.lines[1].unitPrice, 20);
    EXPECT_EQ(draft.lines[2].unitPrice, 40);
    EXPECT_EQ(draft.lines[0].discount, 0);
    EXPECT_EQ(draft.lines[2].discount, 0.5);
    EXPECT_EQ(draft.indOran, 10);
    // 30 + 40 + 40 × 0.5 = 90, less 10 %.
    EXPECT_EQ(MinorUnits(draft.totals.toplam, 2), 8100);

    // The same account without cost pricing keeps the prices as written.
    SetConfig(u"Fiyat"_s, u"PERSONEL Maliyet Uygula"_s, u"0"_s);
    // costRepricing is fixed when the details are read, so a changed setting takes effect after
    // another read and not by pricing again.
    Service().BilgileriOkuveGoster(payer);
    EXPECT_FALSE(payer.costRepricing);
    const PricedDraft written = Service().IndirimleriBulveUygula(payer, Service().ReadBillBase(counter));
    EXPECT_EQ(written.lines[0].unitPrice, 100);
}

// A manual discount chosen on the bill holds as long as no automatic one matches. Once definition
// 31 matches the BAR lines, the manual 25 % is dropped altogether: even the MUT line, which 31
// does not touch, goes back to 0.
TEST_P(RoomChargePayer, TheBillsManualDiscountAgainstAutomaticOnes)
{
    const qint64 counter = BillOfThreeLines();
    AddGuestStay({.kno = 41, .room = u"101"_s, .acenta = u"TUI"_s});
    AddDiscount({.id = 30, .rate = 25, .priority = 0, .salesGroups = u"MUT"_s, .posInd = 1});
    Main().Exec(u"UPDATE ADISYON SET SECINDID = 30 WHERE FISCOUNTER = ?"_s, {counter});
    // The manual definition's own lists do not count: its agency is another.
    Main().Exec(u"UPDATE INDTANIM SET ACENTA = 'BASKA' WHERE INDID = 30"_s);
    const Payer payer = GuestInRoom(u"101"_s);
    PricedDraft draft = Service().IndirimleriBulveUygula(payer, Service().ReadBillBase(counter));
    EXPECT_FALSE(draft.manualRefused);
    EXPECT_EQ(draft.secIndId, 30);
    EXPECT_EQ(draft.lines[2].indId, u"30"_s);
    EXPECT_EQ(draft.lines[2].discount, 0.25);

    AddDiscount({.id = 31, .rate = 10, .salesGroups = u"BAR"_s, .agencies = u"TUI"_s});
    draft = Service().IndirimleriBulveUygula(payer, Service().ReadBillBase(counter));
    EXPECT_TRUE(draft.manualRefused);
    EXPECT_EQ(draft.secIndId, 0);
    EXPECT_EQ(draft.lines[2].discount, 0);
}

// A Payer of kind None gets no discount, not even from definition 12, which asks for nothing but
// the sales group BAR. The total stays at the written 280,00.
TEST_P(RoomChargePayer, NoPayerGivesTheLinesAsWritten)
{
    const qint64 counter = BillOfThreeLines();
    AddDiscount({.id = 12, .rate = 10, .salesGroups = u"BAR"_s});
    const PricedDraft draft = Service().IndirimleriBulveUygula(Payer{}, Service().ReadBillBase(counter));
    EXPECT_EQ(draft.lines[0].discount, 0);
    EXPECT_EQ(draft.lines[0].unitPrice, 100);
    EXPECT_EQ(MinorUnits(draft.totals.toplam, 2), 28000);
}

// The first block pins the defaults before a setting is written. The second writes values that
// differ from them, since a value equal to the default would not prove that the key is read.
TEST_P(RoomChargePayer, TheScreensSettingsAndTheirDefaults)
{
    using namespace RoomChargeSettings;
    EXPECT_TRUE(CardNoVisible());
    EXPECT_TRUE(RoomNoVisible());
    EXPECT_FALSE(CashButtonActive());
    EXPECT_FALSE(CardButtonActive());
    EXPECT_TRUE(CashButtonNeedsRight());
    EXPECT_FALSE(PrintAndExitActive());
    EXPECT_FALSE(KeypadRoomOnly());
    EXPECT_FALSE(CursorToRoom());
    EXPECT_EQ(CardReaderStrip1(), u""_s);
    EXPECT_EQ(CardReaderStrip2(), u""_s);
    EXPECT_FALSE(FcompAllowed());
    EXPECT_FALSE(HuseAllowed());
    EXPECT_TRUE(CashFolioAllowed());
    EXPECT_EQ(AccountBoard(), u""_s);
    EXPECT_EQ(AiZeroFrom(), QTime(18, 0));
    EXPECT_EQ(AiZeroTo(), QTime(23, 59));
    EXPECT_FALSE(DocumentNoRequired(u"SATIS"_s));

    SetConfig(u"Odeme"_s, u"Kart No Kullan"_s, u"0"_s);
    SetConfig(u"Odeme"_s, u"Oda No Kullan"_s, u"0"_s);
    SetConfig(u"Odeme"_s, u"Nakit Butonu Aktif"_s, u"1"_s);
    SetConfig(u"Odeme"_s, u"Kredi Karti Butonu Aktif"_s, u"1"_s);
    SetConfig(u"Odeme"_s, u"Nakit Butonu Yetkiye Bagli"_s, u"0"_s);
    SetConfig(u"Gorunum"_s, u"Odeme Alda Yazdir Cik Aktif"_s, u"1"_s);
    SetConfig(u"OdemeAl"_s, u"Sanal klavyeyi sadece odano yazmak için kullan"_s, u"1"_s);
    SetConfig(u"KartOku"_s, WindowsUserName + u" Cek Kapatta Imlec Odanoya Donsun"_s, u"1"_s);
    // Blanks around a time are ignored, and an end earlier than the start, here 02:30, is accepted
    // as it stands.
    SetConfig(u"Adisyon"_s, u"AI Sifir Fiyat Bitis Zamani (23:59:00)"_s, u" 02:30:00 "_s);
    SetConfig(u"Adisyon"_s, u"PERSONEL de Evrak No Zorunlu"_s, u"1"_s);
    // The reader's texts belong to this computer: another computer's do not count.
    SetConfig(u"Kart Okuyucu"_s, u" 1. Temizlenecek Karakter"_s, u";"_s);
    EXPECT_FALSE(CardNoVisible());
    EXPECT_FALSE(RoomNoVisible());
    EXPECT_TRUE(CashButtonActive());
    EXPECT_TRUE(CardButtonActive());
    EXPECT_FALSE(CashButtonNeedsRight());
    EXPECT_TRUE(PrintAndExitActive());
    EXPECT_TRUE(KeypadRoomOnly());
    EXPECT_TRUE(CursorToRoom());
    EXPECT_EQ(AiZeroTo(), QTime(2, 30));
    // The document number rule is looked up by bill type: the key for PERSONEL leaves SATIS at its
    // default of not required.
    EXPECT_TRUE(DocumentNoRequired(u"PERSONEL"_s));
    EXPECT_FALSE(DocumentNoRequired(u"SATIS"_s));
    EXPECT_EQ(CardReaderStrip1(), u""_s);
}

KAVIX_BOTH_BACKENDS(RoomChargePayer);

} // namespace
