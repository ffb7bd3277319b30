#!/usr/bin/env bash
# By hand: the greeting's window on a desktop of its own (Xvfb with openbox), checked against
# what greeting-sim records for the same day.
#
#   tests/machines/real/window/window_check.sh [BUILD]      (BUILD defaults to build)
#
# 1. A screenshot of the window during the carol, scaled back to the image's 672x432, is
#    compared pixel for pixel with the frame greeting-sim recorded.
# 2. Closing the window ends the run at once with code 0.
# 3. A key sent during the last pause ends it: the run ends sooner than without one.
# 4. The processor time of that whole run without a key.
# 5. Ctrl+C ends the run with "*Break*" and the key wait, as greeting-sim shows it; the processor
#    time used while waiting is measured; a key then ends the run with code 0.
# It prints what it measured and exits non-zero if a check fails. Each run takes real time: the
# whole script needs about two and a half minutes. It needs Xvfb, openbox, wmctrl, xdotool,
# ImageMagick, faketime and bc (scripts/setup installs them). GREETING_CHECK_DISPLAY picks the
# display number (97), and GREETING_CHECK_KEEP=1 keeps the screenshots in the work folder.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
export DISPLAY=:${GREETING_CHECK_DISPLAY:-97}
failures=0

greeting_pid=
window_manager=
Xvfb "$DISPLAY" -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
cleanup() {
  for pid in $greeting_pid $window_manager $server; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${GREETING_CHECK_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
window_manager=$!

check() {  # NAME CONDITION...
  local name=$1
  shift
  if "$@"; then echo "ok    $name"; else echo "FAIL  $name"; failures=$((failures + 1)); fi
}

# Starts the greeting in a window on DATE (YYYY-MM-DD) at 10:00; sets greeting_pid (the wrapper whose exit status is the
# program's), program_pid and window. When the run ends, $work/time holds its processor time.
start_greeting() {
  local date_of_run="$1 10:00:00"
  GREETING_DISPLAY=window FAKETIME_DONT_FAKE_MONOTONIC=1 /usr/bin/time -f '%U %S %e' \
    -o "$work/time" faketime "$date_of_run" "$build/greeting" </dev/null >/dev/null \
    2>"$work/stderr" &
  greeting_pid=$!
  started_at=$(date +%s.%N)
  window=$(xdotool search --sync --onlyvisible --name '^Greeting$' | head -n 1)
  program_pid=$(pgrep -n -x greeting)
}

seconds_since() { echo "$(date +%s.%N) - $1" | bc; }

# The picture's box in a window of W x H: the largest whole step of 672 x 518.4 that fits, centred.
picture_box() {
  awk -v w="$1" -v h="$2" 'BEGIN {
    n = 0; while (672 * (n + 1) <= w && int(518.4 * (n + 1) + 0.5) <= h) n++
    bw = 672 * n; bh = int(518.4 * n + 0.5)
    printf "%dx%d+%d+%d\n", bw, bh, int((w - bw) / 2), int((h - bh) / 2) }'
}

# Saves the window's picture, scaled back to the image's size, as $1.
window_image() {
  import -window "$window" "$work/shot.png"
  local size
  size=$(identify -format '%w %h' "$work/shot.png")
  # shellcheck disable=SC2086
  convert "$work/shot.png" -crop "$(picture_box $size)" +repage -sample '672x432!' \
    -alpha off "$1"
  echo "      window ${size/ /x}, picture $(picture_box $size)"
}

differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# What greeting-sim records for the same days. The 20th draws its carol at random, seeded by
# the clock's hundredths, so the real run may play another one; its screen is the same. The
# 21st always plays the same carol, so its last pause comes when the simulator says.
"$build/greeting-sim" run --date 12-20-2026 --frames "$work/frames" >/dev/null
carol_frame=$(grep -l 'Only 5 days' "$work"/frames/*.json | head -n 1)
"$build/greeting-sim" run --date 12-20-2026 --keys '5:{break}' --keys '9:x' \
  --frames "$work/break_frames" >/dev/null
break_frame=$(grep -l 'Hit any key' "$work"/break_frames/*.json | head -n 1)
"$build/greeting-sim" run --date 12-21-2026 --tones "$work/tones.csv" >/dev/null
last_note=$(awk -F, '$2 == "tone" { cycle = $1 } END { printf "%.3f", cycle / 1193180 }' \
  "$work/tones.csv")

echo "1. the window's pixels during the carol"
start_greeting 2026-12-20
sleep 4
window_image "$work/carol.png"
carol_difference=$(differing_pixels "$work/carol.png" "${carol_frame%.json}.png")
echo "      pixels differing from the simulator's frame: $carol_difference of 290304"
check "the carol's screen matches greeting-sim's frame" test "$carol_difference" = 0

echo "2. closing the window"
close_at=$(date +%s.%N)
wmctrl -c Greeting
status=0
wait "$greeting_pid" || status=$?
echo "      ended $(seconds_since "$close_at") s after the close, exit code $status"
check "closing the window ends the run with code 0" test "$status" = 0

echo "3. a key during the last pause on 21 December (the last note starts at ${last_note} s)"
run_until_end() {  # KEY_AT: seconds after the start to press a key, or "none"
  start_greeting 2026-12-21
  if [ "$1" != none ]; then
    sleep "$(echo "$1 - $(seconds_since "$started_at")" | bc)"
    xdotool key space
  fi
  wait "$greeting_pid"
  seconds_since "$started_at"
}
untouched=$(run_until_end none)
cp "$work/time" "$work/whole_run_time"
key_at=$(echo "$last_note + 0.5" | bc)
with_key=$(run_until_end "$key_at")
echo "      run without a key: ${untouched} s; with a key at ${key_at} s: ${with_key} s"
check "the key ends the pause early" test "$(echo "$untouched - $with_key > 0.3" | bc)" = 1

echo "4. processor time of the whole run without a key"
read -r user system elapsed <"$work/whole_run_time"
echo "      user ${user} s, system ${system} s over ${elapsed} s"

echo "5. Ctrl+C during the carol"
start_greeting 2026-12-20
sleep 5
xdotool key ctrl+c
sleep 1.5
window_image "$work/break.png"
break_difference=$(differing_pixels "$work/break.png" "${break_frame%.json}.png")
echo "      pixels differing from the simulator's break screen: $break_difference"
check "*Break* and the key wait show as greeting-sim shows them" test "$break_difference" = 0
ticks_before=$(awk '{ print $14 + $15 }' "/proc/$program_pid/stat")
sleep 10
ticks_after=$(awk '{ print $14 + $15 }' "/proc/$program_pid/stat")
echo "      processor time over 10 s of the key wait: $((ticks_after - ticks_before)) clock ticks" \
  "of 1/$(getconf CLK_TCK) s"
check "a waiting program uses no processor time worth measuring" \
  test $((ticks_after - ticks_before)) -le 2
check "the program still waits for its key" kill -0 "$program_pid"
xdotool key x
status=0
wait "$greeting_pid" || status=$?
check "a key after the break ends the run with code 0" test "$status" = 0

[ "$failures" = 0 ] && echo "all checks passed" || echo "$failures checks failed"
exit "$failures"
