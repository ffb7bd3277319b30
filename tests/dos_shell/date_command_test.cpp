/*
 * Exercises the DATE command through the command processor's /C form, from the keyboard and from
 * redirected input. Runs start from a fixed clock and a scripted answer, then check the text on
 * the grid console and the date the machine's clock is left with. An empty answer or the end of
 * input keeps the date, a valid answer sets it, and an invalid one leads to a new request. Scripts
 * that begin with an invalid answer therefore need something after it that ends the request.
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

constexpr platform::LocalTime unset_clock{1980, 1, 1, 10, 0, 0, 0};

void expect_date(const SimulatedMachine& machine, int year, int month, int day) {
  // One reading serves all three checks, so they can't straddle a change of date.
  platform::LocalTime now = machine.local_now();
  EXPECT_EQ(now.year, year);
  EXPECT_EQ(now.month, month);
  EXPECT_EQ(now.day, day);
}

TEST(DateCommand, EmptyAnswerKeepsTheDateAndOutputBeginsAtTheCursor) {
  SimulatedMachine machine(typing({2026, 12, 20, 10, 0, 0, 0}, "{enter}"));
  // The console starts with its cursor at row 10, column 10, which is why "request" appears after
  // nine blanks. Moving to row 12 leaves row 11 empty, and the command's output must start at row
  // 12 without clearing what stands above.
  GridConsole console(80, 10, 10);
  console.print("request");
  console.set_cursor(12, 1);

  EXPECT_EQ(run_command_processor(machine, "/C DATE", console), platform::ProgramStart::started);

  EXPECT_EQ(console.row_text(10), "         request");
  EXPECT_EQ(console.rows_text(11, 15),
            (std::vector<std::string>{"", "Current date is Sun 12-20-2026",
                                      "Enter new date (mm-dd-yy):", "", ""}));
  EXPECT_EQ(console.cursor_row(), 15);
  EXPECT_EQ(console.cursor_column(), 1);
  expect_date(machine, 2026, 12, 20);
}

TEST(DateCommand, ValidAnswerSetsTheDateWhileTheTimeRunsOn) {
  struct Case {
    std::string typed;
    int year, month, day;
  };
  const Case cases[] = {
      {"12-20-2026", 2026, 12, 20}, {"12/25/03", 2003, 12, 25},  {"07.01.1990", 1990, 7, 1},
      {"1-2-90", 1990, 1, 2},       {"02-29-2024", 2024, 2, 29},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.typed);
    // The answer is typed half a minute in, so a clock set from a reading taken before the
    // answer would show it.
    machines::sim::SimConfig config = typing(unset_clock, test.typed + "{enter}");
    // This needs a non-empty key script, which the typed text and {enter} provide.
    config.keys.front().from_seconds = 30;
    SimulatedMachine machine(config);
    GridConsole console;
    run_command_processor(machine, "/C DATE", console);

    expect_date(machine, test.year, test.month, test.day);
    // The time of day must match the undisturbed clock to within one hundredth, so setting the
    // date may neither stop the clock nor put it back.
    EXPECT_LE(std::llabs(platform::hundredths_of_day(machine.local_now()) -
                         unset_hundredths_now(machine, unset_clock)),
              1);
    // Confirms that the half minute really passed; without it the comparison above could hold for
    // a clock that had hardly moved.
    EXPECT_GT(machine.local_now().second, 29);
    EXPECT_EQ(console.row_text(2), "Enter new date (mm-dd-yy): " + test.typed);
  }
}

TEST(DateCommand, InvalidAnswerIsRefusedAndAskedAgain) {
  const std::string cases[] = {"02-30-2026", "13-01-2026", "01-01-1979", "01-01-2100",
                               "2100",       "12-20",      "xx"};
  for (const std::string& typed : cases) {
    SCOPED_TRACE(typed);
    // The first {enter} submits the invalid text, and the second gives the empty answer that ends
    // the repeated request.
    SimulatedMachine machine(typing(unset_clock, typed + "{enter}{enter}"));
    GridConsole console;
    run_command_processor(machine, "/C DATE", console);

    // Only the request is repeated after a refusal, not the line with the current date.
    EXPECT_EQ(console.rows_text(1, 5),
              (std::vector<std::string>{"Current date is Tue 01-01-1980",
                                        "Enter new date (mm-dd-yy): " + typed, "Invalid date",
                                        "Enter new date (mm-dd-yy):", ""}));
    EXPECT_EQ(console.cursor_row(), 6);
    expect_date(machine, 1980, 1, 1);
  }
}

TEST(DateCommand, ValidAnswerAfterAnInvalidOneIsTaken) {
  // The refused February 30 must leave nothing behind in the second answer, whose text and date
  // are checked on their own.
  SimulatedMachine machine(typing(unset_clock, "02-30-2026{enter}02-28-2026{enter}"));
  GridConsole console;
  run_command_processor(machine, "/C DATE", console);

  EXPECT_EQ(console.row_text(4), "Enter new date (mm-dd-yy): 02-28-2026");
  EXPECT_EQ(console.cursor_row(), 6);
  expect_date(machine, 2026, 2, 28);
}

TEST(DateCommand, KeyAlreadyInTheBufferIsTheFirstCharacterOfTheAnswer) {
  SimulatedMachine machine(typing(unset_clock, "2-20-2026{enter}"));
  // The waiting 1 joins the scripted 2-20-2026 to make 12-20-2026. Were the buffer emptied first,
  // the answer would still be a valid date, but in February, so the month tells the two apart.
  machine.keyboard().press('1');
  GridConsole console;
  run_command_processor(machine, "/C DATE", console);

  EXPECT_EQ(console.row_text(2), "Enter new date (mm-dd-yy): 12-20-2026");
  expect_date(machine, 2026, 12, 20);
}

TEST(DateCommand, RedirectedAnswersAreEchoedOnceAndTheEndOfInputKeepsTheDate) {
  struct Case {
    std::string input;
    std::vector<std::string> rows;
    int year, month, day;
  };
  // The third case runs out of input after a refusal: the request is shown once more, then the
  // command ends with the date kept instead of asking for ever. The last case ends its line with a
  // carriage return and line feed, and the return must not count as part of the answer.
  const Case cases[] = {
      {"02-30-2026\n12-20-2026\n",
       {"Current date is Tue 01-01-1980", "Enter new date (mm-dd-yy): 02-30-2026", "Invalid date",
        "Enter new date (mm-dd-yy): 12-20-2026", "", ""},
       2026,
       12,
       20},
      {"",
       {"Current date is Tue 01-01-1980", "Enter new date (mm-dd-yy):", "", "", "", ""},
       1980,
       1,
       1},
      {"13-01-2026\n",
       {"Current date is Tue 01-01-1980", "Enter new date (mm-dd-yy): 13-01-2026", "Invalid date",
        "Enter new date (mm-dd-yy):", "", ""},
       1980,
       1,
       1},
      {"1-2-90\r\n",
       {"Current date is Tue 01-01-1980", "Enter new date (mm-dd-yy): 1-2-90", "", "", "", ""},
       1990,
       1,
       2},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.input);
    SimulatedMachine machine(redirected(unset_clock, test.input));
    GridConsole console;
    EXPECT_EQ(run_command_processor(machine, "/C DATE", console), platform::ProgramStart::started);
    EXPECT_EQ(console.rows_text(1, 6), test.rows);
    expect_date(machine, test.year, test.month, test.day);
  }
}

TEST(DateCommand, OutputAtTheFootOfTheScreenScrollsItUp) {
  SimulatedMachine machine(typing({2026, 12, 20, 10, 0, 0, 0}, "{enter}"));
  // Starting on row 24, the two lines of text and the blank row would put the cursor on row 27.
  // The screen ends at row 25, so it scrolls by two and the first line moves from row 24 to 22.
  GridConsole console(80, 24, 1);
  run_command_processor(machine, "/C DATE", console);

  EXPECT_EQ(console.rows_text(22, 25),
            (std::vector<std::string>{"Current date is Sun 12-20-2026",
                                      "Enter new date (mm-dd-yy):", "", ""}));
  EXPECT_EQ(console.cursor_row(), 25);
  EXPECT_EQ(console.cursor_column(), 1);
}

}  // namespace
}  // namespace dos_shell
