// A bill settled from the real sales screen offscreen, after the real waiter login: lines
// added by tile and picker in two income groups, "Çek Kapat" opening the payment screen of
// the site's integration, the shares given on it and the rows the settlement wrote read back;
// a refused settlement leaves the window, the bill and the database as they were; on both
// backends.

#include "salessettlementfixture.h"
#include "tfkksec.h"
#include "tfodemeal.h"
#include "tfposodeme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

constexpr int kOk = 1;
constexpr qint64 kAhmet = 501;

// The restaurant of the sales screen, settling through the point of sale's payment screens:
// the food group "Yemek" (Köfte 100, income group YEM) and the drinks group "İçecek" (Ayran
// 20, income group ICE), the cash folio, the cash register "090", the card type "K1" Visa,
// a customer card and Ali's group allowed to settle; the bill printer is a file.
class SettlementFlowTest : public SalesSettlementFlow<SettlementTables<SalesScreenTest>>
{
protected:
    void SetUp() override
    {
        SalesSettlementFlow<SettlementTables<SalesScreenTest>>::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddCard({.cariId = kAhmet, .kartNo = u"1001"_s, .unvani = u"Ahmet Öztürk"_s});
        SetConfig(u"Adisyon"_s, u"Odalari Listeden Sec"_s, u"1"_s);
    }

    // Ali logs in on a site of integration `integration`, opens table 3 and adds Köfte ×2 by
    // tile and Ayran by the pickers: a bill of 220,00 on the bill page.
    void TakeTheOrder(const QString& integration)
    {
        SetConfig(u"Entegrasyon"_s, u"Otel/Restoran/Uye (0/1/2)"_s, integration);
        Login();
        if (HasFatalFailure())
            return;
        Pos.IntegrationMode = integration;
        OrderAt(u"3"_s);
    }

