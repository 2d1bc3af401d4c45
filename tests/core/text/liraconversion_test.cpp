/*
 * Checks old-to-new lira conversion, which divides by a million and rounds to whole cents, and the
 * opposite conversion, which multiplies by a million.
 */
#include "liraconversion.h"

#include <gtest/gtest.h>

namespace {

struct LiraCase
{
    double oldLira;
    double newLira;
};

class OldToNewLira : public ::testing::TestWithParam<LiraCase>
{
};

TEST_P(OldToNewLira, KeepsWholeCentsAndRoundsHalfACentUp)
{
    EXPECT_DOUBLE_EQ(OldLiraToNewLira(GetParam().oldLira), GetParam().newLira);
}

// The cent boundary lies at 5000 old lira: 4999 gives 0 and 5000 gives 0.01. Likewise 1234999
// stays at 1.23 while 1235000 becomes 1.24.
INSTANTIATE_TEST_SUITE_P(Cases, OldToNewLira,
                         ::testing::Values(LiraCase{1234567, 1.23}, LiraCase{1235000, 1.24}, LiraCase{1234999, 1.23},
                                           LiraCase{1239999.6, 1.24}, LiraCase{0, 0}, LiraCase{10000, 0.01},
                                           LiraCase{4999, 0}, LiraCase{5000, 0.01},
                                           LiraCase{1000000000, 1000}));

TEST(NewToOldLira, MultipliesByAMillion)
{
    EXPECT_DOUBLE_EQ(NewLiraToOldLira(2.5), 2500000);
    EXPECT_DOUBLE_EQ(NewLiraToOldLira(1.23), 1230000);
    EXPECT_DOUBLE_EQ(NewLiraToOldLira(0), 0);
}

} // namespace
