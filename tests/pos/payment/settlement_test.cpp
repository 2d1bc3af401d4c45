#include "settlement.h"

#include "billprinting.h"
#include "billtotals.h"
#include "businessroutines.h"
#include "dialogs.h"
#include "processes.h"
#include "scripteddialogs.h"
#include "sessionprobe.h"
#include "settlementsitefixture.h"
#include "transactionscope.h"

#include <QDate>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kStopped = u"İşlem Durduruldu."_s;
const QString kOverMax = u"\nHarcama Limitiniz Max Sınırını Aştı; İşlem Iptal Edildi..."_s;

class Settlement : public SettlementSiteTest
{
protected:
    void SetUp() override
    {
        SettlementSiteTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Pos.CurrentDepartmentName = u"Restoran Bahçe"_s;
    }

    qint64 Total(qint64 counter)
    {
        return MinorUnits(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 2);
    }

    void SetBill(qint64 counter, const QString& assignments, const QVariantList& values)
    {
        QVariantList params = values;
        params << counter;
        Main().Exec(u"UPDATE ADISYON SET "_s + assignments + u" WHERE FISCOUNTER = ?"_s, params);
    }

    SettlementOutcome Settle(qint64 counter, const SettlementShares& shares,
                             SettlementKind kind = SettlementKind::FolioAndCash, SettlementProbe* probe = nullptr,
                             std::optional<qint64> cariId = std::nullopt)
    {
        SettlementService service(Fdm(), Main(), mPrompts, probe);
        SettlementRequest request;
        request.billCounter = counter;
        request.kind = kind;
        request.shares = shares;
        request.shownTotal = Total(counter);
        request.print = false;
        request.accountCariId = cariId;
        return service.Settle(request);
    }

    QString Table(qint64 counter)
    {
        return Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString();
    }

    qint64 Sum(const std::vector<StoredFolioRow>& rows, bool payment)
    {
        qint64 sum = 0;
        for (const StoredFolioRow& row : rows)
            if (row.group.isEmpty() == payment)
                sum += MinorUnits(row.borc, 2);
        return sum;
    }

    // Puts back what a refusal case took away.
    void RestoreSite()
    {
        if (Count(u"SELECT COUNT(*) FROM CIN WHERE ODANO = 'T9999'"_s) == 0)
            Main().Exec(u"INSERT INTO CIN (KNO, ODANO) VALUES (900, 'T9999')"_s);
        for (const QString& code : {u"090"_s, u"K1"_s})
            if (Count(u"SELECT COUNT(*) FROM DEPART WHERE KODU = ?"_s, {code}) == 0)
                AddRegister(code);
        if (Count(u"SELECT COUNT(*) FROM GELIRGRUP WHERE KODU = 'ICE'"_s) == 0)
            AddIncomeGroup(u"ICE"_s);
        Main().Exec(u"UPDATE RES SET DURUM = 'I' WHERE KNO = 101"_s);
    }

    // Fails a settlement of a fresh bill from `makeBill` at each step in turn: each leaves the
    // database as it was and the bill open and whole in the data module.
    void FailAtEveryStep(const std::function<qint64(const QString& table)>& makeBill, const SettlementShares& shares,
                         SettlementKind kind = SettlementKind::FolioAndCash,
                         std::optional<qint64> cariId = std::nullopt)
    {
        int table = 60;
        for (SettlementStep step : kSteps) {
            SCOPED_TRACE(int(step));
            const QString tableNo = QString::number(table++);
            const qint64 counter = makeBill(tableNo);
            const int lines = int(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}));
            const QStringList before = Fingerprint();
            FailingProbe probe(step);
            const SettlementOutcome outcome = Settle(counter, shares, kind, &probe, cariId);
            EXPECT_FALSE(outcome.settled);
            EXPECT_EQ(probe.reached.back(), step);
            EXPECT_EQ(LastPosMessage(), kStopped + u"\nprobe"_s);
            EXPECT_EQ(Fingerprint(), before);
            ASSERT_TRUE(Fdm().tAdisyon->Active());
            EXPECT_EQ(Fdm().BillCounter(), counter);
            EXPECT_EQ(Fdm().tAdisyon->FieldByName(u"MASANO"_s).AsString(), tableNo);
            EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), lines);
            Fdm().CloseBill();
        }
        // The same bill settles with every step passed.
        FailingProbe none(static_cast<SettlementStep>(-1));
        const qint64 counter = makeBill(QString::number(table));
        const SettlementOutcome outcome = Settle(counter, shares, kind, &none, cariId);
        ASSERT_TRUE(outcome.settled) << outcome.refusal.toStdString();
        EXPECT_EQ(none.reached, std::vector<SettlementStep>(std::begin(kSteps), std::end(kSteps)));
    }

    static constexpr SettlementStep kSteps[] = {
        SettlementStep::Claimed,     SettlementStep::Snapshot,    SettlementStep::Numbered,
        SettlementStep::LimitChecked, SettlementStep::StaffPosted, SettlementStep::GuestPosted,
        SettlementStep::CashPosted,  SettlementStep::CardPosted,  SettlementStep::AccountPosted,
        SettlementStep::Closed,      SettlementStep::BeforeCommit};

    ScriptedPrompts mPrompts;
};

