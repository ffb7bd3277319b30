// Painting the area around a point: every pixel reachable from it by steps left, right, up and
// down without crossing a pixel of the border attribute takes the paint attribute. The fill
// works on horizontal runs, keeps a first-in first-out queue of the runs still to follow and
// never recurses. A run whose pixels were all of the paint attribute already is not followed
// further, so with a border unlike the paint a row already painted acts as a barrier.
#pragma once

#include <cstddef>

#include "platform/machine.h"
#include "screen/graphics_coordinates.h"
#include "screen/graphics_screen.h"

namespace screen {

// What one fill did with its queue, for measuring.
struct FillStatistics {
  std::size_t spans_queued = 0;
  std::size_t most_waiting = 0;  // the longest the queue ever was
  std::size_t spans_examined = 0;
};

// The fill as a program asks for it: the start point in single precision, paint -1 for the
// default attribute 3, border -1 for the same attribute as the paint. The pen moves to the start
// point even when it lies off screen, where nothing is painted and nothing fails. Ends the run
// with "Illegal function call" outside mode 1 and "Out of memory" when the queue finds no room.
FillStatistics paint_region(GraphicsScreen& screen, platform::Machine& machine, float x, float y,
                            int paint, int border);

// The fill from a pixel with attributes already reduced to 0 to 3, as the figure notation's P
// command asks for it; everything else as paint_region.
FillStatistics fill_region(GraphicsScreen& screen, platform::Machine& machine, PixelPoint start,
                           int paint_attribute, int border_attribute);

}  // namespace screen
