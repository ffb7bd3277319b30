#include "screen/graphics_line.h"

#include <bit>
#include <cstdint>

#include "host/run_end.h"

namespace screen {

namespace {

// The region bits of an end, in the order that chooses the edge to move it onto.
enum RegionBit : unsigned { left_of = 1, right_of = 2, above = 4, below = 8 };

unsigned region_bits(int x, int y, const Viewport& viewport) {
  unsigned bits = 0;
  if (x < viewport.left) bits |= left_of;
  if (x > viewport.right) bits |= right_of;
  if (y < viewport.top) bits |= above;
  if (y > viewport.bottom) bits |= below;
  return bits;
}

int significant_bits(std::int64_t value) {
  const auto magnitude = static_cast<std::uint64_t>(value < 0 ? -value : value);
  return static_cast<int>(std::bit_width(magnitude));
}

// dividend / divisor to the nearest integer, halves away from zero. The quotient must fit the
// 16-bit arithmetic of the drawing: a dividend with more than 14 significant bits more than its
// divisor cannot be divided there.
int rounded_quotient(std::int64_t dividend, std::int64_t divisor) {
  if (significant_bits(dividend) - significant_bits(divisor) > 14) {
    host::raise_failure(host::failure::overflow);
  }
  const bool negative = (dividend < 0) != (divisor < 0);
  const std::int64_t numerator = dividend < 0 ? -dividend : dividend;
  const std::int64_t denominator = divisor < 0 ? -divisor : divisor;
  const std::int64_t magnitude = (2 * numerator + denominator) / (2 * denominator);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

// Moves the end (xa, ya) along the line towards (xb, yb) onto the edge that `bit` names.
void move_onto_edge(int& xa, int& ya, int xb, int yb, unsigned bit, const Viewport& viewport) {
  if (bit == left_of || bit == right_of) {
    const int edge = bit == left_of ? viewport.left : viewport.right;
    ya += rounded_quotient(std::int64_t{yb - ya} * (edge - xa), xb - xa);
    xa = edge;
  } else {
    const int edge = bit == above ? viewport.top : viewport.bottom;
    xa += rounded_quotient(std::int64_t{xb - xa} * (edge - ya), yb - ya);
    ya = edge;
  }
}

}  // namespace

std::optional<LineEnds> clip_line(LineEnds line, const Viewport& viewport) {
  // Every move puts one end on an edge and keeps it between the two ends, so a bit once cleared
  // stays clear and the loop ends after at most four moves of each end.
  while (true) {
    const unsigned first_bits = region_bits(line.x1, line.y1, viewport);
    const unsigned second_bits = region_bits(line.x2, line.y2, viewport);
    if (first_bits == 0 && second_bits == 0) return line;
    if ((first_bits & second_bits) != 0) return std::nullopt;
    const bool move_second = second_bits != 0;
    const unsigned bits = move_second ? second_bits : first_bits;
    const unsigned bit = bits & (~bits + 1);  // the lowest set bit: left, right, above, below
    if (move_second) {
      move_onto_edge(line.x2, line.y2, line.x1, line.y1, bit, viewport);
    } else {
      move_onto_edge(line.x1, line.y1, line.x2, line.y2, bit, viewport);
    }
  }
}

}  // namespace screen
