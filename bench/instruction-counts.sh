#!/bin/sh
# Instruction counts of the window's steps under callgrind, which the machine's load does not
# move: one run of qevxml-window-steps per list size, each step dumped on its own.
#   bench/instruction-counts.sh build/bin [LINES...]     (default 10000 100000 1000000)
# Prints "LINES STEP INSTRUCTIONS" and, for each step, the ratio to the size before.
set -eu
bin=$1
shift
[ $# -gt 0 ] || set -- 10000 100000 1000000
command -v valgrind >/dev/null 2>&1 || { echo "instruction-counts: valgrind not found" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT INT TERM
for lines in "$@"; do
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out/$lines.%p" \
        "$bin/qevxml-window-steps" lines "$lines" >/dev/null 2>&1
    for dump in "$out/$lines".*.*; do
        step=$(sed -n 's/^desc: Trigger: Client Request: //p' "$dump")
        count=$(sed -n 's/^summary: //p' "$dump")
        [ -n "$step" ] && echo "$lines $step $count"
    done
done | sort -k2,2 -k1,1n | awk '
    { if ($2 == step && previous > 0) printf "%s %s %.0f (%.2f x the %s lines)\n", $1, $2, $3, $3 / previous, size;
      else printf "%s %s %.0f\n", $1, $2, $3;
      step = $2; previous = $3; size = $1 }'
