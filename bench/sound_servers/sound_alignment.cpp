#include "sound_alignment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sound_servers {

namespace {

struct Span {
  std::int64_t from = 0;  // samples
  std::int64_t to = 0;
  std::int64_t length() const { return to - from; }
};

// The first and last loud samples (above half the swing); nothing in silence.
std::optional<Span> loud_span(Heard heard) {
  std::optional<Span> span;
  for (std::size_t i = 0; i < heard.sound.size(); ++i) {
    if (std::abs(heard.sound[i]) <= heard.amplitude / 2) continue;
    const auto at = static_cast<std::int64_t>(i);
    if (!span) span = Span{at, at};
    span->to = at;
  }
  return span;
}

// The recording's stretches of silence of a millisecond or more between `first` and `last`.
std::vector<Span> quiet_runs(std::span<const float> sound, std::int64_t first, std::int64_t last,
                             int rate, double level) {
  std::vector<Span> runs;
  std::int64_t begun = -1;
  for (std::int64_t i = first; i <= last; ++i) {
    const bool quiet = std::abs(sound[static_cast<std::size_t>(i)]) < level;
    if (quiet && begun < 0) begun = i;
    if (!quiet && begun >= 0) {
      if (i - begun >= rate / 1000) runs.push_back({begun, i});
      begun = -1;
    }
  }
  return runs;
}

// The walk through the recording's quiet runs from `offset` (recorded sample minus simulated
// sample): each run either is one of the simulator's rests, found within the lateness of the
// holes since the rest before, or a hole.
struct Walk {
  int rests_matched = 0;
  std::vector<std::int64_t> holes;  // their lengths
  std::int64_t offset = 0;
};

Walk walk(std::span<const Span> runs, const std::vector<Span>& rests, std::int64_t offset) {
  constexpr std::int64_t slack_samples = 3;
  Walk result;
  std::int64_t lateness = 0;
  for (const Span& run : runs) {
    const Span* found = nullptr;
    for (const Span& rest : rests) {
      const std::int64_t off_by = run.from - offset - rest.from;
      if (off_by >= -slack_samples - lateness && off_by <= slack_samples + lateness &&
          (found == nullptr || std::abs(off_by) < std::abs(run.from - offset - found->from))) {
        found = &rest;
      }
    }
    if (found != nullptr) {
      if (run.length() - found->length() > slack_samples) {
        result.holes.push_back(run.length() - found->length());
      }
      offset = run.to - found->to;
      ++result.rests_matched;
      lateness = 0;
    } else {
      result.holes.push_back(run.length());
      lateness += run.length();
    }
  }
  result.offset = offset;
  return result;
}

}  // namespace

std::optional<Alignment> align(Heard recorded, Heard simulated, int rate,
                               std::int64_t first_sample_nanoseconds,
                               std::int64_t run_started_nanoseconds) {
  const std::optional<Span> simulated_loud = loud_span(simulated);
  const std::optional<Span> recorded_loud = loud_span(recorded);
  if (!simulated_loud || !recorded_loud) return std::nullopt;
  const std::vector<Span> rests = quiet_runs(simulated.sound, simulated_loud->from,
                                             simulated_loud->to, rate, 0.05 * simulated.amplitude);
  const std::int64_t first = recorded_loud->from;
  const std::int64_t last = recorded_loud->to;
  const std::vector<Span> runs =
      quiet_runs(recorded.sound, first, last, rate, 0.05 * recorded.amplitude);
  if (rests.empty()) return std::nullopt;

  // The anchor: the first quiet run as long as a rest from which most of the next ten runs are
  // rests too; failing that, the one from which the most runs of the whole recording are.
  std::optional<std::pair<std::size_t, std::size_t>> anchor;  // run, rest
  for (std::size_t r = 0; r < std::min<std::size_t>(6, runs.size()) && !anchor; ++r) {
    int best = -1;
    for (std::size_t k = 0; k < std::min<std::size_t>(12, rests.size()); ++k) {
      if (std::abs(runs[r].length() - rests[k].length()) > 3) continue;
      const std::span<const Span> next(runs.data() + r, std::min<std::size_t>(10, runs.size() - r));
      const int matched = walk(next, rests, runs[r].to - rests[k].to).rests_matched;
      if (matched > best && matched >= std::min<int>(5, static_cast<int>(next.size()))) {
        best = matched;
        anchor = {r, k};
      }
    }
  }
  for (std::size_t r = 0; r < std::min<std::size_t>(40, runs.size()) && !anchor; ++r) {
    int best = 0;
    for (std::size_t k = 0; k < std::min<std::size_t>(12, rests.size()); ++k) {
      if (runs[r].length() < rests[k].length() - 3) continue;
      const std::span<const Span> rest_of(runs.data() + r, runs.size() - r);
      const int matched = walk(rest_of, rests, runs[r].to - rests[k].to).rests_matched;
      if (matched > best) {
        best = matched;
        anchor = {r, k};
      }
    }
  }
  if (!anchor) return std::nullopt;

  const auto [anchor_run, anchor_rest] = *anchor;
  const std::span<const Span> from_anchor(runs.data() + anchor_run, runs.size() - anchor_run);
  const Walk walked = walk(from_anchor, rests, runs[anchor_run].to - rests[anchor_rest].to);
  // Quiet runs before the anchor lie within the first note: holes.
  std::vector<std::int64_t> holes;
  std::int64_t before_anchor = 0;
  for (std::size_t r = 0; r < anchor_run; ++r) {
    holes.push_back(runs[r].length());
    before_anchor += runs[r].length();
  }
  holes.insert(holes.end(), walked.holes.begin(), walked.holes.end());
  // The first note's offset: the anchor's, taken back over the holes before it.
  const std::int64_t first_offset = runs[anchor_run].to - rests[anchor_rest].to - before_anchor;

  const double ms_per_sample = 1000.0 / rate;
  Alignment result;
  result.rests = static_cast<int>(rests.size());
  result.rests_matched = walked.rests_matched;
  result.holes = static_cast<int>(holes.size());
  for (std::int64_t hole : holes) {
    result.hole_milliseconds += static_cast<double>(hole) * ms_per_sample;
    result.longest_hole_milliseconds =
        std::max(result.longest_hole_milliseconds, static_cast<double>(hole) * ms_per_sample);
  }
  const std::int64_t heard_of_first = runs[anchor_run].from - first - before_anchor;
  const std::int64_t first_note = rests[anchor_rest].from - simulated_loud->from;
  result.first_note_short_milliseconds =
      static_cast<double>(first_note - heard_of_first) * ms_per_sample;
  result.tune_late_milliseconds =
      (static_cast<double>(first_sample_nanoseconds - run_started_nanoseconds) / 1e6) +
      static_cast<double>(first_offset) * ms_per_sample;
  result.drift_milliseconds =
      static_cast<double>(last - (simulated_loud->to + first_offset)) * ms_per_sample;
  return result;
}

}  // namespace sound_servers
