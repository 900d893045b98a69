// The program's one-copy lock as a shared folder may hold it: whatever stands at the lock's path,
// the program either runs or says at once why not.
#include "reportpipe.h"
#include "runprogram.h"
#include "testsupport.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string RealPath(const std::string &cszPath) {
    char ach[PATH_MAX];
    return realpath(cszPath.c_str(), ach) ? ach : "";
}

} // namespace

// Something other than a regular file at the lock's path, or a lock held by a process that wrote
// no id over the one there (this test's, which holds nothing): the program says so at once and
// ends with status 1, having gone no further. A FIFO there must not be waited on. Fixed ports: a
// program that went on would reach for the web application's.
TEST(FixedPortAnalysisProgramLock, WhatCannotBeTheLockIsRefusedAtOnce) {
    const struct {
        const char *cszWhat;
        std::function<void(const std::string &cszLock, std::unique_ptr<NTest::CChild> &rpHolder)> fnPlant;
        const char *cszRefusal; // "<lock>" stands for the lock's path
    } aCases[] = {
        {"a FIFO", [](const std::string &cszLock, auto &) { ASSERT_EQ(mkfifo(cszLock.c_str(), 0444), 0); },
         "the lock <lock> is not a regular file"},
        {"a folder", [](const std::string &cszLock, auto &) { ASSERT_EQ(mkdir(cszLock.c_str(), 0755), 0); },
         "open failed for the lock <lock>: Is a directory (errno 21)"},
        {"a link to a regular file",
         [](const std::string &cszLock, auto &) {
             NTest::WriteFile(cszLock + ".target", "");
             ASSERT_EQ(symlink((cszLock + ".target").c_str(), cszLock.c_str()), 0);
         },
         "open failed for the lock <lock>: Too many levels of symbolic links (errno 40)"},
        {"an id of a process that does not hold the lock",
         [](const std::string &cszLock, std::unique_ptr<NTest::CChild> &rpHolder) {
             NTest::WriteFile(cszLock, std::to_string(getpid()) + "\n");
             NTest::CReportPipe report;
             rpHolder = std::make_unique<NTest::CChild>([&] {
                 const CFileDesc fd(open(cszLock.c_str(), O_RDONLY | O_CLOEXEC));
                 report.Send(flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 ? "held" : "not held");
                 pause();
             });
             ASSERT_EQ(report.Next(), "held");
         },
         "already running"},
    };
    for (const auto &c : aCases) {
        NTest::CTempDir root("orvsimroot");
        const std::string cszFolder = RealPath(root.Path()) + (geteuid() == 0 ? "/var/orv-log" : "/tmp");
        std::filesystem::create_directories(cszFolder);
        const std::string cszLock = cszFolder + "/4720analysis.lock";
        std::unique_ptr<NTest::CChild> pHolder;
        c.fnPlant(cszLock, pHolder);
        if (::testing::Test::HasFatalFailure())
            return;

        setenv("ORV_SIMULATOR_ROOT", root.Path().c_str(), 1);
        const auto t0 = std::chrono::steady_clock::now();
        const NTest::SChildResult r = NTest::RunProgram({ORV_ANALYSIS_PROGRAM, "--simulate"}, 10000);
        const auto elapsed = std::chrono::steady_clock::now() - t0;
        unsetenv("ORV_SIMULATOR_ROOT");
        std::string szRefusal = c.cszRefusal;
        const size_t iAt = szRefusal.find("<lock>");
        if (iAt != std::string::npos)
            szRefusal.replace(iAt, 6, cszLock);
        EXPECT_EQ(r.iSignal, 0) << c.cszWhat;
        EXPECT_EQ(r.iExitStatus, 1) << c.cszWhat;
        // A sanitized start on a loaded two-core machine can itself take a second.
        EXPECT_LT(elapsed, std::chrono::seconds(5)) << c.cszWhat;
        EXPECT_EQ(r.szStdout, "Running Simulator.\n") << c.cszWhat;
        EXPECT_EQ(r.szStderr.substr(0, r.szStderr.find('\n') + 1), "4720analysis: " + szRefusal + "\n")
            << c.cszWhat;
        EXPECT_NE(NTest::ReadFile(root.File("var/log/syslog")).find("err: " + szRefusal + "\n"),
                  std::string::npos)
            << c.cszWhat;
    }
}
