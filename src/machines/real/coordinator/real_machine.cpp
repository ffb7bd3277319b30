#include "machines/real/coordinator/real_machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "machines/real/audio/open_tick_source.h"
#include "machines/real/child/program_runner.h"
#include "machines/real/posix/owned_file.h"
#include "machines/real/posix/signals.h"
#include "machines/real/terminal_display/terminal_display.h"
#include "machines/real/window/console.h"
#include "machines/real/window/window.h"
#include "platform/assertion.h"

namespace machines::real::coordinator {
namespace {

// The monotonic clock is the steady clock's, so a cycle converts into its time points.
console::SteadyTime steady_time(std::int64_t monotonic_nanoseconds) {
  return console::SteadyTime(std::chrono::nanoseconds(monotonic_nanoseconds));
}

// A window was wanted and cannot be shown: one line on standard error says why. It is written
// at once, before a terminal that comes next takes the screen, so it stays in view, above the
// shell prompt afterwards.
void tell_why_no_window(const std::string& why_not) {
  posix::write_all(STDERR_FILENO, "greeting: no window: " + why_not + "\n");
}

// Said once, on standard error, when the terminal's type rules out drawing on it.
constexpr std::string_view plain_terminal_notice =
    "greeting: the terminal's type (TERM) says it cannot place the cursor or show colours: no "
    "screen is shown, and the text is printed as it comes\n";

// The most printed text kept back for a pipe's reader: what one pipe holds.
constexpr std::size_t most_held_stdout_bytes = 65536;

bool standard_output_is_pipe() {
  struct stat status {};
  return fstat(STDOUT_FILENO, &status) == 0 &&
         (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

}  // namespace

RealMachine::RealMachine(RealMachineOptions options)
    : clock_(posix::system_clock_sources()),
      tick_source_(std::move(options.tick_source)),
      display_class_(options.display_class),
      stdin_is_console_(isatty(STDIN_FILENO) == 1),
      stdout_is_console_(isatty(STDOUT_FILENO) == 1),
      on_close_(std::move(options.on_close)) {
  GREETING_ASSERT(tick_source_ != nullptr, "the real machine is given a tick source");
  const PlatformSettings& settings = options.settings;
  for (const std::string& line : settings.unknown_values) posix::write_all(STDERR_FILENO, line);
  console::KeyDecoder decoder;

  // The displays the choice names, in order: the first that opens shows the frames.
  bool plain_terminal = false;
  for (DisplayKind kind : displays_to_try(settings.display, settings.window.desktop())) {
    if (kind == DisplayKind::window) {
      window::WindowOpening window = window::open_window(keyboard_, settings.window);
      display_ = std::move(window.display);
      if (display_) {
        // The window is the console: the printed text is drawn in it, whatever standard output
        // leads to (a desktop's log, a file), and typed into it unless standard input has been
        // redirected.
        stdin_is_console_ = window::is_window_console(STDIN_FILENO);
        stdout_is_console_ = true;
      } else {
        tell_why_no_window(window.why_not);
      }
    } else if (!terminal_drawn_on(settings)) {
      // The user sits at a terminal that cannot show the screen: no other display is tried.
      plain_terminal = posix::OwnedFile(terminal::open_display_terminal()).is_open();
      if (plain_terminal) break;
    } else {
      open_terminal_display(settings.terminal, decoder);
    }
    if (display_) {
      display_kind_ = kind;
      break;
    }
  }
  if (!display_) display_ = std::make_unique<console::NoDisplay>();
  if (plain_terminal) {
    // What the program prints then goes to standard output as it comes, as into a file.
    stdout_is_console_ = false;
    posix::write_all(STDERR_FILENO, plain_terminal_notice);
  }

  // Without a terminal to draw on, keys still come from standard input when it is one; a window
  // takes the keys typed into it, and the terminal it was started from is left alone.
  if (!display_kind_ && options.keys != KeyInput::none && stdin_is_console_) {
    auto session =
        std::make_unique<terminal::TerminalSession>(terminal::reopen_terminal(STDIN_FILENO));
    if (session->start()) session_ = std::move(session);
  }

  keyboard_.on_press([this] { wake(Wake::key); });
  if (session_ && options.keys != KeyInput::none) {
    reader_ = std::make_unique<terminal::TerminalKeyboard>(
        session_->fd(), &session_->signals(), keyboard_, decoder,
        terminal::TerminalKeyboard::Hooks{posix::suspend_process, [this] { wake(Wake::signal); },
                                          posix::end_for_hang_up});
  }
}

void RealMachine::open_terminal_display(const terminal::TerminalSettings& settings,
                                        console::KeyDecoder& decoder) {
  auto session = std::make_unique<terminal::TerminalSession>(terminal::open_display_terminal());
  if (!session->start()) return;
  terminal::ProbeAnswer answer = session->probe(decoder, settings.environment);
  session_ = std::move(session);
  // A reader of a pipe on standard output may draw on the same terminal when it starts (less
  // clears the screen): the display draws its screen again once that is likely over.
  stdout_held_ = !stdout_is_console_ && standard_output_is_pipe();
  display_ = std::make_unique<terminal_display::TerminalDisplay>(*session_, settings, answer,
                                                                 stdout_held_);
  // A Ctrl+Z typed while the terminal was asked stops the program now, in its place among the
  // keys, with the screen to give back in place.
  console::deliver_keys(answer.keys, keyboard_, posix::suspend_process);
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
  // The kept text is written here, once, not by the giving back of the terminal.
  if (session_ && stdout_held_) session_->set_held_output({});
  if (session_) session_->finish();
  // The user's screen is back: the kept text goes out now, as it would have into a file.
  if (!held_stdout_.empty()) posix::write_all(STDOUT_FILENO, held_stdout_);
  held_stdout_.clear();
  stdout_held_ = false;
}

void RealMachine::wake(Wake reason) {
  // A signal's event needs no counting: the woken wait looks at the display again, which takes
  // the event.
  if (reason != Wake::signal) {
    std::lock_guard lock(wake_mutex_);
    ++(reason == Wake::key ? key_wakes_ : tick_wakes_);
  }
  display_->wake_up();
}

void RealMachine::start_ticks(platform::TickHandler handler) {
  ticks_started_ = true;
  tick_source_->start(std::move(handler), [this] { wake(Wake::tick); });
}

void RealMachine::stop_ticks() {
  tick_source_->stop();
  ticks_started_ = false;
}

platform::TextModeFound RealMachine::text_mode_found() const {
  // A terminal cannot be asked reliably where its cursor stands: the program starts on a
  // screen of its own, 80 columns in colour, with the cursor at the top.
  return platform::TextModeFound{};
}

void RealMachine::present(const platform::Frame& frame) {
  display_->show(frame, clock_.cycles());
}

void RealMachine::write_stdout(std::string_view bytes) {
  if (stdout_held_ && held_stdout_.size() + bytes.size() <= most_held_stdout_bytes) {
    held_stdout_ += bytes;
    // A signal that ends the run writes it after giving the terminal back.
    if (session_) session_->set_held_output(held_stdout_);
    return;
  }
  // More than a pipe holds: the reader gets it all as it comes from now on.
  if (!held_stdout_.empty()) posix::write_all(STDOUT_FILENO, held_stdout_);
  if (stdout_held_ && session_) session_->set_held_output({});
  held_stdout_.clear();
  stdout_held_ = false;
  posix::write_all(STDOUT_FILENO, bytes);
}

bool RealMachine::read_stdin_line(std::string& line) {
  return stdin_lines_.read_line(line);
}

platform::ProgramStart RealMachine::run_program(const std::string& path, const std::string& tail,
                                                platform::ProgramConsole& console) {
  // The child runs on a terminal of its own whose cells are the text screen's. Our reader goes
  // on taking the keys, which the runner hands to the child, and what the child writes is shown
  // as it comes through the screen, the frame source.
  child::ProgramDisplay display;
  display.show = [this] { present_pending(); };
  display.refresh = [this] {
    if (const std::optional<std::chrono::milliseconds> period = display_->event_period()) {
      // The display's events, its keys among them, come only to this thread: it looks at them
      // as often as the display asks.
      wait_in_display(clock_.cycles());
      return static_cast<int>(period->count());
    }
    const platform::Cycles now = clock_.cycles();
    display_->update(now);
    const platform::Cycles next = display_->next_update(now);
    if (next == platform::no_deadline) return -1;
    const std::int64_t nanoseconds =
        clock_.monotonic_nanoseconds_at(next) - clock_.monotonic_nanoseconds_at(now);
    // Rounded up, so the runner does not wake just short of the change and look again at once.
    return static_cast<int>(std::max<std::int64_t>(nanoseconds, 0) / 1'000'000 + 1);
  };
  // A child shares the handles that are not the console, as it would its parent's.
  child::ChildStreams streams;
  if (!stdin_is_console_) {
    streams.input = child::ChildInput::standard_input;
    stdin_lines_.child_starts();
  } else if (!reader_ && display_kind_ != DisplayKind::window) {
    streams.input = child::ChildInput::nothing;
  }
  if (!stdout_is_console_) streams.output = child::ChildOutput::standard_output;

  child::ProgramRunner runner(keyboard_, std::move(display));
  // Keys pressed while the child runs are the child's: they wake the runner, not the program.
  keyboard_.on_press([&runner] { runner.keys_arrived(); });
  const platform::ProgramStart result = runner.run(path, tail, console, streams);
  keyboard_.on_press([this] { wake(Wake::key); });
  return result;
}

platform::WaitEnd RealMachine::wait_for_event(platform::Cycles deadline) {
  for (;;) {
    display_->update(clock_.cycles());
    {
      std::lock_guard lock(wake_mutex_);
      if (key_wakes_ != key_wakes_reported_) {
        key_wakes_reported_ = key_wakes_;
        return platform::WaitEnd::key_press;
      }
      if (tick_wakes_ != tick_wakes_reported_) {
        tick_wakes_reported_ = tick_wakes_;
        return platform::WaitEnd::tick;
      }
    }
    const platform::Cycles now = clock_.cycles();
    if (now >= deadline) return platform::WaitEnd::deadline;
    // A wake-up after the look above ends the display's wait at once, so none is missed.
    wait_in_display(std::min(deadline, display_->next_update(now)));
  }
}

void RealMachine::wait_in_display(platform::Cycles until) {
  std::optional<console::SteadyTime> at;
  if (until != platform::no_deadline) at = steady_time(clock_.monotonic_nanoseconds_at(until));
  display_->wait(at);
  // The close is reported once.
  if (display_->closed() && on_close_) std::exchange(on_close_, nullptr)();
}

std::unique_ptr<RealMachine> make_real_machine(PlatformSettings settings,
                                               std::function<void()> on_close) {
  RealMachineOptions options;
  // Nothing of the sound is started here: the tick source makes its threads, and opens the
  // sound card, when the music first starts.
  options.tick_source = audio::open_tick_source(settings.sound);
  options.settings = std::move(settings);
  options.on_close = std::move(on_close);
  return std::make_unique<RealMachine>(std::move(options));
}

}  // namespace machines::real::coordinator
