#!/usr/bin/env bash
# Cross-builds the engine and its tests for 64-bit ARM and runs them under qemu-user: the results
# must be the same bits as on x86-64 (the test ResultHashes.Check compares them with the table
# made there). The window and the command-line tool are not built. The death tests are left out:
# GoogleTest runs them by executing the test program again, which the emulator cannot follow
# without a binfmt_misc entry for aarch64 on the host.
# $WSHRINK_JOBS compile and test jobs run at once (the core count by default); with CI set,
# warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test cross

jobs=${WSHRINK_JOBS:-$(nproc)}
werror=OFF
[ -n "${CI:-}" ] && werror=ON
dir=build/aarch64
echo "== aarch64 build (qemu-user)"
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DWSHRINK_BUILD_TESTS=ON -DWSHRINK_BUILD_UI=OFF \
    -DWSHRINK_BUILD_CLI=OFF -DWSHRINK_SANITIZE=OFF -DWSHRINK_WERROR="$werror" >/dev/null
cmake --build "$dir" -j "$jobs"
(cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" -E 'DeathTest\.')
