/*
 * Tests the charge of a bill to a stay, an account, cash or card, from the checks before it to the
 * stored rows after it. A test writes a bill, describes payer and prices as PendingBillChanges,
 * wraps them with the shares in a RoomChargeCharge and passes that to Run, or to Check for the
 * checks alone. The central rule is all or nothing: a refused, failed or disconnected charge
 * leaves the bill as written. Shares and totals are whole kuruş, so 20000 is 200,00. Pending
 * changes carry the bill's stamp and must be built from its present state.
 */
#include "roomchargesettle.h"

#include "billtotals.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "possession.h"
#include "scripteddialogs.h"
#include "sessionprobe.h"
#include "settlementsitefixture.h"
#include "signaturestore.h"
#include "sitefolder.h"
#include "tfield.h"
#include "transactionscope.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A signature store whose answer the test sets.
class FixedSignatures : public SignatureStore
{
public:
    bool Exists(qint64) const override { return exists; }
    bool exists = false;
};

const QString kStopped = u"İşlem Durduruldu."_s;
const QString kChanged = u"İşlem Durduruldu.\nAdisyon başka bir terminalde değiştirildi; ödeme alınmadı."_s;

class RoomChargeSettle : public SettlementSiteTest
{
protected:
    void SetUp() override
    {
        SettlementSiteTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("GARSONGRUPYETKI")}, Main());
        AddCard({.cariId = 31, .kartNo = u"P31"_s, .kartTuru = u"PERSONEL"_s, .cGrubu = u"PERSONEL"_s,
                 .kLimiti = 5000, .asimOran = 100});
        Pos.StaffFolioNo = 555;
        Pos.SignatureRequired = false;
        Pos.CurrentWaiterGroupId = 1;
        // Waiter group 1 is the current one and holds the right here, so charges pass the rights
        // check; one test deletes the row to see the refusal.
        Main().Exec(u"INSERT INTO GARSONGRUPYETKI (GGRUPID, ISLEMADI, YETKIVAR) VALUES (1, 'ADISYON YAZ VE KAPAT', 1)"_s);
    }

    void TearDown() override
    {
        Pos.SignatureRequired = false;
        SetSiteFolder({});
        SettlementSiteTest::TearDown();
    }

    std::vector<qint64> Counters(qint64 bill)
    {
        std::vector<qint64> counters;
        // Sorted by COUNTER, so index 0 is the Köfte line and index 1 the Ayran line of Bill().
        // The pending lines rely on this order.
        Main().ExecRead(u"SELECT COUNTER FROM ADSSATIR WHERE FISCOUNTER = ? ORDER BY COUNTER"_s, {bill},
                        [&](QSqlQuery& q) {
                            while (q.next())
                                counters.push_back(q.value(0).toLongLong());
                        });
        return counters;
    }

    QDateTime Stamp(qint64 bill)
    {
        // The column may arrive as a date-time or as text, depending on the driver. Both must
        // yield the stored value, or the check for a changed bill would refuse an untouched one.
        const QVariant value = Scalar(u"SELECT KSAATI FROM ADISYON WHERE FISCOUNTER = ?"_s, {bill});
        return value.metaType().id() == QMetaType::QDateTime ? value.toDateTime()
                                                             : TField::ParseDateTime(value.toString());
    }

    // The guest of stay 101 in room 204, the Köfte lines 10 % off (definition 7), the Ayran
    // at `ayranPrice`.
    PendingBillChanges GuestPending(qint64 bill, double ayranPrice = 20)
    {
        // The bill as written is 2 × 100 + 20 = 220,00. With 10 % off the Köfte it is 180 + 20 =
        // 200,00, the 20000 that most guest charges pass as their total; with the Ayran at 0 it is
        // 180,00.
        PendingBillChanges p;
        p.baseStamp = Stamp(bill);
        p.tur = u"SATIS"_s;
        p.fkisino = u"1"_s;
        p.mkno = 101;
        p.musteriKodu = u"101"_s;
        p.modano = u"204"_s;
        p.modaadi = u"Ayşe Yılmaz"_s;
        p.musteriAdi = u"Ayşe Yılmaz"_s;
        const std::vector<qint64> counters = Counters(bill);
        // The values are the line's counter, sales group, discount ids, discount as a fraction and
        // unit price. at() throws if the bill has fewer lines than expected, instead of reading
        // past the end.
        p.lines.push_back({counters.at(0), u"YEM"_s, u"7#"_s, 0.1, 100});
        p.lines.push_back({counters.at(1), u"ICE"_s, QString(), 0, ayranPrice});
        return p;
    }

    // The staff card 31 paying bill `bill` as `tur`, at the written prices.
    PendingBillChanges StaffPending(qint64 bill, const QString& tur = u"PERSONEL"_s)
    {
        // No lines are added, so the charge keeps the stored prices and the total stays 22000; a
        // test that wants cost prices appends its own lines.
        PendingBillChanges p;
        p.baseStamp = Stamp(bill);
        p.tur = tur;
        p.fkisino = u"1"_s;
        p.musteriId = 31;
        p.musteriKodu = u"31"_s;
        p.musteriAdi = u"Personel"_s;
        return p;
    }

    RoomChargeCharge Charge(qint64 bill, const SettlementShares& shares, qint64 total,
                            std::optional<PendingBillChanges> pending, const QString& modano = u"204"_s)
    {
        RoomChargeCharge charge;
        charge.billCounter = bill;
        charge.shares = shares;
        charge.total = total;
        // Must be read before the move below, which may leave the type empty. Without pending
        // changes the bill counts as a SATIS bill.
        charge.tur = pending ? pending->tur : u"SATIS"_s;
        charge.modano = modano;
        charge.print = false;
        charge.pending = std::move(pending);
        return charge;
    }

    SettlementOutcome Run(const RoomChargeCharge& charge, SettlementProbe* probe = nullptr)
    {
        RoomChargeSettlement settlement(Fdm(), Main(), mPrompts, mSignatures, probe);
        return settlement.OdemeAlveYazdir(charge);
    }

    ChargeCheck Check(const RoomChargeCharge& charge)
    {
        RoomChargeSettlement settlement(Fdm(), Main(), mPrompts, mSignatures);
        return settlement.BtnYazChecks(charge);
    }

    // Each line's sales group, INDID, INDORAN and unit price, as stored.
    QStringList LineState(qint64 bill)
    {
        QStringList state;
        Main().ExecRead(u"SELECT GGRUP, INDID, INDORAN, BIRIMFIYAT, TUTAR FROM ADSSATIR WHERE FISCOUNTER = ? "
                        u"ORDER BY COUNTER"_s,
                        {bill}, [&](QSqlQuery& q) {
                            while (q.next())
                                state << QStringList{q.value(0).toString(), q.value(1).toString(),
                                                     QString::number(q.value(2).toDouble()),
                                                     QString::number(q.value(3).toDouble()),
                                                     QString::number(q.value(4).toDouble())}
                                             .join(u'|');
                        });
        return state;
    }

    QStringList Header(qint64 bill)
    {
        // Tests address these columns by position: 0 type, 1 stay, 2 person, 3 account, 6 the
        // room's name, 7 the amount in words, 8 the total, 9 FISNO. A new column belongs at the
        // end, with the loop's bound raised to match.
        QStringList header;
        Main().ExecRead(u"SELECT TUR, MKNO, FKISINO, MUSTERIID, MUSTERIKODU, MODANO, MODAADI, FYAZIYLA, TOPLAM, "
                        u"FISNO FROM ADISYON WHERE FISCOUNTER = ?"_s,
                        {bill}, [&](QSqlQuery& q) {
                            if (q.next())
                                for (int i = 0; i < 10; ++i)
                                    header << q.value(i).toString();
                        });
        return header;
    }

    QString Table(qint64 bill)
    {
        // A closed bill gets a Z before its table number, so table 30 reads Z30. Tests take this
        // as the sign that the close went through.
        return Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {bill}).toString();
    }

    qint64 Revenue(const std::vector<StoredFolioRow>& rows, qint64 folio)
    {
        // Rows without a group are payments and are left out, since they run against the revenue.
        // Each amount is rounded to kuruş before adding: 180 and 20 give 18000 + 2000 = 20000.
        qint64 sum = 0;
        for (const StoredFolioRow& row : rows)
            if (!row.group.isEmpty() && row.folioNo == folio)
                sum += MinorUnits(row.borc, 2);
        return sum;
    }

    ScriptedPrompts mPrompts;
    FixedSignatures mSignatures;
};

