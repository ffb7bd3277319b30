/*
 * Picks the next step for the sound device from a snapshot and the current time, keeping nothing
 * between calls. The stage decides first; an open device is then tested for loss, for a stall or
 * missing calls, and last for silence.
 */
#include "machines/real/audio/device_keeping.h"

#include <algorithm>

namespace machines::real::audio {

namespace {

KeepingStep wait_until(std::optional<std::int64_t> at) {
  return {KeepingAction::wait, at};
}

// The earlier of two instants to look again at, either of which may be absent.
std::optional<std::int64_t> earlier(std::optional<std::int64_t> a, std::optional<std::int64_t> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

KeepingStep keep_open_device(const DeviceView& view, std::int64_t now, const KeepingTimes& times) {
  if (view.reported_lost) return {KeepingAction::close_lost, std::nullopt};
  // Since its last call, or since it opened when it has not called yet.
  const std::int64_t heard_from = view.last_call_nanoseconds.value_or(view.stage_since_nanoseconds);
  std::optional<std::int64_t> look_again;
  // Ownership is tested first, so a silent owner loses the ticks before it can be closed as gone.
  // The step asks for another look at once, when the device may be judged without them.
  if (view.owns_ticks) {
    // A stalled owner would keep the ticks, and the program, waiting: the timer takes them.
    if (now - heard_from > times.stall_nanoseconds) return {KeepingAction::take_back, now};
    // The test is strict, so it first holds one nanosecond past the limit: heard from at 100 with
    // a stall of 50, look again at 151.
    look_again = heard_from + times.stall_nanoseconds + 1;
  } else if (view.ticks_running) {
    const std::int64_t patience =
        view.last_call_nanoseconds ? times.gone_nanoseconds : times.first_call_nanoseconds;
    if (now - heard_from > patience) return {KeepingAction::close_lost, std::nullopt};
    look_again = heard_from + patience + 1;
  }
  if (!view.ticks_running && view.silent_since_nanoseconds) {
    const std::int64_t rest_at = *view.silent_since_nanoseconds + times.rest_nanoseconds;
    if (now >= rest_at) return {KeepingAction::close_resting, std::nullopt};
    // With the ticks stopped, a time is already set here only for a device that owns them; the
    // stall check must not be missed for a later rest.
    look_again = earlier(look_again, rest_at);
  }
  return wait_until(look_again);
}

}  // namespace

KeepingStep next_keeping_step(const DeviceView& view, std::int64_t now, const KeepingTimes& times) {
  switch (view.stage) {
    case DeviceStage::unopened:
      return view.music_expected ? KeepingStep{KeepingAction::open, std::nullopt}
                                 : wait_until(std::nullopt);
    case DeviceStage::resting:
      return view.ticks_running ? KeepingStep{KeepingAction::open, std::nullopt}
                                : wait_until(std::nullopt);
    case DeviceStage::lost: {
      if (!view.ticks_running) return wait_until(std::nullopt);
      // Counted from when the stage began, so music starting after the wait has run out opens the
      // device at once.
      const std::int64_t retry_at = view.stage_since_nanoseconds + times.retry_nanoseconds;
      if (now >= retry_at) return {KeepingAction::open, std::nullopt};
      return wait_until(retry_at);
    }
    case DeviceStage::open:
      return keep_open_device(view, now, times);
    case DeviceStage::opening:
    // A failed device has no way out here, even when ticks run.
    case DeviceStage::failed:
      break;
  }
  return wait_until(std::nullopt);
}

}  // namespace machines::real::audio
