#!/usr/bin/env bash
# Runs one cross-built test program under Wine: ctest's emulator in build-windows/.
#   run_under_wine.sh ENVIRONMENT_FILE PROGRAM.exe [ARGUMENT...]
# ENVIRONMENT_FILE (written by the build) names the Wine prefix and the DLL folders. Wine passes
# QT_* variables on to the program only as WINEQT_*, so they are renamed here. Wine can also end
# with 0 without having run the program at all, so a GoogleTest program passes only when its own
# summary says it ran and nothing failed.
set -uo pipefail

environment=$1
shift
# shellcheck source=/dev/null
source "$environment"
export WINEPREFIX WINEPATH WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="winemenubuilder.exe=d"
export LANG=C.UTF-8
if [[ ! -d "$WINEPREFIX" ]]; then
    echo "run_under_wine: no Wine prefix at $WINEPREFIX; run the tests with make windows-test" >&2
    exit 1
fi

# Qt's offscreen platform on Windows finds fonts only in a folder it is given.
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-$QEVXML_WINE_FONTDIR}
while IFS= read -r name; do
    export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_')

output=$(mktemp)
trap 'rm -f "$output"' EXIT
# Into a file, not a pipe: a process the program leaves running (a viewer, one of Wine's own)
# would hold a pipe open, and ctest with it.
wine "$@" >"$output" 2>&1
status=$?
cat "$output"

# Ended with 0: believed only with the program's own closing line (GoogleTest's summary, or a
# corpus replay's count).
if ((status == 0)) && ! grep -Eq '^\[  PASSED  \] [0-9]+ tests?\.|^[0-9]+ inputs passed' "$output"; then
    echo "run_under_wine: Wine ended with 0, but the program's own summary is missing" >&2
    exit 1
fi
if ((status == 0)) && grep -q '^\[  FAILED  \]' "$output"; then
    echo "run_under_wine: Wine ended with 0, but the program reports failures" >&2
    exit 1
fi
exit "$status"
