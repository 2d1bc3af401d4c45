// The rules behind changing and cancelling bill lines: quantity steps, the cancel limit,
// the reversing lines, the line colours, the complimentary line's audit text and the
// settings, the database cases on both backends.

#include "eabort.h"
#include "linechanges.h"
#include "posfixture.h"
#include "tfdm.h"
#include "transactionscope.h"

#include <QSqlQuery>
#include <cmath>
#include <optional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(LineQuantitySteps, UpAndDownWithAndWithoutHalfSteps)
{
    struct Case
    {
        double from;
        bool half;
        double up;
        double down;
    };
    const Case cases[] = {
        {0, true, 0.5, 0},
        {0.5, true, 1, 0},
        {1, true, 1.5, 0.5},
        {1.5, true, 2, 1},
        {2, true, 3, 1.5},
        {3, true, 4, 2},
        {0.25, true, 1.25, 0.25},
        {1.25, true, 2.25, 0.25},
        // Between a half and one unit nothing is taken away: a step never goes below 0.
        {0.75, true, 1.75, 0.75},
        {-1, true, 0, -1},
        {-0.5, true, 0.5, -0.5},
        // Sums of decimals that miss the half by a hair still step as the half.
        {0.1 + 0.2 + 0.2, true, 1, 0},
        {1.4999999, true, 2, 1},
        {0, false, 1, 0},
        {0.5, false, 1.5, 0.5},
        {1, false, 2, 1},
        {1.5, false, 2.5, 0.5},
        {2, false, 3, 1},
        {-2, false, -1, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.half ? " half" : " whole"));
        EXPECT_TRUE(SameQuantity(QuantityStepUp(c.from, c.half), c.up)) << QuantityStepUp(c.from, c.half);
        EXPECT_TRUE(SameQuantity(QuantityStepDown(c.from, c.half), c.down))
            << QuantityStepDown(c.from, c.half);
    }
}

TEST(LineQuantitySteps, AStepDownNeverLeavesAPositiveQuantityNegative)
{
    for (int thousandths = 0; thousandths <= 5000; thousandths += 125) {
        const double q = thousandths / 1000.0;
        for (bool half : {true, false})
            EXPECT_GE(std::llround(QuantityStepDown(q, half) * 1000), 0) << q;
    }
}

TEST(LineCancelLimit, CancelsWhatIsLeftAndRefusesWhenNothingIs)
{
    struct Case
    {
        double net;
        double wanted;
        std::optional<double> units;
    };
    const Case cases[] = {
        {2, 1, 1},  {1, 1, 1},   {0.5, 1, 0.5},   {1.5, 1.5, 1.5},          {1, 1.5, 1},
        {0, 1, {}}, {-1, 1, {}}, {0.0004, 1, {}}, {0.1 + 0.2 - 0.3, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.net << " of " << c.wanted);
        const std::optional<double> units = CancelQuantity(c.net, c.wanted);
        ASSERT_EQ(units.has_value(), c.units.has_value());
        if (units) {
            EXPECT_TRUE(SameQuantity(*units, *c.units)) << *units;
        }
    }
}