TEST_P(Settlement, CashSaleClosesTheBillAndPostsTheCashFolio)
{
    const qint64 counter = Bill();
    ASSERT_EQ(Total(counter), 22000);
    const SettlementOutcome outcome = Settle(counter, {.cash = 22000});
    ASSERT_TRUE(outcome.settled) << outcome.refusal.toStdString();
    EXPECT_EQ(outcome.fisNo, 1);
    EXPECT_EQ(Table(counter), u"Z5"_s);
    EXPECT_EQ(Scalar(u"SELECT FISNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toLongLong(), 1);
    EXPECT_EQ(Scalar(u"SELECT KASIYER FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(),
              Pos.CurrentCashierCode);
    EXPECT_FALSE(Scalar(u"SELECT KSAATI FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).isNull());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND YAZ = 1"_s, {counter}), 2);
    EXPECT_EQ(mPrompts.asked, 0);

    const auto rows = FolioRows(counter);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].group, u"YEM"_s);
    EXPECT_DOUBLE_EQ(rows[0].borc, 200);
    EXPECT_EQ(rows[1].group, u"ICE"_s);
    EXPECT_DOUBLE_EQ(rows[1].borc, 20);
    EXPECT_EQ(rows[2].group, QString());
    EXPECT_EQ(rows[2].dept, u"090"_s);
    EXPECT_DOUBLE_EQ(rows[2].borc, -220);
    for (const auto& row : rows) {
        EXPECT_EQ(row.folioNo, 900);
        EXPECT_EQ(row.eno, u"1"_s);
        EXPECT_EQ(row.dovizKodu, u"TL"_s);
        EXPECT_EQ(row.kisiNo, u"1"_s);
    }
    EXPECT_EQ(rows[0].dept, u"01"_s);
    EXPECT_EQ(Scalar(u"SELECT YETKILI FROM FOLYOISL WHERE ADISYON = ? AND DEPT = '01' AND GELIRGRUBU = 'YEM'"_s,
                     {counter})
                  .toString(),
              u"Restoran B"_s);
    EXPECT_EQ(Scalar(u"SELECT TARIH FROM FOLYOISL WHERE ADISYON = ? AND GELIRGRUBU = 'YEM'"_s, {counter})
                  .toDateTime()
                  .date(),
              GetProgramDate());
    EXPECT_TRUE(AccountRows(counter).empty());
    EXPECT_FALSE(Fdm().tAdisyon->Active() && !Fdm().tAdisyon->IsEmpty()) << "the bill is closed";
}

// With printing off the closing routine still runs after the commit: the orders are marked
// sent and the bill's status is set, and the bill is left closed without a message.
TEST_P(Settlement, ClosingRoutineMarksTheBillWithPrintingOff)
{
    const qint64 counter = Bill();
    const SettlementOutcome outcome = Settle(counter, {.cash = 22000});
    ASSERT_TRUE(outcome.settled) << outcome.refusal.toStdString();
    EXPECT_EQ(Scalar(u"SELECT MASASTATU FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toInt(), 2);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND COALESCE(SIP, 0) = 0"_s, {counter}), 0);
    EXPECT_GT(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), 0);
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty());
    EXPECT_FALSE(Fdm().tAdisyon->Active() && !Fdm().tAdisyon->IsEmpty()) << "the bill is closed";
}

// The printout follows the commit: whatever becomes of it, the money stays taken.
TEST_P(Settlement, PrintingAfterTheCommitNeverUndoesTheSettlement)
{
    const qint64 counter = Bill();
    SettlementService service(Fdm(), Main(), mPrompts);
    SettlementRequest request;
    request.billCounter = counter;
    request.shares = {.cash = 22000};
    request.shownTotal = Total(counter);
    request.print = true;
    const SettlementOutcome outcome = service.Settle(request);
    ASSERT_TRUE(outcome.settled) << outcome.refusal.toStdString();
    EXPECT_EQ(Table(counter), u"Z5"_s);
    EXPECT_EQ(Scalar(u"SELECT FISNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toLongLong(), outcome.fisNo);
    EXPECT_EQ(FolioRows(counter).size(), 3u);
    EXPECT_EQ(Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'ADISYONFISNO01'"_s).toLongLong(), 2)
        << "the print takes no second number";
    EXPECT_FALSE(Fdm().tAdisyon->Active() && !Fdm().tAdisyon->IsEmpty()) << "the bill is closed";
}

TEST_P(Settlement, CardShareAsksTheCardTypeAndPostsToItsRegister)
{
    const qint64 counter = Bill();
    const SettlementOutcome outcome = Settle(counter, {.cash = 12000, .card = 10000});
    ASSERT_TRUE(outcome.settled) << outcome.refusal.toStdString();
    EXPECT_EQ(mPrompts.asked, 1);
    EXPECT_EQ(Scalar(u"SELECT KKTURU FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(), u"K1"_s);
    const auto rows = FolioRows(counter);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2].dept, u"090"_s);
    EXPECT_DOUBLE_EQ(rows[2].borc, -120);
    EXPECT_EQ(rows[5].dept, u"K1"_s);
    EXPECT_DOUBLE_EQ(rows[5].borc, -100);
    EXPECT_EQ(Sum(rows, false), 22000) << "revenue rows sum to what was paid";
    EXPECT_EQ(Sum(rows, true), -22000);
}

TEST_P(Settlement, CardTypeIsAskedForEveryBill)
{
    const qint64 first = Bill(u"5"_s);
    ASSERT_TRUE(Settle(first, {.card = 22000}).settled);
    mPrompts.answer = u"91"_s;
    const qint64 second = Bill(u"6"_s);
    ASSERT_TRUE(Settle(second, {.card = 22000}).settled);
    EXPECT_EQ(mPrompts.asked, 2) << "an earlier bill's card type is not reused";
    EXPECT_EQ(FolioRows(second).back().dept, u"91"_s);
}

TEST_P(Settlement, NoCardTypeChosenStopsSilentlyBeforeAnyWrite)
{
    const qint64 counter = Bill();
    const QStringList before = Fingerprint();
    mPrompts.answer.reset();
    const SettlementOutcome outcome = Settle(counter, {.card = 22000});
    EXPECT_FALSE(outcome.settled);
    EXPECT_TRUE(outcome.refusal.isEmpty());
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty());
    EXPECT_EQ(Fingerprint(), before);
}

TEST_P(Settlement, CardWithoutTheRequiredSettingUsesTheCardRegister)
{
    SetConfig(u"Adisyon"_s, u"Kredi Kartı Secmek Zorunlu"_s, u"0"_s);
    const qint64 counter = Bill();
    ASSERT_TRUE(Settle(counter, {.card = 22000}).settled);
    EXPECT_EQ(mPrompts.asked, 0);
    EXPECT_EQ(FolioRows(counter).back().dept, u"91"_s);
}

TEST_P(Settlement, SplitRoomAndCashPostsTheGuestFolio)
{
    const qint64 counter = Bill();
    SetBill(counter, u"MKNO = ?, MODANO = ?, FKISINO = ?"_s, {101, u"204"_s, u"2"_s});
    const SettlementOutcome outcome = Settle(counter, {.cash = 13200, .open = 8800});
    ASSERT_TRUE(outcome.settled) << outcome.refusal.toStdString();
    const auto rows = FolioRows(counter);
    std::vector<StoredFolioRow> guest, cash;
    for (const auto& row : rows)
        (row.folioNo == 101 ? guest : cash).push_back(row);
    ASSERT_EQ(guest.size(), 2u);
    EXPECT_DOUBLE_EQ(guest[0].borc, 80);
    EXPECT_DOUBLE_EQ(guest[1].borc, 8);
    EXPECT_EQ(guest[0].kisiNo, u"2"_s);
    EXPECT_EQ(guest[0].dovizKodu, u"TL"_s);
    EXPECT_EQ(Sum(cash, false), 13200);
    EXPECT_EQ(Sum(cash, true), -13200);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT MUSTERIBAKIYE FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 88);
}

TEST_P(Settlement, ForeignFolioCurrencyTakesTheDaysRateOrRefuses)
{
    Pos.FolioCurrency = u"EURO"_s;
    const qint64 counter = Bill();
    SetBill(counter, u"MKNO = ?"_s, {101});
    const QStringList before = Fingerprint();
    EXPECT_FALSE(Settle(counter, {.open = 22000}).settled);
    EXPECT_EQ(LastPosMessage(), kStopped + u"\nEURO dövizi için "_s + GetProgramDate().toString(u"dd.MM.yyyy"_s) +
                                    u" tarihli kur bulunamadı."_s);
    EXPECT_EQ(Fingerprint(), before);

    AddRate(u"EURO"_s, GetProgramDate(), 29, 30);
    ASSERT_TRUE(Settle(counter, {.open = 22000}).settled);
    const auto rows = FolioRows(counter);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].dovizKodu, u"EURO"_s);
    EXPECT_NEAR(rows[0].dovizTutar, 200.0 / 30, 0.005);
}

