#!/bin/sh
# Runs the bench program with an X server, so that start-up and the window's steps are measured
# on a real display as well as offscreen: the session's own display, or else a private Xvfb that
# lives as long as the run.
#   bench/run-bench.sh build/bin/qevxml-bench [BENCH ARGUMENTS...]
set -eu
bench=$1
shift

if [ -n "${DISPLAY:-}" ]; then
    exec "$bench" "$@"
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "run-bench: Xvfb not found (package xvfb): measuring offscreen only" >&2
    exec "$bench" "$@"
fi

ready=$(mktemp)
# -displayfd: Xvfb picks a free display number and writes it once it takes connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ready" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$ready"' EXIT INT TERM
waited=0
while [ ! -s "$ready" ]; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ "$waited" -ge 100 ]; then
        echo "run-bench: Xvfb did not start: measuring offscreen only" >&2
        "$bench" "$@"
        exit $?
    fi
    sleep 0.1
    waited=$((waited + 1))
done
DISPLAY=:$(cat "$ready")
export DISPLAY
echo "run-bench: measuring on Xvfb at $DISPLAY and offscreen" >&2
"$bench" "$@"
