// The Canada Day screen drawn with the graphics screen's own operations, for the tests of the
// terminal's pictures: the greeting, the flag with its filled leaf, and the eleven lyric lines
// each character drawn into its cell as the screen service draws text in mode 1.
#pragma once

#include <cstdint>
#include <string_view>

#include "greeting/anthem_table.h"
#include "host/variables.h"
#include "platform/fonts/fonts.h"
#include "platform/frames.h"
#include "platform/sim/simulated_machine.h"
#include "screen/figure.h"
#include "screen/graphics_screen.h"
#include "screen/region_fill.h"

namespace platform::real::testing {

inline constexpr std::string_view greeting_text = "Happy Canada Day";
inline constexpr int greeting_row = 3;
inline constexpr int greeting_column = 13;
inline constexpr int first_lyric_row = 13;
inline constexpr int lyric_column = 2;

inline void draw_text(screen::GraphicsScreen& screen, int row, int column, std::string_view text) {
  for (char character : text) {
    screen.draw_glyph(row, column++, fonts::glyph_8x8(static_cast<std::uint8_t>(character)));
  }
}

inline void draw_flag(screen::GraphicsScreen& screen) {
  constexpr std::string_view leaf_texts[] = {
      "NR2U15M-14,+4M+3,-5M-10,-8M+4,-2M-2,-6",
      "M+5,+3M+2,-4F6M-3,-12M+6,+1M+4,-8 M+4,+8M+6,-1M-3,+12E6",
      "M+2,+4M+5,-3M-2,+6M+4,+2M-10,+8M+3,+5M-14,-4D15",
  };
  sim::SimulatedMachine machine{sim::SimConfig{}};
  host::Variables variables;
  const float x = 98;
  const float y = 90;
  screen.fill_box(x, y - 60, x + 30, y, 2, -1);
  screen.fill_box(x + 31, y - 60, x + 90, y, 3, -1);
  screen.fill_box(x + 91, y - 60, x + 120, y, 2, -1);
  screen.plot_point(157, 83, 2);
  for (std::string_view text : leaf_texts) screen::draw_figure(screen, machine, variables, text);
  screen::paint_region(screen, machine, 158, 60, 2, -1);
}

// The whole screen as it stands once the lyrics are printed and the music starts.
inline GraphicsFrame canada_day_frame() {
  screen::GraphicsScreen screen(DisplayClass::vga);
  screen.enter_mode(0, std::nullopt, std::nullopt);
  screen.set_color(8, 0);
  screen.remap_palette(3, 7);
  draw_text(screen, greeting_row, greeting_column, greeting_text);
  draw_flag(screen);
  for (std::size_t line = 0; line < greeting::anthem_table.size(); ++line) {
    draw_text(screen, first_lyric_row + static_cast<int>(line), lyric_column,
              greeting::anthem_table[line].lyric);
  }
  return screen.frame();
}

}  // namespace platform::real::testing
