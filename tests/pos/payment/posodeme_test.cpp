/*
 * Exercises the payment screen's controller against a real database, from opening a bill to
 * settling it. A test prepares rows and settings, opens a bill, lets FormShow build the draft,
 * changes that draft through buttons, typed shares, the room list or a card number, and confirms
 * with BtnOkClick. The outcome is then read from three places: the returned Result or a thrown
 * EAbort, the recorded dialogs, and the stored bill and folio rows. Draft shares are whole kurus,
 * so 100.00 is 10000, while the stored columns are compared as doubles. Tests of a refusal compare
 * Fingerprint() before and after to show what was left untouched.
 */
#include "eabort.h"
#include "posodemefixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Share = PosOdemeController::Share;
using Result = PosOdemeController::Result;

// These texts are compared for equality with the recorded dialogs, so the trailing space is part
// of the expected value.
const QString kSharesDiffer = u"Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! "_s;
const QString kRoomWanted = u"Açık Hesap Varsa Müşteri Hesaplarından Biri Seçilmelidir ! "_s;
const QString kUnknownCard = u"Kart No Tanımlı Değil"_s;

// The card type the settlement asks for, answered from the test.
class ScriptedPrompts : public SettlementPrompts
{
public:
    // Left unset, this answers the question with no choice; a test that needs a card type must
    // assign it before BtnOkClick.
    std::optional<QString> answer;
    int asked = 0;
    std::optional<QString> ChooseCardType() override
    {
        ++asked;
        return answer;
    }
};

// Holds one controller per test and opens bills for it. The controller is built on first use, so a
// test can insert rows and write settings before it exists.
class PosOdemeControllerTest : public PosOdemeTest
{
protected:
    PosOdemeController& Controller()
    {
        if (!mController)
            mController = std::make_unique<PosOdemeController>(Fdm(), Main());
        return *mController;
    }
    // A bill of `total` and the screen opened on it.
    qint64 ShowOn(double total, const QString& table = u"5"_s)
    {
        // The bill has to be open before FormShow, which takes the total and the starting shares
        // from it.
        const qint64 counter = OpenBillOf(total, table);
        Controller().FormShow();
        return counter;
    }
    // Amounts are in kurus: 2000 stands for 20.00.
    void ExpectShares(const SettlementShares& shares, qint64 cash, qint64 card, qint64 ticket, qint64 open)
    {
        EXPECT_EQ(shares.cash, cash);
        EXPECT_EQ(shares.card, card);
        EXPECT_EQ(shares.ticket, ticket);
        EXPECT_EQ(shares.open, open);
    }
    void TearDown() override
    {
        // The controller was built on Fdm() and Main(), so it goes before the base fixture takes
        // those down.
        mController.reset();
        PosOdemeTest::TearDown();
    }

    ScriptedPrompts mPrompts;

private:
    std::unique_ptr<PosOdemeController> mController;
};

TEST_P(PosOdemeControllerTest, OpensWithTheWholeTotalOnTheRoomAndTheOtherSharesAsStored)
{
    const qint64 counter = OpenBillOf(100);
    // This writes to the table behind the open bill. Closing and reopening it brings the new
    // shares into the record the screen reads.
    Main().Exec(u"UPDATE ADISYON SET ONAKIT = 20, OKK = 5 WHERE FISCOUNTER = ?"_s, {counter});
    Fdm().CloseBill();
    ASSERT_TRUE(Fdm().OpenBill({}, counter));

    Controller().FormShow();
    EXPECT_EQ(Controller().Total(), 10000);
    // The stored 20.00 and 5.00 stay beside a full 100.00 on the open share, so a fresh draft may
    // add up to 125.00 and is not yet payable.
    ExpectShares(Controller().Draft().shares, 2000, 500, 0, 10000);
    EXPECT_EQ(Controller().Draft().modano, u"T9999"_s);
    EXPECT_EQ(Controller().Draft().fkisino, u"1"_s);

    // With the setting at 0 the open share also comes from the bill, where it is 0.
    SetConfig(u"Otel"_s, u"Ödeme Al Ekranında Toplam Kredide Olsun"_s, u"0"_s);
    Controller().FormShow();
    ExpectShares(Controller().Draft().shares, 2000, 500, 0, 0);
}

