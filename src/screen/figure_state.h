// The settings of the figure notation that last from one figure to the next: scale, angle and
// the rotation factors, and the two flags that a B or N leaves for the next move.
#pragma once

#include <cstdint>

namespace screen {

struct FigureState {
  // 0: relative moves are not scaled; 1 to 255: they are multiplied by scale / 4.
  std::uint8_t scale = 0;
  // While no angle has been set, moves are not rotated and leave the pen fraction alone.
  bool angle_set = false;
  int angle_degrees = 0;  // 0 to 360, anticlockwise on the screen
  // cos(angle), -sin(angle) x aspect and sin(angle) / aspect, in single precision.
  float cosine = 0;
  float minus_sine_times_aspect = 0;
  float sine_over_aspect = 0;
  bool blank_pending = false;  // the next move draws nothing
  bool keep_pending = false;   // the next move draws but leaves the pen where it was

  // Sets the angle and works out the rotation factors for pixels `aspect` as wide as high.
  void set_angle(int degrees, double aspect);

  friend bool operator==(const FigureState&, const FigureState&) = default;
};

}  // namespace screen
