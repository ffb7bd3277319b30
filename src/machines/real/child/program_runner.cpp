#include "machines/real/child/program_runner.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>

#include "machines/real/child/pty_keys.h"
#include "machines/real/child/vterm_console.h"
#include "machines/real/posix/child_group.h"

namespace machines::real::child {

std::vector<std::string> program_arguments(const std::string& path, const std::string& tail) {
  std::string text = tail;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  std::vector<std::string> arguments{path};
  if (text.empty()) return arguments;
  if (text.size() >= 3 && text.compare(0, 3, "/C ") == 0) {
    arguments.push_back("/C");
    arguments.push_back(text.substr(3));
  } else {
    arguments.push_back(text);
  }
  return arguments;
}

namespace {

using Clock = std::chrono::steady_clock;

// The machine's signal events (a new terminal size, a return from a stop) do not wake the
// runner, so it looks at the display at least this often while nothing else happens.
constexpr int longest_sleep_milliseconds = 250;

// Once the child has ended, whatever it left running may hold its terminal open: what arrives
// within this time is still shown, and then the command is over.
constexpr auto drain_after_end = std::chrono::milliseconds(500);

// The most of the child's output taken in one turn of the loop, in bytes and in time, so that
// the keys, Ctrl+C among them, reach a child that writes without end, and the screen shows what
// it writes.
constexpr std::size_t most_output_per_turn = 64 * 1024;
constexpr auto longest_output_turn = std::chrono::milliseconds(10);

// One child's run: its terminal's output into the emulator and the console, the keys and the
// emulator's replies out to the terminal, until the child has ended and its output is read.
class ChildRun {
 public:
  ChildRun(PtyProcess& process, platform::ProgramConsole& console, CursorCell cursor,
           platform::KeyboardBuffer& keyboard, const ProgramDisplay& display, int keys_signal,
           ChildStreams streams)
      : process_(process),
        emulator_(
            console, cursor, [&console] { return console.attribute(); },
            [this](std::string_view reply) { input_.append(reply); }),
        keyboard_(keyboard),
        display_(display),
        keys_signal_(keys_signal),
        streams_(streams) {}

  void run() {
    take_keys();
    for (;;) {
      send_input();
      if (process_.running() && kill_deadline_ && Clock::now() >= *kill_deadline_) {
        // Asked to end and still there: it is made to.
        process_.make_end();
        kill_deadline_.reset();
      }
      if (!process_.running() && (!terminal_open_ || Clock::now() >= drain_deadline_)) break;
      if (!terminal_open_ && process_.exit_watch() < 0) {
        // Nothing can tell the child's end but the end itself.
        process_.wait();
        continue;
      }
      wait_and_handle();
      if (emulator_.copy_back() && display_.show) display_.show();
    }
  }

 private:
  void wait_and_handle() {
    std::array<pollfd, 3> watched{};
    std::size_t count = 0;
    const std::size_t terminal = terminal_open_ ? count++ : watched.size();
    if (terminal < watched.size()) {
      watched[terminal] = {process_.master(),
                           static_cast<short>(POLLIN | (input_.empty() ? 0 : POLLOUT)), 0};
    }
    const std::size_t keys = count++;
    watched[keys] = {keys_signal_, POLLIN, 0};
    const std::size_t ended =
        process_.running() && process_.exit_watch() >= 0 ? count++ : watched.size();
    if (ended < watched.size()) watched[ended] = {process_.exit_watch(), POLLIN, 0};

    int timeout = longest_sleep_milliseconds;
    if (display_.refresh) {
      const int refresh = display_.refresh();
      if (refresh >= 0) timeout = std::min(timeout, refresh);
    }
    if (!process_.running()) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(drain_deadline_ - Clock::now());
      timeout = std::clamp(static_cast<int>(left.count()), 0, timeout);
    } else if (kill_deadline_) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*kill_deadline_ - Clock::now());
      timeout = std::clamp(static_cast<int>(left.count()), 0, timeout);
    }
    if (poll(watched.data(), count, timeout) <= 0) return;

