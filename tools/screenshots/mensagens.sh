#!/usr/bin/env bash
# Saves a picture of each message dialog into docs/screenshots, drawn by a real X server.
# Usage: tools/screenshots/mensagens.sh [build folder]   (default: build)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$raiz/build}"
cmake --build "$build" --target mensagem_screenshots_test
LP_SCREENSHOTS_DIR="$raiz/docs/screenshots" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/mensagem_screenshots_test"
