// The tone player: the queue that `play` fills and a state machine advanced by the fast tick,
// which sounds each entry for its number of ticks, one after another without a gap, and stops
// itself when the queue runs dry.
#pragma once

#include <atomic>
#include <cstdint>

#include "music/tone_consumer.h"
#include "music/tone_queue.h"
#include "platform/machine.h"

namespace music {

// The timer's input clock; a tone sounds at this rate divided by its divisor.
inline constexpr std::uint32_t timer_clock_hz = 1'193'180;
// Silence is a tone too high to hear, floor(1,193,180 / 65,535), so the speaker stays on.
inline constexpr std::uint16_t silence_divisor = 18;
// The lowest pitch whose divisor fits the timer's 16 bits.
inline constexpr std::uint16_t lowest_tone_hz = 37;

// A duration unit plays as one and a half ticks.
std::uint16_t ticks_for_units(std::uint16_t units);
// The divisor of a pitch, silence for 0; a pitch from 1 to 36 hertz ends the run with
// "Illegal function call".
std::uint16_t divisor_for_frequency(std::uint16_t frequency);

// Shared by `play` and the tick. The two counters are atomic because `tones_busy` reads them
// without holding the tick off.
struct PlayerState {
  bool running = false;                         // the tick is active and the speaker on
  std::atomic<std::uint16_t> ticks_left{0};     // of the entry now sounding, 0 when none is
  std::atomic<std::uint16_t> notes_waiting{0};  // sounding-kind entries not yet started
  // Counts the ticks after which tones_busy() answered false. A sound card's callback runs a
  // buffer's ticks at once, ahead of their sound, so the moment the music came down to its last
  // note can be over before the waiting caller looks; the count keeps it.
  std::atomic<std::uint32_t> ticks_come_down{0};
};

class TonePlayer : public ToneConsumer {
 public:
  explicit TonePlayer(platform::Machine& machine) : machine_(machine) {}
  // The tick handler refers to this player, so it must not outlive it.
  ~TonePlayer() override;
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

  EnqueueAnswer enqueue_tone(platform::ToneKind kind, std::uint16_t frequency,
                             std::uint16_t units) override;
  void start_tones();
  // Drops whatever is queued or sounding and switches the speaker off.
  void stop_tones();
  // True while more than the last note waits to start, or the entry sounding has more than its
  // last tick to go.
  bool tones_busy() const;
  // Advances the player by one tick. It wakes the waiting caller when an entry started (so the
  // queue has room), the entry sounding reached its last tick (so tones_busy may have changed),
  // or the player stopped. The ticks after it that only count the entry down and leave it two or
  // more to go are quiet: tones_busy() answers the same whether they have run or not.
  platform::TickAnswer tone_tick();

  const PlayerState& state() const { return state_; }
  const ToneQueue& queue() const { return queue_; }

 private:
  // The tick's work: true when the waiting caller should look again.
  bool advance();
  void stop_player(platform::SpeakerEvent event);

  platform::Machine& machine_;
  ToneQueue queue_;
  PlayerState state_;
};

}  // namespace music
