// The screen service in graphics mode: text on the 40 by 25 grid of glyph cells with the printing
// rules of the text screen, clearing, the cursor, the colours, and the drawing operations with
// their left-out arguments, all through the service.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "screen_graphics_mode_support.h"
#include "text_test_support.h"

namespace screen {
namespace {

using platform::DisplayClass;
using platform::GraphicsFrame;
using testing::cell_shows;
using testing::cells_show;
using testing::count_of;
using testing::failure_of;
using testing::illegal_function_call;
using testing::machine_with;
using testing::ScreenOnMachine;

constexpr std::nullopt_t none = std::nullopt;

// A screen service switched into mode 1 on a VGA display.
struct GraphicsOnMachine : ScreenOnMachine {
  // The base builds machine and screen first, so the body can already use the screen. A test that
  // needs another display or redirected output passes its own finished configuration.
  explicit GraphicsOnMachine(machines::sim::SimConfig config = machine_with(DisplayClass::vga))
      : ScreenOnMachine(std::move(config)) {
    // Each test therefore starts in mode 1 with an empty picture, background 0 and the cursor at
    // row 1, column 1. Some tests print or draw at once and rely on this.
    screen.set_screen_mode(1, 0);
  }
  const GraphicsScreen& graphics() const { return screen.graphics(); }
};

// Filling the picture with 2 first lets the cell be checked by counting: the glyph is drawn in 3
// and its background in 0, so pixels of those values come from the one printed character and must
// add up to 8 * 8 = 64.
TEST(ScreenGraphicsText, ACharacterWipesItsWholeCellAndMovesOneColumn) {
  GraphicsOnMachine on;
  on.screen.fill_box(0, 0, 319, 199, 2);
  on.screen.locate(3, 13);
  on.screen.print_text("H");
  EXPECT_TRUE(cell_shows(on.graphics(), 3, 13, 'H'));
  // The glyph has pixels of its own, and the rest of its cell is background now.
  EXPECT_GT(count_of(on.graphics(), 3), 0);
  EXPECT_EQ(count_of(on.graphics(), 3) + count_of(on.graphics(), 0), 64);
  EXPECT_EQ(on.screen.graphics_cursor(), (CursorPosition{3, 14}));
  EXPECT_EQ(on.screen.cursor_column(), 14);
  // Printing does not move the pen or change the drawing attribute.
  EXPECT_EQ(on.graphics().pen(), (PixelPoint{319, 199}));
  EXPECT_EQ(on.graphics().drawing_attribute(), 2);
}

// Scans the whole picture after one character, to catch a glyph that is shifted or spills over.
// Rows and columns count from 1 and pixels from 0: row 3, column 13 covers x 96 to 103 and y 16 to
// 23.
TEST(ScreenGraphicsText, EachCellLiesOnItsEightByEightSquare) {
  struct Case {
    int row, column;
  };
  for (const Case& c : {Case{1, 1}, Case{3, 13}, Case{13, 2}, Case{25, 40}, Case{24, 1}}) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    GraphicsOnMachine on;
    on.screen.locate(c.row, c.column);
    on.screen.print_text("#");
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inside = x / 8 == c.column - 1 && y / 8 == c.row - 1;
        if (!inside) {
          // Stops the whole test at the first stray pixel, since a misplaced glyph could otherwise
          // report a long run of failures.
          ASSERT_EQ(on.graphics().pixel(x, y), 0) << x << "," << y;
        }
      }
    }
    EXPECT_TRUE(cell_shows(on.graphics(), c.row, c.column, '#'));
    EXPECT_GT(count_of(on.graphics(), 3), 0);
  }
}

