#!/usr/bin/env bash
# Renders the README's pictures on Qt's offscreen platform, with the fonts that install-deps.sh
# installs: the window at start in a light and a dark palette, and a report with its details.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset default >/dev/null
cmake --build --preset default --target qevxml-render-window
mkdir -p docs
render() { QT_QPA_PLATFORM=offscreen build/bin/qevxml-render-window "$@"; }
render docs/window.png
render --dark docs/window-dark.png
render --report docs/report.png
echo "wrote docs/window.png, docs/window-dark.png and docs/report.png"