TEST_P(PosOdemeControllerTest, ListsTheRoomsWithoutTheSystemFoliosCaptionedByRoomCardAndGuest)
{
    // The name has 31 characters and the caption keeps the first 20. The NULL PAN leaves the
    // middle part empty, hence the two underscores in a row.
    Main().Exec(u"INSERT INTO CIN (KNO, ODANO, MADI1, PAN) VALUES (103, '103', ?, NULL)"_s,
                {u"Mehmet Çağlar Öztürkoğlu Uzunad"_s});
    // Only the first three characters of PAN reach the caption, VIS here. Room 099 is inserted
    // after 103 but listed first, which shows that the order follows the room number and not the
    // stay number.
    Main().Exec(u"INSERT INTO CIN (KNO, ODANO, MADI1, PAN) VALUES (104, '099', 'İpek Işık', 'VISA1234')"_s);
    // A room number of this T99 kind marks a system folio, so this stay must be missing from the
    // list.
    Main().Exec(u"INSERT INTO CIN (KNO, ODANO, MADI1) VALUES (105, 'T9901', 'Kasa 2')"_s);
    ShowOn(100);

    QStringList captions;
    QList<qint64> stays;
    for (const RoomEntry& room : Controller().Rooms()) {
        captions << room.caption;
        stays << room.kno;
    }
    EXPECT_EQ(captions, (QStringList{u"099_VIS_İpek Işık"_s, u"101_BB_Ayşe Yılmaz"_s, u"102_BB_Mehmet Kaya"_s,
                                     u"103__Mehmet Çağlar Öztürk"_s}));
    EXPECT_EQ(stays, (QList<qint64>{104, 101, 102, 103}));
    EXPECT_EQ(Controller().Rooms().first().room, u"099"_s);
    EXPECT_EQ(Controller().Rooms().first().guest, u"İpek Işık"_s);
}

TEST_P(PosOdemeControllerTest, EachShareButtonPutsTheWholeTotalOnItsShare)
{
    struct Case
    {
        Share button;
        qint64 cash, card, ticket, open;
    };
    // The bill is 80.00, so the pressed share must read 8000 and the other three 0. A button that
    // left an earlier share standing would push the sum above the total.
    const Case cases[] = {
        {Share::Nakit, 8000, 0, 0, 0},
        {Share::KKarti, 0, 8000, 0, 0},
        {Share::Bilet, 0, 0, 8000, 0},
        {Share::Kredi, 0, 0, 0, 8000},
    };
    ShowOn(80);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.button));
        // Every share holds something before the button.
        for (Share share : {Share::Nakit, Share::KKarti, Share::Bilet, Share::Kredi})
            Controller().ShareButton(share);
        Controller().ShareButton(c.button);
        ExpectShares(Controller().Draft().shares, c.cash, c.card, c.ticket, c.open);
        EXPECT_EQ(Controller().ShareValue(c.button), 8000);
    }
}

TEST_P(PosOdemeControllerTest, ClosingTheRoomListFillsTheRoomFieldsCutToTheirWidths)
{
    // The room number has 16 characters and is cut to 15, losing its last digit. The name goes
    // from 60 to 50, and its non-ASCII letter shows that characters are counted, not bytes.
    Main().Exec(u"INSERT INTO CIN (KNO, ODANO, MADI1) VALUES (110, 'PANORAMA-SUIT-12', ?)"_s,
                {QString(60, u'Ş')});
    ShowOn(100);

    Controller().DBLMFCloseUp(101);
    // The reference follows the controller's draft, so the checks after later calls see the new
    // values without fetching it again.
    const PaymentDraft& draft = Controller().Draft();
    EXPECT_EQ(draft.mkno, 101);
    EXPECT_EQ(draft.musteriKodu, u"101"_s);
    EXPECT_EQ(draft.modano, u"101"_s);
    EXPECT_EQ(draft.modaadi, u"Ayşe Yılmaz"_s);
    EXPECT_EQ(draft.fkisino, u"1"_s);

    Controller().DBLMFCloseUp(110);
    EXPECT_EQ(draft.modano, u"PANORAMA-SUIT-1"_s);
    EXPECT_EQ(draft.modaadi, QString(50, u'Ş'));

    // No stay, or one CIN does not hold, leaves the room chosen before.
    Controller().DBLMFCloseUp(0);
    Controller().DBLMFCloseUp(999);
    EXPECT_EQ(draft.mkno, 110);
}

