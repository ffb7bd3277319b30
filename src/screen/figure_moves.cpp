/*
 * Scaling works in integers; rotation works in single precision, and axis_step() then splits the
 * distance into whole pixels and a fraction the caller keeps for the next move, so that small
 * remainders add up instead of being lost.
 */
#include "screen/figure_moves.h"

#include <cmath>

#include "screen/graphics_coordinates.h"
#include "screen/graphics_tables.h"

namespace screen {

namespace {

// The product is wrapped only after the division: 20000 at scale 8 gives 40000, which wraps to
// -25536.
std::int16_t scaled(std::int16_t value, std::uint8_t scale) {
  // Integer division in C++ already drops the fraction toward zero: -5 / 4 is -1.
  return wrap_to_16_bits(static_cast<long long>(value) * scale / 4);
}

}  // namespace

FigureOffset scaled_offset(FigureOffset offset, std::uint8_t scale) {
  if (scale == 0) return offset;
  return FigureOffset{scaled(offset.dx, scale), scaled(offset.dy, scale)};
}

AxisStep axis_step(float distance, std::uint8_t fraction) {
  const auto fine_units = static_cast<long long>(std::nearbyint(distance * 256.0f));
  // Rounds down, so the rest is never negative. A distance of -0.5 is -128 units: step -1, rest
  // 128. With a fraction of 200 the rest becomes 328, which carries to step 0 and fraction 72.
  long long step = fine_units >= 0 ? fine_units / pen_fraction_one
                                   : -((-fine_units + pen_fraction_one - 1) / pen_fraction_one);
  long long rest = fraction + (fine_units - step * pen_fraction_one);
  if (rest >= pen_fraction_one) {
    ++step;
    rest -= pen_fraction_one;
  }
  return AxisStep{static_cast<int>(step), static_cast<std::uint8_t>(rest)};
}

float rotated_x(const FigureState& state, FigureOffset offset) {
  return static_cast<float>(offset.dx) * state.cosine +
         static_cast<float>(offset.dy) * state.sine_over_aspect;
}

float rotated_y(const FigureState& state, FigureOffset offset) {
  return static_cast<float>(offset.dy) * state.cosine +
         static_cast<float>(offset.dx) * state.minus_sine_times_aspect;
}

}  // namespace screen
