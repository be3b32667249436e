#!/usr/bin/env bash
# Builds the Debian package out/wshrink_VERSION_ARCH.deb (window, command-line tool, manual pages,
# desktop entry and icon, the engine library with its headers, CMake package and pkg-config
# file) and shows what lintian says of it. $WSHRINK_JOBS compile jobs run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build cli ui package
build=build/package
jobs=${WSHRINK_JOBS:-$(nproc)}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DWSHRINK_BUILD_TESTS=OFF -DWSHRINK_BUILD_UI=ON -DWSHRINK_BUILD_CLI=ON \
    -DWSHRINK_BUILD_PLOT=ON -DWSHRINK_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "$jobs"
mkdir -p out
(cd "$build" && cpack -G DEB -B "$PWD/../../out" >/dev/null)
rm -rf out/_CPack_Packages
deb=$(ls out/wshrink_*.deb)
echo "Built $deb"
lintian "$deb" 2>&1 | grep -v 'running with root privileges' || true
