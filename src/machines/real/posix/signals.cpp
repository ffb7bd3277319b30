#include "machines/real/posix/signals.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "machines/real/posix/owned_file.h"

namespace machines::real::posix {
namespace {

// Signals that end the program: it puts the terminal back and ends by the same signal, so the
// shell sees an honest exit status.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2};
// Faults: handled on the alternate stack (a stack overflow is one of them), once only.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL,
                                 SIGABRT, SIGSYS, SIGXCPU, SIGXFSZ};
// The handlers that write to the terminal, held off while a frame is written.
constexpr int writing_signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                   SIGALRM, SIGUSR1, SIGUSR2, SIGTSTP};
// What helper threads never take, so the main thread receives it.
constexpr int helper_blocked_signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,  SIGALRM, SIGUSR1,
                                          SIGUSR2, SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE};

constexpr std::size_t leave_capacity = 256;
constexpr std::size_t parting_capacity = 1024;
// The printed text kept back for a pipe's reader, at most what one pipe holds.
constexpr std::size_t held_output_capacity = 65536;
// How long a handler on another thread lets the main thread finish writing a frame. A terminal
// that takes no output (a stopped terminal, a full pipe) must not keep the program from ending.
constexpr long frame_wait_nanoseconds = 200'000'000;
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
  void write_to(int fd) const {
    const int shown = current.load();
    write_all(fd, std::string_view(bytes[shown], length[shown].load()));
  }
};

// Everything the handlers use. Static because a handler can reach nothing else.
struct HandlerState {
  std::atomic<bool> active{false};
  std::atomic<bool> lent{false};
  std::atomic<bool> writing_frame{false};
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
  std::atomic<bool> stop_whole_group{false};  // the next stop is Ctrl+Z's
  int wake_read = -1;
  int wake_write = -1;
  struct sigaction previous[NSIG] {};
  stack_t previous_stack{};
  alignas(16) char alternate_stack[alternate_stack_bytes];
};

HandlerState state;

// A stop gives the terminal back for a while; every other way out gives it back for good, and
// then the parting lines follow.
enum class Leaving { for_a_stop, for_good };

// Puts the terminal back: the leave bytes, the parting lines when leaving for good, then the
// modes found at start. A terminal lent to a child is left alone: it is in the modes found at
// start already, unless the child has set modes of its own, and its screen is the child's.
void restore_terminal(Leaving leaving) {
  if (!state.active.load() || state.lent.load()) return;
  // The main thread holds these signals off while it writes a frame, so a handler that runs
  // meanwhile runs on a thread of the tick source: it lets the frame end first.
  long waited = 0;
  while (state.writing_frame.load() && waited < frame_wait_nanoseconds) {
    timespec pause_time{0, 1'000'000};
    nanosleep(&pause_time, nullptr);
    waited += pause_time.tv_nsec;
  }
  state.leave.write_to(state.fd);
  if (leaving == Leaving::for_good) state.parting.write_to(state.fd);
  tcsetattr(state.fd, TCSANOW, &state.saved);
  // The text kept back for standard output's reader goes out once the user's screen is back.
  if (leaving == Leaving::for_good) state.held_output.write_to(STDOUT_FILENO);
}

void wake() {
  const char byte = 1;
  // The pipe does not block: when it is full, the reader has a wake-up waiting already.
  [[maybe_unused]] ssize_t ignored = write(state.wake_write, &byte, 1);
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
  set_default(signal_number);
  unblock(signal_number);
  raise(signal_number);
  _exit(128 + signal_number);
}

