// The installed package as a host program meets it: "cmake --install" of this build into a
// temporary prefix, then the host program in host/ configured with find_package against that
// prefix alone, built with this build's compiler and sanitizer flags, and run.
//
// A library that joins the package adds its check to the host program (host/CMakeLists.txt
// says how) and the lines that check prints to kcszExpected below.

#include "testsupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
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

} // namespace

TEST(SlowInstalledPackage, HostProgramFindsBuildsAndRuns) {
    NTest::CTempDir cDir;
    const std::string szPrefix = cDir.File("prefix"), szBuild = cDir.File("host");
    ASSERT_TRUE(
        Succeeded(RunProgram({ORV_PACKAGE_CMAKE, "--install", ORV_PACKAGE_BUILD_DIR, "--prefix", szPrefix})))
        << "install";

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

    ASSERT_TRUE(Succeeded(
        RunProgram({ORV_PACKAGE_CMAKE, "-S", ORV_PACKAGE_HOST_DIR, "-B", szBuild, "-G", ORV_PACKAGE_GENERATOR,
                    "-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_PREFIX_PATH=" + szPrefix,
                    "-DCMAKE_CXX_COMPILER=" ORV_PACKAGE_CXX, "-DCMAKE_CXX_FLAGS=" ORV_PACKAGE_CXX_FLAGS,
                    "-DCMAKE_EXE_LINKER_FLAGS=" ORV_PACKAGE_LINK_FLAGS})))
        << "configure";
    ASSERT_TRUE(Succeeded(RunProgram({ORV_PACKAGE_CMAKE, "--build", szBuild, "--parallel", "2"}))) << "build";

    NTest::SChildResult r = RunProgram({szBuild + "/orv-package-host"});
    ASSERT_TRUE(Succeeded(r)) << "host program";
    EXPECT_EQ(r.szStdout, kcszExpected);
}
