/*
 * Tests running Python code blocks in a long-lived python3 child, either owned by a CRunPython
 * object or shared through CRunPython::Run. Blocks travel over a pipe to a small bootstrap script,
 * which runs them and answers with success or failure. The tests follow the child's whole life:
 * start, answers, names kept between blocks, sudden death, hanging, forking of the parent and
 * clean-up. Tests that kill or hang a child, or that change the time limit or signal handling, run
 * inside NTest::RunIsolated, so such settings end with that process.
 */
#include "base/orvsyslog.h"
#include "base/timetimer.h"
#include "report/pythonliteral.h"
#include "report/renderfolder.h"
#include "report/runpython.h"

#include "renderpaths.h"
#include "testsupport.h"

#include <boost/process/exception.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// True once the pid is no longer a child to wait for. A running child gives 0 and an ended one not
// yet collected gives its pid, so both count as not reaped; in the second case this call collects
// it itself, and asking again would give true.
bool IsReaped(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// The files in the folder and the folders in it.
size_t FilesIn(const std::string &szFolder) {
    // Folders are walked but not counted, so an empty rendering folder left in place still gives
    // 0.
    size_t ui = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(szFolder))
        ui += entry.is_regular_file();
    return ui;
}

// The syslog lines written while it lives.
class CSyslogLines {
public:
    // The calls handed to syslog capture nothing and find the vector through the static pointer,
    // so it is set before they are installed. For the same reason only one such object may live at
    // a time.
    CSyslogLines() {
        s_pvsz = &m_vsz;
        SetSyslogCalls({[](int) {}, [](const char *, int, int) {},
                        [](int, const char *, const char *cszText) { s_pvsz->push_back(cszText); }});
    }
    // The reverse order of the constructor: the calls go first, so none can run with a null
    // pointer.
    ~CSyslogLines() {
        ResetSyslogCalls();
        s_pvsz = nullptr;
    }
    // A copy would reset the calls on its destruction while the first object still relies on them.
    CSyslogLines(const CSyslogLines &) = delete;
    CSyslogLines &operator=(const CSyslogLines &) = delete;
    const std::vector<std::string> &Lines() const { return m_vsz; }

private:
    static std::vector<std::string> *s_pvsz;
    std::vector<std::string> m_vsz;
};
std::vector<std::string> *CSyslogLines::s_pvsz = nullptr;

} // namespace

TEST(RunPython, WritesTheBootstrapScriptToAPrivateFile) {
    CRenderPaths paths(NTest::Python3());
    CRunPython python;
    // The protocol of the child: a 4-byte length in native byte order, then that many bytes of
    // code, so "x = 1" is sent as 5 and five bytes. The bare except also catches SystemExit, so a
    // block calling sys.exit fails but the child lives on.
    const std::string szExpected = "import sys, struct\n"
                                   "while True:\n"
                                   "    try:\n"
                                   "        len_buf = sys.stdin.buffer.read(4)\n"
                                   "        len = struct.unpack('I', len_buf)[0]\n"
                                   "        cmd = sys.stdin.buffer.read(len)\n"
                                   "        exec(cmd)\n"
                                   "        print('DONE: OK')\n"
                                   "    except:\n"
                                   "        print('DONE: FAIL')\n";
    EXPECT_EQ(szExpected.size(), 253u);
    EXPECT_EQ(NTest::ReadFile(python.GetScriptPath()), szExpected);
    // In the process's rendering folder, which python3 searches for modules first.
    const std::string szFolder = NRenderFolder::Path();
    EXPECT_EQ(szFolder.rfind(paths.TempFolder() + "/orv-render-" + std::to_string(getpid()) + "-", 0), 0u)
        << szFolder;
    // Keeps the leading slash, so the name can be compared with the pattern as it stands.
    const std::string szName = python.GetScriptPath().substr(szFolder.size());
    EXPECT_EQ(szName.size(), std::string("/orv-run-pythonXXXXXX.py").size()) << szName;
    EXPECT_EQ(szName.rfind("/orv-run-python", 0), 0u) << szName;
    // The same length with another text: the six X were replaced by a unique part.
    EXPECT_NE(szName, "/orv-run-pythonXXXXXX.py");
    struct stat st;
    ASSERT_EQ(stat(python.GetScriptPath().c_str(), &st), 0);
    // Readable and writable by the owner alone; the folder below also needs the execute bit, to be
    // entered.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(szFolder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Python puts the folder of the started script first in its search path. The path goes through
    // StringLiteral so that it is a valid Python string whatever characters it holds.
    EXPECT_TRUE(python.Execute("import sys\nassert sys.path[0] == " + NPython::StringLiteral(szFolder) +
                               ", sys.path"));
}

