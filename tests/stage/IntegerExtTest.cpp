/*
 * Checks reading, setting, clearing and printing single bits of a 32-bit integer, with the sign
 * bit and indexes beyond the width as the edge cases.
 */
#include "stage/IntegerExt.h"

#include <gtest/gtest.h>

#include <climits>

using game::IntegerExt;

namespace {

struct HasFlagCase {
  int32_t filter;
  int index;
  bool expected;
};

class HasFlagTest : public ::testing::TestWithParam<HasFlagCase> {};

TEST_P(HasFlagTest, ReadsTheBinaryDigits) {
  const auto& c = GetParam();
  EXPECT_EQ(IntegerExt::HasFlag(c.filter, c.index), c.expected) << c.filter << " @" << c.index;
}

// The index counts binary digits from the lowest: 5 is 101, so digit 2 is set and digit 3 is not.
// Negative numbers are read as two's complement, so INT32_MIN has only digit 31 set, and an index
// of 32 or more gives false.
INSTANTIATE_TEST_SUITE_P(Cases, HasFlagTest,
                         ::testing::Values(HasFlagCase{0, 0, false}, HasFlagCase{5, 2, true},
                                           HasFlagCase{5, 3, false}, HasFlagCase{5, 40, false},
                                           HasFlagCase{INT32_MIN, 31, true}, HasFlagCase{INT32_MIN, 30, false},
                                           HasFlagCase{-1, 31, true}, HasFlagCase{-1, 32, false},
                                           HasFlagCase{1, 0, true}, HasFlagCase{6, 0, false}));

TEST(IntegerExtTest, BinaryRenderingAndFlagForms) {
  EXPECT_EQ(IntegerExt::ToBinary(0), "0");
  EXPECT_EQ(IntegerExt::ToBinary(6), "110");
  EXPECT_EQ(IntegerExt::ToBinary(-1), std::string(32, '1'));
  // Setting flag 31 on an empty set gives the smallest 32-bit value.
  EXPECT_EQ(IntegerExt::WithFlag(0, 31), INT32_MIN);
  // Repeating a change has no effect: 4 already has flag 2 and has no flag 1.
  EXPECT_EQ(IntegerExt::WithFlag(4, 2), 4);
  EXPECT_EQ(IntegerExt::WithoutFlag(4, 1), 4);
  EXPECT_EQ(IntegerExt::WithoutFlag(INT32_MIN, 31), 0);
}

}  // namespace
