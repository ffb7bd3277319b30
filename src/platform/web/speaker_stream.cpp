/*
 * Turns timed speaker changes into pieces of consecutive samples, with the silence between sounds
 * left out. Each change first renders up to its own cycle under the old setting and only then
 * reaches the synthesiser; the samples gather in pieces until the caller takes them.
 */
#include "platform/web/speaker_stream.h"

#include <span>
#include <utility>

namespace platform::web {

SpeakerStream::SpeakerStream(int sample_rate_hz) : synth_(sample_rate_hz) {}

void SpeakerStream::switch_on(Cycles at) {
  prepare_change(at);
  synth_.switch_on(at);
}

void SpeakerStream::switch_off(Cycles at) {
  prepare_change(at);
  synth_.switch_off(at);
}

void SpeakerStream::set_divisor(Cycles at, std::uint16_t divisor) {
  prepare_change(at);
  synth_.set_divisor(at, divisor);
}

void SpeakerStream::render_to(Cycles cycle) {
  if (!synth_.settled()) make_samples_to(cycle);
}

void SpeakerStream::prepare_change(Cycles at) {
  if (synth_.settled()) {
    starting_ = true;
    // The silent stretch is skipped before rendering, so no samples are made for it.
    synth_.skip_silence_to(at);
  }
  make_samples_to(at);
}

void SpeakerStream::make_samples_to(Cycles cycle) {
  const std::int64_t first = synth_.samples_rendered();
  const std::int64_t count = synth_.clock().samples_complete_at(cycle) - first;
  // A cycle that completes no further sample adds nothing.
  if (count <= 0) return;
  std::vector<float> made(static_cast<std::size_t>(count));
  synth_.render(made);
  // The synthesiser's output runs its delay behind the instants it stands for.
  const std::int64_t first_sample = first - sound::SpeakerSynth::delay_samples;
  for (std::size_t i = 0; i < made.size(); ++i) {
    emit(first_sample + static_cast<std::int64_t>(i), made[i]);
  }
}

void SpeakerStream::emit(std::int64_t sample, float value) {
  // Before the start of the time line, or a silence already left out.
  if (sample < emitted_end_) return;
  emitted_end_ = sample + 1;
  if (starting_) {
    // Leading zeros are dropped until the first sounding sample, which then opens the piece.
    if (value == 0) return;
    starting_ = false;
  }
  // A piece from sample 100 holding 50 samples takes only sample 150 next; a later one starts a
  // new piece.
  if (pieces_.empty() ||
      pieces_.back().first_sample + static_cast<std::int64_t>(pieces_.back().samples.size()) !=
          sample) {
    if (!pieces_.empty()) pieces_.back().then_silent = true;
    pieces_.push_back({sample, {}, false});
  }
  pieces_.back().samples.push_back(value);
}

std::vector<SpeakerStream::Piece> SpeakerStream::take_pieces() {
  // While leading zeros are still being dropped, the last piece is followed by silence even though
  // the synthesiser is unsettled.
  if (!pieces_.empty()) pieces_.back().then_silent = synth_.settled() || starting_;
  return std::exchange(pieces_, {});
}

}  // namespace platform::web
