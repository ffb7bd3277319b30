/*
 * Turns an angle in degrees into the three stored rotation factors, computed in double precision
 * and narrowed to float only when stored.
 */
#include "screen/figure_state.h"

#include <cmath>
#include <numbers>

namespace screen {

void FigureState::set_angle(int degrees, double aspect) {
  angle_set = true;
  angle_degrees = degrees;
  const double radians = degrees * std::numbers::pi / 180.0;
  const double sine = std::sin(radians);
  cosine = static_cast<float>(std::cos(radians));
  minus_sine_times_aspect = static_cast<float>(-sine * aspect);
  sine_over_aspect = static_cast<float>(sine / aspect);
}

}  // namespace screen
