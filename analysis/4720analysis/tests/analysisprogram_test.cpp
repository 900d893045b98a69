// The analysis control program's command line, run as the program it is.
#include "runprogram.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace {

long ElapsedMs(std::chrono::steady_clock::time_point t0) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
}

} // namespace

// Help builds nothing: the option description, status 1, at once (nothing needs to answer on the
// web application's port).
TEST(AnalysisProgramCommandLine, HelpPrintsTheOptionsAndExitsOne) {
    const auto t0 = std::chrono::steady_clock::now();
    const NTest::SChildResult r = NTest::RunProgram({ORV_ANALYSIS_PROGRAM, "--help"}, 20000);
    // A program that went on would be killed at 20 s (a signal, below); a sanitized start on a
    // machine loaded with parallel builds and tests took 7 s.
    EXPECT_LT(ElapsedMs(t0), 15000);
    EXPECT_EQ(r.iSignal, 0);
    EXPECT_EQ(r.iExitStatus, 1);
    EXPECT_EQ(r.szStdout, "Allowed options:\n"
                          "  --help                produce help message\n"
                          "  --simulate            Run with simulated instrument.\n"
                          "\n");
}

// An undefined option or a value given to a flag: the parser's message and the options on
// standard error, status 1, no abort.
TEST(AnalysisProgramCommandLine, AMalformedCommandLineExitsOneWithAMessage) {
    const struct {
        const char *cszArg;
        const char *cszMessage;
    } acCases[] = {{"--bogus", "unrecognised option '--bogus'"},
                   {"--simulate=yes", "option '--simulate' does not take any arguments"}};
    for (const auto &c : acCases) {
        const NTest::SChildResult r = NTest::RunProgram({ORV_ANALYSIS_PROGRAM, c.cszArg}, 5000);
        EXPECT_EQ(r.iSignal, 0) << c.cszArg;
        EXPECT_EQ(r.iExitStatus, 1) << c.cszArg;
        EXPECT_EQ(r.szStdout, "") << c.cszArg;
        EXPECT_NE(r.szStderr.find(c.cszMessage), std::string::npos) << r.szStderr;
        EXPECT_NE(r.szStderr.find("Allowed options:"), std::string::npos) << r.szStderr;
    }
}