TEST_P(Settlement, BillDiscountAndServiceKeepTheCashFolioBalanced)
{
    const qint64 counter = Bill();
    TDDSet& bill = *Fdm().tAdisyon;
    bill.Edit();
    bill.FieldByName(u"INDORAN"_s).SetAsFloat(10);
    bill.FieldByName(u"SERVISORAN"_s).SetAsFloat(10);
    Fdm().PostBill();
    const qint64 total = Total(counter);
    ASSERT_EQ(total, 21780); // 220 × 0.9 × 1.1
    const qint64 cash = 13067;
    ASSERT_TRUE(Settle(counter, {.cash = cash, .card = total - cash}).settled);
    const auto rows = FolioRows(counter);
    EXPECT_EQ(Sum(rows, false), total);
    EXPECT_EQ(Sum(rows, true), -total);
}

TEST_P(Settlement, ZeroBillGoesToTheFolioOnlyWithTheSetting)
{
    AddProduct(4, u"İkram Çay"_s, 0, u"ICE"_s);
    const qint64 first = PostedBill(u"7"_s, {{4, 0, 1}});
    SetBill(first, u"MKNO = ?"_s, {101});
    ASSERT_TRUE(Settle(first, {}).settled);
    EXPECT_TRUE(FolioRows(first).empty());

    SetConfig(u"Adisyon"_s, u"Sifir Fiyatli Adisyonlari Folyoya Isle"_s, u"1"_s);
    const qint64 second = PostedBill(u"8"_s, {{4, 0, 1}});
    SetBill(second, u"MKNO = ?"_s, {101});
    ASSERT_TRUE(Settle(second, {}).settled);
    const auto rows = FolioRows(second);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].borc, 0);
    EXPECT_EQ(rows[0].iade, QString());
}

