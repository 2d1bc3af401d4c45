/*
 * Checks how the Z turns the bills of its set into stock vouchers: DEPOFIS headers with DEPOFISISL
 * lines. Each test writes closed bills, puts them in ZRAPSET, calls PostStockMovements and reads
 * the vouchers back by key. The posting returns the number of vouchers written, one for each sale
 * type and depot side that has lines. The tests also cover how voucher keys are drawn and what
 * happens when a department, a depot or a short enough user name is lacking.
 */
#include "zstock.h"

#include "zreportfixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The inherited products pick the depot side: product 1 (Köfte) belongs to DEPOY and product 2
// (Ayran) to DEPOI. A bill's stokId therefore decides which voucher its line lands in.
class ZStock : public ZReportProductsTest
{
protected:
    // The Z's own posting of set 1 for department 01 (`dept` empty: every department).
    int Post(const QString& dept = u"01"_s, const QString& user = u"KASA1"_s, qint64 zId = 1)
    {
        // The fixed "03" is what the headers later show in both GSKODU and CSKODU.
        return PostStockMovements(Main(), zId, dept, user, u"03"_s);
    }
    // The last number drawn for DEPOFIS keys. MAX over no rows is NULL, so ISNULL turns a counter
    // that was never used into 0.
    int Draws() { return Count(u"SELECT ISNULL(MAX(SIRANO), 0) FROM SAYACLAR WHERE TABLENAME = 'DEPOFIS'"_s); }
};

TEST_P(ZStock, OneVoucherPerTypeAndSideWithNetPrices)
{
    Depots(u"01"_s, 4, 5);
    // The DEPOI voucher gets both Ayran lines: 3 at 20 less 10 %, so 18 net each, and 1 at the
    // full 20. That makes 54 + 20 = 74, while Köfte alone makes 100 on the DEPOY side.
    const qint64 bill = ClosedBill({.lines = {{.stokId = 2, .adet = 3, .price = 20, .indOran = 0.1},
                                              {.stokId = 2, .adet = 1, .price = 20},
                                              {.stokId = 1, .adet = 1, .price = 100}},
                                    .modano = u"204"_s});
    PutInSet(1, bill);
    EXPECT_EQ(Post(), 2);
    const std::vector<Voucher> vouchers = Vouchers();
    ASSERT_EQ(vouchers.size(), 2u);
    // The DEPOY side (Köfte) comes first, then the DEPOI side.
    EXPECT_EQ(vouchers[0].header.value(u"CDEPOID"_s).toInt(), 4);
    EXPECT_NEAR(vouchers[0].header.value(u"TTUTAR"_s).toDouble(), 100, 0.001);
    ASSERT_EQ(vouchers[0].lines.size(), 1u);
    const Row& header = vouchers[1].header;
    // Keys follow the posting order, so the DEPOI voucher, written second, has the higher one.
    EXPECT_GT(header.value(u"DEPOFISID"_s).toLongLong(), vouchers[0].header.value(u"DEPOFISID"_s).toLongLong());
    EXPECT_EQ(header.value(u"ISLEM"_s).toString(), u"SATIS"_s);
    EXPECT_EQ(header.value(u"CDEPOID"_s).toInt(), 5);
    EXPECT_NEAR(header.value(u"TTUTAR"_s).toDouble(), 3 * 18 + 20, 0.001);
    EXPECT_EQ(header.value(u"GSKODU"_s).toString(), u"03"_s);
    EXPECT_EQ(header.value(u"CSKODU"_s).toString(), u"03"_s);
    EXPECT_EQ(header.value(u"YETKILI"_s).toString(), u"KASA1"_s);
    EXPECT_EQ(header.value(u"SDEPART"_s).toString(), u"01"_s);
    // Lines of the same product are not merged. Vouchers() sorts them by STOKID and MIKTAR, so the
    // single Ayran comes first although the bill lists it second.
    ASSERT_EQ(vouchers[1].lines.size(), 2u);
    EXPECT_DOUBLE_EQ(vouchers[1].lines[0].value(u"MIKTAR"_s).toDouble(), 1);
    EXPECT_DOUBLE_EQ(vouchers[1].lines[0].value(u"BFIYAT"_s).toDouble(), 20);
    EXPECT_DOUBLE_EQ(vouchers[1].lines[1].value(u"MIKTAR"_s).toDouble(), 3);
    EXPECT_DOUBLE_EQ(vouchers[1].lines[1].value(u"FMIKTAR"_s).toDouble(), 3);
    EXPECT_DOUBLE_EQ(vouchers[1].lines[1].value(u"BFIYAT"_s).toDouble(), 18);
    EXPECT_DOUBLE_EQ(vouchers[1].lines[1].value(u"SFIYAT"_s).toDouble(), 18);
    // A line's YETKILI is the bill's MODANO, while the header's is the user who ran the Z.
    EXPECT_EQ(vouchers[1].lines[1].value(u"YETKILI"_s).toString(), u"204"_s);
}

