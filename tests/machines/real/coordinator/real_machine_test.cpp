/*
 * Runs the real machine with its display and key input switched off and a tick source the test
 * fires by hand, so that waits, ticks, sound, clock, standard input and started programs can be
 * checked one at a time. The machine owns the tick source, while what the source is told lands in
 * a TickRecord the test keeps and reads. Each test therefore declares its record before its
 * machine, and the record outlives it. Key presses enter through machine.keyboard(), at times from
 * a second thread. The last tests need no machine: they check how environment entries become
 * settings and notices.
 */
#include "machines/real/coordinator/real_machine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "../redirected_handle.h"
#include "platform/assertion.h"

namespace machines::real::coordinator {
namespace {

using testing::RedirectedHandle;

// A tick source the test drives by hand: fire() runs one tick on the caller's thread.
struct TickRecord {
  // Guards the handler and the wake function, which one thread may replace while another is inside
  // fire(). The hold, release, shut-down and sound records are written without it, so a test reads
  // them on the thread that made the calls.
  std::mutex mutex;
  platform::TickHandler handler;
  std::function<void()> wake;
  int starts = 0, stops = 0, holds = 0, releases = 0, shut_downs = 0;
  std::vector<std::uint16_t> divisors;
  std::vector<platform::SpeakerEvent> speaker_events;
};

// Keeps only a reference to the record, so what it noted can still be read after the machine has
// destroyed the source.
class ManualTickSource : public audio::TickSource {
 public:
  explicit ManualTickSource(TickRecord& record) : record_(record) {}
  void start(platform::TickHandler handler, std::function<void()> wake) override {
    std::lock_guard lock(record_.mutex);
    record_.handler = std::move(handler);
    record_.wake = std::move(wake);
    ++record_.starts;
  }
  void stop() override {
    std::lock_guard lock(record_.mutex);
    // With the handler gone a later fire() does nothing. The wake function may stay, since it is
    // called only after a handler has returned true.
    record_.handler = nullptr;
    ++record_.stops;
  }
  void hold() override { ++record_.holds; }
  void release() override { ++record_.releases; }
  // Only the divisor is kept; a test that cares for the kind of tone or the number after it has to
  // record them first.
  void sound(platform::ToneKind, std::uint16_t, std::uint16_t divisor) override {
    record_.divisors.push_back(divisor);
  }
  void speaker(platform::SpeakerEvent event) override { record_.speaker_events.push_back(event); }
  void shut_down() override { ++record_.shut_downs; }