TEST(LineColours, PrintedPinkSentYellowOthersPlain)
{
    EXPECT_EQ(LineColor(true, false), QColor(0xFF, 0xE6, 0xE6));
    EXPECT_EQ(LineColor(true, true), QColor(0xFF, 0xE6, 0xE6)) << "printed wins over sent";
    EXPECT_EQ(LineColor(false, true), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(LineColor(false, false), std::nullopt);
}

TEST(LineComplimentaryAudit, ProductQuantityOldPriceAndWaiterCutToOneHundred)
{
    EXPECT_EQ(ComplimentaryAuditText(u"Çay"_s, 2, 12.5, u"Şükrü"_s), u"Çay 2 x 12,5 Şükrü"_s);
    EXPECT_EQ(ComplimentaryAuditText(u"Rakı"_s, 0.5, 1250, u"Ali"_s), u"Rakı 0,5 x 1250 Ali"_s);
    const QString text = ComplimentaryAuditText(QString(120, u'Ş'), 1, 10, u"Ali"_s);
    EXPECT_EQ(text.size(), 100);
    EXPECT_EQ(text, QString(100, u'Ş'));
}

// A bill of table 5 with product 7 (Çay, 10) and 8 (Kebap, 300) on both backends.
class LineChangesDb : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddProduct(7, u"Çay"_s, 10);
        AddProduct(8, u"Kebap"_s, 300);
        Main().Exec(u"UPDATE STOK SET GGRUP = 'ICE'"_s);
        ASSERT_TRUE(Fdm().OpenOrCreateBill(u"5"_s));
    }

    TDDSet& Lines() { return *Fdm().tAdsSatir; }
    TField& Line(const QString& name) { return Lines().FieldByName(name); }
    // The units of the product still ordered at its list price (7: 10, 8: 300) or at `price`.
    double Net(qint64 stokId, std::optional<double> price = {})
    {
        return PendingNetQuantity(Lines(), Fdm().BillCounter(), stokId,
                                  price.value_or(stokId == 8 ? 300 : 10));
    }
    // Marks every written line of the bill sent, as "Sipariş" does, and reads the lines again.
    void SendAll()
    {
        Fdm().PostBill();
        Main().Exec(u"UPDATE ADSSATIR SET SIP = 1 WHERE FISCOUNTER = ?"_s, {Fdm().BillCounter()});
        Lines().CloseOpen();
    }
    struct Stored
    {
        double quantity;
        double price;
        QString note;
        double rate;
        QString discountId;
        bool happyHour;
        QString group;
    };
    // The bill's stored lines of the product, in order.
    QList<Stored> StoredLines(int stokId)
    {
        QList<Stored> rows;
        QSqlQuery query =
            Main().Exec(u"SELECT ADET, BIRIMFIYAT, ACIKLAMA, INDORAN, INDID, HHOUR, GGRUP FROM ADSSATIR "
                        u"WHERE FISCOUNTER = ? AND STOKID = ? ORDER BY COUNTER"_s,
                        {Fdm().BillCounter(), stokId});
        while (Main().Next(query))
            rows.append({query.value(0).toDouble(), query.value(1).toDouble(), query.value(2).toString(),
                         query.value(3).toDouble(), query.value(4).toString(), query.value(5).toInt() != 0,
                         query.value(6).toString()});
        return rows;
    }
};

TEST_P(LineChangesDb, TheNetCountsSentPrintedAndReversalLinesOfTheProductOnly)
{
    AddLine(7, 10, 2);
    AddLine(8, 300, 1);
    EXPECT_DOUBLE_EQ(Net(7), 0) << "held lines nobody has sent count nothing";
    SendAll();
    ASSERT_NE(Fdm().BillCounter(), 0);
    EXPECT_DOUBLE_EQ(Net(7), 2);
    EXPECT_DOUBLE_EQ(Net(8), 1);

    // A held reversal counts, a held new line does not; the cursor stays.
    AddLine(7, 10, -1);
    AddLine(7, 10, 0.5);
    Lines().First();
    EXPECT_DOUBLE_EQ(Net(7), 1);
    EXPECT_EQ(Lines().RecNo(), 1);

    // Written, the unsent line still counts nothing and the reversal counts once.
    Fdm().PostBill();
    Lines().CloseOpen();
    EXPECT_DOUBLE_EQ(Net(7), 1);

    // Raising the written unsent line changes nothing; marking it sent (held) counts it.
    const auto findQuantity = [this](double quantity) {
        for (Lines().First(); !Lines().Eof() && !SameQuantity(Line(u"ADET"_s).AsFloat(), quantity); Lines().Next()) {
        }
        return !Lines().Eof();
    };
    ASSERT_TRUE(findQuantity(0.5));
    Lines().Edit();
    Line(u"ADET"_s).SetAsFloat(3);
    Lines().Post();
    EXPECT_DOUBLE_EQ(Net(7), 1);
    Lines().Edit();
    Line(u"SIP"_s).SetAsBoolean(true);
    Lines().Post();
    EXPECT_DOUBLE_EQ(Net(7), 4);

    // A held delete of the written reversal takes it back.
    ASSERT_TRUE(findQuantity(-1));
    Lines().Delete();
    EXPECT_DOUBLE_EQ(Net(7), 5);
    EXPECT_DOUBLE_EQ(Net(8), 1);
    EXPECT_DOUBLE_EQ(Net(9), 0);
}

