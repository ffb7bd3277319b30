// Whole runs of a child program on its terminal: what it writes lands in the console's cells,
// the keys reach it, and its run ends with all its output shown.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "machines/real/child/program_runner.h"
#include "process_checks.h"
#include "pty_test_console.h"

namespace machines::real::child {
namespace {

class ChildRun : public ::testing::Test {
 protected:
  ChildRun() {
    keyboard_.on_press([this] { runner_.keys_arrived(); });
  }
  ~ChildRun() override { keyboard_.on_press(nullptr); }

  platform::ProgramStart run(const std::string& command, ChildStreams streams = {}) {
    return runner_.run(PTY_TEST_CHILD, "/C " + command, console_, streams);
  }
  // Once `text` shows on `row`, `action` runs, as a user acts on what the screen shows.
  void when_shown(int row, std::string text, std::function<void()> action) {
    row_ = row;
    awaited_ = std::move(text);
    action_ = std::move(action);
  }
  void type(const std::string& keys) {
    for (char key : keys) keyboard_.press(static_cast<std::uint8_t>(key));
  }

  GridConsole console_{80, 0x4F};
  platform::KeyboardBuffer keyboard_;
  int shows_ = 0;
  ProgramRunner runner_{keyboard_, ProgramDisplay{[this] { on_show(); }, nullptr}};

 private:
  void on_show() {
    ++shows_;
    if (!action_ || console_.row_text(row_).find(awaited_) == std::string::npos) return;
    const std::function<void()> action = std::move(action_);
    action_ = nullptr;
    action();
  }

