/*
 * Drives the text-mode screen service on a simulated machine and checks its effects in the
 * service's own cells and cursor, in the frames shown by the machine, and in the bytes of
 * redirected output. Printing and colour changes stay pending until the machine waits or is told
 * to present, while a real mode change and the end of a run that used the screen show a frame
 * themselves. The machine and the variables are created before the screen that refers to them, so
 * the screen is destroyed first. Table cases each get a fresh set, so no state passes between
 * them.
 */
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/strings.h"
#include "machines/sim/simulated_machine.h"
#include "text_test_support.h"

namespace screen {
namespace {

using machines::sim::SimConfig;
using machines::sim::SimulatedMachine;
using testing::failure_of;
using testing::illegal_function_call;
using testing::row_text;

// Describes the display as the run finds it. Tests pass width 40 or cursor row 25 to start from a
// narrow screen or from below the scrolling window.
SimConfig console_config(int width = 80, int cursor_row = 1) {
  SimConfig config;
  config.text_mode = {width, cursor_row, 1, true};
  return config;
}

SimConfig redirected_config() {
  SimConfig config = console_config();
  config.stdout_redirected = true;
  return config;
}

// The last picture the machine showed.
const platform::TextFrame& shown(const SimulatedMachine& machine) {
  // At least one frame must have been shown before this is called, and the last one must be a text
  // frame, or std::get throws.
  return std::get<platform::TextFrame>(machine.frames().back().frame);
}

// Leaves cells, colours and cursor all different from their start values, so that later checks can
// tell a kept screen from a fresh one. The final set_color gives no border, which therefore stays
// 3.
void countdown_line(Screen& screen) {
  screen.set_color(7, 1, 3);
  screen.clear();
  screen.locate(23, 5);
  screen.set_color(15, 4);
  screen.print_text("  Only");
  screen.print_integer(5);
  screen.print_text("days left until Christmas!!");
  // Pads the coloured bar to column 74 whatever the number's width. Here the text ends in column
  // 40, the cursor is at 41, and 75 - 41 = 34 blanks follow before the line end.
  screen.print_text(host::blank_string(75 - screen.cursor_column()), true);
  screen.set_color(7, 1);
}

TEST(Screen, TheMachineShowsTheCountdownBeforeItWaits) {
  SimulatedMachine machine(console_config());
  host::Variables variables;
  Screen screen(machine, variables);
  countdown_line(screen);
  EXPECT_TRUE(machine.frames().empty());
  machine.wait(platform::cycles_per_second / 10);
  ASSERT_EQ(machine.frames().size(), 1u);
  const platform::TextFrame& frame = shown(machine);
  EXPECT_EQ(row_text(frame, 23).substr(4, 70),
            "  Only 5 days left until Christmas!!" + std::string(34, ' '));
  // An attribute is background * 16 + foreground: 15 on 4 is 0x4F up to column 74, and the cleared
  // 7 on 1 is 0x17 from column 75 on.
  EXPECT_EQ(frame.cell(23, 74).attribute, 0x4F);
  EXPECT_EQ(frame.cell(23, 75).attribute, 0x17);
  EXPECT_EQ(frame.border, 3);
  EXPECT_EQ(frame.cursor_row, 24);
  EXPECT_EQ(frame.cursor_column, 1);
  EXPECT_FALSE(frame.cursor_visible);
  EXPECT_FALSE(screen.frame_changed());
}

TEST(Screen, ValuesOutsideAByteFailAndChangeNothing) {
  struct Case {
    std::string_view name;
    std::function<void(Screen&)> call;
  };
  // The values are the nearest ones outside 0 to 255. Where valid arguments stand beside a bad
  // one, as in locate(1, 1, 256), the cursor staying at row 5, column 5 shows that they were not
  // applied first.
  const Case cases[] = {
      {"set_color 256", [](Screen& s) { s.set_color(256); }},
      {"set_color -1 border", [](Screen& s) { s.set_color(7, 1, -1); }},
      {"locate -1", [](Screen& s) { s.locate(-1); }},
      {"locate cursor shown 256", [](Screen& s) { s.locate(1, 1, 256); }},
      {"set_screen_mode 256", [](Screen& s) { s.set_screen_mode(256); }},
      {"set_screen_mode page -1", [](Screen& s) { s.set_screen_mode(0, 1, -1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine machine(console_config());
    host::Variables variables;
    Screen screen(machine, variables);
    screen.set_color(7, 1, 3);
    screen.locate(5, 5);
    EXPECT_EQ(failure_of([&] { c.call(screen); }), illegal_function_call);
    EXPECT_EQ(screen.text().colours(), (TextColours{7, 1, 3, 0x17}));
    EXPECT_EQ(screen.text().cursor(), (CursorPosition{5, 5}));
  }
}

TEST(Screen, ModesAboveGraphicsAndBadModeCallsAreRefused) {
  struct Case {
    std::string_view name;
    std::optional<int> mode, colour_switch, active_page, visual_page;
  };
  const std::nullopt_t none = std::nullopt;
  // In the last case the colour setting 0 would by itself switch to black and white and clear the
  // screen, so the page must be refused before the switch begins. The printed "kept" would reveal
  // a clear.
  const Case cases[] = {
      {"no argument at all", none, none, none, none},
      {"mode 3", 3, none, none, none},
      {"mode 13", 13, none, none, none},
      {"mode 2", 2, none, none, none},
      {"active page 1", 0, 1, 1, none},
      {"visual page 1", 0, 1, 0, 1},
      {"page 1 with another colour setting", 0, 0, 1, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine machine(console_config());
    host::Variables variables;
    Screen screen(machine, variables);
    screen.set_color(7, 1, 3);
    screen.clear();
    screen.print_text("kept");
    EXPECT_EQ(failure_of([&] {
                screen.set_screen_mode(c.mode, c.colour_switch, c.active_page, c.visual_page);
              }),
              illegal_function_call);
    EXPECT_EQ(screen.mode(), ScreenMode::text);
    EXPECT_EQ(screen.text().display_mode(), (TextDisplayMode{80, true}));
    EXPECT_EQ(row_text(screen.text(), 1, 1, 4), "kept");
  }
}

TEST(Screen, TextModeAgainInTheColourTextModeChangesNothing) {
  for (std::optional<int> colour_switch : {std::optional<int>(), std::optional<int>(1),
                                           std::optional<int>(7), std::optional<int>(255)}) {
    SCOPED_TRACE(colour_switch.value_or(-1));
    SimulatedMachine machine(console_config());
    host::Variables variables;
    Screen screen(machine, variables);
    countdown_line(screen);
    // Presenting first settles the pending changes, so frame_changed below can report just what
    // the repeated mode call did. A left-out switch and the nonzero values tried all mean the
    // colour mode already in use.
    machine.present_pending();
    const platform::TextFrame before = shown(machine);
    screen.set_screen_mode(0, colour_switch);
    EXPECT_FALSE(screen.frame_changed());
    EXPECT_EQ(screen.text().colours(), (TextColours{7, 1, 3, 0x17}));
    EXPECT_EQ(std::get<platform::TextFrame>(screen.take_frame()), before);
  }
}

// Unlike printing, this switch shows its frame without a wait. The countdown was never presented,
// so the single frame is the cleared one, with the border and cursor reset as well.
TEST(Screen, TheBlackAndWhiteVariantStartsTheDisplayAfreshAtOnce) {
  SimulatedMachine machine(console_config());
  host::Variables variables;
  Screen screen(machine, variables);
  countdown_line(screen);
  screen.set_screen_mode(0, 0);
  // Shown at the switch itself, without a wait.
  ASSERT_EQ(machine.frames().size(), 1u);
  const platform::TextFrame& frame = shown(machine);
  EXPECT_FALSE(frame.colour);
  EXPECT_EQ(frame.border, 0);
  EXPECT_EQ(frame.cursor_row, 1);
  EXPECT_EQ(frame.cursor_column, 1);
  for (const platform::TextCell& cell : frame.cells) {
    ASSERT_EQ(cell, (platform::TextCell{' ', 0x07}));
  }
}

TEST(Screen, RedirectedOutputGetsThePrintedBytes) {
  struct Case {
    std::string_view name;
    std::function<void(Screen&)> prints;
    std::string bytes;
  };
  // Line breaks go out as carriage return and line feed, including those the fitting rule adds:
  // four characters from column 78 would need column 81, so a break comes first. The countdown
  // case shows that clearing, moving the cursor and changing colours write no bytes.
  const Case cases[] = {
      {"text and line ends",
       [](Screen& s) {
         s.print_text("abc");
         s.line_end();
         s.print_integer(5, true);
         s.print_text("x", true);
       },
       "abc\r\n 5 \r\nx\r\n"},
      {"an item that does not fit starts a new line",
       [](Screen& s) {
         s.locate(1, 78);
         s.print_text("abcd");
       },
       "\r\nabcd"},
      {"a long item wraps", [](Screen& s) { s.print_text(std::string(85, 'w')); },
       std::string(80, 'w') + "\r\n" + std::string(5, 'w')},
      {"a full line and a line end give one line break",
       [](Screen& s) {
         s.print_text(std::string(80, 'f'));
         // After 80 characters the line is full with its break pending, and this line end uses up
         // that break and adds no second one.
         s.line_end();
       },
       std::string(80, 'f') + "\r\n"},
      {"the countdown line", [](Screen& s) { countdown_line(s); },
       "  Only 5 days left until Christmas!!" + std::string(34, ' ') + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine machine(redirected_config());
    host::Variables variables;
    Screen screen(machine, variables);
    c.prints(screen);
    EXPECT_EQ(machine.stdout_bytes(), c.bytes);
    // The cells are not written, though the cursor moves as it would on them.
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(row_text(screen.text(), row).find_first_not_of(' '), std::string::npos) << row;
    }
  }
}

TEST(Screen, RedirectedOutputKeepsTheColumnForFitting) {
  SimulatedMachine machine(redirected_config());
  host::Variables variables;
  Screen screen(machine, variables);
  screen.print_text("1234567");
  // The column is counted although the cells stay blank; without it the service could not tell
  // when a redirected item needs a new line.
  EXPECT_EQ(screen.cursor_column(), 8);
  screen.line_end();
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.text().cursor(), (CursorPosition{2, 1}));
}

TEST(Screen, TheConsoleOutputGetsNothing) {
  SimulatedMachine machine(console_config());
  host::Variables variables;
  Screen screen(machine, variables);
  screen.print_text("abc", true);
  EXPECT_EQ(machine.stdout_bytes(), "");
  EXPECT_EQ(row_text(screen.text(), 1, 1, 3), "abc");
}

// The run may find the cursor on row 25, below the scrolling window. Constructing the screen
// leaves it there; the first operation moves it to row 24, even when that operation just reads the
// column or fails.
TEST(Screen, ACursorFoundOnRow25IsBroughtUpByTheFirstOperation) {
  struct Case {
    std::string_view name;
    std::function<void(Screen&)> first;
  };
  const Case cases[] = {
      {"print", [](Screen& s) { s.print_text("x"); }},
      {"cursor_column", [](Screen& s) { s.cursor_column(); }},
      {"a failing set_color", [](Screen& s) { failure_of([&] { s.set_color(32); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine machine(console_config(80, 25));
    host::Variables variables;
    Screen screen(machine, variables);
    EXPECT_EQ(screen.text().cursor().row, 25);
    c.first(screen);
    EXPECT_EQ(screen.text().cursor().row, 24);
    screen.print_text("y");
    // Only the first operation scrolls.
    EXPECT_EQ(screen.text().cursor().row, 24);
  }
}

// Ending a run does not count as a first operation, so nothing scrolls, no frame is shown and the
// cursor stays on row 25.
TEST(Screen, TheEndOfARunThatNeverUsedTheScreenLeavesItAlone) {
  SimulatedMachine machine(console_config(80, 25));
  host::Variables variables;
  Screen screen(machine, variables);
  screen.finish_run();
  EXPECT_TRUE(machine.frames().empty());
  EXPECT_EQ(screen.text().cursor().row, 25);
}

TEST(Screen, TheEndOfARunInTheStartModeKeepsTheScreen) {
  for (int width : {80, 40}) {
    SCOPED_TRACE(width);
    SimulatedMachine machine(console_config(width));
    host::Variables variables;
    Screen screen(machine, variables);
    screen.set_color(7, 1, 3);
    screen.clear();
    screen.locate(10, 3);
    screen.print_text("stays");
    // Shows the final picture itself and makes the cursor visible again. The text stays, with the
    // cursor just behind it: column 3 plus five characters is 8.
    screen.finish_run();
    const platform::TextFrame& frame = shown(machine);
    EXPECT_EQ(frame.width, width);
    EXPECT_EQ(row_text(frame, 10).substr(2, 5), "stays");
    EXPECT_EQ(frame.cell(10, 3).attribute, 0x17);
    EXPECT_EQ(frame.cursor_row, 10);
    EXPECT_EQ(frame.cursor_column, 8);
    EXPECT_TRUE(frame.cursor_visible);
  }
}

// The run began in colour and ends in black and white, so finish_run returns to the start mode.
// That clears the screen, and the last text is lost.
TEST(Screen, TheEndOfARunPutsBackADifferentStartMode) {
  SimulatedMachine machine(console_config());
  host::Variables variables;
  Screen screen(machine, variables);
  countdown_line(screen);
  screen.set_screen_mode(0, 0);
  screen.print_text("black and white");
  screen.finish_run();
  const platform::TextFrame& frame = shown(machine);
  EXPECT_TRUE(frame.colour);
  EXPECT_EQ(frame.width, 80);
  EXPECT_EQ(row_text(frame, 1), std::string(80, ' '));
  EXPECT_EQ(frame.cursor_row, 1);
  EXPECT_EQ(frame.cursor_column, 1);
  EXPECT_TRUE(frame.cursor_visible);
}

TEST(Screen, AFortyColumnStartStaysFortyColumnsWide) {
  SimulatedMachine machine(console_config(40));
  host::Variables variables;
  Screen screen(machine, variables);
  EXPECT_EQ(failure_of([&] { screen.locate(1, 41); }), illegal_function_call);
  screen.locate(1, 35);
  screen.print_text("too long");
  EXPECT_EQ(row_text(screen.text(), 2, 1, 8), "too long");
  // Asking for text mode again gives no width, so the 40 columns found at the start remain.
  screen.set_screen_mode(0);
  EXPECT_EQ(screen.text().width(), 40);
}

TEST(Screen, TheCursorShowsWhileAProgramRuns) {
  SimulatedMachine machine(console_config());
  host::Variables variables;
  Screen screen(machine, variables);
  screen.set_color(0, 2, 2);
  screen.clear();
  screen.locate(11, 1);
  screen.show_cursor(true);
  platform::ProgramConsole& console = screen.program_console();
  // The program's bytes go through the same cells, cursor and colours as the service's own
  // printing: they start at row 11, column 1, take attribute 0x20 (0 on 2), and leave the cursor
  // in column 6.
  for (char byte : std::string_view("12:00")) console.teletype(static_cast<std::uint8_t>(byte));
  machine.present_pending();
  EXPECT_TRUE(shown(machine).cursor_visible);
  EXPECT_EQ(row_text(shown(machine), 11).substr(0, 5), "12:00");
  EXPECT_EQ(shown(machine).cell(11, 1).attribute, 0x20);
  screen.program_ended();
  machine.present_pending();
  EXPECT_FALSE(shown(machine).cursor_visible);
  // The system carries on where the program left the cursor.
  EXPECT_EQ(screen.text().cursor(), (CursorPosition{11, 6}));
}

TEST(Screen, AProgramThatLeavesTheCursorOnRow25BringsTheWindowUp) {
  SimulatedMachine machine(console_config());
  host::Variables variables;
  Screen screen(machine, variables);
  screen.locate(25, 1);
  screen.print_text("foot");
  screen.locate(24, 1);
  screen.print_text("last window row");
  // The program moves the cursor without the service's scrolling rules. program_ended then brings
  // the window up: row 24 moves to 23, row 25 stays, and the cursor goes to column 1 of row 24,
  // not column 10.
  screen.program_console().set_cursor(25, 10);
  screen.program_ended();
  EXPECT_EQ(screen.text().cursor(), (CursorPosition{24, 1}));
  EXPECT_EQ(row_text(screen.text(), 23, 1, 15), "last window row");
  EXPECT_EQ(row_text(screen.text(), 25, 1, 4), "foot");
}

TEST(Screen, DetachesItselfFromTheMachine) {
  SimulatedMachine machine(console_config());
  {
    host::Variables variables;
    Screen screen(machine, variables);
    screen.print_text("gone");
  }
  // A machine that outlives its screen asks nothing of it.
  machine.present_pending();
  // The printed text was still pending when the screen was destroyed. It is dropped, and
  // presenting must not call back into the destroyed screen.
  EXPECT_TRUE(machine.frames().empty());
}

}  // namespace
}  // namespace screen