struct ShareCase
{
    const char* name;
    SettlementShares shares;
    qint64 total;
    ChargeCheck expected;
    const char16_t* message;
};

// The shares must match the total to the kuruş: 9999 against 10000 is refused, while 3333 + 3333 +
// 3334 passes. A negative share is refused even when the sum fits, as −1000 + 11000 does.
TEST_P(RoomChargeSettle, ShareChecksCompareInKurus)
{
    const ShareCase cases[] = {
        {"one kuruş short", {.open = 9999}, 10000, ChargeCheck::Refused,
         u"Ödeme Tutarı Adisyon Net Tutara Eşit Olmalıdır. Kontrol Ediniz."},
        {"thirds", {.cash = 3333, .card = 3333, .open = 3334}, 10000, ChargeCheck::Ok, nullptr},
        {"exact", {.open = 10000}, 10000, ChargeCheck::Ok, nullptr},
        {"negative share", {.cash = -1000, .open = 11000}, 10000, ChargeCheck::Refused, u"Ödeme payı eksi olamaz."},
        {"zero bill", {}, 0, ChargeCheck::Ok, nullptr},
    };
    const qint64 bill = Bill();
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs().Clear();
        EXPECT_EQ(Check(Charge(bill, c.shares, c.total, std::nullopt)), c.expected);
        EXPECT_EQ(LastPosMessage(), c.message ? QString::fromUtf16(c.message) : QString());
    }
}

