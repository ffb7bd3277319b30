#include "machines/real/audio/speaker_log.h"

#include <algorithm>

#include "devices/sound/speaker_tuning.h"
#include "platform/machine.h"

namespace machines::real::audio {

namespace {

// The smallest divisor heard at any sample rate the device may grant: the limit of hearing.
constexpr double lowest_heard_divisor =
    static_cast<double>(platform::cycles_per_second) / devices::sound::audible_limit_hz;

}  // namespace

bool sounds(SpeakerState state) {
  return state.on && state.divisor != 0 && state.divisor >= lowest_heard_divisor;
}

SpeakerLog::SpeakerLog(std::int64_t kept_nanoseconds) : kept_nanoseconds_(kept_nanoseconds) {}

void SpeakerLog::restart(SpeakerState state) {
  first_ = state;
  changes_.clear();
}

void SpeakerLog::record(std::int64_t at_nanoseconds, SpeakerState state) {
  // What lies further back than the kept span can only count as where the kept changes start.
  const auto kept_from =
      std::find_if(changes_.begin(), changes_.end(), [&](const SpeakerChange& c) {
        return c.at_nanoseconds >= at_nanoseconds - kept_nanoseconds_;
      });
  if (kept_from != changes_.begin()) {
    first_ = std::prev(kept_from)->state;
    changes_.erase(changes_.begin(), kept_from);
  }
  changes_.push_back({at_nanoseconds, state});
}

std::optional<std::int64_t> SpeakerLog::first_onset_between(std::int64_t from_nanoseconds,
                                                            std::int64_t until_nanoseconds) const {
  SpeakerState before = first_;
  for (const SpeakerChange& change : changes_) {
    if (change.at_nanoseconds > until_nanoseconds) break;
    const bool onset =
        sounds(change.state) && (!sounds(before) || before.divisor != change.state.divisor);
    if (onset && change.at_nanoseconds >= from_nanoseconds) return change.at_nanoseconds;
    before = change.state;
  }
  return std::nullopt;
}

}  // namespace machines::real::audio
