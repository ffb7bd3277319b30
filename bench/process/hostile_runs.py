#!/usr/bin/env python3
"""Many runs of the greeting on pseudo-terminals that treat it badly, each at random: signals that
end it, stop it and continue it; bursts of resizes; a terminal that stops reading for a while, or
goes away; answers it did not ask for, long and in every form; keys and Ctrl+C; command
processors that ignore Ctrl+C or flood their output. Every run must end within its time (once the
last event has come, the run is ended with SIGTERM if it has not ended), with the terminal given
back (its modes, the alternate screen left, the cursor shown, the keyboard's enhancement popped)
and no process it started left behind.

    bench/process/hostile_runs.py [--program build/greeting] [--runs 200] [--jobs 6] [--seed 1]

Prints one line per run that fails, with its seed and what went wrong, then the counts. The
program runs as a job of a small shell of the script's own on each terminal, so that stops stop
it as they would under a real shell; the seed of a run replays it (--seed N --runs 1).
"""

import argparse
import concurrent.futures
import fcntl
import os
import random
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# The shell: leads the terminal's session (it makes the terminal its own), runs the command as a job in the foreground, reports
# "job PID", "stopped N", "exited N" or "killed N" on a pipe, and brings a stopped job back on "fg".
SHELL = r"""
import fcntl, os, sys, signal, termios
fcntl.ioctl(0, termios.TIOCSCTTY, 0)
# As an interactive shell does, it ignores what the terminal sends its own group: Ctrl+C or Ctrl+Z
# typed while it has the terminal (the job stopped), and the hang-up.
taken = (signal.SIGTTOU, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTSTP)
for number in taken:
    signal.signal(number, signal.SIG_IGN)
report_fd, command_fd = map(int, os.environ.pop("HOSTILE_FDS").split(","))
def report(text): os.write(report_fd, (text + "\n").encode())
job = os.fork()
if job == 0:
    os.close(report_fd); os.close(command_fd)
    os.setpgid(0, 0)
    os.tcsetpgrp(0, os.getpgrp())
    for number in taken:
        signal.signal(number, signal.SIG_DFL)
    os.execv(sys.argv[1], sys.argv[1:])
os.setpgid(job, job)
try: os.tcsetpgrp(0, job)
except OSError: pass
report("job %d" % job)
while True:
    _, status = os.waitpid(job, os.WUNTRACED)
    if os.WIFSTOPPED(status):
        try: os.tcsetpgrp(0, os.getpgrp())
        except OSError: pass
        report("stopped %d" % os.WSTOPSIG(status))
        line = b""
        while not line.endswith(b"\n"):
            byte = os.read(command_fd, 1)
            if not byte: sys.exit(1)
            line += byte
        try: os.tcsetpgrp(0, job)
        except OSError: pass
        os.killpg(job, signal.SIGCONT)
        continue
    report("exited %d" % os.WEXITSTATUS(status) if os.WIFEXITED(status)
           else "killed %d" % os.WTERMSIG(status))
    break
"""

# Answers no one asked for, each a terminal could send.
HOSTILE_ANSWERS = [
    b"\x1b[?65;1;2;3;4;6;7;8;9;15;18;21;22;28;29c",
    b"\x1b[?" + b"1;" * 20000 + b"1c",
    b"\x1b_Gi=1;" + b"E" * 200 + b"\x1b\\",
    b"\x1b]11;rgb:0000/0000/0000\x1b\\",
    b"\x1b]10;rgb:ffff/ffff/ffff\x07",
    b"\x1bP1$r0m\x1b\\",
    b"\x9b?62;22c",
    b"\xc2\x9b?1;2c",
    b"\x1b[12;40R",
    b"\x1b[?2026;2$y",
    b"\x1b[?0u",
    b"\x1b[>1;10;0c",
    b"\x1b[?62;\x18",
]
KEYS = [b"x", b"\r", b"\x1b[A", b"\x1bOP", b"\x1b[15~", b"\x1bx", b"12-20-2026\r", b"\x1b",
        b"\x1b[57441;2u"]
ENDING_SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGPWR,
                  signal.SIGUSR1, signal.SIGALRM, signal.SIGPROF, signal.SIGVTALRM, signal.SIGIO,
                  signal.SIGRTMIN, signal.SIGRTMIN + 5, signal.SIGRTMAX]
STOP_SIGNALS = [signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU]


