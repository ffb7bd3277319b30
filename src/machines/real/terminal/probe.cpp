/*
 * Works out what a terminal can draw from two sources: the program's environment and the answers
 * the terminal sends to questions, which arrive mixed with typed keys. read_probe_round takes
 * bytes from the terminal and gives them to a ProbeListener, which lifts out the string answers
 * itself, sends the rest through the key decoder and picks the reports out of the decoded events.
 * What remains are keys, returned in order. asks_kitty needs the first round's answers, and
 * picture_support_for weighs all answers against the environment. finish hands on bytes still held
 * when no more answers are awaited.
 */
#include "machines/real/terminal/probe.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "machines/real/posix/environment.h"

namespace machines::real::terminal {
namespace {

constexpr char escape = '\x1b';
constexpr char bell = '\x07';
// The answers are short; a longer string is no answer but keys typed after Alt+_ or the like.
constexpr std::size_t longest_answer = 64;
constexpr std::string_view version_prefix = ">|";
constexpr std::string_view colour_table_prefix = "4;255;";

ProbeListener::Milliseconds steady_now() {
  return std::chrono::duration_cast<ProbeListener::Milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

// A variable that is set but empty counts as absent for the multiplexer and window tests. An
// unknown word in either GREETING variable leaves its choice unset, so picture_support_for falls
// back to its default or to the terminal's answers.
TerminalEnvironment terminal_environment_from(const std::vector<std::string>& entries) {
  TerminalEnvironment environment;
  environment.linux_console = posix::environment_value(entries, "TERM") == "linux";
  environment.multiplexer = !posix::environment_value(entries, "TMUX").value_or("").empty() ||
                            !posix::environment_value(entries, "STY").value_or("").empty();
  const std::optional<std::string_view> symbols =
      posix::environment_value(entries, "GREETING_SYMBOLS");
  if (symbols == "sextant") environment.symbols_asked = BlockSymbols::sextants;
  if (symbols == "half") environment.symbols_asked = BlockSymbols::quadrants;
  const std::optional<std::string_view> picture =
      posix::environment_value(entries, "GREETING_PICTURE");
  if (picture == "sixel") environment.picture_asked = PictureWay::sixel;
  if (picture == "kitty") environment.picture_asked = PictureWay::kitty;
  if (picture == "blocks") environment.picture_asked = PictureWay::symbols;
  environment.block_symbols = !environment.linux_console;

  const std::string_view program = posix::environment_value(entries, "TERM_PROGRAM").value_or("");
  environment.kitty_named =
      posix::environment_value(entries, "TERM") == "xterm-kitty" ||
      !posix::environment_value(entries, "KITTY_WINDOW_ID").value_or("").empty() ||
      version_may_know_kitty(program);
  return environment;
}

std::string first_probe_questions(const TerminalEnvironment& environment) {
  std::string questions(first_probe_query);
  if (environment.asks_colour_table) {
    // Before the device attributes, whose answer ends the round.
    questions.insert(questions.size() - 3, colour_table_query);
  }
  return questions;
}

// Parameters are compared whole: "?62;4;22c" gives "62", then "4", which matches, while "?64;22c"
// does not.
bool attributes_list_sixel(std::string_view report) {
  if (report.size() < 2 || report.front() != '?' || report.back() != 'c') return false;
  std::string_view parameters = report.substr(1, report.size() - 2);
  while (!parameters.empty()) {
    const std::size_t end = parameters.find(';');
    if (parameters.substr(0, end) == "4") return true;
    // Needed to end the loop: npos + 1 wraps to 0, so nothing would be removed and the last
    // parameter would be looked at for ever.
    if (end == std::string_view::npos) break;
    parameters.remove_prefix(end + 1);
  }
  return false;
}

bool reports_keyboard_flags(std::string_view report) {
  if (report.size() < 3 || report.front() != '?' || report.back() != 'u') return false;
  for (char digit : report.substr(1, report.size() - 2)) {
    if (digit < '0' || digit > '9') return false;
  }
  return true;
}

bool reports_synchronized_output(std::string_view report) {
  // 1 and 2 are set and reset; 0 is an unknown mode, 3 and 4 permanently set or reset.
  return report == "?2026;1$y" || report == "?2026;2$y";
}

// Everything after the first semicolon must be exactly "OK", so "Gi=1;OK" passes and an answer
// with an error message does not.
bool is_kitty_ok(std::string_view body) {
  if (body.empty() || body.front() != 'G') return false;
  const std::size_t message = body.find(';');
  return message != std::string_view::npos && body.substr(message + 1) == "OK";
}

std::optional<std::string> terminal_version_of(std::string_view body) {
  if (body.substr(0, version_prefix.size()) != version_prefix) return std::nullopt;
  return std::string(body.substr(version_prefix.size()));
}

bool is_colour_table_answer(std::string_view body) {
  return body.substr(0, colour_table_prefix.size()) == colour_table_prefix &&
         body.find("rgb:") != std::string_view::npos;
}

// Only the beginning is compared, and case counts, so a version number may follow the name. An
// empty text matches nothing. It serves both TERM_PROGRAM and the terminal's own version answer.
bool version_may_know_kitty(std::string_view version) {
  for (std::string_view name : {"kitty", "WezTerm", "ghostty", "Konsole", "konsole"}) {
    if (version.substr(0, name.size()) == name) return true;
  }
  return false;
}

// Compares only as many characters as both strings have, so an answer still arriving passes: after
// 'P', ">" may become ">|", but ">x" may not. An empty string passes for each of the three
// introducers.
bool ProbeListener::may_be_answer() const {
  if (command_string_.size() > longest_answer) return false;
  auto begins = [&](std::string_view prefix) {
    const std::size_t length = std::min(prefix.size(), command_string_.size());
    return command_string_.compare(0, length, prefix.substr(0, length)) == 0;
  };
  switch (introducer_) {
    case '_':
      return begins("G");
    case 'P':
      return begins(version_prefix);
    case ']':
      return begins(colour_table_prefix);
    default:
      return false;
  }
}

void ProbeListener::end_command_string() {
  if (introducer_ == '_' && is_kitty_ok(command_string_)) kitty_ = true;
  if (introducer_ == 'P') {
    if (std::optional<std::string> version = terminal_version_of(command_string_)) {
      version_ = std::move(version);
    }
  }
  if (introducer_ == ']' && is_colour_table_answer(command_string_)) colour_table_ = true;
  command_string_.clear();
}

// The state outlives the call, so an answer split between two reads is still put together. Bytes
// outside such strings reach `passed` in their order, with an Escape held back until the next byte
// shows what it begins.
void ProbeListener::take_byte(char byte, std::string& passed) {
  switch (state_) {
    case State::ground:
      if (byte == escape) {
        state_ = State::escape;
      } else {
        passed.push_back(byte);
      }
      return;
    case State::escape:
      if (byte == '_' || byte == 'P' || byte == ']') {
        state_ = State::command_string;
        introducer_ = byte;
        command_string_.clear();
        return;
      }
      passed.push_back(escape);
      state_ = State::ground;
      // The state is already ground, so the byte is judged afresh: '[' passes on after its Escape,
      // while a second Escape is held in its turn.
      take_byte(byte, passed);
      return;
    case State::command_string:
      if (byte == escape) {
        state_ = State::command_string_escape;
        return;
      }
      if (byte == bell) {
        end_command_string();
        state_ = State::ground;
        return;
      }
      command_string_.push_back(byte);
      if (!may_be_answer()) {
        // Not an answer: the bytes were typed, and go on as they came.
        passed.push_back(escape);
        passed.push_back(introducer_);
        passed += command_string_;
        command_string_.clear();
        state_ = State::ground;
      }
      return;
    case State::command_string_escape:
      end_command_string();
      state_ = State::ground;
      // ESC \ ends the string; any other byte means the Escape began something new.
      if (byte != '\\') {
        // The Escape has been consumed already, so the byte is taken as the one following it and
        // may open another string at once.
        state_ = State::escape;
        take_byte(byte, passed);
      }
      return;
  }
}

// Takes every report out of the events, known or not, so that none reaches the program as a key.
// What is found only adds up: a later answer without sixel does not clear an earlier one with it.
void ProbeListener::keep_answers(std::vector<console::KeyEvent>& events) {
  std::vector<console::KeyEvent> keys;
  for (console::KeyEvent& event : events) {
    if (event.kind != console::KeyEvent::Kind::report) {
      keys.push_back(std::move(event));
    } else if (reports_synchronized_output(event.report)) {
      synchronized_output_ = true;
    } else if (reports_keyboard_flags(event.report)) {
      keyboard_enhancement_ = true;
    } else if (!event.report.empty() && event.report.back() == 'c') {
      // Counted even when nothing useful is listed, because read_probe_round waits for this number
      // to grow.
      ++attributes_answers_;
      sixel_ = sixel_ || attributes_list_sixel(event.report);
    }
  }
  events = std::move(keys);
}

std::vector<console::KeyEvent> ProbeListener::take(std::string_view bytes,
                                                   console::KeyDecoder& decoder, Milliseconds now) {
  std::string passed;
  for (char byte : bytes) take_byte(byte, passed);
  std::vector<console::KeyEvent> events = decoder.feed(passed, now);
  keep_answers(events);
  return events;
}

// Gives the decoder the bytes of an unfinished sequence as they were typed, such as a lone Escape,
// and returns to the ground state so the listener can be used again.
std::vector<console::KeyEvent> ProbeListener::finish(console::KeyDecoder& decoder,
                                                     Milliseconds now) {
  std::string held;
  switch (state_) {
    case State::ground:
      break;
    case State::escape:
      held = "\x1b";
      break;
    case State::command_string:
      // The braces make a string of two characters; parentheses would mean 27 copies of the
      // introducer, 27 being the value of Escape.
      held = std::string{escape, introducer_} + command_string_;
      break;
    case State::command_string_escape:
      held = std::string{escape, introducer_} + command_string_ + escape;
      break;
  }
  state_ = State::ground;
  command_string_.clear();
  std::vector<console::KeyEvent> events = decoder.feed(held, now);
  keep_answers(events);
  return events;
}

// Returns true once another attributes answer has come, false on time-out, failure or end of
// input. Keys read until then are in `keys` either way. Counting from the present number lets one
// listener serve several rounds, each waiting for its own answer.
bool read_probe_round(int fd, ProbeListener& listener, console::KeyDecoder& decoder,
                      std::vector<console::KeyEvent>& keys, std::chrono::milliseconds time_out) {
  const int answers_before = listener.attributes_answers();
  // A fixed end, so that neither typing nor interrupting signals lengthen the wait.
  const auto give_up = steady_now() + time_out;
  while (listener.attributes_answers() == answers_before) {
    const auto left = give_up - steady_now();
    // Also keeps a negative time from poll, which would take it as waiting without end.
    if (left.count() <= 0) return false;
    pollfd watched{fd, POLLIN, 0};
    const int ready = poll(&watched, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (watched.revents & POLLIN) == 0) return false;
    char bytes[256];
    const ssize_t count = read(fd, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) return false;
    // The whole block is taken before the count is looked at again, so keys that follow the answer
    // in the same read are kept.
    for (console::KeyEvent& event :
         listener.take({bytes, static_cast<std::size_t>(count)}, decoder, steady_now())) {
      keys.push_back(std::move(event));
    }
  }
  return true;
}

bool asks_kitty(const TerminalEnvironment& environment, const ProbeListener& first_round) {
  // A terminal with sixels is drawn with them; one that did not answer in time is not asked
  // anything it might answer later; and one that neither names itself nor is named as a terminal
  // with the protocol might print the question.
  const bool named = environment.kitty_named ||
                     (first_round.version() && version_may_know_kitty(*first_round.version()));
  // When the user has named a picture way the question is needless, as picture_support_for then
  // overrides the answer.
  return !environment.linux_console && !environment.multiplexer && !environment.picture_asked &&
         first_round.attributes_answers() > 0 && !first_round.sixel() && named;
}

PictureSupport picture_support_for(const TerminalEnvironment& environment,
                                   const ProbeListener& answers) {
  PictureSupport support;
  // A multiplexer answers for itself and keeps pictures from the terminal behind it.
  const bool pictures_pass = !environment.linux_console && !environment.multiplexer;
  support.sixel = pictures_pass && answers.sixel();
  support.kitty = pictures_pass && answers.kitty();
  // No font that Debian installs has the sextants: they are used only when the user says so.
  support.symbols = environment.symbols_asked.value_or(BlockSymbols::quadrants);
  // Comes after the user's choice and wins over it: the Linux console gets plain cells even when
  // sextants were asked for.
  if (!environment.block_symbols) support.symbols = BlockSymbols::cells;
  // The bracket is part of the test, so "XTerm(379)" matches but a longer name that merely begins
  // with XTerm does not.
  const bool xterm = answers.version() && answers.version()->substr(0, 6) == "XTerm(";
  support.double_width_lines = !environment.linux_console && !environment.multiplexer && xterm;
  // The user's word decides over the answers: a terminal may draw pictures it does not say.
  if (environment.picture_asked) {
    // Exactly one way is left on, or neither for "blocks", even behind a multiplexer or on the
    // Linux console.
    support.sixel = environment.picture_asked == PictureWay::sixel;
    support.kitty = environment.picture_asked == PictureWay::kitty;
  }
  return support;
}

std::optional<CellPixels> terminal_cell_pixels(int fd) {
  winsize window{};
  if (ioctl(fd, TIOCGWINSZ, &window) != 0) return std::nullopt;
  // Checked before the divisions below, which would otherwise divide by zero.
  if (window.ws_row == 0 || window.ws_col == 0) return std::nullopt;
  // Whole pixels, rounded down: 1284 pixels over 80 columns give 16. A terminal that reports no
  // pixel size gives 0, which the next test turns into no answer.
  const CellPixels cell{window.ws_xpixel / window.ws_col, window.ws_ypixel / window.ws_row};
  if (cell.width < 1 || cell.height < 1) return std::nullopt;
  return cell;
}

}  // namespace machines::real::terminal
