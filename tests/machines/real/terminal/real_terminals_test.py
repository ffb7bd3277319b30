#!/usr/bin/env python3
"""The program in real terminal emulators, each on a desktop of its own (Xvfb -displayfd).

For each terminal: a screenshot during the countdown of 20 December, compared with the simulator's
frame at every cell's centre; a screenshot of 1 July, compared with the simulator's picture
(every sample point of the picture where the terminal draws pixels, the flag's points where it
draws block art); and the terminal's own screen after an ordinary day's run, which must be pixel
for pixel the screen of the same commands without the program.

    real_terminals_test.py GREETING GREETING_SIM SCREENSHOT_DIR [TERMINAL...]

The screenshots are kept in SCREENSHOT_DIR, to be looked at.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

WIDTH, HEIGHT = 1280, 1024
COLUMNS, ROWS = 90, 32
# The colours of the PC, by number.
PC = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
      (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
      (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]
# A channel may be off by this much: a 256-colour terminal shows the nearest table entry.
TOLERANCE = 14
# How much longer a screen may take to come on a loaded machine.
PATIENCE = 20


def terminal_commands(script):
    """Each terminal's command line for a shell script, at COLUMNS x ROWS, without scrollbars."""
    geometry = f"{COLUMNS}x{ROWS}"
    return {
        "xterm-vt340": ["xterm", "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256",
                        "-geometry", geometry, "-e", "sh", "-c", script],
        "xterm": ["xterm", "-geometry", geometry, "-e", "sh", "-c", script],
        "rxvt-unicode": ["urxvt", "+sb", "-geometry", geometry, "-e", "sh", "-c", script],
        "mlterm": ["mlterm", "--sb=false", "-g", geometry, "-e", "sh", "-c", script],
        "kitty": ["kitty", "-o", f"initial_window_width={COLUMNS}c", "-o",
                  f"initial_window_height={ROWS}c", "-o", "cursor_blink_interval=0", "-o",
                  "remember_window_size=no", "-e", "sh", "-c", script],
    }


class Desktop:
    """A private Xvfb, torn down by its pid."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{WIDTH}x{HEIGHT}x24",
             "-nolisten", "tcp"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()

    def close(self):
        self.server.terminate()
        self.server.wait(timeout=10)


def screenshot(display, path):
    """The whole screen as rows of (r, g, b), also saved as PNG at `path`."""
    subprocess.run(["import", "-display", display, "-window", "root", path], check=True,
                   stderr=subprocess.DEVNULL)
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return raw


def pixel(raw, x, y):
    at = (y * WIDTH + x) * 3
    return raw[at], raw[at + 1], raw[at + 2]


def near(a, b, tolerance=TOLERANCE):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def between(colour, a, b):
    """Whether `colour` lies near the line from `a` to `b`: a glyph's edge mixes its colours."""
    length = sum((q - p) ** 2 for p, q in zip(a, b))
    if length == 0:
        return near(colour, a)
    t = sum((c - p) * (q - p) for c, p, q in zip(colour, a, b)) / length
    t = min(1.0, max(0.0, t))
    return near(colour, tuple(p + t * (q - p) for p, q in zip(a, b)))


def bounding_box(raw, test):
    left, top, right, bottom = WIDTH, HEIGHT, -1, -1
    for y in range(0, HEIGHT):
        row = y * WIDTH * 3
        for x in range(0, WIDTH):
            at = row + x * 3
            if test((raw[at], raw[at + 1], raw[at + 2])):
                left, right = min(left, x), max(right, x)
                top, bottom = min(top, y), max(bottom, y)
    if right < 0:
        return None
    return left, top, right + 1, bottom + 1


def run_in_terminal(terminal, script, seconds, path, settled=None):
    """The screen `seconds` after the terminal starts `script`; with `settled`, a test of the
    screen, again each second after that until it passes or PATIENCE more seconds have gone (a
    loaded machine starts a terminal slowly), and the last screen taken."""
    desktop = Desktop()
    home = tempfile.mkdtemp(prefix="greeting-terminal-")
    environment = dict(os.environ, DISPLAY=desktop.display, HOME=home, XDG_RUNTIME_DIR=home,
                       LANG="C.UTF-8", LC_ALL="C.UTF-8")
    for name in ("WAYLAND_DISPLAY", "COLORTERM", "TERM", "TMUX", "STY", "NO_COLOR",
                 "KITTY_WINDOW_ID", "TERM_PROGRAM"):
        environment.pop(name, None)
    process = subprocess.Popen(terminal_commands(script)[terminal], env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        time.sleep(seconds)
        raw = screenshot(desktop.display, path)
        give_up = time.time() + PATIENCE
        while settled is not None and not settled(raw) and time.time() < give_up:
            time.sleep(1)
            raw = screenshot(desktop.display, path)
        return raw
    finally:
        os.killpg(process.pid, 15)
        process.wait(timeout=10)
        desktop.close()
        shutil.rmtree(home, ignore_errors=True)


def steady():
    """A test of screens that passes once a screen is the same as the one before it."""
    last = []

    def settled(raw):
        same = bool(last) and last[0] == raw
        last[:] = [raw]
        return same
    return settled


def simulated(greeting_sim, date, seconds):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "screen.json")
        subprocess.run([greeting_sim, "run", "--date", date, "--max-seconds", str(seconds),
                        "--screen", path], stdout=subprocess.DEVNULL)
        with open(path) as f:
            return json.load(f)


