// The rule by which the sound device is kept: when it is opened, when the timer takes the ticks
// back from it, when it is closed because it died or because nothing sounds. Free of the audio
// library: it looks at what the device and the music are doing, and says what to do next and
// when to look again.
//
// - The device is opened when music first starts. One that fails to open on the first try
//   leaves the music to the timer for the run (there is no sound device here); one that was
//   open and went away is tried again every `retry` while music plays.
// - A device that owns the ticks and has not called for sound for `stall` gives them back to
//   the timer, which goes on from the very next tick in silence; the device takes them again
//   at its next callback.
// - A device that does not call while music plays (for `gone` once it has called, or for
//   `first_call` before its first callback), or that the audio library reports lost, is closed
//   and opened again.
// - A device with nothing to play (the ticks stopped, silent for `rest`) is closed, so that a
//   waiting program does not wake for it; the next note opens it again.
#pragma once

#include <cstdint>
#include <optional>

namespace machines::real::audio {

enum class DeviceStage {
  unopened,  // none tried yet in this run
  opening,   // an opening is under way
  open,
  failed,   // the first opening failed: the timer keeps the music for the run
  lost,     // one was open and went away, or an opening after that failed
  resting,  // closed because nothing sounded
};

struct DeviceView {
  DeviceStage stage = DeviceStage::unopened;
  std::int64_t stage_since_nanoseconds = 0;  // when the stage began: an opening, a failure
  // An open device:
  bool reported_lost = false;  // the audio library says it is gone
  bool owns_ticks = false;
  std::optional<std::int64_t> last_call_nanoseconds;  // its last call for sound
  // The music:
  bool music_expected = false;  // ticks have started in this run
  bool ticks_running = false;
  std::optional<std::int64_t> silent_since_nanoseconds;  // nothing has sounded since
};

struct KeepingTimes {
  std::int64_t stall_nanoseconds = 0;
  std::int64_t gone_nanoseconds = 0;
  std::int64_t first_call_nanoseconds = 0;
  std::int64_t retry_nanoseconds = 0;
  std::int64_t rest_nanoseconds = 0;
};

enum class KeepingAction { wait, open, take_back, close_lost, close_resting };

struct KeepingStep {
  KeepingAction action = KeepingAction::wait;
  // When to look again if nothing else changes: never, when empty.
  std::optional<std::int64_t> look_again_nanoseconds;
};

KeepingStep next_keeping_step(const DeviceView& view, std::int64_t now_nanoseconds,
                              const KeepingTimes& times);

}  // namespace machines::real::audio
