/*
 * Checks the decision about what to do next with an audio device. The function under test gets a
 * snapshot of the device, the current time and a set of time limits, and returns an action with,
 * in some cases, the time at which to look again. Nothing is opened and no thread runs: small
 * helpers build the snapshots, and one table holds the expected step for each. Times are in
 * nanoseconds, written as multiples of a millisecond.
 */
#include "machines/real/audio/device_keeping.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace machines::real::audio {
namespace {

constexpr std::int64_t ms = 1'000'000;

// The limits are far enough apart that a case can pass one without reaching the next: a stall
// shows after 40 ms, but the device counts as gone only after 1,500 ms.
constexpr KeepingTimes times{.stall_nanoseconds = 40 * ms,
                             .gone_nanoseconds = 1'500 * ms,
                             .first_call_nanoseconds = 3'000 * ms,
                             .retry_nanoseconds = 500 * ms,
                             .rest_nanoseconds = 1'000 * ms};

// A device opened at 0 ms that called last at `last_call`.
DeviceView open_device(std::optional<std::int64_t> last_call, bool owns, bool ticks_running) {
  DeviceView view;
  view.stage = DeviceStage::open;
  // Empty means the device has opened but not called yet; its waiting time then runs from the
  // opening, and the longer first-call limit decides when it is lost.
  view.last_call_nanoseconds = last_call;
  view.owns_ticks = owns;
  view.music_expected = true;
  view.ticks_running = ticks_running;
  return view;
}

// For the stages without an open device: failed, opening, lost and resting. The retry delay counts
// from the time given here.
DeviceView closed(DeviceStage stage, std::int64_t since, bool ticks_running) {
  DeviceView view;
  view.stage = stage;
  view.stage_since_nanoseconds = since;
  view.music_expected = true;
  view.ticks_running = ticks_running;
  return view;
}

// Takes the view by value and returns the changed copy, so it can wrap another helper inside the
// table.
DeviceView with_silence_since(DeviceView view, std::int64_t since) {
  view.silent_since_nanoseconds = since;
  return view;
}

DeviceView reported_lost(DeviceView view) {
  view.reported_lost = true;
  return view;
}

struct Case {
  std::string what;
  DeviceView view;
  std::int64_t now;
  KeepingAction action;
  // Empty when the step names no time for another look.
  std::optional<std::int64_t> look_again;
};

TEST(DeviceKeeping, EachStageLeadsToItsStep) {
  DeviceView nothing_yet;
  DeviceView expected = nothing_yet;
  expected.music_expected = true;
  // The limits differ at their edge. Stall and loss need the limit to be passed, hence the extra
  // nanosecond: a last call at 100 ms gives 140 ms + 1. Retry and rest act on the limit itself, at
  // 500 ms and 2,200 ms. When two limits are pending, the earlier sets the next look: 2,040 ms + 1
  // comes before the rest at 2,200 ms. Taking the ticks back asks for another look at once, at the
  // current time.
  const Case cases[] = {
      {"no music, no device", nothing_yet, 0, KeepingAction::wait, std::nullopt},
      {"music expected opens", expected, 0, KeepingAction::open, std::nullopt},
      {"a failed first opening is final", closed(DeviceStage::failed, 0, true), 9'000 * ms,
       KeepingAction::wait, std::nullopt},
      {"an opening under way is waited for", closed(DeviceStage::opening, 0, true), 9'000 * ms,
       KeepingAction::wait, std::nullopt},
      {"a lost device is tried again after a while", closed(DeviceStage::lost, 0, true), 200 * ms,
       KeepingAction::wait, 500 * ms},
      {"and then opened", closed(DeviceStage::lost, 0, true), 500 * ms, KeepingAction::open,
       std::nullopt},
      {"but not while nothing plays", closed(DeviceStage::lost, 0, false), 9'000 * ms,
       KeepingAction::wait, std::nullopt},
      {"a resting device waits for the next note", closed(DeviceStage::resting, 0, false),
       9'000 * ms, KeepingAction::wait, std::nullopt},
      {"and opens with it", closed(DeviceStage::resting, 0, true), 9'000 * ms, KeepingAction::open,
       std::nullopt},
      {"an owner that calls keeps the ticks", open_device(100 * ms, true, true), 120 * ms,
       KeepingAction::wait, 140 * ms + 1},
      {"an owner that stalled gives them back", open_device(100 * ms, true, true), 141 * ms,
       KeepingAction::take_back, 141 * ms},
      {"even between tunes, so that the next start is not left waiting",
       open_device(100 * ms, true, false), 141 * ms, KeepingAction::take_back, 141 * ms},
      {"an owner that never called gives them back too", open_device(std::nullopt, true, true),
       41 * ms, KeepingAction::take_back, 41 * ms},
      {"a stalled device is given time to come back", open_device(100 * ms, false, true),
       1'000 * ms, KeepingAction::wait, 1'600 * ms + 1},
      {"then counts as dead", open_device(100 * ms, false, true), 1'601 * ms,
       KeepingAction::close_lost, std::nullopt},
      {"its first call may be slow", open_device(std::nullopt, false, true), 2'000 * ms,
       KeepingAction::wait, 3'000 * ms + 1},
      {"but not without end", open_device(std::nullopt, false, true), 3'001 * ms,
       KeepingAction::close_lost, std::nullopt},
      {"a silent one is not closed while nothing plays", open_device(100 * ms, false, false),
       9'000 * ms, KeepingAction::wait, std::nullopt},
      {"the library's word that it is lost", reported_lost(open_device(100 * ms, true, true)),
       101 * ms, KeepingAction::close_lost, std::nullopt},
      {"nothing sounding rests after a second",
       with_silence_since(open_device(2'000 * ms, true, false), 1'200 * ms), 2'020 * ms,
       KeepingAction::wait, 2'040 * ms + 1},
      {"a stalled one rests too",
       with_silence_since(open_device(1'000 * ms, false, false), 1'200 * ms), 2'020 * ms,
       KeepingAction::wait, 2'200 * ms},
      {"and closes then", with_silence_since(open_device(2'190 * ms, true, false), 1'200 * ms),
       2'200 * ms, KeepingAction::close_resting, std::nullopt},
      {"silence while the ticks run is a rest in the tune",
       with_silence_since(open_device(5'000 * ms, true, true), 1'200 * ms), 5'010 * ms,
       KeepingAction::wait, 5'040 * ms + 1},
  };
  for (const Case& c : cases) {
    const KeepingStep step = next_keeping_step(c.view, c.now, times);
    EXPECT_EQ(step.action, c.action) << c.what;
    // Checked as strictly as the action: a look set too late would delay the next step, and a
    // missing one could leave it undone.
    EXPECT_EQ(step.look_again_nanoseconds, c.look_again) << c.what;
  }
}

}  // namespace
}  // namespace machines::real::audio
