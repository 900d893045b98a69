// The simulator's root folder: which paths it moves, when it is honoured, and how it fails.
#include "base/orvsyslog.h"
#include "linux/platformpaths.h"
#include "simulatorroot.h"
#include "temppaths.h"
#include "testsupport.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {

bool IsFolder(const std::string &cszPath) {
    struct stat st;
    return stat(cszPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string RealPath(const std::string &cszPath) {
    char ach[PATH_MAX];
    return realpath(cszPath.c_str(), ach) ? ach : "";
}

// Every path of the two records, for comparisons that must cover all of them.
std::vector<std::string> AllPaths(const SPlatformPaths &c) {
    return {c.szRootFifoFolder, c.szUserFifoFolder,      c.szSerialDevice,  c.szGPIOFolder,
            c.szPWMChipFolder,  c.szThermalZoneFile,     c.szDiagLogFolder, c.szManualDiagLogFolder,
            c.szDfuUtil,        c.szFirmwareResetPython, c.szWebAppAddress, c.szPython3,
            c.szTempFolder,     c.szCJKFontFile,         c.szTextFontFile,  c.szScriptsFolder};
}

// Each test starts from the instrument's paths, restored afterwards.
class SimulatorRoot : public ::testing::Test {
protected:
    SimulatorRoot() {
        m_paths.Change([](SPlatformPaths &r) { r = SPlatformPaths(); });
    }
    NTest::CTempPlatformPaths m_paths;
    NTest::CTempDir m_root{"orvsimroot"};
};

} // namespace

// The folders the program writes in move to their place under the root and are made there; what
// it only reads or opens as a device stays where it is.
TEST_F(SimulatorRoot, WithSimulateMovesTheWrittenFoldersUnderTheRoot) {
    std::ostringstream err;
    ASSERT_TRUE(UseSimulatorRoot(true, m_root.Path().c_str(), err));
    EXPECT_EQ(err.str(), "");
    const std::string szRoot = RealPath(m_root.Path());
    const SPlatformPaths &c = PlatformPaths();
    const SPlatformPaths sInstrument;
    EXPECT_EQ(c.szRootFifoFolder, szRoot + "/var/orv-log");
    EXPECT_EQ(c.szUserFifoFolder, szRoot + "/tmp");
    EXPECT_EQ(c.szDiagLogFolder, szRoot + "/var/log/orv-instrument/");
    EXPECT_EQ(c.szManualDiagLogFolder, szRoot + "/tmp/");
    EXPECT_EQ(c.szTempFolder, szRoot + "/tmp");
    EXPECT_EQ(BasePlatformPaths().szTempFolder, szRoot + "/tmp");
    EXPECT_EQ(c.szScriptsFolder, szRoot + "/var/lib/orv-instrument/scripts");
    for (const std::string &csz :
         {c.szRootFifoFolder, c.szUserFifoFolder, c.szDiagLogFolder, c.szScriptsFolder})
        EXPECT_TRUE(IsFolder(csz)) << csz;
    SPlatformPaths sRest = c;
    sRest.szRootFifoFolder = sInstrument.szRootFifoFolder;
    sRest.szUserFifoFolder = sInstrument.szUserFifoFolder;
    sRest.szDiagLogFolder = sInstrument.szDiagLogFolder;
    sRest.szManualDiagLogFolder = sInstrument.szManualDiagLogFolder;
    sRest.szTempFolder = sInstrument.szTempFolder;
    sRest.szScriptsFolder = sInstrument.szScriptsFolder;
    EXPECT_EQ(AllPaths(sRest), AllPaths(sInstrument));
}

// Without --simulate, or with the variable unset or empty, nothing changes and nothing is made.
TEST_F(SimulatorRoot, IsIgnoredWithoutSimulateOrAValue) {
    const struct {
        bool fSimulate;
        const char *cszRoot;
    } acCases[] = {{false, m_root.Path().c_str()}, {true, nullptr}, {true, ""}, {false, "/nonexistent"}};
    for (const auto &c : acCases) {
        std::ostringstream err;
        EXPECT_TRUE(UseSimulatorRoot(c.fSimulate, c.cszRoot, err));
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(AllPaths(PlatformPaths()), AllPaths(SPlatformPaths()));
    }
    EXPECT_FALSE(NTest::Exists(m_root.File("var")));
    EXPECT_FALSE(NTest::Exists(m_root.File("tmp")));
}

// A root that is no folder, or under which a folder cannot be made, is refused with a message and
// leaves the instrument's paths: the program then ends rather than write elsewhere.
TEST_F(SimulatorRoot, ARootThatCannotBeUsedIsRefused) {
    NTest::WriteFile(m_root.File("file"), "x");
    NTest::CTempDir blocked("orvsimroot");
    NTest::WriteFile(blocked.File("var"), "a file where a folder must go");
    const struct {
        std::string szRoot;
        std::string szMessage;
    } acCases[] = {
        {"/nonexistent/orv", "ORV_SIMULATOR_ROOT (/nonexistent/orv) is not an existing folder.\n"},
        {m_root.File("file"),
         "ORV_SIMULATOR_ROOT (" + m_root.File("file") + ") is not an existing folder.\n"},
        {blocked.Path(), "mkdir failed for " + RealPath(blocked.Path()) + "/var/orv-log: "},
    };
    for (const auto &c : acCases) {
        std::ostringstream err;
        EXPECT_FALSE(UseSimulatorRoot(true, c.szRoot.c_str(), err)) << c.szRoot;
        EXPECT_EQ(err.str().substr(0, c.szMessage.size()), c.szMessage);
        EXPECT_EQ(AllPaths(PlatformPaths()), AllPaths(SPlatformPaths()));
    }
}

// With a root, the program's syslog lines also go to var/log/syslog under it, with the program's
// one ident, whichever process writes them.
TEST_F(SimulatorRoot, SyslogLinesAlsoGoToTheRootsSyslogFile) {
    std::ostringstream err;
    ASSERT_TRUE(UseSimulatorRoot(true, m_root.Path().c_str(), err));
    WriteSyslogWarning("UDP request 99 dropped: no such request");
    const NTest::SChildResult r = NTest::RunInChild([] {
        WriteSyslogErr("from a child");
        printf("%d", getpid());
    });
    EXPECT_EQ(r.iExitStatus, 0);
    ResetSyslogCalls();
    EXPECT_EQ(NTest::ReadFile(m_root.File("var/log/syslog")),
              "orv.log[" + std::to_string(getpid()) + "] warning: UDP request 99 dropped: no such request\n" +
                  "orv.log[" + r.szStdout + "] err: from a child\n");
}
