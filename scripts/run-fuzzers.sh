#!/usr/bin/env bash
# Runs every libFuzzer target of build-fuzz/ for SECONDS seconds each, all at once. Each target
# starts from its seed corpus in fuzz/corpus/ and keeps what it learns in build-fuzz/corpus/;
# a finding is written to fuzz/artifacts/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
mkdir -p fuzz/artifacts

fuzzers=(build-fuzz/bin/*_fuzzer)
if [[ ! -x "${fuzzers[0]}" ]]; then
    echo "run-fuzzers: no fuzz targets in build-fuzz/bin" >&2
    exit 1
fi

pids=()
for fuzzer in "${fuzzers[@]}"; do
    name=$(basename "$fuzzer" _fuzzer)
    mkdir -p "build-fuzz/corpus/$name"
    echo "run-fuzzers: $name for ${seconds}s (log: build-fuzz/$name.log)"
    "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="fuzz/artifacts/$name-" \
        "build-fuzz/corpus/$name" "fuzz/corpus/$name" >"build-fuzz/$name.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!pids[@]}"; do
    name=$(basename "${fuzzers[$i]}" _fuzzer)
    if wait "${pids[$i]}"; then
        echo "run-fuzzers: $name: no finding ($(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "build-fuzz/$name.log" || true))"
    else
        echo "run-fuzzers: $name: FINDING, see build-fuzz/$name.log and fuzz/artifacts/" >&2
        tail -n 30 "build-fuzz/$name.log" >&2
        status=1
    fi
done
exit $status
