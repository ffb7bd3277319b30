// Small tools for the tests of the graphics screen, the fill and the figure notation.
#pragma once

#include <set>
#include <utility>

#include "../support/run_end_support.h"
#include "machines/sim/simulated_machine.h"
#include "platform/machine.h"
#include "screen/graphics_screen.h"

namespace screen::testing {

using support::failure_of;
using support::no_failure;
using support::raises_stack_failure;

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

inline PixelSet pixels_of(const GraphicsScreen& screen, int attribute) {
  PixelSet found;
  for (int y = 0; y < graphics_height; ++y) {
    for (int x = 0; x < graphics_width; ++x) {
      if (screen.pixel(x, y) == attribute) found.insert({x, y});
    }
  }
  return found;
}

// A simulated machine that lends the program this much working memory.
inline machines::sim::SimConfig with_memory(std::size_t bytes) {
  machines::sim::SimConfig config;
  config.memory_bytes = bytes;
  return config;
}

// A screen in mode 1 on a display with everything.
inline GraphicsScreen graphics_screen(
    platform::DisplayClass display = platform::DisplayClass::vga) {
  GraphicsScreen screen(display);
  screen.enter_mode(0, std::nullopt, std::nullopt);
  return screen;
}

}  // namespace screen::testing