TEST_P(Settlement, ABillKeepsTheNumberItsPrintGave)
{
    const qint64 counter = Bill();
    Pos.BillPrintInProgress = true;
    FisNoVer(Fdm());
    FisNoVer(Fdm());
    Pos.BillPrintInProgress = false;
    EXPECT_EQ(Scalar(u"SELECT FISNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toLongLong(), 1);
    EXPECT_EQ(Table(counter), u"5"_s) << "a print numbers without closing";
    const SettlementOutcome outcome = Settle(counter, {.cash = 22000});
    ASSERT_TRUE(outcome.settled);
    EXPECT_EQ(outcome.fisNo, 1);
    EXPECT_EQ(Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'ADISYONFISNO01'"_s).toLongLong(), 2)
        << "one number drawn for the bill";
}

TEST_P(Settlement, RepostingDeletesOnlyThisBillsRows)
{
    const qint64 counter = Bill();
    // Rows of the same key another product wrote: another department, another receipt.
    const QString insert = u"INSERT INTO FOLYOISL (GELIRGRUBU, FOLYONO, DEPT, BORC, ADISYON, ENO) "
                           u"VALUES (?, ?, ?, ?, ?, ?)"_s;
    Main().Exec(insert, {u"YEM"_s, 900, u"02"_s, 5.0, counter, u"1"_s});
    Main().Exec(insert, {u"YEM"_s, 900, u"01"_s, 6.0, counter, u"77"_s});
    // Payment rows without an income group: on a guest folio, and on the cash folio under a
    // register this settlement does not use.
    Main().Exec(insert, {QVariant(), 101, u"090"_s, 8.0, counter, u"1"_s});
    Main().Exec(insert, {QVariant(), 900, u"FO"_s, 9.0, counter, u"1"_s});
    // Rows this bill left behind: same department and receipt, and its cash and card payments.
    Main().Exec(insert, {u"YEM"_s, 900, u"01"_s, 7.0, counter, u"1"_s});
    Main().Exec(insert, {QVariant(), 900, u"090"_s, 7.0, counter, u"1"_s});
    Main().Exec(insert, {QVariant(), 900, u"91"_s, 7.0, counter, u"1"_s});
    ASSERT_TRUE(Settle(counter, {.cash = 22000}).settled);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FOLYOISL WHERE ADISYON = ? AND BORC IN (5, 6, 8, 9)"_s, {counter}), 4);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FOLYOISL WHERE ADISYON = ? AND BORC = 7"_s, {counter}), 0);
    EXPECT_EQ(FolioRows(counter).size(), 7u);
}

// A refusal leaves nothing written, the bill open and the reason shown.
struct RefusalCase
{
    const char* name;
    std::function<void(qint64)> arrange;
    SettlementShares shares;
    QString reason;
};

TEST_P(Settlement, RefusalsLeaveNothingWritten)
{
    const std::vector<RefusalCase> cases = {
        {"no cash folio", [this](qint64) { Main().Exec(u"DELETE FROM CIN WHERE ODANO = 'T9999'"_s); },
         {.cash = 22000}, u"Cash Hesabı Bulunmadı; İşlem İptal Edildi"_s},
        {"no cash register", [this](qint64) { Main().Exec(u"DELETE FROM DEPART WHERE KODU = '090'"_s); },
         {.cash = 22000}, u"Nakit Kasası Tanımlı Değil !"_s},
        {"no card register", [this](qint64) { Main().Exec(u"DELETE FROM DEPART WHERE KODU = 'K1'"_s); },
         {.card = 22000}, u"Kredi kartı Kasası Tanımlı Değil !"_s},
        {"room not in house",
         [this](qint64 c) {
             SetBill(c, u"MKNO = ?"_s, {101});
             Main().Exec(u"UPDATE RES SET DURUM = 'C' WHERE KNO = 101"_s);
         },
         {.open = 22000}, u"Oda Konaklayanlar Listesinde Değil!"_s},
        {"total changed meanwhile",
         [this](qint64 c) { SetBill(c, u"TOPLAM = ?"_s, {230.0}); }, {.cash = 22000},
         u"Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! "_s},
        {"product without income group",
         [this](qint64) { Main().Exec(u"DELETE FROM GELIRGRUP WHERE KODU = 'ICE'"_s); },
         {.cash = 22000}, u"Gelir grubu tanımsız ürün var: Ayran; işlem iptal edildi."_s},
        {"staff bill without card",
         [this](qint64 c) { SetBill(c, u"TUR = 'PERSONEL', MUSTERIID = 0"_s, {}); },
         {.open = 22000}, u"Personel kartı bulunamadı; işlem iptal edildi."_s},
        {"closed meanwhile",
         [this](qint64 c) {
             auto other = SecondConnection();
             other->Exec(u"UPDATE ADISYON SET MASANO = 'Z5' WHERE FISCOUNTER = ?"_s, {c});
         },
         {.cash = 22000}, u"Adisyon başka bir terminalde kapatılmış; ödeme alınmadı."_s},
    };
    int table = 10;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 counter = Bill(QString::number(table++));
        c.arrange(counter);
        const qint64 shown = MinorUnits(
            Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 2);
        const QStringList before = Fingerprint();
        SettlementService service(Fdm(), Main(), mPrompts);
        SettlementRequest request;
        request.billCounter = counter;
        request.shares = c.shares;
        // The screen showed the bill as it was posted.
        request.shownTotal = shown == 23000 ? 22000 : shown;
        request.print = false;
        const SettlementOutcome outcome = service.Settle(request);
        EXPECT_FALSE(outcome.settled);
        EXPECT_EQ(outcome.refusal, kStopped + u'\n' + c.reason);
        ASSERT_FALSE(Dialogs().PosMessages().isEmpty());
        EXPECT_EQ(Dialogs().PosMessages().last().text, kStopped + u'\n' + c.reason);
        EXPECT_EQ(Dialogs().PosMessages().last().rgb, 0xFF0000u);
        EXPECT_EQ(Dialogs().PosMessages().last().fontSize, 20);
        EXPECT_EQ(Fingerprint(), before);
        Fdm().CloseBill();
        RestoreSite();
    }
}

TEST_P(Settlement, GuestLimitBoundaries)
{
    SetConfig(u"Adisyon"_s, u"Misafir Limit Kontrolu Devrede"_s, u"1"_s);
    // Limit 1000, tolerance 20 %: maximum 1200; the folio holds 980 before the bill.
    Main().Exec(u"UPDATE CIN SET HLIMITI = 1000 WHERE KNO = 101"_s);
    Main().Exec(u"INSERT INTO FOLYOISL (FOLYONO, KISINO, BORC, DEPT) VALUES (101, '1', 980, 'FO')"_s);
    struct Case
    {
        double extra; // on the folio before the 220,00 bill
        bool settled;
        QString warning;
    };
    const std::vector<Case> cases = {
        {-200, true, {}},                            // 1000: at the limit
        {-199.99, true, {}},                         // 1000,01: over the limit, under the maximum
        {0, true, u"200,00 Hesap Limiti Aşıldı "_s}, // 1200: at the maximum
        // 1200,01: over the maximum, warned and then refused
        {0.01, false, u"200,01 Hesap Limiti Aşıldı "_s},
    };
    int table = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        Main().Exec(u"UPDATE FOLYOISL SET BORC = ? WHERE DEPT = 'FO'"_s, {980 + c.extra});
        const qint64 counter = Bill(QString::number(table++));
        SetBill(counter, u"MKNO = ?, MODANO = '204'"_s, {101});
        const int messagesBefore = int(Dialogs().PosMessages().size());
        const SettlementOutcome outcome = Settle(counter, {.open = 22000});
        EXPECT_EQ(outcome.settled, c.settled);
        QStringList shown;
        for (qsizetype i = messagesBefore; i < Dialogs().PosMessages().size(); ++i)
            shown << Dialogs().PosMessages()[i].text;
        if (c.settled)
            EXPECT_EQ(shown, c.warning.isEmpty() ? QStringList{} : QStringList{c.warning});
        else
            EXPECT_EQ(shown, (QStringList{c.warning, kStopped + kOverMax}));
        // Settled bills move the balance: take their rows out again.
        Main().Exec(u"DELETE FROM FOLYOISL WHERE ADISYON = ?"_s, {counter});
    }
}

