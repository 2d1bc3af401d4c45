#pragma once

#include "settlementfixture.h"

#include <QString>
#include <optional>

// The restaurant and member payment screen on a bill of 100.00 (a dish of 60.00 and a drink
// of 40.00 in one income group) at table "12", with the waiter's right to settle granted,
// printing off and two customer cards.
class OdemeAlTest : public SettlementTest
{
protected:
    static constexpr qint64 kAhmet = 501;
    static constexpr qint64 kPersonel = 502;

    void SetUp() override
    {
        SettlementTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<const schema::TableDef*> tables;
        for (std::string_view name : {"GARSONGRUPYETKI", "LOG", "OZELLIK"})
            tables.push_back(schema::FindTable(name));
        CreateTablesOfForm(tables, Main());
        Pos.CurrentWaiterGroupId = 1;
        Main().Exec(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID, ISLEMADI, YETKIVAR) VALUES "
                                   "(1, 'ADISYON YAZ VE KAPAT', 1)"));
        SetConfig(QStringLiteral("Adisyon"), QStringLiteral("OdemeAl da adisyon ciktisi al"),
                  QStringLiteral("0"));
        AddIncomeGroup(QStringLiteral("YIY"));
        AddProduct(1, QStringLiteral("Köfte"), 60, QStringLiteral("YIY"));
        AddProduct(2, QStringLiteral("Ayran"), 40, QStringLiteral("YIY"));
        AddRegister(QStringLiteral("K1"), QStringLiteral("KK"), QStringLiteral("Visa"));
        AddCard(
            {.cariId = kAhmet, .kartNo = QStringLiteral("1001"), .unvani = QStringLiteral("Ahmet Öztürk")});
        AddCard({.cariId = kPersonel,
                 .kartNo = QStringLiteral("2002"),
                 .unvani = QStringLiteral("Işıl Şahin"),
                 .kartTuru = QStringLiteral("PERSONEL"),
                 .cGrubu = QStringLiteral("PERSONEL")});
        mCounter = PostedBill(QStringLiteral("12"), {{1, 60}, {2, 40}});
        ASSERT_NE(mCounter, 0);
    }

    // A settlement's card-type question answered with `answer`; counts how often it was asked.
    class ScriptedPrompts : public SettlementPrompts
    {
    public:
        explicit ScriptedPrompts(std::optional<QString> answer = QStringLiteral("K1"))
            : mAnswer(std::move(answer))
        {}
        std::optional<QString> ChooseCardType() override
        {
            ++asked;
            return mAnswer;
        }
        int asked = 0;

    private:
        std::optional<QString> mAnswer;
    };

    // The bill's header as stored.
    QVariant Stored(const QString& column)
    {
        return Scalar(QStringLiteral("SELECT %1 FROM ADISYON WHERE FISCOUNTER = ?").arg(column), {mCounter});
    }

    qint64 mCounter = 0;
};
