/*
 * Checks the payment screen's controller, from two free functions through the draft it builds to
 * the settlement it writes. FormShow() reads the open bill into a draft; share buttons, typed
 * amounts and card lookups change that draft, and BtnYazClick() checks it and then closes the
 * bill. The draft counts whole kuruş while the bill's fields are in lira, so 10000 in one is
 * 100.00 in the other. Refusal tests compare a Fingerprint() taken before with one taken after, to
 * show that the stored data did not change.
 */
#include "odemeal.h"
#include "odemealfixture.h"
#include "posprinters.h"
#include "textutils.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Red as 0xRRGGBB; with the bytes in the opposite order the same number would mean blue.
constexpr quint32 kRed = 0xFF0000;

// ---- the pure rules ----

struct DigitCase
{
    const char16_t* text;
    const char16_t* key;
    const char16_t* expected;
};

// Keys are joined as text, not as numbers, so "12,5" and "0" give "12,50" with the zero kept. Sil
// empties the whole strip, not just its last digit, and leaves an empty one empty.
TEST(OdemeAlDigitStrip, AppendsTheKeyOrClearsOnSil)
{
    const DigitCase cases[] = {
        {u"", u"1", u"1"},  {u"1", u"2", u"12"},       {u"12", u"Sil", u""},
        {u"", u"Sil", u""}, {u"12,5", u"0", u"12,50"},
    };
    for (const DigitCase& c : cases)
        EXPECT_EQ(DigitStrip(QString::fromUtf16(c.text), QString::fromUtf16(c.key)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString() << " + " << QString::fromUtf16(c.key).toStdString();
}

// The comparison is exact, case included: "personel" becomes SATIS just as VIP and an empty type
// do. ZAYII and ZAYI both pass, each in its own spelling.
TEST(OdemeAlBillType, TheSixTypesStayAndAnyOtherIsASale)
{
    const std::pair<QString, QString> cases[] = {
        {u"PERSONEL"_s, u"PERSONEL"_s}, {u"ODENMEZ"_s, u"ODENMEZ"_s}, {u"ZAYII"_s, u"ZAYII"_s},
        {u"ZAYI"_s, u"ZAYI"_s},         {u"SATIS"_s, u"SATIS"_s},     {u"IKRAM"_s, u"IKRAM"_s},
        {u"VIP"_s, u"SATIS"_s},         {u""_s, u"SATIS"_s},          {u"personel"_s, u"SATIS"_s},
    };
    for (const auto& [kartTuru, expected] : cases)
        EXPECT_EQ(BillTypeFromCard(kartTuru), expected) << kartTuru.toStdString();
}

// ---- the controller on a bill ----

class OdemeAlControllerTest : public OdemeAlTest
{
protected:
    // Each call builds a new controller and destroys the one before, so a reference from an
    // earlier call must not be used after the next.
    OdemeAlController& Shown()
    {
        mController = std::make_unique<OdemeAlController>(Fdm(), Main());
        mController->FormShow();
        return *mController;
    }

    // Held by the fixture so that a test can destroy the controller in mid-course, as one does to
    // leave the screen.
    std::unique_ptr<OdemeAlController> mController;
};

TEST_P(OdemeAlControllerTest, ShowReadsTheBillIntoTheDraft)
{
    OdemeAlController& c = Shown();
    // The fixture's bill comes to 100.00 and has no shares yet.
    EXPECT_EQ(c.Draft().total, 10000);
    EXPECT_EQ(c.Draft().shares.cash + c.Draft().shares.card + c.Draft().shares.open, 0);
    EXPECT_EQ(c.Draft().musteriId, 0);
    EXPECT_FALSE(c.ListMode());
    EXPECT_FALSE(c.CustomerPanelVisible());
}

TEST_P(OdemeAlControllerTest, EachShareButtonPutsTheWholeTotalOnItsShare)
{
    OdemeAlController& c = Shown();
    struct Case
    {
        // A pointer to the click method lets one table drive all three buttons.
        void (OdemeAlController::*click)();
        qint64 cash, card, open;
        bool panel;
    };
    // The cash button comes again after Açık to show that the open share and the customer panel
    // both go away. The four clicks share one controller, so each starts from the state the last
    // one left.
    const Case cases[] = {
        {&OdemeAlController::btnNakitClick, 10000, 0, 0, false},
        {&OdemeAlController::btnKKClick, 0, 10000, 0, false},
        {&OdemeAlController::btnAcikClick, 0, 0, 10000, true},
        {&OdemeAlController::btnNakitClick, 10000, 0, 0, false},
    };
    for (const Case& cs : cases) {
        (c.*cs.click)();
        const SettlementShares& s = c.Draft().shares;
        EXPECT_EQ(s.cash, cs.cash);
        EXPECT_EQ(s.card, cs.card);
        EXPECT_EQ(s.open, cs.open);
        EXPECT_EQ(s.ticket + s.ticket2 + s.ticket3, 0);
        EXPECT_EQ(c.CustomerPanelVisible(), cs.panel);
    }
}

TEST_P(OdemeAlControllerTest, TicketSharesOnTheBillAreClearedByAShareButton)
{
    // The shares are stored before Shown(), because the draft takes the bill's values over in
    // FormShow().
    Fdm().tAdisyon->Edit();
    Fdm().tAdisyon->FieldByName(u"OTICKET"_s).SetAsFloat(30);
    Fdm().tAdisyon->FieldByName(u"OTICKET3"_s).SetAsFloat(20);
    Fdm().PostBill();
    OdemeAlController& c = Shown();
    EXPECT_EQ(c.Draft().shares.ticket, 3000);
    c.btnAcikClick();
    EXPECT_EQ(c.Draft().shares.ticket + c.Draft().shares.ticket3, 0);
    // The open share gets the full 100.00, not the 50.00 that the tickets of 30 and 20 would have
    // left.
    EXPECT_EQ(c.Draft().shares.open, 10000);
}

TEST_P(OdemeAlControllerTest, AFoundCardChoosesTheCustomerAndPutsTheTotalOnTheAccount)
{
    OdemeAlController& c = Shown();
    c.btnBulClick(u"1001"_s);
    const OdemeAlDraft& d = c.Draft();
    EXPECT_EQ(d.musteriId, kAhmet);
    EXPECT_EQ(d.musteriAdi, u"Ahmet Öztürk"_s);
    // kartCariId is set by a card chosen on this screen, whereas musteriId may also come from the
    // bill. Settling an open share needs the former.
    EXPECT_EQ(d.kartCariId, std::optional<qint64>(kAhmet));
    EXPECT_EQ(d.tur, u"SATIS"_s);
    EXPECT_EQ(d.mkno, 0);
    EXPECT_EQ(d.fkisino, u"1"_s);
    // The lookup alone has put the whole total on the open share; Açık was not pressed.
    EXPECT_EQ(d.shares.open, 10000);
    EXPECT_TRUE(c.CustomerPanelVisible());
    EXPECT_TRUE(Dialogs().Texts().isEmpty());
}

// The bill type follows the card found last, so PERSONEL from the first lookup must not stick.
TEST_P(OdemeAlControllerTest, AStaffCardMakesAStaffBillAndAnotherCardASale)
{
    OdemeAlController& c = Shown();
    c.btnBulClick(u"2002"_s);
    EXPECT_EQ(c.Draft().tur, u"PERSONEL"_s);
    c.btnBulClick(u"1001"_s);
    EXPECT_EQ(c.Draft().tur, u"SATIS"_s);
    EXPECT_EQ(c.Draft().musteriId, kAhmet);
}

TEST_P(OdemeAlControllerTest, AnUnknownCardIsToldAndLeavesNoCustomer)
{
    OdemeAlController& c = Shown();
    // A known card comes first so that the failing lookups have a customer to drop.
    c.btnBulClick(u"1001"_s);
    // A quote belongs to the number, never to the statement.
    for (const QString& number : {u"9999"_s, u"1001' OR '1'='1"_s}) {
        c.btnBulClick(number);
        EXPECT_EQ(c.Draft().musteriId, 0) << number.toStdString();
        EXPECT_FALSE(c.Draft().kartCariId.has_value());
    }
    EXPECT_EQ(Dialogs().Texts(), (QStringList{u"Tanımsız Kart Numarası !"_s, u"Tanımsız Kart Numarası !"_s}));
}

// Blanks count as empty: neither the unknown-card message nor a change of the shares follows.
TEST_P(OdemeAlControllerTest, AnEmptyCardNumberLooksNothingUp)
{
    OdemeAlController& c = Shown();
    c.btnBulClick(u"  "_s);
    EXPECT_TRUE(Dialogs().Texts().isEmpty());
    EXPECT_EQ(c.Draft().shares.open, 0);
}

TEST_P(OdemeAlControllerTest, CashAndCardDropTheCustomerAndSilClearsIt)
{
    OdemeAlController& c = Shown();
    c.btnBulClick(u"1001"_s);
    c.btnAcikClick();
    EXPECT_EQ(c.Draft().musteriId, kAhmet) << "Açık keeps the customer";
    c.btnNakitClick();
    EXPECT_EQ(c.Draft().musteriId, 0);
    EXPECT_FALSE(c.Draft().kartCariId.has_value());
    // The card is looked up again before each button, because the previous button has dropped the
    // customer.
    c.btnBulClick(u"1001"_s);
    c.btnKKClick();
    EXPECT_EQ(c.Draft().musteriId, 0);
    c.btnBulClick(u"1001"_s);
    c.btnSecimiSilClick();
    EXPECT_EQ(c.Draft().musteriId, 0);
    EXPECT_TRUE(c.Draft().musteriAdi.isEmpty());
    EXPECT_FALSE(c.Draft().kartCariId.has_value());
}

// The card's discount against the bill's: (bill %, card %, answer) → asked, rate, total.
struct DiscountCase
{
    // Both rates are percentages; the total below is in kuruş after the discount.
    double billRate, cardRate;
    std::optional<bool> answer; // none: no question expected
    double rate;
    qint64 total;
};

// A question comes when the bill and the card both have a discount and the two differ. With 5 % on
// the bill and 10 % on the card, yes gives 10000 - 1000 = 9000 and no keeps 9500.
TEST_P(OdemeAlControllerTest, TheCardDiscountIsOfferedOnlyOnADifferentlyDiscountedBill)
{
    const DiscountCase cases[] = {
        {5, 10, true, 10, 9000},          // asked, yes
        {5, 10, false, 5, 9500},          // asked, no
        {0, 10, std::nullopt, 0, 10000},  // a bill without a discount keeps none
        {10, 10, std::nullopt, 10, 9000}, // the same rate: nothing to ask
        {5, 0, std::nullopt, 5, 9500},    // a card without a discount changes nothing
    };
    // Each round gets a card of its own, from 901 on, so that a lookup finds the rate of that
    // round.
    qint64 cariId = 900;
    for (const DiscountCase& dc : cases) {
        const QString number = QString::number(++cariId);
        AddCard({.cariId = cariId, .kartNo = number, .indOran = dc.cardRate});
        Fdm().tAdisyon->Edit();
        Fdm().tAdisyon->FieldByName(u"INDORAN"_s).SetAsFloat(dc.billRate);
        // The total is worked out after the new rate is set and before the bill is posted, so the
        // stored total fits the rate.
        Fdm().AdisyonToplamHesapla();
        Fdm().PostBill();
        // The dialogs remember earlier rounds, whose questions would otherwise be compared with
        // this round's list.
        Dialogs().Clear();
        if (dc.answer)
            Dialogs().QueueConfirm(*dc.answer);
        OdemeAlController& c = Shown();
        c.btnBulClick(number);
        // The text can be fixed because both cases that ask have a card rate of 10.
        const QStringList expected =
            dc.answer ? QStringList{u"Kartta Ait Indirim Oranı 10 Uygulansın mı ?"_s} : QStringList{};
        EXPECT_EQ(Dialogs().Questions(), expected) << dc.billRate << " / " << dc.cardRate;
        EXPECT_DOUBLE_EQ(c.Draft().indOran, dc.rate);
        EXPECT_EQ(c.Draft().total, dc.total);
        EXPECT_EQ(c.Draft().shares.open, dc.total);
    }
}

TEST_P(OdemeAlControllerTest, ListModeListsBuyersAndStaffByNameAndLoadsTheChosenCard)
{
    SetConfig(u"Odeme Al"_s, u"Cari Hesabi Listeden Sec"_s, u"1"_s);
    // This card has a number but its group is SATICI, and the list expected below leaves it out.
    AddCard({.cariId = 503, .kartNo = u"3003"_s, .unvani = u"Ayşe Kaya"_s, .cGrubu = u"SATICI"_s});
    AddCard({.cariId = 504, .kartNo = {}, .unvani = u"Banu Ece"_s, .kartTuru = u"IKRAM"_s});
    OdemeAlController& c = Shown();
    EXPECT_TRUE(c.ListMode());
    QStringList captions;
    for (const CardRow& row : c.Customers())
        captions << row.caption;
    // The word in brackets is not the card type: Banu Ece has type IKRAM and is listed as ALICI.
    // The card type shows up later, as the bill type in the draft.
    EXPECT_EQ(captions,
              (QStringList{u"Ahmet Öztürk (ALICI)"_s, u"Banu Ece (ALICI)"_s, u"Işıl Şahin (PERSONEL)"_s}));
    // A customer without a card number is found by its key.
    c.cbCariCloseUp(504);
    EXPECT_EQ(c.Draft().musteriId, 504);
    EXPECT_EQ(c.Draft().kartCariId, std::optional<qint64>(504));
    EXPECT_EQ(c.Draft().tur, u"IKRAM"_s);
    EXPECT_EQ(c.Draft().shares.open, 10000);
    c.cbCariCloseUp(0);
    EXPECT_EQ(c.Draft().musteriId, 504) << "choosing nothing changes nothing";
}

TEST_P(OdemeAlControllerTest, WithTheTableAsCardNumberAcikFindsTheTablesCard)
{
    SetConfig(u"OdemeAl"_s, u"MasaNoyu KartNoya Yaz"_s, u"1"_s);
    // The card number equals the table number of the fixture's bill, so Açık finds this customer
    // without a number being typed.
    AddCard({.cariId = 512, .kartNo = u"12"_s, .unvani = u"Masa 12 Üyesi"_s});
    OdemeAlController& c = Shown();
    c.btnAcikClick();
    EXPECT_EQ(c.Draft().kartNo, u"12"_s);
    EXPECT_EQ(c.Draft().musteriId, 512);
    EXPECT_EQ(c.Draft().shares.open, 10000);
}

// The card numbered like the table exists here too, so an empty draft means that no lookup took
// place, not that one failed.
TEST_P(OdemeAlControllerTest, WithoutTheSettingAcikLooksNothingUp)
{
    AddCard({.cariId = 512, .kartNo = u"12"_s});
    OdemeAlController& c = Shown();
    c.btnAcikClick();
    EXPECT_EQ(c.Draft().musteriId, 0);
    EXPECT_TRUE(c.Draft().kartNo.isEmpty());
}

TEST_P(OdemeAlControllerTest, CashOnlyPaymentTakesOnlyCash)
{
    // Set before Shown(), so that the controller is built and shown under this rule.
    Pos.CashOnlyPayment = true;
    OdemeAlController& c = Shown();
    EXPECT_TRUE(c.CashOnly());
    c.btnKKClick();
    c.btnAcikClick();
    EXPECT_EQ(c.Draft().shares.card + c.Draft().shares.open, 0);
    // The card and open buttons leave the shares at 0, whereas a typed amount gets the reason back
    // as text.
    EXPECT_EQ(c.SetShareText(OdemeAlController::Share::KKarti, u"10"_s),
              std::optional<QString>(u"Sadece nakit ödeme alınabilir."_s));
    EXPECT_EQ(c.SetShareText(OdemeAlController::Share::Acik, u"10"_s),
              std::optional<QString>(u"Sadece nakit ödeme alınabilir."_s));
    c.btnNakitClick();
    EXPECT_EQ(c.Draft().shares.cash, 10000);
}

// The lookup, the accepted discount and the changed FISLI all make the draft differ from the bill.
// Destroying the controller without BtnYazClick() has to discard them.
TEST_P(OdemeAlControllerTest, LeavingTheScreenLeavesTheBillAsItWas)
{
    AddCard({.cariId = 600, .kartNo = u"6006"_s, .kartTuru = u"PERSONEL"_s, .indOran = 20});
    Fdm().tAdisyon->Edit();
    Fdm().tAdisyon->FieldByName(u"INDORAN"_s).SetAsFloat(5);
    Fdm().AdisyonToplamHesapla();
    Fdm().PostBill();
    const QStringList before = Fingerprint();
    const QVariant tur = Stored(u"TUR"_s), musteri = Stored(u"MUSTERIID"_s), oacik = Stored(u"OACIK"_s);
    const bool fisli = Fdm().tAdisyon->FieldByName(u"FISLI"_s).AsBoolean();

    // The lookup asks at once, as 5 % and 20 % differ, so the answer has to be queued first.
    Dialogs().QueueConfirm(true);
    OdemeAlController& c = Shown();
    c.btnBulClick(u"6006"_s);
    ASSERT_DOUBLE_EQ(c.Draft().indOran, 20);
    c.SetFisli(!fisli);
    mController.reset();

    EXPECT_EQ(Fingerprint(), before);
    EXPECT_EQ(Stored(u"TUR"_s), tur);
    EXPECT_EQ(Stored(u"MUSTERIID"_s), musteri);
    EXPECT_EQ(Stored(u"OACIK"_s), oacik);
    // The open dataset is checked besides the stored row: a value left unposted in its fields
    // could still be written by the next PostBill().
    EXPECT_DOUBLE_EQ(Fdm().tAdisyon->FieldByName(u"INDORAN"_s).AsFloat(), 5);
    EXPECT_EQ(Fdm().tAdisyon->FieldByName(u"TUR"_s).AsString(), tur.toString());
    EXPECT_EQ(Fdm().tAdisyon->FieldByName(u"FISLI"_s).AsBoolean(), fisli);
}

// ---- "&Yazdır" refusals: nothing is written ----

TEST_P(OdemeAlControllerTest, SharesThatDoNotPayTheTotalAreRefusedInRed)
{
    // A cash share of 99.99 an earlier screen left on the bill of 100.00.
    Fdm().tAdisyon->Edit();
    Fdm().tAdisyon->FieldByName(u"ONAKIT"_s).SetAsFloat(99.99);
    Fdm().PostBill();
    OdemeAlController& c = Shown();
    // The share is one kuruş short of 10000, so this shows that even the smallest difference is
    // refused.
    ASSERT_EQ(c.Draft().shares.cash, 9999);
    const QStringList before = Fingerprint();
    ScriptedPrompts prompts;
    EXPECT_FALSE(c.BtnYazClick(prompts));
    ASSERT_EQ(Dialogs().PosMessages().size(), 1);
    const ScriptedDialogs::PosMessage& shown = Dialogs().PosMessages().first();
    EXPECT_EQ(shown.text, u"Ödeme Tutarı Adisyon Net Tutara Eşit Olmalıdır. Kontrol Ediniz."_s);
    EXPECT_FALSE(shown.cancelVisible);
    EXPECT_EQ(shown.fontSize, 20);
    EXPECT_EQ(shown.rgb, kRed);
    EXPECT_EQ(prompts.asked, 0);
    EXPECT_EQ(Fingerprint(), before);
}

TEST_P(OdemeAlControllerTest, AnOpenShareWithoutACustomerIsRefused)
{
    OdemeAlController& c = Shown();
    // The open share equals the total, so the check of the sum passes and the missing customer is
    // what stops the settlement.
    c.btnAcikClick();
    const QStringList before = Fingerprint();
    ScriptedPrompts prompts;
    EXPECT_FALSE(c.BtnYazClick(prompts));
    EXPECT_EQ(Dialogs().Errors(), QStringList{u"Cari Hesap Seçmeden Açık Hesaba Gönderemezsiniz !"_s});
    EXPECT_EQ(Fingerprint(), before);
    // A settled bill's table number begins with Z, so a Z here would mean the bill had been
    // closed.
    EXPECT_FALSE(Stored(u"MASANO"_s).toString().startsWith(u'Z'));
}

TEST_P(OdemeAlControllerTest, ACustomerOnTheBillWithoutAChosenCardIsRefused)
{
    // An earlier attempt left the customer on the bill; the account is the card chosen now.
    Fdm().tAdisyon->Edit();
    Fdm().tAdisyon->FieldByName(u"MUSTERIID"_s).SetAsInteger(kAhmet);
    Fdm().PostBill();
    OdemeAlController& c = Shown();
    EXPECT_EQ(c.Draft().musteriId, kAhmet);
    c.btnAcikClick();
    const QStringList before = Fingerprint();
    ScriptedPrompts prompts;
    EXPECT_FALSE(c.BtnYazClick(prompts));
    // The text differs from the one shown without any customer: the draft has a musteriId from the
    // bill, but no card was chosen on this screen.
    EXPECT_EQ(Dialogs().Errors(), QStringList{u"Önce Bir Hesap Seçiniz"_s});
    EXPECT_EQ(Fingerprint(), before);
}

TEST_P(OdemeAlControllerTest, WithoutTheRightNothingIsChecked)
{
    // Without a WHERE this takes every right from every waiter group, whichever one the fixture's
    // waiter belongs to.
    Main().Exec(u"UPDATE GARSONGRUPYETKI SET YETKIVAR = 0"_s);
    OdemeAlController& c = Shown();
    c.btnAcikClick();
    const QStringList before = Fingerprint();
    // Lacking the right, the waiter is asked for a cashier's password, and this form is rejected.
    Dialogs().QueueModalForm(u"TFKasiyerSifre"_s, QDialog::Rejected);
    ScriptedPrompts prompts;
    EXPECT_FALSE(c.BtnYazClick(prompts));
    // The draft has an open share without a customer, which normally brings an error. None here
    // shows that the right is checked first.
    EXPECT_TRUE(Dialogs().Errors().isEmpty());
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty());
    EXPECT_EQ(Fingerprint(), before);
}

// ---- typed shares ----

TEST_P(OdemeAlControllerTest, TypedSharesAreTakenInKurusOrRefusedWithTheDraftUnchanged)
{
    OdemeAlController& c = Shown();
    using S = OdemeAlController::Share;
    // SetShareText() returns a text only when it refuses, so EXPECT_FALSE means that the amount
    // was taken.
    EXPECT_FALSE(c.SetShareText(S::Nakit, u"60"_s));
    // Comma and point both serve as the decimal sign: "39,99" gives 3999 and "0.01" gives 1.
    EXPECT_FALSE(c.SetShareText(S::KKarti, u"39,99"_s));
    EXPECT_FALSE(c.SetShareText(S::Acik, u"0.01"_s));
    EXPECT_EQ(c.Draft().shares.cash, 6000);
    EXPECT_EQ(c.Draft().shares.card, 3999);
    EXPECT_EQ(c.Draft().shares.open, 1);
    EXPECT_TRUE(c.CustomerPanelVisible());
    // "1,234" is read as a number with three decimals, not as one thousand two hundred and
    // thirty-four. It is refused, and the cash share keeps its 6000.
    EXPECT_EQ(c.SetShareText(S::Nakit, u"1,234"_s),
              std::optional<QString>(u"Tutar en fazla iki ondalık hane alabilir."_s));
    EXPECT_TRUE(c.SetShareText(S::Nakit, u"on lira"_s).has_value());
    EXPECT_EQ(c.Draft().shares.cash, 6000);
    // An empty text is taken as 0 rather than refused, and the customer panel goes with the open
    // share.
    EXPECT_FALSE(c.SetShareText(S::Acik, u""_s));
    EXPECT_EQ(c.Draft().shares.open, 0);
    EXPECT_FALSE(c.CustomerPanelVisible());
}

// ---- "&Yazdır" settles ----

class OdemeAlSettleTest : public OdemeAlControllerTest
{
protected:
    // Settling puts a Z in front of the table number, so the fixture's table 12 becomes Z12.
    bool Closed() { return Stored(u"MASANO"_s).toString() == u"Z12"_s; }
};

TEST_P(OdemeAlSettleTest, CashClosesTheBillWithoutAnAccountRow)
{
    OdemeAlController& c = Shown();
    c.btnNakitClick();
    // The opposite of the draft's value is chosen, so the stored FISLI can match only if
    // SetFisli() reached the bill.
    const bool fisli = !c.Draft().fisli;
    c.SetFisli(fisli);
    ScriptedPrompts prompts;
    ASSERT_TRUE(c.BtnYazClick(prompts));
    EXPECT_TRUE(Closed());
    // A settled bill has a receipt number above 0; one that stays open keeps 0.
    EXPECT_GT(Stored(u"FISNO"_s).toLongLong(), 0);
    EXPECT_EQ(Stored(u"FISLI"_s).toInt() != 0, fisli);
    EXPECT_DOUBLE_EQ(Stored(u"ONAKIT"_s).toDouble(), 100);
    EXPECT_EQ(Stored(u"FYAZIYLA"_s).toString(), AmountInWords(100));
    // Account rows stand for the open share, and a bill paid wholly in cash has none.
    EXPECT_TRUE(AccountRows(mCounter).empty());
    EXPECT_TRUE(FolioRows(mCounter).empty());
    EXPECT_EQ(prompts.asked, 0);
    // Both lines of the fixture's bill carry YAZ = 1 once it is settled.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND YAZ = 1"_s, {mCounter}), 2);
}

TEST_P(OdemeAlSettleTest, SixtyCashFortyOpenPostsOneAccountRowUnderTheReceiptNumber)
{
    OdemeAlController& c = Shown();
    c.btnBulClick(u"1001"_s);
    // The lookup has put all 100 on the open share, so both shares are typed anew: 60 and 40 make
    // up the total again.
    ASSERT_FALSE(c.SetShareText(OdemeAlController::Share::Nakit, u"60"_s));
    ASSERT_FALSE(c.SetShareText(OdemeAlController::Share::Acik, u"40"_s));
    ScriptedPrompts prompts;
    ASSERT_TRUE(c.BtnYazClick(prompts));
    EXPECT_TRUE(Closed());
    const auto rows = AccountRows(mCounter);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cariId, kAhmet);
    EXPECT_EQ(rows[0].cariId2, -3);
    // Only the open part is charged to the customer: 100 less 60 in cash.
    EXPECT_DOUBLE_EQ(rows[0].borc, 40);
    EXPECT_DOUBLE_EQ(rows[0].dborc, 40);
    EXPECT_DOUBLE_EQ(rows[0].alacak, 0);
    EXPECT_EQ(rows[0].islTur, u"ADISYON"_s);
    EXPECT_EQ(rows[0].islemNo, 17);
    EXPECT_EQ(rows[0].dept, u"01"_s);
    EXPECT_EQ(rows[0].kyapan, Pos.CurrentWaiterCode);
    // The account row carries the receipt number given to the bill by the same settlement, which
    // ties the two together.
    EXPECT_EQ(rows[0].evrakNo, Stored(u"FISNO"_s).toString());
    EXPECT_EQ(Stored(u"MUSTERIID"_s).toLongLong(), kAhmet);
    EXPECT_EQ(Stored(u"MUSTERIADI"_s).toString(), u"Ahmet Öztürk"_s);
    EXPECT_TRUE(FolioRows(mCounter).empty());
}

