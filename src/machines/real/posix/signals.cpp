#include "machines/real/posix/signals.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include "machines/real/posix/bounded_write.h"
#include "machines/real/posix/child_group.h"
#include "machines/real/posix/signal_sets.h"

namespace machines::real::posix {
namespace {

constexpr std::size_t leave_capacity = 256;
constexpr std::size_t parting_capacity = 1024;
// The printed text kept back for a pipe's reader, at most what one pipe holds.
constexpr std::size_t held_output_capacity = 65536;
// How long a handler on another thread lets the thread that writes a frame finish it.
constexpr long frame_wait_nanoseconds = 200'000'000;
// How long the terminal has to take the bytes that give it back. One that takes none (stopped,
// or its reader gone) loses them: the modes are put back all the same, and the program ends.
constexpr std::int64_t restore_wait_milliseconds = 250;
// Cancels a control sequence the terminal may be in the middle of (CAN), so that the bytes
// after it are read from the start of a sequence.
constexpr std::string_view cancel_sequence = "\x18";
constexpr std::size_t alternate_stack_bytes = 64 * 1024;

// Bytes the main thread changes while a handler on another thread may be writing them: the
// new text goes into the copy the handlers are not reading, then becomes the current one.
template <std::size_t capacity>
struct SwappedText {
  char bytes[2][capacity]{};
  std::atomic<std::size_t> length[2]{};
  std::atomic<int> current{0};

