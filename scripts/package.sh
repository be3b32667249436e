#!/usr/bin/env bash
# Builds the Debian packages into out/ (libwshrink0, libwshrink-dev, python3-wshrink,
# wshrink-cli, wshrink: see cmake/Package.cmake) and shows what lintian says of them. The build
# (build/package, or $WSHRINK_PACKAGE_BUILD) has the shared engine, Debian's hardening flags from
# dpkg-buildflags (bindnow, fortify, stack protector, relro) and no install RPATH; $WSHRINK_JOBS
# compile jobs run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build cli ui python package
build=$(realpath -m "${WSHRINK_PACKAGE_BUILD:-build/package}")
jobs=${WSHRINK_JOBS:-$(nproc)}
out=$(realpath -m "${WSHRINK_PACKAGE_OUT:-out}")
# The flags a Debian package is built with, all hardening on; the project's own flags
# (-ffp-contract=off among them) come after and keep the results bit for bit.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS=$(dpkg-buildflags --get CXXFLAGS) CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS="$CXXFLAGS $CPPFLAGS" LDFLAGS
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_SHARED_LIBS=ON -DCMAKE_SKIP_INSTALL_RPATH=ON \
    -DWSHRINK_BUILD_TESTS=OFF -DWSHRINK_BUILD_UI=ON -DWSHRINK_BUILD_CLI=ON \
    -DWSHRINK_BUILD_PLOT=ON -DWSHRINK_BUILD_PYTHON=ON -DWSHRINK_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "$jobs"
mkdir -p "$out"
rm -f "$out"/*.deb
(cd "$build" && cpack -G DEB -B "$out" >/dev/null 2>&1) || (cd "$build" && cpack -G DEB -B "$out")
rm -rf "$out/_CPack_Packages"
# The library's ldconfig runs from its trigger: CPack's maintainer scripts that call it go.
library=$(ls "$out"/libwshrink0_*.deb)
unpacked=$(mktemp -d)
dpkg-deb -R "$library" "$unpacked/root"
rm -f "$unpacked/root/DEBIAN/postinst" "$unpacked/root/DEBIAN/postrm"
dpkg-deb --root-owner-group -b "$unpacked/root" "$library" >/dev/null
rm -rf "$unpacked"
echo "Built:"
ls "$out"/*.deb
lintian --pedantic "$out"/*.deb 2>&1 | grep -v 'running with root privileges' || true
