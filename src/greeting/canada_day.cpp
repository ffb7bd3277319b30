/*
 * Shows the flag, the greeting and the anthem's words on the graphics screen, plays the melody,
 * and returns to the text screen. One table supplies both words and music, but it is walked twice:
 * once to print and once to play.
 */
#include "greeting/canada_day.h"

#include "greeting/anthem_table.h"
#include "greeting/canada_day_layout.h"

namespace greeting {

namespace {

void draw_flag(screen::Screen& screen) {
  // The bands come first because the leaf lies over the middle one, and a filled box drawn later
  // would cover it.
  for (const FlagBand& band : flag_bands) {
    screen.fill_box(flag_x + band.x1_offset, flag_y + band.y1_offset, flag_x + band.x2_offset,
                    flag_y + band.y2_offset, band.attribute, screen::solid_style);
  }
  screen.plot_point(flag_x + leaf_start_x_offset, flag_y + leaf_start_y_offset, flag_red);
  for (std::string_view text : leaf_outline) screen.draw_figure(text);
  // The outline must be complete by now, since red is all that stops the fill.
  screen.paint_region(flag_x + leaf_fill_x_offset, flag_y + leaf_fill_y_offset, flag_red,
                      screen::border_same_as_paint);
}

}  // namespace

void draw_canada_day_picture(screen::Screen& screen) {
  screen.set_screen_mode(screen::graphics_mode, screen::colour_on);
  screen.set_color(picture_background, screen::palette_green_red_brown);
  screen.remap_palette(flag_white, flag_white_colour);
  screen.locate(greeting_row, greeting_column);
  screen.print_text(canada_day_greeting, true);
  draw_flag(screen);

  // The loop increments before placing each line, so the eleven lines land on rows 13 to 23.
  int row = lyrics_row_before_first;
  for (const AnthemRow& line : anthem_table) {
    screen.locate(++row, lyrics_column);
    screen.print_text(line.lyric, true);
  }
}

void show_canada_day(System& system) {
  screen::Screen& screen = system.screen;
  // Every line is on screen before the music starts; the phrases then join without a gap, and
  // the closing note sounds on into the pause.
  draw_canada_day_picture(screen);
  for (const AnthemRow& line : anthem_table) system.music.play(line.melody);
  system.clock.pause(1);

  screen.set_screen_mode(screen::text_mode);
  screen.set_color(after_foreground, after_background, after_border);
}

}  // namespace greeting
