#!/usr/bin/env bash
# The window's start-up under Wine against a bare Qt window under Wine, both cross-built the same
# way and ended at their first painted frame (bench/first_paint_exit.cpp), on Windows' own
# platform on a private X server: the median wall time of RUNS starts of each, Wine's own start
# included in both. After make windows-test: scripts/windows-start-up.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
build="build-windows"
# shellcheck source=/dev/null
source "$build/wine/environment"
export WINEPATH
# shellcheck source=scripts/wine-session.sh
source scripts/wine-session.sh
wine_session_start "$WINEPREFIX"

median_ms() {
    local program=$1 times=() start end
    wine "$program" >/dev/null 2>&1 || true # the first start fills Wine's caches
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        wine "$program" >/dev/null 2>&1
        end=$(date +%s%N)
        times+=($(((end - start) / 1000000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

window=$(median_ms "$build/bin/qevxml-start-bench.exe")
bare=$(median_ms "$build/bin/qevxml-empty-window-bench.exe")
echo "median of $runs starts to the first frame under Wine: the window $window ms," \
    "a bare Qt window $bare ms, ratio $(awk -v a="$window" -v b="$bare" 'BEGIN { printf "%.2f", a / b }')"
