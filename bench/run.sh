#!/bin/sh
# Builds the project optimised (as ./run.sh does) and runs every benchmark.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "${JOBS:-$(nproc)}"
for bench in build/release/bench/*-bench; do
    echo "== $(basename "$bench")"
    "$bench"
done
