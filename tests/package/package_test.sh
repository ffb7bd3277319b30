#!/usr/bin/env bash
# The Debian packages as a user meets them: built by dpkg-buildpackage from a copy of the tree,
# checked by lintian, installed with apt-get, run (the window from the desktop entry's Exec line,
# under a private Xvfb), then purged, leaving nothing of theirs behind.
#
#   tests/package/package_test.sh BUILD WORK
#
# BUILD is the project's build folder, whose programs the installed ones are held against; WORK
# is the test's own folder, emptied first. Installing needs root, or sudo without a password.
# Without either the test builds and checks the packages and ends as skipped (77), as it does
# when greeting or greeting-sim is installed here already (it replaces no installation of
# someone else's); with GREETING_PACKAGE_TEST_REQUIRED=1, as in CI, both are failures.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tests/package/checks.sh
source "$(dirname "$0")/checks.sh"

skip() {
  echo "$1"
  [ -z "${GREETING_PACKAGE_TEST_REQUIRED:-}" ] || exit 1
  exit 77
}

echo "== dpkg-buildpackage"
if ! "$source_dir/scripts/build-deb" "$work/deb" >"$work/build.log" 2>&1; then
  tail -n 60 "$work/build.log"
  exit 1
fi
grep -E '^dpkg-(buildpackage|genchanges|deb|source)' "$work/build.log"
version=$(cd "$source_dir" && dpkg-parsechangelog -S Version)
architecture=$(dpkg --print-architecture)
cd "$work/deb"
greeting_deb=./greeting_${version}_${architecture}.deb
sim_deb=./greeting-sim_${version}_${architecture}.deb

echo "== lintian"
# Pedantic tags are shown, errors and warnings fail the test.
lintian_status=0
lintian --pedantic --info --fail-on error,warning "greeting_${version}.dsc" \
  "greeting_${version}_${architecture}.changes" 2>&1 | grep -v 'root privileges' ||
  lintian_status=${PIPESTATUS[0]}
check "lintian finds no error and no warning" test "$lintian_status" = 0

# Each package holds its own files, and the debug symbols are apart.
contents() { dpkg-deb --contents "$1" | awk '{ print $6 }' | sed 's|^\./|/|'; }
contents "$greeting_deb" >"$work/greeting.contents"
contents "$sim_deb" >"$work/greeting-sim.contents"
for size in 32 64 128 256; do
  echo "greeting /usr/share/icons/hicolor/${size}x${size}/apps/greeting.png"
done >"$work/expected"
cat >>"$work/expected" <<'EOF'
greeting /usr/games/greeting
greeting /usr/share/man/man6/greeting.6.gz
greeting /usr/share/applications/greeting.desktop
greeting /usr/share/doc/greeting/copyright
greeting-sim /usr/bin/greeting-sim
greeting-sim /usr/share/man/man1/greeting-sim.1.gz
greeting-sim /usr/share/doc/greeting-sim/copyright
EOF
while read -r package path; do
  check "$package holds $path" grep -qx "$path" "$work/$package.contents"
done <"$work/expected"
check "greeting holds no /usr/bin" bash -c "! grep -q '^/usr/bin/.' '$work/greeting.contents'"
for package in greeting greeting-sim; do
  contents "./${package}-dbgsym_${version}_${architecture}.deb" >"$work/$package-dbgsym.contents"
  check "$package-dbgsym holds the debug symbols" \
    grep -q '^/usr/lib/debug/\.build-id/.*\.debug$' "$work/$package-dbgsym.contents"
done

echo "== installing"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || skip "SKIP: installing the packages needs root or sudo without a password"
  sudo=(sudo -n)
fi
# Copies of this test that run at the same time take turns at the machine's package database.
lock=/tmp/greeting-package-test.lock
[ -e "$lock" ] || : >"$lock"
exec 9<"$lock"
flock 9
# A package that dpkg has never heard of, or has forgotten all but the name of, is not here.
absent() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null || true)
  case "$status" in "" | un*) return 0 ;; *) return 1 ;; esac
}
for package in greeting greeting-sim; do
  absent "$package" || skip "SKIP: $package is on this machine already; purge it first"
done

apt_get() {
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -q "$@"
}
server=
window_manager=
greeting_pid=
purge() {
  for pid in $greeting_pid $window_manager $server; do kill "$pid" 2>/dev/null || true; done
  apt_get purge greeting greeting-sim >"$work/purge.log" 2>&1 || cat "$work/purge.log"
}
trap purge EXIT
apt_get install --no-install-recommends "$greeting_deb" "$sim_deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }
grep -E '^(Setting up|Unpacking) greeting' "$work/install.log"
dpkg -L greeting >"$work/greeting.list"
dpkg -L greeting-sim >"$work/greeting-sim.list"
echo "dpkg -L greeting:"
sed 's/^/  /' "$work/greeting.list"

echo "== the installed programs"
# CFI comes with the distribution's flags only where its dpkg-buildflags knows the "branch"
# feature; elsewhere it is not asked for.
hardening=()
DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --query-features hardening |
  grep -qx 'Feature: branch' || hardening=(--nocfprotection)
check "hardening-check passes" hardening-check "${hardening[@]}" /usr/games/greeting \
  /usr/bin/greeting-sim

