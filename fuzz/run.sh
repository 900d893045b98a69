#!/bin/sh
# Fuzzes every target of a libFuzzer build (ORV_FUZZ) for the given seconds each, starting from
# its corpus in the tree. New inputs go to a temporary folder, never into the tree; an input
# that breaks a target is kept as <build>/fuzz/artifacts/<target>-crash-... and fails the run.
# Prints per target the executions and the coverage reached.
# Usage: fuzz/run.sh <build folder> <seconds per target>
set -e
build=$1
seconds=$2
src=$(cd "$(dirname "$0")" && pwd)
out=$build/fuzz/artifacts
mkdir -p "$out"
for corpus in "$src"/corpus/*/; do
    target=$(basename "$corpus")
    work=$(mktemp -d)
    log=$out/$target.log
    status=0
    "$build/fuzz/fuzz-$target" -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=128 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$out/$target-" "$work" "$corpus" >"$log" 2>&1 || status=$?
    rm -rf "$work"
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$log"
        echo "fuzz-$target: FAILED (input kept in $out)"
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | sed -n 's/.*\(cov: [0-9]* ft: [0-9]*\).*/\1/p')
    echo "fuzz-$target: $runs runs in ${seconds} s, $cov, no fault"
done