TEST_P(LineChangesDb, UnitsNobodyHasSeenAreNeverCancelled)
{
    // A printed unit and two new ones of the same product and price: one unit may go.
    AddLine(7, 10, 1);
    Fdm().PostBill();
    Main().Exec(u"UPDATE ADSSATIR SET YAZ = 1 WHERE FISCOUNTER = ?"_s, {Fdm().BillCounter()});
    Lines().CloseOpen();
    AddLine(7, 10, 2);
    EXPECT_DOUBLE_EQ(Net(7), 1);
    AddLine(7, 10, -1);
    EXPECT_DOUBLE_EQ(Net(7), 0);
    EXPECT_EQ(CancelQuantity(Net(7), 1), std::nullopt);
    // Written but unsent, as a march's post leaves them, the new units still count nothing.
    Fdm().PostBill();
    Lines().CloseOpen();
    EXPECT_DOUBLE_EQ(Net(7), 0);
}

TEST_P(LineChangesDb, TheNetIsCountedPerUnitPrice)
{
    // One unit sold in happy hour, one at the list price, one given free.
    AddLine(7, 8, 1);
    AddLine(7, 10, 1);
    AddLine(7, 0, 1);
    SendAll();
    EXPECT_DOUBLE_EQ(Net(7, 8), 1);
    EXPECT_DOUBLE_EQ(Net(7, 10), 1);
    EXPECT_DOUBLE_EQ(Net(7, 0), 1);
    EXPECT_DOUBLE_EQ(Net(7, 12), 0);
    AddLine(7, 8, -1);
    EXPECT_DOUBLE_EQ(Net(7, 8), 0);
    EXPECT_DOUBLE_EQ(Net(7, 10), 1);
}

TEST_P(LineChangesDb, ALineAnotherTerminalSentCounts)
{
    AddLine(7, 10, 1);
    SendAll();
    auto second = SecondConnection();
    second->Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, SIP) VALUES (?, 7, 2, 10, 1)"_s,
                 {Fdm().BillCounter()});
    second->Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, SIP) VALUES (?, 7, 4, 10, 0)"_s,
                 {Fdm().BillCounter()});
    EXPECT_DOUBLE_EQ(Net(7), 3) << "its unsent line counts nothing";
}

TEST_P(LineChangesDb, TheNetIsReadThroughTheLinesOwnConnection)
{
    AddLine(7, 10, 1);
    SendAll();
    const qint64 counter = Fdm().BillCounter();
    auto second = SecondConnection();
    TFDM other(second.get());
    ASSERT_TRUE(other.OpenBill(QString(), counter));
    // A sent line written in the second connection's own transaction is seen only there.
    TransactionScope scope(*second);
    second->Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, SIP) VALUES (?, 7, 2, 10, 1)"_s,
                 {counter});
    EXPECT_DOUBLE_EQ(PendingNetQuantity(*other.tAdsSatir, counter, 7, 10), 3);
    scope.Rollback();
}

