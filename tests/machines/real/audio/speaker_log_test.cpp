#include "machines/real/audio/speaker_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machines/real/audio/take_over_point.h"

namespace machines::real::audio {
namespace {

constexpr std::int64_t ms = 1'000'000;

constexpr SpeakerState off{false, 0};
constexpr SpeakerState on{true, 0};
constexpr SpeakerState c4{true, 4560};
constexpr SpeakerState d4{true, 4063};
constexpr SpeakerState rest{true, 18};  // the inaudible tone that plays rests

TEST(SpeakerLog, OnlyAnAudibleToneSounds) {
  EXPECT_FALSE(sounds(off));
  EXPECT_FALSE(sounds(on));
  EXPECT_FALSE(sounds(rest));
  EXPECT_FALSE(sounds({false, 4560}));
  EXPECT_TRUE(sounds(c4));
}

// A tune as the timer left it: the speaker on at 0, C at 2 ms, a rest at 300 ms, D at 340 ms,
// the same D again at 600 ms (the player gives each note its divisor), off at 900 ms.
SpeakerLog tune() {
  SpeakerLog log(2'000 * ms);
  log.restart(off);
  log.record(0, on);
  log.record(2 * ms, c4);
  log.record(300 * ms, rest);
  log.record(340 * ms, d4);
  log.record(600 * ms, d4);
  log.record(900 * ms, off);
  return log;
}

TEST(SpeakerLog, AnOnsetIsTheStartOfAToneThatSounds) {
  const SpeakerLog log = tune();
  struct Case {
    std::int64_t from;
    std::int64_t until;
    std::optional<std::int64_t> onset;
  };
  const Case cases[] = {
      {0, 1'000 * ms, 2 * ms},
      {2 * ms, 1'000 * ms, 2 * ms},
      {3 * ms, 1'000 * ms, 340 * ms},
      {3 * ms, 339 * ms, std::nullopt},
      // The same tone given again goes on: it is no new onset.
      {341 * ms, 1'000 * ms, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(log.first_onset_between(c.from, c.until), c.onset) << c.from << " to " << c.until;
  }
  EXPECT_EQ(log.state(), off);
}

TEST(SpeakerLog, ChangesOlderThanItKeepsFoldIntoTheFirstState) {
  SpeakerLog log(100 * ms);
  log.restart(off);
  log.record(0, on);
  log.record(2 * ms, c4);
  log.record(150 * ms, rest);
  // The onset at 2 ms is older than the kept 100 ms: C is where the kept changes start.
  EXPECT_EQ(log.first_state(), c4);
  ASSERT_EQ(log.changes().size(), 1U);
  EXPECT_EQ(log.changes()[0].at_nanoseconds, 150 * ms);
  EXPECT_EQ(log.first_onset_between(0, 150 * ms), std::nullopt);
}

TEST(TakeOverPoint, AFreshDeviceSoundsANoteThatHasJustBegunFromItsStart) {
  const SpeakerLog log = tune();
  struct Case {
    std::string what;
    std::int64_t now;
    bool fresh;
    std::int64_t point;
  };
  const Case cases[] = {
      {"the first note began 30 ms ago", 32 * ms, true, 2 * ms},
      {"it began 40 ms ago, the longest the music may be late", 42 * ms, true, 2 * ms},
      {"it began longer ago: the device joins it now", 43 * ms, true, 43 * ms},
      {"a note after a rest", 370 * ms, true, 340 * ms},
      {"a device back from a stall joins at once", 32 * ms, false, 32 * ms},
      {"nothing began lately", 1'000 * ms, true, 1'000 * ms},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(take_over_point(log, c.now, c.fresh, 40 * ms), c.point) << c.what;
  }
}

}  // namespace
}  // namespace machines::real::audio
