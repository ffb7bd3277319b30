/*
 * Runs the TIME command on a simulated machine with typed or redirected answers, then compares the
 * screen rows and the clock with what each answer should give. Where an answer sets the clock, the
 * reading must match exactly; where the clock is kept, it must match the start time plus the
 * virtual time that has passed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dos_shell/command_processor.h"
#include "grid_console.h"
#include "shell_test_support.h"

namespace dos_shell {
namespace {

using machines::sim::SimulatedMachine;

constexpr platform::LocalTime unset_time{2026, 12, 20, 0, 0, 10, 0};

TEST(TimeCommand, ShowsTheTimeWithHundredthsAndAnEmptyAnswerKeepsIt) {
  const platform::LocalTime start{2026, 12, 20, 9, 5, 3, 7};
  SimulatedMachine machine(typing(start, "{enter}"));
  // Starting at column 10 indents the printed line by nine blanks, and its line end leaves the
  // cursor at column 1 of row 11, where the command's first line must appear.
  GridConsole console(80, 10, 10);
  console.print("Please set the correct time.\r\n");
  ASSERT_EQ(console.cursor_row(), 11);

  EXPECT_EQ(run_command_processor(machine, "/C TIME", console), platform::ProgramStart::started);

  EXPECT_EQ(console.rows_text(10, 14),
            (std::vector<std::string>{"         Please set the correct time.",
                                      "Current time is 09:05:03.07", "Enter new time:", "", ""}));
  EXPECT_EQ(console.cursor_row(), 14);
  EXPECT_EQ(console.cursor_column(), 1);
  // The helper cuts the virtual time down to whole hundredths, so the two readings may differ by
  // one.
  EXPECT_LE(std::llabs(platform::hundredths_of_day(machine.local_now()) -
                       unset_hundredths_now(machine, start)),
            1);
}

TEST(TimeCommand, PartialAnswersLeaveTheMissingPartsZeroAndKeepTheDate) {
  struct Case {
    std::string typed;
    platform::LocalTime expected;
  };
  // The digits after the point are a decimal fraction, so .5 gives 50 hundredths, not 5.
  const Case cases[] = {
      {"9", {2026, 12, 20, 9, 0, 0, 0}},
      {"9:30", {2026, 12, 20, 9, 30, 0, 0}},
      {"23:59:59.99", {2026, 12, 20, 23, 59, 59, 99}},
      {"0:0:55", {2026, 12, 20, 0, 0, 55, 0}},
      {"14:07:03.5", {2026, 12, 20, 14, 7, 3, 50}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.typed);
    SimulatedMachine machine(typing(unset_time, test.typed + "{enter}"));
    GridConsole console;
    run_command_processor(machine, "/C TIME", console);

    // Nothing waits after the answer, so the clock still reads exactly what was set.
    EXPECT_EQ(machine.local_now(), test.expected);
    EXPECT_EQ(console.row_text(2), "Enter new time: " + test.typed);
  }
}

TEST(TimeCommand, InvalidAnswerIsRefusedAndAskedAgain) {
  // Besides values out of range, a point in place of the first colon is refused, and so is a colon
  // with nothing after it, though a bare 9 is valid.
  const std::string cases[] = {"24:00", "9:60", "9:30:60", "9.30", "9:", "noon"};
  for (const std::string& typed : cases) {
    SCOPED_TRACE(typed);
    // The second Enter answers the repeated request with an empty line, which ends the command and
    // keeps the clock.
    SimulatedMachine machine(typing(unset_time, typed + "{enter}{enter}"));
    GridConsole console;
    run_command_processor(machine, "/C TIME", console);

    EXPECT_EQ(console.rows_text(2, 5),
              (std::vector<std::string>{"Enter new time: " + typed, "Invalid time",
                                        "Enter new time:", ""}));
    EXPECT_LE(std::llabs(platform::hundredths_of_day(machine.local_now()) -
                         unset_hundredths_now(machine, unset_time)),
              1);
  }
}

TEST(TimeCommand, RedirectedAnswersSetTheTime) {
  SimulatedMachine machine(redirected(unset_time, "25:00\n9:30\n"));
  GridConsole console;
  run_command_processor(machine, "/C TIME", console);

  EXPECT_EQ(console.rows_text(1, 5),
            (std::vector<std::string>{"Current time is 00:00:10.00", "Enter new time: 25:00",
                                      "Invalid time", "Enter new time: 9:30", ""}));
  EXPECT_EQ(machine.local_now(), (platform::LocalTime{2026, 12, 20, 9, 30, 0, 0}));
}

TEST(TimeCommand, AnAnswerTypedAcrossMidnightKeepsTheNewDay) {
  // The command starts on the last day of the year and the answer comes after midnight.
  machines::sim::SimConfig config = typing({2026, 12, 31, 23, 59, 58, 0}, "1{enter}");
  // Three seconds after 23:59:58 it is 00:00:01 on 1 January 2027, so the date must be the one at
  // the time of the answer. A date remembered from the start of the command would put the clock
  // back to 31 December 2026.
  config.keys.front().from_seconds = 3;
  SimulatedMachine machine(config);
  GridConsole console;
  run_command_processor(machine, "/C TIME", console);

  EXPECT_EQ(machine.local_now(), (platform::LocalTime{2027, 1, 1, 1, 0, 0, 0}));
}

}  // namespace
}  // namespace dos_shell
