/*
 * Turns requested tones into timed entries and plays them from the machine's tick. Requests enter
 * through enqueue_tone, which converts units and hertz to ticks and a divisor; start_tones then
 * hooks up the tick, and each tone_tick counts down the current entry or takes the next. The
 * caller and the tick share the queue and the counters, so changes from the caller's side are made
 * under a TickGuard. Once stopped, by the caller or by an empty queue, the player needs
 * start_tones again.
 */
#include "music/tone_player.h"

#include <algorithm>

#include "host/run_end.h"

namespace music {

// Half a tick is dropped, so 3 units give 4 ticks; from 43,691 units on the result stays at 65,535
// instead of wrapping.
std::uint16_t ticks_for_units(std::uint16_t units) {
  const std::uint32_t ticks = std::uint32_t{units} + units / 2u;
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(ticks, 65535));
}

namespace {

// The ticks that will lower ticks_left from `left` and leave it at 2 or more.
std::uint16_t quiet_ticks_after(std::uint16_t left) {
  // With 5 ticks left, 3 are quiet and leave 2; the next one reaches 1 and must wake the caller.
  return left > 2 ? static_cast<std::uint16_t>(left - 2) : std::uint16_t{0};
}

}  // namespace

std::uint16_t divisor_for_frequency(std::uint16_t frequency) {
  if (frequency == 0) return silence_divisor;
  if (frequency < lowest_tone_hz) host::raise_failure(host::failure::illegal_function_call);
  // The fraction is dropped: 440 Hz gives 2711.
  return static_cast<std::uint16_t>(timer_clock_hz / frequency);
}

TonePlayer::~TonePlayer() {
  if (state_.running) machine_.stop_ticks();
}

EnqueueAnswer TonePlayer::enqueue_tone(platform::ToneKind kind, std::uint16_t frequency,
                                       std::uint16_t units) {
  {
    // The hold can end before the conversion because the tick only removes entries, so the room
    // found here remains.
    platform::TickGuard hold(machine_);
    if (queue_.full()) return EnqueueAnswer::full;
  }
  // The remainder of a note is silent whatever pitch it names.
  const bool sounding = kind == platform::ToneKind::sounding;
  const ToneEntry entry{kind, ticks_for_units(units),
                        divisor_for_frequency(sounding ? frequency : 0)};
  platform::TickGuard hold(machine_);
  queue_.append(entry);
  if (sounding) ++state_.notes_waiting;
  return EnqueueAnswer::accepted;
}

void TonePlayer::start_tones() {
  platform::TickGuard hold(machine_);
  if (state_.running) return;
  state_.running = true;
  machine_.start_ticks([this] { return tone_tick(); });
  machine_.speaker(platform::SpeakerEvent::start);
}

void TonePlayer::stop_tones() {
  platform::TickGuard hold(machine_);
  if (state_.running) {
    // A player started on an empty queue has nothing to cut off.
    const bool sound_left = !queue_.empty() || state_.ticks_left > 0;
    stop_player(sound_left ? platform::SpeakerEvent::cut : platform::SpeakerEvent::end);
  } else {
    queue_.clear();
    state_.ticks_left = 0;
    state_.notes_waiting = 0;
  }
}

bool TonePlayer::tones_busy() const {
  // The OR reaches 2 only if one counter does: one note waiting and one tick left give 1, not
  // busy.
  return (state_.notes_waiting.load() | state_.ticks_left.load()) >= 2;
}

platform::TickAnswer TonePlayer::tone_tick() {
  if (!state_.running) return false;
  const bool wake = advance();
  if (!tones_busy()) ++state_.ticks_come_down;
  return {wake, state_.running ? quiet_ticks_after(state_.ticks_left) : std::uint16_t{0}};
}

bool TonePlayer::advance() {
  if (state_.ticks_left > 0) {
    const std::uint16_t left = --state_.ticks_left;
    // At 0 the code falls through, so the next entry starts within this same tick.
    if (left > 0) return left == 1;
  }
  if (queue_.empty()) {
    stop_player(platform::SpeakerEvent::end);
    return true;
  }
  const ToneEntry entry = queue_.take();
  if (entry.kind == platform::ToneKind::sounding) --state_.notes_waiting;
  state_.ticks_left = entry.ticks;
  machine_.sound(entry.kind, entry.ticks, entry.divisor);
  return true;
}

// Runs with the tick held off or from the tick itself, which may stop its own ticks.
void TonePlayer::stop_player(platform::SpeakerEvent event) {
  state_.running = false;
  state_.ticks_left = 0;
  state_.notes_waiting = 0;
  queue_.clear();
  machine_.speaker(event);
  machine_.stop_ticks();
}

}  // namespace music