// The card's title is copied into the bill's customer name, as wide as the title itself.
TEST_P(OdemeAlSettleTest, ALongCardTitleIsStoredWholeOnTheBill)
{
    const QString title = u"Özgür Şahin Turizm Otelcilik Gıda İnşaat Sanayi ve Ticaret A.Ş."_s;
    // Guards the test itself: a shorter title would fit a narrow column and prove nothing.
    ASSERT_GT(title.size(), 50) << "wider than the bill's old column";
    Main().Exec(u"UPDATE JOQ_CARI SET UNVANI = ? WHERE CARIID = ?"_s, {title, kAhmet});
    OdemeAlController& c = Shown();
    c.btnBulClick(u"1001"_s);
    ASSERT_FALSE(c.SetShareText(OdemeAlController::Share::Acik, u"100"_s));
    ScriptedPrompts prompts;
    ASSERT_TRUE(c.BtnYazClick(prompts));
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Stored(u"MUSTERIADI"_s).toString(), title);
}

TEST_P(OdemeAlSettleTest, ACardShareAsksTheCardTypeAndKeepsIt)
{
    OdemeAlController& c = Shown();
    ASSERT_FALSE(c.SetShareText(OdemeAlController::Share::Nakit, u"60"_s));
    ASSERT_FALSE(c.SetShareText(OdemeAlController::Share::KKarti, u"40"_s));
    // Built without an argument, the scripted prompt answers K1, the value expected in KKTURU
    // below.
    ScriptedPrompts prompts;
    ASSERT_TRUE(c.BtnYazClick(prompts));
    EXPECT_EQ(prompts.asked, 1);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Stored(u"KKTURU"_s).toString(), u"K1"_s);
    EXPECT_DOUBLE_EQ(Stored(u"OKK"_s).toDouble(), 40);
}