 private:
  TickRecord& record_;
};

// Plays the part of the timer: the handler's answer decides whether the waiter is woken. The lock
// is held through both calls, so a stop() from another thread waits for the tick to end, and a
// handler that itself started or stopped the ticks would deadlock.
void fire(TickRecord& record) {
  std::lock_guard lock(record.mutex);
  if (record.handler && record.handler()) record.wake();
}

// The options shared by the machine tests. No display and no key input are asked for, so keys come
// only from the test's own calls to the keyboard.
RealMachineOptions quiet_options(TickRecord& record) {
  RealMachineOptions options;
  options.tick_source = std::make_unique<ManualTickSource>(record);
  options.settings.display = DisplayChoice::none;
  options.keys = KeyInput::none;
  return options;
}

// One second of cycles divided by 500. Besides timing a wait, it serves to show that nothing is
// pending: a leftover key press or tick would end such a short wait with another result than
// deadline.
constexpr platform::Cycles two_milliseconds = platform::cycles_per_second / 500;

TEST(RealMachine, WaitEndsAtTheDeadline) {
  TickRecord record;
  RealMachine machine(quiet_options(record));
  const platform::Cycles deadline = machine.cycles() + two_milliseconds;
  EXPECT_EQ(machine.wait(deadline), platform::WaitEnd::deadline);
  // Only the lower bound is checked, since a busy system may wake the thread later than asked.
  EXPECT_GE(machine.cycles(), deadline);
  // A deadline already past ends the wait at once.
  EXPECT_EQ(machine.wait(0), platform::WaitEnd::deadline);
}

// The tick source is required: a machine without one is refused as it is made, in every build.
TEST(RealMachine, AMachineWithoutATickSourceIsRefused) {
  TickRecord record;
  // Starts from complete options, so the missing tick source is the only thing that can cause the
  // refusal.
  RealMachineOptions options = quiet_options(record);
  options.tick_source = nullptr;
  EXPECT_THROW(RealMachine machine(std::move(options)), platform::AssertionFailure);
}

TEST(RealMachine, KeyPressFromAnotherThreadEndsTheWait) {
  TickRecord record;
  RealMachine machine(quiet_options(record));
  std::thread typist([&] {
    // Gives the main thread time to enter the wait. The result does not hang on it: a press that
    // comes first must end the wait as well, as the next test checks.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    machine.keyboard().press('x');
  });
  // Without a deadline, a press that failed to wake the waiter would hang the test instead of
  // failing it.
  EXPECT_EQ(machine.wait(platform::no_deadline), platform::WaitEnd::key_press);
  typist.join();
  EXPECT_EQ(machine.keyboard().read_key(), 'x');
  // Each press ends one wait only.
  EXPECT_EQ(machine.wait(machine.cycles() + two_milliseconds), platform::WaitEnd::deadline);
}

TEST(RealMachine, PressJustBeforeTheWaitIsNotLost) {
  TickRecord record;
  RealMachine machine(quiet_options(record));
  // Pressed on the waiting thread itself, so no waiter exists yet and the machine has to remember
  // the press. It carries no key to read, and still ends the wait.
  machine.keyboard().press(std::nullopt);
  EXPECT_EQ(machine.wait(platform::no_deadline), platform::WaitEnd::key_press);
  // A break ends the wait as a key press does, and stays pending afterwards for the program to
  // find.
  machine.keyboard().press_break();
  EXPECT_EQ(machine.wait(platform::no_deadline), platform::WaitEnd::key_press);
  EXPECT_TRUE(machine.keyboard().break_pending());
}

TEST(RealMachine, TickThatAsksForTheWaiterWakesIt) {
  TickRecord record;
  RealMachine machine(quiet_options(record));
  std::atomic<int> ticks = 0;
  // Asks for the waiter on even ticks: the first gives 1 % 2 = 1, so false, the second 2 % 2 = 0,
  // so true. The counter is atomic because the second tick runs on the ticker thread.
  machine.start_ticks([&] { return ++ticks % 2 == 0; });
  EXPECT_EQ(record.starts, 1);

  fire(record);  // the first tick does not ask
  EXPECT_EQ(machine.wait(machine.cycles() + two_milliseconds), platform::WaitEnd::deadline);
  std::thread ticker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    fire(record);
  });
  EXPECT_EQ(machine.wait(platform::no_deadline), platform::WaitEnd::tick);
  ticker.join();
  EXPECT_EQ(ticks, 2);
  machine.stop_ticks();
  EXPECT_EQ(record.stops, 1);
}

TEST(RealMachine, SpeakerAndTickHoldGoToTheTickSource) {
  TickRecord record;
  {
    RealMachine machine(quiet_options(record));
    {
      // Ticks are held from here to the end of the inner block. The block is needed: the release
      // is counted only once the guard is destroyed.
      platform::TickGuard guard(machine);
      machine.speaker(platform::SpeakerEvent::start);
      machine.sound(platform::ToneKind::silent_remainder, 10, 2711);
      machine.speaker(platform::SpeakerEvent::cut);
    }
    EXPECT_EQ(record.holds, 1);
    EXPECT_EQ(record.releases, 1);
    EXPECT_EQ(record.divisors, std::vector<std::uint16_t>{2711});
    EXPECT_EQ(record.speaker_events,
              (std::vector{platform::SpeakerEvent::start, platform::SpeakerEvent::cut}));
    machine.finish();
    EXPECT_EQ(record.shut_downs, 1);
  }
  // The destructor after finish() does not shut down twice.
  EXPECT_EQ(record.shut_downs, 1);
}

TEST(RealMachine, ClockSetByTheProgramIsReadBack) {
  TickRecord record;
  RealMachine machine(quiet_options(record));
  // The fields after the minute start at 0 and are left out of the comparison below, so the time
  // that passes before the clock is read back does not disturb it.
  machine.set_local_time({1990, 7, 1, 12, 0, 0, 0});
  const platform::LocalTime now = machine.local_now();
  EXPECT_EQ((std::tuple{now.year, now.month, now.day, now.hour, now.minute}),
            (std::tuple{1990, 7, 1, 12, 0}));
  // Setting the clock does not move the tick grid: ticks still come every 65,536 cycles.
  const platform::Cycles at = machine.cycles();
  // The answer lies strictly after the time asked about. Asked at a tick itself, it gives the
  // following one: were a tick to fall on 131,072, the answer there would be 196,608.
  const platform::Cycles tick = machine.next_clock_tick(at);
  EXPECT_GT(tick, at);
  EXPECT_LE(tick, at + platform::clock_tick_cycles);
  EXPECT_EQ(machine.next_clock_tick(tick), tick + platform::clock_tick_cycles);
}

