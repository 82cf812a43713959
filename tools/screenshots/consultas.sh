#!/usr/bin/env bash
# Saves a picture of each search dialog into docs/screenshots, drawn by a real X server.
# Usage: tools/screenshots/consultas.sh [build folder]   (default: build)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$raiz/build}"
cmake --build "$build" --target consulta_screenshots_test
LP_SCREENSHOTS_DIR="$raiz/docs/screenshots" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/consulta_screenshots_test"
