/*
 * Runs the command processor from start to end on a simulated machine and compares the resulting
 * screen, cursor, clock and standard output with literal expectations. Keys or redirected input
 * are scripted in the machine's configuration before the run, so a single call plays a whole
 * session. An empty command tail starts a session with banner and prompt, while /C runs one
 * command and returns. Rows and columns count from 1, and expected rows carry no trailing blanks.
 */
#include "dos_shell/command_processor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_console.h"
#include "shell_test_support.h"

namespace dos_shell {
namespace {

using machines::sim::SimulatedMachine;

constexpr platform::LocalTime december{2026, 12, 20, 10, 0, 0, 0};
const std::string banner = "Command Processor  Version 1.00";

TEST(CommandProcessor, SessionRunsDateAndEndsOnExit) {
  SimulatedMachine machine(typing(december, "DATE{enter}1-2-90{enter}EXIT{enter}"));
  GridConsole console;
  EXPECT_EQ(run_command_processor(machine, "", console), platform::ProgramStart::started);

  // The rows fix the spacing as well: a blank row follows the banner and the finished command, but
  // none follows EXIT, which leaves the cursor on the very next row.
  EXPECT_EQ(console.rows_text(1, 8),
            (std::vector<std::string>{banner, "", "C:\\>DATE", "Current date is Sun 12-20-2026",
                                      "Enter new date (mm-dd-yy): 1-2-90", "", "C:\\>EXIT", ""}));
  EXPECT_EQ(console.cursor_row(), 8);
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(machine.local_now().year, 1990);
}

TEST(CommandProcessor, SessionTakesAnyCaseIgnoresBlanksAndRefusesUnknownCommands) {
  // The second {enter} is the empty answer to the time request. The third is an empty command,
  // which brings the next prompt directly below, without a blank row.
  SimulatedMachine machine(typing(december, " time {enter}{enter}{enter}dir{enter}Exit {enter}"));
  GridConsole console;
  run_command_processor(machine, "", console);

  EXPECT_EQ(
      console.rows_text(3, 12),
      (std::vector<std::string>{"C:\\> time", console.row_text(4), "Enter new time:", "", "C:\\>",
                                "C:\\>dir", "Bad command or file name", "", "C:\\>Exit", ""}));
  // Simulated time has moved on by now, so row 4 is compared with itself in the list above and
  // only its beginning is checked here.
  EXPECT_EQ(console.row_text(4).rfind("Current time is 10:00:", 0), 0u) << console.row_text(4);
  EXPECT_EQ(console.cursor_row(), 12);
}

TEST(CommandProcessor, SingleCommandsAfterTheSwitch) {
  struct Case {
    std::string tail;
    std::string keys;
    std::vector<std::string> rows;
    int cursor_row;
  };
  // No banner appears with /C. DATE followed by a date is refused as an unknown command, so a new
  // date can't be given on the command line. EXIT and an empty command print nothing and leave the
  // cursor on row 1.
  const Case cases[] = {
      {"/C DIR", "", {"Bad command or file name", "", ""}, 3},
      {"/C DATE 12-20-2026", "", {"Bad command or file name", "", ""}, 3},
      {"/c date",
       "{enter}",
       {"Current date is Sun 12-20-2026", "Enter new date (mm-dd-yy):", ""},
       4},
      {"  /C   TIME  ", "{enter}", {"Current time is 10:00:00.00", "Enter new time:", ""}, 4},
      {"/C EXIT", "", {"", "", ""}, 1},
      {"/C", "", {"", "", ""}, 1},
      {"/C   ", "", {"", "", ""}, 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.tail);
    // The current value is shown before any key is read, while the clock still reads the start.
    SimulatedMachine machine(typing(december, test.keys));
    GridConsole console;
    EXPECT_EQ(run_command_processor(machine, test.tail, console), platform::ProgramStart::started);
    EXPECT_EQ(console.rows_text(1, 3), test.rows);
    EXPECT_EQ(console.cursor_row(), test.cursor_row);
    EXPECT_EQ(console.cursor_column(), 1);
  }
}

TEST(CommandProcessor, BreakAtThePromptGivesANewPrompt) {
  SimulatedMachine machine(typing(december, "da{break}exit{enter}"));
  GridConsole console;
  run_command_processor(machine, "", console);

  // The abandoned "da" must not run into the next line, which would make the command "daexit". The
  // break also has to be used up, or it would still be pending after the session.
  EXPECT_EQ(console.rows_text(3, 6), (std::vector<std::string>{"C:\\>da^C", "", "C:\\>exit", ""}));
  EXPECT_FALSE(machine.keyboard().break_pending());
}

TEST(CommandProcessor, RedirectedSessionEndsAtExitOrAtTheEndOfInput) {
  struct Case {
    std::string input;
    std::vector<std::string> rows;
    std::string left_unread;
  };
  // In the first case the blank line answers the date request, and the next prompt then meets the
  // end of input, which ends the session. In the second, EXIT must stop the reading before the
  // line after it.
  const Case cases[] = {
      {"date\n\n",
       {banner, "", "C:\\>date", "Current date is Sun 12-20-2026", "Enter new date (mm-dd-yy):", "",
        "C:\\>", ""},
       ""},
      {"exit\ndate\n", {banner, "", "C:\\>exit", "", "", "", "", ""}, "date"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.input);
    SimulatedMachine machine(redirected(december, test.input));
    GridConsole console;
    EXPECT_EQ(run_command_processor(machine, "", console), platform::ProgramStart::started);
    EXPECT_EQ(console.rows_text(1, 8), test.rows);

    std::string line;
    // Reading on from the same input shows exactly where the session stopped.
    bool more = machine.read_stdin_line(line);
    EXPECT_EQ(more, !test.left_unread.empty());
    if (more) {
      EXPECT_EQ(line, test.left_unread);
    }
  }
}

// With standard output not the console, the processor's text goes there as well as onto the
// screen's cells: a terminal that shows no screen, or a file, still shows the request.
TEST(CommandProcessor, TextReachesStandardOutputWhenItIsNotTheConsole) {
  struct Case {
    std::string name;
    machines::sim::SimConfig config;
    std::string written;
  };
  // Erasing the last 1 is written as backspace, blank, backspace, so the date becomes 1-2-90 and
  // both cases end in 1990.
  machines::sim::SimConfig typed = typing(december, "1-2-91{bs}0{enter}");
  machines::sim::SimConfig read = redirected(december, "13-1-90\n1-2-90\n");
  const Case cases[] = {
      {"typed", typed,
       "Current date is Sun 12-20-2026\r\nEnter new date (mm-dd-yy): 1-2-91\b \b0\r\n\r\n"},
      {"redirected", read,
       "Current date is Sun 12-20-2026\r\nEnter new date (mm-dd-yy): 13-1-90\r\n"
       "Invalid date\r\nEnter new date (mm-dd-yy): 1-2-90\r\n\r\n"},
  };
  // Taken by value, because the loop switches on redirection in its own copy of the configuration.
  for (Case test : cases) {
    SCOPED_TRACE(test.name);
    // The first run writes to the console alone, and its screen is the reference for the
    // redirected run.
    GridConsole shown;
    SimulatedMachine shown_machine(test.config);
    run_command_processor(shown_machine, "/C DATE", shown);
    EXPECT_EQ(shown_machine.stdout_bytes(), "");

    test.config.stdout_redirected = true;
    GridConsole console;
    SimulatedMachine machine(test.config);
    run_command_processor(machine, "/C DATE", console);
    EXPECT_EQ(machine.stdout_bytes(), test.written);
    EXPECT_EQ(console.rows_text(1, 6), shown.rows_text(1, 6));
    EXPECT_EQ(machine.local_now().year, 1990);
  }
}

}  // namespace
}  // namespace dos_shell
