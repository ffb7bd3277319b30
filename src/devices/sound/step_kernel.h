// The band-limited step that places an edge of the square wave between two samples. The wave is
// built from its edges: each edge adds this step's sample-to-sample rises, scaled by the edge's
// height, into a buffer that the synthesiser sums up, so the running sum follows a band-limited
// step centred on the edge's exact instant.
#pragma once

#include <cstdint>
#include <vector>

#include "devices/sound/speaker_tuning.h"

namespace devices::sound {

class StepKernel {
 public:
  static constexpr int taps = edge_taps;
  static constexpr int phases = edge_phases;
  // The tallest edge rises: a share of it, rounded, always fits in 32 bits.
  static constexpr std::int64_t max_height = std::int64_t{1} << 30;

  // `cutoff_fraction` is the cut-off frequency over the sample rate.
  explicit StepKernel(double cutoff_fraction);

  // The rises for an edge `fraction` (0 to 1) of a sample after a whole sample w, delayed by half
  // the kernel's span: rise j lands on sample w + 1 + j. Adjacent tabulated phases are blended,
  // which keeps the edge's timing accurate far below 1/256 sample. The rises are whole numbers
  // that add up to exactly `height`, so a running sum of them never drifts from the wave's level.
  void rises(double fraction, std::int64_t height, std::int64_t* out) const;

 private:
  const double* row(int phase) const { return &table_[static_cast<std::size_t>(phase) * taps]; }

  std::vector<double> table_;  // phases + 1 rows of taps, each row adding up to 1
};

}  // namespace devices::sound
