// How the values callers hand the graphics screen become pixels and attributes.
#pragma once

#include <cstdint>

#include "screen/graphics_tables.h"

namespace screen {

// A pixel position; it may lie far outside the screen.
struct PixelPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;

  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The clipping rectangle of all drawing, edges included.
struct Viewport {
  int left = 0;
  int top = 0;
  int right = graphics_width - 1;
  int bottom = graphics_height - 1;

  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// A single-precision coordinate as a pixel coordinate: the nearest integer, halves to the even
// neighbour, kept to its low 16 bits as a signed value. A value beyond the 32-bit range (or not a
// number at all) ends the run with "Overflow".
std::int16_t to_pixel(float value);

// The low 16 bits of a value as a signed 16-bit number: how the figure notation's numbers and
// pen arithmetic wrap.
constexpr std::int16_t wrap_to_16_bits(long long value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}
PixelPoint to_pixel(float x, float y);

// The attribute that an operation given `attribute` draws in: -1 is the default 3, 0 to 3 are
// themselves, 4 to 255 act as 3. Only the low eight bits are looked at.
int drawing_attribute_for(int attribute);

}  // namespace screen
