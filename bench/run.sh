#!/bin/sh
# Builds the benchmark programs optimised and runs each. Extra arguments go to every program.
# bench-analysisprogram binds 127.0.0.1:1337 and :8000: nothing else may use them meanwhile.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench -j "${JOBS:-3}"
for program in build/bench/bench/bench-*; do
    echo "== $(basename "$program")"
    "$program" "$@"
done
