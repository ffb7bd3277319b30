/*
 * Reads command lines against a fixed clock and checks which of three results comes back: options
 * to run with, an answer text to print, or an error. `read` hands over the whole result, for tests
 * that expect an answer or a refusal, while `options_of` builds on it for lines that must be
 * accepted. One test goes a step further and lays the options over settings taken from the
 * environment. The last tests cover how numbers are parsed and how a refused value is quoted in
 * the error.
 */
#include "app/greeting_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// The clock the command line is read against: 20 December 2026, 10:11:12.34.
constexpr platform::LocalTime now{2026, 12, 20, 10, 11, 12, 34};

// Builds an argv with the program's name at index 0, so the words under test start at 1. The
// pointers lead into `words`, which is this function's own copy and stays alive until the call has
// returned.
CommandLine read(std::vector<std::string> words, platform::LocalTime clock = now) {
  std::vector<const char*> argv = {"greeting"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  return read_command_line(static_cast<int>(argv.size()), argv.data(), clock);
}

// A line that is refused fails the test here, with its error text shown. The function returns a
// value, so the fatal ASSERT macros cannot be used in it; default options are returned instead and
// the caller's checks still run.
GreetingOptions options_of(std::vector<std::string> words, platform::LocalTime clock = now) {
  CommandLine command_line = read(words, clock);
  EXPECT_EQ(command_line.error, "");
  EXPECT_TRUE(command_line.options.has_value());
  return command_line.options.value_or(GreetingOptions{});
}

// An empty optional means that nothing was chosen, which differs from a choice that equals the
// default. Volume has no such state: it is simply 100.
TEST(GreetingOptions, WithoutArgumentsTheRunIsTheGreeting) {
  const GreetingOptions options = options_of({});
  EXPECT_FALSE(options.carol.has_value());
  EXPECT_FALSE(options.clock_at_start.has_value());
  EXPECT_FALSE(options.mute);
  EXPECT_EQ(options.volume_percent, 100);
  EXPECT_FALSE(options.display.has_value());
  EXPECT_FALSE(options.fullscreen);
}

TEST(GreetingOptions, ADateOrATimeMovesTheClockAndKeepsTheRest) {
  const struct {
    std::vector<std::string> words;
    platform::LocalTime start;
  } cases[] = {
      // A day alone keeps the time of day; without a year it is this year's.
      {{"--date", "07-01"}, {2026, 7, 1, 10, 11, 12, 34}},
      {{"--date", "12-24-1999"}, {1999, 12, 24, 10, 11, 12, 34}},
      // As DATE takes it: other separators and a two-digit year.
      {{"--date", "7/1/89"}, {1989, 7, 1, 10, 11, 12, 34}},
      // A time alone keeps the date; the seconds and hundredths left out are 0.
      {{"--time", "00:00:30"}, {2026, 12, 20, 0, 0, 30, 0}},
      {{"--time", "23:59"}, {2026, 12, 20, 23, 59, 0, 0}},
      {{"--date=01-01-1980", "--time=00:00:00"}, {1980, 1, 1, 0, 0, 0, 0}},
  };
  for (const auto& [words, start] : cases) {
    SCOPED_TRACE(words.back());
    // `clock_at_start` is optional, and an empty one equals no time, so a date or time that was
    // ignored fails here too.
    EXPECT_EQ(options_of(words).clock_at_start, start);
  }
}

TEST(GreetingOptions, TheLeapDayIsADateOnlyInALeapYear) {
  // The clock's year fills in the missing one: 2026 has no 29 February, so the date is refused,
  // while the same words against a clock in 2028 give a valid day.
  EXPECT_NE(read({"--date", "02-29"}).error, "");
  const platform::LocalTime in_a_leap_year{2028, 1, 5, 9, 0, 0, 0};
  EXPECT_EQ(options_of({"--date", "02-29"}, in_a_leap_year).clock_at_start,
            (platform::LocalTime{2028, 2, 29, 9, 0, 0, 0}));
}

TEST(GreetingOptions, TheSoundTheScreenAndTheCarol) {
  GreetingOptions options = options_of({"--carol", "12", "--mute"});
  EXPECT_EQ(options.carol, 12);
  EXPECT_TRUE(options.mute);

  options = options_of({"--volume", "40"});
  EXPECT_EQ(options.volume_percent, 40);
  EXPECT_FALSE(options.mute);
  // No loudness at all is the silence of --mute, with its exact time.
  EXPECT_TRUE(options_of({"--volume", "0"}).mute);

  // Words on the left, the display they must choose on the right. The last two rows show that
  // --fullscreen picks the window by itself but gives way to a named display.
  const std::pair<std::vector<std::string>, machines::real::coordinator::DisplayChoice> displays[] =
      {
          {{"--display", "terminal"}, machines::real::coordinator::DisplayChoice::terminal},
          {{"--display", "window"}, machines::real::coordinator::DisplayChoice::window},
          {{"--display", "none"}, machines::real::coordinator::DisplayChoice::none},
          // Only a window can fill the screen; a display named with it stays the one named.
          {{"--fullscreen"}, machines::real::coordinator::DisplayChoice::window},
          {{"--fullscreen", "--display", "terminal"},
           machines::real::coordinator::DisplayChoice::terminal},
      };
  for (const auto& [words, display] : displays) {
    SCOPED_TRACE(words.back());
    EXPECT_EQ(options_of(words).display, display);
  }
  EXPECT_TRUE(options_of({"--fullscreen"}).fullscreen);
}

TEST(GreetingOptions, WhatTheCommandLineChoosesWinsOverTheEnvironment) {
  // DISPLAY is what turns `x11_desktop` on here. These settings are const and each call below
  // starts from them afresh, so no case carries over the choices of the one before.
  const machines::real::coordinator::PlatformSettings from_environment =
      machines::real::coordinator::settings_from_environment(
          {"GREETING_DISPLAY=terminal", "DISPLAY=:0"});

  machines::real::coordinator::PlatformSettings settings =
      with_command_line(from_environment, options_of({}));
  EXPECT_EQ(settings.display, machines::real::coordinator::DisplayChoice::terminal);
  EXPECT_TRUE(settings.window.x11_desktop);
  EXPECT_FALSE(settings.window.fullscreen);
  EXPECT_FALSE(settings.sound.mute);
  EXPECT_EQ(settings.sound.volume_percent, 100);

  // The window comes from --fullscreen and replaces the terminal named in the environment, yet
  // `x11_desktop`, which no option here touches, must come through unchanged.
  settings = with_command_line(from_environment, options_of({"--fullscreen", "--volume", "30"}));
  EXPECT_EQ(settings.display, machines::real::coordinator::DisplayChoice::window);
  EXPECT_TRUE(settings.window.x11_desktop);
  EXPECT_TRUE(settings.window.fullscreen);
  EXPECT_EQ(settings.sound.volume_percent, 30);

  settings = with_command_line(from_environment, options_of({"--display", "none", "--mute"}));
  EXPECT_EQ(settings.display, machines::real::coordinator::DisplayChoice::none);
  EXPECT_TRUE(settings.sound.mute);
}

// An answer comes with no options, so there is nothing to run, and for --help the error is checked
// to be empty as well, which tells it from a refusal.
TEST(GreetingOptions, HelpVersionAndTheListAreAnswersThatEndTheProgram) {
  const CommandLine help = read({"--help"});
  EXPECT_FALSE(help.options.has_value());
  EXPECT_EQ(help.error, "");
  for (const char* option : {"--date", "--time", "--mute", "--volume", "--list", "--carol",
                             "--display", "--fullscreen", "--version", "*Break*"}) {
    EXPECT_NE(help.answer.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(read({"-h"}).answer, help.answer);

  const CommandLine version = read({"--version"});
  EXPECT_FALSE(version.options.has_value());
  // The literals are joined by the compiler, so GREETING_VERSION has to be a macro that expands to
  // a string literal.
  EXPECT_EQ(version.answer, "greeting " GREETING_VERSION "\n");

  const CommandLine list = read({"--list"});
  EXPECT_FALSE(list.options.has_value());
  EXPECT_TRUE(list.answer.starts_with(" 1  We Wish You a Merry Christmas\n"));
  // Numbers are right-aligned in two columns, " 1" and "12". The newline in front pins 12 to the
  // start of its line.
  EXPECT_NE(list.answer.find("\n12  Deck the Halls\n"), std::string::npos);
}

TEST(GreetingOptions, ABadOptionOrValueIsRefusedInOneLineThatNamesIt) {
  // `named` is the text the error must contain: the bad value itself for a date or time, the
  // option for a volume, carol or display. Options that are fine alone are refused together, as
  // --mute with --volume, and so is --date given twice.
  const struct {
    std::vector<std::string> words;
    std::string named;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"hello"}, "hello"},
      {{"--date"}, "--date"},
      {{"--date", "13-01"}, "13-01"},
      {{"--date", "2026-07-01"}, "2026-07-01"},
      {{"--date", "07-01-1979"}, "07-01-1979"},
      {{"--date", "07-01", "--date", "07-02"}, "--date"},
      {{"--time", "24:00"}, "24:00"},
      {{"--time", "10:60"}, "10:60"},
      {{"--time", "noon"}, "noon"},
      {{"--volume", "101"}, "--volume"},
      {{"--volume", "-1"}, "--volume"},
      {{"--volume", "loud"}, "--volume"},
      {{"--mute", "--volume", "50"}, "--mute"},
      {{"--carol", "0"}, "--carol"},
      {{"--carol", "16"}, "--carol"},
      {{"--carol", "three"}, "--carol"},
      {{"--list", "--carol", "3"}, "--list"},
      {{"--display", "tv"}, "--display"},
  };
  for (const auto& [words, named] : cases) {
    SCOPED_TRACE(words.back());
    const CommandLine command_line = read(words);
    EXPECT_FALSE(command_line.options.has_value());
    // With options and answer both empty, the error is the sole result.
    EXPECT_EQ(command_line.answer, "");
    EXPECT_NE(command_line.error.find(named), std::string::npos) << command_line.error;
    EXPECT_EQ(command_line.error.find('\n'), std::string::npos) << command_line.error;
  }
}

// A leading zero must not switch to octal, where 010 would be 8, 016 would be 14 and 08 would be
// no number at all.
TEST(GreetingOptions, NumbersAreDecimalLeadingZerosAndAll) {
  EXPECT_EQ(options_of({"--carol", "010"}).carol, 10);
  EXPECT_EQ(options_of({"--carol", "08"}).carol, 8);
  EXPECT_EQ(options_of({"--volume", "016"}).volume_percent, 16);
  EXPECT_EQ(options_of({"--volume", "000"}).volume_percent, 0);
  // Forms that the C library's strtol can accept, such as a hex prefix with base 0, a plus sign or
  // a leading space, are refused: digits alone count.
  for (const char* number : {"0x0F", "0x10", "+5", " 5", "5 ", ""}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(read({"--carol", number}).options.has_value());
  }
  // Read as octal, 0101 would be 65: as decimal it is more than 100.
  EXPECT_NE(read({"--volume", "0101"}).error.find("101"), std::string::npos);
}

// Escaping keeps the error on one line and stops a quoted value from steering the terminal: the
// newline in "12:-5\n+)" comes back as the four characters \x0A.
TEST(GreetingOptions, AValueQuotedBackHasItsControlCharactersEscaped) {
  const struct {
    std::vector<std::string> words;
    std::string quoted;
  } cases[] = {
      {{"--time", "12:-5\n+)"}, "12:-5\\x0A+)"},
      {{"--date", "1\x1b[31mred"}, "1\\x1B[31mred"},
      {{"--display", "tv\r\x07"}, "tv\\x0D\\x07"},
      {{"--bogus\x9b"
        "2J"},
       "--bogus\\x9B2J"},
  };
  for (const auto& [words, quoted] : cases) {
    SCOPED_TRACE(quoted);
    const std::string error = read(words).error;
    EXPECT_NE(error.find(quoted), std::string::npos) << error;
    for (char byte : error) {
      // The whole message is checked, not just the quoted part. Where char is signed, bytes from
      // 0x80 up are negative and would pass for less than 0x20 without the cast.
      EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) << error;
    }
  }
}

}  // namespace
}  // namespace app
