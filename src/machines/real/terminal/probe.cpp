#include "machines/real/terminal/probe.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "machines/real/posix/environment.h"

namespace machines::real::terminal {
namespace {

constexpr char escape = '\x1b';
constexpr char bell = '\x07';
// The kitty answers are short; a longer string is no answer but keys typed after Alt+_.
constexpr std::size_t longest_answer = 64;

ProbeListener::Milliseconds steady_now() {
  return std::chrono::duration_cast<ProbeListener::Milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

TerminalEnvironment terminal_environment_from(const std::vector<std::string>& entries) {
  TerminalEnvironment environment;
  environment.linux_console = posix::environment_value(entries, "TERM") == "linux";
  environment.multiplexer = !posix::environment_value(entries, "TMUX").value_or("").empty() ||
                            !posix::environment_value(entries, "STY").value_or("").empty();
  const std::optional<std::string_view> symbols =
      posix::environment_value(entries, "GREETING_SYMBOLS");
  if (symbols == "sextant") environment.symbols_asked = BlockSymbols::sextants;
  if (symbols == "half") environment.symbols_asked = BlockSymbols::quadrants;
  return environment;
}

bool attributes_list_sixel(std::string_view report) {
  if (report.size() < 2 || report.front() != '?' || report.back() != 'c') return false;
  std::string_view parameters = report.substr(1, report.size() - 2);
  while (!parameters.empty()) {
    const std::size_t end = parameters.find(';');
    if (parameters.substr(0, end) == "4") return true;
    if (end == std::string_view::npos) break;
    parameters.remove_prefix(end + 1);
  }
  return false;
}

bool reports_synchronized_output(std::string_view report) {
  // 1 and 2 are set and reset; 0 is an unknown mode, 3 and 4 permanently set or reset.
  return report == "?2026;1$y" || report == "?2026;2$y";
}

bool is_kitty_ok(std::string_view body) {
  if (body.empty() || body.front() != 'G') return false;
  const std::size_t message = body.find(';');
  return message != std::string_view::npos && body.substr(message + 1) == "OK";
}

void ProbeListener::end_command_string() {
  if (is_kitty_ok(command_string_)) kitty_ = true;
  command_string_.clear();
}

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
      if (byte == '_') {
        state_ = State::command_string;
        command_string_.clear();
        return;
      }
      passed.push_back(escape);
      state_ = State::ground;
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
      if (command_string_.front() != 'G' || command_string_.size() > longest_answer) {
        // Not a graphics answer: the bytes were typed, and go on as they came.
        passed += "\x1b_";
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
        state_ = State::escape;
        take_byte(byte, passed);
      }
      return;
  }
}

void ProbeListener::keep_answers(std::vector<console::KeyEvent>& events) {
  std::vector<console::KeyEvent> keys;
  for (console::KeyEvent& event : events) {
    if (event.kind != console::KeyEvent::Kind::report) {
      keys.push_back(std::move(event));
    } else if (reports_synchronized_output(event.report)) {
      synchronized_output_ = true;
    } else if (!event.report.empty() && event.report.back() == 'c') {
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
      held = "\x1b_" + command_string_;
      break;
    case State::command_string_escape:
      held = "\x1b_" + command_string_ + "\x1b";
      break;
  }
  state_ = State::ground;
  command_string_.clear();
  std::vector<console::KeyEvent> events = decoder.feed(held, now);
  keep_answers(events);
  return events;
}

bool read_probe_round(int fd, ProbeListener& listener, console::KeyDecoder& decoder,
                      std::vector<console::KeyEvent>& keys, std::chrono::milliseconds time_out) {
  const int answers_before = listener.attributes_answers();
  const auto give_up = steady_now() + time_out;
  while (listener.attributes_answers() == answers_before) {
    const auto left = give_up - steady_now();
    if (left.count() <= 0) return false;
    pollfd watched{fd, POLLIN, 0};
    const int ready = poll(&watched, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (watched.revents & POLLIN) == 0) return false;
    char bytes[256];
    const ssize_t count = read(fd, bytes, sizeof bytes);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    for (console::KeyEvent& event :
         listener.take({bytes, static_cast<std::size_t>(count)}, decoder, steady_now())) {
      keys.push_back(std::move(event));
    }
  }
  return true;
}

bool asks_kitty(const TerminalEnvironment& environment, const ProbeListener& first_round) {
  // A terminal with sixels is drawn with them; one that did not answer in time is not asked
  // anything it might answer later.
  return !environment.linux_console && !environment.multiplexer &&
         first_round.attributes_answers() > 0 && !first_round.sixel();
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
  return support;
}

std::optional<CellPixels> terminal_cell_pixels(int fd) {
  winsize window{};
  if (ioctl(fd, TIOCGWINSZ, &window) != 0) return std::nullopt;
  if (window.ws_row == 0 || window.ws_col == 0) return std::nullopt;
  const CellPixels cell{window.ws_xpixel / window.ws_col, window.ws_ypixel / window.ws_row};
  if (cell.width < 1 || cell.height < 1) return std::nullopt;
  return cell;
}

}  // namespace machines::real::terminal
