// Runs a fuzz target once over every file of the folders (or files) named on the command line,
// without libFuzzer: the regression run of the test build, where a fault stops the process.
#include "fuzzcheck.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace {

std::vector<std::string> InputFiles(const std::string &cszPath) {
    struct stat st {};
    if (stat(cszPath.c_str(), &st) != 0)
        return {};
    if (!S_ISDIR(st.st_mode))
        return {cszPath};
    std::vector<std::string> vsz;
    if (DIR *pDir = opendir(cszPath.c_str())) {
        while (const dirent *pEntry = readdir(pDir))
            if (pEntry->d_name[0] != '.')
                vsz.push_back(cszPath + "/" + pEntry->d_name);
        closedir(pDir);
    }
    std::sort(vsz.begin(), vsz.end());
    return vsz;
}

} // namespace

int main(int argc, char **argv) {
    size_t uiRun = 0;
    for (int i = 1; i < argc; ++i) {
        const std::vector<std::string> vszFiles = InputFiles(argv[i]);
        if (vszFiles.empty()) {
            fprintf(stderr, "%s: no inputs\n", argv[i]);
            return 1;
        }
        for (const std::string &csz : vszFiles) {
            std::ifstream is(csz, std::ios::binary);
            const std::string szInput((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(szInput.data()), szInput.size());
            ++uiRun;
        }
    }
    printf("%zu inputs run\n", uiRun);
    return uiRun > 0 ? 0 : 1;
}
