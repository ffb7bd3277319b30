/*
 * Turns the command line into the options of a run in two stages. The command line parser first
 * fills plain texts, numbers and file names; then the texts are converted one after another into
 * the simulated machine's configuration, and the outputs and operations are checked against the
 * result. The first thing wrong ends it with a one-line reason, so a bad option is found before
 * the simulation starts. The length check on sound files reads the converted time limit and so has
 * to follow it.
 */
#include "app/sim_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <CLI/CLI.hpp>

#include "app/command_line_text.h"

#include "app/clock_texts.h"
#include "app/sim_ops.h"
#include "app/sim_outputs.h"
#include "devices/sound/wav_file.h"
#include "devices/video/video_file.h"
#include "machines/sim/tone_trace_sound.h"
#include "platform/calendar.h"

namespace app {

namespace {

// The longest stretch of virtual time a run may be given: about 31 years, which the machine's
// cycle count holds many times over, whatever DATE and TIME do to the clock.
constexpr double longest_virtual_seconds = 1e9;
// The limit above as the messages show it, since std::to_string would add six decimals. The two
// have to change together.
const std::string longest_virtual_text = "1000000000";

// A number of virtual seconds, the whole text a finite number from 0 to the longest.
std::optional<double> parse_seconds(std::string_view text) {
  // The whole text must be used up, so "10s" is refused. from_chars also reads "nan" and "inf",
  // and a NaN would slip past both range comparisons, which is why isfinite is asked as well.
  double seconds = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
      seconds < 0 || seconds > longest_virtual_seconds) {
    return std::nullopt;
  }
  return seconds;
}

// SECONDS:KEYS; gives the reason when the text is no key script.
std::optional<std::string> parse_keys(const std::string& text, machines::sim::KeyScript& script) {
  // The first colon divides the text, so the keys may hold colons of their own: "2.5:a:b" starts
  // at 2.5 seconds with the keys "a:b". With nothing before the colon the number fails to parse.
  std::size_t colon = text.find(':');
  if (colon == std::string::npos) return "--keys wants SECONDS:KEYS: " + text;
  std::optional<double> from = parse_seconds(std::string_view(text).substr(0, colon));
  if (!from) {
    return "--keys wants SECONDS from 0 to " + longest_virtual_text + " before the colon: " + text;
  }
  std::optional<std::vector<machines::sim::ScriptedKey>> keys =
      machines::sim::parse_key_script(std::string_view(text).substr(colon + 1));
  if (!keys) return "--keys wants KEYS with known {names}: " + text;
  // The script is written only once both halves have been read, so a refused text leaves it as it
  // was.
  script = {*from, std::move(*keys)};
  return std::nullopt;
}

// Standard input is read whole before the run, and no run reads more than a few lines of it:
// a file larger than this (/dev/zero, a stream that never ends) is refused, not read until
// memory runs out.
constexpr std::size_t longest_stdin_bytes = 1 << 20;

std::optional<std::string> read_stdin_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "--stdin cannot read " + path;
  // Room for one byte more than the limit tells a file of exactly 1048576 bytes, which is taken,
  // from a longer one, which fills the extra byte and is refused.
  text.assign(longest_stdin_bytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the stream's end and fail bits in ordinary use, so only
  // the bad bit counts as a read error.
  if (in.bad()) return "--stdin cannot read " + path;
  // Cut to what was really read; otherwise the text would end in zero bytes.
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > longest_stdin_bytes) {
    return "--stdin takes a file of at most " + std::to_string(longest_stdin_bytes) +
           " bytes: " + path;
  }
  return std::nullopt;
}

