// Pictures for the tests of the terminal's pictures: the Canada Day screen as the greeting draws
// it, and the flag and text drawn with the graphics screen's own operations, each character into
// its cell as the screen service draws text in mode 1.
#pragma once

#include <cstdint>
#include <string_view>

#include "devices/fonts/fonts.h"
#include "greeting/anthem_table.h"
#include "greeting/canada_day.h"
#include "greeting/canada_day_layout.h"
#include "host/variables.h"
#include "machines/sim/simulated_machine.h"
#include "platform/frames.h"
#include "screen/figure.h"
#include "screen/graphics_screen.h"
#include "screen/region_fill.h"
#include "screen/screen.h"

namespace machines::real::testing {

inline constexpr std::string_view greeting_text = "Happy Canada Day";
inline constexpr int greeting_row = 3;
inline constexpr int greeting_column = 13;
inline constexpr int first_lyric_row = 13;
inline constexpr int lyric_column = 2;

inline void draw_text(screen::GraphicsScreen& screen, int row, int column, std::string_view text) {
  for (char character : text) {
    screen.draw_glyph(row, column++,
                      devices::fonts::glyph_8x8(static_cast<std::uint8_t>(character)));
  }
}

inline void draw_flag(screen::GraphicsScreen& screen) {
  sim::SimulatedMachine machine{sim::SimConfig{}};
  host::Variables variables;
  for (const greeting::FlagBand& band : greeting::flag_bands) {
    screen.fill_box(greeting::flag_x + band.x1_offset, greeting::flag_y + band.y1_offset,
                    greeting::flag_x + band.x2_offset, greeting::flag_y + band.y2_offset,
                    band.attribute, screen::solid_style);
  }
  screen.plot_point(greeting::flag_x + greeting::leaf_start_x_offset,
                    greeting::flag_y + greeting::leaf_start_y_offset, greeting::flag_red);
  for (std::string_view text : greeting::leaf_outline) {
    screen::draw_figure(screen, machine, variables, text);
  }
  screen::paint_region(screen, machine, greeting::flag_x + greeting::leaf_fill_x_offset,
                       greeting::flag_y + greeting::leaf_fill_y_offset, greeting::flag_red,
                       screen::border_same_as_paint);
}

// The whole screen as it stands once the lyrics are printed and the music starts, drawn by the
// greeting itself through the screen service.
inline platform::GraphicsFrame canada_day_frame() {
  sim::SimulatedMachine machine{sim::SimConfig{}};
  host::Variables variables;
  screen::Screen screen(machine, variables);
  greeting::draw_canada_day_picture(screen);
  return std::get<platform::GraphicsFrame>(screen.take_frame());
}

}  // namespace machines::real::testing
