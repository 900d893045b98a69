/*
 * Tests the two steps that surround flashing: judging a firmware path before it is used, and
 * running a program to its end. RefusalOf is tried on real files, links, folders and a pipe in a
 * temporary folder, and answers with a reason or with an empty text. RunProgram is then run on
 * fake tools that record their arguments and input and end as each case tells them. Its result and
 * the line it writes to the syslog, caught through a report pipe, are checked together.
 */
#include "hardware/firmwaredownload.h"
#include "linux/queueprocess.h"

#include "fakefirmwaretools.h"
#include "reportpipe.h"
#include "temppaths.h"
#include "testsupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

using NFirmwareDownload::EProgramEnd;

TEST(FirmwareFile, OnlyAnExistingRegularFileThatCannotPassForAnOptionAndWhyNot) {
    NTest::CTempDir dir;
    NTest::WriteFile(dir.File("board.dfu"), "firmware");
    NTest::WriteFile(dir.File("-U"), "a file named like an option");
    std::filesystem::create_directory(dir.File("folder"));
    // Links are judged by what they lead to, so this one is accepted and the one to the folder is
    // refused, under the link's own name.
    std::filesystem::create_symlink(dir.File("board.dfu"), dir.File("link.dfu"));
    std::filesystem::create_symlink(dir.File("folder"), dir.File("folder-link"));
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    const auto Quoted = [](const std::string &csz) { return '"' + csz + '"'; };
    const struct {
        std::string szPath;
        std::string szRefusal; // "": accepted
    } aCases[] = {
        {dir.File("board.dfu"), ""},
        {dir.File("link.dfu"), ""},
        {dir.File("missing.dfu"), Quoted(dir.File("missing.dfu")) + ": No such file or directory"},
        {dir.File("folder"), Quoted(dir.File("folder")) + " is not a regular file"},
        {dir.File("folder-link"), Quoted(dir.File("folder-link")) + " is not a regular file"},
        // dfu-util would wait on it for ever
        {dir.File("fifo"), Quoted(dir.File("fifo")) + " is not a regular file"},
        {"/dev/null", "\"/dev/null\" is not a regular file"},
        {"", "no path given"},
        {"-U", "\"-U\" begins with \"-\""},
        {"--help", "\"--help\" begins with \"-\""},
        {"-", "\"-\" begins with \"-\""},
        // A name beginning with "-" is fine behind its folder.
        {dir.File("-U"), ""},
        // A zero byte would hide the rest of the name from the check.
        {dir.File("board.dfu") + std::string(1, '\0') + "x",
         Quoted(dir.File("board.dfu")) + " holds a zero byte"},
    };
    // The path is passed with its full length, zero byte included. The refusal expected for that
    // case quotes only the part before the zero byte.
    for (const auto &c : aCases)
        EXPECT_EQ(NFirmwareDownload::RefusalOf(CStr(c.szPath)), c.szRefusal) << '"' << c.szPath << '"';
}

namespace {

// Waits for the programs as the interface process does, with a queue of its own.
NFirmwareDownload::EProgramEnd RunWaiting(const std::string &cszPath, const std::vector<std::string> &vszArgs,
                                          CTimeInterval limit = CTimeInterval::Sec(60u)) {
    CQueueProcess queue(nullptr, true);
    return NFirmwareDownload::RunProgram(cszPath, vszArgs, limit, queue);
}

} // namespace

// The arguments arrive as given, with no shell in between, and the program reads nothing.
TEST(FirmwareProgram, GetsItsArgumentsExactlyAndNoInput) {
    NTest::CFakeFirmwareTools tools;
    // A shell would change nearly all of these: split "a b", expand $HOME and *, run touch as a
    // second command, drop the empty argument and strip the quotes.
    const std::vector<std::string> vszArgs = {"-D", "a b", "$HOME", "; touch x", "", "*", "\"q\""};
    EXPECT_EQ(RunWaiting(tools.Path("dfu-util"), vszArgs), EProgramEnd::ceSucceeded);
    const std::vector<NTest::SToolRun> vRuns = tools.Runs();
    // This must stop the test on failure, since the lines after it index the first run.
    ASSERT_EQ(vRuns.size(), 1u);
    EXPECT_EQ(vRuns[0].szName, "dfu-util");
    EXPECT_EQ(vRuns[0].vszArgs, vszArgs);
    EXPECT_EQ(vRuns[0].szStdin, "/dev/null");
}

TEST(FirmwareProgram, HowItEndedIsTold) {
    NTest::CReportPipe report;
    // Declared after the pipe it reports to, so that it is destroyed before it.
    const NTest::CSyslogToReport syslog(report);
    NTest::CFakeFirmwareTools tools;
    NTest::WriteFile(tools.Path("not-executable"), "#!/bin/sh\n");
    const std::string cszFake = tools.Path("dfu-util");
    // A program that itself ends with status 127, the status a shell gives for a command not
    // found, has still been started: it counts as failed, not as not started. Only a failing execv
    // gives ceNotStarted.
    const struct {
        const char *cszEnd; // the fake's end, or nullptr to run cszProgram
        std::string szProgram;
        EProgramEnd eEnd;
        std::string szSyslog; // "" when nothing is written
    } aCases[] = {
        {"exit 0", "", EProgramEnd::ceSucceeded, ""},
        {"exit 1", "", EProgramEnd::ceFailed, "syslog " + cszFake + " ended with status 1"},
        {"exit 127", "", EProgramEnd::ceFailed, "syslog " + cszFake + " ended with status 127"},
        {"kill", "", EProgramEnd::ceFailed, "syslog " + cszFake + " was ended by signal 9"},
        // Killed at its limit (below).
        {"exit 0 60000", "", EProgramEnd::ceTimedOut,
         "syslog " + cszFake + " did not end within 1000 ms and was killed"},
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
        // A limit that only the program of a minute reaches, however loaded the machine.
        const CTimeInterval limit =
            CTimeInterval::MilliSec(c.eEnd == EProgramEnd::ceTimedOut ? 1000u : 30000u);
        EXPECT_EQ(RunWaiting(szProgram, {"-x"}, limit), c.eEnd);
        // Where no line is expected, 100 ms of silence is the pass, read as "<timeout>"; otherwise
        // the line has up to 5 s to come. One line is taken per case, so a surplus one would fail
        // the case after it.
        EXPECT_EQ(report.Next(c.szSyslog.empty() ? 100 : 5000),
                  c.szSyslog.empty() ? "<timeout>" : c.szSyslog);
    }
}