// What the files asked for can hold, known before anything runs: a screen's and a video's format
// by the name, and a WAV file's 32-bit sizes against the longest run --max-seconds allows. A
// video's sound is made as the WAV file's is, and is held to the same length.
std::optional<std::string> check_outputs(const SimOptions& options,
                                         const std::optional<std::string>& max_seconds) {
  if (options.screen_file && !screen_format_of(*options.screen_file)) {
    return "--screen wants a name ending in .json, .txt or .png: " + *options.screen_file;
  }
  if (options.video_file && !devices::video::container_of(*options.video_file)) {
    return "--video wants a name ending in .webm or .mp4: " + *options.video_file;
  }
  // The limit is turned into machine cycles and then into samples, so the length tested is the
  // longest the run could reach, not the one it will reach. The default limit is held to this too
  // when no --max-seconds is given.
  const std::int64_t longest_sound = machines::sim::ToneTraceSound::samples_before(
      machines::sim::longest_run_cycles(options.config.max_seconds),
      devices::sound::wav_sample_rate_hz);
  const bool too_long =
      static_cast<std::uint64_t>(longest_sound) > devices::sound::longest_wav_samples;
  // Both files get the same test, and only one that was asked for can fail it. When both were, the
  // message names --wav, which comes first.
  for (const auto& [file, name] :
       {std::pair{&options.wav_file, "--wav"}, std::pair{&options.video_file, "--video"}}) {
    if (!file->has_value() || !too_long) continue;
    // The seconds are a whole number, rounded down: at 48 kHz and two bytes a sample, 4 GiB holds
    // about 44,700. The limit is quoted as the user typed it, or from the configuration if it was
    // not given.
    return std::string(name) + " holds at most " +
           std::to_string(devices::sound::longest_wav_samples /
                          devices::sound::wav_sample_rate_hz) +
           " virtual seconds, the most a WAV file's 4 GiB can, and --max-seconds allows " +
           max_seconds.value_or(std::to_string(options.config.max_seconds)) +
           ": give a shorter --max-seconds";
  }
  return std::nullopt;
}

}  // namespace

