#include "simulatorroot.h"

#include "linux/platformpaths.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

bool UseSimulatorRoot(bool fSimulate, const char *cszRoot, std::ostream &rErr) {
    if (!fSimulate || cszRoot == nullptr || *cszRoot == '\0')
        return true;
    // Absolute and without links, so that the moved paths do not depend on the working folder.
    char achReal[PATH_MAX];
    struct stat st;
    if (realpath(cszRoot, achReal) == nullptr || stat(achReal, &st) != 0 || !S_ISDIR(st.st_mode)) {
        rErr << cszSimulatorRootVariable << " (" << cszRoot << ") is not an existing folder.\n";
        return false;
    }
    SPlatformPaths sPaths = PlatformPaths();
    const std::string szError = MoveWrittenFoldersUnder(sPaths, achReal);
    if (!szError.empty()) {
        rErr << szError << "\n";
        return false;
    }
    SetPlatformPaths(sPaths);
    return true;
}
