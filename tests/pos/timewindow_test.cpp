#include "timewindow.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeWindow, DefaultIsTheWholeDay)
{
    EXPECT_TRUE(TimeWindow{}.IsFullDay());
}

} // namespace