TEST_P(OdemeAlSettleTest, NoCardTypeStopsSilentlyWithTheBillOpen)
{
    OdemeAlController& c = Shown();
    c.btnKKClick();
    // nullopt plays a card type dialog closed without a choice.
    ScriptedPrompts prompts(std::nullopt);
    EXPECT_FALSE(c.BtnYazClick(prompts));
    EXPECT_EQ(prompts.asked, 1);
    EXPECT_FALSE(Closed());
    // Neither a receipt number nor an account row may be left behind when the payment stops at the
    // question.
    EXPECT_EQ(Stored(u"FISNO"_s).toLongLong(), 0);
    EXPECT_TRUE(AccountRows(mCounter).empty());
}

TEST_P(OdemeAlSettleTest, TheBillsEarlierAccountRowsGoWhateverTheCustomerNow)
{
    // A row an earlier payment of this bill left for another customer, and one of another bill.
    const auto addRow = [this](qint64 cariId, qint64 bill) {
        Main().Exec(u"INSERT INTO CARIISL (CARIID, CARIID2, DEPT, BORC, DBORC, ALACAK, DALACAK, ADISYONID, "
                    "ISLTUR) VALUES (?, -3, '01', 55, 55, 0, 0, ?, 'ADISYON')"_s,
                    {cariId, bill});
    };
    addRow(kPersonel, mCounter);
    // The same customer on another bill: this row has to survive, which shows that rows are
    // removed by bill and not by customer.
    addRow(kPersonel, mCounter + 1000);
    OdemeAlController& c = Shown();
    c.btnBulClick(u"1001"_s);
    ScriptedPrompts prompts;
    ASSERT_TRUE(c.BtnYazClick(prompts));
    const auto rows = AccountRows(mCounter);
    // The earlier 55 belonged to kPersonel while the bill now goes to kAhmet. Removing rows of the
    // current customer alone would have missed it and left the bill charged twice.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cariId, kAhmet);
    EXPECT_DOUBLE_EQ(rows[0].borc, 100);
    EXPECT_EQ(AccountRows(mCounter + 1000).size(), 1u);
}

