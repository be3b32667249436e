#!/usr/bin/env bash
# Builds the program and starts its window. The build directory is $WSHRINK_BUILD_DIR
# (build/release by default); $WSHRINK_JOBS compile jobs run at once (the core count by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build cli ui
build=${WSHRINK_BUILD_DIR:-build/release}
jobs=${WSHRINK_JOBS:-$(nproc)}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWSHRINK_BUILD_UI=ON -DWSHRINK_BUILD_CLI=ON \
    -DWSHRINK_BUILD_PLOT=ON -DWSHRINK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target wshrink wshrink-cli
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "The window is built as $build/ui/wshrink, but there is no display to show it on"
    echo "(\$DISPLAY and \$WAYLAND_DISPLAY are empty). To run it on a virtual X display:"
    echo "    scripts/deps.sh screenshot && xvfb-run -a $build/ui/wshrink"
    echo "tools/screenshot.sh does that, drives the window through its menu and saves a PNG."
    exit 0
fi
exec "$build/ui/wshrink"
