#include "screen/graphics_coordinates.h"

#include <cmath>

#include "host/run_end.h"

namespace screen {

std::int16_t to_pixel(float value) {
  // nearbyint rounds in the current mode, which is to the nearest with halves to even unless a
  // caller changed it; the program never does.
  const double rounded = std::nearbyint(static_cast<double>(value));
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
    host::raise_failure(host::failure::overflow);
  }
  const auto whole = static_cast<std::int64_t>(rounded);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(whole & 0xFFFF));
}

PixelPoint to_pixel(float x, float y) {
  const std::int16_t pixel_x = to_pixel(x);
  return PixelPoint{pixel_x, to_pixel(y)};
}

int drawing_attribute_for(int attribute) {
  const int low_bits = attribute & 0xFF;
  return low_bits <= highest_attribute ? low_bits : default_drawing_attribute;
}

}  // namespace screen
