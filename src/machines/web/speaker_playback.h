// The speaker's sound as the page's audio thread plays it: the machine's changes come in now and
// then, each batch with how far the machine's time has gone, and the audio thread takes the
// samples a block at a time, as it plays them. The samples are made by the machine's own
// synthesiser (SpeakerStream), so they are, sample for sample, what the simulator records.
//
// A sound that starts after a silence is placed by the page's time it was sent at: it is heard
// as far after its arrival as its first change lies after that time, so that it sounds with the
// picture shown at the same moment. Should the blocks outrun the machine (the page kept from its
// turn for longer than the machine runs ahead), the frames played meanwhile are silence, counted
// as late, and the sound goes on from where it was.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "machines/web/speaker_change.h"
#include "machines/web/speaker_stream.h"
#include "platform/machine.h"

namespace machines::web {

class SpeakerPlayback {
 public:
  // A run of samples of the machine's time line in a block: `count` of them from `offset` in
  // the block, the first being sample `first_sample` of the time line.
  struct Part {
    int offset = 0;
    int count = 0;
    std::int64_t first_sample = 0;

    friend bool operator==(const Part&, const Part&) = default;
  };
  struct Filled {
    int late_frames = 0;       // frames of silence played while more sound was still to come
    bool fell_silent = false;  // the sound has ended, and nothing follows it yet
    std::span<const Part> parts;
  };

  explicit SpeakerPlayback(int sample_rate_hz);

  int sample_rate_hz() const { return stream_.sample_rate_hz(); }

  // The machine's changes, in cycle order; every change before `known_until` has been given;
  // with `then_unchanged` none comes until the next call. `page_now` is the page's time when
  // they were sent.
  void give(std::span<const SpeakerChange> changes, platform::Cycles known_until,
            bool then_unchanged, platform::Cycles page_now);

  // The next block to play; `parts` lasts until the next call.
  Filled fill(std::span<float> out);

 private:
  struct Queued {
    SpeakerStream::Piece piece;
    std::int64_t silence_before = 0;  // frames of silence played before the piece
  };
  // Takes the stream's new pieces into the queue.
  void collect();
  void add_part(int offset, int count, std::int64_t first_sample);

  SpeakerStream stream_;
  std::deque<Queued> queue_;
  std::size_t played_of_front_ = 0;  // samples of the front piece already played
  // The piece played last was not followed by silence: more of its sound is to come.
  bool more_coming_ = false;
  // The last piece collected was followed by silence, or none has been: the next starts a sound.
  bool next_starts_sound_ = true;
  bool then_unchanged_ = true;
  bool playing_ = false;  // since the last silence
  // The sample of the machine's time line that plays about now, by the page's time given last
  // and the frames played since.
  std::int64_t now_sample_ = 0;
  std::vector<Part> parts_;
};

}  // namespace machines::web
