#!/bin/sh
# Installs what is missing, checks the include layers, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors), and runs every test.
set -e
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/check-layers.sh
jobs=${JOBS:-$(nproc)}
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON -DORV_WERROR=ON -DORV_BUILD_TESTS=ON >/dev/null
cmake --build build/test -j "$jobs"
cd build/test
ctest --output-on-failure -j "$jobs" "$@"