TEST(RunPython, AnswersEachBlock) {
    CRenderPaths paths(NTest::Python3());
    // 1 << 20 is 1048576, the count the long block asserts, so a block cut short on the way would
    // fail.
    const std::string szLong(1 << 20, 'a'); // far beyond a pipe's buffer
    // Output of a block shares the stream with the answer. After writing 'partial' without a line
    // end the child sends "partialDONE: OK", so the answer has to be recognised at the end of a
    // line, too.
    const struct {
        const char *cszCase;
        std::string szBlock;
        bool fOk;
    } acCases[] = {
        {"empty block", "", true},
        {"statement", "x = 1", true},
        {"prints lines first", "print('one')\nprint('two')", true},
        {"prints without a line end", "import sys\nsys.stdout.write('partial')", true},
        {"prints a long unfinished line", "import sys\nsys.stdout.write('z' * 100000)", true},
        {"text beyond ASCII", "s = 'cm\xc2\xb3'\nassert s.encode('utf-8') == b'cm\\xc2\\xb3'", true},
        {"long block", "s = '" + szLong + "'\nassert s.count('a') == 1048576", true},
        {"raises", "raise ValueError('no')", false},
        {"syntax error", "this is not python", false},
        {"asks to exit", "import sys\nsys.exit(3)", false},
        {"prints then raises", "print('half')\nraise KeyError(1)", false},
        {"after all of them", "x = 2", true},
    };
    // One child serves all cases in order, so the last one shows that failed blocks and left-over
    // output do not disturb a later answer.
    CRunPython python;
    for (const auto &c : acCases)
        EXPECT_EQ(python.Execute(c.szBlock), c.fOk) << c.cszCase;
    EXPECT_TRUE(python.IsUsable());
}

TEST(RunPython, KeepsNamesFromBlockToBlock) {
    CRenderPaths paths(NTest::Python3());
    CRunPython python;
    EXPECT_TRUE(python.Execute("x = 41"));
    EXPECT_TRUE(python.Execute("assert x == 41\nx += 1"));
    // Fails, but the assignment before the raise has taken effect: there is no rollback, and the
    // next block finds y.
    EXPECT_FALSE(python.Execute("y = x\nraise RuntimeError()"));
    EXPECT_TRUE(python.Execute("assert x == 42 and y == 42"));
    // The blocks run in the script's namespace, where len is the length of the running block.
    EXPECT_TRUE(python.Execute("assert len == 16"));
    EXPECT_FALSE(python.Execute("assert z == 1"));
}