TEST_P(RoomChargeSettle, ARefusedRightStopsBeforeAnything)
{
    Main().Exec(u"DELETE FROM GARSONGRUPYETKI"_s);
    const qint64 bill = Bill();
    const QStringList before = Fingerprint();
    // Without the right the form TFKasiyerSifre is shown, and the queued 0 turns it down. The
    // charge is then refused without a further message, which the empty message list confirms.
    Dialogs().QueueModalForm(u"TFKasiyerSifre"_s, 0);
    EXPECT_EQ(Check(Charge(bill, {.open = 22000}, 22000, std::nullopt)), ChargeCheck::Refused);
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty());
    EXPECT_EQ(Fingerprint(), before);
}

// A signature is asked for when three things hold together: it is required, the bill is not zero
// and none is stored. Taking away one of them lets the check pass.
TEST_P(RoomChargeSettle, ASignatureIsNeededOnlyWhenRequiredAndTheBillIsNotZero)
{
    const qint64 bill = Bill();
    Pos.SignatureRequired = true;
    EXPECT_EQ(Check(Charge(bill, {.open = 22000}, 22000, std::nullopt)), ChargeCheck::NeedsSignature);
    EXPECT_EQ(LastPosMessage(), u"İmzalanmamış ya da Kayıt Edilmemiş. Lütfen İmza Alınız!"_s);
    Dialogs().Clear();
    EXPECT_EQ(Check(Charge(bill, {}, 0, std::nullopt)), ChargeCheck::Ok);
    mSignatures.exists = true;
    EXPECT_EQ(Check(Charge(bill, {.open = 22000}, 22000, std::nullopt)), ChargeCheck::Ok);
    Pos.SignatureRequired = false;
    mSignatures.exists = false;
    EXPECT_EQ(Check(Charge(bill, {.open = 22000}, 22000, std::nullopt)), ChargeCheck::Ok);
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty());
}

// An open share leaves the debt on the folio, which these folios refuse with an error and an
// EAbort instead of a ChargeCheck value. The same room passes when the whole amount is cash.
TEST_P(RoomChargeSettle, SystemFoliosTakeNoRoomCharge)
{
    const qint64 bill = Bill();
    for (const QString& room : {u"T9999"_s, u"TPERSONEL"_s, u"TSANTRAL"_s}) {
        SCOPED_TRACE(room.toStdString());
        Dialogs().Clear();
        EXPECT_THROW(Check(Charge(bill, {.open = 22000}, 22000, std::nullopt, room)), EAbort);
        EXPECT_EQ(Dialogs().Errors(), QStringList{u"Sistem Folyolarına Hesap Kapatılamaz!"_s});
        // Paid in cash, the cash folio is the right place.
        EXPECT_EQ(Check(Charge(bill, {.cash = 22000}, 22000, std::nullopt, room)), ChargeCheck::Ok);
    }
}

TEST_P(RoomChargeSettle, TheDocumentNumberRuleOfTheBillType)
{
    SetConfig(u"Adisyon"_s, u"SATIS de Evrak No Zorunlu"_s, u"1"_s);
    const qint64 bill = Bill();
    const QStringList before = Fingerprint();
    const SettlementOutcome refused = Run(Charge(bill, {.open = 20000}, 20000, GuestPending(bill)));
    EXPECT_FALSE(refused.settled);
    EXPECT_EQ(LastPosMessage(), u"Adisyon No Zorunlu ; Lütfen Giriniz..."_s);
    EXPECT_EQ(Fingerprint(), before);
    Main().Exec(u"UPDATE ADISYON SET ADISYONNO = 'A-17' WHERE FISCOUNTER = ?"_s, {bill});
    const SettlementOutcome settled = Run(Charge(bill, {.open = 20000}, 20000, GuestPending(bill)));
    EXPECT_TRUE(settled.settled) << LastPosMessage().toStdString();
}

