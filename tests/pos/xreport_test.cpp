#include "xreport.h"

#include "dayclosefixture.h"

namespace {

class XReportTest : public DayCloseTest
{
};

TEST_P(XReportTest, FixtureWritesClosedAndOpenBills)
{
    Product(1, QStringLiteral("Köfte"), 100);
    const qint64 closed = ClosedBill({.lines = {{.stokId = 1, .adet = 2, .price = 100}}});
    const qint64 open = OpenBill({.table = QStringLiteral("7"), .lines = {{.stokId = 1, .adet = 1, .price = 100}}});
    EXPECT_EQ(BillRow(closed).value(QStringLiteral("MASANO")).toString(), QStringLiteral("Z5"));
    EXPECT_DOUBLE_EQ(BillRow(closed).value(QStringLiteral("TOPLAM")).toDouble(), 200);
    EXPECT_EQ(BillRow(open).value(QStringLiteral("MASANO")).toString(), QStringLiteral("7"));
    EXPECT_EQ(Lines(closed).size(), 1u);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ZRAPSET")), 0);
    EXPECT_EQ(Fingerprint(), Fingerprint());
}

KAVIX_BOTH_BACKENDS(XReportTest);

} // namespace
