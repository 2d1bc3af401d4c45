/*
 * Checks how unsent order lines are divided between printer groups, a kitchen screen and lines
 * that count as sent without printing. PlanOrders takes the lines, the settings and a callback
 * giving each group's printer name, and returns the division as lists of line counters; it is
 * tested on lines built in memory. The rules for a line's groups and for kitchen orders are tested
 * first on their own. WhyNothingReached then explains a plan that reached nothing, and
 * SentLineTracker is built from a plan and told of each group's printing to learn which lines are
 * complete.
 */
#include "orderrouting.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace PosOrders;

namespace {

// The defaults describe a prepared product with no group list and no screen mark. hyeri holds one
// group number, while sipYazici holds a list with a comma on both sides of each number, such as
// ",1,3,".
OrderLine Line(qint64 counter, int hyeri, const QString& sipYazici = {}, const QString& ek2 = {},
               const QString& turu = u"Mamul"_s)
{
    OrderLine line;
    line.counter = counter;
    line.hyeri = hyeri;
    line.sipYazici = sipYazici;
    line.ek2 = ek2;
    line.turu = turu;
    return line;
}

// A line without a product. The plans below never put it in a printer group, only among the lines
// sent or shown at once.
OrderLine CommentLine(qint64 counter)
{
    OrderLine line;
    line.counter = counter;
    line.hasProduct = false;
    return line;
}

// ------------------------------------------------------------------ groups of a line

struct GroupCase
{
    // Becomes part of the gtest test name, so it may hold no blanks or punctuation, unlike the
    // names below that only go to SCOPED_TRACE.
    const char* name;
    OrderLine line;
    // Selects one source and ignores the other: false reads hyeri, true reads sipYazici, with no
    // fallback to hyeri when the list is empty.
    bool useSipYaziciField;
    QList<int> groups;
};

class GroupsOfLineTest : public ::testing::TestWithParam<GroupCase>
{
};

TEST_P(GroupsOfLineTest, FindsTheProductsGroups)
{
    const GroupCase& c = GetParam();
    EXPECT_EQ(GroupsOfLine(c.line, c.useSipYaziciField), c.groups);
}

// A number counts only with a comma on each side: ",11," does not contain ",1,", and a bare "1"
// names no group. For hyeri, the values 0, 11 and -1 give no group. HyeriGroup has both fields
// filled and yields {2}, not the list's {1, 3}.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupsOfLineTest,
    ::testing::Values(
        GroupCase{"HyeriGroup", Line(1, 2, u",1,3,"_s), false, {2}},
        GroupCase{"HyeriNone", Line(1, 0), false, {}}, GroupCase{"HyeriOutOfRange", Line(1, 11), false, {}},
        GroupCase{"HyeriNegative", Line(1, -1), false, {}},
        GroupCase{"SipYaziciTwoGroups", Line(1, 2, u",1,3,"_s), true, {1, 3}},
        GroupCase{"SipYaziciElevenIsNotOne", Line(1, 1, u",11,"_s), true, {}},
        GroupCase{"SipYaziciTwentyOneIsNotOneOrTwo", Line(1, 1, u",21,"_s), true, {}},
        GroupCase{"SipYaziciEmpty", Line(1, 1), true, {}},
        GroupCase{"SipYaziciNoCommas", Line(1, 1, u"1"_s), true, {}},
        GroupCase{
            "SipYaziciAllNine", Line(1, 0, u",1,2,3,4,5,6,7,8,9,"_s), true, {1, 2, 3, 4, 5, 6, 7, 8, 9}}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ marks

TEST(OrderMarks, KitchenScreenOrdersArePreparedProductsWithAGroup)
{
    // kitchenScreen is the site's setting; order and screenOnly are the expected answers of two
    // separate functions and can both be true.
    struct Case
    {
        const char* name;
        OrderLine line;
        bool kitchenScreen;
        bool order;
        bool screenOnly;
    };
    // Without a kitchen screen even a bought, screen-only product without a group is marked as an
    // order. With one, the line needs a product, the type Mamul in any case, a group, and no EKRAN
    // mark. Failing any one of these is enough, as the later rows show one at a time.
    const Case cases[] = {
        {"PlainSite", Line(1, 0, {}, u"EKRAN"_s, u"Ticari"_s), false, true, true},
        {"Prepared", Line(1, 1), true, true, false},
        {"PreparedAnyCase", Line(1, 1, {}, {}, u"MAMUL"_s), true, true, false},
        {"Bought", Line(1, 1, {}, {}, u"Ticari"_s), true, false, false},
        {"NoGroup", Line(1, 0), true, false, false},
        {"ScreenOnly", Line(1, 1, {}, u"ekran"_s), true, false, true},
        {"ScreenOnlyBlanks", Line(1, 1, {}, u" EKRAN "_s), true, false, true},
        {"Comment", CommentLine(1), true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MarksAsOrder(c.line, c.kitchenScreen), c.order);
        // This answer does not depend on the site's setting, and the mark is recognised in any
        // case and with blanks around it.
        EXPECT_EQ(ScreenOnlyProduct(c.line), c.screenOnly);
    }
}

// ------------------------------------------------------------------ plans

QString Printer(int group, const QHash<int, QString>& printers)
{
    // A group missing from the hash gives an empty string, which the plan takes as having no
    // printer.
    return printers.value(group);
}

TEST(PlanOrders, WithoutSlipsLinesAreSentUnlessAKitchenScreenTakesThem)
{
    // One line of each kind: a product with a group, a product without one and a comment.
    const QList<OrderLine> unsent{Line(1, 1), Line(2, 0), CommentLine(3)};
    const auto none = [](int) { return QString(); };

    const OrderPlan plain = PlanOrders(unsent, {.printsActive = false}, none);
    EXPECT_EQ(plain.sentNow, (QList<qint64>{1, 2, 3}));
    EXPECT_TRUE(plain.groups.empty());
    EXPECT_TRUE(plain.screenNow.isEmpty());

    const OrderPlan screen = PlanOrders(unsent, {.printsActive = false, .kitchenScreen = true}, none);
    // With a kitchen screen the three lines appear in no list of the plan, so nothing here reports
    // them as sent.
    EXPECT_TRUE(screen.sentNow.isEmpty());
    EXPECT_TRUE(screen.screenNow.isEmpty());
    EXPECT_TRUE(screen.groups.empty());
}

TEST(WhyNothingReached, OnlyASendThatReachedNothingForWantOfSetUp)
{
    // Each group has a printer, so a missing printer is never the reason in these cases.
    const auto printer = [](int) { return u"p"_s; };
    const struct
    {
        const char* name;
        QList<OrderLine> lines;
        OrderSettings settings;
        // Tells a site where no product has a group, which is a set-up problem, from an order
        // whose own lines happen to have none, which is not.
        bool anyProductHasGroup;
        NothingReached expected;
    } cases[] = {
        {"slips off", {Line(1, 1)}, {.printsActive = false}, true, NothingReached::SlipsOff},
        {"slips off, a kitchen screen takes them", {Line(1, 1)}, {.printsActive = false, .kitchenScreen = true},
         false, NothingReached::No},
        {"no product has a group", {Line(1, 0), CommentLine(2)}, {.printsActive = true}, false,
         NothingReached::NoOrderGroup},
        {"these lines have none, other products do", {Line(1, 0)}, {.printsActive = true}, true,
         NothingReached::No},
        {"one group printed", {Line(1, 1), Line(2, 0)}, {.printsActive = true}, false, NothingReached::No},
        {"nothing to send", {}, {.printsActive = false}, false, NothingReached::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OrderPlan plan = PlanOrders(c.lines, c.settings, printer);
        // The answer is passed as a callback, which leaves it to the function whether to ask. With
        // nothing to send the result is No even when slips are off.
        EXPECT_EQ(WhyNothingReached(plan, c.settings, [&c] { return c.anyProductHasGroup; }), c.expected);
    }
    EXPECT_TRUE(NothingReachedNote(NothingReached::No).isEmpty());
    EXPECT_TRUE(NothingReachedNote(NothingReached::SlipsOff).contains(u"Siparis Cıktıları Verilsin"_s));
    EXPECT_TRUE(NothingReachedNote(NothingReached::NoOrderGroup).contains(u"Sipariş Grubu"_s));
}

TEST(PlanOrders, EachGroupGetsItsLinesAndPrinter)
{
    const QHash<int, QString> printers{{1, u"mutfak"_s}, {2, u"bar"_s}};
    const QList<OrderLine> unsent{Line(10, 2), Line(11, 1), Line(12, 0),
                                  Line(13, 2), Line(14, 4), CommentLine(15)};
    const OrderPlan plan =
        PlanOrders(unsent, {.printsActive = true}, [&printers](int g) { return Printer(g, printers); });

    EXPECT_FALSE(plan.allOrders);
    ASSERT_EQ(plan.groups.size(), 3u);
    EXPECT_EQ(plan.groups[0].group, 1);
    EXPECT_EQ(plan.groups[0].printer, u"mutfak"_s);
    EXPECT_EQ(plan.groups[0].lines, QList<qint64>{11});
    EXPECT_EQ(plan.groups[1].group, 2);
    EXPECT_EQ(plan.groups[1].printer, u"bar"_s);
    // Within a group the lines keep their input order.
    EXPECT_EQ(plan.groups[1].lines, (QList<qint64>{10, 13}));
    // Group 4 has lines but no printer: they stay unsent.
    EXPECT_EQ(plan.groups[2].group, 4);
    // The group is still listed, with an empty printer name, so its line is kept out of sentNow.
    EXPECT_TRUE(plan.groups[2].printer.isEmpty());
    EXPECT_EQ(plan.groups[2].lines, QList<qint64>{14});
    // Nothing to print for a product without a group or a comment line.
    EXPECT_EQ(plan.sentNow, (QList<qint64>{12, 15}));
    EXPECT_TRUE(plan.screenNow.isEmpty());
    EXPECT_TRUE(plan.screenMarked.isEmpty());
}

TEST(PlanOrders, SipYaziciLinePrintsOnEveryListedGroup)
{
    const auto all = [](int g) { return u"yazici%1"_s.arg(g); };
    const QList<OrderLine> unsent{Line(1, 2, u",1,3,"_s), Line(2, 1, u",11,"_s)};

    const OrderPlan byField = PlanOrders(unsent, {.printsActive = true, .useSipYaziciField = true}, all);
    ASSERT_EQ(byField.groups.size(), 2u);
    EXPECT_EQ(byField.groups[0].group, 1);
    EXPECT_EQ(byField.groups[0].lines, QList<qint64>{1});
    EXPECT_EQ(byField.groups[1].group, 3);
    EXPECT_EQ(byField.groups[1].lines, QList<qint64>{1});
    // ",11," names no group of 1 … 9.
    EXPECT_EQ(byField.sentNow, QList<qint64>{2});

    const OrderPlan byHyeri = PlanOrders(unsent, {.printsActive = true}, all);
    ASSERT_EQ(byHyeri.groups.size(), 2u);
    EXPECT_EQ(byHyeri.groups[0].group, 1);
    EXPECT_EQ(byHyeri.groups[0].lines, QList<qint64>{2});
    EXPECT_EQ(byHyeri.groups[1].group, 2);
    EXPECT_EQ(byHyeri.groups[1].lines, QList<qint64>{1});
}

TEST(PlanOrders, AllToFirstPrinterOnlyWhenGroupOneHasOne)
{
    const QList<OrderLine> unsent{Line(1, 2), Line(2, 0), CommentLine(3)};
    const OrderSettings settings{.printsActive = true, .allToFirstPrinter = true};

    const OrderPlan first =
        PlanOrders(unsent, settings, [](int g) { return g == 1 ? u"mutfak"_s : u"bar"_s; });
    EXPECT_TRUE(first.allOrders);
    ASSERT_EQ(first.groups.size(), 1u);
    EXPECT_EQ(first.groups[0].group, 1);
    EXPECT_EQ(first.groups[0].printer, u"mutfak"_s);
    EXPECT_EQ(first.groups[0].lines, (QList<qint64>{1, 2}));
    EXPECT_EQ(first.sentNow, QList<qint64>{3});

    // Without group 1's printer each group prints on its own.
    const OrderPlan own = PlanOrders(unsent, settings, [](int g) { return g == 1 ? u" "_s : u"bar"_s; });
    EXPECT_FALSE(own.allOrders);
    ASSERT_EQ(own.groups.size(), 1u);
    EXPECT_EQ(own.groups[0].group, 2);
    EXPECT_EQ(own.sentNow, (QList<qint64>{2, 3}));
}

TEST(PlanOrders, KitchenScreenKeepsScreenProductsOffPaper)
{
    const auto all = [](int g) { return u"yazici%1"_s.arg(g); };
    // In order: a prepared product, one marked for the screen only, a bought one, one without a
    // group and a comment.
    const QList<OrderLine> unsent{Line(1, 1), Line(2, 1, {}, u"EKRAN"_s), Line(3, 2, {}, {}, u"Ticari"_s),
                                  Line(4, 0), CommentLine(5)};
    for (bool allToFirst : {false, true}) {
        SCOPED_TRACE(allToFirst ? "all to group 1" : "by group");
        const OrderPlan plan = PlanOrders(
            unsent, {.printsActive = true, .kitchenScreen = true, .allToFirstPrinter = allToFirst}, all);
        QList<qint64> printed;
        for (const GroupPrint& group : plan.groups)
            printed += group.lines;
        // The counters are gathered over all groups, so sorting makes the comparison independent
        // of how the groups divide them.
        std::sort(printed.begin(), printed.end());
        EXPECT_EQ(printed, (allToFirst ? QList<qint64>{1, 3, 4} : QList<qint64>{1, 3}));
        EXPECT_EQ(plan.screenNow, (allToFirst ? QList<qint64>{2, 5} : QList<qint64>{2, 4, 5}));
        // With a kitchen screen, the lines that need no printing go to screenNow instead of being
        // counted as sent.
        EXPECT_TRUE(plan.sentNow.isEmpty());
        // A bought product is printed but, not being a kitchen order, marked for the screen.
        EXPECT_TRUE(plan.screenMarked.contains(3));
        EXPECT_FALSE(plan.screenMarked.contains(1));
    }
}

TEST(PlanOrders, NoLinesNoPlan)
{
    const OrderPlan plan = PlanOrders({}, {.printsActive = true}, [](int) { return u"p"_s; });
    EXPECT_TRUE(plan.groups.empty());
    EXPECT_TRUE(plan.sentNow.isEmpty());
    EXPECT_TRUE(plan.screenNow.isEmpty());
}

// ------------------------------------------------------------------ tracking

TEST(SentLineTracker, LineOfSeveralGroupsCompletesWithItsLastGroup)
{
    const OrderPlan plan =
        PlanOrders({Line(1, 0, u",1,3,"_s), Line(2, 0, u",1,"_s), Line(3, 0, u",3,"_s)},
                   {.printsActive = true, .useSipYaziciField = true}, [](int) { return u"p"_s; });
    SentLineTracker tracker(plan);
    EXPECT_EQ(tracker.Printed(1, {1, 2}), QList<qint64>{2});
    // A group printing again, or a line it never had, completes nothing.
    EXPECT_TRUE(tracker.Printed(1, {1}).isEmpty());
    EXPECT_TRUE(tracker.Printed(3, {99}).isEmpty());
    EXPECT_EQ(tracker.Printed(3, {1, 3}), (QList<qint64>{1, 3}));
}

TEST(SentLineTracker, LineWithAGroupWithoutPrinterNeverCompletes)
{
    // Only group 1 has a printer, yet the plan keeps group 3 for the line.
    const OrderPlan plan =
        PlanOrders({Line(1, 0, u",1,3,"_s)}, {.printsActive = true, .useSipYaziciField = true},
                   [](int g) { return g == 1 ? u"p"_s : QString(); });
    SentLineTracker tracker(plan);
    EXPECT_TRUE(tracker.Printed(1, {1}).isEmpty());
}

} // namespace
