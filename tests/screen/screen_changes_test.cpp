// What the screen service shows: every operation that changes the picture, in either mode, is in
// the next frame the machine shows, without any other change to carry it there.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string_view>

#include "screen_graphics_mode_support.h"
#include "text_test_support.h"

namespace screen {
namespace {

using testing::failure_of;
using testing::illegal_function_call;
using testing::ScreenOnMachine;

constexpr std::nullopt_t none = std::nullopt;

struct Change {
  std::string_view name;
  std::function<void(Screen&)> change;
};

// Runs `change` on a picture the machine has just shown, then lets the machine show what is
// pending: a new frame must come, and it must be the picture as it stands now.
void expect_shown_next(ScreenOnMachine& on, const Change& c) {
  SCOPED_TRACE(c.name);
  on.machine.present_pending();
  ASSERT_FALSE(on.screen.frame_changed());
  const std::size_t frames_before = on.machine.frames().size();
  c.change(on.screen);
  on.machine.present_pending();
  ASSERT_EQ(on.machine.frames().size(), frames_before + 1) << "the change was not shown";
  EXPECT_EQ(on.machine.frames().back().frame, on.screen.take_frame());
}

// A picture with something in every part: a filled viewport, a glyph on the grid, a pen away
// from the centre and the flag's colours.
void graphics_picture(Screen& screen) {
  screen.set_screen_mode(1, 0);
  screen.set_color(8, 0);
  screen.fill_box(0, 0, 319, 199, 1);
  screen.locate(3, 3);
  screen.print_text("A");
  screen.plot_point(20, 20, 2);
}

TEST(ScreenChanges, EveryGraphicsChangeShowsInTheNextFrame) {
  const Change changes[] = {
      {"remap_palette", [](Screen& s) { s.remap_palette(3, 7); }},
      {"remap_palette of attribute 0, which takes the border",
       [](Screen& s) { s.remap_palette(0, 4); }},
      {"set_color", [](Screen& s) { s.set_color(2); }},
      {"clear", [](Screen& s) { s.clear(); }},
      {"clear 1, the viewport alone", [](Screen& s) { s.clear(1); }},
      {"clear 2, the window", [](Screen& s) { s.clear(2); }},
      {"print_text", [](Screen& s) { s.print_text("B"); }},
      {"a line end at the foot, which scrolls the window",
       [](Screen& s) {
         s.locate(24, 1);
         s.line_end();
       }},
      {"plot_point", [](Screen& s) { s.plot_point(30, 30); }},
      {"plot_point outside the screen, which moves the pen",
       [](Screen& s) { s.plot_point(400, 400); }},
      {"fill_box", [](Screen& s) { s.fill_box(40, 40, 50, 50, 3); }},
      {"draw_line", [](Screen& s) { s.draw_line(0, 100, 319, 100); }},
      {"draw_figure", [](Screen& s) { s.draw_figure("BM100,100R10"); }},
      {"draw_figure C alone, which sets the drawing attribute",
       [](Screen& s) { s.draw_figure("C3"); }},
      {"a blank figure move, which moves the pen alone",
       [](Screen& s) { s.draw_figure("BM300,10"); }},
      {"paint_region", [](Screen& s) { s.paint_region(100, 100, 2, 3); }},
      {"paint_region outside the viewport, which moves the pen alone",
       [](Screen& s) { s.paint_region(400, 400, 1); }},
      {"a figure that fails after it drew",
       [](Screen& s) {
         EXPECT_EQ(failure_of([&] { s.draw_figure("BM10,10R20Z"); }), illegal_function_call);
       }},
  };
  for (const Change& c : changes) {
    ScreenOnMachine on;
    graphics_picture(on.screen);
    expect_shown_next(on, c);
  }
}

// A text screen with colours, a word and a remapped palette register.
void text_picture(Screen& screen) {
  screen.set_color(7, 1, 3);
  screen.clear();
  screen.locate(5, 5);
  screen.print_text("word");
  screen.remap_palette(2, 9);
}

TEST(ScreenChanges, EveryTextChangeShowsInTheNextFrame) {
  const Change changes[] = {
      {"remap_palette", [](Screen& s) { s.remap_palette(1, 63); }},
      {"remap_palette of attribute 0", [](Screen& s) { s.remap_palette(0, 7); }},
      {"set_color, which shows the border at once", [](Screen& s) { s.set_color(none, none, 4); }},
      {"clear", [](Screen& s) { s.clear(); }},
      {"clear 2, the window", [](Screen& s) { s.clear(2); }},
      {"locate", [](Screen& s) { s.locate(10, 10); }},
      {"print_text", [](Screen& s) { s.print_text("more"); }},
      {"line_end", [](Screen& s) { s.line_end(); }},
      {"show_cursor", [](Screen& s) { s.show_cursor(true); }},
      {"a program's character", [](Screen& s) { s.program_console().teletype('x'); }},
  };
  for (const Change& c : changes) {
    ScreenOnMachine on;
    text_picture(on.screen);
    expect_shown_next(on, c);
  }
}

}  // namespace
}  // namespace screen