TEST_P(PosOdemeControllerTest, OdaBulFindsACustomerCardAndDropsTheRoomChosenBefore)
{
    AddCard({.cariId = 7, .kartNo = u"5551"_s});
    AddCard({.cariId = 8, .kartNo = u"12'34"_s});
    ShowOn(100);
    Controller().DBLMFCloseUp(101);

    // The line break at the end, as a card reader may send it, must not keep the number from
    // matching.
    Controller().btnOdaBulClick(u"5551\n"_s);
    const PaymentDraft& draft = Controller().Draft();
    // The customer code is the letter C followed by the cariId, so card 7 gives C7.
    EXPECT_EQ(draft.musteriKodu, u"C7"_s);
    EXPECT_EQ(draft.fkisino, u"1"_s);
    // A customer card and a room exclude each other: the stay goes back to 0, the room to T9999
    // and the guest name to empty.
    EXPECT_EQ(draft.mkno, 0);
    EXPECT_EQ(draft.modano, u"T9999"_s);
    EXPECT_TRUE(draft.modaadi.isEmpty());

    // A quote is part of the number, not of the statement.
    Controller().btnOdaBulClick(u"12'34"_s);
    EXPECT_EQ(draft.musteriKodu, u"C8"_s);
    EXPECT_TRUE(Dialogs().Errors().isEmpty());
}

// An unknown number must show one error, throw EAbort and leave the earlier choice alone. A blank
// entry does nothing.
TEST_P(PosOdemeControllerTest, OdaBulRefusesAnUnknownCardAndIgnoresAnEmptyOne)
{
    struct Case
    {
        bool customers;
        QString card;
    };
    // The flag selects the search: customer cards when true, guest cards of stays when false. Both
    // kinds hold a card, so a quoted OR condition would find one if it were read as SQL.
    const Case cases[] = {
        {true, u"0000"_s}, {true, u"x' OR '1'='1"_s}, {false, u"0000"_s}, {false, u"K' OR 1=1 --"_s}};
    AddCard({.cariId = 7, .kartNo = u"5551"_s});
    AddStayPerson(102, 1, u"K-102"_s);
    ShowOn(100);
    Controller().DBLMFCloseUp(101);
    // A copy is taken here, since a reference would change along with the draft and the comparison
    // would prove nothing.
    const PaymentDraft before = Controller().Draft();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card.toStdString());
        SetConfig(u"Entegrasyon"_s, u"Otel/Restoran (0/1)"_s, c.customers ? u"1"_s : u"0"_s);
        Dialogs().Clear();
        EXPECT_THROW(Controller().btnOdaBulClick(c.card), EAbort);
        EXPECT_EQ(Dialogs().Errors(), QStringList{kUnknownCard});
        EXPECT_EQ(Controller().Draft().mkno, before.mkno);
        EXPECT_EQ(Controller().Draft().musteriKodu, before.musteriKodu);
    }
    Dialogs().Clear();
    // Two spaces count as empty: no message, no exception, and room 101 stays chosen.
    Controller().btnOdaBulClick(u"  "_s);
    EXPECT_TRUE(Dialogs().Texts().isEmpty());
    EXPECT_EQ(Controller().Draft().mkno, 101);
}

TEST_P(PosOdemeControllerTest, OdaBulFindsTheStayOfAGuestCard)
{
    // At 0 the card number is looked up among the guests of the stays, and a hit fills the same
    // room fields as choosing from the room list.
    SetConfig(u"Entegrasyon"_s, u"Otel/Restoran (0/1)"_s, u"0"_s);
    AddStayPerson(102, 2, u"K-102"_s);
    AddStayPerson(101, 1, u"K'101"_s);
    ShowOn(100);

    Controller().btnOdaBulClick(u"K-102"_s);
    const PaymentDraft& draft = Controller().Draft();
    EXPECT_EQ(draft.mkno, 102);
    EXPECT_EQ(draft.musteriKodu, u"102"_s);
    EXPECT_EQ(draft.modano, u"102"_s);
    EXPECT_EQ(draft.modaadi, u"Mehmet Kaya"_s);
    // The card was added with 2 for this stay, yet the draft is still expected to hold 1 here.
    EXPECT_EQ(draft.fkisino, u"1"_s);

    Controller().btnOdaBulClick(u"K'101"_s);
    EXPECT_EQ(draft.mkno, 101);
    EXPECT_TRUE(Dialogs().Errors().isEmpty());
}

