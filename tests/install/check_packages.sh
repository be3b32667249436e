#!/usr/bin/env bash
# Makes the Debian packages with scripts/package.sh (a build of its own, hardened), checks them
# with lintian --pedantic (no error, no warning), the desktop entries and the AppStream metadata,
# then installs each on its own with apt, uses it, purges it and checks that it left nothing:
# the command-line tool alone (no Qt among its Depends, the window's bytes), the Python module
# alone (Debian's python3 and a venv), the development package with a consumer that sets no C++
# standard, the window. Runs as root; a lock keeps two runs on one machine apart.
# Usage: check_packages.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
build=$(realpath "$1")
source=$(realpath "$2")
scratch=$(mktemp -d)
installed=()
purge() {
    [ ${#installed[@]} -eq 0 ] && return
    apt-get purge -y -qq -o DPkg::Lock::Timeout=300 "${installed[@]}" >/dev/null
    installed=()
}
trap 'purge; rm -rf "$scratch"' EXIT
step() { echo "== $*"; }
fail() { echo "FAILED: $*"; exit 1; }

# One run at a time on a machine: the packages install into the system.
exec 9>/tmp/wshrink-package-test.lock
flock 9

step "building the packages"
WSHRINK_PACKAGE_BUILD="$build/package" WSHRINK_PACKAGE_OUT="$scratch/out" \
    "$source/scripts/package.sh" >"$scratch/package.log" 2>&1 || { cat "$scratch/package.log"; exit 1; }
deb() { ls "$scratch"/out/"$1"_*.deb; }
for p in libwshrink0 libwshrink-dev python3-wshrink wshrink-cli wshrink; do deb "$p" >/dev/null; done

step "lintian --pedantic"
lintian --pedantic "$scratch"/out/*.deb >"$scratch/lintian.txt" 2>&1 || true
grep -v 'running with root privileges' "$scratch/lintian.txt" || true
! grep -q '^[EW]:' "$scratch/lintian.txt" || fail "lintian reports errors or warnings"

step "what each package says and needs"
dpkg-deb -f "$(deb wshrink-cli)" Description | grep -q -e '--denoise' || fail "wshrink-cli's description"
dpkg-deb -f "$(deb python3-wshrink)" Description | grep -q 'Python module wshrink' ||
    fail "python3-wshrink's description"
for p in wshrink-cli python3-wshrink libwshrink-dev; do
    ! dpkg-deb -f "$(deb "$p")" Depends | grep -q qt || fail "$p depends on Qt"
done
dpkg -x "$(deb wshrink)" "$scratch/window"
desktop-file-validate "$scratch"/window/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$scratch"/window/usr/share/metainfo/*.metainfo.xml
[ -s "$scratch/window/usr/share/icons/hicolor/scalable/apps/wshrink.svg" ] || fail "no scalable icon"

# Installs the packages named (from this build), to be purged by purge_and_check.
install_alone() {
    local files=()
    for p in "$@"; do files+=("$(deb "$p")"); done
    apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 "${files[@]}" \
        >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "installing $*"; }
    installed=("$@")
    for p in "$@"; do dpkg-query -L "$p" >>"$scratch/files.txt"; done
}
# Purges what install_alone installed; every file the packages held must be gone.
purge_and_check() {
    purge
    while read -r f; do
        [ -d "$f" ] || [ ! -e "$f" ] || fail "left after the purge: $f"
    done <"$scratch/files.txt"
    rm "$scratch/files.txt"
}

step "the command-line tool alone"
install_alone libwshrink0 wshrink-cli
/usr/bin/wshrink-cli --version
cmp <(/usr/bin/wshrink-cli -l 3 "$source/examples/doppler-noisy.txt") \
    <("$build/cli/wshrink-cli" -l 3 "$source/examples/doppler-noisy.txt") ||
    fail "the hardened package's CLI writes other bytes than the test build's"
[ -s /usr/share/doc/wshrink-cli/README.md ] && [ -s /usr/share/doc/wshrink-cli/examples/doppler.txt ] ||
    fail "README and examples are not under /usr/share/doc/wshrink-cli"
set +e
refusal=$(/usr/bin/wshrink-cli "$source/examples/blocks.txt" -o "$scratch/b.txt" --plot "$scratch/b.png" 2>&1)
status=$?
set -e
[ "$status" -ne 0 ] && [ "$status" -lt 128 ] || fail "--plot without the window's package: $status, $refusal"
purge_and_check

step "the Python module alone"
install_alone libwshrink0 python3-wshrink
(cd "$scratch" && /usr/bin/python3 -c '
import numpy, wshrink
assert wshrink.__file__.startswith("/usr/lib/python3/dist-packages/wshrink/")
assert wshrink.denoise(numpy.ones(64, dtype=numpy.float32)).dtype == numpy.float32')
/usr/bin/python3 -m venv --system-site-packages "$scratch/venv"
(cd "$scratch" && "$scratch/venv/bin/python" -c 'import wshrink, wshrink.dask; print("module", wshrink.__version__)')
purge_and_check

step "the development package alone, a consumer that sets no standard"
install_alone libwshrink0 libwshrink-dev
cmake -S /usr/share/doc/libwshrink-dev/examples -B "$scratch/consumer" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
"$scratch/consumer/consumer"
# shellcheck disable=SC2046
g++ -std=c++20 -o "$scratch/pc-consumer" "$source/tests/install/consumer/consumer.cpp" \
    $(pkg-config --cflags --libs wshrink)
"$scratch/pc-consumer"
purge_and_check

step "the window, with the tool's plots"
install_alone libwshrink0 wshrink wshrink-cli
! ldd /usr/bin/wshrink | grep -q 'not found' || fail "the window misses a library"
set +e
QT_QPA_PLATFORM=offscreen timeout 3 /usr/bin/wshrink
status=$?
set -e
[ "$status" -eq 124 ] || fail "the window did not stay up (status $status)"
/usr/bin/wshrink-cli "$source/examples/doppler-noisy.txt" -o "$scratch/d.txt" --plot "$scratch/d.png"
[ -s "$scratch/d.png" ] || fail "no plot with the window's package installed"
purge_and_check
echo "packages: all passed"
