#!/bin/sh
# Installs what is missing, builds an optimised release and runs the demo: the stand-in web
# application and 4720analysis --simulate started side by side, a short simulated analysis with
# its progress and result, and both stopped again. Ctrl-C cancels the analysis and stops both.
set -e
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
# The graph-rendering python3 child imports the orv_cpp package built here.
PYTHONPATH="$PWD/build/release/externals/orv-cpp-lib/python${PYTHONPATH:+:$PYTHONPATH}"
export PYTHONPATH
rm -rf build/demo
exec build/release/analysis/demo/4720demo --program "$PWD/build/release/analysis/4720analysis/4720analysis" \
    --standin "$PWD/tests/fixtures/webapp_standin.py" --work "$PWD/build/demo"