TEST_P(RoomChargeSettle, AGuestChargeWritesThePayerAndDiscountsWithTheFolioRows)
{
    const qint64 bill = Bill();
    const SettlementOutcome outcome = Run(Charge(bill, {.open = 20000}, 20000, GuestPending(bill)));
    ASSERT_TRUE(outcome.settled) << LastPosMessage().toStdString();
    // TUTAR stays at the undiscounted 2 × 100 = 200 with the rate 0.1 beside it; the discounted
    // 180 appears in the folio row and in the header's total.
    EXPECT_EQ(LineState(bill), (QStringList{u"YEM|7#|0.1|100|200"_s, u"ICE||0|20|20"_s}));
    const QStringList header = Header(bill);
    EXPECT_EQ(header.mid(0, 7),
              (QStringList{u"SATIS"_s, u"101"_s, u"1"_s, u"0"_s, u"101"_s, u"204"_s, u"Ayşe Yılmaz"_s}));
    EXPECT_FALSE(header.at(7).isEmpty()) << "the amount in words";
    EXPECT_DOUBLE_EQ(header.at(8).toDouble(), 200);
    EXPECT_EQ(header.at(9), u"1"_s);
    const auto rows = FolioRows(bill);
    EXPECT_EQ(Revenue(rows, 101), 20000);
    for (const StoredFolioRow& row : rows) {
        if (row.group == u"YEM"_s) {
            EXPECT_DOUBLE_EQ(row.borc, 180);
        }
    }
    EXPECT_EQ(Table(bill).left(1), u"Z"_s);
}

// A guest's name comes whole from the stay; each bill column takes what fits it.
TEST_P(RoomChargeSettle, ALongGuestNameIsCutToEachBillColumn)
{
    const qint64 bill = Bill();
    PendingBillChanges pending = GuestPending(bill);
    // Cut at 50 characters, the name ends inside the run of Ş; cut at 100, it keeps 60 Ş and 40 ı.
    // These letters take two bytes each in UTF-8, so a cut counted in bytes would come out
    // shorter.
    const QString guest = QString(60, u'Ş') + QString(60, u'ı');
    pending.modaadi = guest;
    pending.musteriAdi = guest;
    ASSERT_TRUE(Run(Charge(bill, {.open = 20000}, 20000, pending)).settled) << LastPosMessage().toStdString();
    EXPECT_EQ(Header(bill).at(6), guest.left(50));
    EXPECT_EQ(Scalar(u"SELECT MUSTERIADI FROM ADISYON WHERE FISCOUNTER = ?"_s, {bill}).toString(), guest.left(100));
}

// A two-digit person number must reach the bill and its folio rows whole; cut to one digit it
// would name person 1.
TEST_P(RoomChargeSettle, ATenthPersonOfTheStayIsWritten)
{
    AddStayPerson(101, 10, u"K10"_s);
    const qint64 bill = Bill();
    PendingBillChanges pending = GuestPending(bill);
    pending.fkisino = u"10"_s;
    ASSERT_TRUE(Run(Charge(bill, {.open = 20000}, 20000, pending)).settled) << LastPosMessage().toStdString();
    EXPECT_EQ(Header(bill).at(2), u"10"_s);
    for (const StoredFolioRow& row : FolioRows(bill)) {
        EXPECT_EQ(row.kisiNo, u"10"_s);
    }
}

// The charge of 200,00 exceeds the limit of 150 by 50,00, the amount in the first message. It also
// passes the maximum of 180, so the second message stops it. Judged on the bill as written there
// would be no guest and so no limit to apply.
TEST_P(RoomChargeSettle, TheGuestLimitJudgesThePayerAndPricesBeingCharged)
{
    SetConfig(u"Adisyon"_s, u"Misafir Limit Kontrolu Devrede"_s, u"1"_s);
    // Limit 150, tolerance 20 %: maximum 180; the bill as written has no guest and 220,00.
    Main().Exec(u"UPDATE CIN SET HLIMITI = 150 WHERE KNO = 101"_s);
    const qint64 bill = Bill();
    const QStringList before = Fingerprint();
    EXPECT_FALSE(Run(Charge(bill, {.open = 20000}, 20000, GuestPending(bill))).settled);
    const auto& shown = Dialogs().PosMessages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, u"50,00 Hesap Limiti Aşıldı "_s);
    EXPECT_EQ(shown[1].text, kStopped + u"\nHarcama Limitiniz Max Sınırını Aştı; İşlem Iptal Edildi..."_s);
    EXPECT_EQ(Fingerprint(), before);
}

