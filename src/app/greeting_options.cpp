/*
 * Turns greeting's arguments into a CommandLine and lays the chosen options over the platform's
 * settings. CLI11 checks the form of each option and fills local variables; the code after the
 * parse then settles what depends on several options or on the clock. The result carries a run, an
 * answer or an error, and each early return leaves the options empty. with_command_line is applied
 * afterwards, to settings that already hold what the environment said.
 */
#include "app/greeting_options.h"

#include "app/clock_texts.h"

#include <CLI/CLI.hpp>

#include "app/command_line_text.h"

#include "dos_shell/clock_entry.h"
#include "greeting/carol_texts.h"

namespace app {
namespace {

constexpr const char* description =
    "A seasonal greeting: from 3 to 26 December a countdown line and a carol on a\n"
    "square-wave speaker, on 1 July a flag with a maple leaf and the anthem. With no\n"
    "options it greets the day the clock reads, and asks for the date or the time\n"
    "when the clock looks unset.";

constexpr const char* footer =
    "Any key cuts a pause short. Ctrl+C ends a run with *Break*, and a key then\n"
    "ends the program; at the DATE or TIME prompt Ctrl+C ends only that command.";

// The help lists each option with the form of its value and what it does; which options
// exclude each other is said where it matters, in the error.
class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter() { column_width(34); }
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_type_name().empty() ? "" : " " + option->get_type_name();
  }
};

// Sets the time of day of `clock` as TIME takes it: the parts left out are 0.
bool set_time(const std::string& text, platform::LocalTime& clock) {
  // The clock is assigned only after the text has parsed, so a refused time changes nothing.
  const std::optional<dos_shell::TimeOfDay> time = dos_shell::parse_time_entry(text);
  if (!time) return false;
  clock = dos_shell::with_time_of_day(clock, *time);
  return true;
}

// The message without the line end CLI11 may close it with.
std::string without_line_end(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv, const platform::LocalTime& now) {
  CLI::App cli{description, "greeting"};
  cli.formatter(std::make_shared<HelpFormatter>());
  cli.set_help_flag("-h,--help", "print this help and end");
  cli.set_version_flag("--version", std::string("greeting ") + GREETING_VERSION,
                       "print the version and end");
  cli.footer(footer);
  // The value forms are named in the help; the ranges' own descriptions would repeat them.
  const auto quiet = [](CLI::Validator validator) { return validator.description(""); };

  // Optional, so that an option not given differs from one given with an empty text.
  std::optional<std::string> date, time;
  std::string display;
  int volume = 100;
  int carol = 0;
  bool list = false;
  // The parser writes mute and fullscreen straight into this object, while the other values pass
  // through the locals above and are copied once they are known to be good.
  GreetingOptions options;

  cli.add_option("--date", date, "start on this day, as DATE sets it")->type_name("MM-DD[-YYYY]");
  cli.add_option("--time", time, "start at this time of day, as TIME sets it")
      ->type_name("HH:MM[:SS]");
  CLI::Option* mute_option =
      cli.add_flag("--mute", options.mute, "no sound; the music keeps its exact time");
  // The transform runs before the range check: "010" is first rewritten to "10" and then read as
  // ten. Giving --mute as well is a parse error, so a volume never has to be weighed against it.
  cli.add_option("--volume", volume, "the loudness in percent (0 is --mute)")
      ->type_name("0-100")
      ->transform(quiet(decimal_number()))
      ->check(quiet(CLI::Range(0, 100)))
      ->excludes(mute_option);
  CLI::Option* list_option =
      cli.add_flag("--list", list, "print the carols by number and title, and end");
  // The option itself is kept because the variable's 0 cannot tell whether --carol was given.
  CLI::Option* carol_option =
      cli.add_option("--carol", carol, "play carol N (1 to 15) under its title")
          ->type_name("N")
          ->transform(quiet(decimal_number()))
          ->check(quiet(CLI::Range(1, 15)))
          ->excludes(list_option);
  cli.add_option("--display", display, "where the screen is shown")
      ->type_name("terminal|window|none")
      ->check(quiet(CLI::IsMember({"terminal", "window", "none"})));
  cli.add_flag("--fullscreen", options.fullscreen, "a window filling the screen (F11, Alt+Enter)");

  CommandLine result;
  try {
    // Help and version also arrive as exceptions, and CLI11 derives both from ParseError. Their
    // handlers must therefore stand before the general one, or --help would be reported as an
    // error.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    result.answer = cli.help();
    return result;
  } catch (const CLI::CallForVersion& version) {
    result.answer = std::string(version.what()) + "\n";
    return result;
  } catch (const CLI::ParseError& error) {
    // The closing line end goes first; printable_line would otherwise show it as "\x0A" at the end
    // of the message.
    result.error = printable_line(without_line_end(error.what()));
    return result;
  }

  // The list is answered before the date and time are looked at, so their texts are not checked in
  // that case.
  if (list) {
    result.answer = greeting::carol_list();
    return result;
  }
  // True only when --carol was on the command line; otherwise the carol stays empty and the run is
  // the greeting.
  if (*carol_option) options.carol = carol;

  if (date || time) {
    // Both options change one copy of the clock, the date first. At 10:00 on 4 March 2026, "--date
    // 12-20 --time 18:30" starts the run on 20 December 2026 at 18:30.
    platform::LocalTime start = now;
    if (date && !set_start_date(*date, start)) {
      result.error =
          printable_line("--date wants MM-DD or MM-DD-YYYY, a day from 1980 to 2099: " + *date);
      return result;
    }
    if (time && !set_time(*time, start)) {
      result.error =
          printable_line("--time wants HH:MM or HH:MM:SS on the 24-hour clock: " + *time);
      return result;
    }
    options.clock_at_start = start;
  }

  options.volume_percent = volume;
  if (volume == 0) options.mute = true;
  // The parser has let through only these three words. With none given the display stays empty,
  // which with_command_line takes as leaving the environment's choice alone.
  if (display == "terminal") options.display = machines::real::coordinator::DisplayChoice::terminal;
  if (display == "window") options.display = machines::real::coordinator::DisplayChoice::window;
  if (display == "none") options.display = machines::real::coordinator::DisplayChoice::none;
  // Only a window can fill the screen: asked for without a display, the window is meant.
  if (options.fullscreen && !options.display) {
    options.display = machines::real::coordinator::DisplayChoice::window;
  }
  // Set only here, past every early return, so a result with options has neither an answer nor an
  // error.
  result.options = options;
  return result;
}

// Only the display can keep its earlier value. Full screen, mute and volume are overwritten even
// when the command line names none of them: with no arguments they become false, false and 100.
machines::real::coordinator::PlatformSettings with_command_line(
    machines::real::coordinator::PlatformSettings settings, const GreetingOptions& options) {
  if (options.display) settings.display = *options.display;
  settings.window.fullscreen = options.fullscreen;
  settings.sound.mute = options.mute;
  settings.sound.volume_percent = options.volume_percent;
  return settings;
}

}  // namespace app
