#include "platform/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace platform {
namespace {

// A count before the start falls into the period it lies in, and its remainder is how far into
// that period it lies: the two always put the count back together.
TEST(Calendar, FloorDivisionAndItsRemainderRoundDownForCountsBeforeTheStart) {
  struct Case {
    std::int64_t value;
    std::int64_t divisor;
    std::int64_t quotient;
    std::int64_t remainder;
  };
  const Case cases[] = {
      {0, 7, 0, 0},
      {6, 7, 0, 6},
      {7, 7, 1, 0},
      {-1, 7, -1, 6},
      {-7, 7, -1, 0},
      {-8, 7, -2, 6},
      {-86'400 * cycles_per_second - 1, 86'400 * cycles_per_second, -2,
       86'400 * cycles_per_second - 1},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(floor_divide(test.value, test.divisor), test.quotient) << test.value;
    EXPECT_EQ(floor_modulo(test.value, test.divisor), test.remainder) << test.value;
    EXPECT_EQ(test.quotient * test.divisor + test.remainder, test.value) << test.value;
  }
}

}  // namespace
}  // namespace platform
