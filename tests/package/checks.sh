# shellcheck shell=bash disable=SC2034
# What the installation's tests share, sourced with their arguments BUILD and WORK: `build` and
# `work` as full paths (the work folder emptied), and checks that are each printed as they are
# made and counted when they fail.
build=$(cd "$1" && pwd)
rm -rf "$2"
mkdir -p "$2"
work=$(cd "$2" && pwd)
failures=0

check() {  # NAME COMMAND...
  local name=$1
  shift
  if "$@"; then echo "ok    $name"; else echo "FAIL  $name"; failures=$((failures + 1)); fi
}

# Ends the test: failed when any check failed.
finish() {
  [ "$failures" -eq 0 ] || { echo "$failures checks failed"; exit 1; }
  echo "all checks passed"
}
