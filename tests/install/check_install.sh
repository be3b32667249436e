#!/usr/bin/env bash
# Installs the build into a staging root (DESTDIR) and builds a program of another project
# against it through find_package and through pkg-config; builds the same program with wshrink
# added as a subdirectory, once with the defaults (the engine alone) and once with a command-line
# tool that has no plot. (check_packages.sh makes and tries the Debian packages.)
# Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
jobs=${WSHRINK_JOBS:-$(nproc)}
step() { echo "== $*"; }

step "staged install"
DESTDIR="$scratch/stage" cmake --install "$build" --prefix /usr/local >/dev/null
prefix="$scratch/stage/usr/local"
for f in bin/wshrink bin/wshrink-cli include/wshrink/shrinkage/shrinkLayers.h include/wshrink/version.h \
         share/icons/hicolor/scalable/apps/wshrink.svg share/metainfo/org.example.wshrink.metainfo.xml \
         lib/cmake/wshrink/wshrinkConfig.cmake lib/cmake/wshrink/wshrinkConfigVersion.cmake \
         lib/pkgconfig/wshrink.pc share/man/man1/wshrink-cli.1.gz \
         share/applications/wshrink.desktop share/applications/wshrink-denoiser.desktop \
         share/icons/hicolor/32x32/apps/wshrink.png; do
    [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
ls "$prefix"/lib/libwshrink.* >/dev/null
# The public headers and what they include, not the transform's kernels.
for f in include/wshrink/transform/StepBlocks.h include/wshrink/transform/FilterKernels.h \
         include/wshrink/denoise/BandShrinker.h; do
    [ ! -e "$prefix/$f" ] || { echo "an internal header is installed: $f"; exit 1; }
done

step "find_package"
cmake -S "$source/tests/install/consumer" -B "$scratch/cmake-consumer" \
    -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/cmake-consumer" >/dev/null
"$scratch/cmake-consumer/consumer"

step "pkg-config"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046
g++ -std=c++20 -o "$scratch/pc-consumer" "$source/tests/install/consumer/consumer.cpp" \
    $(pkg-config --cflags --libs wshrink)
"$scratch/pc-consumer"

step "add_subdirectory, defaults"
cmake -S "$source/tests/install/subproject" -B "$scratch/subproject" \
    -DWSHRINK_SOURCE_DIR="$source" >/dev/null
cmake --build "$scratch/subproject" -j "$jobs" >/dev/null
"$scratch/subproject/consumer"

step "add_subdirectory, a command-line tool without the chart"
cmake -S "$source/tests/install/subproject" -B "$scratch/subproject" -DWSHRINK_BUILD_CLI=ON \
    -DWSHRINK_BUILD_PLOT=OFF >/dev/null
cmake --build "$scratch/subproject" -j "$jobs" --target wshrink-cli >/dev/null
help=$("$scratch/subproject/wshrink/cli/wshrink-cli" --help)
if grep -q -e '--plot FILE' -e '--title TEXT' -e '--size WxH' -e '^Plot:' <<<"$help"; then
    echo "a build without the chart offers the plot"; exit 1
fi
set +e
refusal=$("$scratch/subproject/wshrink/cli/wshrink-cli" "$source/examples/blocks.txt" --plot p.png 2>&1)
status=$?
set -e
[ "$status" -eq 2 ] && grep -q "built without the chart" <<<"$refusal" || {
    echo "--plot without the chart: status $status, '$refusal'"; exit 1; }

echo "install and consumers: all passed"