// Cash writes no account row of its own, so removing the old one must not depend on there being a
// new one to write.
TEST_P(OdemeAlSettleTest, AnEarlierAccountRowGoesWhenTheBillIsPaidInCash)
{
    Main().Exec(
        u"INSERT INTO CARIISL (CARIID, CARIID2, DEPT, BORC, DBORC, ALACAK, DALACAK, ADISYONID, ISLTUR) "
        "VALUES (?, -3, '01', 40, 40, 0, 0, ?, 'ADISYON')"_s,
        {kAhmet, mCounter});
    OdemeAlController& c = Shown();
    c.btnNakitClick();
    ScriptedPrompts prompts;
    ASSERT_TRUE(c.BtnYazClick(prompts));
    EXPECT_TRUE(AccountRows(mCounter).empty());
}

TEST_P(OdemeAlSettleTest, AStaffCardSettlesAStaffBillToItsAccount)
{
    OdemeAlController& c = Shown();
    c.btnBulClick(u"2002"_s);
    ScriptedPrompts prompts;
    ASSERT_TRUE(c.BtnYazClick(prompts));
    // The type taken from the card has to reach the stored bill, not just the draft.
    EXPECT_EQ(Stored(u"TUR"_s).toString(), u"PERSONEL"_s);
    const auto rows = AccountRows(mCounter);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cariId, kPersonel);
}