TEST_P(Settlement, GuestLimitIsThePersonsWithTheSettingAndSkipsTheCashRoom)
{
    SetConfig(u"Adisyon"_s, u"Misafir Limit Kontrolu Devrede"_s, u"1"_s);
    SetConfig(u"Adisyon"_s, u"Hesap Limiti Oda Yerine Kisi Limitine Gore Olsun"_s, u"1"_s);
    Main().Exec(u"UPDATE CIN SET HLIMITI = 100000 WHERE KNO = 101"_s);
    AddStayPerson(101, 2, u"K2"_s, 100);
    const qint64 person = Bill(u"5"_s);
    SetBill(person, u"MKNO = ?, MODANO = '204', FKISINO = '2'"_s, {101});
    EXPECT_FALSE(Settle(person, {.open = 22000}).settled) << "220 is over person 2's 100 (max 120)";
    EXPECT_EQ(LastPosMessage(), kStopped + u"\nHarcama Limitiniz Max Sınırını Aştı; İşlem Iptal Edildi..."_s);

    // The cash folio's room is never limited.
    const qint64 cash = Bill(u"6"_s);
    SetBill(cash, u"MODANO = 'T9999'"_s, {});
    EXPECT_TRUE(Settle(cash, {.cash = 22000}).settled);
}

class SettlementStaff : public Settlement
{
protected:
    void SetUp() override
    {
        Settlement::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddCard({.cariId = 31, .kartNo = u"P31"_s, .kartTuru = u"PERSONEL"_s, .cGrubu = u"PERSONEL"_s,
                 .kLimiti = 150, .asimOran = 100});
        Pos.StaffFolioNo = 555;
    }
    // A staff bill: 2 × 100 (YEM) payable, 4 × 5 (ICE) ODENMEZ: 220,00.
    qint64 StaffBill(const QString& table)
    {
        const qint64 counter = PostedBill(table, {{1, 100, 2}, {3, 5, 4}});
        SetBill(counter, u"TUR = 'PERSONEL', MUSTERIID = 31"_s, {});
        return counter;
    }
};

TEST_P(SettlementStaff, WithinTheLimitPostsToTheAccount)
{
    Main().Exec(u"UPDATE CARI SET KLIMITI = 500 WHERE CARIID = 31"_s);
    const qint64 counter = StaffBill(u"5"_s);
    ASSERT_TRUE(Settle(counter, {.open = 22000}).settled) << LastPosMessage().toStdString();
    const auto account = AccountRows(counter);
    ASSERT_EQ(account.size(), 1u);
    EXPECT_EQ(account[0].group, u"YEM"_s);
    EXPECT_DOUBLE_EQ(account[0].borc, 200);
    EXPECT_DOUBLE_EQ(account[0].dborc, 200);
    EXPECT_EQ(account[0].cariId2, -3);
    EXPECT_EQ(account[0].evrakNo, u"1"_s);
    EXPECT_EQ(account[0].kyapan, Pos.CurrentWaiterCode);
    const auto folio = FolioRows(counter);
    ASSERT_EQ(folio.size(), 1u) << "the ODENMEZ lines go to the staff folio";
    EXPECT_EQ(folio[0].group, u"ICE"_s);
    EXPECT_EQ(folio[0].folioNo, 555);
    EXPECT_EQ(folio[0].cariId.toLongLong(), 31);
    EXPECT_DOUBLE_EQ(folio[0].borc, 20);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT MUSTERIBAKIYE FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 20);
}

TEST_P(SettlementStaff, OverTheLimitAsksAndPostsToTheFolioOnOk)
{
    const qint64 counter = StaffBill(u"5"_s);
    Dialogs().QueuePosMessage(1);
    ASSERT_TRUE(Settle(counter, {.open = 22000}).settled) << LastPosMessage().toStdString();
    ASSERT_FALSE(Dialogs().PosMessages().isEmpty());
    EXPECT_EQ(Dialogs().PosMessages().first().text,
              u"Ödenmez Limiti 50 Kadar Eksik ; Hepsi Folyoya İşlensin mi ?"_s);
    EXPECT_TRUE(Dialogs().PosMessages().first().cancelVisible);
    EXPECT_TRUE(AccountRows(counter).empty());
    const auto folio = FolioRows(counter);
    ASSERT_EQ(folio.size(), 2u);
    EXPECT_DOUBLE_EQ(folio[0].borc, 200);
    EXPECT_DOUBLE_EQ(folio[1].borc, 20);
}

TEST_P(SettlementStaff, OverTheLimitCancelledWritesNothing)
{
    const qint64 counter = StaffBill(u"5"_s);
    const QStringList before = Fingerprint();
    Dialogs().QueuePosMessage(2);
    EXPECT_FALSE(Settle(counter, {.open = 22000}).settled);
    EXPECT_EQ(LastPosMessage(), kStopped + u"\n Tümü Folyoya İşlenmesin İstendi"_s);
    EXPECT_EQ(Fingerprint(), before);
}