  int row_ = 1;
  std::string awaited_;
  std::function<void()> action_;
};

TEST_F(ChildRun, TextLandsAtOurCursorInItsColoursAndLeavesItsCursor) {
  console_.row = 12;
  ASSERT_EQ(run("print Today\\e[1;33m is\\n\\e[0;44mmonday"), platform::ProgramStart::started);
  EXPECT_EQ(console_.row_text(12), "Today is");
  EXPECT_EQ(console_.cell(12, 1), (platform::TextCell{'T', 0x4F}));
  EXPECT_EQ(console_.cell(12, 7), (platform::TextCell{'i', 0x4E}));
  EXPECT_EQ(console_.row_text(13), "monday");
  EXPECT_EQ(console_.cell(13, 1), (platform::TextCell{'m', 0x1F}));
  EXPECT_EQ(console_.row, 13);
  EXPECT_EQ(console_.column, 7);
  EXPECT_EQ(console_.row_text(11), "");
  EXPECT_GT(shows_, 0);
}

TEST_F(ChildRun, OutputThatBrokeTheEmulatorShowsWhatItMeans) {
  // A colour change with seventeen parameters and a device-control query: the first crashed
  // the emulator, the second had it format its answer from a bad argument.
  ASSERT_EQ(run("print \\e[0;1;3;4;5;7;9;38;2;255;0;0;48;2;0;0;255mX\\eP$q\"p\\e\\\\ after"),
            platform::ProgramStart::started);
  EXPECT_EQ(console_.row_text(1), "X after");
  // Red on blue, reversed and blinking.
  EXPECT_EQ(console_.cell(1, 1), (platform::TextCell{'X', 0xC1}));
}

TEST_F(ChildRun, TheTerminalIsTheScreensSizeAndControlsTheChild) {
  for (int width : {80, 40}) {
    GridConsole console(width);
    platform::KeyboardBuffer keyboard;
    ProgramRunner runner(keyboard, ProgramDisplay{});
    ASSERT_EQ(runner.run(PTY_TEST_CHILD, "/C size", console, ChildStreams{}),
              platform::ProgramStart::started);
    EXPECT_EQ(console.row_text(1), "size 25x" + std::to_string(width) + " tty yes");
  }
}

TEST_F(ChildRun, TypedKeysAreTheChildsInput) {
  struct Case {
    const char* name;
    std::string command;
    std::string keys;
    std::string echoed;
    std::string got;
  };
  const Case cases[] = {
      {"a line", "echo", "hi\r", "prompt: hi", "got [hi]"},
      {"backspace as the usual erase", "echo", "ab\bc\r", "prompt: ac", "got [ac]"},
      {"backspace as the child's own erase", "echo 8", "ab\bc\r", "prompt: ac", "got [ac]"},
      {"a code page letter", "echo", "caf\x82\r", "prompt: caf\x82", "got [caf\x82]"},
  };
  for (const Case& test : cases) {
    console_ = GridConsole{80, 0x4F};
    console_.row = 12;
    when_shown(12, "prompt:", [&] { type(test.keys); });
    ASSERT_EQ(run(test.command), platform::ProgramStart::started) << test.name;
    EXPECT_EQ(console_.row_text(12), test.echoed) << test.name;
    EXPECT_EQ(console_.row_text(13), test.got) << test.name;
    EXPECT_EQ(console_.row, 14) << test.name;
    EXPECT_EQ(console_.column, 1) << test.name;
  }
}

TEST_F(ChildRun, KeysTypedBeforeTheStartAreTheFirstItReads) {
  type("x\r");
  ASSERT_EQ(run("echo"), platform::ProgramStart::started);
  EXPECT_NE(console_.row_text(2).find("got [x]"), std::string::npos) << console_.row_text(2);
  EXPECT_FALSE(keyboard_.has_key());
}

TEST_F(ChildRun, BreakInterruptsTheChild) {
  when_shown(1, "waiting", [&] { keyboard_.press_break(); });
  ASSERT_EQ(run("interrupt"), platform::ProgramStart::started);
  // The terminal echoes the interrupt as a terminal does, then the child answers it.
  EXPECT_EQ(console_.row_text(2), "^Cinterrupted");
  EXPECT_FALSE(keyboard_.break_pending());
}

TEST_F(ChildRun, WithoutAKeyboardTheChildsInputIsAtItsEnd) {
  type("kept\r");
  ASSERT_EQ(run("echo", ChildStreams{ChildInput::nothing, ChildOutput::screen}),
            platform::ProgramStart::started);
  EXPECT_EQ(console_.row_text(1), "prompt: got end");
  // The keys were not the child's: they are still there for the program.
  EXPECT_EQ(keyboard_.read_key(), 'k');
}

TEST_F(ChildRun, QueriesAreAnsweredFromWhereTheChildStarted) {
  console_.row = 12;
  console_.column = 5;
  ASSERT_EQ(run("ask-position"), platform::ProgramStart::started);
  EXPECT_EQ(console_.row_text(12), "    at [[12;5R]");
}

TEST_F(ChildRun, OutputWrittenJustBeforeTheEndIsAllShown) {
  ASSERT_EQ(run("flood 500"), platform::ProgramStart::started);
  EXPECT_EQ(console_.row_text(1), "line 476");
  EXPECT_EQ(console_.row_text(23), "line 498");
  EXPECT_EQ(console_.row_text(24), "line 499");
  EXPECT_EQ(console_.row, 25);
  EXPECT_EQ(console_.column, 1);
}

TEST_F(ChildRun, ADescendantHoldingTheTerminalDoesNotHoldTheCommandNorOutliveIt) {
  // One that takes the hang-up ends with the child; one that ignores it, or every request to
  // end, is ended with the child's group when the command is over.
  for (const char* hangup : {"default", "ignored", "stubborn"}) {
    SCOPED_TRACE(hangup);
    console_ = GridConsole{80, 0x4F};
    ASSERT_EQ(run(std::string("linger ") + hangup), platform::ProgramStart::started);
    const std::string shown = console_.row_text(1);
    ASSERT_EQ(shown.substr(0, 12), "parent done ");
    const pid_t descendant = std::stoi(shown.substr(12));
    EXPECT_TRUE(testing::ends_within(descendant, std::chrono::seconds(1)));
    kill(descendant, SIGKILL);
  }
}

TEST_F(ChildRun, ASecondCtrlCEndsAChildThatIgnoresTheFirstWithItsGroup) {
  pid_t child = 0;
  pid_t descendant = 0;
  when_shown(1, "stubborn ", [&] {
    std::istringstream pids(console_.row_text(1).substr(9));
    pids >> child >> descendant;
    keyboard_.press_break();
    // It says it is still there, and the second Ctrl+C comes.
    when_shown(2, "still here", [&] { keyboard_.press_break(); });
  });
  ASSERT_EQ(run("stubborn"), platform::ProgramStart::started);
  ASSERT_GT(child, 0);
  EXPECT_TRUE(testing::ended(child));
  EXPECT_TRUE(testing::ends_within(descendant, std::chrono::seconds(1)));
  kill(child, SIGKILL);
  kill(descendant, SIGKILL);
}

TEST(ChildFlood, AChildThatWritesWithoutEndIsShownAndTakesCtrlC) {
  // Ctrl+C comes once the child has written for a while, from another thread, as a user types
  // it. Should it never reach the child, the child is ended from here after a while, and the
  // test fails instead of waiting for ever.
  char pid_file[] = "/tmp/greeting-endless-XXXXXX";
  const int pid_fd = mkstemp(pid_file);
  ASSERT_GE(pid_fd, 0);
  close(pid_fd);
  platform::KeyboardBuffer keyboard;
  GridConsole console(80, 0x4F);
  int shows = 0;
  ProgramRunner runner(keyboard, ProgramDisplay{[&shows] { ++shows; }, nullptr});
  keyboard.on_press([&runner] { runner.keys_arrived(); });
  std::atomic<bool> done{false};
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    keyboard.press_break();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream pid(pid_file);
    pid_t child = 0;
    if (!done && pid >> child && child > 0) kill(-child, SIGKILL);
  });
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(runner.run(PTY_TEST_CHILD, std::string("/C endless ") + pid_file, console, {}),
            platform::ProgramStart::started);
  const bool in_time = std::chrono::steady_clock::now() - started < std::chrono::seconds(20);
  done = true;
  user.join();
  keyboard.on_press(nullptr);
  unlink(pid_file);
  EXPECT_TRUE(in_time) << "Ctrl+C did not reach the child";
  // The screen went on showing what it wrote meanwhile.
  EXPECT_GT(shows, 5);
  EXPECT_EQ(console.row_text(24), "line");
}

}  // namespace
}  // namespace machines::real::child
