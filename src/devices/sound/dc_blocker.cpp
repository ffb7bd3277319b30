#include "devices/sound/dc_blocker.h"

#include <cmath>
#include <numbers>

#include "devices/sound/speaker_tuning.h"
#include "platform/assertion.h"

namespace devices::sound {

namespace {

// Below this the fading output is taken as zero, so that long silences never sink into denormal
// numbers, which are slow on common processors.
constexpr double smallest_output = 1e-30;

}  // namespace

DcBlocker::DcBlocker(int sample_rate_hz)
    : pole_(std::exp(-2 * std::numbers::pi * dc_blocker_hz / sample_rate_hz)) {}

void DcBlocker::filter(std::span<const double> levels, std::span<float> out) {
  GREETING_ASSERT(out.size() >= levels.size(), "every level has room for its sample");
  double input = input_;
  double output = output_;
  const double pole = pole_;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    output = levels[i] - input + pole * output;
    input = levels[i];
    if (std::abs(output) < smallest_output) output = 0;
    out[i] = static_cast<float>(output);
  }
  input_ = input;
  output_ = output;
}

}  // namespace devices::sound
