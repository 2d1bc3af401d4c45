#pragma once

#include "roomchargefixture.h"
#include "settlement.h"
#include "signaturestore.h"

#include <QList>
#include <optional>

// Answers the account list from the test.
class ScriptedChooser : public AccountChooser
{
public:
    std::optional<qint64> ChooseAccount(const QList<AccountCard>& cards) override
    {
        offered = cards;
        ++asked;
        return answer;
    }
    std::optional<qint64> answer;
    QList<AccountCard> offered;
    int asked = 0;
};

// A signature store whose files the test decides.
class FakeSignatures : public SignatureStore
{
public:
    bool Exists(qint64) const override { return exists; }
    bool exists = false;
};

// Gives card type K1 without asking.
class FixedCardType : public SettlementPrompts
{
public:
    std::optional<QString> ChooseCardType() override { return QStringLiteral("K1"); }
};

// The room-charge screen's hotel: guest 101 (agency ACN, a 10 % discount on sales group YI), all-inclusive guest
// 102, locked stay 103, the cash folio, a staff card and three accounts sharing one card; a
// bill of two soups (YI, 100) and a beer (IC, all-inclusive, 50).
class OdaNoTest : public RoomChargeTest
{
protected:
    void SetUp() override
    {
        RoomChargeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("GARSONGRUPYETKI"), schema::FindTable("LOG")}, Main());
        Pos.CurrentWaiterGroupId = 1;
        for (const QString& right : {QStringLiteral("ODA BUL"), QStringLiteral("ADISYON YAZ VE KAPAT"), QStringLiteral("PESIN SATIS YAP"), QStringLiteral("INDIRIM SEC")})
            SetRight(right, 1);
        AddIncomeGroup(QStringLiteral("YI"));
        AddIncomeGroup(QStringLiteral("IC"));
        AddProductEx(1, QStringLiteral("CORBA"), QStringLiteral("SICAK"), QStringLiteral("YI"), false, 100, 30);
        AddProductEx(2, QStringLiteral("BIRA"), QStringLiteral("ICKI"), QStringLiteral("IC"), true, 50, 20);
        GuestStay stay;
        stay.kno = 101;
        stay.room = QStringLiteral("101");
        stay.acenta = QStringLiteral("ACN");
        stay.hlimiti = 5000;
        stay.resPan = QStringLiteral("BB");
        AddGuestStay(stay);
        AddPerson(101, 1, QStringLiteral("K101"), 1);
        AddGuest(1, QStringLiteral("Ayşe"), QStringLiteral("Yılmaz"));
        stay = GuestStay{};
        stay.kno = 102;
        stay.room = QStringLiteral("102");
        stay.acenta = QStringLiteral("XYZ");
        stay.resPan = QStringLiteral("AI");
        stay.guest = QStringLiteral("Mehmet Kaya");
        AddGuestStay(stay);
        AddPerson(102, 1, QStringLiteral("K102"));
        stay = GuestStay{};
        stay.kno = 103;
        stay.room = QStringLiteral("103");
        stay.authCode = QStringLiteral("LOCKED");
        stay.guest = QStringLiteral("Kilitli");
        AddGuestStay(stay);
        AddCashFolio(9000);
        AddRegister(QStringLiteral("090"));
        AddRegister(QStringLiteral("K1"), QStringLiteral("KK"), QStringLiteral("Visa"));
        Discount discount;
        discount.id = 5;
        discount.rate = 10;
        discount.salesGroups = QStringLiteral("YI");
        discount.agencies = QStringLiteral("ACN");
        AddDiscount(discount);
        // The cards through AddCard, which writes CARI and JOQ_CARI under one CARIID.
        Card card;
        card.cariId = 7;
        card.kartNo = QStringLiteral("P7");
        card.unvani = QStringLiteral("Ali Veli");
        card.kartTuru = QStringLiteral("PERSONEL");
        card.kLimiti = 1000;
        AddCard(card);
        for (qint64 id : {21, 22, 23}) {
            card = Card{};
            card.cariId = id;
            card.kartNo = QStringLiteral("ORTAK");
            card.unvani = QStringLiteral("Hesap %1").arg(id);
            card.kartTuru = QStringLiteral("PERSONEL");
            AddCard(card);
        }
    }

    void SetRight(const QString& op, int value)
    {
        Main().Exec(QStringLiteral("DELETE FROM GARSONGRUPYETKI WHERE GGRUPID = 1 AND ISLEMADI = ?"), {op});
        Main().Exec(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID, ISLEMADI, YETKIVAR) VALUES (1, ?, ?)"), {op, value});
    }

    // The bill of two soups and a beer written at table `table`, opened at `opened` on
    // 14.12.2026 and open in the data module; its key.
    qint64 HotelBill(QTime opened = QTime(12, 0), const QString& table = QStringLiteral("5"))
    {
        const qint64 counter = PostedBill(table, {{1, 100, 2}, {2, 50, 1}});
        EXPECT_GT(counter, 0);
        SetBillOpened(counter, QDate(2026, 12, 14), opened);
        Fdm().CloseBill();
        EXPECT_TRUE(Fdm().OpenBill(QString(), counter));
        return counter;
    }

    QStringList PosTexts()
    {
        QStringList texts;
        for (const ScriptedDialogs::PosMessage& message : Dialogs().PosMessages())
            texts.append(message.text);
        return texts;
    }
};