class Run:
    """One run of the program on a terminal of its own, driven as its seed says."""

    def __init__(self, program, seed, folder):
        self.random = random.Random(seed)
        self.seed = seed
        self.folder = folder
        self.output = bytearray()
        self.problems = []
        self.program = program
        self.reading = True
        self.hung_up = False
        self.ended_how = None
        self.pid_file = os.path.join(folder, "comspec.pid")

    def command_processor(self, body):
        path = os.path.join(self.folder, "comspec")
        with open(path, "w") as script:
            script.write("#!/bin/sh\necho $$ > %s\n%s\n" % (self.pid_file, body))
        os.chmod(path, 0o755)
        return path

    def start(self):
        day = self.random.choice(["12-20", "12-03", "07-01", "01-01-1980", "01-01-1980"])
        environment = {"TERM": "xterm-256color", "PATH": "/usr/bin:/bin",
                       "HOME": self.folder, "SDL_AUDIODRIVER": "dummy"}
        if day == "01-01-1980":
            kind = self.random.choice(["built-in", "stubborn", "flood", "quick"])
            if kind == "stubborn":
                environment["COMSPEC"] = self.command_processor(
                    "trap '' INT TERM HUP QUIT TSTP\nwhile :; do sleep 0.2; done")
            elif kind == "flood":
                environment["COMSPEC"] = self.command_processor("exec yes flooding")
            elif kind == "quick":
                environment["COMSPEC"] = self.command_processor("echo done")
        self.master, slave = os.openpty()
        self.resize(25 + self.random.randint(0, 20), 80 + self.random.randint(0, 60))
        self.modes_before = termios.tcgetattr(slave)
        # How the terminal answers the start questions: not at all, as a plain xterm, or as one
        # that offers the kitty keyboard protocol.
        self.answers = self.random.choice([None, b"\x1b[?62;22c", b"\x1b[?0u\x1b[?62;22c"])
        self.answered = False
        report_read, report_write = os.pipe()
        command_read, self.command_write = os.pipe()
        environment["HOSTILE_FDS"] = "%d,%d" % (report_write, command_read)

        arguments = [sys.executable, "-c", SHELL, self.program, "--date", day]
        if self.random.random() < 0.8:
            arguments.append("--mute")
        self.shell = subprocess.Popen(arguments, stdin=slave, stdout=slave, stderr=slave,
                                      env=environment, start_new_session=True, close_fds=True,
                                      pass_fds=(report_write, command_read))
        os.close(slave)
        os.close(report_write)
        os.close(command_read)
        self.reports = report_read
        self.report_text = b""
        line = self.next_report(10)
        self.job = int(line.split()[1]) if line.startswith("job") else None
        if self.job is None:
            self.problems.append("no job started")

    def resize(self, rows, columns):
        if not self.hung_up:
            fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def pump(self, seconds):
        """Reads the terminal (when reading) and the shell's reports for `seconds`."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            watched = [self.reports]
            if self.reading and not self.hung_up:
                watched.append(self.master)
            ready, _, _ = select.select(watched, [], [], min(left, 0.02))
            if self.master in ready:
                try:
                    data = os.read(self.master, 65536)
                except OSError:
                    data = b""
                self.output += data
                if self.answers and not self.answered and b"\x1b[c" in self.output:
                    self.answered = True
                    self.type(self.answers)
            if self.reports in ready:
                data = os.read(self.reports, 256)
                self.report_text += data
                if not data:
                    return

    def next_report(self, seconds):
        end = time.monotonic() + seconds
        while b"\n" not in self.report_text and time.monotonic() < end:
            self.pump(0.02)
            if self.shell.poll() is not None and b"\n" not in self.report_text:
                self.pump(0.05)
                break
        if b"\n" not in self.report_text:
            return ""
        line, self.report_text = self.report_text.split(b"\n", 1)
        return line.decode()

    def type(self, data):
        if self.hung_up:
            return
        try:
            os.write(self.master, data)
        except OSError:
            pass

    def signal_program(self, number):
        if self.job:
            try:
                os.kill(self.job, number)
            except ProcessLookupError:
                pass

    def take_reports(self):
        """The shell's reports so far: a stop is brought back with fg a little later."""
        while b"\n" in self.report_text:
            line, self.report_text = self.report_text.split(b"\n", 1)
            line = line.decode()
            if line.startswith("stopped"):
                self.pump(self.random.uniform(0.05, 0.5))
                os.write(self.command_write, b"fg\n")
            elif line.startswith(("exited", "killed")):
                self.ended_how = line

    def event(self):
        kind = self.random.choices(
            ["signal", "stop", "resizes", "stall", "answers", "keys", "break", "hang up",
             "pause"], weights=[2, 2, 3, 2, 3, 3, 2, 0.5, 3])[0]
        if kind == "signal":
            self.signal_program(self.random.choice(ENDING_SIGNALS))
        elif kind == "stop":
            self.signal_program(self.random.choice(STOP_SIGNALS))
        elif kind == "resizes":
            for _ in range(self.random.randint(1, 60)):
                self.resize(20 + self.random.randint(0, 40), 60 + self.random.randint(0, 100))
                self.pump(0.005)
        elif kind == "stall":
            self.reading = False
            for _ in range(self.random.randint(0, 80)):
                self.resize(20 + self.random.randint(0, 40), 60 + self.random.randint(0, 100))
                time.sleep(0.005)
            self.pump(self.random.uniform(0.1, 1.5))
            self.reading = True
        elif kind == "answers":
            answer = self.random.choice(HOSTILE_ANSWERS)
            if self.random.random() < 0.3:
                for byte in answer[:200]:
                    self.type(bytes([byte]))
                    self.pump(0.03)
            else:
                self.type(answer)
        elif kind == "keys":
            self.type(self.random.choice(KEYS))
        elif kind == "break":
            self.type(b"\x03")
        elif kind == "hang up" and not self.hung_up:
            self.hung_up = True
            os.close(self.master)
        self.pump(self.random.uniform(0.0, 0.6))

    def finish(self):
        # The end: SIGTERM (and SIGCONT, as a shell sends it, for a job that is stopped).
        for _ in range(self.random.randint(1, 8)):
            if self.ended_how:
                break
            self.event()
            self.take_reports()
        if not self.ended_how:
            self.signal_program(signal.SIGTERM)
            self.signal_program(signal.SIGCONT)
        deadline = time.monotonic() + 6
        while not self.ended_how and time.monotonic() < deadline:
            self.pump(0.05)
            self.take_reports()
            # A stop that came with the end: the shell is told to go on.
        if not self.ended_how:
            self.problems.append("did not end within 6 s of SIGTERM")
            if self.job:
                try:
                    os.killpg(self.job, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        # Whatever the terminal still had to say.
        self.reading = True
        self.pump(0.3)
        try:
            self.shell.wait(5)
        except subprocess.TimeoutExpired:
            self.shell.kill()
            self.problems.append("the shell did not end")

    def check(self):
        if not self.hung_up:
            modes = termios.tcgetattr(self.master)
            if modes[:3] != self.modes_before[:3] or modes[3] != self.modes_before[3]:
                self.problems.append("the terminal's modes were not given back")
            output = bytes(self.output)
            if output.rfind(b"\x1b[?1049h") > output.rfind(b"\x1b[?1049l"):
                self.problems.append("left on the alternate screen")
            if output.rfind(b"\x1b[?25l") > output.rfind(b"\x1b[?25h"):
                self.problems.append("the cursor left hidden")
            if output.rfind(b"\x1b[>25u") > output.rfind(b"\x1b[<u"):
                self.problems.append("the keyboard's enhancement left on")
            os.close(self.master)
        if os.path.exists(self.pid_file):
            with open(self.pid_file) as text:
                started = int(text.read().split()[0])
            deadline = time.monotonic() + 1
            while group_alive(started) and time.monotonic() < deadline:
                time.sleep(0.02)
            if group_alive(started):
                self.problems.append("the command processor's group outlived the program")
                try:
                    os.killpg(started, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        os.close(self.reports)
        os.close(self.command_write)


def group_alive(group):
    """Whether any process of `group` is running (a zombie does not count)."""
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if int(fields[2]) == group and fields[0] not in "ZX":
            return True
    return False


def one_run(program, seed):
    with tempfile.TemporaryDirectory(prefix="greeting-hostile-") as folder:
        run = Run(program, seed, folder)
        started = time.monotonic()
        try:
            run.start()
            if run.job:
                run.pump(run.random.uniform(0.0, 1.0))
                run.take_reports()
                run.finish()
            run.check()
        except Exception as error:  # a fault of the script's own is reported as the run's
            run.problems.append("the script failed: %r" % (error,))
        return seed, run.problems, run.ended_how, time.monotonic() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(HERE, "../../build/greeting"))
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--seed", type=int, default=1)
    arguments = parser.parse_args()
    program = os.path.abspath(arguments.program)
    seeds = range(arguments.seed, arguments.seed + arguments.runs)
    failed = 0
    endings = {}
    longest = 0.0
    with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
        for seed, problems, ended_how, seconds in pool.map(lambda s: one_run(program, s), seeds):
            longest = max(longest, seconds)
            endings[(ended_how or "never").split()[0]] = \
                endings.get((ended_how or "never").split()[0], 0) + 1
            if problems:
                failed += 1
                print("run %d (%s): %s" % (seed, ended_how, "; ".join(problems)), flush=True)
    print("%d runs, %d failed; ended: %s; the longest took %.1f s" % (
        arguments.runs, failed, ", ".join("%s %d" % item for item in sorted(endings.items())),
        longest))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
