#!/bin/sh
# Installs what is missing, builds an optimised release and runs the main job.
set -e
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
# The graph-rendering python3 child imports the orv_cpp package built here.
PYTHONPATH="$PWD/build/release/externals/orv-cpp-lib/python${PYTHONPATH:+:$PYTHONPATH}"
export PYTHONPATH
echo "Built:"
find build/release -maxdepth 5 -name '*.so' -o -maxdepth 5 -type f -perm -u+x -name '4720analysis' | sort
echo "The analysis control program waits for the web application on 127.0.0.1:8000 before it starts"
echo "its processes; run it by hand beside one: build/release/analysis/4720analysis/4720analysis --simulate"
