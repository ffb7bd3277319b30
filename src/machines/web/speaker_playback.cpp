/*
 * Queues the speaker's samples between the batches of changes that come in and the blocks that go
 * out. give() drives the stream with the changes and collect() moves its finished pieces to the
 * queue, giving each piece that starts a sound its wait in frames. fill() drains the queue, and
 * has the stream make more when the queue runs dry while the speaker is known to stay as it is.
 */
#include "machines/web/speaker_playback.h"

#include <algorithm>
#include <utility>

#include "platform/assertion.h"

namespace machines::web {
namespace {

// A sound is never placed later than this after its arrival, however its time reads: more than
// the machine ever runs ahead of the page.
constexpr platform::Cycles longest_wait_before_sound = platform::cycles_per_second * 2;

}  // namespace

SpeakerPlayback::SpeakerPlayback(int sample_rate_hz) : stream_(sample_rate_hz) {}

void SpeakerPlayback::give(std::span<const SpeakerChange> changes, platform::Cycles known_until,
                           bool then_unchanged, platform::Cycles page_now) {
  for (const SpeakerChange& change : changes) {
    switch (change.kind) {
      case SpeakerChange::Kind::switch_on:
        stream_.switch_on(change.at);
        break;
      case SpeakerChange::Kind::switch_off:
        stream_.switch_off(change.at);
        break;
      case SpeakerChange::Kind::divisor:
        stream_.set_divisor(change.at, change.divisor);
        break;
    }
  }
  stream_.render_to(known_until);
  then_unchanged_ = then_unchanged;
  // The time line's sample that plays about now is the one at the page's time.
  now_sample_ = devices::sound::SampleClock(stream_.sample_rate_hz()).samples_complete_at(page_now);
  collect();
}

void SpeakerPlayback::collect() {
  for (SpeakerStream::Piece& piece : stream_.take_pieces()) {
    std::int64_t silence = 0;
    if (next_starts_sound_) {
      const std::int64_t longest = devices::sound::SampleClock(stream_.sample_rate_hz())
                                       .samples_complete_at(longest_wait_before_sound);
      // At 48000 samples a second, a sound starting at sample 52800 when 48000 plays about now
      // waits 4800 frames, a tenth of a second. One whose time has passed starts at once.
      silence = std::clamp<std::int64_t>(piece.first_sample - now_sample_, 0, longest);
    }
    next_starts_sound_ = piece.then_silent;
    queue_.push_back({std::move(piece), silence});
  }
  // Died away: silence follows until the next change.
  if (stream_.settled()) {
    // The last piece may have been collected before the stream knew that silence followed, so it
    // is marked now. If it has been played already, the flag it left behind is cleared instead, or
    // fill() would count the silence as late.
    if (!queue_.empty()) queue_.back().piece.then_silent = true;
    if (queue_.empty()) more_coming_ = false;
    next_starts_sound_ = true;
  }
}

void SpeakerPlayback::add_part(int offset, int count, std::int64_t first_sample) {
  if (!parts_.empty()) {
    Part& last = parts_.back();
    // Joined only when the runs adjoin both in the block and on the time line; a jump in either
    // starts a new part.
    if (last.offset + last.count == offset && last.first_sample + last.count == first_sample) {
      last.count += count;
      return;
    }
  }
  parts_.push_back({offset, count, first_sample});
}

SpeakerPlayback::Filled SpeakerPlayback::fill(std::span<float> out) {
  parts_.clear();
  Filled filled;
  const int size = static_cast<int>(out.size());
  int done = 0;
  while (done < size) {
    if (queue_.empty()) {
      // Played on while nothing changes: the stream makes the sound as it is played.
      if (!then_unchanged_ || stream_.settled()) break;
      stream_.render_ahead(size - done);
      collect();
      // The samples made may all be the silence before a sound, which yields no piece; the block
      // then ends in silence instead of looping on.
      if (queue_.empty()) break;
      continue;
    }
    Queued& front = queue_.front();
    if (front.silence_before > 0) {
      const int count = static_cast<int>(std::min<std::int64_t>(front.silence_before, size - done));
      std::fill_n(out.begin() + done, count, 0.0F);
      // What does not fit in this block stays on the piece for the next one.
      front.silence_before -= count;
      done += count;
      continue;
    }
    const std::vector<float>& samples = front.piece.samples;
    const int count = static_cast<int>(std::min<std::size_t>(
        samples.size() - played_of_front_, static_cast<std::size_t>(size - done)));
    // The stream makes no empty pieces and a finished one is popped at once; a count of 0 would
    // keep this loop from ending.
    GREETING_ASSERT(count > 0, "a queued piece has samples left to play");
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(played_of_front_), count,
                out.begin() + done);
    add_part(done, count, front.piece.first_sample + static_cast<std::int64_t>(played_of_front_));
    played_of_front_ += static_cast<std::size_t>(count);
    done += count;
    playing_ = true;
    if (played_of_front_ == samples.size()) {
      // Read before the pop, which destroys the piece.
      more_coming_ = !front.piece.then_silent;
      queue_.pop_front();
      played_of_front_ = 0;
    }
  }
  // Silence and late frames count too, since the page's time runs on through them.
  now_sample_ += size;
  if (done < size) {
    std::fill(out.begin() + done, out.end(), 0.0F);
    // Running dry in mid-sound with changes still possible is lateness; otherwise the sound has
    // ended, reported once because `playing_` is cleared.
    if (more_coming_ && !then_unchanged_) {
      filled.late_frames = size - done;
    } else if (playing_) {
      playing_ = false;
      filled.fell_silent = true;
    }
  }
  filled.parts = parts_;
  return filled;
}

}  // namespace machines::web
