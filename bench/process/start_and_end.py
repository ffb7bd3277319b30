#!/usr/bin/env python3
"""What starting and ending cost the greeting as a whole process, each figure paired in the same
run with the same measurement of /bin/true, which does nothing.

    bench/process/start_and_end.py [--program build/greeting] [--runs 15] [--december-runs 5]
                                   [--audio-driver system --audio-driver dummy]

Three figures, each taken once for every audio driver named (`system` leaves SDL_AUDIODRIVER
unset, so SDL uses what the machine has; `dummy` and `disk` stand in for a sound card):

1. An ordinary day (15 January 2026, 10:00), nothing shown (GREETING_DISPLAY=none) and no
   terminal: the whole run, from the spawn to the exit, against /bin/true under the same
   faketime wrapper. Goal: within 5 ms of /bin/true.
2. The first frame on a terminal: the program runs on a pseudo-terminal that answers the start
   questions as a terminal would (device attributes without sixels, no kitty pictures), and the
   time from the exec to the first byte that is not one of those questions is taken, on the
   ordinary day and on 3 December (a carol day; the run is ended with SIGTERM once its first
   frame is in). /bin/true's exec-to-exit under the same wrapper on the same terminal is the
   floor. Goal: a difference within 10 ms.
3. A December run's end: a whole run of 3 December (the shortest carol, about 8 s) on the
   pseudo-terminal, from the first byte after the last half second of quiet (the cleared screen
   of the run's last step) to the exit. Goal: 20 ms.

Each figure is the median of its runs; the two programs of a pair run alternately, so both meet
the same load. Take figures on a quiet machine (see `uptime`); the script prints the load.
"""

import argparse
import fcntl
import os
import select
import signal
import statistics
import struct
import sys
import termios
import time

FAKETIME = "/usr/bin/faketime"
TRUE = "/bin/true"
ORDINARY_DAY = "2026-01-15 10:00:00"
CAROL_DAY = "2026-12-03 10:00:00"

# The start questions and a terminal's answers to them: synchronized output can be switched, the
# device attributes list no sixels, and the kitty query gets no answer of its own.
SYNC_QUERY = b"\x1b[?2026$p"
ATTRIBUTES_QUERY = b"\x1b[c"
KITTY_QUERY = b"\x1b_Gi=1,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
ANSWERS = {SYNC_QUERY: b"\x1b[?2026;2$y", ATTRIBUTES_QUERY: b"\x1b[?62;22c", KITTY_QUERY: b""}

QUIET_SECONDS = 0.5
RUN_TIME_OUT_SECONDS = 120


