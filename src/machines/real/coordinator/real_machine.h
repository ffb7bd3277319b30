// The real machine: the system clock, the tick source for the fast tick and the speaker, a
// terminal or a window for the screen and the keys (or nothing where there is neither), the
// process's standard handles and environment, and child programs started with posix_spawn.
//
// The machine brings the parts together and holds one of each: the clock, the tick source, the
// display, and the terminal session and its keyboard reader when there is a terminal. The
// program's thread waits in the display, which the keyboard reader, the tick source and the
// signal events wake: a waiting program uses no processor time. The terminal is given back as it
// was found by finish() or the destructor, and by the signal handlers on every other way out.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "machines/real/console/display.h"
#include "machines/real/coordinator/real_machine_options.h"
#include "machines/real/posix/environment.h"
#include "machines/real/posix/input_lines.h"
#include "machines/real/posix/posix_clock.h"
#include "machines/real/terminal/keyboard.h"
#include "machines/real/terminal/session.h"
#include "platform/machine.h"

namespace machines::real::coordinator {

class RealMachine : public platform::Machine {
 public:
  explicit RealMachine(RealMachineOptions options);
  ~RealMachine() override;
  RealMachine(const RealMachine&) = delete;
  RealMachine& operator=(const RealMachine&) = delete;

  // Ends the machine's use of the computer: the tick source shut down, the keyboard reader
  // stopped, the terminal put back. Nothing is shown or heard after it.
  void finish();

  platform::Cycles cycles() const override { return clock_.cycles(); }
  platform::LocalTime local_now() const override { return clock_.local_now(); }
  void set_local_time(const platform::LocalTime& now) override { clock_.set_local_time(now); }
  platform::Cycles next_clock_tick(platform::Cycles after) const override {
    return clock_.next_clock_tick(after);
  }

  void start_ticks(platform::TickHandler handler) override;
  void stop_ticks() override;
  void hold_ticks() override { tick_source_->hold(); }
  void release_ticks() override { tick_source_->release(); }
  void sound(platform::ToneKind kind, std::uint16_t ticks, std::uint16_t divisor) override {
    tick_source_->sound(kind, ticks, divisor);
  }
  void speaker(platform::SpeakerEvent event) override { tick_source_->speaker(event); }

  platform::KeyboardBuffer& keyboard() override { return keyboard_; }

  platform::DisplayClass display_class() const override { return display_class_; }
  platform::TextModeFound text_mode_found() const override;
  void present(const platform::Frame& frame) override;
  void keep_after_run(std::string_view line) override { display_->keep_after_run(line); }

  bool stdin_is_console() const override { return stdin_is_console_; }
  bool stdout_is_console() const override { return stdout_is_console_; }
  void write_stdout(std::string_view bytes) override;
  [[nodiscard]] bool read_stdin_line(std::string& line) override;
  bool stdin_ended() const override { return stdin_lines_.ended(); }

  std::vector<std::string> environment() const override { return posix::process_environment(); }
  platform::ProgramStart run_program(const std::string& path, const std::string& tail,
                                     platform::ProgramConsole& console) override;

  // Whether frames go to a terminal, or to a window.
  bool has_terminal_display() const { return display_kind_ == DisplayKind::terminal; }
  bool has_window_display() const { return display_kind_ == DisplayKind::window; }

 protected:
  platform::WaitEnd wait_for_event(platform::Cycles deadline) override;

 private:
  enum class Wake { key, tick, signal };
  void wake(Wake reason);
  // Opens the terminal to draw on, asks it what it can show, and makes the display for it;
  // nothing when there is no terminal.
  void open_terminal_display(const terminal::TerminalSettings& settings,
                             console::KeyDecoder& decoder);
  // Sleeps in the display until `until` at the latest; the user's closing it calls on_close_.
  void wait_in_display(platform::Cycles until);

  posix::PosixClock clock_;
  std::unique_ptr<audio::TickSource> tick_source_;
  platform::DisplayClass display_class_;
  bool stdin_is_console_;
  bool stdout_is_console_;
  platform::KeyboardBuffer keyboard_;
  std::function<void()> on_close_;
  std::unique_ptr<terminal::TerminalSession> session_;
  std::unique_ptr<console::Display> display_;
  std::optional<DisplayKind> display_kind_;  // nothing: no display opened, frames go nowhere
  std::unique_ptr<terminal::TerminalKeyboard> reader_;
  posix::InputLines stdin_lines_{STDIN_FILENO};
  bool ticks_started_ = false;
  bool finished_ = false;
  // Standard output is a pipe whose reader may write on the terminal the screen is drawn on (cat,
  // less): the printed text is kept until the terminal is given back, then written, so the
  // screen stays whole and the text stays on the user's screen after the run.
  bool stdout_held_ = false;
  std::string held_stdout_;

  // Wake-ups counted as they come and reported once each by wait().
  std::mutex wake_mutex_;
  std::uint64_t key_wakes_ = 0;
  std::uint64_t key_wakes_reported_ = 0;
  std::uint64_t tick_wakes_ = 0;
  std::uint64_t tick_wakes_reported_ = 0;
};

// The real machine for this process: the sound card (or, without one, a timer) for the tick, and
// the display as `settings` say. `on_close` is called when the user closes the window (see
// RealMachineOptions).
std::unique_ptr<RealMachine> make_real_machine(PlatformSettings settings,
                                               std::function<void()> on_close = {});

}  // namespace machines::real::coordinator
