// The leak test and the script operation through the operation process: both children forked on
// the scripted instrument under the test clock, each end reported to the stand-in web application
// on "/rest/otheroper_done/" with its letter. Questions are answered by the stand-in through the
// UDP request server; scripts run with Debian's python3 from the temporary scripts folder.
#include "children.h"
#include "hwtestsupport.h"
#include "linux/filedesc.h"
#include "operationrig.h"
#include "operations/operprocess.h"
#include "udppeer.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace NOperation;

namespace {

const char *const cszOtherDone = "/rest/otheroper_done/";

template <class F> bool WaitFor(F fcn) {
    for (int i = 0; i < 4000; ++i) {
        if (fcn())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool Exists(const std::string &cszPath) {
    struct stat s;
    return stat(cszPath.c_str(), &s) == 0;
}

// Reads 37 psia during the leak test's first timed step (its vent): the overrange guard fails it.
class COverrangeInTheVentPort : public NTest::CFakeHWPort {
public:
    COverrangeInTheVentPort() {
        ScriptPressure([this](const CFakeHWPort &) { return m_nTimed == 1 ? 37.0f : PlantPressure(); });
    }
    void SetValvesAndWaitTime(const TValveVector &cvPreOpen, CTimeInterval waitTime,
                              const TValveVector &cvPostOpen) override {
        ++m_nTimed;
        CFakeHWPort::SetValvesAndWaitTime(cvPreOpen, waitTime, cvPostOpen);
    }

private:
    int m_nTimed = 0;
};

// The operation and idle processes on port TPort, with the UDP request server for the
// stand-in's answers. Each pass of the operation process's waits moves the clock on by 10 ms, as
// the status recorder does: a script's run then moves the scripted plant on by seconds, not hours.
template <class TPort> struct TOtherOperations {
    explicit TOtherOperations(const std::vector<std::string> &vszAnswers = {})
        : iUdpPort(NTest::FreeUdpPort()), rig(NTest::AnswerArgs(iUdpPort, vszAnswers)), oper(port, nullptr) {
        port.SetLastP0(14.7f);
        rig.Paths().Change([](SPlatformPaths &r) { r.szPython3 = "/usr/bin/python3"; });
        port.OnLEDState([this](CHWProcess::ELEDState eState) {
            rig.Clock().SetPassWaits(eState != CHWProcess::ceLEDWaitingForUser);
        });
        WriteAll(m_pass.fdWrite.Get(), "p", 1);
        oper.GetProcess().Wait().AddReadEventHandler(
            m_pass.fdRead.Get(), [this] { rig.Clock().Advance(CTimeInterval::MilliSec(10u)); });
    }
    void Start() {
        rig.ServeAnswers(iUdpPort);
        oper.Start();
        pOperation = std::make_unique<NTest::CChildGuard>(oper.GetProcess().PID());
        pIdle = std::make_unique<NTest::CChildGuard>(oper.GetIdleProcess().PID());
    }
    // The start handler finds the idle process stopped (its 1800 waits pass at once otherwise).
    bool StopIdleProcess() {
        if (!WaitFor([this] { return oper.GetStatus().eIdleOperation == ceIdleRun; }))
            return false;
        oper.EnableIdleOps(false);
        return WaitFor([this] {
            const SStatus c = oper.GetStatus();
            return c.eOperation == ceIdle && c.eIdleOperation == ceIdleDisabled;
        });
    }
    // The body of the nth end post.
    std::string Done(size_t n) {
        const std::vector<NTest::SWebPost> v = rig.Web().WaitForPosts(cszOtherDone, n, 30000);
        return v.size() >= n ? v[n - 1].szBody : "";
    }
    // Whether a log entry begins with cszStart.
    bool Logged(const std::string &cszStart) {
        for (const std::string &c : NTest::LogEntries(rig.Web()))
            if (c.rfind(cszStart, 0) == 0)
                return true;
        return false;
    }
    std::string Script(const std::string &cszName, const std::string &cszBody) {
        const std::string sz = PlatformPaths().szScriptsFolder + "/" + cszName;
        std::ofstream(sz) << "import os, sys, time\n" << cszBody;
        return sz;
    }

    int iUdpPort;
    NTest::COperationRig rig;
    TPort port;
    COperProcess oper;
    SPipe m_pass = MakePipe("the test's pass pipe");
    std::unique_ptr<NTest::CChildGuard> pOperation;
    std::unique_ptr<NTest::CChildGuard> pIdle;
};

const std::string cszQuestion = "Make sure the sample chamber is empty.";

} // namespace

// Started by request 8: passed on the plant, which does not leak, "C"; Cancel at the question
// "X"; an overrange in a timed step "E" with the overrange error. Each vents the sample chamber.
// Slow: three leak tests on the simulated plant.
TEST(SlowOperProcessOther, ALeakTestEndsCompletedCanceledOrFailed) {
    {
        TOtherOperations<NTest::CFakeHWPort> r;
        r.Start();
        ASSERT_TRUE(r.StopIdleProcess());
        r.oper.OtherOperation(7, ceOtherOpLeakTest);
        EXPECT_EQ(r.Done(1), R"({"operID":7,"state":"C"})");
        EXPECT_TRUE(r.Logged("Post: Leak Test passed. Leak rate for Sample Chamber: "));
        EXPECT_TRUE(r.Logged("action 0: Leak Test completed."));
        EXPECT_EQ(r.oper.GetStatus().eError, ceNoError);
    }
    {
        TOtherOperations<NTest::CFakeHWPort> r({cszQuestion + "=2"});
        r.Start();
        ASSERT_TRUE(r.StopIdleProcess());
        r.oper.OtherOperation(8, ceOtherOpLeakTest);
        EXPECT_EQ(r.Done(1), R"({"operID":8,"state":"X"})");
        EXPECT_TRUE(r.Logged("action 0: Leak Test canceled."));
        EXPECT_EQ(r.oper.GetStatus().eError, ceCanceled);
    }
    {
        TOtherOperations<COverrangeInTheVentPort> r;
        r.Start();
        ASSERT_TRUE(r.StopIdleProcess());
        r.oper.OtherOperation(9, ceOtherOpLeakTest);
        EXPECT_EQ(r.Done(1), R"({"operID":9,"state":"E"})");
        EXPECT_TRUE(r.Logged("action 0: Leak Test error."));
        EXPECT_EQ(r.oper.GetStatus().eError, ceOverrange);
    }
}

// Started by request 9: a script that exits 0 ends "C"; one that exits 1 posts its error output
// and ends "E" with the script error; one canceled while it runs ends "X" and is gone.
TEST(OperProcessOther, AScriptEndsCompletedFailedOrCanceled) {
    TOtherOperations<NTest::CFakeHWPort> r;
    const std::string szPidFile = PlatformPaths().szTempFolder + "/pid";
    const std::string szOK = r.Script("ok.py", "sys.stderr.write('fine\\n')\n");
    const std::string szBoom = r.Script("boom.py", "sys.stderr.write('boom\\n')\nsys.exit(1)\n");
    const std::string szLong =
        r.Script("long.py", "open('" + szPidFile + ".new', 'w').write(str(os.getpid()))\n" + "os.rename('" +
                                szPidFile + ".new', '" + szPidFile + "')\ntime.sleep(60)\n");
    r.Start();

    ASSERT_TRUE(r.StopIdleProcess());
    r.oper.ScriptOperation(11, szOK);
    EXPECT_EQ(r.Done(1), R"({"operID":11,"state":"C"})");
    EXPECT_TRUE(r.Logged("action 0: Script completed."));
    EXPECT_TRUE(r.rig.Web().Posts("/rest/scripts/start/set_error/").empty());

    ASSERT_TRUE(r.StopIdleProcess());
    r.oper.ScriptOperation(12, szBoom);
    EXPECT_EQ(r.Done(2), R"({"operID":12,"state":"E"})");
    const std::vector<NTest::SWebPost> v = r.rig.Web().Posts("/rest/scripts/start/set_error/");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].szBody, R"({"error":"boom\n"})");
    EXPECT_EQ(r.oper.GetStatus().eError, ceScriptError);

