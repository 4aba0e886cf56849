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
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "run-bench: xvfb-run not found (package xvfb): measuring offscreen only" >&2
    exec "$bench" "$@"
fi
echo "run-bench: measuring on a private Xvfb and offscreen" >&2
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$bench" "$@"
