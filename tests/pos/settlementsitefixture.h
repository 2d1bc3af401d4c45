#pragma once

#include "settlement.h"
#include "settlementfixture.h"

#include <optional>
#include <stdexcept>
#include <vector>

// The card-type dialog answered from the test.
class ScriptedPrompts : public SettlementPrompts
{
public:
    std::optional<QString> ChooseCardType() override
    {
        ++asked;
        return answer;
    }
    std::optional<QString> answer = QStringLiteral("K1");
    int asked = 0;
};

// Fails the settlement when it reaches `failAt`.
class FailingProbe : public SettlementProbe
{
public:
    explicit FailingProbe(SettlementStep failAt) : mFailAt(failAt) {}
    void Reached(SettlementStep step) override
    {
        reached.push_back(step);
        if (step == mFailAt)
            throw std::runtime_error("probe");
    }
    std::vector<SettlementStep> reached;

private:
    SettlementStep mFailAt;
};

// A restaurant to settle in: Köfte 100 (income group YEM), Ayran 20 and the unpaid Su 5 (ICE),
// the cash folio, the registers "090" and "91", the card type "K1" Visa and stay 101 in room
// 204.
class SettlementSiteTest : public SettlementTest
{
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddIncomeGroup(QStringLiteral("YEM"));
        AddIncomeGroup(QStringLiteral("ICE"));
        AddProduct(1, QStringLiteral("Köfte"), 100, QStringLiteral("YEM"));
        AddProduct(2, QStringLiteral("Ayran"), 20, QStringLiteral("ICE"));
        AddProduct(3, QStringLiteral("Su"), 5, QStringLiteral("ICE"), true);
        AddCashFolio(900);
        AddRegister(QStringLiteral("090"));
        AddRegister(QStringLiteral("91"));
        AddRegister(QStringLiteral("K1"), QStringLiteral("KK"), QStringLiteral("Visa"));
        AddStay(101, QStringLiteral("204"));
    }

    // 2 × Köfte 100 (YEM) and 1 × Ayran 20 (ICE): 220,00 as written.
    qint64 Bill(const QString& table = QStringLiteral("5"))
    {
        return PostedBill(table, {{1, 100, 2}, {2, 20, 1}});
    }

    QString LastPosMessage()
    {
        const auto& shown = Dialogs().PosMessages();
        return shown.isEmpty() ? QString() : shown.last().text;
    }
};
