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
if [ -x build/release/analysis/4720analysis/4720analysis ]; then
    exec build/release/analysis/4720analysis/4720analysis --simulate "$@"
fi
echo "Built:"
find build/release -maxdepth 5 -name '*.so' -o -maxdepth 5 -type f -perm -u+x -name '4720analysis' | sort
echo "The analysis control program is not part of this build yet; the libraries above are."