// The three cases meet the dead child at different points: when the block is written, around the
// write, or while waiting for the answer. All have to end in a plain false, with the child
// collected and the object unusable from then on.
TEST(RunPython, AChildThatEndedFailsTheCallAtOnce) {
    enum EEnd { ceGoneBeforeTheCall, ceKilledJustBefore, ceEndsInsideTheBlock };
    const struct {
        const char *cszCase;
        EEnd eEnd;
    } acCases[] = {
        {"killed and gone before the call", ceGoneBeforeTheCall},
        {"killed just before the call", ceKilledJustBefore},
        {"ends inside the block", ceEndsInsideTheBlock},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        // In a child of the test with SIGPIPE at its default, which would end it on a write to the
        // dead child; the time-out stands for "at once".
        NTest::RunIsolated(
            [&] {
                signal(SIGPIPE, SIG_DFL);
                CRenderPaths paths(NTest::Python3());
                CRunPython python;
                ASSERT_TRUE(python.Execute("x = 1"));
                const pid_t pid = python.GetPid();
                std::string szBlock = "x = 2";
                if (c.eEnd == ceEndsInsideTheBlock) {
                    // os._exit ends the process at once, past the script's except clause, so no
                    // answer is sent; sys.exit would merely fail the block.
                    szBlock = "import os\nos._exit(0)";
                } else {
                    kill(pid, SIGKILL);
                    // Without this wait the signal may still be on its way when the block is
                    // written, which is the second case.
                    if (c.eEnd == ceGoneBeforeTheCall)
                        WaitEnded(pid); // its pipes are closed now
                }
                EXPECT_FALSE(python.Execute(szBlock));
                EXPECT_FALSE(python.IsUsable());
                EXPECT_TRUE(IsReaped(pid));
                // An owned child is not replaced: the object goes on failing, unlike the shared
                // child in the next test.
                EXPECT_FALSE(python.Execute("x = 3"));
            },
            20000);
    }
}

// A shared child that ended between two calls costs no block: the next one runs on a new child,
// whether the child was gone when the call came or went just before the block reached it.
TEST(RunPython, TheSharedChildIsStartedAgainWhenItEnded) {
    for (const bool fGoneBefore : {true, false}) {
        SCOPED_TRACE(fGoneBefore ? "ended before the call" : "killed just before the call");
        NTest::RunIsolated([&] {
            signal(SIGPIPE, SIG_DFL);
            CRenderPaths paths(NTest::Python3());
            // Asking for the pid runs a block on the shared child, so this also starts it.
            const pid_t pidFirst = paths.SharedChildPid();
            ASSERT_GT(pidFirst, 0);
            ASSERT_TRUE(CRunPython::Run("x = 1"));
            kill(pidFirst, SIGKILL);
            if (fGoneBefore)
                WaitEnded(pidFirst);
            const pid_t pidNext = paths.SharedChildPid();
            EXPECT_GT(pidNext, 0) << "the block ran";
            EXPECT_NE(pidNext, pidFirst);
            // A bare name is enough: x is undefined in the new child, which raises and so fails
            // the block.
            EXPECT_FALSE(CRunPython::Run("x")) << "a new child knows no names of the old one";
            EXPECT_TRUE(IsReaped(pidFirst));
        });
    }
}

// A child that gives no answer, running for ever or stopped, is killed when the block's time limit
// has passed, which syslog tells; the call fails and the next block runs on a new child. The test
// clock passes the waits, so the test waits for nothing.
TEST(RunPython, AChildWithoutAnswerIsKilledAtTheTimeLimit) {
    for (const bool fStopped : {false, true}) {
        SCOPED_TRACE(fStopped ? "stopped" : "runs for ever");
        NTest::RunIsolated([&] {
            CRenderPaths paths(NTest::Python3());
            // Taken before the stop, as a stopped child could not answer the question.
            const pid_t pidHung = paths.SharedChildPid();
            ASSERT_GT(pidHung, 0);
            if (fStopped)
                kill(pidHung, SIGSTOP);
            // Set after the child was started and still valid for it: the limit counts for the
            // block, not for the start.
            CRunPython::SetTimeLimit(CTimeInterval::Sec(20u));
            CSyslogLines syslog;
            {
                CTimeTestClock clock(1000);
                // Waits advance the test clock instead of real time. It starts at 1000 and the
                // limit is 20 s, so it stands at 1000 + 20000 = 21000 after the call.
                clock.SetPassWaits(true);
                EXPECT_FALSE(CRunPython::Run(fStopped ? "x = 1" : "import time\ntime.sleep(1000)"));
                EXPECT_EQ(clock.Now(), 21000u);
            }
            EXPECT_TRUE(IsReaped(pidHung));
            EXPECT_EQ(syslog.Lines(), (std::vector<std::string>{"python3 child " + std::to_string(pidHung) +
                                                                " gave no answer within 20000 ms: killed"}));
            // Asked after the test clock is gone, so the new child gets real time to start and
            // answer.
            EXPECT_NE(paths.SharedChildPid(), pidHung);
        });
    }
}

