#!/bin/bash
# Refuses an include that reaches above the includer's layer. Every library folder of the
# table below is one layer; a source of a layer includes headers of its own layer and of the
# layers named after it, nothing else. Folders that do not exist yet are simply empty.
# An include is matched to the project file it names: next to the includer first, otherwise any
# layered file whose path ends in the included path. Tests, fixtures and benchmarks are not
# layered: they may include what they exercise.
#
# Usage: scripts/check-layers.sh [tree]   (default: the tree this script belongs to)
# Exit status 1 and one line per offending include when the tree breaks the layers.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

orv="base num log-query linux report view"
# The calculation libraries and the pycnometry stand-in need no process framework and no views.
calc="base num report"
# layer         folder                                may include
table="
base            externals/orv-cpp-lib/cpp/base
num             externals/orv-cpp-lib/cpp/num         base
log-query       externals/orv-cpp-lib/cpp/log-query   base
linux           externals/orv-cpp-lib/cpp/linux       log-query base
report          externals/orv-cpp-lib/cpp/report      num base
view            externals/orv-cpp-lib/cpp/view        report num log-query base
pycnometry      externals/orv-cpp-lib/pycnometry      $calc
orv-python      externals/orv-cpp-lib/python          $orv
sorption        externals/orv-cpp-lib/sorption        $calc
porometry       externals/orv-cpp-lib/porometry       $calc
pulsechem       externals/orv-cpp-lib/pulsechem       $calc
hardware        analysis/densora/hardware             pycnometry $orv
records         analysis/densora/records              pycnometry $calc
operations      analysis/densora/operations           records hardware pycnometry $orv
results         analysis/densora/results              records hardware pycnometry $orv
4720analysis    analysis/4720analysis                 operations results records hardware pycnometry $orv
i4720           analysis/python                       operations results records hardware pycnometry $orv
demo            analysis/demo                         operations results records hardware pycnometry $orv
"

# "file layer" for every source of every layer.
files=$(echo "$table" | while read -r layer folder _; do
    [ -n "$layer" ] && [ -d "$folder" ] || continue
    find "$folder" -path '*/tests' -prune -o -type f \
        \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) -print |
        sed "s|\$| $layer|"
done)

echo "$table" | awk -v files="$files" '
    # "a/b/../c/./d" as "a/c/d".
    function normal(path,    n, part, out, depth, i) {
        n = split(path, part, "/")
        depth = 0
        for (i = 1; i <= n; ++i) {
            if (part[i] == "." || part[i] == "")
                continue
            if (part[i] == ".." && depth > 0)
                --depth
            else
                out[++depth] = part[i]
        }
        path = out[1]
        for (i = 2; i <= depth; ++i)
            path = path "/" out[i]
        return path
    }
    NF >= 2 { for (i = 3; i <= NF; ++i) allowed[$1, $i] = 1 }
    END {
        n = split(files, lines, "\n")
        for (i = 1; i <= n; ++i)
            if (split(lines[i], f, " ") == 2)
                layer[f[1]] = f[2]
        bad = 0
        for (path in layer) {
            dir = path
            sub(/[^\/]*$/, "", dir)
            lineno = 0
            while ((getline text < path) > 0) {
                ++lineno
                if (text !~ /^[ \t]*#[ \t]*include[ \t]*["<]/)
                    continue
                inc = text
                sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", inc)
                sub(/[">].*$/, "", inc)
                target = ""
                if (normal(dir inc) in layer)
                    target = normal(dir inc)
                else
                    for (other in layer)
                        if (length(other) > length(inc) &&
                            substr(other, length(other) - length(inc)) == "/" inc) {
                            target = other
                            break
                        }
                if (target == "")
                    continue
                from = layer[path]
                to = layer[target]
                if (from != to && !((from, to) in allowed)) {
                    printf "%s:%d: layer %s includes \"%s\" of layer %s\n", path, lineno, from, inc, to
                    bad = 1
                }
            }
            close(path)
        }
        exit bad
    }'
