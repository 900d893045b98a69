// The script operation with Debian's python3 running small scripts from a temporary scripts
// folder, on the scripted instrument under the test clock; failed scripts post to the stand-in
// web application.
#include "operations/hwoperation.h"

#include "children.h"
#include "hwtestsupport.h"
#include "linux/filedesc.h"
#include "operationrig.h"
#include "operations/operexceptions.h"
#include "operations/scriptfiles.h"
#include "statusrecorder.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

using namespace NOperation;

namespace {

const char *const cszSetError = "/rest/scripts/start/set_error/";
const std::string cszSampleVent = "SetValves open {sample, reference, expansion, vent} close {}";

void WriteFile(const std::string &cszPath, const std::string &cszText) {
    std::ofstream(cszPath, std::ios::binary) << cszText;
}

bool Exists(const std::string &cszPath) {
    struct stat s;
    return lstat(cszPath.c_str(), &s) == 0;
}

// The state letter of a process ('Z' for a zombie); 0 when there is no such process.
char ProcessState(pid_t pid) {
    const std::string sz = NTest::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t ui = sz.rfind(") ");
    return ui == std::string::npos || ui + 2 >= sz.size() ? 0 : sz[ui + 2];
}

// The children of this process that have ended and are not reaped.
std::vector<pid_t> Zombies() {
    std::vector<pid_t> v;
    for (const auto &c : std::filesystem::directory_iterator("/proc")) {
        const std::string szName = c.path().filename();
        if (szName.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Any process of the machine can end while its file is read: that read fails (ESRCH),
        // which a filebuf read through an iterator would throw; ReadFile gives what it got.
        const std::string sz = NTest::ReadFile(c.path() / "stat");
        const size_t ui = sz.rfind(") ");
        if (ui == std::string::npos)
            continue;
        std::istringstream is(sz.substr(ui + 2));
        char chState = 0;
        pid_t pidParent = 0;
        is >> chState >> pidParent;
        if (chState == 'Z' && pidParent == getpid())
            v.push_back(std::stoi(szName));
    }
    return v;
}

// A rig whose scripts folder is the temporary tree's and whose python3 is Debian's.
struct SScriptRig {
    SScriptRig() {
        rig.Paths().Change([](SPlatformPaths &r) { r.szPython3 = "/usr/bin/python3"; });
    }
    const std::string &Folder() const { return PlatformPaths().szScriptsFolder; }
    const std::string &Temp() const { return PlatformPaths().szTempFolder; }
    // A script in the scripts folder; its path.
    std::string Script(const std::string &cszName, const std::string &cszBody) {
        const std::string sz = Folder() + "/" + cszName;
        WriteFile(sz, "import os, signal, sys, time\n" + cszBody);
        return sz;
    }
    // How the operation ended: "" normally, "cancel", "error N", or "system error".
    std::string Run(const std::string &cszPath) {
        CHWOperation op(4, rig.Port(), rig.Status());
        try {
            op.ScriptOperation(CStr(cszPath));
        } catch (const cancel_exception &) {
            return "cancel";
        } catch (const error_exception &e) {
            return "error " + std::to_string(e.GetError());
        } catch (const std::system_error &) {
            return "system error";
        }
        return "";
    }
    std::vector<std::string> ErrorBodies() {
        std::vector<std::string> v;
        for (const NTest::SWebPost &c : rig.Web().Posts(cszSetError)) {
            EXPECT_TRUE(c.fJson) << c.szBody.substr(0, 200);
            v.push_back(c.szBody);
        }
        return v;
    }
    // Files of the error file's name in the temporary folder.
    std::vector<std::string> ErrorFiles() const {
        std::vector<std::string> v;
        for (const auto &c : std::filesystem::directory_iterator(Temp()))
            if (c.path().filename().string().rfind("orv-script", 0) == 0)
                v.push_back(c.path());
        return v;
    }
    bool Vented() {
        const std::vector<std::string> v = rig.Port().Calls("SetValves open");
        return v.size() >= 2 && v[v.size() - 2] == cszSampleVent && v.back() == NTest::cszAllValvesClosed;
    }
    // Script lines that write the text of the Python expression into cszPath at once.
    static std::string WriteWhole(const std::string &cszPath, const std::string &cszExpression) {
        return "open('" + cszPath + ".new', 'w').write(str(" + cszExpression + "))\n" + "os.rename('" +
               cszPath + ".new', '" + cszPath + "')\n";
    }
    // A cancel request comes once cszFile exists: a child writes into a pipe whose read handler on
    // the status process's event loop throws cancel_exception. WaitCanceler reaps the child.
    void CancelOnceExists(const std::string &cszFile) {
        m_cancel = MakePipe("the test's cancel pipe");
        const int fdRead = m_cancel.fdRead.Get();
        rig.Status().Wait().AddReadEventHandler(fdRead, [fdRead] {
            char ch;
            if (read(fdRead, &ch, 1) == 1)
                throw cancel_exception();
        });
        const int fdWrite = m_cancel.fdWrite.Get();
        m_pCanceler = std::make_unique<NTest::CChild>([cszFile, fdWrite] {
            for (int i = 0; i < 20000 && !Exists(cszFile); ++i)
                usleep(1000);
            WriteAll(fdWrite, "c", 1);
        });
    }
    void WaitCanceler() {
        if (m_pCanceler)
            m_pCanceler->Wait();
    }

    NTest::COperationRig rig;
    // Each pass of a wait moves the clock on by 10 ms: while the script runs the operation passes
    // its one-second waits again and again, which must not move the scripted plant on by hours.
    NTest::CStatusRecorder recorder{rig};

private:
    SPipe m_cancel;
    std::unique_ptr<NTest::CChild> m_pCanceler;
};

} // namespace

// The end of the operation follows the script's end: exit 0 posts nothing whatever the script
// wrote to standard error; any other end posts the error output as {"error"} and fails the
// operation. The error file is never seen in the temporary folder, during the run or after it.
// Every end runs the terminating sequence, which vents the sample chamber too.
TEST(ScriptOperation, EndsAsTheScriptEnds) {
    struct SCase {
        const char *cszName;
        std::string szBody;
        const char *cszEnd;
        std::vector<std::string> vszPosted;
        const char *cszLog;
    };
    const SCase acCases[] = {
        {"exit 0", "sys.stderr.write('warning only\\n')\n", "", {}, "action 0: Script completed."},
        {"exit 1",
         "sys.stderr.write('boom\\n')\nsys.exit(1)\n",
         "error 9",
         {R"({"error":"boom\n"})"},
         "action 0: Script error."},
        {"exit 1 silent", "sys.exit(1)\n", "error 9", {R"({"error":""})"}, "action 0: Script error."},
        {"signal",
         "sys.stderr.write('x')\nsys.stderr.flush()\nos.kill(os.getpid(), signal.SIGKILL)\n",
         "error 9",
         {R"({"error":"x"})"},
         "action 0: Script error."},
        {"exception", "raise ValueError('bad value')\n", "error 9", {}, "action 0: Script error."},
        // Bytes that are not UTF-8, and a sequence cut off at the end, become U+FFFD.
        {"not UTF-8",
         "sys.stderr.buffer.write(b'a\\xffb\\xe2\\x82')\nsys.exit(3)\n",
         "error 9",
         {"{\"error\":\"a\xef\xbf\xbd"
          "b\xef\xbf\xbd\"}"},
         "action 0: Script error."},
        // While the script runs, no file of the error file's name is in the temporary folder.
        {"no file to see",
         "import glob\nprint(glob.glob(sys.argv[0].rsplit('/', 5)[0] + '/tmp/orv-script*'), "
         "file=sys.stderr)\n"
         "sys.exit(1)\n",
         "error 9",
         {R"({"error":"[]\n"})"},
         "action 0: Script error."},
    };
    for (const SCase &rc : acCases) {
        SCOPED_TRACE(rc.cszName);
        SScriptRig r;
        EXPECT_EQ(r.Run(r.Script("s.py", rc.szBody)), rc.cszEnd);
        std::vector<std::string> vszPosted = r.ErrorBodies();
        if (std::string(rc.cszName) == "exception") {
            ASSERT_EQ(vszPosted.size(), 1u);
            EXPECT_NE(vszPosted[0].find("ValueError: bad value"), std::string::npos) << vszPosted[0];
        } else {
            EXPECT_EQ(vszPosted, rc.vszPosted);
        }
        EXPECT_EQ(NTest::LogEntries(r.rig.Web()), std::vector<std::string>{rc.cszLog});
        EXPECT_TRUE(r.Vented());
        EXPECT_EQ(StatusText(r.rig.Status().GetStatus()), "");
        EXPECT_TRUE(r.ErrorFiles().empty());
        EXPECT_TRUE(Zombies().empty());
    }
}

// 10 MiB of error output: the last 64 KiB are posted, a valid JSON body.
TEST(ScriptOperation, HugeErrorOutputPostsItsLast64KiB) {
    SScriptRig r;
    EXPECT_EQ(r.Run(r.Script("s.py", "sys.stderr.write('a' * (10 << 20) + 'END')\nsys.exit(1)\n")),
              "error 9");
    const std::vector<NTest::SWebPost> v = r.rig.Web().Posts(cszSetError);
    ASSERT_EQ(v.size(), 1u);
    ASSERT_TRUE(v[0].fJson);
    const std::string sz = v[0].Json()["error"].GetString();
    EXPECT_EQ(sz.size(), 65536u);
    EXPECT_EQ(sz.substr(sz.size() - 4), "aEND");
    EXPECT_TRUE(r.ErrorFiles().empty());
}

// The scripts folder's regular files run, by their canonical path; nothing else starts a child.
// Each script that could run writes a mark; a refused path leaves none and gets its message.
TEST(ScriptOperation, OnlyRegularFilesOfTheScriptsFolderRun) {
    SScriptRig r;
    const std::string szMark = r.Temp() + "/ran";
    const std::string szBody = "open('" + szMark + "', 'w').write(sys.argv[0])\n";
    const std::string szScript = r.Script("ok.py", szBody);
    std::filesystem::create_directories(r.Folder() + "/sub");
    const std::string szOutside = r.rig.Paths().Root() + "/outside.py";
    WriteFile(szOutside, "import sys\n" + szBody);
    symlink(szOutside.c_str(), (r.Folder() + "/out.py").c_str());
    symlink(r.rig.Paths().Root().c_str(), (r.Folder() + "/root").c_str());
    symlink(szScript.c_str(), (r.Folder() + "/in.py").c_str());
    symlink((r.Folder() + "/gone.py").c_str(), (r.Folder() + "/dangling.py").c_str());
    mkfifo((r.Folder() + "/fifo.py").c_str(), 0600);
    const std::string szNul = r.Folder() + "/ok.py" + std::string(1, '\0') + "x";
    struct SCase {
        std::string szPath;
        bool fRuns;
        const char *cszText; // "allowed", "missing" or "refused"
    };
    const SCase acCases[] = {
        {szScript, true, "allowed"},
        {r.Folder() + "/./sub/../ok.py", false, "refused"}, // ".." whatever it leads to
        {r.Folder() + "//in.py", true, "allowed"},          // a symlink inside the folder
        {"ok.py", false, "refused"},                        // relative
        {r.Folder() + "/../../../../outside.py", false, "refused"},
        {r.Folder() + "/out.py", false, "refused"}, // a symlink out of the folder
        {r.Folder() + "/root/outside.py", false, "refused"},
        {szOutside, false, "refused"},
        {r.Folder() + "/sub", false, "refused"}, // a directory
        {r.Folder(), false, "refused"},
        {r.Folder() + "/fifo.py", false, "refused"},
        {szNul, false, "refused"},
        {r.Folder() + "/missing.py", false, "missing"},
        {r.Folder() + "/dangling.py", false, "missing"},
        {"/nonexistent.py", false, "missing"},
        {"", false, "refused"},
    };
    for (const SCase &rc : acCases) {
        SCOPED_TRACE(rc.szPath);
        std::filesystem::remove(szMark);
        const size_t nBefore = NTest::LogEntries(r.rig.Web()).size();
        const std::string szEnd = r.Run(rc.szPath);
        const std::vector<std::string> v = NTest::LogEntries(r.rig.Web());
        const std::vector<std::string> vNew(v.begin() + static_cast<long>(nBefore), v.end());
        if (rc.fRuns) {
            EXPECT_EQ(szEnd, "");
            std::ifstream in(szMark);
            const std::string szArg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(szArg, std::filesystem::canonical(szScript).string());
            EXPECT_EQ(vNew, std::vector<std::string>{"action 0: Script completed."});
            continue;
        }
        EXPECT_EQ(szEnd, "error 9");
        EXPECT_FALSE(Exists(szMark));
        const std::string szShown = rc.szPath.substr(0, rc.szPath.find('\0'));
        const std::string szText = std::string(rc.cszText) == "missing"
                                       ? "Post: The script (" + szShown + ") does not exist."
                                       : "Post: The script (" + szShown + ") is not an allowed script file.";
        EXPECT_EQ(vNew, (std::vector<std::string>{szText, "action 0: Script error."}));
    }
    EXPECT_TRUE(r.ErrorBodies().empty());
    EXPECT_TRUE(Zombies().empty());
}

// Cancel while the script runs: SIGTERM, then a status each second counting from 0, and SIGKILL
// only after "6 sec." for a script that ignores SIGTERM; the script is reaped, the chambers vented.
TEST(ScriptOperation, ACancelStopsAScriptThatIgnoresSigterm) {
    SScriptRig r;
    NTest::CStatusRecorder &recorder = r.recorder;
    const std::string szPidFile = r.Temp() + "/pid";
    const std::string szScript =
        r.Script("stubborn.py", "signal.signal(signal.SIGTERM, signal.SIG_IGN)\n" +
                                    SScriptRig::WriteWhole(szPidFile, "os.getpid()") +
                                    "while True:\n    time.sleep(0.01)\n");
    // The cancel request comes once the script ignores SIGTERM.
    r.CancelOnceExists(szPidFile);
    // When each count up to 6 is shown, the script must still run (not be a zombie).
    pid_t pidScript = 0;
    std::vector<std::string> vszDeadAt;
    std::string szLast;
    recorder.OnPass([&] {
        const std::string sz = StatusText(r.rig.Status().GetStatus());
        if (sz == szLast || sz.rfind("Waiting for Python to cancel ", 0) != 0)
            return;
        szLast = sz;
        if (pidScript == 0) {
            std::ifstream in(szPidFile);
            in >> pidScript;
        }
        const int iCount = std::stoi(sz.substr(sz.rfind(' ', sz.size() - 6) + 1));
        const char chState = ProcessState(pidScript);
        if (iCount <= 6 && (chState == 0 || chState == 'Z'))
            vszDeadAt.push_back(sz);
    });
    EXPECT_EQ(r.Run(szScript), "cancel");
    r.WaitCanceler();
    const std::vector<std::string> vszCounts = recorder.Texts("Waiting for Python to cancel ");
    ASSERT_GE(vszCounts.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(vszCounts[i], "Waiting for Python to cancel " + std::to_string(i) + " sec.");
    EXPECT_TRUE(vszDeadAt.empty()) << ::testing::PrintToString(vszDeadAt);
    ASSERT_GT(pidScript, 0);
    EXPECT_EQ(ProcessState(pidScript), 0);
    EXPECT_TRUE(Zombies().empty());
    EXPECT_EQ(NTest::LogEntries(r.rig.Web()), std::vector<std::string>{"action 0: Script canceled."});
    EXPECT_TRUE(r.ErrorBodies().empty());
    EXPECT_TRUE(r.ErrorFiles().empty());
    EXPECT_TRUE(r.Vented());
    EXPECT_EQ(StatusText(r.rig.Status().GetStatus()), "");
}

// The processes a script starts end with it: on a cancel (the whole group gets SIGTERM), and when
// the script ends and leaves them running (the rest of its group is killed).
TEST(ScriptOperation, NoProcessOfTheScriptOutlivesTheOperation) {
    for (const bool fCancel : {true, false}) {
        SCOPED_TRACE(fCancel ? "cancel" : "end");
        SScriptRig r;
        const std::string szPidFile = r.Temp() + "/pid";
        // The grandchild ignores SIGTERM as a careless child would not: only SIGKILL ends it.
        const std::string szScript =
            r.Script("spawner.py",
                     "import subprocess\n"
                     "p = subprocess.Popen(['/bin/sh', '-c', 'trap \"\" TERM; sleep 9717 & wait'])\n" +
                         SScriptRig::WriteWhole(szPidFile, "p.pid") + (fCancel ? "time.sleep(9717)\n" : ""));
        if (fCancel)
            r.CancelOnceExists(szPidFile);
        EXPECT_EQ(r.Run(szScript), fCancel ? "cancel" : "");
        r.WaitCanceler();
        pid_t pidShell = 0;
        std::ifstream(szPidFile) >> pidShell;
        ASSERT_GT(pidShell, 0);
        // Orphans are reaped by whoever adopts them: wait until they are gone.
        bool fGone = false;
        for (int i = 0; i < 500 && !fGone; ++i) {
            const char chState = ProcessState(pidShell); // a zombie left to whoever adopted it is gone too
            fGone = (chState == 0 || chState == 'Z') && NTest::ProcessesWithCommandLine("9717").empty();
            usleep(10000);
        }
        EXPECT_TRUE(fGone) << ::testing::PrintToString(NTest::ProcessesWithCommandLine("9717"));
        EXPECT_TRUE(Zombies().empty());
    }
}

// A script that asked to skip the terminating sequence (fNeedsTermination cleared, as request 29
// does) leaves the valves as they are when it ends well. One that fails has every valve closed
// before its error goes out, as the end of a failed operation closes them anyway.
TEST(ScriptOperation, NoTerminationWhenTheScriptSkipsIt) {
    for (const char *csz : {"", "sys.exit(1)\n"}) {
        SScriptRig r;
        r.rig.Status().GetData().fNeedsTermination = false;
        r.Run(r.Script("s.py", csz));
        EXPECT_TRUE(r.rig.Port().Calls("SetValvesAndWaitTime").empty()) << csz;
        EXPECT_EQ(r.rig.Port().Calls("SetValves "),
                  *csz ? std::vector<std::string>{NTest::cszAllValvesClosed} : std::vector<std::string>{})
            << csz;
    }
}

// An interpreter that cannot be started is a system error: nothing is posted or logged, no child
// is left, no error file.
TEST(ScriptOperation, AnInterpreterThatCannotStartIsASystemError) {
    for (const char *cszPython : {"/usr/bin/python3", ""}) {
        SScriptRig r;
        const std::string szPython = *cszPython ? r.rig.Paths().Root() + cszPython
                                                : PlatformPaths().szScriptsFolder; // missing; a folder
        r.rig.Paths().Change([&](SPlatformPaths &rp) { rp.szPython3 = szPython; });
        EXPECT_EQ(r.Run(r.Script("s.py", "")), "system error") << szPython;
        EXPECT_TRUE(NTest::LogEntries(r.rig.Web()).empty());
        EXPECT_TRUE(r.ErrorBodies().empty());
        EXPECT_TRUE(r.ErrorFiles().empty());
        EXPECT_TRUE(Zombies().empty());
        EXPECT_TRUE(r.rig.Port().Calls().empty());
    }
}

// The error text read back: whole up to 64 KiB; beyond, the last 64 KiB from the first character
// boundary, so a character cut by the limit is left out whole; bad bytes become U+FFFD.
TEST(ScriptErrorText, LastSixtyFourKiBFromACharacterBoundary) {
    const std::string szEuro = "\xe2\x82\xac";
    const std::string szFffd = "\xef\xbf\xbd";
    const std::string szLimit(65536, 'b');
    struct SCase {
        const char *cszName;
        std::string szOutput;
        std::string szText;
    };
    const SCase acCases[] = {
        {"empty", "", ""},
        {"at the limit", szLimit, szLimit},
        {"one beyond", "a" + szLimit, szLimit},
        {"a character across the cut", "a" + szEuro + std::string(65534, 'b'), std::string(65534, 'b')},
        {"a character just inside", "aaa" + szEuro + std::string(65533, 'b'),
         szEuro + std::string(65533, 'b')},
        {"a bad byte in the tail", "aaaa\xff" + std::string(65535, 'b'), szFffd + std::string(65535, 'b')},
        {"bad bytes before the cut", std::string(4, '\x80') + szLimit, szLimit},
        {"a cut-off sequence at the end", "x\xe2\x82", "x" + szFffd},
    };
    NTest::CTempDir dir;
    for (const SCase &rc : acCases) {
        SCOPED_TRACE(rc.cszName);
        const std::string szFile = dir.File("out");
        WriteFile(szFile, rc.szOutput);
        const int fd = open(szFile.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(ReadScriptErrorText(fd), rc.szText);
        close(fd);
    }
}
