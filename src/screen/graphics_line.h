// Lines on the graphics screen: clipping the two ends into the viewport, and the pixels of the
// clipped line.
#pragma once

#include <cstdlib>
#include <optional>

#include "screen/graphics_coordinates.h"

namespace screen {

// Two ends of a line in pixels. Clipping works on wider integers than the 16-bit coordinates so
// that the differences of far-off ends stay exact.
struct LineEnds {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;

  friend bool operator==(const LineEnds&, const LineEnds&) = default;
};

// Moves the ends of a line onto the viewport's edges until both lie inside it; nothing when the
// line misses the viewport. A line whose ends lie so far off that an intersection cannot be
// computed ends the run with "Overflow".
std::optional<LineEnds> clip_line(LineEnds line, const Viewport& viewport);

// Calls plot(x, y) for every pixel of the line, from the end with the smaller x. The minor axis
// steps as soon as the exact line has passed a quarter pixel beyond the middle between two rows
// (or columns), and both ends are always drawn, in either order of the ends.
template <typename Plot>
void trace_line(const LineEnds& line, Plot&& plot) {
  const bool first_starts = line.x1 <= line.x2;
  const int start_x = first_starts ? line.x1 : line.x2;
  const int start_y = first_starts ? line.y1 : line.y2;
  const int end_y = first_starts ? line.y2 : line.y1;
  const int dx = std::abs(line.x2 - line.x1);
  const int dy = std::abs(end_y - start_y);
  const int step_y = end_y < start_y ? -1 : 1;
  const bool x_major = dy < dx;
  const int major = x_major ? dx : dy;
  const int minor = x_major ? dy : dx;
  int x = start_x;
  int y = start_y;
  long long error = 4LL * minor - major;
  for (int k = 0; k <= major; ++k) {
    plot(x, y);
    if (error < 0) {
      error += 4LL * minor;
    } else {
      error += 4LL * (minor - major);
      if (x_major) {
        y += step_y;
      } else {
        ++x;
      }
    }
    if (x_major) {
      ++x;
    } else {
      y += step_y;
    }
  }
}

}  // namespace screen