// Starts each test with 300.00 owed on room 101, whose limit is 500.00, so a bill may add at most
// 200.00 to it.
class PosOdemeDebtLimitTest : public PosOdemeControllerTest
{
protected:
    void SetUp() override
    {
        PosOdemeControllerTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        SetConfig(u"Otel"_s, u"Hesap Limiti KOntrol"_s, u"1"_s);
        // 300 on room 101's folio; the "A" row and another folio's rows play no part.
        AddFolioCharge(101, u"1"_s, 250);
        AddFolioCharge(101, u"2"_s, 50);
        AddFolioCharge(101, u"A"_s, 1000);
        AddFolioCharge(102, u"1"_s, 77);
    }

    // A bill of `total` on its own table, charged to `stay`.
    qint64 BillOnStay(double total, qint64 stay)
    {
        // Close the bill of the previous case first, then open the next one on a fresh table
        // number so the cases do not meet on one table.
        Fdm().CloseBill();
        const qint64 counter = ShowOn(total, QString::number(++mTable));
        Controller().DBLMFCloseUp(stay);
        // Drops the messages of the preparation, so that a case sees only what BtnOkClick reports.
        Dialogs().Clear();
        return counter;
    }

private:
    int mTable = 0;
};

// The balance is the folio's debt plus the bill's open share. The refusal comes as EAbort, before
// the card question and before the bill or folio is written.
TEST_P(PosOdemeDebtLimitTest, ABalanceAboveTheStaysLimitIsRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        double total;
        qint64 stay;
        QString refusal;
    };
    // Room 101 owes 300.00: 200.01 more makes 500,01, one kurus over, and 900 makes 1.200,00. Room
    // 102 owes 77.00, so a bill of 10 gives 87,00 against a limit of zero.
    const Case cases[] = {
        {200.01, 101, u"DİKKAT Borç Limiti Aşılmıştır  :\n Bakiye= 500,01 Limit= 500,00"_s},
        {900, 101, u"DİKKAT Borç Limiti Aşılmıştır  :\n Bakiye= 1.200,00 Limit= 500,00"_s},
        // A stay without a limit has none to spend.
        {10, 102, u"DİKKAT Borç Limiti Aşılmıştır  :\n Bakiye= 87,00 Limit= 0,00"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const qint64 counter = BillOnStay(c.total, c.stay);
        // Taken after the room is chosen, so the comparison covers BtnOkClick alone.
        const QStringList before = Fingerprint();
        EXPECT_THROW(Controller().BtnOkClick(mPrompts), EAbort);
        EXPECT_EQ(Dialogs().Errors(), QStringList{c.refusal});
        EXPECT_EQ(Fingerprint(), before);
        EXPECT_DOUBLE_EQ(Stored(counter).oacik, 0);
        EXPECT_EQ(mPrompts.asked, 0);
    }
}

TEST_P(PosOdemeDebtLimitTest, ABalanceUpToTheLimitPasses)
{
    // 300.00 plus 199.99 stays under the limit and 300.00 plus 200.00 meets it exactly; both pass,
    // because only a balance above the limit is refused.
    for (const double total : {199.99, 200.0}) {
        SCOPED_TRACE(total);
        const qint64 counter = BillOnStay(total, 101);
        Controller().BtnOkClick(mPrompts);
        EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'|').toStdString();
        // The checks passed: the draft reached the bill.
        EXPECT_DOUBLE_EQ(Stored(counter).oacik, total);
        EXPECT_DOUBLE_EQ(Stored(counter).mkno, 101);
        // The next case starts from the same balance.
        Main().Exec(u"DELETE FROM FOLYOISL WHERE ADISYON = ?"_s, {counter});
    }
}

