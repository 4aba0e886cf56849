#!/usr/bin/env bash
# Renders the window's client area at start to docs/window.png on Qt's offscreen platform, with
# the fonts that install-deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target qevxml-render-window
mkdir -p docs
QT_QPA_PLATFORM=offscreen build/bin/qevxml-render-window docs/window.png
echo "wrote docs/window.png"
