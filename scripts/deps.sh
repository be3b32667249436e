#!/usr/bin/env bash
# Installs the Debian packages that the named parts of the build need (as root), or names exactly
# the missing ones (as anyone else). Usage: scripts/deps.sh PART...
# PART: build test ui cli python package docs bench quality format screenshot cross fuzz
set -euo pipefail

packages_for() {
    case "$1" in
        build) echo cmake g++ make ;;
        # Debian's python3 with mpmath and numpy runs the table generators' --check; the wavelet
        # table's compares its rows with PyWavelets; strace counts the flushes of a save.
        test) echo libgtest-dev python3 python3-mpmath python3-numpy python3-pywt strace ;;
        # Qt6Charts' CMake package loads Qt6OpenGL's, which qt6-charts-dev does not pull in.
        # io/, which the windows share with wshrink-cli, reads and writes sound files with libsndfile.
        # Qt Multimedia plays sound files in the denoiser window.
        ui) echo qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev qt6-multimedia-dev libgl-dev fonts-liberation2 libsndfile1-dev pkgconf ;;
        # help2man writes the manual page from --help; libsndfile reads and writes sound files.
        cli) echo libcli11-dev help2man libsndfile1-dev pkgconf ;;
        # The Python module, its tests (PyWavelets and scikit-image the peers, dask and xarray on a
        # local cluster, signals stored with zarr and HDF5, mypy on the typed package) and the pip
        # build into a venv (setuptools, pybind11's Python half, venv's own pip).
        python) echo pybind11-dev python3-dev python3-numpy python3-pytest python3-pywt python3-skimage python3-dask python3-distributed python3-xarray python3-zarr python3-h5py python3-mypy python3-setuptools python3-pybind11 python3-venv ;;
        # cpack's Depends come from dpkg-shlibdeps, which needs file; the package tests check the
        # desktop entries and the AppStream metadata, run lintian and build a consumer through
        # pkg-config.
        package) echo dpkg-dev file lintian desktop-file-utils appstream pkgconf ;;
        # bench/real_data compares the table reader with numpy.loadtxt and pandas.read_csv.
        bench) echo libbenchmark-dev libgsl-dev python3-pywt python3-numpy python3-pandas python3-skimage ;;
        # bench/quality's peers; scipy's bundled ECG and alsa-utils' speech are recordings of its
        # real suite, beside the data of R and of wavethresh and waveslim.
        quality) echo python3-pywt python3-skimage python3-numpy python3-scipy r-base-core r-cran-wavethresh r-cran-waveslim alsa-utils ;;
        format) echo clang-format ;;
        # scripts/api-docs.sh: the API documentation of the public headers.
        docs) echo doxygen python3 ;;
        # libFuzzer and the sanitizers' runtime come with clang's compiler-rt.
        fuzz) echo clang-14 libclang-rt-14-dev libsndfile1-dev pkgconf ;;
        screenshot) echo xvfb xauth xdotool x11-apps netpbm ;;
        # The cross build of scripts/test-aarch64.sh and the emulator that runs its tests.
        cross) echo g++-aarch64-linux-gnu qemu-user ;;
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
    # A package whose trigger is running (another install's desktop entry, say) is installed.
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null |
        grep -Eq "install ok (installed|triggers-awaited|triggers-pending)" || missing+=("$p")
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
