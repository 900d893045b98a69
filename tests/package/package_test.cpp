// The installed package as a host program meets it: "cmake --install" of this build into a
// temporary prefix, then host programs configured with find_package against that prefix alone,
// built with this build's compiler and sanitizer flags, and run: the host program in host/, which
// checks every library, and the README's example, taken from the README itself.
//
// A library that joins the package adds its check to the host program (host/CMakeLists.txt
// says how) and the lines that check prints to kcszExpected below.

#include "testsupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// What the host program prints, check by check.
const char *const kcszExpected = "BET surface area: 86.18966832 m\xC2\xB2/g\n"
                                 "Qm: 0.88346 mmol/g\n"
                                 "Z: 0.9800\n"
                                 "Bubble point: 68.947 kPag, 5 wet points\n"
                                 "Ramp rate: 1.379 kPag/s\n"
                                 // Areas 0.2 min × √(2π) × height; the user's limits hold the second peak.
                                 "Peaks: 2\n"
                                 "Peak at 1.50 min, 55.0 C: area 0.5013\n"
                                 "Peak at 3.50 min, 75.0 C: area 0.2507\n"
                                 "Between 2.5 and 4.5 min: area 0.2507\n";

NTest::SChildResult RunProgram(const std::vector<std::string> &vszArgs) {
    return NTest::RunInChild(
        [&] {
            std::vector<char *> vpArgs;
            for (const std::string &sz : vszArgs)
                vpArgs.push_back(const_cast<char *>(sz.c_str()));
            vpArgs.push_back(nullptr);
            // A host program runs with the machine's locales, not the test locales.
            unsetenv("LOCPATH");
            execv(vpArgs[0], vpArgs.data());
            _exit(127);
        },
        240000);
}

::testing::AssertionResult Succeeded(const NTest::SChildResult &r) {
    if (r.fExited && r.iExitStatus == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "exit " << r.iExitStatus << ", signal " << r.iSignal << "\n"
                                         << r.szStdout << r.szStderr;
}

// The code block that follows the line "<!-- cszMarker -->" of a markdown text ("" when there
// is none): the lines between its opening and closing fences.
std::string MarkedBlock(const std::string &cszText, const std::string &cszMarker) {
    std::istringstream in(cszText);
    std::string szLine, szBlock;
    while (std::getline(in, szLine) && szLine != "<!-- " + cszMarker + " -->") {
    }
    if (!std::getline(in, szLine) || szLine.rfind("```", 0) != 0)
        return "";
    while (std::getline(in, szLine) && szLine.rfind("```", 0) != 0)
        szBlock += szLine + "\n";
    return szBlock;
}

// The package installed once into a temporary prefix for every test of the suite.
class SlowInstalledPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ms_pDir = std::make_unique<NTest::CTempDir>();
        ms_fInstalled = Succeeded(RunProgram(
            {ORV_PACKAGE_CMAKE, "--install", ORV_PACKAGE_BUILD_DIR, "--prefix", ms_pDir->File("prefix")}));
    }
    static void TearDownTestSuite() { ms_pDir.reset(); }
    void SetUp() override { ASSERT_TRUE(ms_fInstalled) << "install"; }
    static std::string Prefix() { return ms_pDir->File("prefix"); }
    static std::string Folder(const std::string &cszName) { return ms_pDir->File(cszName); }

    // Configures the host program in cszSource against the prefix alone, builds it (or only
    // cszTarget) in cszBuild. Where this build compiles through ccache, so does the host, its paths
    // in the temporary folder given to ccache as relative ones: a later run compiles nothing again.
    static ::testing::AssertionResult BuildHost(const std::string &cszSource, const std::string &cszBuild,
                                                const std::string &cszTarget = "") {
        // An empty launcher is none.
        const std::string cszLauncher = *ORV_PACKAGE_CCACHE
                                            ? ORV_PACKAGE_CMAKE ";-E;env;CCACHE_BASEDIR=" + ms_pDir->Path() +
                                                  ";CCACHE_NOHASHDIR=1;CCACHE_SLOPPINESS=include_file_mtime,"
                                                  "include_file_ctime;" ORV_PACKAGE_CCACHE
                                            : "";
        ::testing::AssertionResult r = Succeeded(RunProgram(
            {ORV_PACKAGE_CMAKE, "-S", cszSource, "-B", cszBuild, "-G", ORV_PACKAGE_GENERATOR,
             "-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_PREFIX_PATH=" + Prefix(),
             "-DCMAKE_CXX_COMPILER=" ORV_PACKAGE_CXX, "-DCMAKE_CXX_COMPILER_LAUNCHER=" + cszLauncher,
             "-DCMAKE_CXX_FLAGS=" ORV_PACKAGE_CXX_FLAGS,
             "-DCMAKE_EXE_LINKER_FLAGS=" ORV_PACKAGE_LINK_FLAGS}));
        if (!r)
            return r << "configure";
        std::vector<std::string> vszBuild = {ORV_PACKAGE_CMAKE, "--build", cszBuild, "--parallel", "2"};
        if (!cszTarget.empty())
            vszBuild.insert(vszBuild.end(), {"--target", cszTarget});
        return Succeeded(RunProgram(vszBuild)) << "build";
    }