// The Ayran stays on the bill with price 0, and the charge covers 2 × 100 × 0.9 = 180,00. The line
// must not be dropped, since the bill still records what was served.
TEST_P(RoomChargeSettle, AnAllInclusiveGuestIsChargedWithoutTheZeroLines)
{
    const qint64 bill = Bill();
    const SettlementOutcome outcome = Run(Charge(bill, {.open = 18000}, 18000, GuestPending(bill, 0)));
    ASSERT_TRUE(outcome.settled) << LastPosMessage().toStdString();
    EXPECT_EQ(LineState(bill).at(1), u"ICE||0|0|0"_s);
    const auto rows = FolioRows(bill);
    EXPECT_EQ(Revenue(rows, 101), 18000);
    // The zero lines add nothing to their group's row.
    for (const StoredFolioRow& row : rows) {
        if (row.group == u"ICE"_s) {
            EXPECT_EQ(MinorUnits(row.borc, 2), 0);
        }
    }
}

TEST_P(RoomChargeSettle, AStaffAccountIsChargedAtItsPrices)
{
    const qint64 bill = Bill();
    // The cost prices 40 and 5 give 2 × 40 + 5 = 85,00. The debt goes to account rows instead of a
    // stay, so the charge carries an empty room.
    PendingBillChanges pending = StaffPending(bill);
    const std::vector<qint64> counters = Counters(bill);
    // Cost prices of the staff payer.
    pending.lines.push_back({counters.at(0), u"YEM"_s, QString(), 0, 40});
    pending.lines.push_back({counters.at(1), u"ICE"_s, QString(), 0, 5});
    const SettlementOutcome outcome = Run(Charge(bill, {.open = 8500}, 8500, pending, QString()));
    ASSERT_TRUE(outcome.settled) << LastPosMessage().toStdString();
    EXPECT_EQ(LineState(bill), (QStringList{u"YEM||0|40|80"_s, u"ICE||0|5|5"_s}));
    qint64 account = 0;
    for (const StoredAccountRow& row : AccountRows(bill))
        account += MinorUnits(row.borc, 2);
    EXPECT_EQ(account, 8500);
    EXPECT_EQ(Header(bill).at(0), u"PERSONEL"_s);
    EXPECT_EQ(Header(bill).at(3), u"31"_s);
}

// Cash and card revenue goes to stay 900, the cash folio T9999, and an open share goes to the
// guest's stay 101. In the split case 5000 lands on 900 and 15000 on 101.
TEST_P(RoomChargeSettle, CashCardAndSplitCharges)
{
    struct Case
    {
        const char* name;
        SettlementShares shares;
        qint64 cashFolio, guestFolio;
        int cardAsked;
    };
    const Case cases[] = {
        {"cash", {.cash = 20000}, 20000, 0, 0},
        {"card", {.card = 20000}, 20000, 0, 1},
        {"split", {.cash = 5000, .open = 15000}, 5000, 15000, 0},
    };
    int table = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mPrompts.asked = 0;
        const qint64 bill = Bill(QString::number(table++));
        PendingBillChanges pending = GuestPending(bill);
        const bool cashOnly = c.shares.open == 0;
        if (cashOnly) {
            pending.mkno = 900;
            pending.modano = u"T9999"_s;
        }
        const SettlementOutcome outcome =
            Run(Charge(bill, c.shares, 20000, pending, cashOnly ? u"T9999"_s : u"204"_s));
        ASSERT_TRUE(outcome.settled) << LastPosMessage().toStdString();
        const auto rows = FolioRows(bill);
        EXPECT_EQ(Revenue(rows, 900), c.cashFolio);
        EXPECT_EQ(Revenue(rows, 101), c.guestFolio);
        EXPECT_EQ(mPrompts.asked, c.cardAsked);
        if (c.cardAsked) {
            EXPECT_EQ(Scalar(u"SELECT KKTURU FROM ADISYON WHERE FISCOUNTER = ?"_s, {bill}).toString(), u"K1"_s);
        }
    }
}

