#pragma once
// The firmware download's programs, dfu-util and the python3 that restarts the board, stood in for
// by tests/fixtures/fake-firmware-tool in a fresh platform-path tree: every run is recorded, and
// each program ends as the test says.

#include "temppaths.h"

#include <string>
#include <vector>

namespace NTest {

// One run of a fake program, as it recorded it.
struct SToolRun {
    std::string szName;
    std::vector<std::string> vszArgs;
    double dTimeMs = 0; // start, on BoardClockMs()'s clock
    std::string szStdin;
    std::vector<std::string> vszOwnFds;    // what its descriptors name
    std::vector<std::string> vszParentFds; // the same for the process that ran it
};

class CFakeFirmwareTools {
public:
    // Fresh platform paths whose dfu-util and firmware-reset python3 are the fake.
    CFakeFirmwareTools();

    CTempPlatformPaths &Paths() { return m_paths; }
    const std::string &Root() const { return m_paths.Root(); }
    // The folder of the fakes and a file in it.
    std::string Folder() const;
    std::string Path(const std::string &cszName) const { return Folder() + "/" + cszName; }
    // How the program ends from now on: "exit N" or "kill", either followed by a number of
    // milliseconds to wait first.
    void SetEnd(const std::string &cszName, const std::string &cszEnd) const;
    // Puts the fake in place of the program (the constructor does for both), or takes it away.
    void Install(const std::string &cszName) const;
    void Remove(const std::string &cszName) const;
    // The runs so far, in order.
    std::vector<SToolRun> Runs() const;

private:
    CTempPlatformPaths m_paths;
};

} // namespace NTest
