// Which signals the program's handlers take, by what they do by default.
#pragma once

#include <csignal>

namespace machines::real::posix::signal_sets {

// Signals that end the process by default and come from outside it: each puts the terminal
// back, ends a child's group and ends the program by the same signal, so the shell sees an
// honest exit status. The real-time signals join them (see for_each_ending).
inline constexpr int ending[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGTERM, SIGALRM, SIGUSR1,
    SIGUSR2,   SIGPROF, SIGVTALRM, SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Faults and the like: handled on the alternate stack (a stack overflow is one of them), once
// only, then passed on to whatever handled them before.
inline constexpr int faults[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL, SIGABRT,
                                 SIGSYS,  SIGXCPU, SIGXFSZ, SIGTRAP};
// Signals that stop the process by default: the terminal is given back first.
inline constexpr int stops[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Calls `action` with every ending signal, the real-time ones included.
template <typename Action>
void for_each_ending(Action action) {
  for (int signal_number : ending) action(signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    action(signal_number);
  }
}

// Every signal whose handler touches the terminal or the program's state, faults aside: what a
// handler holds off while it runs, and what helper threads never take.
inline void fill_handled(sigset_t& set) {
  sigemptyset(&set);
  for_each_ending([&set](int signal_number) { sigaddset(&set, signal_number); });
  for (int signal_number : stops) sigaddset(&set, signal_number);
  for (int signal_number : {SIGCONT, SIGWINCH, SIGPIPE}) sigaddset(&set, signal_number);
}

}  // namespace machines::real::posix::signal_sets
