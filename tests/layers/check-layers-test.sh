#!/bin/bash
# The layer check on small planted trees: one includer and one included header per case.
set -u
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

failures=0
# expected  includer                                        include line              included file
while read -r expected includer include target; do
    [ -n "$expected" ] || continue
    rm -rf "${tree:?}"/*
    mkdir -p "$tree/$(dirname "$includer")" "$tree/$(dirname "$target")"
    : >"$tree/$target"
    printf '#include <string>\n#include %s\n' "$include" >"$tree/$includer"
    out=$("$check" "$tree" 2>&1)
    rc=$?
    if [ "$expected" = pass ] && [ $rc -ne 0 ]; then
        echo "FAIL: $includer including $include was refused: $out"
        failures=$((failures + 1))
    elif [ "$expected" = fail ] && { [ $rc -ne 1 ] || ! echo "$out" | grep -q "^$includer:2: layer "; }; then
        echo "FAIL: $includer including $include passed (status $rc): $out"
        failures=$((failures + 1))
    fi
done <<'EOF'
pass externals/orv-cpp-lib/cpp/num/a.cpp             "base/b.h"             externals/orv-cpp-lib/cpp/base/b.h
pass externals/orv-cpp-lib/cpp/linux/a.cpp           "log-query/b.h"        externals/orv-cpp-lib/cpp/log-query/b.h
pass externals/orv-cpp-lib/cpp/view/a.h              "report/b.h"           externals/orv-cpp-lib/cpp/report/b.h
pass externals/orv-cpp-lib/cpp/view/a.cpp            "log-query/b.h"        externals/orv-cpp-lib/cpp/log-query/b.h
pass externals/orv-cpp-lib/cpp/base/a.cpp            "b.h"                  externals/orv-cpp-lib/cpp/base/b.h
pass externals/orv-cpp-lib/sorption/a.cpp            "report/b.h"           externals/orv-cpp-lib/cpp/report/b.h
pass analysis/densora/hardware/a.cpp                 "pycnometry/b.h"       externals/orv-cpp-lib/pycnometry/b.h
pass analysis/densora/operations/a.cpp               "records/b.h"          analysis/densora/records/b.h
pass analysis/densora/results/a.h                    "records/b.h"          analysis/densora/records/b.h
pass analysis/densora/records/a.h                    "pycnometry/b.h"       externals/orv-cpp-lib/pycnometry/b.h
pass analysis/python/a.cpp                           "records/b.h"          analysis/densora/records/b.h
pass analysis/4720analysis/main.cpp                  "operations/b.h"       analysis/densora/operations/b.h
pass externals/orv-cpp-lib/cpp/tests/a_test.cpp      "linux/b.h"            externals/orv-cpp-lib/cpp/linux/b.h
fail externals/orv-cpp-lib/cpp/base/a.cpp            "linux/b.h"            externals/orv-cpp-lib/cpp/linux/b.h
fail externals/orv-cpp-lib/cpp/log-query/a.h         "linux/b.h"            externals/orv-cpp-lib/cpp/linux/b.h
fail externals/orv-cpp-lib/cpp/num/a.cpp             <log-query/b.h>        externals/orv-cpp-lib/cpp/log-query/b.h
fail externals/orv-cpp-lib/cpp/report/a.cpp          "linux/b.h"            externals/orv-cpp-lib/cpp/linux/b.h
fail externals/orv-cpp-lib/cpp/base/a.cpp            "../num/b.h"           externals/orv-cpp-lib/cpp/num/b.h
fail externals/orv-cpp-lib/porometry/a.cpp           "sorption/b.h"         externals/orv-cpp-lib/sorption/b.h
fail externals/orv-cpp-lib/cpp/view/a.cpp            "pycnometry/b.h"       externals/orv-cpp-lib/pycnometry/b.h
fail externals/orv-cpp-lib/cpp/view/a.cpp            "linux/b.h"            externals/orv-cpp-lib/cpp/linux/b.h
fail analysis/densora/hardware/a.cpp                 "operations/b.h"       analysis/densora/operations/b.h
fail analysis/densora/results/a.cpp                  "python/b.h"           analysis/python/b.h
fail analysis/python/a.cpp                           "sorption/b.h"         externals/orv-cpp-lib/sorption/b.h
fail analysis/densora/results/a.h                    "operations/b.h"       analysis/densora/operations/b.h
fail analysis/densora/operations/a.cpp               "results/b.h"          analysis/densora/results/b.h
fail analysis/densora/records/a.h                    "operations/b.h"       analysis/densora/operations/b.h
fail analysis/densora/records/a.h                    "hardware/b.h"         analysis/densora/hardware/b.h
fail analysis/densora/records/a.cpp                  "linux/b.h"            externals/orv-cpp-lib/cpp/linux/b.h
fail externals/orv-cpp-lib/sorption/a.cpp            "linux/b.h"            externals/orv-cpp-lib/cpp/linux/b.h
fail externals/orv-cpp-lib/sorption/a.cpp            "view/b.h"             externals/orv-cpp-lib/cpp/view/b.h
fail externals/orv-cpp-lib/porometry/a.cpp           "log-query/b.h"        externals/orv-cpp-lib/cpp/log-query/b.h
fail externals/orv-cpp-lib/pulsechem/a.cpp           "linux/b.h"            externals/orv-cpp-lib/cpp/linux/b.h
fail externals/orv-cpp-lib/pycnometry/a.cpp          "linux/b.h"            externals/orv-cpp-lib/cpp/linux/b.h
EOF

if [ $failures -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "layer check refuses every planted upward include"
