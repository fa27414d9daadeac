#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it. Arguments go to the game; without any,
# it starts a three-lap race on the first circuit in the game window.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DVELDRANE_TESTS=OFF -DVELDRANE_BENCH=OFF
if [ $# -eq 0 ]; then
  set -- --race 0 --laps 3
fi
exec "$root/build/release/app/veldrane" "$@"
