/*
 * Types key scripts at the date, time and command prompts on a simulated machine, then reads back
 * what line editing left behind. Once a run returns, the tests check the screen rows, and as
 * needed the bell count, the clock and the keyboard's flags. The loops build a new machine and
 * console for each case, because these keep what a run did to them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos_shell/command_processor.h"
#include "grid_console.h"
#include "shell_test_support.h"

namespace dos_shell {
namespace {

using machines::sim::SimulatedMachine;

// No script below enters this date or hour, so a clock that was set can be told from one left
// alone.
constexpr platform::LocalTime unset_clock{1980, 1, 1, 10, 0, 0, 0};

TEST(LineEditing, BackspaceTakesBackTheLastCharacterAndControlKeysAreIgnored) {
  struct Case {
    std::string keys;
    std::string answer_row;
    platform::LocalTime date;
  };
  // GridConsole only moves the cursor on a backspace, so an erased character must be overwritten
  // with a blank for these rows to match. In the third case the row would otherwise read
  // 1-2-902026. The split literals keep a hex escape from taking in the digits after it.
  const Case cases[] = {
      {"12-21{bs}0-2026{enter}", "12-20-2026", {2026, 12, 20}},
      // Backspace on an empty line leaves the prompt alone.
      {"{bs}{bs}1-2-90{enter}", "1-2-90", {1990, 1, 2}},
      {"12-20-2026{bs}{bs}{bs}{bs}{bs}{bs}{bs}{bs}{bs}{bs}{bs}1-2-90{enter}",
       "1-2-90",
       {1990, 1, 2}},
      {"12-21\x7f"
       "0-2026{enter}",
       "12-20-2026",
       {2026, 12, 20}},
      {"\t1-2-\x01"
       "90{enter}",
       "1-2-90",
       {1990, 1, 2}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.keys);
    SimulatedMachine machine(typing(unset_clock, test.keys));
    GridConsole console;
    run_command_processor(machine, "/C DATE", console);

    EXPECT_EQ(console.row_text(2), "Enter new date (mm-dd-yy): " + test.answer_row);
    platform::LocalTime now = machine.local_now();
    EXPECT_EQ((platform::LocalTime{now.year, now.month, now.day}), test.date);
  }
}

TEST(LineEditing, EscapeCancelsTheLineAndStartsANewOne) {
  SimulatedMachine machine(typing(unset_clock, "99-99{esc}1-2-90{enter}"));
  GridConsole console;
  run_command_processor(machine, "/C DATE", console);

  // The backslash marks the dropped line, and typing goes on at column 1 of the next row without a
  // second prompt. Had 99-99 been kept, the answer would have been 99-991-2-90.
  EXPECT_EQ(console.rows_text(2, 4),
            (std::vector<std::string>{"Enter new date (mm-dd-yy): 99-99\\", "1-2-90", ""}));
  EXPECT_EQ(machine.local_now().year, 1990);
}

TEST(LineEditing, AFullLineBeepsAndDropsTheKey) {
  struct Case {
    std::string tail;
    std::string keys;
    std::string answer_row;
    platform::LocalTime expected;
  };
  // A date answer holds 10 characters and a time answer 11, so the last digit of each script is
  // one too many. Enter is still accepted on the full line.
  const Case cases[] = {
      {"/C DATE",
       "12-20-20261{enter}",
       "Enter new date (mm-dd-yy): 12-20-2026",
       {2026, 12, 20, 10}},
      {"/C TIME",
       "23:59:59.999{enter}",
       "Enter new time: 23:59:59.99",
       {1980, 1, 1, 23, 59, 59, 99}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.keys);
    SimulatedMachine machine(typing(unset_clock, test.keys));
    GridConsole console;
    run_command_processor(machine, test.tail, console);

    EXPECT_EQ(console.row_text(2), test.answer_row);
    EXPECT_EQ(console.bells(), 1);
    platform::LocalTime now = machine.local_now();
    EXPECT_EQ(now.year, test.expected.year);
    EXPECT_EQ(now.month, test.expected.month);
    EXPECT_EQ(now.day, test.expected.day);
    // Setting the date leaves the time of day running, so only the time case can expect an exact
    // reading.
    if (test.tail == "/C TIME") {
      EXPECT_EQ(now, test.expected);
    }
  }
}

TEST(LineEditing, ALineNeverRunsPastTheEndOfItsRow) {
  // On a 40-column screen the prompt leaves room for 35 characters before the last column.
  SimulatedMachine machine(typing(unset_clock, std::string(37, 'A') + "{enter}exit{enter}"));
  GridConsole console(40);
  run_command_processor(machine, "", console);

  // The prompt takes columns 1 to 4 and the text columns 5 to 39. A character in column 40 would
  // make teletype wrap, and the message would land a row lower. Two of the 37 keys are refused.
  EXPECT_EQ(console.row_text(3), "C:\\>" + std::string(35, 'A'));
  EXPECT_EQ(console.bells(), 2);
  EXPECT_EQ(console.row_text(4), "Bad command or file name");
}

// A console that notes, for each byte written, whether the keyboard was being read for a line.
class WatchingConsole : public GridConsole {
 public:
  // Only a reference is kept, so the machine that owns the keyboard must outlive the console.
  explicit WatchingConsole(const platform::KeyboardBuffer& keyboard) : keyboard_(keyboard) {}
  void teletype(std::uint8_t byte) override {
    written.push_back({byte, keyboard_.line_wanted()});
    GridConsole::teletype(byte);
  }
  std::vector<std::pair<std::uint8_t, bool>> written;

 private:
  const platform::KeyboardBuffer& keyboard_;
};

TEST(LineEditing, TheKeyboardIsMarkedAsReadForALineWhileTheLineIsTypedAndNoLonger) {
  // A lone 1 is no valid date, so the first script brings the request up twice; the second stops
  // in the middle of a line.
  const std::string cases[] = {"1{enter}1-2-90{enter}", "1{break}"};
  for (const std::string& keys : cases) {
    SCOPED_TRACE(keys);
    SimulatedMachine machine(typing(unset_clock, keys));
    WatchingConsole console(machine.keyboard());
    run_command_processor(machine, "/C DATE", console);

    // The prompt is written before the line is read, its echo while it is, and what follows
    // (the request again, or "^C") after it.
    std::string during;
    bool prompt_before = false;
    for (const auto& [byte, wanted] : console.written) {
      if (wanted) during.push_back(static_cast<char>(byte));
      if (!wanted && byte == ':' && during.empty()) prompt_before = true;
    }
    EXPECT_TRUE(prompt_before);
    EXPECT_EQ(during.substr(0, 1), "1");
    // A flag left set after Enter would let the repeated prompt into `during`.
    EXPECT_EQ(during.find("Enter"), std::string::npos);
    EXPECT_FALSE(machine.keyboard().line_wanted());
  }
}

TEST(LineEditing, BreakEndsTheCommandAndKeepsTheClock) {
  const std::string cases[] = {"12-2{break}", "12-2\x03"};
  for (const std::string& keys : cases) {
    SCOPED_TRACE(keys);
    SimulatedMachine machine(typing(unset_clock, keys));
    GridConsole console;
    EXPECT_EQ(run_command_processor(machine, "/C DATE", console), platform::ProgramStart::started);

    EXPECT_EQ(console.rows_text(2, 4),
              (std::vector<std::string>{"Enter new date (mm-dd-yy): 12-2^C", "", ""}));
    EXPECT_EQ(console.cursor_row(), 4);
    EXPECT_FALSE(machine.keyboard().break_pending());
    EXPECT_EQ(machine.local_now().year, 1980);
  }
}

TEST(LineEditing, BreakMarkedBeforeTheCommandEndsItAndDropsTheKeysTypedAhead) {
  struct Case {
    std::string name;
    machines::sim::SimConfig config;
  };
  const Case cases[] = {
      {"console", typing(unset_clock, "")},
      {"redirected", redirected(unset_clock, "9:30\n")},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    SimulatedMachine machine(test.config);
    machine.keyboard().press('1');
    machine.keyboard().press_break();
    GridConsole console;
    run_command_processor(machine, "/C TIME", console);

    EXPECT_EQ(console.row_text(2), "Enter new time: ^C");
    EXPECT_FALSE(machine.keyboard().break_pending());
    EXPECT_FALSE(machine.keyboard().has_key());
    // Reading the redirected 9:30 would have set the hour to 9.
    EXPECT_EQ(machine.local_now().hour, 10);
  }
}

}  // namespace
}  // namespace dos_shell
