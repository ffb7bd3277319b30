/*
 * Checks a 24-bit pseudo-random generator and the number conversions used beside it. A draw
 * replaces the state with state * 16,598,013 + 12,820,163 modulo 2^24 and returns the new state
 * divided by 2^24, so results can be compared as exact fractions. The state carries over from one
 * draw or reseed to the next, which makes the order of calls part of what is expected. The
 * conversions keep no state and report a value out of range by throwing a RunEnd with the overflow
 * number.
 */
#include "host/random.h"

#include <gtest/gtest.h>

#include <limits>

#include "../support/run_end_support.h"
#include "host/run_end.h"

namespace host {
namespace {

constexpr double two_to_24 = 16'777'216.0;

TEST(RandomSource, SequenceFromTheStartingState) {
  RandomSource random;
  EXPECT_EQ(random.next_random(), 11'837'123 / two_to_24);
  EXPECT_EQ(random.next_random(), 8'949'370 / two_to_24);
  EXPECT_EQ(random.next_random(), 9'722'709 / two_to_24);
  EXPECT_FLOAT_EQ(static_cast<float>(11'837'123 / two_to_24), 0.7055475115776062f);
}

// The seed's bit pattern, not its value, enters the state: for 36,000.5 the words 40E1 and 9410
// combine by exclusive or to D4F1, which is placed above the kept low byte.
TEST(RandomSource, ReseedSetsTheMiddleSixteenBits) {
  struct Case {
    double seed;
    int draws_before;
    std::uint32_t state;
  };
  const Case cases[] = {
      {0.0, 0, 0x000000},
      {1.0, 0, 0x3FF000},
      {1.0, 1, 0x3FF0C3},       // the low byte of B49EC3 stays
      {36'000.5, 0, 0xD4F100},  // pattern 40E1 9410 0000 0000
  };
  for (const Case& c : cases) {
    RandomSource random;
    for (int i = 0; i < c.draws_before; ++i) random.next_random();
    random.reseed(c.seed);
    EXPECT_EQ(random.state(), c.state) << c.seed;
  }
  RandomSource random;
  random.reseed(0.0);
  // From state 0 the product vanishes, so the first draw is the bare increment.
  EXPECT_EQ(random.next_random(), 12'820'163 / two_to_24);
}

TEST(RandomSource, OtherDrawForms) {
  RandomSource random;
  float first = random.draw(1.0f);
  EXPECT_EQ(first, 11'837'123 / two_to_24);
  EXPECT_EQ(random.draw(0.0f), first);  // repeats without advancing
  EXPECT_EQ(random.state(), 11'837'123u);
  // -1.0f is the bytes 00 00 80 BF: the state becomes 0x800000 + 0xBF, then advances once.
  random.draw(-1.0f);
  std::uint32_t seeded = 0x80'00BF;
  EXPECT_EQ(random.state(), (seeded * 16'598'013ull + 12'820'163) % 16'777'216);
}

TEST(RandomSource, LargestStateGivesCarolFifteen) {
  float r = static_cast<float>(16'777'215 / two_to_24);
  EXPECT_FLOAT_EQ(r, 0.99999994f);
  // 0.99999994 * 15 is just under 15, so the floor is 14 and adding 1 gives 15; a draw scaled this
  // way cannot reach 16.
  EXPECT_EQ(round_to_integer(floor_value(static_cast<double>(r) * 15) + 1), 15);
}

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
  const std::pair<double, std::int32_t> rounding[] = {
      {2.5, 2},
      {-3.5, -4},
      {2'147'483'647.0, 2'147'483'647},
      {-2'147'483'648.5, -2'147'483'647 - 1},  // the tie goes to the even end of the range
      {70'000.4, 70'000},
  };
  for (auto [x, expected] : rounding) EXPECT_EQ(round_to_long_integer(x), expected) << x;
  // 2,147,483,647.5 is a tie whose even neighbour is 2,147,483,648, one past the range, so it
  // overflows although its whole part fits.
  for (double x :
       {2'147'483'647.5, -2'147'483'649.0, 1e12, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(support::failure_of([x] { round_to_long_integer(x); }),
              std::optional<std::uint16_t>(failure::overflow))
        << x;
  }
}

}  // namespace
}  // namespace host
