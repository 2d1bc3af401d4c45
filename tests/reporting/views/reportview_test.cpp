/*
 * Checks how a report's saved views turn into bytes and back, and how damage to them is noticed.
 * FullView builds a rich view, which the container tests encode and then decode, either untouched
 * or with bytes changed. Decoding takes the slot as well as the bytes, since the stored name has
 * to belong to that slot, and failures come back as an error text that begins with the slot's
 * name. The remaining tests cover which slots count as filled and how stored page settings load
 * over a print link.
 */
#include "reportview.h"

#include "pagesettings.h"
#include "reportviewslots.h"
#include "tsrvreportdesigner.h"

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A view that uses every part of the container: columns sorted, grouped and summed, a band,
// a filter with a NOT group and values of every kind, and page settings away from the
// defaults.
ReportView FullView(int slot)
{
    ReportView view;
    // The name must come from the slot, because DecodeReportView refuses a view stored under
    // another slot's name.
    view.name = ReportViewName(slot);
    GridColumnState date{u"TARIH"_s, 0, 90, true, 0, Qt::DescendingOrder, -1, 0, 0};
    GridColumnState depart{u"DEPART"_s, 1, 120, true, -1, Qt::AscendingOrder, 0, 0, 0};
    GridColumnState amount{u"TUTAR"_s, 2, 80, true, -1, Qt::AscendingOrder, -1, 1, 1};
    GridColumnState hidden{u"ACIKLAMA"_s, 3, 0, false, -1, Qt::AscendingOrder, -1, 0, 0};
    view.layout.columns = {date, depart, amount, hidden};
    view.layout.groupBoxVisible = true;
    view.layout.footerVisible = true;
    view.layout.groupFootersVisible = true;
    view.layout.filterRowVisible = false;
    view.layout.bands = {GridBandState{u"Satış"_s, {u"DEPART"_s, u"TUTAR"_s}, 200}};

    TCriteriaGroup inner;
    inner.join = TCriteriaGroup::Or;
    inner.negated = true;
    // The quote and the wildcard characters must come back as plain text, neither escaped nor
    // dropped.
    inner.nodes.emplace_back(TCriteriaItem{u"DEPART"_s, TCriteriaOperator::Like, u"Bar'%_"_s, {}, {}});
    inner.nodes.emplace_back(TCriteriaItem{u"KAPALI"_s, TCriteriaOperator::Equal, true, {}, {}});
    // A date as one bound and a date with time as the other check that the two kinds stay distinct
    // and that the 250 milliseconds survive.
    view.filter.nodes.emplace_back(TCriteriaItem{u"TARIH"_s, TCriteriaOperator::Between, QDate(2026, 1, 1),
                                                 QDateTime(QDate(2026, 1, 31), QTime(23, 59, 30, 250)), {}});
    view.filter.nodes.emplace_back(TCriteriaItem{u"TUTAR"_s, TCriteriaOperator::Greater, 12.5, {}, {}});
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; passing through one would turn it
    // into 9007199254740992. The empty QVariant checks that a null inside a list keeps its place.
    view.filter.nodes.emplace_back(
        TCriteriaItem{u"MASANO"_s, TCriteriaOperator::InList, {}, {}, {qlonglong(9007199254740993LL), 7, QVariant()}});
    // This is a field whose name is NOT, which must not be mixed up with the negated group added
    // after it.
    view.filter.nodes.emplace_back(TCriteriaItem{u"NOT"_s, TCriteriaOperator::Blank, {}, {}, {}});
    view.filter.nodes.emplace_back(std::move(inner));

    view.page.landscape = false;
    view.page.marginLeft = 12.7;
    view.page.headerCenter = u"Günlük Satış"_s;
    view.page.footerRight = u"[Page#]"_s;
    return view;
}

TEST(ReportViewContainer, AViewReadsBackAsItWasWritten)
{
    for (int slot = 1; slot <= kReportViewSlots; ++slot) {
        const ReportView view = FullView(slot);
        const ReportViewRead read = DecodeReportView(EncodeReportView(view), slot);
        ASSERT_TRUE(read.view) << read.error.toStdString();
        // Integers come back as 64-bit numbers whatever width they were written with.
        ReportView expected = view;
        // nodes[2] is the MASANO list and values[1] its plain int 7, so reordering the filter in
        // FullView means changing these indexes too.
        expected.filter.nodes[2].item.values[1] = qlonglong(7);
        EXPECT_EQ(*read.view, expected) << slot;
    }
}

TEST(ReportViewContainer, AnEmptyViewStillHoldsAViewByTheTenByteRule)
{
    ReportView view;
    view.name = ReportViewName(3);
    const QByteArray bytes = EncodeReportView(view);
    // Slots with ten bytes or fewer count as empty, so even a view with nothing but a name has to
    // encode to more than that.
    EXPECT_GT(bytes.size(), 10);
    ASSERT_TRUE(DecodeReportView(bytes, 3).view);
}

