#include "hardware/firmwaredownload.h"

#include "fakefirmwaretools.h"
#include "reportpipe.h"
#include "temppaths.h"
#include "testsupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

using NFirmwareDownload::EProgramEnd;

TEST(FirmwareFile, OnlyAnExistingRegularFileThatCannotPassForAnOption) {
    NTest::CTempDir dir;
    NTest::WriteFile(dir.File("board.dfu"), "firmware");
    NTest::WriteFile(dir.File("-U"), "a file named like an option");
    std::filesystem::create_directory(dir.File("folder"));
    std::filesystem::create_symlink(dir.File("board.dfu"), dir.File("link.dfu"));
    std::filesystem::create_symlink(dir.File("folder"), dir.File("folder-link"));
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    const struct {
        std::string szPath;
        bool fAccepted;
    } aCases[] = {
        {dir.File("board.dfu"), true},
        {dir.File("link.dfu"), true},
        {dir.File("missing.dfu"), false},
        {dir.File("folder"), false},
        {dir.File("folder-link"), false},
        {dir.File("fifo"), false}, // dfu-util would wait on it for ever
        {"/dev/null", false},
        {"", false},
        {"-U", false},
        {"--help", false},
        {"-", false},
        // A name beginning with "-" is fine behind its folder.
        {dir.File("-U"), true},
        // A zero byte would hide the rest of the name from the check.
        {dir.File("board.dfu") + std::string(1, '\0') + "x", false},
    };
    for (const auto &c : aCases)
        EXPECT_EQ(NFirmwareDownload::IsAcceptableFile(CStr(c.szPath)), c.fAccepted) << '"' << c.szPath << '"';
}

// The arguments arrive as given, with no shell in between, and the program reads nothing.
TEST(FirmwareProgram, GetsItsArgumentsExactlyAndNoInput) {
    NTest::CFakeFirmwareTools tools;
    const std::vector<std::string> vszArgs = {"-D", "a b", "$HOME", "; touch x", "", "*", "\"q\""};
    EXPECT_EQ(NFirmwareDownload::RunProgram(tools.Path("dfu-util"), vszArgs), EProgramEnd::ceSucceeded);
    const std::vector<NTest::SToolRun> vRuns = tools.Runs();
    ASSERT_EQ(vRuns.size(), 1u);
    EXPECT_EQ(vRuns[0].szName, "dfu-util");
    EXPECT_EQ(vRuns[0].vszArgs, vszArgs);
    EXPECT_EQ(vRuns[0].szStdin, "/dev/null");
}

TEST(FirmwareProgram, HowItEndedIsTold) {
    NTest::CReportPipe report;
    const NTest::CSyslogToReport syslog(report);
    NTest::CFakeFirmwareTools tools;
    NTest::WriteFile(tools.Path("not-executable"), "#!/bin/sh\n");
    const struct {
        const char *cszEnd; // the fake's end, or nullptr to run cszProgram
        std::string szProgram;
        EProgramEnd eEnd;
        std::string szSyslog; // "" when nothing is written
    } aCases[] = {
        {"exit 0", "", EProgramEnd::ceSucceeded, ""},
        {"exit 1", "", EProgramEnd::ceFailed, ""},
        {"exit 127", "", EProgramEnd::ceFailed, ""},
        {"kill", "", EProgramEnd::ceFailed, ""},
        {nullptr, tools.Path("missing"), EProgramEnd::ceNotStarted,
         "syslog execv failed for " + tools.Path("missing") + ": No such file or directory (errno 2)"},
        {nullptr, tools.Path("not-executable"), EProgramEnd::ceNotStarted,
         "syslog execv failed for " + tools.Path("not-executable") + ": Permission denied (errno 13)"},
        {nullptr, tools.Folder(), EProgramEnd::ceNotStarted,
         "syslog execv failed for " + tools.Folder() + ": Permission denied (errno 13)"},
    };
    for (const auto &c : aCases) {
        const std::string szProgram = c.cszEnd ? tools.Path("dfu-util") : c.szProgram;
        SCOPED_TRACE(c.cszEnd ? c.cszEnd : szProgram);
        if (c.cszEnd)
            tools.SetEnd("dfu-util", c.cszEnd);
        EXPECT_EQ(NFirmwareDownload::RunProgram(szProgram, {"-x"}), c.eEnd);
        EXPECT_EQ(report.Next(c.szSyslog.empty() ? 100 : 5000),
                  c.szSyslog.empty() ? "<timeout>" : c.szSyslog);
    }
}
