#pragma once
// Temporary platform paths: while a CTempPlatformPaths lives, every path of SPlatformPaths points
// into a fresh folder laid out like the instrument's file system (dev/, sys/class/..., var/log/
// orv-instrument/, tmp/, usr/bin/), where the devices and programs do not exist until a test
// puts them there. The web application's address is one where nothing listens until a test
// points it at its stand-in (NTest::CWebAppStandin). Tests run as root on CI: none may reach the
// real /dev, /sys or /var/log. The fonts of report PDF files are the only paths left outside:
// Debian's stand-ins, read only.

#include "linux/platformpaths.h"
#include "testsupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace NTest {

class CTempPlatformPaths {
public:
    CTempPlatformPaths();
    // Restores the paths that were in force before and removes the folder.
    ~CTempPlatformPaths();
    CTempPlatformPaths(const CTempPlatformPaths &) = delete;
    CTempPlatformPaths &operator=(const CTempPlatformPaths &) = delete;

    const std::string &Root() const { return m_dir.Path(); }
    // Changes some of the paths in force (the emulator's line, a fake program) until destruction.
    void Change(const std::function<void(SPlatformPaths &)> &fcnChange);

private:
    CTempDir m_dir{"orvpaths"};
    SPlatformPaths m_sPrevious;
    pid_t m_pidOwner = getpid();
};

// Gives every test of the executable temporary platform paths: register it once with
// ::testing::AddGlobalTestEnvironment. A test that needs a clean tree makes its own
// CTempPlatformPaths on top.
class CTempPlatformPathsEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<CTempPlatformPaths> m_pPaths;
};

} // namespace NTest
