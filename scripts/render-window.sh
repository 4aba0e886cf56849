#!/usr/bin/env bash
# Renders the README's pictures on Qt's offscreen platform, with the fonts that install-deps.sh
# installs: the window at start in a light and a dark palette, a report with its details, and a
# response window as text and as a table of records.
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
render --response docs/response.png
render --table docs/response-table.png
echo "wrote docs/window.png, docs/window-dark.png, docs/report.png, docs/response.png and" \
    "docs/response-table.png"
