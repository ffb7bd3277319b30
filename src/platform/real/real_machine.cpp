#include "platform/real/real_machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <optional>

#include "platform/real/audio/open_tick_source.h"
#include "platform/real/child/program_runner.h"
#include "platform/real/signals.h"
#include "platform/real/terminal/display.h"
#include "platform/real/window/console.h"
#include "platform/real/window/display.h"

namespace platform::real {
namespace {

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A closed pipe or a full disk: the printed text is lost, as it would be on the PC.
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The monotonic clock is the steady clock's, so a cycle converts into its time points.
std::chrono::steady_clock::time_point steady_time(std::int64_t monotonic_nanoseconds) {
  return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(monotonic_nanoseconds));
}

}  // namespace

RealMachine::RealMachine(RealMachineOptions options)
    : clock_(system_clock_sources()),
      tick_source_(std::move(options.tick_source)),
      display_class_(options.display_class),
      stdin_is_console_(isatty(STDIN_FILENO) == 1),
      stdout_is_console_(isatty(STDOUT_FILENO) == 1) {
  assert(tick_source_ != nullptr);
  KeyDecoder decoder;

  // The displays the choice names, in order: the first that opens shows the frames.
  for (DisplayKind kind : displays_to_try(options.display, options.desktop)) {
    if (display_) break;
    if (kind == DisplayKind::window) {
      if (std::unique_ptr<WindowDisplay> window = WindowDisplay::open(keyboard_)) {
        window_ = window.get();
        display_ = std::move(window);
        on_close_ = std::move(options.on_close);
        stdin_is_console_ = is_window_console(STDIN_FILENO);
        stdout_is_console_ = is_window_console(STDOUT_FILENO);
      }
      continue;
    }
    auto session = std::make_unique<TerminalSession>(open_display_terminal());
    if (session->start()) {
      ProbeAnswer answer =
          session->probe(decoder, terminal_environment_from(process_environment()));
      session_ = std::move(session);
      display_ = std::make_unique<TerminalDisplay>(
          *session_, RenderOptions{options.colour_depth, answer.synchronized_output});
      terminal_display_ = true;
      for (const KeyEvent& key : answer.keys) {
        if (key.kind == KeyEvent::Kind::character) keyboard_.press(key.character);
        if (key.kind == KeyEvent::Kind::no_character) keyboard_.press(std::nullopt);
        if (key.kind == KeyEvent::Kind::break_key) keyboard_.press_break();
      }
    }
  }
  if (!display_) display_ = std::make_unique<NoDisplay>();

  // Without a terminal to draw on, keys still come from standard input when it is one; a window
  // takes the keys typed into it, and the terminal it was started from is left alone.
  if (!session_ && !window_ && options.keys != KeyInput::none && stdin_is_console_) {
    auto session = std::make_unique<TerminalSession>(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3));
    if (session->start()) session_ = std::move(session);
  }

  keyboard_.on_press([this] { wake(Wake::key); });
  if (session_ && options.keys != KeyInput::none) {
    reader_ = std::make_unique<TerminalKeyboard>(
        session_->fd(), &session_->signals(), keyboard_, decoder,
        TerminalKeyboard::Hooks{suspend_process, [this] { wake(Wake::signal); }});
  }
}

RealMachine::~RealMachine() {
  finish();
}

void RealMachine::finish() {
  if (finished_) return;
  finished_ = true;
  if (ticks_started_) tick_source_->stop();
  tick_source_->shut_down();
  reader_.reset();
  keyboard_.on_press(nullptr);
  display_->finish();
  if (session_) session_->finish();
}

void RealMachine::wake(Wake reason) {
  {
    std::lock_guard lock(wake_mutex_);
    switch (reason) {
      case Wake::key:
        ++key_wakes_;
        break;
      case Wake::tick:
        ++tick_wakes_;
        break;
      case Wake::signal:
        ++signal_wakes_;
        break;
    }
  }
  woken_.notify_all();
  if (window_ != nullptr) window_->wake_up();
}

void RealMachine::start_ticks(TickHandler handler) {
  ticks_started_ = true;
  // Threads the tick source starts inherit this mask, so the program's signals stay with the
  // main thread.
  ThreadSignalMask mask;
  tick_source_->start(std::move(handler), [this] { wake(Wake::tick); });
}

void RealMachine::stop_ticks() {
  tick_source_->stop();
  ticks_started_ = false;
}

TextModeFound RealMachine::text_mode_found() const {
  // A terminal cannot be asked reliably where its cursor stands: the program starts on a
  // screen of its own, 80 columns in colour, with the cursor at the top.
  return TextModeFound{};
}

void RealMachine::present(const Frame& frame) {
  display_->show(frame, clock_.cycles());
}

void RealMachine::write_stdout(std::string_view bytes) {
  write_all(STDOUT_FILENO, bytes);
}