// The time limit is a setting; with the real clock a hung or stopped child, a block too long for
// the pipe given to a stopped one too, fails the call once the limit has passed, not much later.
TEST(RunPython, TheTimeLimitIsASetting) {
    // The long block matters because a stopped child does not empty its pipe: the write itself
    // gets stuck, so the limit has to cover sending as well as waiting for the answer.
    enum EHang { ceSleeps, ceStopped, ceStoppedLongBlock };
    for (const EHang eHang : {ceSleeps, ceStopped, ceStoppedLongBlock}) {
        SCOPED_TRACE(eHang);
        NTest::RunIsolated(
            [&] {
                CRenderPaths paths(NTest::Python3());
                CRunPython python;
                ASSERT_TRUE(python.Execute("x = 1"));
                CRunPython::SetTimeLimit(CTimeInterval::Sec(1u));
                if (eHang != ceSleeps)
                    kill(python.GetPid(), SIGSTOP);
                const std::string szBlock = eHang == ceSleeps    ? "import time\ntime.sleep(1000)"
                                            : eHang == ceStopped ? "x = 2"
                                                                 : "s = '" + std::string(1 << 20, 'a') + "'";
                const auto start = std::chrono::steady_clock::now();
                EXPECT_FALSE(python.Execute(szBlock));
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count();
                // The lower bound shows that the limit was waited for; the upper one is wide, to
                // leave room for a slow machine.
                EXPECT_GE(ms, 1000);
                EXPECT_LT(ms, 10000);
                EXPECT_FALSE(python.IsUsable());
                EXPECT_TRUE(IsReaped(python.GetPid()));
            },
            30000);
    }
}

// The plain python3 cannot import the module and the other one can, so the result of the import
// tells which program the shared child runs. Changing back has to replace the child again: one
// left from before would still import it.
TEST(RunPython, TheSharedChildFollowsThePython3Path) {
    CRenderPaths paths(NTest::Python3());
    EXPECT_FALSE(CRunPython::Run("import orv_cpp.cpp"));
    paths.Change([](SPlatformPaths &r) { r.szPython3 = NTest::Python3WithOrvCpp(); });
    EXPECT_TRUE(CRunPython::Run("import orv_cpp.cpp as cpp"));
    paths.Change([](SPlatformPaths &r) { r.szPython3 = NTest::Python3(); });
    EXPECT_FALSE(CRunPython::Run("import orv_cpp.cpp"));
}

TEST(RunPython, DestroyingTheOwnerEndsTheChildAndRemovesItsScript) {
    CRenderPaths paths(NTest::Python3());
    // Declared outside the block, as the object that knows pid and script path is gone when they
    // are checked.
    pid_t pid;
    std::string szScript;
    {
        CRunPython python;
        ASSERT_TRUE(python.Execute("x = 1"));
        pid = python.GetPid();
        szScript = python.GetScriptPath();
        ASSERT_EQ(access(szScript.c_str(), F_OK), 0);
    }
    EXPECT_TRUE(IsReaped(pid));
    // Signal 0 is not delivered and just asks whether the process exists.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_NE(access(szScript.c_str(), F_OK), 0);
    EXPECT_EQ(FilesIn(paths.TempFolder()), 0u);
}