TEST_P(SettlementStaff, AccountOnlyRefusesOverTheLimit)
{
    SetConfig(u"Personel"_s, u"Personeli Sadece Cariye Isle"_s, u"1"_s);
    const qint64 counter = StaffBill(u"5"_s);
    EXPECT_FALSE(Settle(counter, {.open = 22000}).settled);
    EXPECT_EQ(LastPosMessage(), kStopped + u"\nLimit  Geçildi "_s);
}

TEST_P(SettlementStaff, WithoutAStaffFolioRefuses)
{
    Pos.StaffFolioNo = 0;
    Main().Exec(u"UPDATE CARI SET KLIMITI = 500 WHERE CARIID = 31"_s);
    const qint64 counter = StaffBill(u"5"_s);
    EXPECT_FALSE(Settle(counter, {.open = 22000}).settled);
    EXPECT_EQ(LastPosMessage(), kStopped + u"\nPersonel folyosu açılamadı; işlem iptal edildi."_s);
}

TEST_P(SettlementStaff, AccountOnlyNeedsNoStaffFolio)
{
    SetConfig(u"Personel"_s, u"Personeli Sadece Cariye Isle"_s, u"1"_s);
    Pos.StaffFolioNo = 0;
    Main().Exec(u"UPDATE CARI SET KLIMITI = 500 WHERE CARIID = 31"_s);
    const qint64 counter = StaffBill(u"5"_s);
    ASSERT_TRUE(Settle(counter, {.open = 22000}).settled) << LastPosMessage().toStdString();
    EXPECT_EQ(AccountRows(counter).size(), 1u);
    EXPECT_TRUE(FolioRows(counter).empty()) << "account-only writes no folio row";
}

TEST_P(Settlement, AccountSettlementPostsTheOpenShareAfterNumbering)
{
    AddCard({.cariId = 44, .kartNo = u"C44"_s});
    const qint64 counter = Bill();
    const SettlementOutcome outcome =
        Settle(counter, {.cash = 13200, .open = 8800}, SettlementKind::Account, nullptr, 44);
    ASSERT_TRUE(outcome.settled) << outcome.refusal.toStdString();
    EXPECT_TRUE(FolioRows(counter).empty()) << "an account settlement posts no folio";
    const auto rows = AccountRows(counter);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cariId, 44);
    EXPECT_DOUBLE_EQ(rows[0].borc, 88);
    EXPECT_EQ(rows[0].evrakNo, QString::number(outcome.fisNo));
    EXPECT_EQ(rows[0].islTur, u"ADISYON"_s);
    EXPECT_EQ(rows[0].islemNo, 17);
    EXPECT_EQ(Table(counter), u"Z5"_s);
}

TEST_P(Settlement, AccountSettlementWithoutCustomerRefuses)
{
    const qint64 counter = Bill();
    const QStringList before = Fingerprint();
    EXPECT_FALSE(Settle(counter, {.open = 22000}, SettlementKind::Account).settled);
    EXPECT_EQ(LastPosMessage(), kStopped + u"\nCari Hesap Seçmeden Açık Hesaba Gönderemezsiniz !"_s);
    EXPECT_EQ(Fingerprint(), before);
}

// A failure at any step leaves the database as it was and the bill open and whole.
TEST_P(Settlement, FailureAtEveryStepLeavesNothing)
{
    const SettlementStep steps[] = {SettlementStep::Claimed,     SettlementStep::Snapshot,
                                    SettlementStep::Numbered,    SettlementStep::LimitChecked,
                                    SettlementStep::StaffPosted, SettlementStep::GuestPosted,
                                    SettlementStep::CashPosted,  SettlementStep::CardPosted,
                                    SettlementStep::AccountPosted, SettlementStep::Closed,
                                    SettlementStep::BeforeCommit};
    int table = 30;
    for (SettlementStep step : steps) {
        SCOPED_TRACE(int(step));
        const qint64 counter = Bill(QString::number(table));
        SetBill(counter, u"MKNO = ?"_s, {101});
        const QStringList before = Fingerprint();
        FailingProbe probe(step);
        const SettlementOutcome outcome = Settle(counter, {.cash = 10000, .card = 8000, .open = 4000},
                                                 SettlementKind::FolioAndCash, &probe);
        EXPECT_FALSE(outcome.settled);
        EXPECT_EQ(probe.reached.back(), step);
        EXPECT_EQ(LastPosMessage(), kStopped + u"\nprobe"_s);
        EXPECT_EQ(Fingerprint(), before);
        // The data module holds the bill again, open and whole.
        ASSERT_TRUE(Fdm().tAdisyon->Active());
        EXPECT_EQ(Fdm().BillCounter(), counter);
        EXPECT_EQ(Fdm().tAdisyon->FieldByName(u"MASANO"_s).AsString(), QString::number(table));
        EXPECT_EQ(Fdm().tAdisyon->FieldByName(u"FISNO"_s).AsInteger(), 0);
        EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 2);
        Fdm().CloseBill();
        ++table;
    }
    // Every step is passed on the way to a settlement.
    FailingProbe none(static_cast<SettlementStep>(-1));
    const qint64 counter = Bill(u"50"_s);
    SetBill(counter, u"MKNO = ?"_s, {101});
    ASSERT_TRUE(Settle(counter, {.cash = 10000, .card = 8000, .open = 4000}, SettlementKind::FolioAndCash, &none)
                    .settled);
    EXPECT_EQ(none.reached, std::vector<SettlementStep>(std::begin(steps), std::end(steps)));
}

