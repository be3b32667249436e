#!/usr/bin/env bash
# The denoiser window driven as a user drives it, on a virtual X display with keys sent through
# XTEST (xdotool): opens a CSV file through File > Open, takes the column offered, changes the
# rule to sure, waits for the preview, saves with Ctrl+S, and compares the file with what
# wshrink-cli writes for the same options, byte for byte.
# Usage: end_to_end.sh WSHRINK WSHRINK_CLI EXAMPLE
set -euo pipefail

wshrink=$1
cli=$2
example=$3

for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/deps.sh screenshot"; exit 1; }
done

if [ -z "${WSHRINK_INSIDE_XVFB:-}" ]; then
    WSHRINK_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'kill ${program:-} 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config
# The real X server, whatever the test run chose for the offscreen tests.
export QT_QPA_PLATFORM=xcb
# A time column and the example's samples, as a spreadsheet writes them.
awk 'BEGIN { print "time,signal" } NF { print NR - 1 "," $1 }' "$example" >"$work/in.csv"

"$wshrink" --denoiser &
program=$!

wait_for() {
    timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -1 | grep . ||
        { echo "no window '$1' came up"; exit 1; }
}
gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "the dialog '$1' stayed open"
    exit 1
}
# Types a file name into the file dialog of the given title and confirms it.
answer_file_dialog() {
    local dialog
    dialog=$(wait_for "^$1\$")
    xdotool windowfocus --sync "$dialog"
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 10 "$2"
    xdotool key Return
    gone "^$1\$"
}

window=$(wait_for 'wshrink denoiser$')
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+o
answer_file_dialog "Open a signal" "$work/in.csv"
# The column picker offers the first column that is not the time column.
picker=$(wait_for '^Choose a signal$')
xdotool windowfocus --sync "$picker"
sleep 0.3
xdotool key Return
gone '^Choose a signal$'

xdotool windowfocus --sync "$window"
wait_for '^in\.csv \[signal\]' >/dev/null
xdotool key --clearmodifiers alt+r # the Rule field
sleep 0.3
xdotool type --delay 50 "su" # the first rule of that name: sure
# The change marks the title as holding an unsaved result; Save waits for the preview it runs.
wait_for '^in\.csv \[signal\]\*' >/dev/null
xdotool key --clearmodifiers ctrl+s
answer_file_dialog "Save the denoised signal" "$work/window.csv"

xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program" 2>/dev/null && { echo "the window did not close"; exit 1; }
wait "$program"
program=

"$cli" --denoise --rule sure "$work/in.csv" --column 2 -o "$work/cli.csv"
cmp "$work/window.csv" "$work/cli.csv"
echo "the window saved the bytes of wshrink-cli --denoise --rule sure"