TEST(ReportViewContainer, DamagedOrForeignBytesAreReportedAndGiveNoView)
{
    // The changed bytes lie at fixed places in the container: byte 5 is the version, byte 6
    // belongs to a part's length and byte 10 falls in the layout's JSON. A change to the frame
    // means these offsets must move with it.
    const QByteArray good = EncodeReportView(FullView(2));
    QByteArray olderVersion = good;
    olderVersion[5] = 0;
    QByteArray newerVersion = good;
    newerVersion[5] = 2;
    QByteArray damagedJson = good;
    damagedJson[10] = '#';
    QByteArray longerThanItSays = good;
    longerThanItSays[6] = 0x7F;
    struct Case
    {
        const char* what;
        QByteArray bytes;
        int slot;
        QString reason;
    };
    // The length has to fit exactly: one byte less is reported as cut off, one byte more as extra
    // data. In the last case the bytes hold the view of slot 2 but are read for slot 4, so the
    // error begins with slot 4's name and quotes the stored one.
    const Case cases[] = {
        {"cut in half", good.left(good.size() / 2), 2, u"yarıda kesilmiş"_s},
        {"cut inside the frame", good.left(8), 2, u"yarıda kesilmiş"_s},
        {"one byte short", good.chopped(1), 2, u"yarıda kesilmiş"_s},
        {"a byte after the end", good + 'x', 2, u"fazladan veri"_s},
        {"the former grid's binary layout", QByteArray("TPF0\x0bTcxGridDBTableView", 24), 2, u"biçiminde değil"_s},
        {"an older container version", olderVersion, 2, u"sürümü 0"_s},
        {"a newer container version", newerVersion, 2, u"sürümü 2"_s},
        {"damaged layout part", damagedJson, 2, u"kolon düzeni bozuk"_s},
        {"a part length beyond the end", longerThanItSays, 2, u"yarıda kesilmiş"_s},
        {"stored under another slot's name", good, 4, u"\"Görünüm 2\""_s},
    };
    for (const Case& c : cases) {
        const ReportViewRead read = DecodeReportView(c.bytes, c.slot);
        EXPECT_FALSE(read.view) << c.what;
        EXPECT_TRUE(read.error.startsWith(ReportViewName(c.slot))) << c.what << ": " << read.error.toStdString();
        EXPECT_TRUE(read.error.contains(c.reason)) << c.what << ": " << read.error.toStdString();
    }
}

TEST(ReportViewContainer, AWrongValueInsideTheFilterIsDamage)
{
    ReportView view = FullView(1);
    QByteArray bytes = EncodeReportView(view);
    const QByteArray date = "\"date\":\"2026-01-01\"";
    // If the writer spelled the date differently, the replacement below would change nothing, so
    // its presence is checked first.
    ASSERT_TRUE(bytes.contains(date));
    // Month 13 is as long as month 01, so the part lengths in the frame stay right and the error
    // can only come from the value itself.
    bytes.replace(date, "\"date\":\"2026-13-01\"");
    const ReportViewRead read = DecodeReportView(bytes, 1);
    EXPECT_FALSE(read.view);
    EXPECT_TRUE(read.error.contains(u"süzgeç değeri"_s)) << read.error.toStdString();
}

TEST(ReportViewSlots, ASlotHoldsAViewFromElevenBytesOn)
{
    TSrvReportDesigner designer;
    // The arrays count from 0 and SlotHoldsView from 1: Preview[0] with ten bytes is slot 1 and
    // empty, Preview[1] with eleven is slot 2 and filled. Slots 0 and 6 lie outside the five and
    // hold nothing.
    designer.Preview[0] = QByteArray(10, 'x');
    designer.Preview[1] = QByteArray(11, 'x');
    designer.PreviewCaption[3] = u"Kasa"_s;
    const QList<ViewPickerRow> rows = ViewPickerRows(designer);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_FALSE(SlotHoldsView(designer, 1));
    EXPECT_TRUE(SlotHoldsView(designer, 2));
    EXPECT_FALSE(SlotHoldsView(designer, 0));
    EXPECT_FALSE(SlotHoldsView(designer, 6));
    EXPECT_FALSE(rows[0].holdsView);
    EXPECT_TRUE(rows[1].holdsView);
    // A caption gives the row its title but does not make the slot count as filled.
    EXPECT_EQ(rows[3].title, u"Kasa"_s);
    EXPECT_FALSE(rows[3].holdsView);
}

TEST(PageSettingsBytes, StoredSettingsLoadOverTheLinkAndBadOnesLeaveIt)
{
    GridPrintLink stored;
    stored.landscape = false;
    stored.marginTop = 20;
    stored.headerLeft = u"Şube"_s;
    GridPrintLink link;
    ASSERT_TRUE(LoadPageDesign(PageSettingsToBytes(stored), link));
    EXPECT_EQ(link, stored);

    // Compared after each refused load, so that settings applied halfway before an error was found
    // would show up.
    const GridPrintLink before = link;
    QByteArray negative = PageSettingsToBytes(stored);
    // This relies on the exact text the writer produces; were it to change, the bytes would stay
    // valid and the refusal expected below would fail.
    negative.replace("\"marginTop\":20", "\"marginTop\":-3");
    const QByteArray cases[] = {QByteArray(), QByteArray("0123456789"), PageSettingsToBytes(stored).chopped(4),
                                QByteArray("TPF0dxComponentPrinter"), negative,
                                QByteArray(R"({"version":2,"landscape":true})")};
    for (const QByteArray& bytes : cases) {
        EXPECT_FALSE(LoadPageDesign(bytes, link)) << bytes.toStdString();
        EXPECT_EQ(link, before) << bytes.toStdString();
    }
    // Keys a writer left out keep the link's values.
    EXPECT_TRUE(LoadPageDesign(QByteArray(R"({"version":1,"marginLeft":30})"), link));
    // Only marginLeft was in those bytes, so marginTop is still the 20 loaded at the start of the
    // test.
    EXPECT_EQ(link.marginLeft, 30);
    EXPECT_EQ(link.marginTop, 20);
}

} // namespace
