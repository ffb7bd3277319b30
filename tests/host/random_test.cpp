/*
 * Pins the random number generator down to the bit. A draw advances a 24-bit state by a
 * multiplication and an addition modulo 2^24 and returns the state divided by 2^24. Reseeding
 * replaces only part of the state, so what follows also depends on earlier draws.
 */
#include "host/random.h"

#include <gtest/gtest.h>

#include <limits>

#include "host/rounding.h"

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

TEST(RandomSource, ReseedSetsTheMiddleSixteenBits) {
  struct Case {
    double seed;
    int draws_before;
    std::uint32_t state;
  };
  // The seed's leading words land in bits 8 to 23: for 36,000.5, 40E1 and 9410 combine to D4F1.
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
  // From state 0 the product vanishes and only the increment is left.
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
  // The ull factor forces 64-bit arithmetic, since the product is far beyond 32 bits.
  std::uint32_t seeded = 0x80'00BF;
  EXPECT_EQ(random.state(), (seeded * 16'598'013ull + 12'820'163) % 16'777'216);
}

TEST(RandomSource, LargestStateGivesCarolFifteen) {
  float r = static_cast<float>(16'777'215 / two_to_24);
  EXPECT_FLOAT_EQ(r, 0.99999994f);
  // The product is just under 15, so the floor is 14 and adding 1 cannot give 16.
  EXPECT_EQ(round_to_integer(floor_value(static_cast<double>(r) * 15) + 1), 15);
}

}  // namespace
}  // namespace host
