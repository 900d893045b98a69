// A hardware process that stalls (stopped with SIGSTOP) while an analysis sends it its fill: the
// user's cancel ends the analysis all the same, its close of every valve going straight to the
// board; once the hardware process goes on, the fill it then takes up opens nothing, and the
// board's pressure stays where the end left it.
#include "analysisrun.h"
#include "boardprogramsuite.h"
#include "children.h"
#include "operations/udpclientfunctions.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using NTest::WaitFor;

// The fields of /proc/pid/stat from the state on (state, parent, ...); empty when it is gone.
std::vector<std::string> StatFields(pid_t pid) {
    const std::string csz = NTest::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t uiName = csz.rfind(')');
    std::vector<std::string> v;
    if (uiName == std::string::npos)
        return v;
    std::istringstream is(csz.substr(uiName + 1));
    for (std::string sz; is >> sz;)
        v.push_back(sz);
    return v;
}

// The hardware process: of the main process's children, the first started after the hardware
// interface's process (the hardware process object starts the two a second apart). -1 if none.
pid_t HardwareProcessPid(CBoardProgram &rRig) {
    constexpr size_t cuiParent = 1, cuiStartTime = 19;
    // Started later: a later start time, or the same tick and a higher pid.
    using TStart = std::pair<unsigned long long, pid_t>;
    const auto StartOf = [&](pid_t pid, TStart &r) {
        const std::vector<std::string> cv = StatFields(pid);
        if (cv.size() <= cuiStartTime)
            return false;
        r = {std::stoull(cv[cuiStartTime]), pid};
        return cv[cuiParent] == std::to_string(rRig.Program().Pid());
    };
    TStart sInterface, sFound{0, -1};
    if (!StartOf(rRig.InterfacePid(), sInterface))
        return -1;
    for (const pid_t pid : rRig.Program().Process().GroupPids()) {
        TStart s;
        if (StartOf(pid, s) && s > sInterface && (sFound.second < 0 || s < sFound))
            sFound = s;
    }
    return sFound.second;
}

} // namespace

class FixedPortSlowProgramLateHWProcess : public TBoardProgramSuite<FixedPortSlowProgramLateHWProcess> {
public:
    static std::vector<std::string> WebArgs() { return {}; }
};

TEST_F(FixedPortSlowProgramLateHWProcess, AFillTakenUpAfterTheAnalysisEndedOpensNothing) {
    const pid_t pidHW = HardwareProcessPid(Rig());
    ASSERT_GT(pidHW, 0);
    // A manual current of 0 A: the analysis does not wait for a stable block.
    UDPSetTempControl(0.0f, 0);
    constexpr uint32_t cuiAnlID = 4601;
    UDPStartAnalysis(NLauncher::ShortAnalysis(cuiAnlID, 1));
    NTest::CBoardEmulator &rBoard = Rig().Board();
    // P0 is measured with the chambers open to the transducer and the vent closed, set by the
    // operation itself; the fill follows.
    ASSERT_TRUE(WaitFor(
        [&] { return rBoard.Outputs().iValveMask == (ciBoardSample | ciBoardReference | ciBoardExpansion); },
        120000));
    NTest::CStoppedProcess stalled(pidHW);
    ASSERT_TRUE(stalled.IsStopped());
    ASSERT_TRUE(WaitFor(UDPHWIsOperationActive, 120000)) << "no fill sent";

    const SMoment cCancel = Moment(Rig().Web());
    UDPCancelOperation();
    const std::vector<NTest::SWebPost> cvEnd = Rig().Web().WaitForPosts("/rest/anldone/", 1, 120000);
    ASSERT_EQ(cvEnd.size(), 1u) << "no end while the hardware process stalls";
    printf("The end came %.1f s after the cancel.\n", cvEnd[0].dTime - cCancel.dEpoch);
    EXPECT_EQ(NLauncher::EndState(cvEnd[0].szBody, cuiAnlID), "X");
    const SMoment cEnd = Moment(Rig().Web());
    const double cdPressure = rBoard.Outputs().dPressure;
    // The hardware process takes up what waits in its pipe at once.
    stalled.Continue();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    EXPECT_EQ(BoardOpeningMasks(rBoard, cEnd.dMs), std::vector<int>()) << "a valve opened after the end";
    const NTest::SBoardOutputs cNow = rBoard.Outputs();
    printf("The transducer read %.2f psia at the end and %.2f psia 5 s later.\n", cdPressure, cNow.dPressure);
    EXPECT_EQ(cNow.iValveMask, 0);
    EXPECT_LT(cNow.dPressure, cdPressure + 0.5);
}