def base_environment(audio_driver, display):
    environment = {
        key: value
        for key, value in os.environ.items()
        if key not in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX", "STY", "COLORTERM", "SDL_AUDIODRIVER")
        and not key.startswith("FAKETIME")
    }
    environment["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
    environment["GREETING_DISPLAY"] = display
    environment["TERM"] = "xterm-256color"
    if audio_driver != "system":
        environment["SDL_AUDIODRIVER"] = audio_driver
        environment["SDL_DISKAUDIOFILE"] = "/dev/null"
    return environment


def whole_run_seconds(argv, environment):
    """From the spawn to the exit, with no terminal and the standard handles on /dev/null."""
    null = os.open("/dev/null", os.O_RDWR)
    actions = [(os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, null, 1),
               (os.POSIX_SPAWN_DUP2, null, 2)]
    started = time.monotonic_ns()
    pid = os.posix_spawn(argv[0], argv, environment, file_actions=actions, setsid=True)
    os.waitpid(pid, 0)
    ended = time.monotonic_ns()
    os.close(null)
    return (ended - started) / 1e9


class TerminalRun:
    """One process on a pseudo-terminal of its own, with the times its output arrived."""

    def __init__(self, argv, environment):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
        exec_read, exec_write = os.pipe()
        pid = os.fork()
        if pid == 0:
            os.close(master)
            os.close(exec_read)
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            for handle in (0, 1, 2):
                os.dup2(slave, handle)
            os.close(slave)
            # The exec's own moment, on the clock every process shares.
            os.write(exec_write, str(time.monotonic_ns()).encode())
            os.close(exec_write)
            try:
                os.execve(argv[0], argv, environment)
            finally:
                os._exit(127)
        os.close(slave)
        os.close(exec_write)
        self.pid = pid
        self.master = master
        self.exec_at = int(os.read(exec_read, 64))
        os.close(exec_read)
        self.pidfd = os.pidfd_open(pid)
        self.output = b""
        self.chunks = []  # (offset in output, arrival time)
        self.answered_up_to = 0
        self.frame_offset = None
        self.exited_at = None
        self.master_open = True

    def first_frame_at(self):
        """The arrival of the first byte that is not a start question, once it has come."""
        if self.frame_offset is None:
            return None
        arrival = None
        for offset, at in self.chunks:
            if offset > self.frame_offset:
                break
            arrival = at
        return arrival

    def _answer_questions(self):
        while self.frame_offset is None:
            rest = self.output[self.answered_up_to:]
            if not rest:
                return
            query = next((query for query in ANSWERS if rest.startswith(query)), None)
            if query is not None:
                os.write(self.master, ANSWERS[query])
                self.answered_up_to += len(query)
            elif any(query.startswith(rest) for query in ANSWERS):
                return  # the rest of a question is still to come
            else:
                self.frame_offset = self.answered_up_to

    def step(self, time_out_seconds):
        """Waits for output or the exit; returns False once the process has exited."""
        if self.exited_at is not None:
            return False
        watched = [self.master, self.pidfd] if self.master_open else [self.pidfd]
        ready, _, _ = select.select(watched, [], [], time_out_seconds)
        now = time.monotonic_ns()
        if self.master in ready:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                data = b""
            if data:
                self.chunks.append((len(self.output), now))
                self.output += data
                self._answer_questions()
                return True  # more may be waiting before the exit is taken
            # Every handle on the terminal is closed: nothing more can come.
            self.master_open = False
        if self.pidfd in ready:
            self.exited_at = now
            os.waitpid(self.pid, 0)
            return False
        return True

    def run_to_end(self):
        give_up = time.monotonic() + RUN_TIME_OUT_SECONDS
        while self.step(1.0):
            if time.monotonic() > give_up:
                self.end()
                raise RuntimeError("the run did not end in time")

    def end(self):
        if self.exited_at is None:
            os.killpg(self.pid, signal.SIGTERM)
        # The output is drained so that the program's last writes do not block it.
        while self.step(1.0):
            pass

    def close(self):
        os.close(self.pidfd)
        os.close(self.master)


def first_frame_seconds(argv, environment):
    run = TerminalRun(argv, environment)
    try:
        give_up = time.monotonic() + RUN_TIME_OUT_SECONDS
        while run.first_frame_at() is None and run.step(1.0):
            if time.monotonic() > give_up:
                break
        frame_at = run.first_frame_at()
        run.end()
    finally:
        run.close()
    if frame_at is None:
        raise RuntimeError("no frame came")
    return (frame_at - run.exec_at) / 1e9


def whole_terminal_run(argv, environment):
    run = TerminalRun(argv, environment)
    try:
        run.run_to_end()
    finally:
        run.close()
    return run


def exec_to_exit_seconds(argv, environment):
    run = whole_terminal_run(argv, environment)
    return (run.exited_at - run.exec_at) / 1e9


def end_seconds(argv, environment):
    """From the first byte after the last quiet stretch of output to the exit."""
    run = whole_terminal_run(argv, environment)
    last_step_at = None
    previous = run.exec_at
    for _, at in run.chunks:
        if (at - previous) / 1e9 >= QUIET_SECONDS:
            last_step_at = at
        previous = at
    if last_step_at is None:
        raise RuntimeError("the run had no quiet stretch before its end")
    return (run.exited_at - last_step_at) / 1e9


def milliseconds(seconds):
    return f"{seconds * 1000:8.2f} ms"


def paired(title, runs, measure_program, measure_true, goal, note_true):
    program_times, true_times, failures = [], [], []
    for _ in range(runs):
        try:
            program_times.append(measure_program())
        except RuntimeError as failure:
            failures.append(str(failure))
        true_times.append(measure_true())
    if not program_times:
        print(f"{title}\n  no run could be measured: {failures[0]}")
        return None, None
    program = statistics.median(program_times)
    floor = statistics.median(true_times)
    print(title)
    print(f"  greeting    {milliseconds(program)}   (median of {len(program_times)}; "
          f"{milliseconds(min(program_times)).strip()} to {milliseconds(max(program_times)).strip()})")
    print(f"  /bin/true   {milliseconds(floor)}   ({note_true})")
    ratio = program / floor if floor > 0 else float("inf")
    print(f"  difference  {milliseconds(program - floor)}   ratio {ratio:.2f}   goal: {goal}")
    if failures:
        print(f"  {len(failures)} of {runs} runs not measured: {failures[0]}")
    return program, floor


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default="build/greeting")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--december-runs", type=int, default=5)
    parser.add_argument("--audio-driver", action="append", dest="audio_drivers")
    arguments = parser.parse_args()
    program = os.path.abspath(arguments.program)
    drivers = arguments.audio_drivers or ["system", "dummy"]

    print(f"{program}; load average {os.getloadavg()[0]:.2f}, {os.cpu_count()} processors")
    for driver in drivers:
        print(f"\n== SDL_AUDIODRIVER {'unset' if driver == 'system' else driver}")
        quiet = base_environment(driver, "none")
        terminal = base_environment(driver, "terminal")
        on_day = lambda day, target: [FAKETIME, day, target]

        paired("ordinary day, no display, no terminal: spawn to exit", arguments.runs,
               lambda: whole_run_seconds(on_day(ORDINARY_DAY, program), quiet),
               lambda: whole_run_seconds(on_day(ORDINARY_DAY, TRUE), quiet),
               "a difference of 5 ms at most", "spawn to exit under the same faketime")
        for name, day in (("ordinary day", ORDINARY_DAY), ("3 December", CAROL_DAY)):
            paired(f"{name} on a terminal: exec to the first byte of the first frame",
                   arguments.runs,
                   lambda: first_frame_seconds(on_day(day, program), terminal),
                   lambda: exec_to_exit_seconds(on_day(day, TRUE), terminal),
                   "a difference of 10 ms at most (the wrapper's own start is in both)",
                   "exec to exit on the same terminal")
        paired("3 December on a terminal: the last step (the cleared screen) to the exit",
               arguments.december_runs,
               lambda: end_seconds(on_day(CAROL_DAY, program), terminal),
               lambda: exec_to_exit_seconds(on_day(CAROL_DAY, TRUE), terminal),
               "the greeting's own figure 20 ms at most",
               "exec to exit on the same terminal, for scale")
    print(f"\nload average {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    sys.exit(main())