// An account settlement with an open share fails after its account row as before it.
TEST_P(Settlement, AccountSettlementFailureAtEveryStepLeavesNothing)
{
    AddCard({.cariId = 44, .kartNo = u"C44"_s});
    FailAtEveryStep([this](const QString& table) { return Bill(table); }, {.cash = 13200, .open = 8800},
                    SettlementKind::Account, 44);
    EXPECT_GT(Count(u"SELECT COUNT(*) FROM CARIISL WHERE CARIID = 44"_s), 0);
}

// A staff bill within its limit (account rows, then its ODENMEZ lines on the staff folio),
// paid partly by card, fails after its staff rows as before them.
TEST_P(SettlementStaff, FailureAtEveryStepLeavesNothing)
{
    Main().Exec(u"UPDATE CARI SET KLIMITI = 500 WHERE CARIID = 31"_s);
    FailAtEveryStep([this](const QString& table) { return StaffBill(table); }, {.card = 2000, .open = 20000});
    EXPECT_GT(Count(u"SELECT COUNT(*) FROM CARIISL WHERE CARIID = 31"_s), 0);
    EXPECT_GT(Count(u"SELECT COUNT(*) FROM FOLYOISL WHERE FOLYONO = 555"_s), 0);
}

// Notes, for each large-text message, whether the data module held a bill when it was shown.
class BillAtMessageDialogs : public ScriptedDialogs
{
public:
    explicit BillAtMessageDialogs(TFDM& dm) : mDm(dm) {}
    int ShowPosMessage(const QString& text, bool cancelVisible, int fontSize, quint32 rgb) override
    {
        billHeld << mDm.tAdisyon->Active();
        return ScriptedDialogs::ShowPosMessage(text, cancelVisible, fontSize, rgb);
    }
    QList<bool> billHeld;

private:
    TFDM& mDm;
};

// Lets the bill go from the data module, then fails.
class DropBillAndFail : public SettlementProbe
{
public:
    explicit DropBillAndFail(TFDM& dm) : mDm(dm) {}
    void Reached(SettlementStep step) override
    {
        if (step != SettlementStep::Claimed)
            return;
        mDm.CloseBill();
        throw std::runtime_error("probe");
    }

private:
    TFDM& mDm;
};

// The refusal is shown before the bill is read again, so a failing read cannot hide it.
TEST_P(Settlement, AFailureIsShownBeforeTheBillIsReadAgain)
{
    const qint64 counter = Bill();
    BillAtMessageDialogs dialogs(Fdm());
    DialogsScope scope(dialogs);
    DropBillAndFail probe(Fdm());
    const SettlementOutcome outcome = Settle(counter, {.cash = 22000}, SettlementKind::FolioAndCash, &probe);
    EXPECT_FALSE(outcome.settled);
    ASSERT_EQ(dialogs.PosMessages().size(), 1);
    EXPECT_EQ(dialogs.PosMessages().first().text, kStopped + u"\nprobe"_s);
    EXPECT_EQ(dialogs.billHeld, QList<bool>{false}) << "shown before the reload";
    ASSERT_TRUE(Fdm().tAdisyon->Active()) << "and the bill read again after it";
    EXPECT_EQ(Fdm().BillCounter(), counter);
}

TEST_P(Settlement, StatementFailureIsRefusedWhateverTheErrorSettings)
{
    SetConfig(u"Error Handling"_s, u"Error Mesajlarini Goster"_s, u"0"_s);
    const qint64 counter = Bill();
    Main().Exec(u"DROP TABLE FOLYOISL"_s);
    EXPECT_FALSE(Settle(counter, {.cash = 22000}).settled);
    EXPECT_TRUE(LastPosMessage().startsWith(kStopped + u'\n')) << LastPosMessage().toStdString();
    EXPECT_EQ(Table(counter), u"5"_s);
    EXPECT_EQ(Scalar(u"SELECT FISNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toLongLong(), 0);
}

TEST_P(Settlement, InsideACallersTransactionUsesASavepoint)
{
    const qint64 failing = Bill(u"5"_s);
    const qint64 settling = Bill(u"6"_s);
    Fdm().CloseBill();
    {
        TransactionScope caller(Main());
        ASSERT_EQ(Main().TransactionDepth(), 1);
        Main().Exec(u"INSERT INTO GELIRGRUP (KODU, ADI) VALUES ('TAT', 'Tatlı')"_s);
        Main().Exec(u"DELETE FROM CIN WHERE ODANO = 'T9999'"_s);
        EXPECT_FALSE(Settle(failing, {.cash = 22000}).settled);
        EXPECT_EQ(Main().TransactionDepth(), 1) << "a failure never ends the caller's transaction";
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GELIRGRUP WHERE KODU = 'TAT'"_s), 1);
        AddCashFolio(901);
        EXPECT_TRUE(Settle(settling, {.cash = 22000}).settled);
        EXPECT_EQ(Main().TransactionDepth(), 1) << "nor does a success commit it";
        caller.Rollback();
    }
    EXPECT_EQ(Table(settling), u"6"_s) << "the caller's rollback takes the settlement with it";
    EXPECT_TRUE(FolioRows(settling).empty());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GELIRGRUP WHERE KODU = 'TAT'"_s), 0);
}

// A connection lost at any step of a payment tells the cashier so, and that the bill is as it
// was and nothing was taken; the database shows exactly that, and a second try settles once.
TEST_P(Settlement, ALostConnectionAtEveryStepSaysTheBillIsUntouched)
{
    const QString lost = u"İşlem Durduruldu.\nVeritabanı bağlantısı koptu: adisyon olduğu gibi duruyor, ödeme "
                         u"kaydedilmedi. Bağlantı gelince yeniden deneyin."_s;
    auto other = SecondConnection();
    // A cash bill passes every step but the pending bill's.
    const SettlementStep steps[] = {SettlementStep::Claimed,      SettlementStep::Snapshot,
                                    SettlementStep::Numbered,     SettlementStep::LimitChecked,
                                    SettlementStep::StaffPosted,  SettlementStep::GuestPosted,
                                    SettlementStep::CashPosted,   SettlementStep::CardPosted,
                                    SettlementStep::AccountPosted, SettlementStep::Closed,
                                    SettlementStep::BeforeCommit};
    int table = 20;
    for (const SettlementStep step : steps) {
        SCOPED_TRACE(int(step));
        const qint64 counter = Bill(QString::number(table++));
        const qint64 total = Total(counter);
        const QStringList before = Fingerprint();
        ActionAtStep<SettlementProbe, SettlementStep> probe(step, [&] { EndSession(Main(), *other); });
        SettlementService service(Fdm(), Main(), mPrompts, &probe);
        SettlementRequest request;
        request.billCounter = counter;
        request.shares = {.cash = total};
        request.shownTotal = total;
        request.print = false;
        const SettlementOutcome outcome = service.Settle(request);
        EXPECT_FALSE(outcome.settled);
        EXPECT_EQ(outcome.refusal, lost);
        ASSERT_FALSE(Dialogs().PosMessages().isEmpty());
        EXPECT_EQ(Dialogs().PosMessages().last().text, lost);
        Fdm().CloseBill();
        EXPECT_EQ(Fingerprint(), before);
        EXPECT_EQ(Table(counter), QString::number(table - 1));
        EXPECT_TRUE(FolioRows(counter).empty());

        // Once the connection is back, the same bill settles once.
        const SettlementOutcome again = Settle(counter, {.cash = total});
        EXPECT_TRUE(again.settled) << again.refusal.toStdString();
        EXPECT_EQ(Table(counter), u"Z"_s + QString::number(table - 1));
        Fdm().CloseBill();
    }
}

TEST_P(Settlement, TwoTerminalsSettlingOneBillOneWins)
{
    const qint64 counter = Bill();
    const qint64 total = Total(counter);
    Fdm().CloseBill();
    Main().Close();
    const std::vector<int> results = RunInProcesses(2, [&](int) {
        Main().Open();
        MakeFdm();
        ScriptedPrompts prompts;
        SettlementService service(Fdm(), Main(), prompts);
        SettlementRequest request;
        request.billCounter = counter;
        request.shares = {.cash = total};
        request.shownTotal = total;
        request.print = false;
        const SettlementOutcome outcome = service.Settle(request);
        if (outcome.settled)
            return 0;
        return outcome.refusal == kStopped + u"\nAdisyon başka bir terminalde kapatılmış; ödeme alınmadı."_s ? 3 : 4;
    });
    Main().Open();
    MakeFdm();
    std::vector<int> sorted = results;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 3}));
    EXPECT_EQ(Table(counter), u"Z5"_s);
    EXPECT_EQ(FolioRows(counter).size(), 3u);
    EXPECT_EQ(Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'ADISYONFISNO01'"_s).toLongLong(), 2);
}

