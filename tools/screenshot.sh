#!/usr/bin/env bash
# Starts the window under a virtual X display (Xvfb), drives it as a user would with xdotool:
# types the parameters, opens a noisy example for shrinkage and its clean version for compare
# through the File menu's file dialog, runs Shrinkage, and saves a PNG of the window.
# Usage: tools/screenshot.sh [NOISY [CLEAN [OUT.png]]]
# The build directory is $WSHRINK_BUILD_DIR (build/release by default).
set -euo pipefail
cd "$(dirname "$0")/.."

noisy=$(realpath "${1:-examples/blocks-noisy.txt}")
clean=$(realpath "${2:-examples/blocks.txt}")
out=$(realpath -m "${3:-docs/screenshot.png}")
build=${WSHRINK_BUILD_DIR:-build/release}

if [ -z "${WSHRINK_INSIDE_XVFB:-}" ]; then
    scripts/deps.sh build ui screenshot
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWSHRINK_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j "$(nproc)" --target wshrink
    # The parameter field follows the regional decimal separator; a comma locale keeps the
    # default "4,0" valid.
    WSHRINK_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x640x24" \
        env LC_NUMERIC=de_DE.UTF-8 "$0" "$noisy" "$clean" "$out"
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

mkdir -p "$(dirname "$out")"
xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$out"
xdotool key --delay 150 alt+f x
wait $program
trap - EXIT
echo "Saved $out"