def check_countdown(raw, frame):
    """Every cell's centre shows the cell's background or its glyph's colour."""
    blue = PC[1]
    box = bounding_box(raw, lambda c: near(c, blue))
    if box is None:
        return ["no blue screen"]
    left, top, right, bottom = box
    cell_width, cell_height = (right - left) / 80, (bottom - top) / 25
    problems = []
    for row in range(25):
        text, attributes = frame["text"][row], frame["attributes"][row]
        for column in range(80):
            attribute = int(attributes[2 * column:2 * column + 2], 16)
            background, foreground = PC[(attribute >> 4) & 7], PC[attribute & 15]
            x = int(left + (column + 0.5) * cell_width)
            y = int(top + (row + 0.5) * cell_height)
            shown = pixel(raw, x, y)
            fine = between(shown, background, foreground) if text[column] != " " else near(
                shown, background)
            if not fine:
                problems.append(f"cell {row + 1},{column + 1} shows {shown}")
    return problems


def check_flag(raw, frame, pixels_drawn):
    """The share of sample points that differ from the simulator's picture, where the flag's red
    bars (across) and the light grey of the flag and the words (down) put it on the screen. Pixel
    pictures are sampled all over; block art inside the flag."""
    palette, rows = frame["palette"], frame["pixels"]
    red, light = PC[4], PC[7]

    def frame_box(colour):
        points = [(x, y) for y in range(200) for x in range(320)
                  if PC[palette[int(rows[y][x])]] == colour]
        return (min(x for x, _ in points), min(y for _, y in points),
                max(x for x, _ in points) + 1, max(y for _, y in points) + 1)

    sim_red, sim_light = frame_box(red), frame_box(light)
    red_box = bounding_box(raw, lambda c: near(c, red) and c[1] < 40)
    light_box = bounding_box(raw, lambda c: near(c, light))
    if red_box is None or light_box is None:
        return 1.0, "no flag on the screen"
    scale_x = (red_box[2] - red_box[0]) / (sim_red[2] - sim_red[0])
    scale_y = (light_box[3] - light_box[1]) / (sim_light[3] - sim_light[1])
    area = (0, 0, 320, 200) if pixels_drawn else sim_red
    samples = differing = 0
    for sy in range(area[1], area[3], 2):
        for sx in range(area[0], area[2], 2):
            x = int(red_box[0] + (sx + 0.5 - sim_red[0]) * scale_x)
            y = int(light_box[1] + (sy + 0.5 - sim_light[1]) * scale_y)
            if not (0 <= x < WIDTH and 0 <= y < HEIGHT):
                continue
            samples += 1
            if not near(pixel(raw, x, y), PC[palette[int(rows[sy][sx])]]):
                differing += 1
    return differing / max(samples, 1), f"{differing} of {samples} samples differ"


def check_terminal(terminal, greeting, greeting_sim, folder, results):
    problems = []
    shot = lambda name: os.path.join(folder, f"{terminal}-{name}.png")
    countdown_frame = simulated(greeting_sim, "12-20-2026", 3)
    countdown = run_in_terminal(terminal, f"{greeting} --date 12-20-2026 --mute; sleep 60", 3,
                                shot("countdown"),
                                lambda raw: not check_countdown(raw, countdown_frame))
    problems += [f"countdown: {p}" for p in check_countdown(countdown, countdown_frame)[:5]]
    flag_frame = simulated(greeting_sim, "07-01-2026", 3)
    pixels_drawn = terminal in ("xterm-vt340", "mlterm", "kitty")
    # Pixel pictures differ only where a scaled edge falls between samples; block art also where
    # a part of a cell is coloured as its neighbour.
    allowed = 0.01 if pixels_drawn else 0.12
    flag = run_in_terminal(terminal, f"{greeting} --date 07-01-2026 --mute; sleep 60", 3,
                           shot("canada-day"),
                           lambda raw: check_flag(raw, flag_frame, pixels_drawn)[0] <= allowed)
    share, detail = check_flag(flag, flag_frame, pixels_drawn)
    if share > allowed:
        problems.append(f"canada day: {detail}, more than {allowed:.0%}")
    lines = "printf 'the line before\\n'; {}printf 'the line after\\n'; sleep 60"
    without = run_in_terminal(terminal, lines.format(""), 3, shot("without-run"), steady())
    after = run_in_terminal(terminal, lines.format(f"{greeting} --date 03-03-2026 --mute; "), 3,
                            shot("after-run"), lambda raw: raw == without)
    if after != without:
        changed = sum(1 for at in range(0, len(after), 3) if after[at:at + 3] != without[at:at + 3])
        problems.append(f"after the run: {changed} pixels differ from the screen without it")
    results[terminal] = (problems, f"canada day {detail}")


def main():
    greeting, greeting_sim, folder = sys.argv[1:4]
    terminals = sys.argv[4:] or list(terminal_commands("").keys())
    os.makedirs(folder, exist_ok=True)
    missing = [t for t in terminals if shutil.which(terminal_commands("")[t][0]) is None]
    if missing:
        print(f"missing terminals: {', '.join(missing)} (scripts/setup installs them)")
        return 1
    results = {}
    threads = [threading.Thread(target=check_terminal,
                                args=(t, greeting, greeting_sim, folder, results))
               for t in terminals]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    failed = 0
    for terminal in terminals:
        problems, summary = results.get(terminal, (["did not finish"], ""))
        print(f"{terminal}: {'ok' if not problems else 'FAILED'} ({summary})")
        for problem in problems:
            print(f"  {problem}")
        failed += bool(problems)
    print(f"{len(terminals) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
