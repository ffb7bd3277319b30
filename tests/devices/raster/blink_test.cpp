// The blink phase: 16 frames shown, 16 hidden, at 60 frames a second, from the machine's start.
#include "devices/raster/blink.h"

#include <gtest/gtest.h>

namespace devices::raster {
namespace {

// The first cycle of phase k: the least c with c >= k * 16 / 60 s.
platform::Cycles phase_start(platform::Cycles k) {
  return (k * 16 * platform::cycles_per_second + 59) / 60;
}

TEST(Blink, PhasesAlternateAtTheirExactBoundaries) {
  for (platform::Cycles k :
       {platform::Cycles{1}, platform::Cycles{2}, platform::Cycles{3}, platform::Cycles{7},
        platform::Cycles{1000}, platform::Cycles{123'456'789}}) {
    const platform::Cycles start = phase_start(k);
    const bool shown = k % 2 == 0;
    EXPECT_EQ(blink_visible_at(start), shown) << "phase " << k;
    EXPECT_EQ(blink_visible_at(start - 1), !shown) << "phase " << k;
    EXPECT_EQ(next_blink_change(start - 1), start) << "phase " << k;
    EXPECT_EQ(next_blink_change(start), phase_start(k + 1)) << "phase " << k;
  }
}

TEST(Blink, StartsShown) {
  EXPECT_TRUE(blink_visible_at(0));
  EXPECT_EQ(next_blink_change(0), phase_start(1));
}

TEST(Blink, RunsAtOnePointEightSevenFiveHertzWithoutDrift) {
  // A minute holds exactly 225 phases, and the last change falls on the minute itself.
  const platform::Cycles minute = 60 * platform::cycles_per_second;
  int changes = 0;
  platform::Cycles last_change = 0;
  for (platform::Cycles at = next_blink_change(0); at <= minute; at = next_blink_change(at)) {
    EXPECT_NE(blink_visible_at(at), blink_visible_at(at - 1));
    ++changes;
    last_change = at;
  }
  EXPECT_EQ(changes, 225);
  EXPECT_EQ(last_change, minute);
}

}  // namespace
}  // namespace devices::raster
