// Waiter levels as ranks and department code lists.

#include "possession.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

// Spaces around a number are dropped, so " 6 " ranks 6, and SEF ranks INT_MAX in either case. Text
// that is not a plain non-negative number gives 0: "-3", "5a", the empty text and also "ŞEF",
// which is not taken for "SEF".
TEST(WaiterLevelRank, NumbersByValueSefAboveAllOthersLowest)
{
    const struct
    {
        QString level;
        int rank;
    } cases[] = {
        {u"7"_s, 7},     {u"10"_s, 10},      {u" 6 "_s, 6},  {u"SEF"_s, INT_MAX}, {u"sef"_s, INT_MAX},
        {u""_s, 0},      {u"ŞEF"_s, 0},      {u"abc"_s, 0},  {u"-3"_s, 0},        {u"5a"_s, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level.toStdString());
        EXPECT_EQ(WaiterLevelRank(c.level), c.rank);
    }
    // "10" ranks above "7", as a number and never as text.
    EXPECT_GT(WaiterLevelRank(u"10"_s), WaiterLevelRank(u"7"_s));
}

// Codes are trimmed and blank entries dropped, so "01, 02,,03 " gives three codes and " , ," none.
TEST(SplitCodeList, CommaListsGiveWholeCodes)
{
    const struct
    {
        QString list;
        QStringList codes;
    } cases[] = {
        {u""_s, {}},
        {u"01"_s, {u"01"_s}},
        {u"01, 02,,03 "_s, {u"01"_s, u"02"_s, u"03"_s}},
        {u" , ,"_s, {}},
        {u"1,10,11"_s, {u"1"_s, u"10"_s, u"11"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        EXPECT_EQ(SplitCodeList(c.list), c.codes);
    }
    // The search compares whole codes: "1" is inside the text "10,11" but is not one of its codes.
    EXPECT_FALSE(SplitCodeList(u"10,11"_s).contains(u"1"_s));
}

} // namespace