// The probe fails the charge at one step after another, and everything must roll back, from the
// claim to the moment before the commit. A write made outside the transaction would survive and
// show in the comparisons of fingerprint, lines and header.
TEST_P(RoomChargeSettle, AFailureAtAnyStepLeavesTheBillAsWritten)
{
    const SettlementStep steps[] = {
        SettlementStep::Claimed,      SettlementStep::PendingWritten, SettlementStep::Snapshot,
        SettlementStep::Numbered,     SettlementStep::LimitChecked,   SettlementStep::StaffPosted,
        SettlementStep::GuestPosted,  SettlementStep::CashPosted,     SettlementStep::CardPosted,
        SettlementStep::AccountPosted, SettlementStep::Closed,        SettlementStep::BeforeCommit};
    int table = 40;
    for (SettlementStep step : steps) {
        SCOPED_TRACE(int(step));
        const qint64 bill = Bill(QString::number(table++));
        const QStringList before = Fingerprint();
        const QStringList lines = LineState(bill);
        const QStringList header = Header(bill);
        FailingProbe probe(step);
        const SettlementOutcome outcome =
            Run(Charge(bill, {.cash = 5000, .open = 15000}, 20000, GuestPending(bill)), &probe);
        EXPECT_FALSE(outcome.settled);
        EXPECT_EQ(probe.reached.back(), step);
        EXPECT_EQ(LastPosMessage(), kStopped + u"\nprobe"_s);
        EXPECT_EQ(Fingerprint(), before);
        EXPECT_EQ(LineState(bill), lines);
        EXPECT_EQ(Header(bill), header);
        Fdm().CloseBill();
    }
    // Every step is passed on the way to a charge.
    FailingProbe none(static_cast<SettlementStep>(-1));
    const qint64 bill = Bill(u"59"_s);
    ASSERT_TRUE(Run(Charge(bill, {.cash = 5000, .open = 15000}, 20000, GuestPending(bill)), &none).settled);
    // Compares the whole list, so the array above is also the required order of the steps. A step
    // added to the settlement has to be added there in its place.
    EXPECT_EQ(none.reached, std::vector<SettlementStep>(std::begin(steps), std::end(steps)));
}

// A connection lost before the charge or at any step of it tells the cashier so, and that the
// bill is as it was and nothing was charged; a second try charges the room once.
TEST_P(RoomChargeSettle, ALostConnectionAtEveryStepSaysTheBillIsUntouched)
{
    const QString lost = u"İşlem Durduruldu.\nVeritabanı bağlantısı koptu: adisyon olduğu gibi duruyor, ödeme "
                         u"kaydedilmedi. Bağlantı gelince yeniden deneyin."_s;
    auto other = SecondConnection();
    // No step: the session ends before the charge reads the bill.
    const std::optional<SettlementStep> steps[] = {
        std::nullopt,                 SettlementStep::Claimed,      SettlementStep::PendingWritten,
        SettlementStep::Snapshot,     SettlementStep::Numbered,     SettlementStep::LimitChecked,
        SettlementStep::StaffPosted,  SettlementStep::GuestPosted,  SettlementStep::CashPosted,
        SettlementStep::CardPosted,   SettlementStep::AccountPosted, SettlementStep::Closed,
        SettlementStep::BeforeCommit};
    int table = 80;
    for (const std::optional<SettlementStep>& step : steps) {
        // SQLite reopens a file closed before the charge unnoticed: no transaction is lost.
        if (!step && Backend() == SqlBackend::Sqlite)
            continue;
        SCOPED_TRACE(step ? int(*step) : -1);
        const qint64 bill = Bill(QString::number(table++));
        const QStringList before = Fingerprint();
        const QStringList lines = LineState(bill);
        const QStringList header = Header(bill);
        const RoomChargeCharge charge = Charge(bill, {.cash = 5000, .open = 15000}, 20000, GuestPending(bill));
        if (!step)
            EndSession(Main(), *other);
        // Without a step the probe still needs a value, so it takes Claimed. The test inside the
        // action then keeps it from ending a session a second time.
        ActionAtStep<SettlementProbe, SettlementStep> probe(step.value_or(SettlementStep::Claimed), [&] {
            if (step)
                EndSession(Main(), *other);
        });
        const SettlementOutcome outcome = Run(charge, &probe);
        EXPECT_FALSE(outcome.settled);
        EXPECT_EQ(outcome.refusal, lost);
        EXPECT_EQ(LastPosMessage(), lost);
        Fdm().CloseBill();
        EXPECT_EQ(Fingerprint(), before);
        EXPECT_EQ(LineState(bill), lines);
        EXPECT_EQ(Header(bill), header);

        // Once the connection is back, the same charge goes through once.
        const SettlementOutcome again = Run(Charge(bill, {.cash = 5000, .open = 15000}, 20000, GuestPending(bill)));
        EXPECT_TRUE(again.settled) << again.refusal.toStdString();
        // table was already advanced when this turn's bill was written, so the bill's own number
        // is one less: after table 80 the counter holds 81.
        EXPECT_EQ(Table(bill), u"Z"_s + QString::number(table - 1));
        EXPECT_FALSE(FolioRows(bill).empty());
        Fdm().CloseBill();
    }
}

