/*
 * Holds one process-wide set of paths, created at first use and overwritten in place by the
 * setter.
 */
#include "base/baseplatformpaths.h"

namespace {

SBasePlatformPaths &Paths() {
    static SBasePlatformPaths s;
    return s;
}

} // namespace

const SBasePlatformPaths &BasePlatformPaths() { return Paths(); }

void SetBasePlatformPaths(const SBasePlatformPaths &cPaths) { Paths() = cPaths; }
