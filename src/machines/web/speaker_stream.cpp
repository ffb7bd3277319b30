/*
 * Renders the speaker's samples lazily and cuts them into pieces. Each change first has the
 * samples before it made with the speaker as it was, then reaches the synthesiser, so changes must
 * come in cycle order. Pieces gather until take_pieces() empties them.
 */
#include "machines/web/speaker_stream.h"

#include <algorithm>
#include <utility>

namespace machines::web {

SpeakerStream::SpeakerStream(int sample_rate_hz) : synth_(sample_rate_hz) {}

void SpeakerStream::switch_on(platform::Cycles at) {
  prepare_change(at);
  synth_.switch_on(at);
}

void SpeakerStream::switch_off(platform::Cycles at) {
  prepare_change(at);
  synth_.switch_off(at);
}

void SpeakerStream::set_divisor(platform::Cycles at, std::uint16_t divisor) {
  prepare_change(at);
  synth_.set_divisor(at, divisor);
}

void SpeakerStream::render_to(platform::Cycles cycle) {
  if (!synth_.settled()) make_samples_to(cycle);
}

void SpeakerStream::render_ahead(std::int64_t samples) {
  if (synth_.settled()) return;
  make_samples_to(synth_.clock().cycles_needed_for(synth_.samples_rendered() + samples));
}

void SpeakerStream::prepare_change(platform::Cycles at) {
  if (synth_.settled()) {
    starting_ = true;
    // Moves the synthesiser on without making the samples of the wait.
    synth_.skip_silence_to(at);
  }
  make_samples_to(at);
}

void SpeakerStream::make_samples_to(platform::Cycles cycle) {
  const std::int64_t first = synth_.samples_rendered();
  const std::int64_t count = synth_.clock().samples_complete_at(cycle) - first;
  // Nothing is due when two changes fall within the same sample.
  if (count <= 0) return;
  std::vector<float> made(static_cast<std::size_t>(count));
  synth_.render(made);
  // The synthesiser's output runs its delay behind the instants it stands for, so its first
  // samples fall before the start of the time line.
  std::int64_t first_sample = first - devices::sound::SpeakerSynth::delay_samples;
  // Were the delay 10 samples, the first 50 made would start at -10: ten are dropped and the piece
  // starts at 0.
  auto begin =
      made.begin() + static_cast<std::ptrdiff_t>(std::clamp<std::int64_t>(-first_sample, 0, count));
  if (starting_) begin = std::find_if(begin, made.end(), [](float value) { return value != 0; });
  // `starting_` stays set here, so the search for the first sound goes on in the next call.
  if (begin == made.end()) return;
  starting_ = false;
  first_sample += begin - made.begin();
  // A gap in the time line means silence was left out, so the piece before it is closed.
  if (pieces_.empty() ||
      pieces_.back().first_sample + static_cast<std::int64_t>(pieces_.back().samples.size()) !=
          first_sample) {
    if (!pieces_.empty()) pieces_.back().then_silent = true;
    pieces_.push_back({first_sample, {}, false});
  }
  pieces_.back().samples.insert(pieces_.back().samples.end(), begin, made.end());
}

std::vector<SpeakerStream::Piece> SpeakerStream::take_pieces() {
  // Settled only when taken: a sound still going on continues in a later piece.
  if (!pieces_.empty()) pieces_.back().then_silent = synth_.settled() || starting_;
  return std::exchange(pieces_, {});
}

}  // namespace machines::web