  void set(std::string_view text) {
    const int next = 1 - current.load();
    const std::size_t kept = text.size() < capacity ? text.size() : capacity;
    // An empty text may come without any bytes to point at.
    if (kept > 0) std::memcpy(bytes[next], text.data(), kept);
    length[next].store(kept);
    current.store(next);
  }
  void clear() {
    length[0].store(0);
    length[1].store(0);
  }
  std::string_view text() const {
    const int shown = current.load();
    return std::string_view(bytes[shown], length[shown].load());
  }
};

// Everything the handlers use. Static because a handler can reach nothing else.
struct HandlerState {
  std::atomic<bool> active{false};
  std::atomic<bool> lent{false};
  std::atomic<pid_t> writing_thread{0};  // the thread writing a frame now, if any
  std::atomic<bool> output_cut{false};
  bool exit_hook_registered = false;
  int fd = -1;
  termios saved{};
  termios raw{};
  SwappedText<leave_capacity> leave;
  SwappedText<parting_capacity> parting;
  SwappedText<held_output_capacity> held_output;
  std::atomic<bool> resized{false};
  std::atomic<bool> continued{false};
  std::atomic<unsigned> continues{0};         // SIGCONT handled, counted
  std::atomic<unsigned> stops{0};             // the terminal given back for a stop, counted
  std::atomic<bool> stop_whole_group{false};  // the next stop is Ctrl+Z's
  std::atomic<pid_t> child_group{0};          // the leader of a child's group to end
  int wake_read = -1;
  int wake_write = -1;
  // What holds the handlers in place: a terminal, a child, or both.
  int holders = 0;
  struct sigaction previous[NSIG] {};
  bool taken[NSIG]{};  // the handlers installed, so the previous actions are put back
  stack_t previous_stack{};
  alignas(16) char alternate_stack[alternate_stack_bytes];
};

HandlerState state;

pid_t this_thread() {
  return static_cast<pid_t>(syscall(SYS_gettid));
}

// Whether the terminal's foreground is this process's group, or it cannot say: a program put in
// the background leaves the terminal to the shell.
bool in_foreground() {
  const pid_t foreground = tcgetpgrp(state.fd);
  return foreground < 0 || foreground == getpgrp();
}

// A stop gives the terminal back for a while; every other way out gives it back for good, and
// then the parting lines follow.
enum class Leaving { for_a_stop, for_good };

// Writes the bytes that give the terminal back, after a cancel when `cancel`; false when the
// terminal did not take them all by `deadline` (one that has gone is not waited for again).
bool write_leaving(Leaving leaving, bool cancel, std::int64_t deadline) {
  const std::string_view parts[] = {
      cancel ? cancel_sequence : std::string_view(), state.leave.text(),
      leaving == Leaving::for_good ? state.parting.text() : std::string_view()};
  for (std::string_view part : parts) {
    const WriteOutcome outcome = write_before(state.fd, part, deadline);
    if (outcome.written < part.size()) return outcome.failed;
  }
  return true;
}

// Puts the terminal back: the leave bytes, the parting lines when leaving for good, then the
// modes found at start, each write with a bounded wait. A terminal lent to a child is left
// alone: it is in the modes found at start already, unless the child has set modes of its own,
// and its screen is the child's.
void restore_terminal(Leaving leaving) {
  if (!state.active.load() || state.lent.load()) return;
  // A handler that runs while another thread writes a frame (a fault in a helper thread) lets
  // the frame end first; one that interrupted the writing thread itself cannot.
  const pid_t writer = state.writing_thread.load();
  long waited = 0;
  while (writer != 0 && writer != this_thread() && state.writing_thread.load() == writer &&
         waited < frame_wait_nanoseconds) {
    timespec pause_time{0, 1'000'000};
    nanosleep(&pause_time, nullptr);
    waited += pause_time.tv_nsec;
  }
  // A terminal behind with a frame loses what it has not read of it (the leave bytes put away
  // whatever picture there was), and the sequence the frame may stand cut in is cancelled.
  const bool cut = state.output_cut.load() || state.writing_thread.load() != 0;
  if (cut) tcflush(state.fd, TCOFLUSH);
  if (!write_leaving(leaving, cut, deadline_in(restore_wait_milliseconds))) {
    // It took nothing for a while, with no frame cut: what it holds unread goes all the same,
    // and the leave bytes have one more chance.
    tcflush(state.fd, TCOFLUSH);
    write_leaving(leaving, true, deadline_in(restore_wait_milliseconds));
  }
  tcsetattr(state.fd, TCSANOW, &state.saved);
  if (leaving == Leaving::for_a_stop) state.stops.fetch_add(1);
  // The text kept back for standard output's reader goes out once the user's screen is back,
  // with a bounded wait too: a reader that has stopped reading cannot keep the program.
  if (leaving == Leaving::for_good) {
    write_before(STDOUT_FILENO, state.held_output.text(), deadline_in(restore_wait_milliseconds));
  }
}

// Ends the child's process group, if one runs, before the program ends.
void end_child_group() {
  const pid_t leader = state.child_group.exchange(0);
  if (leader > 0) end_process_group(leader);
}

void wake() {
  const char byte = 1;
  // The pipe does not block: when it is full, the reader has a wake-up waiting already.
  if (state.wake_write >= 0) [[maybe_unused]]
    ssize_t ignored = write(state.wake_write, &byte, 1);
}

void set_default(int signal_number) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
}

void unblock(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// The program runs on: the terminal in the program's modes again, and the display told to draw
// its picture afresh.
void take_terminal_back() {
  if (state.active.load() && !state.lent.load()) {
    tcsetattr(state.fd, TCSANOW, &state.raw);
    state.continued.store(true);
    wake();
  }
}

void on_ending_signal(int signal_number) {
  restore_terminal(Leaving::for_good);
  state.active.store(false);
  end_child_group();
  set_default(signal_number);
  unblock(signal_number);
  raise(signal_number);
  _exit(128 + signal_number);
}

void on_fault(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  restore_terminal(Leaving::for_good);
  state.active.store(false);
  end_child_group();
  // Whatever handled the fault before (a sanitizer, say) gets it next; else the default.
  struct sigaction next = state.previous[signal_number];
  if (next.sa_handler == SIG_IGN) next.sa_handler = SIG_DFL;
  sigaction(signal_number, &next, nullptr);
  if (info == nullptr || info->si_code <= 0) {
    // Sent by kill or raise (abort among them): send it again, now to the next handler.
    unblock(signal_number);
    raise(signal_number);
  }
  // A true fault happens again when the faulting instruction runs once more.
  errno = saved_errno;
}

void on_stop(int signal_number);

// The action of every handler: the other handlers held off while it runs, so that none of them
// writes to the terminal in the middle of another's bytes.
void install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  signal_sets::fill_handled(action.sa_mask);
  action.sa_flags = flags;
  struct sigaction previous {};
  if (sigaction(signal_number, &action, &previous) != 0) return;
  if (!state.taken[signal_number]) state.previous[signal_number] = previous;
  state.taken[signal_number] = true;
}

void on_stop(int signal_number) {
  const int saved_errno = errno;
  // In the background the terminal is the shell's already: it is not touched.
  const bool foreground = in_foreground();
  if (foreground) restore_terminal(Leaving::for_a_stop);
  const unsigned continues_before = state.continues.load();
  set_default(signal_number);
  unblock(signal_number);
  // Ctrl+Z stops the whole process group, as the terminal itself does in its usual modes: a
  // program that started this one and waits for it (faketime, say) stops too, and only then
  // does the shell take the terminal back. It is stopped only now, with the terminal back in
  // order, so the shell's "Stopped" comes after the user's screen is back.
  if (state.stop_whole_group.exchange(false) && signal_number == SIGTSTP) {
    kill(0, SIGTSTP);
  } else {
    raise(signal_number);
  }
  // Running again, and SIGCONT's handler has taken the terminal back. But a process group that
  // no shell looks after (the first program of a terminal window, say) is not stopped at all:
  // the system drops the signal, and the program takes the terminal back itself.
  if (state.continues.load() == continues_before && foreground) take_terminal_back();
  install(signal_number, on_stop, SA_RESTART);
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  state.continues.fetch_add(1);
  if (in_foreground()) {
    take_terminal_back();
  } else if (state.active.load() && !state.lent.load()) {
    // Continued in the background ("bg"): the terminal is the shell's, so the program stops
    // again, as for output to a terminal it does not hold, until it is brought to the front.
    kill(getpid(), SIGTTOU);
  }
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  state.resized.store(true);
  wake();
  errno = saved_errno;
}

// An exit() that skips the machine's destructor still leaves the terminal as it was found, and
// no child running.
void restore_at_exit() {
  restore_terminal(Leaving::for_good);
  state.active.store(false);
  end_child_group();
}

// The handlers that end the program, for the signals that end it by default: those the
// program's starter ignores stay ignored (nohup, a shell's background job).
void install_ending_handlers() {
  if (!state.exit_hook_registered) state.exit_hook_registered = std::atexit(restore_at_exit) == 0;
  signal_sets::for_each_ending([](int signal_number) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0) return;
    if (current.sa_handler == SIG_IGN && !state.taken[signal_number]) return;
    install(signal_number, on_ending_signal, 0);
  });
  for (int signal_number : signal_sets::faults) {
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    signal_sets::fill_handled(action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    struct sigaction previous {};
    if (sigaction(signal_number, &action, &previous) != 0) continue;
    if (!state.taken[signal_number]) state.previous[signal_number] = previous;
    state.taken[signal_number] = true;
  }
}

