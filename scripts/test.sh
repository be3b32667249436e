#!/usr/bin/env bash
# Builds and runs every test twice: a normal build, and one under AddressSanitizer and
# UndefinedBehaviorSanitizer that fails on any report. Each build is configured with every part
# on, whatever an earlier configure of the same folder chose, and a run that finds no test fails.
# $WSHRINK_JOBS compile and test jobs run at once (the core count by default); with CI set,
# warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test cli ui python package docs screenshot
# The window tests run without a display.
export QT_QPA_PLATFORM=offscreen

jobs=${WSHRINK_JOBS:-$(nproc)}
werror=OFF
[ -n "${CI:-}" ] && werror=ON
run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DWSHRINK_BUILD_TESTS=ON -DWSHRINK_BUILD_UI=ON \
        -DWSHRINK_BUILD_CLI=ON -DWSHRINK_BUILD_PLOT=ON -DWSHRINK_WERROR="$werror" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs")
}

echo "== normal build"
run_suite build/release -DWSHRINK_SANITIZE=OFF -DWSHRINK_BUILD_PYTHON=ON
echo "== sanitized build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# A module built with the sanitizers would not load into Debian's python3.
run_suite build/sanitize -DWSHRINK_SANITIZE=ON -DWSHRINK_BUILD_PYTHON=OFF

# The engine's tests once more, cross-built for 64-bit ARM and run under qemu-user (about a
# minute on 2 cores).
scripts/test-aarch64.sh

# The fuzz targets (clang 14, libFuzzer), each for a bounded time from its seed corpus.
fuzz/run.sh
