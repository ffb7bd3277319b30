// What the speaker was told while the timer kept the ticks, each change with the instant of the
// tick it came on, so that a device taking the ticks over knows what sounds now and can sound a
// note that has just begun from its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace machines::real::audio {

// The speaker as the program last set it.
struct SpeakerState {
  bool on = false;
  std::uint16_t divisor = 0;  // 0: none given since the speaker switched on

  friend bool operator==(const SpeakerState&, const SpeakerState&) = default;
};

// Whether the speaker would be heard: on, with a tone below the limit of hearing (the rests'
// 66 kHz tone is not).
bool sounds(SpeakerState state);

struct SpeakerChange {
  std::int64_t at_nanoseconds = 0;  // on the monotonic clock
  SpeakerState state;               // as it stands from then on
};

class SpeakerLog {
 public:
  // Only the changes of the last `kept_nanoseconds` are kept one by one; what came before is
  // folded into the state they started from.
  explicit SpeakerLog(std::int64_t kept_nanoseconds);

  // Starts afresh from `state`, as it stands now.
  void restart(SpeakerState state);
  // Changes come in the order of their instants.
  void record(std::int64_t at_nanoseconds, SpeakerState state);

  // The state before the first change kept, and the changes kept.
  SpeakerState first_state() const { return first_; }
  const std::vector<SpeakerChange>& changes() const { return changes_; }
  SpeakerState state() const { return changes_.empty() ? first_ : changes_.back().state; }

  // The earliest instant from `from` to `until` at which a sound began (the speaker started to
  // be heard, or changed to another tone while heard); nothing when none began then.
  std::optional<std::int64_t> first_onset_between(std::int64_t from_nanoseconds,
                                                  std::int64_t until_nanoseconds) const;

 private:
  std::int64_t kept_nanoseconds_;
  SpeakerState first_;
  std::vector<SpeakerChange> changes_;
};

}  // namespace machines::real::audio
