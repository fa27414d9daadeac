#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it at the main menu. Arguments go to the game
# (for example `--race 0 --laps 3` for a race straight away).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DVELDRANE_TESTS=OFF -DVELDRANE_BENCH=OFF
exec "$root/build/release/app/veldrane" "$@"
