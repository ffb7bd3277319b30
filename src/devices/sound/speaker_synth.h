// The PC speaker as a sound signal: the timer's square wave of 1,193,180 / divisor Hz, switched
// on and off, rendered at a sample rate without aliasing. Every edge of the wave, and every switch
// of the speaker, is placed at its exact cycle as a band-limited step, so notes begin and end on
// their tick to a small fraction of a sample and a 4 kHz tone carries no audible folded harmonics.
//
// Changes come in cycle order, each no earlier than changes_from(); samples are taken with
// render(). A driver renders the samples complete by a change's cycle, makes the change, and goes
// on. The output runs `delay_samples` behind the changes, the half-width of the edge, so that an
// edge can rise symmetrically around its instant.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "devices/sound/dc_blocker.h"
#include "devices/sound/sample_clock.h"
#include "devices/sound/step_kernel.h"
#include "platform/machine.h"

namespace devices::sound {

class SpeakerSynth {
 public:
  static constexpr int delay_samples = StepKernel::taps / 2;

  explicit SpeakerSynth(int sample_rate_hz);

  const SampleClock& clock() const { return clock_; }

  // The speaker switches on. The timer waits for its first divisor, so the wave starts afresh,
  // on its high half, when set_divisor() next comes.
  void switch_on(platform::Cycles at);
  void switch_off(platform::Cycles at);
  // The timer is given a new divisor (0 counts as 65,536, as the timer does). The wave keeps its
  // phase: it stays in the half it is in, at the same fraction of that half, so a change of note
  // never adds or drops an edge of its own. Divisors of tones above hearing give silence.
  void set_divisor(platform::Cycles at, std::uint16_t divisor);

  // The next out.size() samples.
  void render(std::span<float> out);
  // The same, as the wave's levels before the DC blocker: render() is this and the blocker. A
  // driver that takes the levels and filters them itself, on another thread say, gets the same
  // sound; the blocker here is then never used, and settled() asks only of the wave.
  void render_levels(std::span<double> out);
  // Steps over a silence up to `at` without making its samples, which would all be 0: the next
  // sample rendered is the first that a change at `at` can reach, and the sound from there is
  // what rendering all through the silence would have given. Only once settled().
  void skip_silence_to(platform::Cycles at);

  std::int64_t samples_rendered() const { return rendered_; }
  // A change given for an earlier cycle is made at this one.
  platform::Cycles changes_from() const { return edge_time_; }
  // Whether the speaker would be heard now: on, with a tone below the limit of hearing.
  bool sounding() const;
  // Whether the speaker is off and its sound has died away to exact silence: every sample from
  // here to the next change is 0, just as from a synthesiser newly made.
  bool settled() const;

 private:
  std::uint32_t half_length(int sign) const;
  bool audible(std::uint32_t divisor) const { return divisor >= lowest_audible_divisor_; }
  void advance_edges_to(platform::Cycles cycle);
  void skip_phase(platform::Cycles cycles);
  void settle_level(platform::Cycles at);
  void add_step(platform::Cycles at, std::int64_t height);
  void make_room_until(std::int64_t sample);

  SampleClock clock_;
  StepKernel kernel_;
  std::uint32_t lowest_audible_divisor_;

  // The wave, as it stands at edge_time_; every edge before it is already in pending_.
  bool on_ = false;
  std::uint32_t divisor_ = 0;          // 0: none given since the speaker switched on
  int sign_ = 1;                       // +1 on the high half of the wave, -1 on the low half
  platform::Cycles half_elapsed_ = 0;  // cycles of the current half already run
  platform::Cycles edge_time_ = 0;
  std::int64_t level_ = 0;  // in level units

  // The edges' rises not yet summed, in a ring: the rise of sample s is rises_[s & mask], for the
  // samples from rendered_ on, and every other entry is 0. They are whole level units, so the sum
  // is exact and the sound does not depend on how it is cut into buffers. The ring grows when an
  // edge lands further ahead than it holds.
  std::vector<std::int64_t> rises_;
  std::int64_t rises_until_ = 0;  // no rise is pending for this sample or any after it
  std::int64_t rendered_ = 0;
  std::int64_t sum_ = 0;
  DcBlocker dc_blocker_;
};

}  // namespace devices::sound
