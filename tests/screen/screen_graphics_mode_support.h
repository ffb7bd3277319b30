// Tools for the tests of the screen service in graphics mode: a service on a simulated machine,
// the frames it showed, and the cells of the graphics screen's character grid.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>
#include <utility>
#include <variant>

#include "devices/fonts/fonts.h"
#include "host/variables.h"
#include "machines/sim/simulated_machine.h"
#include "screen/screen.h"

namespace screen::testing {

inline machines::sim::SimConfig machine_with(platform::DisplayClass display, int text_width = 80) {
  machines::sim::SimConfig config;
  config.display = display;
  config.text_mode = {text_width, 1, 1, true};
  return config;
}

// One screen service on its own simulated machine.
struct ScreenOnMachine {
  explicit ScreenOnMachine(
      machines::sim::SimConfig config = machine_with(platform::DisplayClass::vga))
      : machine(std::move(config)), screen(machine, variables) {}

  // The frame the machine showed last; the test fails when it is not of the kind asked for.
  template <typename FrameKind>
  const FrameKind& last_shown() const {
    EXPECT_FALSE(machine.frames().empty());
    const FrameKind* frame = std::get_if<FrameKind>(&machine.frames().back().frame);
    EXPECT_NE(frame, nullptr);
    static const FrameKind none{};
    return frame ? *frame : none;
  }

  machines::sim::SimulatedMachine machine;
  host::Variables variables;
  Screen screen;
};

// Whether the 8 by 8 cell at (row, column) of the picture shows the glyph of `character`: its set
// bits in attribute 3, every other pixel in attribute 0.
inline bool cell_shows(const GraphicsScreen& graphics, int row, int column,
                       std::uint8_t character) {
  const auto glyph = devices::fonts::glyph_8x8(character);
  for (int line = 0; line < 8; ++line) {
    for (int bit = 0; bit < 8; ++bit) {
      const int expected = (glyph[line] >> (7 - bit)) & 1 ? 3 : 0;
      if (graphics.pixel((column - 1) * 8 + bit, (row - 1) * 8 + line) != expected) return false;
    }
  }
  return true;
}

// Whether `text` is shown from (row, column) on, one glyph cell per character.
inline bool cells_show(const GraphicsScreen& graphics, int row, int column, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!cell_shows(graphics, row, column + static_cast<int>(i),
                    static_cast<std::uint8_t>(text[i]))) {
      return false;
    }
  }
  return true;
}

// How many pixels of the picture have `attribute`.
inline int count_of(const GraphicsScreen& graphics, int attribute) {
  int count = 0;
  for (int y = 0; y < graphics_height; ++y) {
    for (int x = 0; x < graphics_width; ++x) count += graphics.pixel(x, y) == attribute;
  }
  return count;
}

}  // namespace screen::testing