void on_fault(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  restore_terminal(Leaving::for_good);
  state.active.store(false);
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

void on_stop(int);

void install_stop_handler() {
  struct sigaction action {};
  action.sa_handler = on_stop;
  sigemptyset(&action.sa_mask);
  for (int signal_number : writing_signals) sigaddset(&action.sa_mask, signal_number);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
}

void on_stop(int) {
  const int saved_errno = errno;
  restore_terminal(Leaving::for_a_stop);
  const unsigned continues_before = state.continues.load();
  set_default(SIGTSTP);
  unblock(SIGTSTP);
  // Ctrl+Z stops the whole process group, as the terminal itself does in its usual modes: a
  // program that started this one and waits for it (faketime, say) stops too, and only then
  // does the shell take the terminal back. It is stopped only now, with the terminal back in
  // order, so the shell's "Stopped" comes after the user's screen is back.
  if (state.stop_whole_group.exchange(false)) {
    kill(0, SIGTSTP);
  } else {
    raise(SIGTSTP);
  }
  // Running again, and SIGCONT's handler has taken the terminal back. But a process group that
  // no shell looks after (the first program of a terminal window, say) is not stopped at all:
  // the system drops the signal, and the program takes the terminal back itself.
  if (state.continues.load() == continues_before) take_terminal_back();
  install_stop_handler();
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  state.continues.fetch_add(1);
  take_terminal_back();
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  state.resized.store(true);
  wake();
  errno = saved_errno;
}

void install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int writing : writing_signals) sigaddset(&action.sa_mask, writing);
  action.sa_flags = flags;
  sigaction(signal_number, &action, &state.previous[signal_number]);
}

// An exit() that skips the machine's destructor still leaves the terminal as it was found.
void restore_at_exit() {
  restore_terminal(Leaving::for_good);
}

void fill_set(sigset_t& set, const int* begin, const int* end) {
  sigemptyset(&set);
  for (const int* signal_number = begin; signal_number != end; ++signal_number) {
    sigaddset(&set, *signal_number);
  }
}

}  // namespace

TerminalSignals::TerminalSignals(int fd, const termios& saved, const termios& raw) {
  state.fd = fd;
  state.saved = saved;
  state.raw = raw;
  state.lent.store(false);
  state.resized.store(false);
  state.continued.store(false);
  state.leave.clear();
  state.parting.clear();
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    state.wake_read = pipe_ends[0];
    state.wake_write = pipe_ends[1];
  }

  stack_t alternate{};
  alternate.ss_sp = state.alternate_stack;
  alternate.ss_size = alternate_stack_bytes;
  sigaltstack(&alternate, &state.previous_stack);

  state.active.store(true);
  if (!state.exit_hook_registered) state.exit_hook_registered = std::atexit(restore_at_exit) == 0;
  for (int signal_number : ending_signals) install(signal_number, on_ending_signal, 0);
  for (int signal_number : fault_signals) {
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    sigemptyset(&action.sa_mask);
    for (int writing : writing_signals) sigaddset(&action.sa_mask, writing);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigaction(signal_number, &action, &state.previous[signal_number]);
  }
  sigaction(SIGTSTP, nullptr, &state.previous[SIGTSTP]);
  install_stop_handler();
  install(SIGCONT, on_continue, SA_RESTART);
  install(SIGWINCH, on_resize, SA_RESTART);
  // A closed pipe on standard output must not end the program with the terminal raw: writes
  // to it fail instead.
  install(SIGPIPE, SIG_IGN, 0);
}

TerminalSignals::~TerminalSignals() {
  restore();
  for (int signal_number : ending_signals)
    sigaction(signal_number, &state.previous[signal_number], nullptr);
  for (int signal_number : fault_signals)
    sigaction(signal_number, &state.previous[signal_number], nullptr);
  for (int signal_number : {SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE}) {
    sigaction(signal_number, &state.previous[signal_number], nullptr);
  }
  sigaltstack(&state.previous_stack, nullptr);
  if (state.wake_read >= 0) close(state.wake_read);
  if (state.wake_write >= 0) close(state.wake_write);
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
  state.writing_frame.store(writing);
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
  SignalBlock block;
  restore_terminal(Leaving::for_good);
  state.active.store(false);
}

SignalBlock::SignalBlock() {
  sigset_t set;
  fill_set(set, std::begin(writing_signals), std::end(writing_signals));
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

SignalBlock::~SignalBlock() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

ThreadSignalMask::ThreadSignalMask() {
  sigset_t set;
  fill_set(set, std::begin(helper_blocked_signals), std::end(helper_blocked_signals));
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

ThreadSignalMask::~ThreadSignalMask() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void suspend_process() {
  state.stop_whole_group.store(true);
  kill(getpid(), SIGTSTP);
}

}  // namespace machines::real::posix