TEST(RealMachine, EnvironmentIsTheProcesssOwn) {
  TickRecord record;
  // The value holds blanks and a second equals sign, so the entry is found below only if it is
  // passed on whole.
  setenv("GREETING_TEST_ENTRY", "a value=with sign", 1);
  RealMachine machine(quiet_options(record));
  const std::vector<std::string> entries = machine.environment();
  EXPECT_NE(std::find(entries.begin(), entries.end(), "GREETING_TEST_ENTRY=a value=with sign"),
            entries.end());
  unsetenv("GREETING_TEST_ENTRY");
}

TEST(RealMachine, StandardInputIsReadByLines) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const std::string text = "12-20-2026\r\n\nlast line without end";
  ASSERT_EQ(write(pipe_ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  // With the write end closed, the reader meets the end after the last line; left open, the final
  // read would wait for ever.
  close(pipe_ends[1]);
  RedirectedHandle input(STDIN_FILENO, pipe_ends[0]);
  TickRecord record;
  RealMachine machine(quiet_options(record));
  EXPECT_FALSE(machine.stdin_is_console());
  std::vector<std::string> lines;
  std::string line;
  while (machine.read_stdin_line(line)) lines.push_back(line);
  // The carriage return goes with the line feed, an empty line is a line and not the end, and text
  // without a line end still counts as the last line.
  EXPECT_EQ(lines, (std::vector<std::string>{"12-20-2026", "", "last line without end"}));
  EXPECT_FALSE(machine.read_stdin_line(line));
}

// A console that a program started without a terminal leaves alone.
class FixedConsole : public platform::ProgramConsole {
 public:
  int width() const override { return 80; }
  int cursor_row() const override { return 12; }
  int cursor_column() const override { return 1; }
  void set_cursor(int, int) override { ++changes; }
  std::uint8_t attribute() const override { return 0x07; }
  platform::TextCell cell(int, int) const override { return {}; }
  void set_cell(int, int, platform::TextCell) override { ++changes; }
  void teletype(std::uint8_t) override { ++changes; }
  // Counts every call that would alter the console, so one comparison with 0 covers the cursor,
  // the cells and the teletype.
  int changes = 0;
};

TEST(RealMachine, ProgramsRunAndTheirStartIsReported) {
  char pattern[] = "/tmp/real_machine_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string record_path = std::string(pattern) + "/record.txt";
  // The recorder learns from its environment where to write, so this must be set before it is
  // started.
  setenv("RECORDER_OUTPUT", record_path.c_str(), 1);
  TickRecord record;
  RealMachine machine(quiet_options(record));
  FixedConsole console;
  // The command tail is in DOS form, ended by a carriage return. It reaches the child split at the
  // blank and without that return: the path, "/C" and "DATE", hence the count of 3.
  EXPECT_EQ(machine.run_program(ARGV_RECORDER, "/C DATE\r", console),
            platform::ProgramStart::started);
  // The file is read as soon as run_program returns, so that call must last until the recorder has
  // written it.
  std::ifstream file(record_path);
  std::string count, path, switch_argument, command;
  std::getline(file, count);
  std::getline(file, path);
  std::getline(file, switch_argument);
  std::getline(file, command);
  EXPECT_EQ((std::vector{count, path, switch_argument, command}),
            (std::vector<std::string>{"3", ARGV_RECORDER, "/C", "DATE"}));
  EXPECT_EQ(machine.run_program("\\COMMAND.COM", "/C DATE\r", console),
            platform::ProgramStart::not_startable);
  EXPECT_EQ(console.changes, 0);
  unsetenv("RECORDER_OUTPUT");
  std::system((std::string("rm -rf ") + pattern).c_str());
}

TEST(RealMachine, AProgramStartedOnInputAtItsEndMeetsTheEnd) {
  // The child shares standard input; with nothing left of it, the child's first read meets the
  // end, as the built-in processor's would.
  char pattern[] = "/tmp/real_machine_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  setenv("RECORDER_OUTPUT", (std::string(pattern) + "/record.txt").c_str(), 1);
  {
    // The inner block puts standard input back before the clean-up below runs its shell command.
    RedirectedHandle input(STDIN_FILENO, open("/dev/null", O_RDONLY));
    TickRecord record;
    RealMachine machine(quiet_options(record));
    FixedConsole console;
    // Nothing has been read yet, so the end is not known. It is starting the child that makes the
    // machine find it.
    EXPECT_FALSE(machine.stdin_ended());
    EXPECT_EQ(machine.run_program(ARGV_RECORDER, "/C DATE\r", console),
              platform::ProgramStart::started);
    EXPECT_TRUE(machine.stdin_ended());
  }
  unsetenv("RECORDER_OUTPUT");
  std::system((std::string("rm -rf ") + pattern).c_str());
}

TEST(RealMachineOptions, EnvironmentChoosesDisplayAndColours) {
  struct Case {
    std::vector<std::string> environment;
    DisplayChoice display;
    terminal::ColourDepth colour_depth;
  };
  // A value that is not recognised leaves the default in place: "sixel" gives the automatic
  // display, and "yes" the palette of 256 colours.
  const Case cases[] = {
      {{}, DisplayChoice::automatic, terminal::ColourDepth::palette256},
      {{"GREETING_DISPLAY=none"}, DisplayChoice::none, terminal::ColourDepth::palette256},
      {{"GREETING_DISPLAY=terminal", "COLORTERM=truecolor"},
       DisplayChoice::terminal,
       terminal::ColourDepth::truecolor},
      {{"COLORTERM=24bit", "GREETING_DISPLAY=window"},
       DisplayChoice::window,
       terminal::ColourDepth::truecolor},
      {{"GREETING_DISPLAY=sixel", "COLORTERM=yes"},
       DisplayChoice::automatic,
       terminal::ColourDepth::palette256},
      // Only the whole name counts, and the first entry of a name.
      {{"GREETING_DISPLAYS=none", "XCOLORTERM=truecolor"},
       DisplayChoice::automatic,
       terminal::ColourDepth::palette256},
      {{"GREETING_DISPLAY=none", "GREETING_DISPLAY=terminal"},
       DisplayChoice::none,
       terminal::ColourDepth::palette256},
  };
  for (const Case& test : cases) {
    const PlatformSettings settings = settings_from_environment(test.environment);
    EXPECT_EQ(settings.display, test.display) << ::testing::PrintToString(test.environment);
    EXPECT_EQ(settings.terminal.colour_depth, test.colour_depth)
        << ::testing::PrintToString(test.environment);
  }
}

TEST(RealMachineOptions, OneReadingOfTheEnvironmentGivesEveryPartItsSettings) {
  const std::vector<std::string> environment = {"TERM=linux", "GREETING_SYMBOLS=half",
                                                "COLORTERM=truecolor", "WAYLAND_DISPLAY=w"};
  const PlatformSettings settings = settings_from_environment(environment);
  EXPECT_TRUE(settings.window.desktop());
  EXPECT_EQ(settings.terminal.colour_depth, terminal::ColourDepth::truecolor);
  EXPECT_TRUE(settings.terminal.environment.linux_console);
  // The setting's word and the enumerator differ: "half" asks for quadrants.
  EXPECT_EQ(settings.terminal.environment.symbols_asked, terminal::BlockSymbols::quadrants);
  // The Linux console's description says it erases in colour.
  EXPECT_TRUE(settings.terminal.erases_in_colour);
}

TEST(RealMachineOptions, AGreetingSettingWithAValueItDoesNotTakeIsNamedOnce) {
  struct Case {
    std::vector<std::string> environment;
    std::vector<std::string> lines;
  };
  // A setting that is present but empty is reported like a wrong value, while a name that is no
  // known setting, such as GREETING_VOLUME_X, is passed over without a line.
  const Case cases[] = {
      {{"GREETING_DISPLAY=window", "GREETING_SYMBOLS=half", "GREETING_PICTURE=kitty"}, {}},
      {{"GREETING_DISPLAY=bogus"},
       {"greeting: GREETING_DISPLAY=bogus is left out: it takes terminal, window or none\n"}},
      {{"GREETING_SYMBOLS=braille", "GREETING_PICTURE="},
       {"greeting: GREETING_SYMBOLS=braille is left out: it takes half or sextant\n",
        "greeting: GREETING_PICTURE= is left out: it takes sixel, kitty or blocks\n"}},
      // A name given twice counts as its first entry says, as everywhere else.
      {{"GREETING_PICTURE=sixel", "GREETING_PICTURE=bogus"}, {}},
      {{"OTHER_DISPLAY=bogus", "GREETING_VOLUME_X=1"}, {}},
  };
  for (const Case& test : cases) {
    // The message takes the first entry, so each row needs at least one; front() on an empty
    // environment is undefined.
    EXPECT_EQ(unknown_setting_values(test.environment), test.lines) << test.environment.front();
    EXPECT_EQ(settings_from_environment(test.environment).unknown_values, test.lines);
  }
}

}  // namespace
}  // namespace machines::real::coordinator
