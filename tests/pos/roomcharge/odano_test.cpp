// The room-charge screen's rules without its window, on both backends: the opening state,
// the keypad and the card reader, the payer lookups with their refusals, the draft that
// leaves the bill as written until the charge, the share buttons and "İndirim".

#include "odano.h"
#include "odanofixture.h"

#include "appglobals.h"
#include "billtotals.h"
#include "eabort.h"
#include "possession.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfield.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kRed = 0xFF0000;

class OdaNoControllerTest : public OdaNoTest
{
protected:
    void TearDown() override
    {
        mController.reset();
        OdaNoTest::TearDown();
    }

    OdaNoController& Controller()
    {
        if (!mController)
            mController = std::make_unique<OdaNoController>(Fdm(), Main(), mChooser, mSignatures);
        return *mController;
    }

    // The bill written, opened at `opened` on 14.12.2026, and the screen shown on it.
    qint64 ShowOn(QTime opened = QTime(12, 0))
    {
        const qint64 counter = HotelBill(opened);
        EXPECT_TRUE(Controller().FormShow());
        return counter;
    }

    void LookUpRoom(const QString& room)
    {
        Controller().RoomText = room;
        Controller().CardText.clear();
        Controller().SBOKClick();
    }

    void LookUpCard(const QString& card)
    {
        Controller().CardText = card;
        Controller().EKartNoEnter();
    }

    std::vector<double> DraftPrices() const
    {
        std::vector<double> prices;
        for (const DraftLine& line : mController->Draft().priced.lines)
            prices.push_back(line.unitPrice);
        return prices;
    }

    // What the discount menu does when it only takes the rate: the bill's buffer gets it, and
    // its totals follow, but nothing is posted.
    void ChooseRateInMenu(double rate)
    {
        TDDSet& bill = *Fdm().tAdisyon;
        bill.Edit();
        bill.FieldByName(u"INDORAN"_s).SetAsFloat(rate);
        Fdm().AdisyonToplamHesapla();
    }

    ScriptedChooser mChooser;
    FakeSignatures mSignatures;
    std::unique_ptr<OdaNoController> mController;
};

TEST_P(OdaNoControllerTest, OpensWithNoPayerAndTheWholeTotalOnTheFolio)
{
    Pos.SelectedCardType = u"K1"_s;
    ShowOn();
    const OdaNoController& c = Controller();
    EXPECT_EQ(c.Draft().payer.kind, PayerKind::None);
    EXPECT_EQ(c.Total(), 25000);
    EXPECT_EQ(c.Draft().shares.open, 25000);
    EXPECT_EQ(c.Draft().shares.cash + c.Draft().shares.card + c.Draft().shares.ticket, 0);
    EXPECT_FALSE(c.CanCharge());
    EXPECT_FALSE(c.CanPrintAndExit());
    EXPECT_EQ(c.CurrentPage(), OdaNoController::Page::OdaSec);
    EXPECT_EQ(c.DiscountText(), u"0,00"_s);
    EXPECT_EQ(c.FocusTarget(), OdaNoController::Focus::Card);
    EXPECT_TRUE(c.RoomText.isEmpty());
    EXPECT_TRUE(Pos.SelectedCardType.isEmpty());
}

// The sales screen's unwritten lines and "Çek Kapat" totals are written when the screen opens.
TEST_P(OdaNoControllerTest, OpeningWritesTheSalesScreensHeldWork)
{
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"6"_s));
    AddLine(1, 100, 1);
    Fdm().AdisyonToplamHesapla();
    ASSERT_EQ(Fdm().BillCounter(), 0);
    ASSERT_TRUE(Controller().FormShow());
    const qint64 counter = Fdm().BillCounter();
    ASSERT_GT(counter, 0);
    EXPECT_EQ(Controller().BillCounter(), counter);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), 1);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 100);
    EXPECT_EQ(Controller().Draft().shares.open, 10000);
}

TEST_P(OdaNoControllerTest, WithoutAnOpenBillTheScreenDoesNotOpen)
{
    EXPECT_FALSE(Controller().FormShow());
}

