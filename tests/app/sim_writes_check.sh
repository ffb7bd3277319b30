#!/usr/bin/env bash
# greeting-sim's files as a user meets them: every output that cannot be written is named with its
# reason, exit status 2, and no summary; a file that fails part way leaves the old one, or none,
# and never a cut one; nothing the user had is removed. --help and --version exit 1 when their
# output cannot be written.
#
#   tests/app/sim_writes_check.sh GREETING_SIM
set -uo pipefail
sim=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL  $*"; failures=$((failures + 1)); }

# Runs greeting-sim with the arguments given; $status, $work/out and $work/err hold what it did.
run() {
  "$sim" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
}

# Runs it with writes beyond KB kilobytes failing, as on a full disk: the signal that would end
# the program is ignored, so the write fails with "File too large".
run_limited() {
  local kb=$1
  shift
  (
    trap '' XFSZ
    ulimit -f "$kb"
    exec "$sim" "$@" </dev/null >"$work/out" 2>"$work/err"
  )
  status=$?
}

# The one line on stderr, exit status 2 and nothing on stdout.
expect_refusal() {
  local what=$1 line=$2
  [ "$status" -eq 2 ] || fail "$what: exit status $status, not 2"
  [ "$(cat "$work/err")" = "greeting-sim: $line" ] || fail "$what: stderr $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$what: a summary was printed"
}

for option in --stdout --notes --tones --wav; do
  run ops 'play L64 CDE' 'print_text Hello' "$option" /dev/full
  expect_refusal "$option /dev/full" "cannot write /dev/full: No space left on device"
done

# A link to a device is written through, and stays.
ln -s /dev/full "$work/x.png"
run ops 'print_text Hi' --screen "$work/x.png"
expect_refusal "--screen link" "cannot write $work/x.png: No space left on device"
[ -L "$work/x.png" ] || fail "--screen link: the link is gone"

# The summary itself.
"$sim" ops 'print_text Hi' >/dev/full 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "summary to /dev/full: exit status $status"
grep -qx 'greeting-sim: cannot write standard output: No space left on device' "$work/err" ||
  fail "summary to /dev/full: $(cat "$work/err")"

for words in "--help" "--version" "run --help"; do
  # shellcheck disable=SC2086
  "$sim" $words >/dev/full 2>/dev/null
  status=$?
  [ "$status" -eq 1 ] || fail "$words >/dev/full: exit status $status, not 1"
  # shellcheck disable=SC2086
  run $words
  [ "$status" -eq 0 ] && [ -s "$work/out" ] || fail "$words: exit status $status"
done

# A regular file that cannot be written whole keeps what it held.
printf 'the old standard output\n' >"$work/old.txt"
run_limited 1 ops "print_text $(printf 'x%.0s' $(seq 3000))" --stdout "$work/old.txt"
expect_refusal "--stdout over the limit" "cannot write $work/old.txt: File too large"
[ "$(cat "$work/old.txt")" = "the old standard output" ] || fail "--stdout: the old file changed"

# Frames that run out of room: the text screen's small files are written whole, the graphics
# screen's JSON, larger than the limit, is not there at all, and no temporary is left.
run_limited 32 ops 'print_text Hi' 'pause 1' 'set_screen_mode 1' 'pause 1' --frames "$work/frames"
expect_refusal "--frames over the limit" "cannot write $work/frames/0002.json: File too large"
[ "$(ls -A "$work/frames" | tr '\n' ' ')" = "0001.json 0001.png " ] ||
  fail "--frames over the limit left $(ls -A "$work/frames")"
python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$work/frames/0001.json" ||
  fail "--frames: 0001.json is not whole"

# A WAV file longer than 32-bit sizes allow is refused before anything runs.
run run --max-seconds 1000000000 --wav "$work/long.wav"
expect_refusal "--wav too long" "--wav holds at most 44739 virtual seconds, the most a WAV file's 4 GiB can, and --max-seconds allows 1000000000: give a shorter --max-seconds"
[ ! -e "$work/long.wav" ] || fail "--wav too long: a file was made"
run ops 'play L64 C' --max-seconds 44739 --wav "$work/short.wav"
[ "$status" -eq 0 ] || fail "--wav at the longest: exit status $status"

# A video through a link to a device: the error the writing met, and the link stays; a name it
# cannot tell the format of, a step or a rate beyond the range, or a length beyond the sound's,
# are refused before the run.
ln -s /dev/full "$work/card.mp4"
run ops 'play L64 C' --video "$work/card.mp4" --video-scale 1
expect_refusal "--video link" "cannot write $work/card.mp4: cannot write the header: No space left on device"
[ -L "$work/card.mp4" ] || fail "--video link: the link is gone"
run ops 'play L64 C' --video "$work/card.avi"
expect_refusal "--video .avi" "--video wants a name ending in .webm or .mp4: $work/card.avi"
for words in "--video-scale 0" "--video-scale 7" "--video-fps 0" "--video-fps 61"; do
  # shellcheck disable=SC2086
  run ops 'play L64 C' --video "$work/card.webm" $words
  [ "$status" -eq 2 ] && grep -q "^greeting-sim: ${words% *}" "$work/err" || fail "$words: $status"
done
run run --max-seconds 44740 --video "$work/long.webm"
expect_refusal "--video too long" "--video holds at most 44739 virtual seconds, the most a WAV file's 4 GiB can, and --max-seconds allows 44740: give a shorter --max-seconds"
[ ! -e "$work/card.webm" ] && [ ! -e "$work/long.webm" ] || fail "--video refused: a file was made"

[ "$failures" -eq 0 ] && echo "ok    greeting-sim's writes"
exit "$failures"