// The bill starts at 5 %, a total of 95. After the card's 10 % is accepted, the stored total and
// the account row must both say 90, or the customer would owe another sum than the bill shows.
TEST_P(OdemeAlSettleTest, AnAcceptedCardDiscountIsSettledAtTheDiscountedTotal)
{
    AddCard({.cariId = 700, .kartNo = u"7007"_s, .indOran = 10});
    Fdm().tAdisyon->Edit();
    Fdm().tAdisyon->FieldByName(u"INDORAN"_s).SetAsFloat(5);
    Fdm().AdisyonToplamHesapla();
    Fdm().PostBill();
    OdemeAlController& c = Shown();
    Dialogs().QueueConfirm(true);
    c.btnBulClick(u"7007"_s);
    ScriptedPrompts prompts;
    ASSERT_TRUE(c.BtnYazClick(prompts));
    EXPECT_DOUBLE_EQ(Stored(u"INDORAN"_s).toDouble(), 10);
    EXPECT_DOUBLE_EQ(Stored(u"TOPLAM"_s).toDouble(), 90);
    const auto rows = AccountRows(mCounter);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].borc, 90);
}

TEST_P(OdemeAlSettleTest, WithPrintingOffTheBillIsClosedUnprinted)
{
    // The department's bill printer is a file that a printout would create.
    const QString printFile = QDir(TempPath()).filePath(u"odemeal-adisyon.prn"_s);
    ASSERT_TRUE(PosPrinters::SetPrinter(PrinterKeyScheme::Current().Key(PrinterKind::Bill, u"01"_s),
                                        u"file:"_s + printFile));
    // The waiter never sent the lines to the kitchen.
    Main().Exec(u"UPDATE ADSSATIR SET SIP = 0 WHERE FISCOUNTER = ?"_s, {mCounter});
    Main().Exec(u"UPDATE ADISYON SET MASASTATU = 1 WHERE FISCOUNTER = ?"_s, {mCounter});
    // The rows were changed with plain SQL, so the bill is closed and opened again to bring the
    // new values into the datasets.
    Fdm().CloseBill();
    ASSERT_TRUE(Fdm().OpenBill({}, mCounter));
    OdemeAlController& c = Shown();
    c.btnNakitClick();
    ScriptedPrompts prompts;
    ASSERT_TRUE(c.BtnYazClick(prompts));
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(printFile)) << "no bill printout";
    // Switching the bill printout off must not hold back the kitchen orders: settling still sends
    // the lines whose SIP was 0.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND COALESCE(SIP, 0) = 0"_s, {mCounter}), 0)
        << "the unsent lines went to the kitchen";
    EXPECT_EQ(Stored(u"MASASTATU"_s).toInt(), 2);
    // A closed dataset passes, and so does one that is open but has no rows.
    EXPECT_FALSE(Fdm().tAdisyon->Active() && !Fdm().tAdisyon->IsEmpty()) << "the bill datasets are closed";
}

KAVIX_BOTH_BACKENDS(OdemeAlControllerTest);
// A derived fixture does not take over the instantiation of its base, so each suite needs a line
// of its own for its tests to run.
KAVIX_BOTH_BACKENDS(OdemeAlSettleTest);

} // namespace