bool RealMachine::read_stdin_line(std::string& line) {
  return stdin_lines_.read_line(line);
}

ProgramStart RealMachine::run_program(const std::string& path, const std::string& tail,
                                      ProgramConsole& console) {
  // The child runs on a terminal of its own whose cells are the text screen's. Our reader goes
  // on taking the keys, which the runner hands to the child, and what the child writes is shown
  // as it comes through the screen, the frame source.
  ProgramDisplay display;
  display.show = [this] { present_pending(); };
  display.refresh = [this] {
    if (window_ != nullptr && !window_->closed()) {
      // The window's events, its keys among them, come only to this thread: it looks at them
      // about as often as the window is drawn.
      wait_for_window(clock_.cycles());
      return 16;
    }
    const Cycles now = clock_.cycles();
    display_->update(now);
    const Cycles next = display_->next_update(now);
    if (next == no_deadline) return -1;
    const std::int64_t nanoseconds =
        clock_.monotonic_nanoseconds_at(next) - clock_.monotonic_nanoseconds_at(now);
    // Rounded up, so the runner does not wake just short of the change and look again at once.
    return static_cast<int>(std::max<std::int64_t>(nanoseconds, 0) / 1'000'000 + 1);
  };
  // A child shares the handles that are not the console, as it would its parent's.
  ChildStreams streams;
  if (!stdin_is_console_) {
    streams.input = ChildInput::standard_input;
    stdin_lines_.child_starts();
  } else if (!reader_ && window_ == nullptr) {
    streams.input = ChildInput::nothing;
  }
  if (!stdout_is_console_) streams.output = ChildOutput::standard_output;

  ProgramRunner runner(keyboard_, std::move(display));
  // Keys pressed while the child runs are the child's: they wake the runner, not the program.
  keyboard_.on_press([&runner] { runner.keys_arrived(); });
  const ProgramStart result = runner.run(path, tail, console, streams);
  keyboard_.on_press([this] { wake(Wake::key); });
  return result;
}

WaitEnd RealMachine::wait_for_event(Cycles deadline) {
  for (;;) {
    display_->update(clock_.cycles());
    std::unique_lock lock(wake_mutex_);
    if (key_wakes_ != key_wakes_reported_) {
      key_wakes_reported_ = key_wakes_;
      return WaitEnd::key_press;
    }
    if (tick_wakes_ != tick_wakes_reported_) {
      tick_wakes_reported_ = tick_wakes_;
      return WaitEnd::tick;
    }
    const Cycles now = clock_.cycles();
    if (now >= deadline) return WaitEnd::deadline;

    const Cycles until = std::min(deadline, display_->next_update(now));
    if (window_ != nullptr && !window_->closed()) {
      // The window's events are taken on this thread; the other wake-ups end its sleep.
      lock.unlock();
      wait_for_window(until);
      continue;
    }

    const std::uint64_t signal_wakes_seen = signal_wakes_;
    const auto woken = [&] {
      return key_wakes_ != key_wakes_reported_ || tick_wakes_ != tick_wakes_reported_ ||
             signal_wakes_ != signal_wakes_seen;
    };
    if (until == no_deadline) {
      woken_.wait(lock, woken);
    } else {
      woken_.wait_until(lock, steady_time(clock_.monotonic_nanoseconds_at(until)), woken);
    }
  }
}

void RealMachine::wait_for_window(Cycles until) {
  std::optional<std::chrono::milliseconds> timeout;
  if (until != no_deadline) {
    const std::int64_t nanoseconds_left =
        clock_.monotonic_nanoseconds_at(until) - clock_.monotonic_nanoseconds_at(clock_.cycles());
    // Rounded up, so the sleep does not end just short of the deadline and spin to it.
    timeout = std::chrono::ceil<std::chrono::milliseconds>(
        std::chrono::nanoseconds(std::max<std::int64_t>(nanoseconds_left, 0)));
  }
  window_->wait_for_events(timeout);
  if (window_->closed() && on_close_) on_close_();
}

std::unique_ptr<RealMachine> make_real_machine(std::function<void()> on_close) {
  std::unique_ptr<TickSource> tick_source;
  {
    // The tick source's threads leave break, suspend and resize to the program's own thread.
    const ThreadSignalMask threads_leave_signals_alone;
    tick_source = open_tick_source();
  }
  const std::vector<std::string> environment = process_environment();
  const EnvironmentSettings settings = settings_from_environment(environment);
  RealMachineOptions options;
  options.tick_source = std::move(tick_source);
  options.display = settings.display;
  options.colour_depth = settings.colour_depth;
  options.desktop = desktop_in_environment(environment);
  options.on_close = std::move(on_close);
  return std::make_unique<RealMachine>(std::move(options));
}

}  // namespace platform::real
