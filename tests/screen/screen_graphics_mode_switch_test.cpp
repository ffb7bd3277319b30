// The screen service switching between the text screen and the graphics screen: the switch into
// mode 1 and its "nothing happens" rules, the way back to a fresh 40-column text screen, the end
// of the run, and what the drawing operations do in text mode.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "screen_graphics_mode_support.h"
#include "text_test_support.h"

namespace screen {
namespace {

using platform::DisplayClass;
using platform::GraphicsFrame;
using platform::TextFrame;
using testing::count_of;
using testing::failure_of;
using testing::illegal_function_call;
using testing::machine_with;
using testing::row_text;
using testing::ScreenOnMachine;

// Drives the screen service through mode switches and checks both the state it reports and the
// last frame the machine showed. Each table case builds its own ScreenOnMachine, so nothing
// carries over between cases. Frames made by a mode switch or the end of the run are read straight
// away, while colour, text and palette changes are read after present_pending. Calls that must
// fail go through failure_of, and the switch and drawing tests then look for the old picture
// again.
constexpr std::nullopt_t none = std::nullopt;

// A blue text screen with a word on it, as the program has it before the Canada Day screen.
void text_with_a_word(Screen& screen) {
  // Background 1 and border 3 differ from the 0 and 0 of a fresh screen, so a switch that carries
  // them over is noticed. Attribute 0x17 in the later checks is background 1 times 16 plus
  // foreground 7.
  screen.set_color(7, 1, 3);
  screen.clear();
  screen.locate(5, 5);
  screen.print_text("kept");
}

// The width is a parameter because the way back from mode 1 gives 40 columns, while the end of the
// run gives the start width. The colour flag and the cursor's visibility are left to the callers.
void expect_fresh_text_screen(const TextFrame& frame, int width) {
  EXPECT_EQ(frame.width, width);
  EXPECT_EQ(frame.border, 0);
  EXPECT_EQ(frame.cursor_row, 1);
  EXPECT_EQ(frame.cursor_column, 1);
  EXPECT_EQ(frame.palette, platform::standard_text_palette);
  // ASSERT stops at the first wrong cell, so a screen that kept its text reports one failure
  // instead of one per cell. It returns from this helper only, and the calling test goes on.
  for (const platform::TextCell& cell : frame.cells)
    ASSERT_EQ(cell, (platform::TextCell{' ', 0x07}));
}

// In mode 1 a colour switch that is left out counts like 0, colour on; the nonzero values 1, 7 and
// 255 all turn colour off.
TEST(ScreenGraphicsMode, TheSwitchShowsAFreshPictureAtOnce) {
  struct Case {
    std::optional<int> colour_switch;
    bool colour_off;
  };
  for (const Case& c :
       {Case{none, false}, Case{0, false}, Case{1, true}, Case{7, true}, Case{255, true}}) {
    // The -1 only labels the left-out case in a failure message; the call itself gets the empty
    // optional.
    SCOPED_TRACE(c.colour_switch.value_or(-1));
    ScreenOnMachine on;
    text_with_a_word(on.screen);
    on.screen.set_screen_mode(1, c.colour_switch);
    EXPECT_EQ(on.screen.mode(), ScreenMode::graphics);
    // Nothing presents between the switch and this read, so the switch itself must have delivered
    // the frame. The frame_changed check at the end confirms that nothing is still pending.
    const GraphicsFrame& frame = on.last_shown<GraphicsFrame>();
    EXPECT_EQ(frame.colour_off, c.colour_off);
    EXPECT_EQ(frame.palette, (std::array<std::uint8_t, 4>{0, 11, 13, 15}));
    EXPECT_EQ(frame.border, 0);
    // The pen starts in the middle of the 320 by 200 picture.
    EXPECT_EQ(frame.pen_x, 160);
    EXPECT_EQ(frame.pen_y, 100);
    EXPECT_EQ(frame.drawing_attribute, 3);
    EXPECT_EQ(count_of(on.screen.graphics(), 0), 320 * 200);
    // The text colours of mode 0 play no part: the cursor starts at the top left of the grid.
    EXPECT_EQ(on.screen.graphics_cursor(), (CursorPosition{1, 1}));
    EXPECT_FALSE(on.screen.frame_changed());
  }
}

// Whether the picture survives depends on the colour setting alone: a left-out mode means the
// current one, and page 0 changes nothing. With colour on, switch 0 is a repeat, while 1 or 5
// turns colour off and so starts a new picture.
TEST(ScreenGraphicsMode, TheSameModeAgainDoesNothingAnotherColourSettingStartsAfresh) {
  struct Case {
    std::string_view name;
    std::optional<int> mode, colour_switch, active_page, visual_page;
    bool starts_afresh;
  };
  const Case cases[] = {
      {"mode 1 with colour again", 1, 0, none, none, false},
      {"mode 1 alone", 1, none, none, none, false},
      {"colour switch alone", none, 0, none, none, false},
      {"pages 0 given", 1, 0, 0, 0, false},
      {"colour off", 1, 1, none, none, true},
      {"colour switch alone, colour off", none, 5, none, none, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenOnMachine on;
    on.screen.set_screen_mode(1, 0);
    // These calls leave three marks that a fresh picture loses: border 8, a box of 100 pixels (0
    // to 9 inclusive both ways) in attribute 2, and the cursor at row 4, column 6.
    on.screen.set_color(8, 0);
    on.screen.fill_box(0, 0, 9, 9, 2);
    on.screen.locate(4, 6);
    on.screen.set_screen_mode(c.mode, c.colour_switch, c.active_page, c.visual_page);
    EXPECT_EQ(on.screen.mode(), ScreenMode::graphics);
    EXPECT_EQ(count_of(on.screen.graphics(), 2), c.starts_afresh ? 0 : 100);
    EXPECT_EQ(on.screen.graphics().palette().border(), c.starts_afresh ? 0 : 8);
    EXPECT_EQ(on.screen.graphics_cursor(),
              c.starts_afresh ? (CursorPosition{1, 1}) : (CursorPosition{4, 6}));
  }
}

// A refused switch must fail before it changes anything, so each case leaves a picture first and
// looks for it afterwards.
TEST(ScreenGraphicsMode, RefusedSwitchesLeaveTheScreenAsItWas) {
  struct Case {
    std::string_view name;
    DisplayClass display;
    bool from_graphics;
    std::optional<int> mode, colour_switch, active_page, visual_page;
  };
  // Some of these would have an effect if the page were not checked first: colour off in mode 1
  // would wipe the box, and mode 0 would leave graphics. The colour switches 256 and -1 are the
  // values just outside a byte.
  const Case cases[] = {
      {"mode 1 on a display without colour graphics", DisplayClass::mono, false, 1, 0, none, none},
      {"active page 1 from text", DisplayClass::vga, false, 1, 0, 1, none},
      {"visual page 1 from text", DisplayClass::vga, false, 1, 0, none, 1},
      {"a colour switch above a byte", DisplayClass::vga, false, 1, 256, none, none},
      {"a colour switch below a byte", DisplayClass::vga, false, 1, -1, none, none},
      {"mode 2 from text", DisplayClass::vga, false, 2, none, none, none},
      {"active page 1 in mode 1", DisplayClass::vga, true, 1, 0, 1, none},
      {"page 1 with colour off in mode 1", DisplayClass::vga, true, 1, 1, 1, none},
      {"mode 2 from mode 1", DisplayClass::vga, true, 2, none, none, none},
      {"mode 3 from mode 1", DisplayClass::vga, true, 3, none, none, none},
      {"text mode page 1 from mode 1", DisplayClass::vga, true, 0, none, 1, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenOnMachine on(machine_with(c.display));
    text_with_a_word(on.screen);
    if (c.from_graphics) {
      on.screen.set_screen_mode(1, 0);
      on.screen.fill_box(0, 0, 9, 9, 2);
    }
    EXPECT_EQ(failure_of([&] {
                on.screen.set_screen_mode(c.mode, c.colour_switch, c.active_page, c.visual_page);
              }),
              illegal_function_call);
    if (c.from_graphics) {
      EXPECT_EQ(on.screen.mode(), ScreenMode::graphics);
      EXPECT_EQ(count_of(on.screen.graphics(), 2), 100);
    } else {
      EXPECT_EQ(on.screen.mode(), ScreenMode::text);
      // Columns 5 to 8 of row 5 are the four letters that text_with_a_word printed.
      EXPECT_EQ(row_text(on.screen.text(), 5, 5, 8), "kept");
      EXPECT_EQ(on.screen.text().colours(), (TextColours{7, 1, 3, 0x17}));
    }
  }
}

// The way back gives 40 columns whether the run began with 80 or 40. In mode 0 the colour switch
// works the other way round from mode 1: here 0 turns colour off, and leaving it out gives colour.
TEST(ScreenGraphicsMode, BackToTextModeGivesAFreshFortyColumnScreen) {
  struct Case {
    int start_width;
    std::optional<int> colour_switch;
    bool colour;
  };
  for (const Case& c : {Case{80, none, true}, Case{40, none, true}, Case{80, 0, false}}) {
    SCOPED_TRACE(c.start_width);
    ScreenOnMachine on(machine_with(DisplayClass::vga, c.start_width));
    text_with_a_word(on.screen);
    on.screen.set_screen_mode(1, 0);
    // Border 8 and the cursor at row 20, column 30 must not reach the text screen, which starts
    // with border 0 and the cursor at 1, 1.
    on.screen.set_color(8, 0);
    on.screen.locate(20, 30);
    on.screen.set_screen_mode(0, c.colour_switch);
    EXPECT_EQ(on.screen.mode(), ScreenMode::text);
    // Shown at the switch itself, without a wait.
    const TextFrame& frame = on.last_shown<TextFrame>();
    expect_fresh_text_screen(frame, 40);
    EXPECT_EQ(frame.colour, c.colour);
    // The colours 7, 1, 3 chosen before mode 1 do not come back either; the service is at its
    // defaults.
    EXPECT_EQ(on.screen.text().colours(), TextColours{});
    // Column 41 is refused, so the service itself works with 40 columns and not just the frame it
    // sent.
    EXPECT_EQ(failure_of([&] { on.screen.locate(1, 41); }), illegal_function_call);
  }
}

TEST(ScreenGraphicsMode, ColoursSetAfterTheWayBackOnlyAffectLaterOutput) {
  ScreenOnMachine on;
  on.screen.set_screen_mode(1, 0);
  on.screen.set_screen_mode(0);
  on.screen.set_color(7, 1, 4);
  // Columns 39 and 40 are the last two, so "ab" just fits and fills the line. Cells 1, 1 and 3, 1,
  // which nothing wrote to, must keep attribute 0x07 although the current colours are now 0x17.
  on.screen.locate(2, 39);
  on.screen.print_text("ab");
  on.machine.present_pending();
  const TextFrame& frame = on.last_shown<TextFrame>();
  EXPECT_EQ(frame.border, 4);
  EXPECT_EQ(frame.cell(1, 1).attribute, 0x07);
  EXPECT_EQ(frame.cell(2, 39), (platform::TextCell{'a', 0x17}));
  EXPECT_EQ(frame.cell(2, 40), (platform::TextCell{'b', 0x17}));
  EXPECT_EQ(frame.cell(3, 1).attribute, 0x07);
}

// The first case is the one where the width has to change back: the run began with 80 columns, and
// the program left the screen in text mode at 40.
TEST(ScreenGraphicsMode, TheEndOfTheRunPutsBackTheStartModeAndClears) {
  struct Case {
    std::string_view name;
    int start_width;
    std::function<void(Screen&)> before_end;
  };
  const Case cases[] = {
      {"after the way back to 40 columns", 80,
       [](Screen& s) {
         s.set_screen_mode(1, 0);
         s.set_screen_mode(0);
         s.set_color(7, 1, 4);
         s.print_text("gone");
       }},
      {"still in mode 1", 80,
       [](Screen& s) {
         s.set_screen_mode(1, 0);
         s.print_text("gone");
       }},
      {"still in mode 1, a 40-column start", 40,
       [](Screen& s) {
         s.set_screen_mode(1, 0);
         s.fill_box(0, 0, 319, 199, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenOnMachine on(machine_with(DisplayClass::vga, c.start_width));
    c.before_end(on.screen);
    // No present_pending follows, so the restored screen must already have been shown when this
    // returns.
    on.screen.finish_run();
    EXPECT_EQ(on.screen.mode(), ScreenMode::text);
    const TextFrame& frame = on.last_shown<TextFrame>();
    expect_fresh_text_screen(frame, c.start_width);
    EXPECT_TRUE(frame.cursor_visible);
  }
}

TEST(ScreenGraphicsMode, DrawingInTextModeFailsAndDrawsNothing) {
  struct Case {
    std::string_view name;
    std::function<void(Screen&)> call;
  };
  // The coordinates all lie within the 320 by 200 picture, so it is the mode that makes these
  // calls fail.
  const Case cases[] = {
      {"plot_point", [](Screen& s) { s.plot_point(1, 1, 2); }},
      {"fill_box", [](Screen& s) { s.fill_box(0, 0, 10, 10, 2, -1); }},
      {"draw_line", [](Screen& s) { s.draw_line(0, 0, 10, 10); }},
      {"draw_figure", [](Screen& s) { s.draw_figure("R10"); }},
      {"paint_region", [](Screen& s) { s.paint_region(5, 5, 2, -1); }},
  };
  // The second round goes into mode 1 and back first, so that a graphics picture used earlier in
  // the run cannot let the drawing calls through.
  for (bool after_graphics : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(after_graphics ? "after mode 1" : "from the start");
      ScreenOnMachine on;
      if (after_graphics) {
        on.screen.set_screen_mode(1, 0);
        on.screen.set_screen_mode(0);
      }
      text_with_a_word(on.screen);
      // The word is shown before the frames are counted. An unchanged count after the next
      // present_pending then proves that the failed call left nothing to show.
      on.machine.present_pending();
      const std::size_t frames_before = on.machine.frames().size();
      EXPECT_EQ(failure_of([&] { c.call(on.screen); }), illegal_function_call);
      EXPECT_EQ(on.screen.mode(), ScreenMode::text);
      EXPECT_EQ(row_text(on.screen.text(), 5, 5, 8), "kept");
      on.machine.present_pending();
      EXPECT_EQ(on.machine.frames().size(), frames_before);
    }
  }
}

TEST(ScreenGraphicsMode, RemappingInTextModeChangesThePaletteRegisters) {
  ScreenOnMachine on;
  text_with_a_word(on.screen);
  on.screen.remap_palette(1, 63);
  on.screen.remap_palette(15, 0);
  // Colour -1 leaves the register alone, which is why `expected` below has no change for entry 2.
  on.screen.remap_palette(2, -1);
  on.machine.present_pending();
  const TextFrame& frame = on.last_shown<TextFrame>();
  std::array<std::uint8_t, 16> expected = platform::standard_text_palette;
  expected[1] = 63;
  expected[15] = 0;
  EXPECT_EQ(frame.palette, expected);
  // The border keeps its colour, and the palette is the standard one again after a new mode.
  EXPECT_EQ(frame.border, 3);
  // Colour switch 0 asks for text without colour. The new mode shows its frame at once, so it is
  // read without present_pending.
  on.screen.set_screen_mode(0, 0);
  EXPECT_EQ(on.last_shown<TextFrame>().palette, platform::standard_text_palette);
}

// Colours go up to 63 in text mode and 15 in mode 1, and a display without a programmable palette
// refuses a remap. Colour -1 is accepted ahead of those checks: it succeeds on a CGA display, even
// with attribute 99.
TEST(ScreenGraphicsMode, RemappingRefusals) {
  struct Case {
    std::string_view name;
    DisplayClass display;
    bool in_graphics;
    int attribute;
    std::int32_t colour;
    bool fails;
  };
  const Case cases[] = {
      {"text: attribute 16", DisplayClass::vga, false, 16, 1, true},
      {"text: colour 64", DisplayClass::vga, false, 1, 64, true},
      {"text: colour -2", DisplayClass::vga, false, 1, -2, true},
      {"text: attribute 256 is looked at as 0", DisplayClass::vga, false, 256, 1, false},
      {"text: no programmable palette", DisplayClass::cga, false, 1, 1, true},
      {"text: colour -1 on any display", DisplayClass::cga, false, 99, -1, false},
      {"graphics: attribute 4", DisplayClass::vga, true, 4, 1, true},
      {"graphics: colour 16", DisplayClass::vga, true, 3, 16, true},
      {"graphics: colour 15", DisplayClass::ega, true, 3, 15, false},
      {"graphics: no programmable palette", DisplayClass::mcga, true, 3, 7, true},
      {"graphics: colour -1 without a programmable palette", DisplayClass::cga, true, 3, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenOnMachine on(machine_with(c.display));
    if (c.in_graphics) on.screen.set_screen_mode(1, 0);
    // An empty result means that the call succeeded.
    const std::optional<std::uint16_t> failure =
        failure_of([&] { on.screen.remap_palette(c.attribute, c.colour); });
    EXPECT_EQ(failure, c.fails ? illegal_function_call : std::nullopt);
  }
}

}  // namespace
}  // namespace screen
