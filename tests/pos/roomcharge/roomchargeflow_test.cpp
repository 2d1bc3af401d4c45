// A bill charged to a hotel guest from the real sales screen offscreen, after the real waiter
// login: "Çek Kapat" in a hotel outlet opens the room-charge screen for real, the room is
// typed and looked up, the guest's agency discount shows, "&Odaya İşle" writes the folio rows
// and the discounted lines; a key card read with the reader's marks then pays a second bill
// cash over the cash folio; on both backends.

#include "roomchargefixture.h"
#include "salessettlementfixture.h"
#include "tfodano.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The hotel's restaurant: Köfte (100, income group YEM) and Ayran (20, ICE); guest Ayşe
// Yılmaz in room 301 of agency ACN with key card 4711, whose agency has 10 % off YEM; the
// cash folio, the cash register and Ali's group allowed to look rooms up and charge.
class RoomChargeFlowTest : public SalesSettlementFlow<RoomChargeTables<SalesScreenTest>>
{
protected:
    void SetUp() override
    {
        SalesSettlementFlow<RoomChargeTables<SalesScreenTest>>::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GuestStay stay;
        stay.kno = 301;
        stay.room = u"301"_s;
        stay.acenta = u"ACN"_s;
        stay.hlimiti = 5000;
        stay.resPan = u"BB"_s;
        AddGuestStay(stay);
        AddPerson(301, 1, u"4711"_s, 31);
        AddGuest(31, u"Ayşe"_s, u"Yılmaz"_s);
        Discount discount;
        discount.id = 5;
        discount.rate = 10;
        discount.salesGroups = u"YEM"_s;
        discount.agencies = u"ACN"_s;
        AddDiscount(discount);
        SetConfig(u"Adisyon"_s, u"Odalari Listeden Sec"_s, u"0"_s);
        SetConfig(u"Odeme"_s, u"Nakit Butonu Aktif"_s, u"1"_s);
        // The card reader wraps the number in ";" and "?".
        SetConfig(ComputerName() + u"-Kart Okuyucu"_s, u" 1. Temizlenecek Karakter"_s, u";"_s);
        SetConfig(ComputerName() + u"-Kart Okuyucu"_s, u" 2. Temizlenecek Karakter"_s, u"?"_s);
        for (const QString& op : {u"ODA BUL"_s, u"PESIN SATIS YAP"_s})
            SetRight(1, op, 1);
    }

    // A charged bill: "Z" + its table, numbered, every line printed, the screen on the map.
    void ExpectClosed(qint64 counter, const QString& table)
    {
        EXPECT_EQ(Stored(counter, u"MASANO"_s).toString(), u"Z"_s + table);
        EXPECT_GT(Stored(counter, u"FISNO"_s).toLongLong(), 0);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND YAZ = 1"_s, {counter}), 2);
        EXPECT_EQ(Page(), 0);
        EXPECT_TRUE(mSteps.AllStepsTaken());
    }
};

