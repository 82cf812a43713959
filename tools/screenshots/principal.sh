#!/usr/bin/env bash
# Saves a picture of each page of the main window and of the item-log window, over a demo
# database of 200 orders, into docs/screenshots, drawn by a real X server.
# Usage: tools/screenshots/principal.sh [build folder]   (default: build)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$raiz/build}"
cmake --build "$build" --target principal_screenshots_test liberapedidos-demo
LP_SCREENSHOTS_DIR="$raiz/docs/screenshots" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/principal_screenshots_test"
