#!/usr/bin/env bash
# Writes the API documentation of the installed headers (cmake/PublicHeaders.cmake's copies in
# BUILD_DIR/include/wshrink, build/release by default) with Doxygen into BUILD_DIR/api/html, from
# their contract comments (docs/api/). Fails, printing them, on any Doxygen warning.
# Usage: scripts/api-docs.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh docs
build=$(realpath "${1:-build/release}")
[ -d "$build/include/wshrink" ] || { echo "api-docs.sh: configure $build first (cmake -S . -B $build)" >&2; exit 2; }
export WSHRINK_API_INPUT="$build/include/wshrink"
export WSHRINK_API_OUTPUT="$build/api"
export WSHRINK_API_FILTER="/usr/bin/python3 $PWD/docs/api/comment_filter.py"
WSHRINK_API_VERSION=$(sed -n 's/^#define WSHRINK_VERSION_STRING "\(.*\)"/\1/p' "$WSHRINK_API_INPUT/version.h")
export WSHRINK_API_VERSION
rm -rf "$WSHRINK_API_OUTPUT"
mkdir -p "$WSHRINK_API_OUTPUT"
if ! doxygen docs/api/Doxyfile || [ -s "$WSHRINK_API_OUTPUT/warnings.txt" ]; then
    cat "$WSHRINK_API_OUTPUT/warnings.txt" >&2
    echo "api-docs.sh: Doxygen warned" >&2
    exit 1
fi
echo "API documentation: $WSHRINK_API_OUTPUT/html/index.html"
