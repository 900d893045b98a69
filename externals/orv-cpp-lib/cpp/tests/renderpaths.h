#pragma once
// Platform paths for the tests of the python3 rendering child: a temporary tree whose tmp/ is the
// temporary folder, and the python3 given (by default the one with the orv_cpp package).

#include "temppaths.h"
#include "testsupport.h"

#include <filesystem>
#include <string>
#include <vector>

class CRenderPaths : public NTest::CTempPlatformPaths {
public:
    explicit CRenderPaths(const std::string &cszPython3 = NTest::Python3WithOrvCpp()) {
        Change([&](SPlatformPaths &r) { r.szPython3 = cszPython3; });
    }
    const std::string &TempFolder() const { return PlatformPaths().szTempFolder; }
    // The names of the files in the temporary folder.
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> v;
        for (const auto &entry : std::filesystem::directory_iterator(TempFolder()))
            v.push_back(entry.path().filename().string());
        return v;
    }
};
