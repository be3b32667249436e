#!/usr/bin/env bash
# Starts the window under a virtual X display (Xvfb), drives it as a user would with xdotool:
# types the parameters, opens a noisy example for shrinkage and its clean version for compare
# through the File menu's file dialog, runs Shrinkage, and saves a PNG of the window.
# With --denoiser it does the same with the denoiser window: opens the noisy example from the
# command line and its clean version as the reference, keeps the default result as a version,
# chooses the ebayes rule and saves a PNG of the window.
# Usage: tools/screenshot.sh [--denoiser] [NOISY [CLEAN [OUT.png]]]
# The build directory is $WSHRINK_BUILD_DIR (build/release by default).
set -euo pipefail
cd "$(dirname "$0")/.."

denoiser=
if [ "${1:-}" = --denoiser ]; then
    denoiser=--denoiser
    shift
fi
noisy=$(realpath "${1:-examples/blocks-noisy.txt}")
clean=$(realpath "${2:-examples/blocks.txt}")
out=$(realpath -m "${3:-docs/${denoiser:+denoiser-}screenshot.png}")
build=${WSHRINK_BUILD_DIR:-build/release}

if [ -z "${WSHRINK_INSIDE_XVFB:-}" ]; then
    scripts/deps.sh build ui screenshot
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWSHRINK_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j "$(nproc)" --target wshrink
    # The parameter field follows the regional decimal separator; a comma locale keeps the
    # default "4,0" valid.
    WSHRINK_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x800x24" \
        env LC_NUMERIC=de_DE.UTF-8 "$0" $denoiser "$noisy" "$clean" "$out"
fi

# Saves a PNG of the window.
capture() {
    mkdir -p "$(dirname "$out")"
    xwd -silent -id "$1" | xwdtopnm 2>/dev/null | pnmtopng >"$out"
}

if [ -n "$denoiser" ]; then
    export HOME=$(mktemp -d) # no recent files of anyone's
    "$build/ui/wshrink" --denoiser "$noisy" &
    program=$!
    trap 'kill $program 2>/dev/null || true; rm -rf "$HOME"' EXIT
    window=$(xdotool search --sync --onlyvisible --name 'wshrink denoiser$' | head -1)
    xdotool windowfocus --sync "$window"
    xdotool key --delay 150 alt+f r
    dialog=$(xdotool search --sync --onlyvisible --name '^Open a clean reference$' | head -1)
    xdotool windowfocus --sync "$dialog"
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$clean"
    xdotool key Return
    sleep 0.5
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+k # keep the default result as Version 1
    xdotool key --clearmodifiers alt+r
    xdotool type --delay 50 "eb" # the ebayes rule
    sleep 1
    capture "$window"
    kill $program
    wait $program || true
    trap - EXIT
    rm -rf "$HOME"
    echo "Saved $out"
    exit 0
fi

samples=$(grep -c . "$noisy")
"$build/ui/wshrink" &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT

window=$(xdotool search --sync --onlyvisible --name '^Wavelet shrinkage application\.$' | head -1)
xdotool windowfocus --sync "$window"

# Replaces the text of the focused edit field.
type_field() {
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
}

# Chooses a File menu item with the given keys, then confirms the file name in the dialog.
choose_file() {
    local file=$1
    shift
    xdotool key --delay 150 "$@"
    local dialog
    dialog=$(xdotool search --sync --onlyvisible --name '^(Open|Save As)$' | head -1)
    xdotool windowfocus --sync "$dialog"
    sleep 0.5
    type_field "$file"
    xdotool key Return
    while xdotool search --onlyvisible --name '^(Open|Save As)$' >/dev/null 2>&1; do
        sleep 0.2
    done
}

type_field "$samples" # Edit1 has the focus at start
xdotool key Tab Tab
type_field 5 # Edit3: the number of layers
choose_file "$noisy" alt+f o
xdotool windowfocus --sync "$window"
choose_file "$clean" alt+f Down Return
xdotool windowfocus --sync "$window"
xdotool key --delay 150 alt+f Down Down Return # Shrinkage
sleep 1

capture "$window"
xdotool key --delay 150 alt+f x
wait $program
trap - EXIT
echo "Saved $out"