private:
    static std::unique_ptr<NTest::CTempDir> ms_pDir;
    static bool ms_fInstalled;
};

std::unique_ptr<NTest::CTempDir> SlowInstalledPackage::ms_pDir;
bool SlowInstalledPackage::ms_fInstalled = false;

} // namespace

TEST_F(SlowInstalledPackage, HostProgramFindsBuildsAndRuns) {
    const std::string szPrefix = Prefix(), szBuild = Folder("host");
    // The prefix stands alone: the package files name neither the source nor the build tree.
    const std::string szTargets = NTest::ReadFile(szPrefix + "/lib/cmake/OrvCppLib/OrvCppLibTargets.cmake");
    ASSERT_NE(szTargets, "");
    EXPECT_EQ(szTargets.find(ORV_PACKAGE_SOURCE_DIR), std::string::npos);
    EXPECT_EQ(szTargets.find(ORV_PACKAGE_BUILD_DIR), std::string::npos);
    EXPECT_NE(NTest::ReadFile(szPrefix + "/include/base/cstr.h"), "");
    EXPECT_NE(NTest::ReadFile(szPrefix + "/include/sorption/calcbet.h"), "");
    EXPECT_NE(NTest::ReadFile(szPrefix + "/include/porometry/preparedwetdrydata.h"), "");
    EXPECT_NE(NTest::ReadFile(szPrefix + "/include/pulsechem/peakgenerator.h"), "");
    // The peak generator's private steps stay private.
    EXPECT_EQ(access((szPrefix + "/include/pulsechem/peaktrace.h").c_str(), F_OK), -1);
    EXPECT_NE(access((szPrefix + "/include/tests").c_str(), F_OK), 0) << "test sources are not installed";

    ASSERT_TRUE(BuildHost(ORV_PACKAGE_HOST_DIR, szBuild));
    NTest::SChildResult r = RunProgram({szBuild + "/orv-package-host"});
    ASSERT_TRUE(Succeeded(r)) << "host program";
    EXPECT_EQ(r.szStdout, kcszExpected);
}

// A public header that includes one the package keeps private, which the build tree finds,
// fails the host's build of its library's headers.
TEST_F(SlowInstalledPackage, HostProgramRefusesAHeaderNeedingOneNotInstalled) {
    // Taken out again before the checks: the other tests of a run in one process share the prefix.
    const std::string szHeader = Prefix() + "/include/pulsechem/peaks.h";
    NTest::WriteFile(szHeader, "#pragma once\n#include \"pulsechem/peaktrace.h\"\n");
    const ::testing::AssertionResult r =
        BuildHost(ORV_PACKAGE_HOST_DIR, Folder("host-private-include"), "orv-package-headers-pulsechem");
    ASSERT_EQ(unlink(szHeader.c_str()), 0);
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("pulsechem/peaktrace.h"), std::string::npos) << r.message();
}

// The README's host program, as a reader copies it: its CMakeLists.txt and source from the
// README, built against the prefix, printing what the README says it prints.
TEST_F(SlowInstalledPackage, TheReadmeHostProgramComputesABETArea) {
    const std::string szReadme = NTest::ReadFile(ORV_PACKAGE_SOURCE_DIR "/README.md");
    const std::string szCMake = MarkedBlock(szReadme, "host program: CMakeLists.txt");
    const std::string szSource = MarkedBlock(szReadme, "host program: bet.cpp");
    const std::string szOutput = MarkedBlock(szReadme, "host program: output");
    ASSERT_NE(szCMake, "");
    ASSERT_NE(szSource, "");
    ASSERT_NE(szOutput, "");
    const std::string szSourceDir = Folder("readme-host"), szBuild = Folder("readme-host-build");
    ASSERT_EQ(mkdir(szSourceDir.c_str(), 0700), 0);
    NTest::WriteFile(szSourceDir + "/CMakeLists.txt", szCMake);
    NTest::WriteFile(szSourceDir + "/bet.cpp", szSource);
    ASSERT_TRUE(BuildHost(szSourceDir, szBuild));
    const NTest::SChildResult r = RunProgram({szBuild + "/bet"});
    ASSERT_TRUE(Succeeded(r)) << "the README's host program";
    EXPECT_EQ(r.szStdout, szOutput);
}