// Holds the first terminal at its claim, inside its transaction, until the second terminal
// is about to settle the same bill.
class HoldAtClaim : public SettlementProbe
{
public:
    HoldAtClaim(int claimedFd, int goFd) : mClaimedFd(claimedFd), mGoFd(goFd) {}
    void Reached(SettlementStep step) override
    {
        if (step != SettlementStep::Claimed)
            return;
        const char mark = 'c';
        if (write(mClaimedFd, &mark, 1) != 1)
            _exit(5);
        char go = 0;
        if (read(mGoFd, &go, 1) != 1)
            _exit(5);
    }

private:
    int mClaimedFd, mGoFd;
};

TEST_P(Settlement, TwoTerminalsAtOnceOneSettlesTheOtherIsRefused)
{
    const qint64 counter = Bill();
    const qint64 total = Total(counter);
    Fdm().CloseBill();
    Main().Close();
    int claimed[2], go[2];
    ASSERT_EQ(pipe(claimed), 0);
    ASSERT_EQ(pipe(go), 0);
    const auto settle = [&](SettlementProbe* probe) {
        int status = 2;
        try {
            Main().Open();
            MakeFdm();
            ScriptedPrompts prompts;
            SettlementService service(Fdm(), Main(), prompts, probe);
            SettlementRequest request;
            request.billCounter = counter;
            request.shares = {.cash = total};
            request.shownTotal = total;
            request.print = false;
            const SettlementOutcome outcome = service.Settle(request);
            status = outcome.settled ? 0
                     : outcome.refusal == kStopped + u"\nAdisyon başka bir terminalde kapatılmış; ödeme alınmadı."_s
                         ? 3
                         : 4;
        } catch (...) {
        }
        _exit(status);
    };
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        close(claimed[0]);
        close(go[1]);
        HoldAtClaim probe(claimed[1], go[0]);
        settle(&probe);
    }
    close(claimed[1]);
    close(go[0]);
    char mark = 0;
    const bool held = read(claimed[0], &mark, 1) == 1;
    close(claimed[0]);
    // The first terminal holds its claim; the second starts and lets the first go on only
    // once it is about to settle.
    const pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        const char goMark = 'g';
        if (write(go[1], &goMark, 1) != 1)
            _exit(5);
        close(go[1]);
        settle(nullptr);
    }
    close(go[1]);
    std::vector<int> results;
    for (const pid_t pid : {first, second}) {
        int status = 0;
        results.push_back(waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    Main().Open();
    MakeFdm();
    ASSERT_TRUE(held) << "the first terminal reached its claim";
    EXPECT_EQ(results, (std::vector<int>{0, 3})) << "the holder settles, the other is refused";
    EXPECT_EQ(Table(counter), u"Z5"_s);
    EXPECT_EQ(FolioRows(counter).size(), 3u) << "no doubled rows";
    EXPECT_EQ(Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'ADISYONFISNO01'"_s).toLongLong(), 2);
}

KAVIX_BOTH_BACKENDS(Settlement);
KAVIX_BOTH_BACKENDS(SettlementStaff);

} // namespace
