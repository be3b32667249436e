#!/usr/bin/env bash
# Installs the Debian packages that the named parts of the build need (as root), or names exactly
# the missing ones (as anyone else). Usage: scripts/deps.sh PART...
# PART: build test ui cli bench format screenshot
set -euo pipefail

packages_for() {
    case "$1" in
        build) echo cmake g++ make ;;
        # Debian's python3 with mpmath and numpy runs the table generator's --check.
        test) echo libgtest-dev python3 python3-mpmath python3-numpy ;;
        # Qt6Charts' CMake package loads Qt6OpenGL's, which qt6-charts-dev does not pull in.
        ui) echo qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev libgl-dev fonts-liberation2 ;;
        cli) echo libcli11-dev libsndfile1-dev pkg-config ;;
        bench) echo libbenchmark-dev libgsl-dev python3-pywt python3-numpy ;;
        format) echo clang-format ;;
        screenshot) echo xvfb xauth xdotool x11-apps netpbm ;;
        *) echo "deps.sh: unknown part '$1'" >&2; exit 2 ;;
    esac
}

wanted=()
for part in "$@"; do
    read -r -a list <<<"$(packages_for "$part")"
    wanted+=("${list[@]}")
done

missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