// The charge runs under the wait window, which stays on top of every other window: a
// refusal closes it first, so the refusal is read.
TEST_P(RoomChargeSettle, ARefusalIsNeverShownUnderTheWaitWindow)
{
    // Notes whether the wait window is up at the moment a message is shown, then hands on to the
    // scripted dialogs, which keep the text.
    struct WaitWatch : ScriptedDialogs
    {
        QList<bool> underWait;
        int ShowPosMessage(const QString& text, bool cancelVisible, int fontSize, quint32 rgb) override
        {
            underWait.append(WaitFormShown());
            return ScriptedDialogs::ShowPosMessage(text, cancelVisible, fontSize, rgb);
        }
    };
    WaitWatch dialogs;
    // Replaces the dialogs until the end of the test, so messages are read from the local object.
    // It must be declared after that object, so that the replacement ends before the object is
    // destroyed.
    DialogsScope scope(dialogs);
    // Leaves the Ayran without a known revenue group. The charge has to find this out while it
    // runs, as a refusal raised before the wait window opens would prove nothing.
    Main().Exec(u"DELETE FROM GELIRGRUP WHERE KODU = 'ICE'"_s);
    const qint64 bill = Bill(u"62"_s);
    const SettlementOutcome outcome =
        Run(Charge(bill, {.cash = 5000, .open = 15000}, 20000, GuestPending(bill)));
    EXPECT_FALSE(outcome.settled);
    ASSERT_FALSE(dialogs.PosMessages().isEmpty());
    EXPECT_EQ(dialogs.PosMessages().last().text,
              kStopped + u"\nGelir grubu tanımsız ürün var: Ayran; işlem iptal edildi."_s);
    EXPECT_EQ(dialogs.underWait, QList<bool>{false});
    EXPECT_FALSE(WaitFormShown()) << "the wait is over with the charge";
}

