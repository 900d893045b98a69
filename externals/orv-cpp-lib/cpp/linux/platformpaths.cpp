#include "linux/platformpaths.h"

namespace {

SPlatformPaths &Paths() {
    static SPlatformPaths s;
    return s;
}

} // namespace

const SPlatformPaths &PlatformPaths() { return Paths(); }

void SetPlatformPaths(const SPlatformPaths &cPaths) {
    Paths() = cPaths;
    SetBasePlatformPaths(cPaths);
}
