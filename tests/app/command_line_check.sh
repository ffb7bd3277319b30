#!/usr/bin/env bash
# The greeting program's command line as a user meets it: the exit status and the streams of a
# bad option, --version and --list, none of which starts a run.
#
#   tests/app/command_line_check.sh GREETING
set -uo pipefail
greeting=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL  $*"; failures=$((failures + 1)); }

# Runs the program with the arguments given; $status, $work/out and $work/err hold what it did.
run() {
  "$greeting" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
}

for bad in "--volume 101" "--carol 16" "--date 13-01" "--display tv" "--bogus" "extra"; do
  # shellcheck disable=SC2086
  run $bad
  [ "$status" -eq 2 ] || fail "$bad: exit status $status, not 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$bad: not one line on stderr: $(cat "$work/err")"
  grep -q "^greeting: .*${bad%% *}" "$work/err" || fail "$bad: the line does not name it"
  [ ! -s "$work/out" ] || fail "$bad: wrote to stdout"
done

run --version
if [ "$status" -ne 0 ] || ! grep -qx 'greeting [0-9.]*' "$work/out"; then
  fail "--version: $status $(cat "$work/out")"
fi
run --list
if [ "$status" -ne 0 ] || [ "$(wc -l <"$work/out")" -ne 15 ]; then
  fail "--list: $status, $(wc -l <"$work/out") lines"
fi
run --help
if [ "$status" -ne 0 ] || ! grep -q -- '--carol N' "$work/out" || [ -s "$work/err" ]; then
  fail "--help: $status"
fi

[ "$failures" -eq 0 ] && echo "ok    the command line"
exit "$failures"