// An item that would run past column 40 moves whole to the next line if it fits there. Eight
// characters from column 35 would need column 42, so they go to row 6 and leave the cursor in
// column 9.
TEST(ScreenGraphicsText, PrintingRulesOnTheFortyColumnGrid) {
  struct Case {
    std::string_view name;
    int row, column;
    std::string text;
    bool line_end;
    int text_row, text_column;  // where the text is then found
    CursorPosition cursor;
  };
  const std::string longest(37, 'w');
  // An expected column of 41 means a full line whose break is still pending. Ten characters from
  // column 31 leave {7, 41}; a line end then uses up that break and gives {8, 1}, not row 9.
  const Case cases[] = {
      {"a 37-character line from column 2 ends in column 38", 13, 2, longest, true, 13, 2, {14, 1}},
      {"an item that does not fit starts the next line", 5, 35, "too long", false, 6, 1, {6, 9}},
      {"text ending in column 40 leaves the line full", 7, 31, "0123456789", false, 7, 31, {7, 41}},
      {"a full line and a line end go down one row", 7, 31, "0123456789", true, 7, 31, {8, 1}},
      {"the integer format", 9, 1, " 5 ", false, 9, 1, {9, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicsOnMachine on;
    on.screen.locate(c.row, c.column);
    // The name selects the call, so this string and the one in the table must stay the same for
    // print_integer to run.
    if (c.name == "the integer format") {
      on.screen.print_integer(5);
    } else {
      on.screen.print_text(c.text, c.line_end);
    }
    EXPECT_TRUE(cells_show(on.graphics(), c.text_row, c.text_column, c.text));
    EXPECT_EQ(on.screen.graphics_cursor(), c.cursor);
  }
}

// On a full line the reported column differs from the stored one: the stored cursor stands at 41,
// but cursor_column gives 1, where the next character will go. The break itself happens when "bc"
// is printed.
TEST(ScreenGraphicsText, ALongItemWrapsAndTheCursorColumnReadsOneOnAFullLine) {
  GraphicsOnMachine on;
  const std::string text = std::string(40, 'a') + "bc";
  on.screen.print_text(std::string(40, 'a'));
  EXPECT_EQ(on.screen.cursor_column(), 1);
  on.screen.print_text("bc");
  EXPECT_TRUE(cells_show(on.graphics(), 1, 1, std::string(40, 'a')));
  EXPECT_TRUE(cells_show(on.graphics(), 2, 1, "bc"));
  EXPECT_EQ(on.screen.cursor_column(), 3);
}

// Rows 1 to 24 scroll as a window and row 25 stands apart. A line end on either of the last two
// rows moves the window up, drops row 1, blanks row 24 and puts the cursor at its start.
TEST(ScreenGraphicsText, ALineEndAtTheFootScrollsTheWindowAndKeepsRow25) {
  for (int row : {24, 25}) {
    SCOPED_TRACE(row);
    GraphicsOnMachine on;
    on.screen.locate(1, 1);
    on.screen.print_text("top");
    on.screen.locate(24, 1);
    on.screen.print_text("window foot");
    on.screen.locate(25, 1);
    on.screen.print_text("below");
    on.screen.locate(row, 20);
    on.screen.line_end();
    EXPECT_TRUE(cells_show(on.graphics(), 23, 1, "window foot"));
    EXPECT_TRUE(cells_show(on.graphics(), 24, 1, std::string(40, ' ')));
    EXPECT_TRUE(cells_show(on.graphics(), 25, 1, "below"));
    EXPECT_TRUE(cells_show(on.graphics(), 1, 1, "   "));
    EXPECT_EQ(on.screen.graphics_cursor(), (CursorPosition{24, 1}));
  }
}

// Starting each case at row 10, column 10 makes a refused call show as a cursor that has not
// moved, and a left-out row as the 10 it keeps.
TEST(ScreenGraphicsText, LocateUsesTheFortyColumnGrid) {
  struct Case {
    std::string_view name;
    std::optional<int> row, column, cursor_shown, start_line, stop_line;
    bool fails;
    CursorPosition cursor;
  };
  // The three refused cursor cases carry a valid row 1 and column 1, which must not be applied
  // either. A stop line is accepted together with a start line, not without one.
  const Case cases[] = {
      {"row 25, column 40", 25, 40, none, none, none, false, {25, 40}},
      {"row left out", none, 7, none, none, none, false, {10, 7}},
      {"column 41", 1, 41, none, none, none, true, {10, 10}},
      {"row 26", 26, 1, none, none, none, true, {10, 10}},
      {"row 0", 0, 1, none, none, none, true, {10, 10}},
      {"cursor shown 2", 1, 1, 2, none, none, true, {10, 10}},
      {"stop line without start line", 1, 1, 1, none, 7, true, {10, 10}},
      {"start line 32", 1, 1, 1, 32, none, true, {10, 10}},
      {"a cursor shape", 2, 3, 1, 6, 7, false, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicsOnMachine on;
    on.screen.locate(10, 10);
    const std::optional<std::uint16_t> failure = failure_of(
        [&] { on.screen.locate(c.row, c.column, c.cursor_shown, c.start_line, c.stop_line); });
    EXPECT_EQ(failure, c.fails ? illegal_function_call : std::nullopt);
    EXPECT_EQ(on.screen.graphics_cursor(), c.cursor);
  }
}

TEST(ScreenGraphicsText, ClearingAreas) {
  struct Case {
    std::optional<int> area;
    bool row_25_kept;
    bool cursor_home;
  };
  for (const Case& c : {Case{none, false, true}, Case{0, false, true}, Case{1, false, false},
                        Case{2, true, true}}) {
    SCOPED_TRACE(c.area.value_or(-1));
    GraphicsOnMachine on;
    on.screen.fill_box(0, 0, 319, 199, 2);
    on.screen.locate(12, 12);
    on.screen.clear(c.area);
    // Row 25 holds 320 * 8 = 2560 pixels and begins at y = 24 * 8 = 192, so the checks at 191 and
    // 192 lie on either side of the edge of the window that area 2 clears.
    const int row_25_pixels = 320 * 8;
    EXPECT_EQ(count_of(on.graphics(), 2), c.row_25_kept ? row_25_pixels : 0);
    EXPECT_EQ(on.graphics().pixel(0, 191), 0);
    EXPECT_EQ(on.graphics().pixel(0, 192), c.row_25_kept ? 2 : 0);
    EXPECT_EQ(on.screen.graphics_cursor(),
              c.cursor_home ? (CursorPosition{1, 1}) : (CursorPosition{12, 12}));
  }
  GraphicsOnMachine on;
  EXPECT_EQ(failure_of([&] { on.screen.clear(3); }), illegal_function_call);
}

TEST(ScreenGraphicsText, RedirectedOutputGetsTheTextAndThePictureStaysBlank) {
  machines::sim::SimConfig config = machine_with(DisplayClass::vga);
  config.stdout_redirected = true;
  GraphicsOnMachine on(config);
  on.screen.locate(1, 35);
  on.screen.print_text("too long", true);
  on.screen.print_text(std::string(41, 'x'));
  // The first break comes from the item that would need column 42, the second from the requested
  // line end, the third from the wrap after 40 characters. locate adds no bytes.
  EXPECT_EQ(on.machine.stdout_bytes(), "\r\ntoo long\r\n" + std::string(40, 'x') + "\r\nx");
  EXPECT_EQ(count_of(on.graphics(), 0), 320 * 200);
  EXPECT_EQ(on.screen.graphics_cursor(), (CursorPosition{4, 2}));
}

TEST(ScreenGraphicsColour, SetColorInModeOneSetsBackgroundAndPalette) {
  struct Case {
    std::string_view name;
    DisplayClass display;
    std::optional<int> background, palette;
    std::array<std::uint8_t, 4> colours;
    std::uint8_t border;
  };
  // Entry 0 is the background, and the border follows it; 20 becomes 20 mod 16 = 4. On VGA an even
  // palette gives 2, 4, 6 and an odd one 3, 5, 7. The EGA case gives no palette and keeps the
  // light colours it had, and on CGA the even set comes out 8 higher.
  const Case cases[] = {
      {"the flag's colours", DisplayClass::vga, 8, 0, {8, 2, 4, 6}, 8},
      {"odd palette", DisplayClass::vga, 1, 3, {1, 3, 5, 7}, 1},
      {"background modulo 16", DisplayClass::ega, 20, none, {4, 11, 13, 15}, 4},
      {"palette alone", DisplayClass::vga, none, 2, {0, 2, 4, 6}, 0},
      {"a light background without a programmable palette",
       DisplayClass::cga,
       8,
       0,
       {8, 10, 12, 14},
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicsOnMachine on(machine_with(c.display));
    on.screen.fill_box(0, 0, 9, 9, 1);
    on.screen.set_color(c.background, c.palette);
    on.machine.present_pending();
    const GraphicsFrame& frame = on.last_shown<GraphicsFrame>();
    EXPECT_EQ(frame.palette, c.colours);
    EXPECT_EQ(frame.border, c.border);
    // Colours change no pixel.
    EXPECT_EQ(count_of(on.graphics(), 1), 100);
  }
}

TEST(ScreenGraphicsColour, TheFlagPaletteAndItsRefusals) {
  GraphicsOnMachine on;
  on.screen.set_color(8, 0);
  on.screen.remap_palette(3, 7);
  on.machine.present_pending();
  EXPECT_EQ(on.last_shown<GraphicsFrame>().palette, (std::array<std::uint8_t, 4>{8, 2, 4, 7}));
  // A fourth value is refused here although all four are valid bytes. The next two calls each hold
  // one value outside a byte, and none of the three disturbs the remapped palette.
  EXPECT_EQ(failure_of([&] { on.screen.set_color(1, 0, 0, 0); }), illegal_function_call);
  EXPECT_EQ(failure_of([&] { on.screen.set_color(256); }), illegal_function_call);
  EXPECT_EQ(failure_of([&] { on.screen.set_color(none, -1); }), illegal_function_call);
  EXPECT_EQ(on.screen.graphics().palette().colours(), (std::array<std::uint8_t, 4>{8, 2, 4, 7}));
}

// Every value the service is given must be a byte, 0 to 255, before mode 1's own rules look at
// it; the three values of set_color in mode 1 take any byte.
TEST(ScreenGraphicsColour, SetColorTakesEveryByteAndRefusesTheValuesJustOutside) {
  struct Case {
    std::string_view name;
    std::optional<int> background, palette, third;
    std::optional<std::array<std::uint8_t, 4>> colours;  // nothing: refused
  };
  // 255 reduces to background 15 and, being odd, selects 3, 5, 7. The cases with a bad third value
  // give a valid background and palette beside it, so they show that nothing is applied before the
  // values have all passed.
  const Case cases[] = {
      {"0 in each place", 0, 0, 0, std::array<std::uint8_t, 4>{0, 2, 4, 6}},
      {"255 in each place", 255, 255, 255, std::array<std::uint8_t, 4>{15, 3, 5, 7}},
      {"background -1", -1, none, none, none},
      {"background 256", 256, none, none, none},
      {"palette -1", none, -1, none, none},
      {"palette 256", none, 256, none, none},
      {"third -1", 1, 1, -1, none},
      {"third 256", 1, 1, 256, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicsOnMachine on;
    // Gives {8, 2, 4, 6}, which differs from both accepted results, so finding it again proves
    // that a refused call changed nothing.
    on.screen.set_color(8, 0);
    const std::optional<std::uint16_t> failure =
        failure_of([&] { on.screen.set_color(c.background, c.palette, c.third); });
    EXPECT_EQ(failure, c.colours ? std::nullopt : illegal_function_call);
    EXPECT_EQ(on.screen.graphics().palette().colours(),
              c.colours.value_or(std::array<std::uint8_t, 4>{8, 2, 4, 6}));
  }
}

// An attribute given to one operation becomes the drawing attribute for the next: the first box
// sets 1, the point with 2 replaces it, and the line and second box then draw in 2.
TEST(ScreenGraphicsDrawing, LeftOutAttributesKeepTheDrawingAttribute) {
  GraphicsOnMachine on;
  on.screen.fill_box(10, 10, 12, 12, 1);
  on.screen.plot_point(20, 20);
  EXPECT_EQ(on.graphics().pixel(20, 20), 1);
  on.screen.plot_point(21, 20, 2);
  on.screen.draw_line(30, 30, 34, 30);
  EXPECT_EQ(on.graphics().pixel(34, 30), 2);
  on.screen.fill_box(40, 40, 41, 41);
  EXPECT_EQ(on.graphics().pixel(41, 41), 2);
  EXPECT_EQ(on.graphics().pen(), (PixelPoint{41, 41}));
  // A paint left out is the drawing attribute, a border left out the paint: inside a square
  // outline in attribute 2 the fill paints 2 and stops at the outline.
  on.screen.plot_point(0, 0, 2);
  const int before = count_of(on.graphics(), 2);
  on.screen.draw_figure("BM100,100R10D10L10U10");
  on.screen.paint_region(105, 105);
  EXPECT_EQ(on.graphics().pixel(105, 105), 2);
  EXPECT_EQ(on.graphics().pixel(111, 105), 0);
  // The outline runs from 100 to 110 on both axes, so its four sides of 10 steps make 40 pixels
  // and the inside is 9 by 9, or 81.
  EXPECT_EQ(count_of(on.graphics(), 2) - before, 40 + 81);
}

TEST(ScreenGraphicsDrawing, FiguresReadTheRunsVariables) {
  GraphicsOnMachine on;
  on.variables.set_string("STEM", "U15");
  on.variables.set_number("LENGTH", 4);
  on.screen.plot_point(157, 83, 2);
  on.screen.draw_figure("XSTEM;R=LENGTH;");
  // X runs the string in STEM and R takes its distance from LENGTH. Up 15 from y 83 reaches 68,
  // which is 16 pixels with the start point, and right 4 from x 157 reaches 161.
  EXPECT_EQ(on.graphics().pen(), (PixelPoint{161, 68}));
  EXPECT_EQ(count_of(on.graphics(), 2), 16 + 4);
  EXPECT_NE(failure_of([&] { on.screen.draw_figure("XNOBODY;"); }), std::nullopt);
}

TEST(ScreenGraphicsDrawing, WhatWasDrawnIsShownAtTheNextWait) {
  GraphicsOnMachine on;
  const std::size_t frames_after_switch = on.machine.frames().size();
  on.screen.fill_box(98, 30, 128, 90, 2, -1);
  on.screen.paint_region(400, 400);
  EXPECT_EQ(on.machine.frames().size(), frames_after_switch);
  // Drawing marks the picture as changed without showing it; the wait then presents both
  // operations in a single frame.
  on.machine.wait(platform::cycles_per_second / 100);
  ASSERT_EQ(on.machine.frames().size(), frames_after_switch + 1);
  const GraphicsFrame& frame = on.last_shown<GraphicsFrame>();
  EXPECT_EQ(frame.pixel(98, 30), 2);
  EXPECT_EQ(frame.pixel(128, 90), 2);
  EXPECT_EQ(frame.pixel(129, 90), 0);
  // The pen is recorded with the frame: the fill off screen moved it all the same.
  EXPECT_EQ(frame.pen_x, 400);
  EXPECT_EQ(frame.pen_y, 400);
  EXPECT_FALSE(on.screen.frame_changed());
}

}  // namespace
}  // namespace screen
