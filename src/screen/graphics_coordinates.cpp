/*
 * Reduces coordinates by rounding and then wrapping, and attributes by masking and then a
 * fallback.
 */
#include "screen/graphics_coordinates.h"

#include "host/rounding.h"

namespace screen {

std::int16_t to_pixel(float value) {
  const std::int32_t whole = host::round_to_long_integer(static_cast<double>(value));
  // Far values wrap instead of clamping: 40000 becomes -25536.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(whole & 0xFFFF));
}

PixelPoint to_pixel(float x, float y) {
  const std::int16_t pixel_x = to_pixel(x);
  return PixelPoint{pixel_x, to_pixel(y)};
}

int drawing_attribute_for(int attribute) {
  const int low_bits = attribute & 0xFF;
  // -1 masks to 255 and so takes the default, while 256 masks to 0.
  return low_bits <= highest_attribute ? low_bits : default_drawing_attribute;
}

}  // namespace screen
