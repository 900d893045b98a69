#!/bin/sh
# Installs what is missing, checks the include layers, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors), fuzzes the readers of outside input for a few
# seconds each and runs every test (the fuzz targets' corpus runs among them). The fuzzing needs
# clang; it is left out when arguments for ctest are given or ORV_FUZZ_SECONDS is 0.
set -e
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/check-layers.sh
jobs=${JOBS:-$(nproc)}
# Line tables (-g1) are all a sanitizer's report needs; full debug information costs a sixth more
# compile time.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DORV_SANITIZE=ON \
    -DORV_WERROR=ON -DORV_BUILD_TESTS=ON >/dev/null
cmake --build build/test -j "$jobs"
fuzz_seconds=${ORV_FUZZ_SECONDS:-5}
if [ $# -eq 0 ] && [ "$fuzz_seconds" -gt 0 ] && command -v clang++ >/dev/null 2>&1; then
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DORV_FUZZ=ON -DORV_BUILD_TESTS=OFF >/dev/null
    cmake --build build/fuzz -j "$jobs" --target orv-fuzz
    fuzz/run.sh build/fuzz "$fuzz_seconds"
fi
cd build/test
# One test more than processors works them; beside those, eight end-to-end tests that mostly wait on
# the simulated instrument in real time (each takes a few hundredths of a processor): their hours of
# waiting, not the processors, set how long a run on two cores takes.
cat >resources.json <<EOF
{"version": {"major": 1, "minor": 0},
 "local": [{"cpu": [{"id": "0", "slots": $((jobs + 1))}], "wait": [{"id": "0", "slots": 8}]}]}
EOF
ctest --output-on-failure -j "$((jobs + 9))" --resource-spec-file resources.json "$@"
