// The constant data of the figure notation: the eight direction commands and the ranges of the
// numeric arguments.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace screen {

// One step of a direction command, for a count of 1.
struct DirectionStep {
  char letter;
  int dx;
  int dy;
};

inline constexpr std::array<DirectionStep, 8> direction_steps = {{
    {'U', 0, -1},   // up
    {'D', 0, 1},    // down
    {'L', -1, 0},   // left
    {'R', 1, 0},    // right
    {'E', 1, -1},   // up and right
    {'F', 1, 1},    // down and right
    {'G', -1, 1},   // down and left
    {'H', -1, -1},  // up and left
}};

constexpr std::optional<DirectionStep> direction_step(char letter) {
  for (const DirectionStep& step : direction_steps) {
    if (step.letter == letter) return step;
  }
  return std::nullopt;
}

struct FigureRange {
  int lowest;
  int highest;
  constexpr bool holds(int value) const { return value >= lowest && value <= highest; }
};

inline constexpr FigureRange quarter_turn_range{0, 3};  // A
inline constexpr FigureRange degree_range{-360, 360};   // TA
inline constexpr FigureRange scale_range{1, 255};       // S
inline constexpr int degrees_per_quarter_turn = 90;
inline constexpr int degrees_per_turn = 360;

// Counting the text given to draw_figure, this many texts may be open at once through X.
inline constexpr std::size_t most_open_figure_texts = 32;

}  // namespace screen