TEST_P(LineChangesDb, CancelAndWasteLinesCopyTheReversedLine)
{
    AddLine(7, 12.5, 2);
    Lines().Edit();
    Line(u"INDORAN"_s).SetAsFloat(0.1);
    Line(u"INDID"_s).SetAsString(u"5"_s);
    Line(u"HHOUR"_s).SetAsBoolean(true);
    Line(u"GGRUP"_s).SetAsString(u"BAR"_s);
    Lines().Post();
    const ReversedLine line = ReversedLineOf(Lines());
    EXPECT_EQ(line.stokId, 7);
    EXPECT_DOUBLE_EQ(line.unitPrice, 12.5);

    AppendReversal(Lines(), line, 1, Reversal::Cancel, true);
    AppendReversal(Lines(), line, 0.5, Reversal::Waste, true);
    AppendReversal(Lines(), line, 2, Reversal::Waste, false);
    EXPECT_EQ(Lines().State(), dsBrowse);
    Fdm().PostBill();

    const QList<Stored> rows = StoredLines(7);
    ASSERT_EQ(rows.size(), 6);
    const QString note = u"İ P T A L"_s;
    const struct
    {
        double quantity;
        double price;
        bool details;
    } expected[] = {{2, 12.5, true}, {-1, 12.5, true},  {-0.5, 12.5, true},
                    {0.5, 0, true},  {-2, 12.5, false}, {2, 0, false}};
    for (int i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(rows[i].quantity, expected[i].quantity);
        EXPECT_DOUBLE_EQ(rows[i].price, expected[i].price);
        if (expected[i].details) {
            EXPECT_EQ(rows[i].note, note);
            EXPECT_DOUBLE_EQ(rows[i].rate, 0.1);
            EXPECT_EQ(rows[i].discountId, u"5"_s);
            EXPECT_TRUE(rows[i].happyHour);
            EXPECT_EQ(rows[i].group, u"BAR"_s);
        } else {
            // The spare panel's lines: no note, no discount; the product's own group.
            EXPECT_EQ(rows[i].note, QString());
            EXPECT_DOUBLE_EQ(rows[i].rate, 0);
            EXPECT_EQ(rows[i].discountId, QString());
            EXPECT_FALSE(rows[i].happyHour);
            EXPECT_EQ(rows[i].group, u"ICE"_s);
        }
    }
    // Nothing was sent: only the reversals count, and the wasted units at 0 count nothing.
    EXPECT_DOUBLE_EQ(Net(7, 12.5), -3.5);
    EXPECT_DOUBLE_EQ(Net(7, 0), 0);
    // Sent, counted per price: the waste and cancel lines took every unit at 12,5 (and one
    // too many); the wasted units are ordered at 0 and can only be cancelled at 0.
    SendAll();
    EXPECT_DOUBLE_EQ(Net(7, 12.5), -1.5);
    EXPECT_DOUBLE_EQ(Net(7, 0), 2.5);
    double amount = 0;
    for (const Stored& row : rows)
        amount += row.quantity * row.price;
    EXPECT_DOUBLE_EQ(amount, (2 - 1 - 0.5 - 2) * 12.5);
}

TEST_P(LineChangesDb, AReversalTheDataModuleRefusesAddsNothing)
{
    AddLine(7, 10, 1);
    const ReversedLine line = ReversedLineOf(Lines());
    // The price the line was sold at is above the limit set since.
    SetConfig(u"Adisyon"_s, u"Max Birim Fiyat"_s, u"5"_s);
    const int before = Lines().RecordCount();
    EXPECT_THROW(AppendReversal(Lines(), line, 1, Reversal::Cancel, true), EAbort);
    EXPECT_EQ(Lines().State(), dsBrowse);
    EXPECT_EQ(Lines().RecordCount(), before);
}

TEST_P(LineChangesDb, TheTreatMenuIsOnForAnyTextButZero)
{
    EXPECT_FALSE(LineChangeSettings::TreatMenuActive());
    EXPECT_EQ(StoredConfigValue(u"Adisyon"_s, u"El terminalinde Ikram menusu aktif"_s), u"0"_s);
    for (const auto& [stored, on] :
         {std::pair{u"1"_s, true}, {u"2"_s, true}, {u"evet"_s, true}, {u" 0 "_s, false}, {u"0"_s, false}}) {
        SetConfig(u"Adisyon"_s, u"El terminalinde Ikram menusu aktif"_s, stored);
        EXPECT_EQ(LineChangeSettings::TreatMenuActive(), on) << stored.toStdString();
    }
    EXPECT_TRUE(LineChangeSettings::ReturnsAllowed());
    EXPECT_EQ(StoredConfigValue(u"Adisyon"_s, u"Iade Girilebilir"_s), u"1"_s);
}

KAVIX_BOTH_BACKENDS(LineChangesDb);

} // namespace