TEST_P(ZStock, NothingToPostDrawsNoKey)
{
    const qint64 bill = ClosedBill({.lines = {{.stokId = 2, .adet = 1, .price = 20}}});
    PutInSet(1, bill);
    struct Case
    {
        const char* name;
        QString dept;
        qint64 zId;
    };
    // Bills outside the set, or of another department, post nothing.
    for (const Case& c : {Case{"other set", u"01"_s, 2}, Case{"other department", u"02"_s, 1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Post(c.dept, u"KASA1"_s, c.zId), 0);
    }
    // Neither empty run may touch the counter; a key drawn before the lines are known would leave
    // a gap.
    EXPECT_EQ(Draws(), 0);
    EXPECT_TRUE(Vouchers().empty());
    // The one type and side with lines draws one key; the other types and sides none.
    EXPECT_EQ(Post(), 1);
    // The first real voucher gets key 1, which confirms that the two empty runs used none up.
    EXPECT_EQ(Count(u"SELECT MAX(DEPOFISID) FROM DEPOFIS"_s), 1);
}

TEST_P(ZStock, KeysInUseOnAnyDateAreSkipped)
{
    const qint64 bill = ClosedBill({.lines = {{.stokId = 2, .adet = 1, .price = 20}}});
    PutInSet(1, bill);
    // Keys 1 and 2 are taken by hand-entered vouchers dated long before the program date, while
    // the counter has not moved. The posting must step over both and use 3, so a search limited to
    // the current day would collide.
    for (int key : {1, 2})
        Main().Exec(u"INSERT INTO DEPOFIS (DEPOFISID, TARIH, ISLEM) VALUES (?, ?, 'ELLE')"_s,
                    {key, QDateTime(QDate(2025, 6, key), QTime(0, 0))});
    EXPECT_EQ(Post(), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPOFIS WHERE DEPOFISID = 3 AND ISLEM = 'SATIS'"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPOFISISL WHERE DEPOFISID = 3"_s), 1);
}

// A bill without a department still posts its lines under its voucher: no header is
// written without lines.
TEST_P(ZStock, BillWithoutDepartmentPostsItsLines)
{
    const qint64 bill = ClosedBill({.lines = {{.stokId = 2, .adet = 2, .price = 20}}});
    const qint64 other = ClosedBill({.table = u"6"_s, .lines = {{.stokId = 1, .adet = 1, .price = 100}}});
    // The fixture always writes a department, so NULL has to be set afterwards. A plain SQL
    // equality with NULL is never true, so lines matched to their header that way would be lost.
    Main().Exec(u"UPDATE ADISYON SET DEPKODU = NULL WHERE FISCOUNTER = ?"_s, {bill});
    PutInSet(1, bill);
    PutInSet(1, other);
    // An empty department posts every bill in the set. The two bills fall on different depot
    // sides, so two vouchers are expected.
    EXPECT_EQ(Post(QString()), 2);
    const std::vector<Voucher> vouchers = Vouchers();
    ASSERT_EQ(vouchers.size(), 2u);
    for (const Voucher& voucher : vouchers) {
        SCOPED_TRACE(voucher.header.value(u"SDEPART"_s).toString().toStdString());
        EXPECT_EQ(voucher.lines.size(), 1u);
    }
    // Finds the Ayran line of the bill without a department by its quantity of 2; the other bill
    // sold only Köfte.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPOFISISL WHERE STOKID = 2 AND MIKTAR = 2"_s), 1);
}

// DEPOFIS.YETKILI holds 15 characters: a longer login name is cut on both backends.
TEST_P(ZStock, LongUserNameIsCut)
{
    const qint64 bill = ClosedBill({.lines = {{.stokId = 2, .adet = 1, .price = 20}}});
    PutInSet(1, bill);
    // The name has 18 characters; the first 15 are kept and the final "USU" is dropped, without
    // failing the posting.
    EXPECT_EQ(Post(u"01"_s, u"MUHASEBE.SORUMLUSU"_s), 1);
    const std::vector<Voucher> vouchers = Vouchers();
    ASSERT_EQ(vouchers.size(), 1u);
    EXPECT_EQ(vouchers[0].header.value(u"YETKILI"_s).toString(), u"MUHASEBE.SORUML"_s);
}

TEST_P(ZStock, EmptyDepotIsNull)
{
    // Only the DEPOY side lacks a depot. Its voucher is still written, with CDEPOID NULL instead
    // of 0, and the DEPOI side keeps its 7.
    Depots(u"01"_s, std::nullopt, 7);
    const qint64 bill = ClosedBill({.lines = {{.stokId = 1, .adet = 1, .price = 100}, {.stokId = 2, .adet = 1, .price = 20}}});
    PutInSet(1, bill);
    QStringList statuses;
    // Called directly because Post() passes no status callback.
    EXPECT_EQ(PostStockMovements(Main(), 1, u"01"_s, u"KASA1"_s, u"01"_s,
                                 [&](const QString& text) { statuses << text; }),
              2);
    const std::vector<Voucher> vouchers = Vouchers();
    ASSERT_EQ(vouchers.size(), 2u);
    EXPECT_TRUE(vouchers[0].header.value(u"CDEPOID"_s).isNull());
    EXPECT_EQ(vouchers[1].header.value(u"CDEPOID"_s).toInt(), 7);
    // One status is sent for each type, in this order, even for the four types without lines.
    // SATIS sends a single one although it writes two vouchers.
    EXPECT_EQ(statuses, (QStringList{u"SATIS   Fişleri İşleniyor"_s, u"PERSONEL   Fişleri İşleniyor"_s,
                                     u"IKRAM   Fişleri İşleniyor"_s, u"ODENMEZ   Fişleri İşleniyor"_s,
                                     u"ZAYI   Fişleri İşleniyor"_s}));
}

KAVIX_BOTH_BACKENDS(ZStock);

} // namespace
