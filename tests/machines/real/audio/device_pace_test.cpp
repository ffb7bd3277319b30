/*
 * Checks how the sound's position is held to real time, and the conversions between nanoseconds
 * and cycles beneath it. An anchor ties one cycle to one instant; later positions are judged by
 * their distance from where real time says the sound should be. Judging only reports a wait or a
 * skip, and the skip has to be applied separately.
 */
#include "machines/real/audio/device_pace.h"

#include <gtest/gtest.h>

#include <string>

#include "machines/real/audio/music_time.h"

namespace machines::real::audio {
namespace {

using platform::Cycles;

constexpr std::int64_t ms = 1'000'000;

TEST(DevicePace, ADeviceWithinItsLimitsGoesOnAndOneBeyondThemIsBroughtBack) {
  DevicePace pace({.ahead = cycles_in(50 * ms), .behind = cycles_in(40 * ms)});
  // The sound at cycle 10,000 is due 2 s after the monotonic clock's start.
  pace.anchor(2'000 * ms, 10'000);
  struct Case {
    std::string what;
    std::int64_t now;
    Cycles position;
    PaceAction action;
  };
  // At 2,100 ms the sound should stand 100 ms past the anchor. At 160 ms it is 60 ahead, over the
  // limit of 50; at 50 ms it is 50 behind, over the limit of 40.
  const Case cases[] = {
      {"on time", 2'100 * ms, 10'000 + cycles_in(100 * ms), PaceAction::keep},
      {"ahead by its queue", 2'100 * ms, 10'000 + cycles_in(140 * ms), PaceAction::keep},
      {"a device without a clock", 2'100 * ms, 10'000 + cycles_in(160 * ms), PaceAction::wait},
      {"late within the margin", 2'100 * ms, 10'000 + cycles_in(70 * ms), PaceAction::keep},
      {"stalled beyond it", 2'100 * ms, 10'000 + cycles_in(50 * ms), PaceAction::catch_up},
  };
  for (const Case& c : cases) EXPECT_EQ(pace.judge(c.now, c.position).action, c.action) << c.what;

  // A wait lasts until the sound stands at its limit; a catch-up skips to real time.
  const PaceVerdict wait = pace.judge(2'100 * ms, 10'000 + cycles_in(160 * ms));
  // The tolerance of 1,000 ns covers the rounding to whole cycles of about 838 ns.
  EXPECT_NEAR(static_cast<double>(wait.wait_nanoseconds), 10.0 * ms, 1'000.0);
  const PaceVerdict skip = pace.judge(2'100 * ms, 10'000 + cycles_in(50 * ms));
  EXPECT_NEAR(static_cast<double>(skip.skip_cycles), static_cast<double>(cycles_in(50 * ms)), 2.0);
}

TEST(DevicePace, AfterASkipTheSameInstantsFallEarlierInTheSound) {
  DevicePace pace({.ahead = cycles_in(50 * ms), .behind = cycles_in(40 * ms)});
  pace.anchor(2'000 * ms, 10'000);
  EXPECT_EQ(pace.instant_of(10'000 + platform::cycles_per_second), 3'000 * ms);
  pace.skip(cycles_in(250 * ms));
  EXPECT_NEAR(static_cast<double>(
                  pace.instant_of(10'000 + platform::cycles_per_second - cycles_in(250 * ms))),
              3'000.0 * ms, 1'000.0);
  // 250 ms played and 250 ms skipped make up the 500 ms since the anchor, so the device is on
  // time.
  EXPECT_EQ(pace.judge(2'500 * ms, 10'000 + cycles_in(250 * ms)).action, PaceAction::keep);
}

TEST(MusicTime, ConversionsHoldOverHoursWithoutOverflow) {
  // Ten hours in nanoseconds times the cycles per second is about 4.3e19, more than 64 bits hold,
  // so multiplying first would overflow.
  const std::int64_t ten_hours = 36'000 * nanoseconds_per_second;
  EXPECT_EQ(cycles_in(ten_hours), 36'000 * platform::cycles_per_second);
  EXPECT_EQ(nanoseconds_in(36'000 * platform::cycles_per_second), ten_hours);
  // One cycle is 838.1 ns: each way rounds toward zero.
  EXPECT_EQ(nanoseconds_in(1), 838);
  EXPECT_EQ(cycles_in(838), 0);
  EXPECT_EQ(cycles_in(839), 1);
  // Rounding down instead of toward zero would give -2 here.
  EXPECT_EQ(cycles_in(-839), -1);
}

}  // namespace
}  // namespace machines::real::audio
