// The arithmetic of a relative figure move: the scale, then the rotation with its sub-pixel pen
// fraction.
#pragma once

#include <cstdint>

#include "screen/figure_state.h"
#include "screen/graphics_coordinates.h"

namespace screen {

struct FigureOffset {
  std::int16_t dx = 0;
  std::int16_t dy = 0;

  friend bool operator==(const FigureOffset&, const FigureOffset&) = default;
};

// Each value times scale / 4, the fraction dropped toward zero, wrapped to 16 bits; scale 0
// leaves the offset alone.
FigureOffset scaled_offset(FigureOffset offset, std::uint8_t scale);

// The step in pixels along one axis for an exact rotated distance, and that axis's new pen
// fraction. The distance is taken in 256ths of a pixel; the whole part is the step and the rest
// joins the fraction, whose overflow past a whole pixel adds one to the step.
struct AxisStep {
  int step = 0;
  std::uint8_t fraction = 0;

  friend bool operator==(const AxisStep&, const AxisStep&) = default;
};
AxisStep axis_step(float distance, std::uint8_t fraction);

// The rotated offset of a move once an angle has been set, in the state's single-precision
// factors.
float rotated_x(const FigureState& state, FigureOffset offset);
float rotated_y(const FigureState& state, FigureOffset offset);

}  // namespace screen