// Where the cursor starts and which room the field shows, by the screen's settings.
TEST_P(OdaNoControllerTest, TheFocusAndTheRoomFieldFollowTheSettings)
{
    using Focus = OdaNoController::Focus;
    const struct
    {
        const char* name;
        QString cardVisible, roomVisible, cursorToRoom, modano;
        Focus focus;
        QString room;
    } cases[] = {
        {"both fields", u"1"_s, u"1"_s, u"0"_s, u"205"_s, Focus::Card, u"205"_s},
        {"cursor back to the room", u"1"_s, u"1"_s, u"1"_s, u""_s, Focus::Room, u""_s},
        {"room field only", u"0"_s, u"1"_s, u"0"_s, u"205"_s, Focus::Room, u"205"_s},
        {"card field only", u"1"_s, u"0"_s, u"1"_s, u"205"_s, Focus::Card, u""_s},
        {"the cash folio is no room to show", u"1"_s, u"1"_s, u"0"_s, u"T9999"_s, Focus::Card, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetConfig(u"Odeme"_s, u"Kart No Kullan"_s, c.cardVisible);
        SetConfig(u"Odeme"_s, u"Oda No Kullan"_s, c.roomVisible);
        SetConfig(u"KartOku"_s, WindowsUserName + u" Cek Kapatta Imlec Odanoya Donsun"_s, c.cursorToRoom);
        const qint64 counter = PostedBill(u"5"_s, {{1, 100, 1}});
        Main().Exec(u"UPDATE ADISYON SET MODANO = ? WHERE FISCOUNTER = ?"_s, {c.modano, counter});
        Fdm().CloseBill();
        ASSERT_TRUE(Fdm().OpenBill(QString(), counter));
        mController.reset();
        ASSERT_TRUE(Controller().FormShow());
        EXPECT_EQ(Controller().FocusTarget(), c.focus);
        EXPECT_EQ(Controller().RoomText, c.room);
        Fdm().CloseBill();
    }
}

TEST_P(OdaNoControllerTest, TheKeypadTypesIntoTheFocusedFieldOrOnlyTheRoom)
{
    ShowOn();
    OdaNoController& c = Controller();
    c.KeypadKey(u"1"_s, false);
    c.KeypadKey(u"2"_s, true);
    c.KeypadKey(u"T"_s, true);
    EXPECT_EQ(c.CardText, u"1"_s);
    EXPECT_EQ(c.RoomText, u"2T"_s);
    c.KeypadClear();
    EXPECT_TRUE(c.CardText.isEmpty());
    EXPECT_TRUE(c.RoomText.isEmpty());

    SetConfig(u"OdemeAl"_s, u"Sanal klavyeyi sadece odano yazmak için kullan"_s, u"1"_s);
    c.KeypadKey(u"7"_s, false);
    EXPECT_EQ(c.RoomText, u"7"_s);
    EXPECT_TRUE(c.CardText.isEmpty());
}

// A change of either field takes the charge away until the next lookup: the card both
// buttons, the room "&Odaya İşle" only.
TEST_P(OdaNoControllerTest, ChangingAFieldDisablesTheChargeButtons)
{
    ShowOn();
    LookUpRoom(u"101"_s);
    ASSERT_TRUE(Controller().CanCharge());
    Controller().RoomChanged();
    EXPECT_FALSE(Controller().CanCharge());
    EXPECT_TRUE(Controller().CanPrintAndExit());
    LookUpRoom(u"101"_s);
    Controller().CardChanged();
    EXPECT_FALSE(Controller().CanCharge());
    EXPECT_FALSE(Controller().CanPrintAndExit());
    LookUpRoom(u"101"_s);
    Controller().KeypadKey(u"1"_s, true);
    EXPECT_FALSE(Controller().CanCharge());
}

// The guest of a room, its discount on the draft only: the bill stays as written.
TEST_P(OdaNoControllerTest, ARoomLookupFindsTheGuestAndPricesTheDraftOnly)
{
    const qint64 counter = ShowOn();
    const auto linesBefore = LineState(counter);
    const QStringList before = Fingerprint();
    LookUpRoom(u"101"_s);

    const OdaNoController& c = Controller();
    EXPECT_EQ(c.Message(), u"Oda Bulundu"_s);
    EXPECT_EQ(c.Draft().payer.kind, PayerKind::Guest);
    EXPECT_EQ(c.Draft().payer.mkno, 101);
    EXPECT_EQ(c.Draft().payer.tur, u"SATIS"_s);
    EXPECT_EQ(c.Draft().payer.labels.name, u"Ayşe Yılmaz"_s);
    EXPECT_TRUE(c.CanCharge());
    EXPECT_TRUE(c.CanPrintAndExit());
    // 10 % of the two soups (200).
    EXPECT_EQ(c.DiscountText(), u"20,00"_s);
    EXPECT_EQ(c.Total(), 23000);
    EXPECT_EQ(c.Draft().shares.open, 23000);
    EXPECT_DOUBLE_EQ(Pos.ChargeLimit, 5000);
    EXPECT_DOUBLE_EQ(Pos.ChargeLimitMax, 6000);

    const PendingBillChanges pending = c.Pending();
    EXPECT_EQ(pending.mkno, 101);
    EXPECT_EQ(pending.modano, u"101"_s);
    ASSERT_EQ(pending.lines.size(), 2u);
    EXPECT_EQ(pending.lines[0].indId, u"#5#"_s);
    EXPECT_DOUBLE_EQ(pending.lines[0].discount, 0.1);
    EXPECT_TRUE(pending.lines[1].indId.isEmpty());

    EXPECT_EQ(Fingerprint(), before);
    const auto linesAfter = LineState(counter);
    ASSERT_EQ(linesAfter.size(), linesBefore.size());
    for (size_t i = 0; i < linesAfter.size(); ++i) {
        EXPECT_EQ(linesAfter[i].indId, linesBefore[i].indId);
        EXPECT_DOUBLE_EQ(linesAfter[i].discount, linesBefore[i].discount);
        EXPECT_DOUBLE_EQ(linesAfter[i].unitPrice, linesBefore[i].unitPrice);
    }
}

TEST_P(OdaNoControllerTest, ARoomNotInHouseIsToldAndLeavesNoPayer)
{
    ShowOn();
    LookUpRoom(u"101"_s);
    LookUpRoom(u"999"_s);
    EXPECT_EQ(Controller().Message(), u"999 Nolu Oda Yok !"_s);
    EXPECT_TRUE(Controller().RoomText.isEmpty());
    EXPECT_EQ(Controller().Draft().payer.kind, PayerKind::None);
    EXPECT_FALSE(Controller().CanCharge());
    EXPECT_EQ(Controller().Total(), 25000);
    EXPECT_DOUBLE_EQ(Pos.ChargeLimit, 0);
}

// A refusal of the hotel's rules stops the lookup in red and leaves nothing to charge.
TEST_P(OdaNoControllerTest, ARefusedPayerIsShownAndCannotBeCharged)
{
    ShowOn();
    LookUpRoom(u"101"_s);
    Dialogs().Clear();
    LookUpRoom(u"103"_s);
    ASSERT_EQ(Dialogs().PosMessages().size(), 1);
    EXPECT_EQ(Dialogs().PosMessages()[0].text, u"İşlem Durduruldu.\nKilitlenmiş Folyoya İşlem Girilemez"_s);
    EXPECT_EQ(Dialogs().PosMessages()[0].rgb, kRed);
    EXPECT_EQ(Dialogs().PosMessages()[0].fontSize, 20);
    EXPECT_EQ(Controller().Draft().payer.kind, PayerKind::None);
    EXPECT_FALSE(Controller().CanCharge());
    EXPECT_FALSE(Controller().CanPrintAndExit());
    EXPECT_EQ(Controller().DiscountText(), u"0,00"_s);
}

// The card reader's Enter: the room emptied, the guest of the key card found.
TEST_P(OdaNoControllerTest, EnterInTheCardFieldLooksTheKeyCardUp)
{
    ShowOn();
    Controller().RoomText = u"102"_s;
    LookUpCard(u"K101"_s);
    EXPECT_TRUE(Controller().RoomText.isEmpty());
    EXPECT_EQ(Controller().Draft().payer.mkno, 101);
    EXPECT_TRUE(Controller().CanCharge());
}

TEST_P(OdaNoControllerTest, AnUnknownCardFindsNobody)
{
    ShowOn();
    LookUpCard(u"YOK"_s);
    EXPECT_EQ(Controller().Draft().payer.kind, PayerKind::None);
    EXPECT_TRUE(Controller().CardText.isEmpty());
    EXPECT_FALSE(Controller().CanCharge());
}

// Three accounts on one card: the one chosen is the payer; closing the list ends the lookup.
TEST_P(OdaNoControllerTest, ACardSharedByAccountsAsksWhichAndClosingTheListChargesNone)
{
    ShowOn();
    mChooser.answer = 22;
    LookUpCard(u"ORTAK"_s);
    EXPECT_EQ(mChooser.asked, 1);
    EXPECT_EQ(mChooser.offered.size(), 3);
    EXPECT_EQ(Controller().Draft().payer.kind, PayerKind::Account);
    EXPECT_EQ(Controller().Draft().payer.musteriId, 22);
    EXPECT_TRUE(Controller().CanCharge());

    mChooser.answer.reset();
    Controller().RoomText = u"101"_s;
    LookUpCard(u"ORTAK"_s);
    EXPECT_EQ(mChooser.asked, 2);
    EXPECT_EQ(Controller().Message(), u"Hesap seçilmedi."_s);
    EXPECT_EQ(Controller().Draft().payer.kind, PayerKind::None) << "no room lookup after the list";
    EXPECT_FALSE(Controller().CanCharge());
}

// "ODA BUL" refused and no cashier password given: nothing happens.
TEST_P(OdaNoControllerTest, OdaOkuWithoutTheRightDoesNothing)
{
    ShowOn();
    SetRight(u"ODA BUL"_s, 0);
    Dialogs().QueueModalForm(u"TFKasiyerSifre"_s, QDialog::Rejected);
    LookUpRoom(u"101"_s);
    EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFKasiyerSifre"_s});
    EXPECT_EQ(Controller().Draft().payer.kind, PayerKind::None);
    EXPECT_TRUE(Controller().Message().isEmpty());
    EXPECT_EQ(Controller().RoomText, u"101"_s);
    EXPECT_FALSE(Controller().CanCharge());
}

// An all-inclusive guest's zero prices stay in the draft: "&Vazgeç" leaves the bill as
// written, and a staff card then pays the prices as sold.
TEST_P(OdaNoControllerTest, AllInclusivePricesStayInTheDraftAndGoWithThePayer)
{
    const qint64 counter = ShowOn(QTime(19, 0));
    const QStringList before = Fingerprint();
    const auto linesBefore = LineState(counter);

    LookUpRoom(u"102"_s);
    ASSERT_EQ(Controller().Draft().payer.mkno, 102);
    EXPECT_EQ(DraftPrices(), (std::vector<double>{100, 0})) << "the beer is all-inclusive after 18:00";
    EXPECT_EQ(Controller().Total(), 20000);

    // Payer change: the staff card pays the beer again.
    LookUpCard(u"P7"_s);
    ASSERT_EQ(Controller().Draft().payer.kind, PayerKind::Account);
    EXPECT_EQ(DraftPrices(), (std::vector<double>{100, 50}));
    EXPECT_EQ(Controller().Draft().payer.tur, u"PERSONEL"_s);

    // And back to the guest of 101: the prices as written, its own discount.
    LookUpRoom(u"101"_s);
    EXPECT_EQ(DraftPrices(), (std::vector<double>{100, 50}));
    EXPECT_EQ(Controller().Total(), 23000);

    LookUpRoom(u"102"_s);
    Controller().BitBtn2Click();
    EXPECT_EQ(Controller().Draft().payer.kind, PayerKind::None);
    EXPECT_FALSE(Controller().CanCharge());
    EXPECT_EQ(Fingerprint(), before);
    const auto linesAfter = LineState(counter);
    ASSERT_EQ(linesAfter.size(), linesBefore.size());
    for (size_t i = 0; i < linesAfter.size(); ++i) {
        EXPECT_DOUBLE_EQ(linesAfter[i].unitPrice, linesBefore[i].unitPrice);
        EXPECT_EQ(linesAfter[i].indId, linesBefore[i].indId);
    }
}

// A staff account with cost pricing for its bill type: every line at its product's cost.
TEST_P(OdaNoControllerTest, AStaffCardWithCostPricingPaysTheCosts)
{
    SetConfig(u"Fiyat"_s, u"PERSONEL Maliyet Uygula"_s, u"1"_s);
    ShowOn();
    LookUpCard(u"P7"_s);
    ASSERT_EQ(Controller().Draft().payer.kind, PayerKind::Account);
    EXPECT_EQ(DraftPrices(), (std::vector<double>{30, 20}));
    EXPECT_EQ(Controller().Total(), 8000);
    EXPECT_EQ(Controller().Draft().shares.open, 8000);
}

// The bill's hand-chosen discount gives way to the guest's automatic one, in red.
TEST_P(OdaNoControllerTest, AManualDiscountGivesWayToTheAutomaticOne)
{
    Discount discount;
    discount.id = 9;
    discount.rate = 50;
    discount.priority = 1;
    discount.salesGroups = u"IC"_s;
    AddDiscount(discount);
    const qint64 counter = PostedBill(u"5"_s, {{1, 100, 2}, {2, 50, 1}});
    Main().Exec(u"UPDATE ADISYON SET SECINDID = 9 WHERE FISCOUNTER = ?"_s, {counter});
    Fdm().CloseBill();
    ASSERT_TRUE(Fdm().OpenBill(QString(), counter));
    ASSERT_TRUE(Controller().FormShow());
    LookUpRoom(u"101"_s);
    EXPECT_EQ(PosTexts(), QStringList{u"Manual İndirim Uygulanmaz Rezervasyondan Gelen Kullanılacak..."_s});
    EXPECT_EQ(Controller().Draft().priced.secIndId, 0);
    EXPECT_EQ(Controller().Pending().secIndId, 0);
    EXPECT_TRUE(Controller().CanCharge());
}

// "Nakit" needs "PESIN SATIS YAP" while its switch is on; then the cash folio pays cash.
TEST_P(OdaNoControllerTest, NakitChecksItsRightAndPaysTheWholeBillCash)
{
    ShowOn();
    SetRight(u"PESIN SATIS YAP"_s, 0);
    Dialogs().QueueModalForm(u"TFKasiyerSifre"_s, QDialog::Rejected);
    Controller().BtnNakitClick();
    EXPECT_TRUE(Controller().RoomText.isEmpty());
    EXPECT_EQ(Controller().Draft().shares.open, 25000);
    EXPECT_EQ(Controller().Draft().payer.kind, PayerKind::None);

    SetConfig(u"Odeme"_s, u"Nakit Butonu Yetkiye Bagli"_s, u"0"_s);
    Controller().CardText = u"K101"_s;
    Controller().BtnNakitClick();
    EXPECT_EQ(Controller().RoomText, u"T9999"_s);
    EXPECT_EQ(Controller().Draft().payer.mkno, 9000);
    EXPECT_EQ(Controller().Draft().shares.cash, 25000);
    EXPECT_EQ(Controller().Draft().shares.open, 0);
    EXPECT_TRUE(Controller().CanCharge());

    Controller().btnKKClick();
    EXPECT_EQ(Controller().Draft().shares.card, 25000);
    EXPECT_EQ(Controller().Draft().shares.cash, 0);
    Controller().SBFolyoClick();
    EXPECT_EQ(Controller().Draft().shares.open, 25000);
    EXPECT_EQ(Controller().Draft().shares.card, 0);
}

// A typed share: amounts with two decimals at most, never above the total; a refusal leaves
// the draft as it was.
TEST_P(OdaNoControllerTest, TypedSharesAreCheckedAgainstTheTotal)
{
    ShowOn();
    using Share = OdaNoController::Share;
    const struct
    {
        const char* name;
        QString text;
        std::optional<QString> refusal;
        qint64 cash;
    } cases[] = {
        {"part of the total", u"100,50"_s, std::nullopt, 10050},
        {"the whole total", u"250"_s, std::nullopt, 25000},
        {"empty is nothing", u""_s, std::nullopt, 0},
        {"above the total", u"250,01"_s, u"Ödeme payı adisyon toplamından büyük olamaz."_s, 0},
        {"three decimals", u"10,125"_s, u"Tutar en fazla iki ondalık hane alabilir."_s, 0},
        {"no amount", u"on"_s, u"Geçersiz tutar."_s, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Controller().SetShareText(Share::Nakit, u"0"_s);
        EXPECT_EQ(Controller().SetShareText(Share::Nakit, c.text), c.refusal);
        EXPECT_EQ(Controller().ShareValue(Share::Nakit), c.cash);
        EXPECT_EQ(Controller().ShareValue(Share::Oda), 25000);
    }
}

// With signatures required, a guest found for a bill above 0 turns the screen to "İmza".
TEST_P(OdaNoControllerTest, ASignatureRequiredTurnsToTheSignaturePage)
{
    Pos.SignatureRequired = true;
    ShowOn();
    LookUpCard(u"P7"_s);
    EXPECT_EQ(Controller().CurrentPage(), OdaNoController::Page::OdaSec) << "an account signs nothing here";
    LookUpRoom(u"101"_s);
    EXPECT_EQ(Controller().CurrentPage(), OdaNoController::Page::Imza);
}

// "İndirim": the right first; the rate the menu wrote is priced into the draft.
TEST_P(OdaNoControllerTest, IndirimOpensTheDiscountMenuUnderItsRight)
{
    const qint64 counter = ShowOn();
    SetRight(u"INDIRIM SEC"_s, 0);
    Dialogs().QueueModalForm(u"TFKasiyerSifre"_s, QDialog::Rejected);
    Controller().RoomText = u"101"_s;
    Controller().BitBtn1Click(nullptr);
    EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFKasiyerSifre"_s});
    EXPECT_EQ(Controller().Draft().payer.mkno, 101) << "the lookup ran before the menu";

    SetRight(u"INDIRIM SEC"_s, 1);
    Dialogs().Clear();
    Dialogs().QueueModalForm(u"TFIndMenu"_s, QDialog::Accepted, [&] { ChooseRateInMenu(10); });
    const QDateTime stamp = Scalar(u"SELECT KSAATI FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDateTime();
    Controller().RoomText = u"101"_s;
    Controller().BitBtn1Click(nullptr);
    EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFIndMenu"_s});
    // Lines 250 less 20 line discount, then 10 % of 230.
    EXPECT_EQ(Controller().DiscountText(), u"43,00"_s);
    EXPECT_EQ(Controller().Total(), 20700);
    EXPECT_EQ(Controller().Draft().shares.open, 20700);
    EXPECT_TRUE(Controller().CanCharge());
    ASSERT_TRUE(Controller().Pending().indOran.has_value());
    EXPECT_DOUBLE_EQ(*Controller().Pending().indOran, 10);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT INDORAN FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 0)
        << "the rate waits for the charge";
    EXPECT_EQ(Controller().Pending().baseStamp, stamp);
    EXPECT_DOUBLE_EQ(Fdm().tAdisyon->FieldByName(u"INDORAN"_s).AsFloat(), 0) << "the menu's edit was dropped";
    EXPECT_FALSE(Fdm().tAdisyon->HasChanges());

    // Without the switch the menu needs no right.
    SetConfig(u"Adisyon"_s, u"Indirim Menusu Yetkiye Bagli"_s, u"0"_s);
    SetRight(u"INDIRIM SEC"_s, 0);
    Dialogs().Clear();
    Dialogs().QueueModalForm(u"TFIndMenu"_s, QDialog::Rejected);
    Controller().BitBtn1Click(nullptr);
    EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFIndMenu"_s});
}

// The rate taken in "İndirim" is dropped by "&Vazgeç" and written by the charge.
TEST_P(OdaNoControllerTest, TheIndirimRateIsWrittenOnlyWithTheCharge)
{
    const qint64 counter = ShowOn();
    SetConfig(u"Adisyon"_s, u"Indirim Menusu Yetkiye Bagli"_s, u"0"_s);
    const QStringList before = Fingerprint();
    Dialogs().QueueModalForm(u"TFIndMenu"_s, QDialog::Accepted, [&] { ChooseRateInMenu(10); });
    Controller().RoomText = u"101"_s;
    Controller().BitBtn1Click(nullptr);
    ASSERT_EQ(Controller().Total(), 20700);
    Controller().BitBtn2Click();
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT INDORAN FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 0);
    EXPECT_EQ(Fingerprint(), before);

    // The screen again: its draft starts from the bill as stored.
    ASSERT_TRUE(Controller().FormShow());
    EXPECT_EQ(Controller().Total(), 25000);
    Dialogs().QueueModalForm(u"TFIndMenu"_s, QDialog::Accepted, [&] { ChooseRateInMenu(10); });
    Controller().RoomText = u"101"_s;
    Controller().BitBtn1Click(nullptr);
    FixedCardType prompts;
    ASSERT_EQ(Controller().BtnYazClick(prompts), OdaNoController::Result::Settled)
        << PosTexts().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT INDORAN FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 10);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 207);
}

