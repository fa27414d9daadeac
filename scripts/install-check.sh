#!/usr/bin/env bash
# install-check.sh [build-dir]: builds the Release program, installs it into a scratch prefix, moves
# that prefix elsewhere (the program must find its content from where it is), validates the
# desktop entry and the AppStream metadata, and starts the installed program under Xvfb for a
# main-menu run and a race, checking that each exits 0 and draws a picture.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/ci-release}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRANE_TESTS=OFF -DVELDRANE_BENCH=OFF -DVELDRANE_WERROR=ON
fi
# Only what the install holds: the program and its icons (CI time is shared with the tests).
cmake --build "$build" --parallel "$(nproc)" --target veldrane veldrane_icons

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The pictures stay beside the build, to be looked at.
shots="$build/install-check"
mkdir -p "$shots"
cmake --install "$build" --prefix "$work/staged" > "$work/install.log"
mv "$work/staged" "$work/prefix"
p="$work/prefix"

fail() { echo "install-check: $*" >&2; exit 1; }
for f in bin/veldrane share/veldrane/content/gameData/motoData.csv share/applications/org.veldrane.Veldrane.desktop \
         share/metainfo/org.veldrane.Veldrane.metainfo.xml share/licenses/veldrane/LICENSE; do
  [ -e "$p/$f" ] || fail "the install has no $f"
done
for s in 16 24 32 48 64 128 256 512; do
  [ -s "$p/share/icons/hicolor/${s}x${s}/apps/veldrane.png" ] || fail "the install has no ${s}x${s} icon"
done
desktop-file-validate "$p/share/applications/org.veldrane.Veldrane.desktop"
appstreamcli validate --no-net "$p/share/metainfo/org.veldrane.Veldrane.metainfo.xml"

# The installed program on its own: no content path from the environment, a fresh data folder.
unset VELDRANE_CONTENT_DIR
# A fresh options folder too: the machine's own options must not change what is checked.
export XDG_CONFIG_HOME="$work/config"
run() { xvfb-run -a -s "-screen 0 1280x800x24" "$p/bin/veldrane" --data-dir "$work/data" --seed 7 "$@"; }
# A frame with something on it is far larger as a PNG than a blank one (a few KB).
drawn() { [ -s "$1" ] && [ "$(stat -c %s "$1")" -gt 40000 ] || fail "$1 is missing or blank"; }

printf 'wait 300\nshot %s\n' "$shots/menu.png" > "$work/menu.txt"
run --script "$work/menu.txt" > "$work/menu.log" 2>&1 || { cat "$work/menu.log" >&2; fail "the main menu run failed"; }
drawn "$shots/menu.png"
if grep -E "no prefab|missing resource|could not be read" "$work/menu.log"; then fail "the menu run could not find its content"; fi

run --race 0 --laps 1 --frames 400 --screenshot "$shots/race.png" > "$work/race.log" 2>&1 ||
  { cat "$work/race.log" >&2; fail "the race run failed"; }
drawn "$shots/race.png"
echo "install-check: installed, validated, and the installed program drew the menu and a race ($shots)"
