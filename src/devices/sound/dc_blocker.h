// The DC blocker: a first-order high-pass filter that takes the square wave's constant part out,
// so a speaker left high or low sinks back to silence, as a real speaker's sound does. It takes
// the wave's level at each sample and gives the sound.
#pragma once

#include <span>

namespace devices::sound {

class DcBlocker {
 public:
  explicit DcBlocker(int sample_rate_hz);

  // The sound of the next levels, one sample for each; `out` holds at least as many.
  void filter(std::span<const double> levels, std::span<float> out);
  // Whether its last input and output are both exactly 0: from a silence on, all it gives is 0.
  bool settled() const { return input_ == 0 && output_ == 0; }

 private:
  double pole_;
  double input_ = 0;
  double output_ = 0;
};

}  // namespace devices::sound