// Help and version set exit_now and leave the error alone; nothing here clears exit_now, so the
// caller has to pass it in as false.
std::optional<SimOptions> parse_sim_options(int argc, char** argv, std::string& error,
                                            bool& exit_now) {
  CLI::App cli{"Runs the greeting, or single operations of it, on a simulated machine."};
  cli.require_subcommand(1, 1);
  cli.set_version_flag("--version", std::string("greeting-sim ") + GREETING_VERSION);
  cli.footer("run and ops take the same options: greeting-sim run --help lists them.");
  // An option left out leaves the simulated machine's own default in place.
  std::optional<std::string> date, time, display, max_seconds;
  // Empty stands for an option not given, and then no file is read.
  std::string stdin_file;
  std::vector<std::string> keys, environment;
  SimOptions options;
  // Several options below write straight into the configuration through this reference. They and
  // the local texts are bound by address, so all of them have to live until the parse is over.
  machines::sim::SimConfig& config = options.config;

  // Called for both subcommands, which bind the same variables. They cannot clash, because exactly
  // one subcommand is accepted.
  auto add_common = [&](CLI::App* command) {
    command->add_option("--date", date, "the clock's date at start")->option_text("MM-DD-YYYY");
    command->add_option("--time", time, "the clock's time at start")->option_text("HH:MM:SS[.hh]");
    // A repeatable option takes one value each time it is given, so the OPs after it stay OPs.
    command->add_option("--keys", keys, "typed one per clock tick from that second on; repeatable")
        ->allow_extra_args(false)
        ->option_text("SECONDS:KEYS");
    command->add_option("--stdin", stdin_file, "standard input is this file, 1 MiB at most")
        ->option_text("FILE");
    command->add_option("--stdout", options.stdout_file, "standard output goes to this file")
        ->option_text("FILE");
    // The word is only checked against the list here; it becomes a display class after the parse,
    // by a second list that needs the same words.
    command->add_option("--display", display, "the display class")
        ->check(CLI::IsMember({"vga", "ega", "mcga", "cga", "mono"}))
        ->option_text("vga|ega|mcga|cga|mono");
    command->add_option("--text-width", config.text_mode.width, "the text mode's width at start")
        ->transform(decimal_number())
        ->check(CLI::IsMember({40, 80}))
        ->option_text("80|40");
    command->add_option("--cursor-row", config.text_mode.cursor_row, "the cursor's row at start")
        ->transform(decimal_number())
        ->check(CLI::Range(1, 25))
        ->option_text("1-25");
    command->add_option("--env", environment, "an environment entry; repeatable")
        ->allow_extra_args(false)
        ->option_text("NAME=VALUE");
    command
        ->add_option("--screen", options.screen_file,
                     "the screen as it stands at the end, .json, .txt or .png")
        ->option_text("FILE");
    command->add_option("--frames", options.frames_directory, "every distinct frame into DIR")
        ->option_text("DIR");
    command->add_option("--tones", options.tones_file, "the tone trace as CSV")
        ->option_text("FILE");
    command->add_option("--notes", options.notes_file, "what each play call queued, as notes")
        ->option_text("FILE");
    command->add_option("--wav", options.wav_file, "the sound, 48 kHz mono 16-bit")
        ->option_text("FILE");
    command
        ->add_option("--video", options.video_file,
                     "the run as a video with its sound, .webm (VP9, Opus) or .mp4 (H.264, AAC)")
        ->option_text("FILE");
    command
        ->add_option("--video-scale", options.video_scale,
                     "the video's whole step: 672 x 504 pixels a step, 2 if not given")
        ->transform(decimal_number())
        ->check(CLI::Range(1, 6))
        ->option_text("1-6");
    command
        ->add_option("--video-fps", options.video_frames_per_second,
                     "the video's frames a second, 30 if not given")
        ->transform(decimal_number())
        ->check(CLI::Range(1, 60))
        ->option_text("1-60");
    command->add_option("--max-seconds", max_seconds, "give up after this many virtual seconds")
        ->option_text("SECONDS");
  };

  CLI::App* run = cli.add_subcommand("run", "one whole run of the greeting");
  CLI::App* ops = cli.add_subcommand("ops", "the given operations, in order, on a fresh system");
  add_common(run);
  add_common(ops);
  // Only ops has this positional argument, and at least one must be given; each operation with its
  // arguments is one shell word, such as "locate 5 10".
  ops->add_option("op", options.ops, "an operation: NAME ARG ARG, - for a left-out one")
      ->required();

  // The order of the handlers matters: the help and version exceptions derive from ParseError, so
  // placed after it they would be reported as bad options.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(cli.help().c_str(), stdout);
    exit_now = true;
    return std::nullopt;
  } catch (const CLI::CallForVersion& version) {
    std::puts(version.what());
    exit_now = true;
    return std::nullopt;
  } catch (const CLI::ParseError& parse_error) {
    error = parse_error.what();
    return std::nullopt;
  }

  // One subcommand is required, so if it was not run it was ops.
  options.whole_run = run->parsed();
  // The date and the time are both written into the same start value, each by its own parser, so
  // one can be given without the other.
  if (date && !parse_date(*date, config.start)) {
    error = "--date wants a real date as MM-DD-YYYY: " + *date;
    return std::nullopt;
  }
  if (time && !parse_time(*time, config.start)) {
    error = "--time wants HH:MM:SS or HH:MM:SS.hh: " + *time;
    return std::nullopt;
  }
  // Each --keys makes a script of its own, kept in the order given. The script is declared inside
  // the loop because it is moved away at the end of each turn.
  for (const std::string& text : keys) {
    machines::sim::KeyScript script;
    if (std::optional<std::string> reason = parse_keys(text, script)) {
      error = *reason;
      return std::nullopt;
    }
    config.keys.push_back(std::move(script));
  }
  if (!stdin_file.empty()) {
    std::string text;
    if (std::optional<std::string> reason = read_stdin_file(stdin_file, text)) {
      error = *reason;
      return std::nullopt;
    }
    config.stdin_text = std::move(text);
  }
  // The simulated machine learns only that its output is redirected; the file's name stays in the
  // options.
  config.stdout_redirected = options.stdout_file.has_value();
  // A word added to the --display check but not here would be accepted and then leave the default
  // display in place without a message.
  static const std::pair<std::string_view, platform::DisplayClass> classes[] = {
      {"vga", platform::DisplayClass::vga},
      {"ega", platform::DisplayClass::ega},
      {"mcga", platform::DisplayClass::mcga},
      {"cga", platform::DisplayClass::cga},
      {"mono", platform::DisplayClass::mono}};
  for (auto [name, display_class] : classes) {
    if (display && *display == name) config.display = display_class;
  }
  // Only the equals sign is looked for, so "NAME=" with an empty value passes.
  for (const std::string& entry : environment) {
    if (entry.find('=') == std::string::npos) {
      error = "--env wants NAME=VALUE: " + entry;
      return std::nullopt;
    }
  }
  config.environment = environment;
  if (max_seconds) {
    // Above 0: a run needs some time to stand still in.
    std::optional<double> limit = parse_seconds(*max_seconds);
    // Zero is tested apart because parse_seconds allows it, as the keys of a script may start at
    // second 0.
    if (!limit || *limit == 0) {
      error = "--max-seconds wants seconds above 0 and at most " + longest_virtual_text + ": " +
              *max_seconds;
      return std::nullopt;
    }
    config.max_seconds = *limit;
  }
  // This has to come after the limit is stored: it works out the longest sound from the
  // configuration, and uses the text only for its message.
  if (std::optional<std::string> reason = check_outputs(options, max_seconds)) {
    error = *reason;
    return std::nullopt;
  }
  // Every operation is checked before the first can run, so a mistake in the last one stops them
  // all. run_op relies on this check. For a whole run the list is empty.
  for (const std::string& op : options.ops) {
    if (std::optional<std::string> reason = check_op(op)) {
      error = *reason;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace app