    ASSERT_TRUE(r.StopIdleProcess());
    r.oper.ScriptOperation(13, szLong);
    ASSERT_TRUE(WaitFor([&] { return Exists(szPidFile); }));
    pid_t pidScript = 0;
    std::ifstream(szPidFile) >> pidScript;
    r.oper.Cancel(true);
    EXPECT_EQ(r.Done(3), R"({"operID":13,"state":"X"})");
    EXPECT_TRUE(r.Logged("action 0: Script canceled."));
    EXPECT_EQ(r.oper.GetStatus().eError, ceCanceled);
    ASSERT_GT(pidScript, 0);
    EXPECT_FALSE(Exists("/proc/" + std::to_string(pidScript)));
}

// An interpreter that cannot be started: the operation ends "E" with the script error.
TEST(OperProcessOther, AScriptWhoseInterpreterCannotStartEndsFailed) {
    TOtherOperations<NTest::CFakeHWPort> r;
    r.rig.Paths().Change(
        [&](SPlatformPaths &rp) { rp.szPython3 = r.rig.Paths().Root() + "/usr/bin/python3"; });
    const std::string szOK = r.Script("ok.py", "");
    r.Start();
    ASSERT_TRUE(r.StopIdleProcess());
    r.oper.ScriptOperation(14, szOK);
    EXPECT_EQ(r.Done(1), R"({"operID":14,"state":"E"})");
    EXPECT_EQ(r.oper.GetStatus().eError, ceScriptError);
    EXPECT_TRUE(r.rig.Web().Posts("/rest/scripts/start/set_error/").empty());
}