TEST_P(PosOdemeControllerTest, TheDebtLimitIsOffByDefaultAndNeverAsksForTheCashFolio)
{
    // With the bill of 100 the balance would be 550.00, above the 500.00 limit, so only the
    // switched-off check lets it pass.
    AddFolioCharge(101, u"1"_s, 450);
    ShowOn(100);
    Controller().DBLMFCloseUp(101);
    Controller().BtnOkClick(mPrompts);
    EXPECT_TRUE(Dialogs().Errors().isEmpty());

    // Switched on, a bill charged to no room (the cash folio's room number) is not checked.
    SetConfig(u"Otel"_s, u"Hesap Limiti KOntrol"_s, u"1"_s);
    Fdm().CloseBill();
    ShowOn(100, u"6"_s);
    // Moves the total off the open share, so the bill needs no room.
    Controller().ShareButton(Share::Nakit);
    Dialogs().Clear();
    Controller().BtnOkClick(mPrompts);
    EXPECT_TRUE(Dialogs().Errors().isEmpty());
}

TEST_P(PosOdemeControllerTest, TheSharesMustPayTheTotalToTheKurus)
{
    struct Case
    {
        double total;
        QString cash, card, ticket, open;
        bool paid;
    };
    // The second and third cases miss the total by one kurus on either side. In the fourth, 0.1
    // and 0.2 do not add up to 0.3 as doubles, but 10 and 20 kurus make exactly 30. Typed amounts
    // may use a comma or a dot, and an empty text counts as zero.
    const Case cases[] = {
        {100, u"30"_s, u"20"_s, u"0"_s, u"50"_s, true},
        {100, u"30"_s, u"20"_s, u"0"_s, u"49,99"_s, false},
        {100, u"30"_s, u"20"_s, u"0"_s, u"50,01"_s, false},
        {0.3, u"0,1"_s, u""_s, u""_s, u"0.2"_s, true},
        {100, u"99,99"_s, u""_s, u""_s, u""_s, false},
    };
    int table = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringList({c.cash, c.card, c.ticket, c.open}).join(u'+').toStdString());
        Fdm().CloseBill();
        const qint64 counter = ShowOn(c.total, QString::number(++table));
        // Set all four, because FormShow has put the whole total on the open share and a share
        // left out would spoil the sum.
        for (const auto& [share, text] :
             {std::pair{Share::Nakit, c.cash}, {Share::KKarti, c.card}, {Share::Bilet, c.ticket}, {Share::Kredi, c.open}})
            ASSERT_EQ(Controller().SetShareText(share, text), std::nullopt);
        Dialogs().Clear();
        const QStringList before = Fingerprint();
        // Without a room, shares that pay the total stop at the room.
        EXPECT_EQ(Controller().BtnOkClick(mPrompts), c.paid ? Result::NeedsRoom : Result::Stopped);
        EXPECT_EQ(Dialogs().Texts(), QStringList{c.paid ? kRoomWanted : kSharesDiffer});
        EXPECT_EQ(Fingerprint(), before);
        EXPECT_DOUBLE_EQ(Stored(counter).oacik, 0);
    }
}

// SetShareText returns the refusal text instead of showing it, and nullopt when the amount is
// taken. A refused text must leave the share at its earlier value, here 10000.
TEST_P(PosOdemeControllerTest, ATypedShareIsRefusedUnlessItIsAnAmountOfKurus)
{
    ShowOn(100);
    Controller().ShareButton(Share::Nakit);
    struct Case
    {
        QString text;
        QString refusal;
    };
    const Case cases[] = {
        {u"12,345"_s, u"Tutar en fazla iki ondalık hane alabilir."_s},
        {u"0.001"_s, u"Tutar en fazla iki ondalık hane alabilir."_s},
        {u"abc"_s, u"Geçersiz tutar."_s},
        {u"12,5a"_s, u"Geçersiz tutar."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Controller().SetShareText(Share::Nakit, c.text), std::optional<QString>(c.refusal));
        EXPECT_EQ(Controller().Draft().shares.cash, 10000);
    }
    EXPECT_EQ(Controller().SetShareText(Share::Nakit, u"12,34"_s), std::nullopt);
    EXPECT_EQ(Controller().Draft().shares.cash, 1234);
    // Clearing the field is valid input and sets the share to 0, rather than keeping 1234.
    EXPECT_EQ(Controller().SetShareText(Share::Nakit, u""_s), std::nullopt);
    EXPECT_EQ(Controller().Draft().shares.cash, 0);
}

