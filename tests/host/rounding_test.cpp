/*
 * Checks the conversions from double to whole numbers. Ties go to the even neighbour, and a result
 * outside the 16-bit or 32-bit range ends in an overflow failure, which the tests catch and
 * compare by number.
 */
#include "host/rounding.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "../support/run_end_support.h"
#include "host/run_end.h"

namespace host {
namespace {

TEST(Conversions, FloorAndRoundToEven) {
  EXPECT_EQ(floor_value(2.7), 2.0);
  EXPECT_EQ(floor_value(-2.3), -3.0);
  EXPECT_EQ(floor_value(5.0), 5.0);
  const std::pair<double, int> rounding[] = {{2.5, 2},    {3.5, 4},           {-2.5, -2},
                                             {2.4999, 2}, {2.5001, 3},        {0.5, 0},
                                             {1.5, 2},    {32'767.0, 32'767}, {-32'768.0, -32'768}};
  for (auto [x, expected] : rounding) EXPECT_EQ(round_to_integer(x), expected) << x;
}

TEST(Conversions, OutOfRangeIsOverflow) {
  for (double x : {32'767.5 + 0.5, -32'769.0, 1e12}) {
    try {
      round_to_integer(x);
      FAIL() << x;
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.number, std::optional<std::uint16_t>(failure::overflow));
    }
  }
}

TEST(Conversions, TheLongIntegerRoundsToEvenWithinThirtyTwoBits) {
  // The range applies to the rounded value: -2,147,483,648.5 rounds into it, while 2,147,483,647.5
  // rounds up to 2,147,483,648 and overflows.
  const std::pair<double, std::int32_t> rounding[] = {
      {2.5, 2},
      {-3.5, -4},
      {2'147'483'647.0, 2'147'483'647},
      {-2'147'483'648.5, -2'147'483'647 - 1},  // the tie goes to the even end of the range
      {70'000.4, 70'000},
  };
  for (auto [x, expected] : rounding) EXPECT_EQ(round_to_long_integer(x), expected) << x;
  for (double x :
       {2'147'483'647.5, -2'147'483'649.0, 1e12, std::numeric_limits<double>::quiet_NaN()}) {
    // NaN needs its own case because it compares false with both bounds, so a plain test for too
    // small or too large would let it through.
    EXPECT_EQ(support::failure_of([x] { round_to_long_integer(x); }),
              std::optional<std::uint16_t>(failure::overflow))
        << x;
  }
}

}  // namespace
}  // namespace host
