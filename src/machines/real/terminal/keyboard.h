// The one reader of the terminal's input: a thread that takes every byte as it comes, decodes
// it and puts the keys into the keyboard buffer, so that a key press is seen at once wherever
// the program is. It also watches the signals' wake-up, so that a resize or a continue after a
// stop reaches the waiting program.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "machines/real/console/key_decoder.h"
#include "machines/real/posix/owned_file.h"
#include "platform/keyboard_buffer.h"

namespace machines::real::posix {
class TerminalSignals;
}  // namespace machines::real::posix

namespace machines::real::terminal {

class TerminalKeyboard {
 public:
  struct Hooks {
    std::function<void()> suspend;        // Ctrl+Z was typed
    std::function<void()> signal_events;  // a signal left an event for the program
    std::function<void()> terminal_gone;  // the terminal's input ended or failed: it has gone
  };

  // Reads `fd` into `keyboard`; `signals` may be null when no signals are watched. A pipe or a
  // thread that cannot be had ends the start (std::system_error).
  TerminalKeyboard(int fd, posix::TerminalSignals* signals, platform::KeyboardBuffer& keyboard,
                   console::KeyDecoder decoder, Hooks hooks);
  ~TerminalKeyboard();
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  // Stops reading (the terminal's input belongs to a child program) and returns once the
  // reader has stopped; resume() reads again.
  void pause();
  void resume();

 private:
  enum class Request { run, pause, stop };

  void run();
  void poke();

  int fd_;
  posix::TerminalSignals* signals_;
  platform::KeyboardBuffer& keyboard_;
  console::KeyDecoder decoder_;
  Hooks hooks_;
  posix::OwnedFile control_read_;  // a pipe that wakes the reader's poll when a request changes
  posix::OwnedFile control_write_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Request request_ = Request::run;
  bool paused_ = false;
  bool input_ended_ = false;
  std::thread thread_;
};

}  // namespace machines::real::terminal