// Minus 10.00 and 110.00 add up to the right 100.00, so a check of the sum alone would let this
// through. Typing a negative amount is accepted; the refusal comes on confirming.
TEST_P(PosOdemeControllerTest, ANegativeShareIsRefusedEvenWhenTheSumIsRight)
{
    const qint64 counter = ShowOn(100);
    // A room is chosen so that a missing one cannot be what stops the payment.
    Controller().DBLMFCloseUp(101);
    ASSERT_EQ(Controller().SetShareText(Share::Nakit, u"-10"_s), std::nullopt);
    ASSERT_EQ(Controller().SetShareText(Share::Kredi, u"110"_s), std::nullopt);
    // The expected message is taken from CheckShares itself, so the test follows its wording and
    // still demands that the screen shows that very rule.
    const std::optional<QString> rule =
        CheckShares(SettlementShares{.cash = -1000, .open = 11000}, 10000);
    ASSERT_TRUE(rule.has_value());
    const QStringList before = Fingerprint();

    EXPECT_EQ(Controller().BtnOkClick(mPrompts), Result::Stopped);
    EXPECT_EQ(Dialogs().Texts(), QStringList{*rule});
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_DOUBLE_EQ(Stored(counter).oacik, 0);
}

TEST_P(PosOdemeControllerTest, AnOpenShareNeedsARoom)
{
    // On show the whole total is on the room share, and no room is chosen.
    const qint64 counter = ShowOn(100);
    const QStringList before = Fingerprint();
    EXPECT_EQ(Controller().BtnOkClick(mPrompts), Result::NeedsRoom);
    EXPECT_EQ(Dialogs().Texts(), QStringList{kRoomWanted});

    // A customer card is no room either.
    AddCard({.cariId = 7, .kartNo = u"5551"_s});
    // The card sets a customer code but leaves mkno at 0, and the open share asks for a stay.
    Controller().btnOdaBulClick(u"5551"_s);
    Dialogs().Clear();
    EXPECT_EQ(Controller().BtnOkClick(mPrompts), Result::NeedsRoom);
    EXPECT_EQ(Dialogs().Texts(), QStringList{kRoomWanted});
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_EQ(Stored(counter).modano, u"T9999"_s);
    EXPECT_EQ(mPrompts.asked, 0);
}

TEST_P(PosOdemeControllerTest, VazgecLeavesTheBillExactlyAsItWas)
{
    AddCard({.cariId = 7, .kartNo = u"5551"_s});
    const qint64 counter = ShowOn(100);
    const StoredBill stored = Stored(counter);
    const QStringList before = Fingerprint();
    // The record of the open bill is compared as well as the tables, since an edit could sit there
    // without having been saved.
    const double heldOpen = Fdm().tAdisyon->FieldByName(u"OACIK"_s).AsFloat();
    const QString heldRoom = Fdm().tAdisyon->FieldByName(u"MODANO"_s).AsString();

    Controller().ShareButton(Share::Nakit);
    Controller().DBLMFCloseUp(101);
    Controller().btnOdaBulClick(u"5551"_s);
    Controller().BitBtn2Click();

    // Cancelling also resets the draft: the cash share and the stay chosen above are gone.
    EXPECT_EQ(Controller().Draft().shares.cash, 0);
    EXPECT_EQ(Controller().Draft().mkno, 0);
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_DOUBLE_EQ(Stored(counter).onakit, stored.onakit);
    EXPECT_EQ(Stored(counter).musteriKodu, stored.musteriKodu);
    EXPECT_DOUBLE_EQ(Fdm().tAdisyon->FieldByName(u"OACIK"_s).AsFloat(), heldOpen);
    EXPECT_EQ(Fdm().tAdisyon->FieldByName(u"MODANO"_s).AsString(), heldRoom);
    EXPECT_FALSE(Fdm().trAdisyon.HasChanges());
}

// A settled bill is recognised by a table number beginning with Z and a receipt number above 0.
TEST_P(PosOdemeControllerTest, ACashPaymentSettlesAndClosesTheBill)
{
    const qint64 counter = ShowOn(100);
    Controller().ShareButton(Share::Nakit);
    EXPECT_EQ(Controller().BtnOkClick(mPrompts), Result::Settled);

    const StoredBill bill = Stored(counter);
    EXPECT_TRUE(bill.masano.startsWith(u'Z')) << bill.masano.toStdString();
    EXPECT_GT(bill.fisNo, 0);
    EXPECT_DOUBLE_EQ(bill.onakit, 100);
    EXPECT_DOUBLE_EQ(bill.oacik, 0);
    double cashFolio = 0;
    for (const StoredFolioRow& row : FolioRows(counter)) {
        // With no room involved, each row of this bill must lie on folio 9000, the cash folio.
        EXPECT_EQ(row.folioNo, 9000);
        cashFolio += row.borc;
    }
    // Revenue and payment rows of the cash folio cancel out.
    EXPECT_NEAR(cashFolio, 0, 0.001);
    EXPECT_EQ(mPrompts.asked, 0);
}