installed_version=$(/usr/games/greeting --version)
check "greeting --version says $version" test "$installed_version" = "greeting $version"
/usr/games/greeting --list >"$work/list.txt"
"$build/greeting" --list >"$work/list-built.txt"
check "greeting --list lists fifteen carols" test "$(grep -c '^ *[0-9]\+  ' "$work/list.txt")" = 15
check "greeting --list is the build's" cmp -s "$work/list.txt" "$work/list-built.txt"

# The issue's run to its end, and the flag with the anthem's words twenty virtual seconds in,
# from the installed simulator and from the build's.
simulate() {  # FOLDER PROGRAM
  mkdir -p "$1"
  local status=0
  (cd "$1" && "$2" run --date 07-01-2026 --screen x.png >summary.json) || status=$?
  (cd "$1" && "$2" run --date 07-01-2026 --max-seconds 20 --screen flag.png >/dev/null) || true
  return "$status"
}
sim_status=0
simulate "$work/sim" /usr/bin/greeting-sim || sim_status=$?
simulate "$work/sim-built" "$build/greeting-sim" || true
check "greeting-sim run ends normally" grep -q '"end":"normal"' "$work/sim/summary.json"
check "greeting-sim run exits with 0" test "$sim_status" = 0
check "greeting-sim's last screen is the build's" cmp -s "$work/sim/x.png" "$work/sim-built/x.png"
check "greeting-sim's flag is the build's" cmp -s "$work/sim/flag.png" "$work/sim-built/flag.png"

echo "== the window, started as the desktop entry says"
desktop_exec=$(sed -n 's/^Exec=//p' /usr/share/applications/greeting.desktop)
echo "      Exec=$desktop_exec"
window=$work/window
mkdir -p "$window/home" "$window/runtime"
chmod 700 "$window/runtime"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$window/display" >"$window/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$window/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$window/display")
export DISPLAY
openbox >"$window/openbox.log" 2>&1 &
window_manager=$!
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
# A user's PATH, but for /usr/local: nothing installed by hand may stand in for the package's.
session=(env -i "PATH=/usr/bin:/bin:/usr/games" "HOME=$window/home"
  "XDG_RUNTIME_DIR=$window/runtime" "DISPLAY=$DISPLAY"
  SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$window/sound.raw")
check "the entry's command is the installed program" test \
  "$("${session[@]}" sh -c "command -v ${desktop_exec%% *}")" = /usr/games/greeting
# The entry's own command, with the day given so that the run shows the flag and plays.
"${session[@]}" sh -c "exec $desktop_exec --date 07-01-2026" </dev/null >"$window/stdout" \
  2>"$window/stderr" &
greeting_pid=$!
shown=no
if timeout 30 xdotool search --sync --onlyvisible --name '^Greeting$' >/dev/null; then shown=yes; fi
check "the window is shown" test "$shown" = yes
# The flag's red (170, 0, 0), in a screenshot taken once the flag is drawn.
red_pixels=0
for _ in $(seq 40); do
  import -window root "$window/shot.png"
  red_pixels=$(convert "$window/shot.png" -fill black +opaque 'rgb(170,0,0)' -fill white \
    -opaque 'rgb(170,0,0)' -format '%[fx:int(mean*w*h+0.5)]' info:)
  [ "$red_pixels" -gt 10000 ] && break
  sleep 0.5
done
echo "      red pixels of the flag on the screen: $red_pixels"
check "the window shows the flag" test "$red_pixels" -gt 10000
sleep 2
check "the window's run sounds (SDL's disk driver records it)" bash -c \
  "[ -s '$window/sound.raw' ] && [ \$(tr -d '\\000' <'$window/sound.raw' | head -c 1 | wc -c) = 1 ]"
close_at=$(date +%s%N)
wmctrl -c Greeting
window_status=0
wait "$greeting_pid" || window_status=$?
greeting_pid=
echo "      ended $((($(date +%s%N) - close_at) / 1000000)) ms after the close"
check "closing the window ends the run with code 0" test "$window_status" = 0
if [ -s "$window/stderr" ]; then sed 's/^/      stderr: /' "$window/stderr"; fi
kill "$window_manager" "$server" 2>/dev/null || true
wait "$window_manager" "$server" 2>/dev/null || true
window_manager=
server=

echo "== purging"
trap - EXIT
apt_get purge greeting greeting-sim >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; exit 1; }
for package in greeting greeting-sim; do check "$package is purged" absent "$package"; done
# What the packages installed is gone, but for the folders other packages hold as well.
left=()
while read -r path; do
  if [ -d "$path" ] && ! [ -L "$path" ]; then
    dpkg-query -S "$path" >/dev/null 2>&1 || left+=("$path")
  elif [ -e "$path" ] || [ -L "$path" ]; then
    left+=("$path")
  fi
done < <(cat "$work/greeting.list" "$work/greeting-sim.list" | grep -vx '/\.')
# Nor may the packages' scripts have left anything in the places a package keeps its own.
for path in /etc/greeting* /var/lib/greeting* /var/cache/greeting* /var/log/greeting*; do
  if [ -e "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
done
check "nothing the packages installed is left" test ${#left[@]} -eq 0
for path in "${left[@]}"; do echo "      left: $path"; done

finish