TEST_P(RoomChargeFlowTest, ARoomTypedAndLookedUpIsChargedWithItsDiscountThenAKeyCardPaysCash)
{
    SetConfig(u"Entegrasyon"_s, u"Otel/Restoran/Uye (0/1/2)"_s, u"0"_s);
    Login();
    if (HasFatalFailure())
        return;
    Pos.IntegrationMode = u"0"_s;

    // The first bill to room 301.
    OrderAt(u"3"_s);
    bool shown = false;
    mSteps.Step(u"TFOdaNo"_s, [&shown] {
        auto* form = ShownForm<TFOdaNo>();
        shown = true;
        auto* room = Child<QLineEdit>(form, u"EOdaNO"_s);
        room->setFocus();
        QTest::keyClicks(room, u"301"_s);
        Click(Child<QPushButton>(form, u"SBOK"_s));
        EXPECT_EQ(Child<QLabel>(form, u"LMsg"_s)->text(), u"Oda Bulundu"_s);
        EXPECT_EQ(Child<QLabel>(form, u"lblMisafir"_s)->text(), u"Ayşe Yılmaz"_s);
        EXPECT_EQ(Child<QLabel>(form, u"LInd"_s)->text(), u"20,00"_s);
        EXPECT_EQ(Child<QLineEdit>(form, u"DBOACIK"_s)->text(), u"200,00"_s);
        Click(Child<QPushButton>(form, u"BtnYaz"_s));
    });
    Press(u"btnOdemeAl"_s);
    const qint64 first = TheBill();
    ASSERT_GT(first, 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(mSteps.PosMessages().isEmpty()) << mSteps.Texts().join(u'\n').toStdString();

    const auto rows = FolioRows(first);
    EXPECT_EQ(Revenue(rows), (std::map<QString, qint64>{{u"YEM"_s, 18000}, {u"ICE"_s, 2000}}));
    for (const StoredFolioRow& row : rows)
        EXPECT_EQ(row.folioNo, 301);
    std::map<QString, std::pair<QString, double>> discounts;
    for (const StoredLine& line : LineState(first))
        discounts[line.salesGroup] = {line.indId, line.discount};
    EXPECT_EQ(discounts[u"YEM"_s].first, u"#5#"_s);
    EXPECT_DOUBLE_EQ(discounts[u"YEM"_s].second, 0.1);
    EXPECT_TRUE(discounts[u"ICE"_s].first.isEmpty());
    EXPECT_DOUBLE_EQ(Stored(first, u"TOPLAM"_s).toDouble(), 200);
    EXPECT_DOUBLE_EQ(Stored(first, u"OACIK"_s).toDouble(), 200);
    EXPECT_EQ(Stored(first, u"MODANO"_s).toString(), u"301"_s);
    EXPECT_EQ(Stored(first, u"MUSTERIADI"_s).toString(), u"Ayşe Yılmaz"_s);
    ExpectClosed(first, u"3"_s);

    // The second bill: the guest's key card read with its marks, then "Nakit".
    OrderAt(u"4"_s);
    mSteps.Step(u"TFOdaNo"_s, [] {
        auto* form = ShownForm<TFOdaNo>();
        auto* card = Child<QLineEdit>(form, u"EKartNo"_s);
        card->setFocus();
        QTest::keyClicks(card, u";4711?"_s);
        QTest::keyClick(card, Qt::Key_Return);
        EXPECT_EQ(Child<QLabel>(form, u"lblMisafir"_s)->text(), u"Ayşe Yılmaz"_s);
        Click(Child<QPushButton>(form, u"BtnNakit"_s));
        EXPECT_EQ(Child<QLineEdit>(form, u"EOdaNO"_s)->text(), u"T9999"_s);
        EXPECT_EQ(Child<QLineEdit>(form, u"DBNAKIT"_s)->text(), u"220,00"_s);
        Click(Child<QPushButton>(form, u"BtnYaz"_s));
    });
    Press(u"btnOdemeAl"_s);
    const qint64 second = TheBill();
    ASSERT_GT(second, first);
    EXPECT_TRUE(mSteps.PosMessages().isEmpty()) << mSteps.Texts().join(u'\n').toStdString();
    const auto cash = FolioRows(second);
    EXPECT_EQ(Revenue(cash), (std::map<QString, qint64>{{u"YEM"_s, 20000}, {u"ICE"_s, 2000}}));
    EXPECT_EQ(Payments(cash), (std::map<QString, qint64>{{u"090"_s, -22000}}));
    for (const StoredFolioRow& row : cash)
        EXPECT_EQ(row.folioNo, 900);
    EXPECT_DOUBLE_EQ(Stored(second, u"ONAKIT"_s).toDouble(), 220);
    ExpectClosed(second, u"4"_s);
}

// "&Yazdır && Çık": the bill charged, the screen closed and the next waiter's login shown.
TEST_P(RoomChargeFlowTest, YazdirCikChargesAndLeavesTheTerminalAtTheWaiterLogin)
{
    SetConfig(u"Entegrasyon"_s, u"Otel/Restoran/Uye (0/1/2)"_s, u"0"_s);
    SetConfig(u"Gorunum"_s, u"Odeme Alda Yazdir Cik Aktif"_s, u"1"_s);
    Login();
    if (HasFatalFailure())
        return;
    Pos.IntegrationMode = u"0"_s;
    OrderAt(u"3"_s);
    mSteps.Step(u"TFOdaNo"_s, [] {
        auto* form = ShownForm<TFOdaNo>();
        auto* room = Child<QLineEdit>(form, u"EOdaNO"_s);
        room->setFocus();
        QTest::keyClicks(room, u"301"_s);
        // Enter in the room field looks the room up as "Oda Oku" does.
        QTest::keyClick(room, Qt::Key_Return);
        EXPECT_EQ(Child<QLabel>(form, u"lblMisafir"_s)->text(), u"Ayşe Yılmaz"_s);
        Click(Child<QPushButton>(form, u"BtnYaz2"_s));
    });
    bool loginShown = false;
    mSteps.Step(u"TFTSLogin"_s, [&loginShown] {
        loginShown = true;
        TypeAlisPin();
    });
    Press(u"btnOdemeAl"_s);
    const qint64 counter = TheBill();
    ASSERT_GT(counter, 0);
    EXPECT_TRUE(loginShown);
    EXPECT_TRUE(mSteps.PosMessages().isEmpty()) << mSteps.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Revenue(FolioRows(counter)), (std::map<QString, qint64>{{u"YEM"_s, 18000}, {u"ICE"_s, 2000}}));
    ExpectClosed(counter, u"3"_s);
}

KAVIX_BOTH_BACKENDS(RoomChargeFlowTest);

} // namespace
