/*
 * Stands one fixture script in for two programs by symlink and talks to it through files in the
 * folder that holds them. A test writes a program's ending to its ".end" file before the run, and
 * Runs() later reads "tools.log" back, one JSON object a line.
 */
#include "fakefirmwaretools.h"

#include "testsupport.h"

#include <filesystem>
#include <rapidjson/document.h>
#include <sstream>
#include <stdexcept>

namespace NTest {
namespace {

std::vector<std::string> Strings(const rapidjson::Value &v) {
    std::vector<std::string> vsz;
    for (const rapidjson::Value &s : v.GetArray())
        vsz.push_back(s.GetString());
    return vsz;
}

} // namespace

CFakeFirmwareTools::CFakeFirmwareTools() {
    // Only the file name is kept, so both links land in Folder(), the folder of szDfuUtil.
    for (const std::string &szPath : {PlatformPaths().szDfuUtil, PlatformPaths().szFirmwareResetPython})
        Install(std::filesystem::path(szPath).filename());
}

std::string CFakeFirmwareTools::Folder() const {
    return std::filesystem::path(PlatformPaths().szDfuUtil).parent_path().string();
}

void CFakeFirmwareTools::SetEnd(const std::string &cszName, const std::string &cszEnd) const {
    WriteFile(Path(cszName + ".end"), cszEnd);
}

void CFakeFirmwareTools::Install(const std::string &cszName) const {
    // Throws if the name is already taken, so a program has to be removed before it is installed
    // again.
    std::filesystem::create_symlink(FixturesDir() + "/fake-firmware-tool", Path(cszName));
}

void CFakeFirmwareTools::Remove(const std::string &cszName) const { std::filesystem::remove(Path(cszName)); }

std::vector<SToolRun> CFakeFirmwareTools::Runs() const {
    std::vector<SToolRun> vRuns;
    std::istringstream is(ReadFile(Path("tools.log")));
    for (std::string szLine; std::getline(is, szLine);) {
        rapidjson::Document d;
        // A half-written or damaged line fails the test here rather than being passed over as a
        // missing run.
        if (d.Parse(szLine.c_str()).HasParseError())
            throw std::runtime_error("fake firmware tool: bad log line " + szLine);
        SToolRun r;
        r.szName = d["name"].GetString();
        r.vszArgs = Strings(d["args"]);
        r.dTimeMs = d["t"].GetDouble();
        r.szStdin = d["stdin"].GetString();
        r.vszOwnFds = Strings(d["own_fds"]);
        r.vszParentFds = Strings(d["parent_fds"]);
        vRuns.push_back(std::move(r));
    }
    return vRuns;
}

} // namespace NTest
