#!/usr/bin/env bash
# make windows-test: the cross-built tests in build-windows/ under Wine, on a private X server and
# in a private Wine prefix (build-windows/wine/prefix).
set -euo pipefail
cd "$(dirname "$0")/.."
build="build-windows"
# shellcheck source=/dev/null
source "$build/wine/environment"
# shellcheck source=scripts/wine-session.sh
source scripts/wine-session.sh
wine_session_start "$WINEPREFIX"
ctest --preset windows --parallel "${QEVXML_TEST_JOBS:-4}" "$@"