// The total and the shares count in kuruş whatever "TL Std Kusurat" says, and the charge passes.
TEST_P(OdaNoControllerTest, TheTotalIsInKurusWhateverTheCurrencyDecimals)
{
    const struct
    {
        QString decimals;
        QString table;
    } cases[] = {{u"0"_s, u"5"_s}, {u"3"_s, u"6"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decimals.toStdString());
        SetConfig(u"TL"_s, u"TL Std Kusurat"_s, c.decimals);
        const qint64 counter = HotelBill(QTime(12, 0), c.table);
        ASSERT_TRUE(Controller().FormShow());
        EXPECT_EQ(Controller().Total(), 25000);
        LookUpRoom(u"101"_s);
        EXPECT_EQ(Controller().Total(), 23000);
        EXPECT_EQ(Controller().SetShareText(OdaNoController::Share::Nakit, u"230,01"_s),
                  std::optional<QString>(u"Ödeme payı adisyon toplamından büyük olamaz."_s));
        EXPECT_EQ(Controller().SetShareText(OdaNoController::Share::Nakit, u"30"_s), std::nullopt);
        Controller().SetShareText(OdaNoController::Share::Oda, u"200"_s);
        FixedCardType prompts;
        ASSERT_EQ(Controller().BtnYazClick(prompts), OdaNoController::Result::Settled)
            << PosTexts().join(u'\n').toStdString();
        EXPECT_DOUBLE_EQ(Scalar(u"SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 30);
        EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 230);
    }
}

// "&Yazdır && Çık" asks for the waiter login after a charge that did not go through too.
TEST_P(OdaNoControllerTest, YazdirCikAsksForTheLoginEvenWhenTheChargeStops)
{
    ShowOn();
    FixedCardType prompts;
    bool loginAfter = true;
    EXPECT_EQ(Controller().BtnYaz2Click(prompts, loginAfter), OdaNoController::Result::Stopped);
    EXPECT_FALSE(loginAfter) << "nothing to charge before a lookup";

    LookUpRoom(u"101"_s);
    Controller().SetShareText(OdaNoController::Share::Nakit, u"1"_s);
    EXPECT_EQ(Controller().BtnYaz2Click(prompts, loginAfter), OdaNoController::Result::Stopped);
    EXPECT_TRUE(loginAfter);
}

// "&Odaya İşle" on the guest of 101: the draft's payer, sales groups and discounts are
// written with the charge, the folio gets the discounted total and the bill is closed.
TEST_P(OdaNoControllerTest, OdayaIsleChargesTheDiscountedBillToTheGuestsFolio)
{
    const qint64 counter = ShowOn();
    LookUpRoom(u"101"_s);
    ASSERT_TRUE(Controller().CanCharge());
    FixedCardType prompts;
    ASSERT_EQ(Controller().BtnYazClick(prompts), OdaNoController::Result::Settled) << PosTexts().join(u'\n').toStdString();

    qint64 folio = 0;
    for (const StoredFolioRow& row : FolioRows(counter)) {
        EXPECT_EQ(row.folioNo, 101);
        if (!row.group.isEmpty())
            folio += MinorUnits(row.borc, 2);
    }
    EXPECT_EQ(folio, 23000);
    const auto lines = LineState(counter);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].indId, u"#5#"_s);
    EXPECT_DOUBLE_EQ(lines[0].discount, 0.1);
    EXPECT_EQ(lines[1].salesGroup, u"IC"_s);
    EXPECT_DOUBLE_EQ(lines[1].discount, 0);
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(), u"Z5"_s);
    EXPECT_EQ(Scalar(u"SELECT MODANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(), u"101"_s);
    EXPECT_EQ(Scalar(u"SELECT MKNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toLongLong(), 101);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 230);
    EXPECT_GT(Scalar(u"SELECT FISNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toLongLong(), 0);
}

// The checks before the charge stop it with nothing written; a charge the settlement refuses
// leaves the draft to try again.
TEST_P(OdaNoControllerTest, ARefusedChargeWritesNothingAndCanBeTriedAgain)
{
    const qint64 counter = ShowOn();
    FixedCardType prompts;
    LookUpRoom(u"101"_s);
    const QStringList before = Fingerprint();

    // Shares that do not pay the total.
    Controller().SetShareText(OdaNoController::Share::Nakit, u"1"_s);
    EXPECT_EQ(Controller().BtnYazClick(prompts), OdaNoController::Result::Stopped);
    EXPECT_EQ(Fingerprint(), before);
    Controller().SBFolyoClick();

    // A signature required and none taken: the pad's page.
    Pos.SignatureRequired = true;
    Controller().SetPage(OdaNoController::Page::OdaSec);
    EXPECT_EQ(Controller().BtnYazClick(prompts), OdaNoController::Result::Stopped);
    EXPECT_EQ(Controller().CurrentPage(), OdaNoController::Page::Imza);
    EXPECT_EQ(Fingerprint(), before);
    mSignatures.exists = true;

    // Another terminal changed the bill since the screen read it.
    {
        const auto second = SecondConnection();
        second->Exec(u"UPDATE ADISYON SET KSAATI = ? WHERE FISCOUNTER = ?"_s,
                     {QDateTime(QDate(2026, 12, 14), QTime(23, 0)), counter});
    }
    EXPECT_EQ(Controller().BtnYazClick(prompts), OdaNoController::Result::Stopped);
    EXPECT_TRUE(Controller().CanCharge()) << "the draft stays for another try";
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(), u"5"_s);
    EXPECT_TRUE(FolioRows(counter).empty());

    // The refusal read the bill again, so the next try charges it.
    EXPECT_EQ(Controller().Total(), 23000);
    ASSERT_EQ(Controller().BtnYazClick(prompts), OdaNoController::Result::Settled)
        << PosTexts().join(u'\n').toStdString();
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(), u"Z5"_s);
    EXPECT_EQ(Scalar(u"SELECT MKNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toLongLong(), 101);
}

// The cash folio takes no folio share: an error box; "Nakit" on it passes.
TEST_P(OdaNoControllerTest, TheCashFolioTakesCashButNoFolioShare)
{
    const qint64 counter = ShowOn();
    SetConfig(u"Odeme"_s, u"Nakit Butonu Yetkiye Bagli"_s, u"0"_s);
    FixedCardType prompts;
    LookUpRoom(u"T9999"_s);
    ASSERT_TRUE(Controller().CanCharge());
    EXPECT_THROW(Controller().BtnYazClick(prompts), EAbort);
    EXPECT_EQ(Dialogs().Errors(), QStringList{u"Sistem Folyolarına Hesap Kapatılamaz!"_s});

    bool loginAfter = true;
    EXPECT_THROW(Controller().BtnYaz2Click(prompts, loginAfter), EAbort);
    EXPECT_FALSE(loginAfter) << "no login after the system folio's error box";

    Controller().BtnNakitClick();
    ASSERT_EQ(Controller().BtnYazClick(prompts), OdaNoController::Result::Settled)
        << PosTexts().join(u'\n').toStdString();
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(), u"Z5"_s);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 250);
}

// A room typed after the lookup takes "&Odaya İşle" away; "&Yazdır && Çık" still charges the
// payer found, and the waiter login follows.
TEST_P(OdaNoControllerTest, YazdirCikChargesThePayerFoundAfterTheRoomFieldChanged)
{
    const qint64 counter = ShowOn();
    FixedCardType prompts;
    LookUpRoom(u"101"_s);
    Controller().KeypadKey(u"2"_s, true);
    const QStringList before = Fingerprint();
    EXPECT_EQ(Controller().BtnYazClick(prompts), OdaNoController::Result::Stopped);
    EXPECT_EQ(Fingerprint(), before);

    bool loginAfter = false;
    EXPECT_EQ(Controller().BtnYaz2Click(prompts, loginAfter), OdaNoController::Result::Settled)
        << PosTexts().join(u'\n').toStdString();
    EXPECT_TRUE(loginAfter);
    EXPECT_EQ(Scalar(u"SELECT MKNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toLongLong(), 101);
}

KAVIX_BOTH_BACKENDS(OdaNoControllerTest);

} // namespace
