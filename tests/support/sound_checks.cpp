#include "sound_checks.h"

#include <algorithm>
#include <cmath>

namespace devices::sound::testing {

double sample_position(platform::Cycles cycle, int sample_rate_hz) {
  return static_cast<double>(cycle) * sample_rate_hz /
         static_cast<double>(platform::cycles_per_second);
}

std::optional<double> crossing(std::span<const float> samples, std::size_t from, std::size_t to,
                               double level, bool rising) {
  to = std::min(to, samples.size());
  for (std::size_t i = from + 1; i < to; ++i) {
    const double before = samples[i - 1] - level;
    const double after = samples[i] - level;
    const bool crosses = rising ? (before < 0 && after >= 0) : (before > 0 && after <= 0);
    if (crosses) return static_cast<double>(i - 1) + before / (before - after);
  }
  return std::nullopt;
}

std::optional<double> edge_centre(std::span<const float> samples, double near) {
  const auto centre = static_cast<std::ptrdiff_t>(std::lround(near));
  constexpr std::ptrdiff_t reach = 24;  // beyond the band-limited edge's ringing
  constexpr std::ptrdiff_t beyond = 8;  // samples either side that show the slope of the plateaus
  if (centre < reach + beyond + 1 ||
      centre + reach + beyond >= static_cast<std::ptrdiff_t>(samples.size())) {
    return std::nullopt;
  }
  const auto rise = [&](std::ptrdiff_t n) {
    return static_cast<double>(samples[n]) - samples[n - 1];
  };
  // The plateaus either side slope a little (the DC blocker pulls them towards zero); that slope
  // is taken out before the edge is located.
  double slope_before = 0;
  double slope_after = 0;
  for (std::ptrdiff_t k = 1; k <= beyond; ++k) {
    slope_before += rise(centre - reach - k) / beyond;
    slope_after += rise(centre + reach + k) / beyond;
  }
  // The rise into sample n is the step's integral over the interval (n - 1, n], so the rises'
  // centre of mass lies half a sample after the edge's instant.
  double moment = 0;
  double height = 0;
  for (std::ptrdiff_t n = centre - reach; n <= centre + reach; ++n) {
    const double edge_rise = rise(n) - (n <= centre ? slope_before : slope_after);
    moment += static_cast<double>(n - centre) * edge_rise;
    height += edge_rise;
  }
  if (std::abs(height) < 1e-6) return std::nullopt;
  return static_cast<double>(centre) + moment / height - 0.5;
}

std::optional<std::pair<std::size_t, std::size_t>> loud_span(std::span<const float> samples,
                                                             std::size_t from, std::size_t to,
                                                             double level) {
  std::optional<std::pair<std::size_t, std::size_t>> span;
  for (std::size_t i = from; i < std::min(to, samples.size()); ++i) {
    if (std::abs(samples[i]) <= level) continue;
    if (!span) span.emplace(i, i);
    span->second = i;
  }
  return span;
}

double tone_frequency(std::span<const float> samples, std::size_t from, std::size_t to,
                      int sample_rate_hz) {
  std::optional<double> first;
  double last = 0;
  int periods = -1;
  std::size_t at = from;
  while (std::optional<double> next = crossing(samples, at, to, 0.0, true)) {
    if (!first) first = *next;
    last = *next;
    ++periods;
    at = static_cast<std::size_t>(*next) + 1;
  }
  if (periods <= 0) return 0;
  return periods * sample_rate_hz / (last - *first);
}

double peak_of(std::span<const float> samples) {
  double highest = 0;
  for (float sample : samples) highest = std::max(highest, std::abs(static_cast<double>(sample)));
  return highest;
}

}  // namespace devices::sound::testing
