#!/usr/bin/env bash
# Runs every libFuzzer target of build-fuzz/ for SECONDS seconds each, all at once, one process
# per target. Each target starts from its seed corpus in fuzz/corpus/ and keeps what it learns in
# build-fuzz/corpus/; inputs grow up to 64 KB, the size of a long pasted list. Logs go to
# FUZZ_LOG_DIR (build-fuzz/) and a finding to FUZZ_ARTIFACT_DIR (fuzz/artifacts/); a finding
# makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
log_dir=${FUZZ_LOG_DIR:-build-fuzz}
artifact_dir=${FUZZ_ARTIFACT_DIR:-fuzz/artifacts}
mkdir -p "$log_dir" "$artifact_dir"

fuzzers=(build-fuzz/bin/*_fuzzer)
if [[ ! -x "${fuzzers[0]}" ]]; then
    echo "run-fuzzers: no fuzz targets in build-fuzz/bin" >&2
    exit 1
fi

pids=()
for fuzzer in "${fuzzers[@]}"; do
    name=$(basename "$fuzzer" _fuzzer)
    mkdir -p "build-fuzz/corpus/$name"
    echo "run-fuzzers: $name for ${seconds}s (log: $log_dir/$name.log)"
    "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$artifact_dir/$name-" \
        "build-fuzz/corpus/$name" "fuzz/corpus/$name" >"$log_dir/$name.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!pids[@]}"; do
    name=$(basename "${fuzzers[$i]}" _fuzzer)
    if wait "${pids[$i]}"; then
        echo "run-fuzzers: $name: no finding ($(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$log_dir/$name.log" || true))"
    else
        echo "run-fuzzers: $name: FINDING, see $log_dir/$name.log and $artifact_dir/" >&2
        tail -n 30 "$log_dir/$name.log" >&2
        status=1
    fi
done
exit $status
