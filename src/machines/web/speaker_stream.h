// The speaker's sound for the page: the band-limited synthesiser driven at the program's own
// cycles, its samples handed on in pieces, each with its place on the machine's time line
// (sample m is the instant m / rate seconds after the machine started), so the page sounds
// sample for sample what the simulator's recording of the same run holds.
//
// While the speaker is off and its sound has died away, no samples are made, however long the
// program waits: the next sound has the synthesiser step over the silence, and what it makes
// then is what it would have made rendering all through. The silence before a sound's first
// sample is left out, so that sound plays as soon as it arrives.
#pragma once

#include <cstdint>
#include <vector>

#include "devices/sound/speaker_synth.h"
#include "platform/machine.h"

namespace machines::web {

class SpeakerStream {
 public:
  struct Piece {
    std::int64_t first_sample = 0;
    std::vector<float> samples;
    // Silence follows: nothing comes until a later piece starts a sound afresh.
    bool then_silent = false;
  };

  explicit SpeakerStream(int sample_rate_hz);

  int sample_rate_hz() const { return synth_.clock().sample_rate_hz(); }

  // The speaker's changes, in cycle order, as the tone player makes them.
  void switch_on(platform::Cycles at);
  void switch_off(platform::Cycles at);
  void set_divisor(platform::Cycles at, std::uint16_t divisor);

  // Makes every sample that no change at `cycle` or later can touch any more.
  void render_to(platform::Cycles cycle);
  // Makes the next `samples` samples (fewer, if the sound dies away on the way), the speaker
  // staying as it is: for a sound played on while no change is known to be coming.
  void render_ahead(std::int64_t samples);

  // Whether the speaker is off and its sound has died away.
  bool settled() const { return synth_.settled(); }

  // The samples made since the last call, in pieces of unbroken time.
  std::vector<Piece> take_pieces();

 private:
  // Makes the samples before a change at `at`, stepping over the silence when it had settled.
  void prepare_change(platform::Cycles at);
  void make_samples_to(platform::Cycles cycle);

  devices::sound::SpeakerSynth synth_;
  bool starting_ = true;  // the silence before a sound's first sample is left out
  std::vector<Piece> pieces_;
};

}  // namespace machines::web