    // A settled bill: renamed "Z" + its table, numbered, every line printed, the screen back
    // on the map and the table free again.
    void ExpectClosed(qint64 counter)
    {
        EXPECT_EQ(Stored(counter, u"MASANO"_s).toString(), u"Z3"_s);
        EXPECT_GT(Stored(counter, u"FISNO"_s).toLongLong(), 0);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), 2);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND YAZ = 1"_s, {counter}), 2);
        EXPECT_EQ(Page(), 0);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE MASANO = '3'"_s), 0);
        EXPECT_TRUE(mSteps.AllStepsTaken());
    }

    // Types `text` over a share field's contents and leaves it with Tab.
    static void Type(QWidget* form, const QString& field, const QString& text)
    {
        auto* edit = Child<QLineEdit>(form, field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
};

TEST_P(SettlementFlowTest, CashOnThePosPaymentScreenWritesTheRevenueByIncomeGroupAndThePayment)
{
    TakeTheOrder(u"0"_s);
    bool shown = false;
    mSteps.Step(u"TFPosOdeme"_s, [&shown] {
        auto* form = ShownForm<TFPosOdeme>();
        shown = true;
        Click(Child<QPushButton>(form, u"SpeedButton2"_s));
        EXPECT_EQ(Child<QLineEdit>(form, u"DBEdit1"_s)->text(), u"220,00"_s);
        Click(Child<QPushButton>(form, u"BtnOk"_s));
    });

    Press(u"btnOdemeAl"_s);
    const qint64 counter = TheBill();
    ASSERT_GT(counter, 0);

    EXPECT_TRUE(shown);
    EXPECT_TRUE(mSteps.PosMessages().isEmpty()) << mSteps.Texts().join(u'\n').toStdString();
    const auto rows = FolioRows(counter);
    EXPECT_EQ(Revenue(rows), (std::map<QString, qint64>{{u"YEM"_s, 20000}, {u"ICE"_s, 2000}}));
    EXPECT_EQ(Payments(rows), (std::map<QString, qint64>{{u"090"_s, -22000}}));
    for (const StoredFolioRow& row : rows)
        EXPECT_EQ(row.folioNo, 900);
    EXPECT_DOUBLE_EQ(Stored(counter, u"ONAKIT"_s).toDouble(), 220);
    EXPECT_TRUE(BillPrinted());
    ExpectClosed(counter);
}

TEST_P(SettlementFlowTest, SplitCashAndCardAsksTheCardTypeAndPaysOnBothRegisters)
{
    TakeTheOrder(u"0"_s);
    mSteps.Step(u"TFPosOdeme"_s, [] {
        auto* form = ShownForm<TFPosOdeme>();
        Type(form, u"DBEdit1"_s, u"120,55"_s);
        Type(form, u"DBEdit2"_s, u"99,45"_s);
        Type(form, u"DBEdit3"_s, u"0"_s);
        Type(form, u"DBEdit4"_s, u"0"_s);
        Click(Child<QPushButton>(form, u"BtnOk"_s));
    });
    bool cardTypeShown = false;
    mSteps.Step(u"TFKKSec"_s, [this, &cardTypeShown] {
        auto* form = ShownForm<TFKKSec>();
        cardTypeShown = true;
        auto* tiles = Child<TTileGrid>(form, u"DBCtrlGrid1"_s);
        mSteps.QueuePosMessage(kOk);
        TapTile(tiles, u"Visa"_s);
    });

    Press(u"btnOdemeAl"_s);
    const qint64 counter = TheBill();
    ASSERT_GT(counter, 0);

    EXPECT_TRUE(cardTypeShown);
    ASSERT_EQ(mSteps.PosMessages().size(), 1) << mSteps.Texts().join(u'\n').toStdString();
    EXPECT_EQ(mSteps.PosMessages().first().text, u"Visa Seçtiniz ; Lütfen Onaylayınız"_s);
    const auto rows = FolioRows(counter);
    EXPECT_EQ(Revenue(rows), (std::map<QString, qint64>{{u"YEM"_s, 20000}, {u"ICE"_s, 2000}}));
    EXPECT_EQ(Payments(rows), (std::map<QString, qint64>{{u"090"_s, -12055}, {u"K1"_s, -9945}}));
    EXPECT_DOUBLE_EQ(Stored(counter, u"ONAKIT"_s).toDouble(), 120.55);
    EXPECT_DOUBLE_EQ(Stored(counter, u"OKK"_s).toDouble(), 99.45);
    EXPECT_EQ(Stored(counter, u"KKTURU"_s).toString(), u"K1"_s);
    ExpectClosed(counter);
}

TEST_P(SettlementFlowTest, TheRestaurantScreenPutsTheOpenShareOnTheCustomersAccount)
{
    TakeTheOrder(u"1"_s);
    mSteps.Step(u"TFOdemeAl"_s, [] {
        auto* form = ShownForm<TFOdemeAl>();
        Click(Child<QPushButton>(form, u"btnAcik"_s));
        Child<QLineEdit>(form, u"edtEKartNo"_s)->setText(u"1001"_s);
        Click(Child<QPushButton>(form, u"btnBul"_s));
        EXPECT_EQ(Child<QLabel>(form, u"dbtxtUNVANI"_s)->text(), u"Ahmet Öztürk"_s);
        auto* cash = Child<QLineEdit>(form, u"dbedtONAKIT"_s);
        auto* open = Child<QLineEdit>(form, u"dbedtOAcik"_s);
        cash->clear();
        QTest::keyClicks(cash, u"150,25"_s);
        open->clear();
        QTest::keyClicks(open, u"69,75"_s);
        Click(Child<QPushButton>(form, u"BtnYaz"_s));
    });

    Press(u"btnOdemeAl"_s);
    const qint64 counter = TheBill();
    ASSERT_GT(counter, 0);

    const auto rows = AccountRows(counter);
    ASSERT_EQ(rows.size(), 1u) << mSteps.Texts().join(u'\n').toStdString();
    EXPECT_EQ(rows[0].cariId, kAhmet);
    EXPECT_EQ(MinorUnits(rows[0].borc, 2), 6975);
    EXPECT_EQ(rows[0].evrakNo, Stored(counter, u"FISNO"_s).toString());
    EXPECT_DOUBLE_EQ(Stored(counter, u"ONAKIT"_s).toDouble(), 150.25);
    EXPECT_DOUBLE_EQ(Stored(counter, u"OACIK"_s).toDouble(), 69.75);
    ExpectClosed(counter);
}

// Shares short of the total are refused on the window: it stays, and once left the bill is
// open on the bill page, whole, with nothing written.
TEST_P(SettlementFlowTest, SharesShortOfTheTotalAreRefusedAndNothingIsWritten)
{
    TakeTheOrder(u"0"_s);
    QStringList before;
    bool stayed = false;
    mSteps.Step(u"TFPosOdeme"_s, [this, &before, &stayed] {
        auto* form = ShownForm<TFPosOdeme>();
        before = Fingerprint();
        Type(form, u"DBEdit1"_s, u"100"_s);
        Type(form, u"DBEdit2"_s, u"0"_s);
        Type(form, u"DBEdit3"_s, u"0"_s);
        Type(form, u"DBEdit4"_s, u"0"_s);
        Click(Child<QPushButton>(form, u"BtnOk"_s));
        QCoreApplication::processEvents();
        stayed = form->isVisible();
        EXPECT_EQ(Fingerprint(), before);
        Click(Child<QPushButton>(form, u"BitBtn2"_s));
    });

    Press(u"btnOdemeAl"_s);

    EXPECT_TRUE(stayed);
    EXPECT_EQ(mSteps.Texts(), QStringList{u"Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! "_s});
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_EQ(Page(), 1);
    ASSERT_TRUE(Fdm().tAdisyon->Active() && !Fdm().tAdisyon->IsEmpty());
    EXPECT_EQ(Fdm().tAdisyon->FieldByName(u"MASANO"_s).AsString(), u"3"_s);
    EXPECT_DOUBLE_EQ(Fdm().tAdisyon->FieldByName(u"TOPLAM"_s).AsFloat(), 220);
    EXPECT_EQ(Fdm().tAdisyon->FieldByName(u"FISNO"_s).AsLargeInt(), 0);
    EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 2);
    EXPECT_FALSE(BillPrinted());
    EXPECT_TRUE(mSteps.AllStepsTaken());
}