void put_back_every_handler() {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (!state.taken[signal_number]) continue;
    sigaction(signal_number, &state.previous[signal_number], nullptr);
    state.taken[signal_number] = false;
  }
}

void hold() {
  if (state.holders++ > 0) return;
  stack_t alternate{};
  alternate.ss_sp = state.alternate_stack;
  alternate.ss_size = alternate_stack_bytes;
  sigaltstack(&alternate, &state.previous_stack);
  install_ending_handlers();
  // A closed pipe on standard output must not end the program with the terminal raw or a child
  // running: writes to it fail instead.
  install(SIGPIPE, SIG_IGN, 0);
}

void let_go() {
  if (--state.holders > 0) return;
  put_back_every_handler();
  sigaltstack(&state.previous_stack, nullptr);
}

}  // namespace

TerminalSignals::TerminalSignals(int fd, const termios& saved, const termios& raw) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "no pipe for the terminal's signals");
  }
  state.wake_read = pipe_ends[0];
  state.wake_write = pipe_ends[1];
  state.fd = fd;
  state.saved = saved;
  state.raw = raw;
  state.lent.store(false);
  state.resized.store(false);
  state.continued.store(false);
  state.output_cut.store(false);
  state.writing_thread.store(0);
  state.leave.clear();
  state.parting.clear();

  state.active.store(true);
  hold();
  for (int signal_number : signal_sets::stops) install(signal_number, on_stop, SA_RESTART);
  install(SIGCONT, on_continue, SA_RESTART);
  install(SIGWINCH, on_resize, SA_RESTART);
}

