#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build cli
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DWSHRINK_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
echo "The engine is built; the window is not there yet."