// A room charge over the guest's limit is refused by the settlement itself, after the
// screen wrote its shares to the bill: the window stays, and once left the bill is open on
// the bill page, unnumbered, with nothing posted to the folio, the accounts or the counters.
TEST_P(SettlementFlowTest, ARoomChargeOverTheLimitIsRefusedAndNothingIsPosted)
{
    SetConfig(u"Adisyon"_s, u"Misafir Limit Kontrolu Devrede"_s, u"1"_s);
    // Limit 100 with the 20 % tolerance: at most 120 on the room, under the bill's 220.
    AddStay(101, u"204"_s, u"I"_s, 100.0);
    TakeTheOrder(u"0"_s);
    QStringList before;
    bool stayed = false;
    mSteps.Step(u"TFPosOdeme"_s, [this, &before, &stayed] {
        auto* form = ShownForm<TFPosOdeme>();
        before = Fingerprint();
        EXPECT_EQ(Child<QLineEdit>(form, u"DBEdit4"_s)->text(), u"220,00"_s);
        auto* rooms = Child<QComboBox>(form, u"DBLMF"_s);
        rooms->setFocus();
        for (int i = 0; i < rooms->count() && !rooms->currentText().startsWith(u"204"_s); ++i)
            QTest::keyClick(rooms, Qt::Key_Down);
        EXPECT_TRUE(rooms->currentText().startsWith(u"204"_s)) << rooms->currentText().toStdString();
        Click(Child<QPushButton>(form, u"BtnOk"_s));
        QCoreApplication::processEvents();
        stayed = form->isVisible();
        Click(Child<QPushButton>(form, u"BitBtn2"_s));
    });

    Press(u"btnOdemeAl"_s);

    EXPECT_TRUE(stayed);
    ASSERT_FALSE(mSteps.PosMessages().isEmpty());
    EXPECT_EQ(mSteps.PosMessages().last().text,
              u"İşlem Durduruldu.\nHarcama Limitiniz Max Sınırını Aştı; İşlem Iptal Edildi..."_s);
    // The post wrote the bill, its lines and their keys' counters; the folio, the accounts,
    // the stays and the folio numbers are untouched.
    EXPECT_EQ(Fingerprint().mid(2, 4), before.mid(2, 4));
    EXPECT_EQ(Page(), 1);
    const qint64 counter = TheBill();
    ASSERT_GT(counter, 0);
    EXPECT_EQ(Stored(counter, u"MASANO"_s).toString(), u"3"_s);
    EXPECT_EQ(Stored(counter, u"FISNO"_s).toLongLong(), 0);
    EXPECT_DOUBLE_EQ(Stored(counter, u"TOPLAM"_s).toDouble(), 220);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), 2);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND YAZ = 1"_s, {counter}), 0);
    EXPECT_TRUE(FolioRows(counter).empty());
    EXPECT_TRUE(Fdm().tAdisyon->Active() && !Fdm().tAdisyon->IsEmpty());
    EXPECT_FALSE(BillPrinted());
    EXPECT_TRUE(mSteps.AllStepsTaken());
}

KAVIX_BOTH_BACKENDS(SettlementFlowTest);

} // namespace