// A failure right after the close must take the number back too: FISNO reads 0 again, and the
// charge that follows gives one above 0. A number stored outside the transaction would survive the
// rollback.
TEST_P(RoomChargeSettle, OtherBillTypesAreNumberedAndClosedInsideTheTransaction)
{
    int table = 70;
    for (const QString& tur : {u"PERSONEL"_s, u"IKRAM"_s, u"ODENMEZ"_s, u"ZAYI"_s}) {
        SCOPED_TRACE(tur.toStdString());
        const qint64 bill = Bill(QString::number(table++));
        const QStringList before = Fingerprint();
        FailingProbe probe(SettlementStep::Closed);
        EXPECT_FALSE(Run(Charge(bill, {.open = 22000}, 22000, StaffPending(bill, tur), QString()), &probe).settled);
        EXPECT_EQ(Scalar(u"SELECT FISNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {bill}).toLongLong(), 0);
        EXPECT_EQ(Fingerprint(), before);
        Fdm().CloseBill();
        const SettlementOutcome outcome = Run(Charge(bill, {.open = 22000}, 22000, StaffPending(bill, tur), QString()));
        ASSERT_TRUE(outcome.settled) << LastPosMessage().toStdString();
        EXPECT_GT(Scalar(u"SELECT FISNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {bill}).toLongLong(), 0);
        EXPECT_EQ(Table(bill).left(1), u"Z"_s);
        // Counted before the second charge. StaffPending reads the stamp anew for that charge, so
        // a stale stamp is not what refuses it; the bill being closed is.
        const size_t rows = AccountRows(bill).size() + FolioRows(bill).size();
        // A second charge of the closed bill is refused and posts nothing more.
        EXPECT_FALSE(Run(Charge(bill, {.open = 22000}, 22000, StaffPending(bill, tur), QString())).settled);
        EXPECT_EQ(AccountRows(bill).size() + FolioRows(bill).size(), rows);
    }
}

TEST_P(RoomChargeSettle, ABillChangedSinceItWasReadIsRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(qint64 bill)> change;
    };
    const Case cases[] = {
        {"posted elsewhere",
         [this](qint64 bill) {
             Main().Exec(u"UPDATE ADISYON SET KSAATI = ? WHERE FISCOUNTER = ?"_s, {Stamp(bill).addSecs(5), bill});
         }},
        {"line deleted",
         [this](qint64 bill) {
             // The stamp is left alone here, so the line counter that no longer exists has to give
             // the change away.
             Main().Exec(u"DELETE FROM ADSSATIR WHERE COUNTER = ?"_s, {Counters(bill).at(1)});
         }},
    };
    int table = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 bill = Bill(QString::number(table++));
        // Built before the change on purpose: built after it, the charge would carry the newest
        // stamp and lines and have nothing to notice.
        const PendingBillChanges pending = GuestPending(bill);
        c.change(bill);
        const QStringList before = Fingerprint();
        const QStringList lines = LineState(bill);
        EXPECT_FALSE(Run(Charge(bill, {.open = 20000}, 20000, pending)).settled);
        EXPECT_EQ(LastPosMessage(), kChanged);
        EXPECT_EQ(Fingerprint(), before);
        EXPECT_EQ(LineState(bill), lines);
        Fdm().CloseBill();
    }
}

TEST_P(RoomChargeSettle, ACallersTransactionIsJoinedAndNeverCommitted)
{
    const qint64 bill = Bill();
    const QStringList before = Fingerprint();
    {
        // No commit is called, so leaving the block rolls everything back. Had the charge
        // committed on its own, the fingerprint at the end would show the closed bill.
        TransactionScope scope(Main());
        ASSERT_TRUE(Run(Charge(bill, {.open = 20000}, 20000, GuestPending(bill))).settled)
            << LastPosMessage().toStdString();
        EXPECT_TRUE(Main().InTransaction());
        EXPECT_EQ(Table(bill).left(1), u"Z"_s);
    }
    EXPECT_EQ(Fingerprint(), before);
}

// Emptying JOQ_CARI does not disturb the charge, while emptying CARI stops it, so the staff card
// is read from CARI.
TEST_P(RoomChargeSettle, StaffLimitsAreReadFromTheAccountCards)
{
    const qint64 bill = Bill();
    Main().Exec(u"DELETE FROM JOQ_CARI"_s);
    ASSERT_TRUE(Run(Charge(bill, {.open = 22000}, 22000, StaffPending(bill), QString())).settled)
        << LastPosMessage().toStdString();
    const qint64 second = Bill(u"6"_s);
    Main().Exec(u"DELETE FROM CARI"_s);
    EXPECT_FALSE(Run(Charge(second, {.open = 22000}, 22000, StaffPending(second), QString())).settled);
    EXPECT_EQ(LastPosMessage(), kStopped + u"\nPersonel kartı bulunamadı; işlem iptal edildi."_s);
}

TEST_P(RoomChargeSettle, AReversingBillIsChargedWithItsOwnCardType)
{
    for (const QString& kkturu : {u"K1"_s, QString()}) {
        SCOPED_TRACE(kkturu.toStdString());
        Dialogs().Clear();
        // The negative quantities give −2 × 100 − 20 = −220,00, the amount put on the card share
        // below.
        const qint64 bill = PostedBill(kkturu.isEmpty() ? u"31"_s : u"30"_s, {{1, 100, -2}, {2, 20, -1}});
        ASSERT_TRUE(Fdm().OpenBill({}, bill));
        TDDSet& header = *Fdm().tAdisyon;
        // The values are set in the open dataset, and ChargeReversingBill receives the same data
        // module, so the bill has to be opened before this and stay open for the call.
        header.Edit();
        header.FieldByName(u"KKTURU"_s).SetAsString(kkturu);
        header.FieldByName(u"OKK"_s).SetAsFloat(-220);
        header.FieldByName(u"MODANO"_s).SetAsString(u"T9999"_s);
        // With no card type on the bill the form TFKKSec is shown. The queued 0 turns it down,
        // nothing is settled, and the bill stays at table 31 without a Z.
        if (kkturu.isEmpty())
            Dialogs().QueueModalForm(u"TFKKSec"_s, 0);
        const SettlementOutcome outcome = ChargeReversingBill(Fdm(), Main(), false);
        if (kkturu.isEmpty()) {
            EXPECT_FALSE(outcome.settled);
            EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFKKSec"_s});
            EXPECT_EQ(Table(bill).left(1), u"3"_s);
            Fdm().CloseBill();
            continue;
        }
        ASSERT_TRUE(outcome.settled) << LastPosMessage().toStdString();
        EXPECT_TRUE(Dialogs().FormsShown().isEmpty());
        EXPECT_EQ(Table(bill), u"Z30"_s);
        EXPECT_EQ(Scalar(u"SELECT KKTURU FROM ADISYON WHERE FISCOUNTER = ?"_s, {bill}).toString(), u"K1"_s);
        const auto rows = FolioRows(bill);
        // The revenue of −220,00 and the payment row of +220 cancel out on the cash folio.
        EXPECT_EQ(Revenue(rows, 900), -22000);
        // Revenue rows negative, the card payment row the other way.
        for (const StoredFolioRow& row : rows) {
            if (row.group.isEmpty()) {
                EXPECT_EQ(row.dept, u"K1"_s);
                EXPECT_DOUBLE_EQ(row.borc, 220);
            } else {
                EXPECT_LT(row.borc, 0);
            }
        }
    }
}

// The TEST_P bodies above run through this instantiation, so a new test in this suite needs no
// registration of its own.
KAVIX_BOTH_BACKENDS(RoomChargeSettle);

} // namespace