    if (watched[keys].revents != 0) {
      std::uint64_t signalled = 0;
      while (read(keys_signal_, &signalled, sizeof signalled) > 0) {
      }
      take_keys();
    }
    if (terminal < watched.size() && (watched[terminal].revents & (POLLIN | POLLHUP | POLLERR))) {
      read_output();
    }
    if (ended < watched.size() && watched[ended].revents != 0) {
      process_.wait();
      drain_deadline_ = Clock::now() + drain_after_end;
    }
  }

  void take_keys() {
    if (keyboard_.break_pending()) {
      keyboard_.clear_break();
      if (++breaks_ == 1) {
        input_.push_back(break_byte);
      } else if (!kill_deadline_ && process_.running()) {
        // Ctrl+C again: a child that did not end at the first is asked to, with its whole
        // group, and made to if it is still there after a while.
        process_.ask_to_end();
        kill_deadline_ = Clock::now() + std::chrono::milliseconds(posix::child_grace_milliseconds);
      }
    }
    if (streams_.input != ChildInput::keyboard) return;
    while (const std::optional<std::uint8_t> key = keyboard_.read_key()) {
      // An extended code is a key the child's terminal has no byte of ours for.
      if (*key != platform::extended_code) input_ += child_input_of_key(*key, erase_character());
    }
  }

  // The erase character the child's terminal is set to now: a child may choose its own.
  std::uint8_t erase_character() const {
    termios modes{};
    if (tcgetattr(process_.master(), &modes) != 0 || modes.c_cc[VERASE] == _POSIX_VDISABLE) {
      return default_erase_character;
    }
    return modes.c_cc[VERASE];
  }

  void send_input() {
    while (!input_.empty() && terminal_open_) {
      const ssize_t written = write(process_.master(), input_.data(), input_.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0 && errno == EAGAIN) return;
      // A terminal that no one reads any more takes no input: what was typed is lost.
      if (written <= 0) {
        input_.clear();
        return;
      }
      input_.erase(0, static_cast<std::size_t>(written));
    }
  }

  void read_output() {
    std::array<char, 4096> bytes;
    const Clock::time_point turn_ends = Clock::now() + longest_output_turn;
    for (std::size_t taken = 0; taken < most_output_per_turn && Clock::now() < turn_ends;) {
      const ssize_t count = read(process_.master(), bytes.data(), bytes.size());
      if (count > 0) {
        emulator_.write(std::string_view(bytes.data(), static_cast<std::size_t>(count)));
        taken += static_cast<std::size_t>(count);
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && errno == EAGAIN) return;
      // The master reads EIO once no one holds the terminal open any more: its output is over.
      terminal_open_ = false;
      return;
    }
  }

  PtyProcess& process_;
  VtermConsole emulator_;
  platform::KeyboardBuffer& keyboard_;
  const ProgramDisplay& display_;
  int keys_signal_;
  ChildStreams streams_;
  std::string input_;  // bytes for the child's terminal not yet written
  bool terminal_open_ = true;
  Clock::time_point drain_deadline_{};
  int breaks_ = 0;                                  // Ctrl+C typed while the child runs
  std::optional<Clock::time_point> kill_deadline_;  // when a child asked to end is made to
};

}  // namespace

ProgramRunner::ProgramRunner(platform::KeyboardBuffer& keyboard, ProgramDisplay display)
    : keyboard_(keyboard),
      display_(std::move(display)),
      keys_signal_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void ProgramRunner::keys_arrived() {
  const std::uint64_t one = 1;
  // A full counter already wakes the runner: a write that fails loses nothing.
  [[maybe_unused]] const ssize_t written = write(keys_signal_.get(), &one, sizeof one);
}

platform::ProgramStart ProgramRunner::run(const std::string& path, const std::string& tail,
                                          platform::ProgramConsole& console, ChildStreams streams) {
  // Without its wake-up the runner could not hear the keys: a start that wants resources, as
  // one without a terminal for the child is.
  if (!keys_signal_.is_open()) return platform::ProgramStart::not_enough_memory;
  const CursorCell cursor{console.cursor_row(), console.cursor_column()};
  PtyProcess process;
  const platform::ProgramStart start = process.start(
      path, program_arguments(path, tail), platform::TextFrame::rows, console.width(), streams);
  if (start != platform::ProgramStart::started) return start;
  ChildRun child(process, console, cursor, keyboard_, display_, keys_signal_.get(), streams);
  child.run();
  return platform::ProgramStart::started;
}

}  // namespace machines::real::child