TEST_P(PosOdemeControllerTest, ARoomAndCashSplitChargesTheRoomItsShare)
{
    const qint64 counter = ShowOn(100);
    Controller().DBLMFCloseUp(101);
    // The split is 60.00 on the room and 40.00 in cash, which together pay the 100.00 exactly.
    ASSERT_EQ(Controller().SetShareText(Share::Kredi, u"60"_s), std::nullopt);
    ASSERT_EQ(Controller().SetShareText(Share::Nakit, u"40"_s), std::nullopt);
    EXPECT_EQ(Controller().BtnOkClick(mPrompts), Result::Settled);

    const StoredBill bill = Stored(counter);
    EXPECT_TRUE(bill.masano.startsWith(u'Z'));
    EXPECT_DOUBLE_EQ(bill.mkno, 101);
    EXPECT_EQ(bill.modano, u"101"_s);
    double room = 0;
    for (const StoredFolioRow& row : FolioRows(counter)) {
        // Rows on other folios are skipped, as only what the guest in 101 is charged counts here:
        // the 60.00, not the whole bill.
        if (row.folioNo == 101)
            room += row.borc;
    }
    EXPECT_NEAR(room, 60, 0.001);
}

// Nothing is assigned to mPrompts.answer, so the card question comes back without a choice. That
// ends the payment with Stopped, not with an exception or a message.
TEST_P(PosOdemeControllerTest, NoCardTypeChosenStopsWithoutWritingAndKeepsTheBillOpen)
{
    const qint64 counter = ShowOn(80);
    Controller().ShareButton(Share::KKarti);
    const QStringList before = Fingerprint();
    const PaymentDraft draft = Controller().Draft();

    EXPECT_EQ(Controller().BtnOkClick(mPrompts), Result::Stopped);
    EXPECT_EQ(mPrompts.asked, 1);
    EXPECT_FALSE(Stored(counter).masano.startsWith(u'Z'));
    EXPECT_EQ(Stored(counter).fisNo, 0);
    EXPECT_TRUE(FolioRows(counter).empty());
    // Only the bill's shares were written before the question.
    EXPECT_EQ(Fingerprint().mid(1), before.mid(1));
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty());
    EXPECT_EQ(Controller().Draft().shares.card, draft.shares.card);
    EXPECT_TRUE(Fdm().tAdisyon->Active());
}

TEST_P(PosOdemeControllerTest, ARefusedSettlementKeepsTheBillOpenAndTheDraft)
{
    // Removes the stay behind room T9999, which the settlement of a bill without a guest room
    // needs. The shares themselves are valid, so the refusal comes from the settlement and not
    // from the checks before it.
    Main().Exec(u"DELETE FROM CIN WHERE ODANO = 'T9999'"_s);
    const qint64 counter = ShowOn(100);
    Controller().ShareButton(Share::Nakit);

    EXPECT_EQ(Controller().BtnOkClick(mPrompts), Result::Stopped);
    ASSERT_FALSE(Dialogs().PosMessages().isEmpty());
    // Only the opening words are compared; the reason that follows them is left open.
    EXPECT_TRUE(Dialogs().PosMessages().last().text.startsWith(u"İşlem Durduruldu."_s));
    EXPECT_FALSE(Stored(counter).masano.startsWith(u'Z'));
    EXPECT_TRUE(FolioRows(counter).empty());
    // The draft and the open bill survive the refusal, so the user can correct the cause and
    // confirm again.
    EXPECT_EQ(Controller().Draft().shares.cash, 10000);
    EXPECT_TRUE(Fdm().tAdisyon->Active());
    EXPECT_EQ(Fdm().BillCounter(), counter);
}

// Parameterised tests run only for a class that is instantiated. The derived class needs its own
// line, since the one for its base does not cover it.
KAVIX_BOTH_BACKENDS(PosOdemeControllerTest);
KAVIX_BOTH_BACKENDS(PosOdemeDebtLimitTest);

} // namespace