TerminalSignals::~TerminalSignals() {
  restore();
  for (int signal_number : signal_sets::stops) {
    sigaction(signal_number, &state.previous[signal_number], nullptr);
    state.taken[signal_number] = false;
  }
  for (int signal_number : {SIGCONT, SIGWINCH}) {
    sigaction(signal_number, &state.previous[signal_number], nullptr);
    state.taken[signal_number] = false;
  }
  let_go();
  close(state.wake_read);
  close(state.wake_write);
  state.wake_read = state.wake_write = -1;
}

void TerminalSignals::set_leave_sequence(std::string_view bytes) {
  state.leave.set(bytes);
}

void TerminalSignals::set_parting_text(std::string_view bytes) {
  state.parting.set(bytes);
}

void TerminalSignals::set_held_output(std::string_view bytes) {
  state.held_output.set(bytes);
}

void TerminalSignals::set_lent(bool lent) {
  state.lent.store(lent);
}

void TerminalSignals::set_writing_frame(bool writing) {
  state.writing_thread.store(writing ? this_thread() : 0);
}

void TerminalSignals::set_output_cut(bool cut) {
  state.output_cut.store(cut);
}

unsigned TerminalSignals::stops() const {
  return state.stops.load();
}

int TerminalSignals::wake_fd() const {
  return state.wake_read;
}

void TerminalSignals::drain_wake() {
  char bytes[64];
  while (read(state.wake_read, bytes, sizeof bytes) > 0) {
  }
}

SignalEvents TerminalSignals::take_events() {
  return {state.resized.exchange(false), state.continued.exchange(false)};
}

void TerminalSignals::restore() {
  // The handlers are held off only here, for a write whose wait is bounded: one that came in
  // the middle would find the terminal half given back and end the program so.
  sigset_t handled;
  signal_sets::fill_handled(handled);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &handled, &previous);
  restore_terminal(Leaving::for_good);
  state.active.store(false);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

ChildGroupWatch::ChildGroupWatch() {
  sigset_t handled;
  signal_sets::fill_handled(handled);
  pthread_sigmask(SIG_BLOCK, &handled, &previous_);
  hold();
}

void ChildGroupWatch::watch(pid_t leader) {
  state.child_group.store(leader);
  if (std::exchange(held_off_, false)) pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

ChildGroupWatch::~ChildGroupWatch() {
  state.child_group.store(0);
  if (held_off_) pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  let_go();
}

StopBlock::StopBlock() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : signal_sets::stops) sigaddset(&set, signal_number);
  sigaddset(&set, SIGCONT);
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

StopBlock::~StopBlock() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

ThreadSignalMask::ThreadSignalMask() {
  sigset_t set;
  signal_sets::fill_handled(set);
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

ThreadSignalMask::~ThreadSignalMask() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void suspend_process() {
  state.stop_whole_group.store(true);
  kill(getpid(), SIGTSTP);
}

void end_for_hang_up() {
  struct sigaction current {};
  sigaction(SIGHUP, nullptr, &current);
  if (current.sa_handler != on_ending_signal) install(SIGHUP, on_ending_signal, 0);
  kill(getpid(), SIGHUP);
}

}  // namespace machines::real::posix
