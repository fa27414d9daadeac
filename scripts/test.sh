#!/usr/bin/env bash
# Installs what the tests need, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build/asan"
# CI sets VELDRANE_WERROR=1: a warning fails the build there.
werror=OFF
if [ "${VELDRANE_WERROR:-0}" = 1 ]; then werror=ON; fi
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DVELDRANE_SANITIZE=ON -DVELDRANE_BENCH=OFF -DVELDRANE_WERROR=$werror
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
