#!/usr/bin/env bash
# What `cmake --install` puts where, as `make install` runs it: into a staging folder (DESTDIR),
# stripped, under /usr/local. It must be the two programs, their manual pages, the desktop entry
# and the icons, each in its place and nothing else (no test program, library or header), and
# the staged program must run.
#
#   tests/package/install_test.sh BUILD WORK
set -euo pipefail
# shellcheck source=tests/package/checks.sh
source "$(dirname "$0")/checks.sh"

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr/local --strip >"$work/install.log"
(cd "$stage" && find . ! -type d | sed 's|^\.||' | sort) >"$work/installed"
{
  echo /usr/local/bin/greeting-sim
  echo /usr/local/games/greeting
  for size in 128 256 32 64; do
    echo "/usr/local/share/icons/hicolor/${size}x${size}/apps/greeting.png"
  done
  echo /usr/local/share/applications/greeting.desktop
  echo /usr/local/share/man/man1/greeting-sim.1
  echo /usr/local/share/man/man6/greeting.6
} | sort >"$work/expected"
check "the installed files are the programs and their data" \
  diff -u "$work/expected" "$work/installed"

# A stripped program has neither debugging information nor a symbol table.
stripped() {
  local sections
  sections=$(readelf --section-headers "$1") || return 1
  ! grep -qE '\.(debug_info|symtab) ' <<<"$sections"
}
for program in games/greeting bin/greeting-sim; do
  check "$program is stripped" stripped "$stage/usr/local/$program"
done
version=$("$stage/usr/local/games/greeting" --version) || true
check "the staged greeting runs" test "$version" = "$("$build/greeting" --version)"
check "the desktop entry is valid" desktop-file-validate \
  "$stage/usr/local/share/applications/greeting.desktop"

finish
