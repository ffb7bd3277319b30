// The process's signal handling while the program holds a terminal or has a child running:
// every way out puts the terminal back as it was found and ends the child's process group,
// stopping (Ctrl+Z, SIGTSTP, SIGTTIN, SIGTTOU) hands the terminal back until the shell continues
// the program, and a resized window is noticed.
//
// A signal handler can reach nothing but static storage, so what the handlers need (the
// terminal, its saved modes, the bytes that reset it, the child) lives in one static record in
// signals.cpp, and there is one TerminalSignals at a time in a process. The handlers call only
// functions that are safe in a signal handler (write, poll, tcsetattr, sigaction, kill, waitpid
// and the like), and no signal is ever held off across a write that can wait: a terminal that
// takes no output cannot keep the program from ending.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <csignal>
#include <string_view>

namespace machines::real::posix {

// What happened since the last look.
struct SignalEvents {
  bool resized = false;    // the terminal's size changed
  bool continued = false;  // the program was stopped and is running again
};

class TerminalSignals {
 public:
  // Takes over the signals for the terminal `fd`, whose modes at start were `saved`; `raw` are
  // the modes the program uses, set again when it continues after a stop. `fd` is expected to
  // be non-blocking, so that the handlers' writes can give up on a terminal that takes nothing.
  // A pipe for its wake-ups that cannot be had ends the start (std::system_error).
  TerminalSignals(int fd, const termios& saved, const termios& raw);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // The bytes written to the terminal before its modes are put back: colours reset, cursor
  // shown, the user's own screen back.
  void set_leave_sequence(std::string_view bytes);
  // What is written after the leave sequence when the program ends, however it ends, but not
  // when it only stops: the lines the user must still see.
  void set_parting_text(std::string_view bytes);
  // What is written to standard output after the parting text when the program ends by a signal:
  // the printed text kept back for a pipe's reader (at most 64 KiB).
  void set_held_output(std::string_view bytes);
  // Set while the calling thread writes a frame's bytes.
  void set_writing_frame(bool writing);
  // Set while the terminal has been sent part of a frame only: what is written next first ends
  // the control sequence it may have been cut in.
  void set_output_cut(bool cut);
  // How many times the terminal has been given back for a stop so far: a frame being written
  // when this changes is no longer the terminal's.
  unsigned stops() const;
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

// While one lives, the process group of a child this process started is ended on every way out
// of the program, the signals that end it and the faults among them, before the program ends.
// Made before the child is started, it holds the signals that end the program off until the
// child is watched, so that no signal can come between the start and the watch.
class ChildGroupWatch {
 public:
  ChildGroupWatch();
  ~ChildGroupWatch();
  // The child's group is watched from now on (or, with 0, nothing was started), and the signals
  // come again.
  void watch(pid_t leader);
  ChildGroupWatch(const ChildGroupWatch&) = delete;
  ChildGroupWatch& operator=(const ChildGroupWatch&) = delete;

 private:
  sigset_t previous_;
  bool held_off_ = true;
};

// Holds off, in the calling thread, the signals that stop the program, for a write that does
// not wait (to a non-blocking descriptor): the bytes then go to the terminal the program holds,
// never to the user's screen after a stop has given it back.
class StopBlock {
 public:
  StopBlock();
  ~StopBlock();
  StopBlock(const StopBlock&) = delete;
  StopBlock& operator=(const StopBlock&) = delete;

 private:
  sigset_t previous_;
};

// The signals a helper thread keeps blocked for its whole life, so that they reach the
// program's main thread. Threads inherit their creator's mask: create helper threads while a
// ThreadSignalMask lives. Faults stay unblocked: a fault is taken by the thread that makes it,
// and one blocked there would end the process at once, without the handler that puts the
// terminal back.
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

// The terminal has gone (its input ended, or it reads an error): the run ends as a hang-up
// ends it, by SIGHUP, even when SIGHUP was ignored at start, since nothing more can be shown or
// typed. Called from any thread.
void end_for_hang_up();

}  // namespace machines::real::posix
