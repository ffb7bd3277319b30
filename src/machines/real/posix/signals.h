// The process's signal handling while the program holds a terminal: every way out puts the
// terminal back as it was found, stopping (Ctrl+Z, SIGTSTP) hands it back until the shell
// continues the program, and a resized window is noticed.
//
// A signal handler can reach nothing but static storage, so what the handlers need (the
// terminal, its saved modes, the bytes that reset it) lives in one static record in signals.cpp,
// and there is one TerminalSignals at a time in a process. The handlers call only functions that
// are safe in a signal handler: write, tcsetattr, sigaction, sigprocmask, raise.
#pragma once

#include <termios.h>

#include <csignal>
#include <string_view>
#include <vector>

namespace machines::real::posix {

// What happened since the last look.
struct SignalEvents {
  bool resized = false;    // the terminal's size changed
  bool continued = false;  // the program was stopped and is running again
};

class TerminalSignals {
 public:
  // Takes over the signals for the terminal `fd`, whose modes at start were `saved`; `raw` are
  // the modes the program uses, set again when it continues after a stop.
  TerminalSignals(int fd, const termios& saved, const termios& raw);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // The bytes written to the terminal before its modes are put back: colours reset, cursor
  // shown, the user's own screen back. Called with the signals blocked (see SignalBlock).
  void set_leave_sequence(std::string_view bytes);
  // What is written after the leave sequence when the program ends, however it ends, but not
  // when it only stops: the lines the user must still see. Called with the signals blocked.
  void set_parting_text(std::string_view bytes);
  // What is written to standard output after the parting text when the program ends by a signal:
  // the printed text kept back for a pipe's reader (at most 64 KiB). Called with the signals
  // blocked.
  void set_held_output(std::string_view bytes);
  // Set while the main thread writes a frame's bytes.
  void set_writing_frame(bool writing);
  // While the terminal is lent to a child program, stopping and continuing leave its modes to
  // the child.
  void set_lent(bool lent);
  // Readable whenever a signal has left an event; the keyboard reader watches it.
  int wake_fd() const;
  void drain_wake();
  SignalEvents take_events();
  // Puts the terminal back now (the normal end); the handlers do nothing after it.
  void restore();
};

// Holds off, in the calling thread, the signals whose handlers write to the terminal, so no
// frame's bytes are cut in half by them.
class SignalBlock {
 public:
  SignalBlock();
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t previous_;
};

// The signals a helper thread keeps blocked for its whole life, so that they reach the
// program's main thread, where SignalBlock can hold them off. Threads inherit their creator's
// mask: create helper threads while a ThreadSignalMask lives. Faults stay unblocked: a fault is
// taken by the thread that makes it, and one blocked there would end the process at once,
// without the handler that puts the terminal back.
class ThreadSignalMask {
 public:
  ThreadSignalMask();
  ~ThreadSignalMask();
  ThreadSignalMask(const ThreadSignalMask&) = delete;
  ThreadSignalMask& operator=(const ThreadSignalMask&) = delete;

 private:
  sigset_t previous_;
};

// Stops the process's whole process group as Ctrl+Z does in a shell, once the SIGTSTP handler
// has put the terminal back. A SIGTSTP from elsewhere stops this process alone.
void suspend_process();

}  // namespace machines::real::posix
