#include "zstock.h"

#include "zreportfixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ZStock : public ZReportTest
{
protected:
    void SetUp() override
    {
        ZReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Product(1, u"Köfte"_s, 100, {}, u"1"_s);
        Product(2, u"Ayran"_s, 20, {}, u"0"_s);
    }

    void PutInSet(qint64 zId, qint64 counter)
    {
        Main().Exec(u"INSERT INTO ZRAPSET (ZRAPID, FISCOUNTER) VALUES (?, ?)"_s, {zId, counter});
    }
    StockPostingContext Context(QVariant depot = 5) const
    {
        return {.zId = 1, .dept = u"01"_s, .depotId = depot, .user = u"KASA1"_s, .branchCode = u"03"_s,
                .voucherDept = u"01"_s};
    }
    int Draws() { return Count(u"SELECT ISNULL(MAX(SIRANO), 0) FROM SAYACLAR WHERE TABLENAME = 'DEPOFIS'"_s); }
};

TEST_P(ZStock, OneVoucherPerTypeAndSideWithNetPrices)
{
    const qint64 bill = ClosedBill({.lines = {{.stokId = 2, .adet = 3, .price = 20, .indOran = 0.1},
                                              {.stokId = 2, .adet = 1, .price = 20},
                                              {.stokId = 1, .adet = 1, .price = 100}},
                                    .modano = u"204"_s});
    PutInSet(1, bill);
    const qint64 key = PostStockForBillType(Main(), Context(), u"SATIS"_s, DepotSide::I);
    ASSERT_GT(key, 0);
    const std::vector<Voucher> vouchers = Vouchers();
    ASSERT_EQ(vouchers.size(), 1u);
    const Row& header = vouchers[0].header;
    EXPECT_EQ(header.value(u"DEPOFISID"_s).toLongLong(), key);
    EXPECT_EQ(header.value(u"ISLEM"_s).toString(), u"SATIS"_s);
    EXPECT_EQ(header.value(u"CDEPOID"_s).toInt(), 5);
    EXPECT_NEAR(header.value(u"TTUTAR"_s).toDouble(), 3 * 18 + 20, 0.001);
    EXPECT_EQ(header.value(u"GSKODU"_s).toString(), u"03"_s);
    EXPECT_EQ(header.value(u"CSKODU"_s).toString(), u"03"_s);
    EXPECT_EQ(header.value(u"YETKILI"_s).toString(), u"KASA1"_s);
    ASSERT_EQ(vouchers[0].lines.size(), 2u);
    EXPECT_DOUBLE_EQ(vouchers[0].lines[0].value(u"MIKTAR"_s).toDouble(), 1);
    EXPECT_DOUBLE_EQ(vouchers[0].lines[0].value(u"BFIYAT"_s).toDouble(), 20);
    EXPECT_DOUBLE_EQ(vouchers[0].lines[1].value(u"MIKTAR"_s).toDouble(), 3);
    EXPECT_DOUBLE_EQ(vouchers[0].lines[1].value(u"FMIKTAR"_s).toDouble(), 3);
    EXPECT_DOUBLE_EQ(vouchers[0].lines[1].value(u"BFIYAT"_s).toDouble(), 18);
    EXPECT_DOUBLE_EQ(vouchers[0].lines[1].value(u"SFIYAT"_s).toDouble(), 18);
    EXPECT_EQ(vouchers[0].lines[1].value(u"YETKILI"_s).toString(), u"204"_s);
}

TEST_P(ZStock, NothingToPostDrawsNoKey)
{
    const qint64 bill = ClosedBill({.lines = {{.stokId = 2, .adet = 1, .price = 20}}});
    PutInSet(1, bill);
    struct Case
    {
        const char* name;
        QString type;
        DepotSide side;
    };
    for (const Case& c : {Case{"other side", u"SATIS"_s, DepotSide::Y}, Case{"other type", u"IKRAM"_s, DepotSide::I}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PostStockForBillType(Main(), Context(), c.type, c.side), 0);
    }
    // Bills outside the set post nothing either.
    StockPostingContext otherZ = Context();
    otherZ.zId = 2;
    EXPECT_EQ(PostStockForBillType(Main(), otherZ, u"SATIS"_s, DepotSide::I), 0);
    EXPECT_EQ(Draws(), 0);
    EXPECT_TRUE(Vouchers().empty());
}

TEST_P(ZStock, KeysInUseOnAnyDateAreSkipped)
{
    const qint64 bill = ClosedBill({.lines = {{.stokId = 2, .adet = 1, .price = 20}}});
    PutInSet(1, bill);
    for (int key : {1, 2})
        Main().Exec(u"INSERT INTO DEPOFIS (DEPOFISID, TARIH, ISLEM) VALUES (?, ?, 'ELLE')"_s,
                    {key, QDateTime(QDate(2025, 6, key), QTime(0, 0))});
    EXPECT_EQ(PostStockForBillType(Main(), Context(), u"SATIS"_s, DepotSide::I), 3);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPOFIS WHERE DEPOFISID = 3"_s), 1);
}

TEST_P(ZStock, EmptyDepotIsNull)
{
    Depots(u"01"_s, std::nullopt, 7);
    const qint64 bill = ClosedBill({.lines = {{.stokId = 1, .adet = 1, .price = 100}, {.stokId = 2, .adet = 1, .price = 20}}});
    PutInSet(1, bill);
    QStringList statuses;
    EXPECT_EQ(PostStockMovements(Main(), 1, u"01"_s, u"KASA1"_s, u"01"_s,
                                 [&](const QString& text) { statuses << text; }),
              2);
    const std::vector<Voucher> vouchers = Vouchers();
    ASSERT_EQ(vouchers.size(), 2u);
    EXPECT_TRUE(vouchers[0].header.value(u"CDEPOID"_s).isNull());
    EXPECT_EQ(vouchers[1].header.value(u"CDEPOID"_s).toInt(), 7);
    EXPECT_EQ(statuses, (QStringList{u"SATIS   Fişleri İşleniyor"_s, u"PERSONEL   Fişleri İşleniyor"_s,
                                     u"IKRAM   Fişleri İşleniyor"_s, u"ODENMEZ   Fişleri İşleniyor"_s,
                                     u"ZAYI   Fişleri İşleniyor"_s}));
}

KAVIX_BOTH_BACKENDS(ZStock);

} // namespace