// After a fork both processes hold the object, but the child belongs to the parent. In the forked
// process it counts as unusable, and destroying it there must neither end the child nor remove the
// script, which the checks after RunIsolated confirm.
TEST(RunPython, AForkedProcessLeavesItsParentsChildAlone) {
    CRenderPaths paths(NTest::Python3());
    auto pPython = std::make_unique<CRunPython>();
    ASSERT_TRUE(pPython->Execute("x = 1"));
    NTest::RunIsolated([&] {
        EXPECT_FALSE(pPython->IsUsable());
        EXPECT_FALSE(pPython->Execute("x = 2"));
        pPython.reset(); // as a static would be at the forked process's exit
    });
    EXPECT_TRUE(pPython->IsUsable());
    EXPECT_TRUE(pPython->Execute("assert x == 1"));
    EXPECT_EQ(access(pPython->GetScriptPath().c_str(), F_OK), 0);
}

// The pipes to the child are closed on exec: a program started later holds none of them.
TEST(RunPython, ProgramsStartedLaterGetNoneOfTheChildsPipes) {
    CRenderPaths paths(NTest::Python3());
    // Picks the "pipe:[number]" entries out of a listing of descriptor links. The number names the
    // pipe, so both ends, in whichever process, give the same text.
    const auto fnPipes = [](const std::string &cszListing) {
        std::set<std::string> set;
        std::istringstream is(cszListing);
        std::string sz;
        while (is >> sz)
            if (sz.rfind("pipe:[", 0) == 0)
                set.insert(sz);
        return set;
    };
    // With an error code an entry that cannot be read gives an empty string instead of an
    // exception.
    const auto fnOwnPipes = [] {
        std::string sz;
        std::error_code ec;
        for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd", ec))
            sz += std::filesystem::read_symlink(entry.path(), ec).string() + " ";
        return sz;
    };
    // Pipes the test program was started with are taken out, which leaves those opened for the
    // child.
    const std::set<std::string> setBefore = fnPipes(fnOwnPipes());
    CRunPython python;
    std::set<std::string> setChilds;
    for (const std::string &sz : fnPipes(fnOwnPipes()))
        if (!setBefore.count(sz))
            setChilds.insert(sz);
    // One pipe leads to the child and one back.
    ASSERT_EQ(setChilds.size(), 2u);
    std::string szListing;
    // $$ is the pid of the shell that popen starts, so the loop lists what that shell inherited.
    if (FILE *pipe = popen("for f in /proc/$$/fd/*; do readlink $f; done", "r")) {
        char ac[256];
        while (fgets(ac, sizeof ac, pipe))
            szListing += ac;
        pclose(pipe);
    }
    // An empty listing would let the loop below pass without checking anything.
    ASSERT_NE(szListing, "");
    for (const std::string &sz : fnPipes(szListing))
        EXPECT_EQ(setChilds.count(sz), 0u) << sz;
    EXPECT_TRUE(python.Execute("x = 1"));
}

TEST(RunPython, AFailedStartThrowsAndLeavesNothing) {
    const struct {
        const char *cszCase;
        bool fPython3Missing;
        bool fFolderMissing;
    } acCases[] = {
        {"no python3", true, false},
        {"no temporary folder", false, true},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        // New paths for each case, so a path changed in one does not carry over to the next.
        CRenderPaths paths(NTest::Python3());
        paths.Change([&](SPlatformPaths &r) {
            if (c.fPython3Missing)
                r.szPython3 = paths.Root() + "/usr/bin/python3";
            if (c.fFolderMissing)
                r.szTempFolder = paths.Root() + "/missing";
        });
        // Both ways to get a child report a failed start as an exception, while a block that fails
        // gives false.
        EXPECT_THROW(CRunPython(), boost::process::process_error);
        EXPECT_THROW(CRunPython::Run("x = 1"), boost::process::process_error);
        if (c.fPython3Missing) {
            EXPECT_EQ(FilesIn(paths.TempFolder()), 0u);
        }
    }
}
