// The hardware operation object's building blocks and service operations on the scripted
// instrument, on the test clock: valve sequences, status texts, logs and posts, time limits, the
// wait for Next and a cancel.
#include "operations/hwoperation.h"

#include "hwtestsupport.h"
#include "operationrig.h"
#include "operations/operexceptions.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace NOperation;
using NTest::CFakeHWPort;

namespace {

// The status texts as the port's calls saw them, each change once.
struct SStatusWatch {
    std::vector<std::string> vsz;
    explicit SStatusWatch(NTest::COperationRig &rRig) {
        rRig.Port().OnCall([this, &rRig] {
            const std::string sz = StatusText(rRig.Status().GetStatus());
            if (vsz.empty() || vsz.back() != sz)
                vsz.push_back(sz);
        });
    }
    bool Saw(const std::string &csz) const { return std::find(vsz.begin(), vsz.end(), csz) != vsz.end(); }
};

// The texts of the calls from the first that begins with cszFrom on.
std::vector<std::string> CallsFrom(const CFakeHWPort &cPort, const std::string &cszFrom,
                                   const std::vector<std::string> &vszOf) {
    std::vector<std::string> v;
    for (const CFakeHWPort::SCall &c : cPort.Trace()) {
        if (v.empty() && c.szText.rfind(cszFrom, 0) != 0)
            continue;
        for (const std::string &csz : vszOf)
            if (c.szText.rfind(csz, 0) == 0) {
                v.push_back(c.szText);
                break;
            }
    }
    return v;
}

// Runs fcn, which must throw E; false when it throws nothing or something else.
template <class E, class F> bool Throws(F fcn) {
    try {
        fcn();
    } catch (const E &) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}

const std::vector<std::string> cvszValveCalls = {"SetValves", "CancelSetValvesAndWait", "step ended",
                                                 "SetLEDState"};

} // namespace

// Three readings in a row above 36.7 psia fail the operation with the reading; one at or below
// the limit starts the count again.
TEST(HWOperation, OverrangeGuardNeedsThreeReadingsInARowAbove367) {
    struct SCase {
        std::vector<float> vflReadings;
        int iRaisedAt; // 1-based reading that raised, 0 none
        const char *cszText;
    };
    const SCase acCases[] = {
        {{36.8f, 36.9f, 36.7f, 36.8f, 36.9f}, 0, ""},
        {{36.8f, 36.8f, 36.71f}, 3, "Post: Pressure overrange (36.710 psia) detected. Operation canceled."},
        {{40.0f, 36.7f, 37.0f, 37.0f, 37.5f},
         5,
         "Post: Pressure overrange (37.500 psia) detected. Operation canceled."},
        // A reading that is not a number is a hardware fault: at once.
        {{30.0f, std::numeric_limits<float>::quiet_NaN(), 30.0f},
         2,
         "Post: Pressure reading is not a number. Operation canceled."},
    };
    for (const SCase &rc : acCases) {
        NTest::COperationRig rig;
        rig.Port().ScriptPressures(rc.vflReadings);
        CHWOperation op(1, rig.Port(), rig.Status());
        int iRaisedAt = 0;
        for (size_t i = 0; i < rc.vflReadings.size() && iRaisedAt == 0; ++i)
            try {
                op.CheckPressureOutOfRange();
            } catch (const error_exception &e) {
                EXPECT_EQ(e.GetError(), ceOverrange);
                iRaisedAt = static_cast<int>(i) + 1;
            }
        EXPECT_EQ(iRaisedAt, rc.iRaisedAt) << rc.vflReadings.size();
        EXPECT_EQ(rig.Port().ValveTrace().empty(), rc.iRaisedAt == 0)
            << "every valve closed before it is told";
        EXPECT_EQ(rig.ToldEntries(rc.iRaisedAt ? 1 : 0),
                  rc.iRaisedAt ? std::vector<std::string>{rc.cszText} : std::vector<std::string>{});
    }
}

// With a hardware error the terminating sequence only stops the running step: it is back within a
// second and moves no valve. Without one it closes every valve and vents for 5 s, through the
// sample chamber too when asked, and leaves every valve closed.
TEST(HWOperation, TerminateVentsUnlessTheHardwareHasAnError) {
    struct SCase {
        bool fHWError;
        bool fVentSample;
        std::vector<std::string> vszValveCalls;
    };
    const std::string cszClose =
        "SetValves open {} close {inlet, sample, reference, expansion, vent, vacuum}";
    const SCase acCases[] = {
        {true, true, {"CancelSetValvesAndWait"}},
        {false,
         false,
         {"CancelSetValvesAndWait", "SetLEDState 1", cszClose, "SetValves open {reference, vent} close {}",
          cszClose}},
        {false,
         true,
         {"CancelSetValvesAndWait", "SetLEDState 1", cszClose,
          "SetValves open {sample, reference, expansion, vent} close {}", cszClose}},
    };
    for (const SCase &rc : acCases) {
        NTest::COperationRig rig;
        rig.Port().State().fIsHardwareError = rc.fHWError;
        SStatusWatch watch(rig);
        rig.Port().SetValvesAndWaitTime({ceInletValve}, CTimeInterval::Sec(60u), {});
        CHWOperation op(1, rig.Port(), rig.Status());
        op.Terminate(rc.fVentSample);
        EXPECT_EQ(CallsFrom(rig.Port(), "CancelSetValvesAndWait", cvszValveCalls), rc.vszValveCalls)
            << rc.fHWError << rc.fVentSample;
        EXPECT_TRUE(rig.Status().GetStatus().fIsTerminating);
        if (rc.fHWError) {
            EXPECT_LE(rig.Port().Now(), 1000u);
            EXPECT_TRUE(watch.vsz.size() <= 1);
        } else {
            EXPECT_EQ(rig.Port().Valves(), TValveStates{});
            EXPECT_TRUE(watch.Saw("Venting for 4 of 5 s."));
            // The vent is the operation's own, its valves set directly: open for its 5 s of a board
            // that answers.
            std::vector<uint32_t> vuiValvesMs;
            for (const CFakeHWPort::SCall &c : rig.Port().Trace())
                if (c.szText.rfind("SetValves", 0) == 0)
                    vuiValvesMs.push_back(c.uiMs);
            ASSERT_GE(vuiValvesMs.size(), 2u);
            EXPECT_EQ(vuiValvesMs.back() - vuiValvesMs[vuiValvesMs.size() - 2], 5000u);
        }
    }
}

// Venting shows its count from 0 of 10 s and leaves the four valves of the vent path open.
TEST(HWOperation, VentCountsFromZeroAndLeavesTheVentPathOpen) {
    NTest::COperationRig rig;
    SStatusWatch watch(rig);
    CHWOperation op(1, rig.Port(), rig.Status());
    op.Vent();
    ASSERT_GE(watch.vsz.size(), 2u);
    EXPECT_EQ(watch.vsz[0], "");
    EXPECT_EQ(watch.vsz[1], "Venting for 0 of 10 s.");
    EXPECT_TRUE(watch.Saw("Venting for 9 of 10 s."));
    EXPECT_EQ(NTest::ValveNames(rig.Port().Valves()), "{sample, reference, expansion, vent}");
    EXPECT_GE(rig.Port().Now(), 10000u);
}

// No operation, and a number from outside beyond the last, run nothing: no call to the hardware,
// no status, no log.
TEST(HWOperation, OtherOperationNoneAndBeyondTheLastTouchNothing) {
    for (uint16_t ui : {0, 5, 9, 0xFFFF}) {
        NTest::COperationRig rig;
        CHWOperation op(1, rig.Port(), rig.Status());
        op.OtherOperation(static_cast<EOtherOperation>(ui));
        EXPECT_TRUE(rig.Port().Trace().empty()) << ui;
        EXPECT_EQ(StatusText(rig.Status().GetStatus()), "") << ui;
        EXPECT_TRUE(NTest::LogEntries(rig.Web()).empty()) << ui;
    }
}

// Purge gas line: all valves closed, the gas flows through the inlet, the reference chamber and
// the vent for 30 s, the reference chamber is purged, then the terminating sequence vents the
// reference path.
TEST(HWOperation, PurgeGasLineFlowsThirtySecondsThenVents) {
    NTest::COperationRig rig;
    SStatusWatch watch(rig);
    CHWOperation op(1, rig.Port(), rig.Status());
    op.OtherOperation(ceOtherOpPurgeGasLine);
    const std::string cszClose =
        "SetValves open {} close {inlet, sample, reference, expansion, vent, vacuum}";
    std::vector<std::string> vszExpected = {
        cszClose, "SetLEDState 1", "SetValvesAndWaitTime {inlet, reference, vent} 30000 {}", "step ended {}"};
    for (int i = 0; i < 4; ++i) // the reference chamber's purges: filled from the line, vented
        vszExpected.insert(vszExpected.end(),
                           {"SetValvesAndWaitPressure {inlet, reference} 19.5 {reference}",
                            "step ended {reference}", "SetValvesAndWaitTime {reference, vent} 3000 {}",
                            "step ended {}"});
    vszExpected.insert(vszExpected.end(), {"CancelSetValvesAndWait", "SetLEDState 1", cszClose,
                                           "SetValves open {reference, vent} close {}", cszClose});
    EXPECT_EQ(CallsFrom(rig.Port(), "SetValves", cvszValveCalls), vszExpected);
    EXPECT_TRUE(watch.Saw("Flowing gas for 0 of 30 s.") && watch.Saw("Flowing gas for 29 of 30 s."));
    EXPECT_EQ(NTest::WaitForLogEntries(rig.Web(), 2),
              (std::vector<std::string>{"action 0: Purge Gas Line started.",
                                        "action 0: Purge Gas Line completed."}));
    EXPECT_EQ(StatusText(rig.Status().GetStatus()), "");
}

// An overrange while the gas flows ends the purge as an error, vented and logged.
TEST(HWOperation, PurgeGasLineOverrangeVentsAndLogsTheError) {
    NTest::COperationRig rig;
    rig.Port().ScriptPressure([](const CFakeHWPort &c) { return c.Valves()[ceInletValve] ? 37.0f : 14.7f; });
    CHWOperation op(1, rig.Port(), rig.Status());
    EXPECT_TRUE(Throws<error_exception>([&] { op.PurgeGasLine(); }));
    EXPECT_EQ(
        NTest::WaitForLogEntries(rig.Web(), 3),
        (std::vector<std::string>{"action 0: Purge Gas Line started.",
                                  "Post: Pressure overrange (37.000 psia) detected. Operation canceled.",
                                  "action 0: Purge Gas Line error."}));
    const std::vector<std::string> vszValves = rig.Port().Calls("SetValves open");
    ASSERT_GE(vszValves.size(), 2u);
    EXPECT_EQ(vszValves[vszValves.size() - 2], "SetValves open {reference, vent} close {}");
    EXPECT_EQ(vszValves.back(), NTest::cszAllValvesClosed);
    EXPECT_EQ(StatusText(rig.Status().GetStatus()), "");
}

// Set regulator pressure: the gas flows to the vent until the user presses Next, then the
// reference path vents and the user is told what to set.
TEST(HWOperation, SetRegulatorPressureCompletesWhenResumed) {
    NTest::COperationRig rig;
    rig.ResumeWhenSuspended();
    SStatusWatch watch(rig);
    CHWOperation op(1, rig.Port(), rig.Status());
    op.OtherOperation(ceOtherOpSetRegulatorPressure);
    EXPECT_EQ(NTest::WaitForLogEntries(rig.Web(), 4),
              (std::vector<std::string>{
                  "action 0: Set Regulator Pressure started.",
                  "Post: Warning: Gas will flow and vent outside the unit throughout this operation.",
                  "action 0: Set Regulator Pressure completed.",
                  "Post: Operation complete. Adjust regulator gauge to about 2 psi (15 kPa) above current "
                  "pressure."}));
    EXPECT_EQ(CallsFrom(rig.Port(), "SetLEDState 2", cvszValveCalls),
              (std::vector<std::string>{
                  "SetLEDState 2", "SetValves open {inlet, reference, vent} close {}", "SetLEDState 1",
                  "CancelSetValvesAndWait", "SetLEDState 1", NTest::cszAllValvesClosed,
                  "SetValves open {reference, vent} close {}", NTest::cszAllValvesClosed}));
    EXPECT_FALSE(rig.Status().GetStatus().fIsSuspended);
    EXPECT_LT(rig.Port().Now(), 300000u);
}

// Left alone, the flow stops after 300 s: the time-out is posted, the reference path vents for
// 5 s and the operation ends canceled, logged as such.
TEST(HWOperation, SetRegulatorPressureLeftAloneEndsAfter300s) {
    NTest::COperationRig rig;
    SStatusWatch watch(rig);
    CHWOperation op(1, rig.Port(), rig.Status());
    EXPECT_TRUE(Throws<cancel_exception>([&] { op.OtherOperation(ceOtherOpSetRegulatorPressure); }));
    EXPECT_EQ(NTest::WaitForLogEntries(rig.Web(), 4),
              (std::vector<std::string>{
                  "action 0: Set Regulator Pressure started.",
                  "Post: Warning: Gas will flow and vent outside the unit throughout this operation.",
                  "Post: Maximum flow time (300 s) exceeded. Operation canceled.",
                  "action 0: Set Regulator Pressure canceled."}));
    const std::vector<CFakeHWPort::SCall> vTrace = rig.Port().Trace();
    const auto it = std::find_if(vTrace.begin(), vTrace.end(), [](const CFakeHWPort::SCall &c) {
        return c.szText == "SetValves open {reference, vent} close {}";
    });
    ASSERT_NE(it, vTrace.end());
    EXPECT_GE(it->uiMs, 300000u);
    EXPECT_LT(it->uiMs, 302000u);
    EXPECT_TRUE(watch.Saw("Venting for 4 of 5 s."));
    EXPECT_FALSE(rig.Status().GetStatus().fIsSuspended);
    EXPECT_EQ(StatusText(rig.Status().GetStatus()), "");
}

// Without a flow switch nothing runs: one post, cancel, nothing logged, no threshold set.
TEST(HWOperation, SetPurgeFlowWithoutASwitchCancelsAtOnce) {
    NTest::COperationRig rig;
    CHWOperation op(1, rig.Port(), rig.Status());
    EXPECT_TRUE(Throws<cancel_exception>([&] { op.OtherOperation(ceOtherOpSetPurgeFlow); }));
    EXPECT_EQ(
        NTest::WaitForLogEntries(rig.Web(), 1),
        std::vector<std::string>{"Post: Flow detection hardware not found. Cannot run Set Dry Air Flow."});
    EXPECT_EQ(rig.Port().Calls(), std::vector<std::string>{"GetState"});
}

// A flow that drops after 15 s starts the 20 s check again from the flow detection; a steady 20 s
// finishes with the threshold back to detect.
TEST(HWOperation, SetPurgeFlowRestartsTheTwentySecondsWhenTheFlowDrops) {
    NTest::COperationRig rig;
    rig.Port().State().fPressureSwitchPresent = true;
    int iReads = 0; // the state reads: 0 the presence check, 1 the first detection
    rig.Port().ScriptState(
        [&iReads](SHWState &r, const CFakeHWPort &) { r.fPressureSwitchFlow = iReads++ != 17; });
    rig.ResumeWhenSuspended();
    SStatusWatch watch(rig);
    CHWOperation op(1, rig.Port(), rig.Status());
    op.OtherOperation(ceOtherOpSetPurgeFlow);
    const std::string cszSteady = "Making sure dry air flow stays high for ";
    const std::string cszIncrease = "Slowly increase dry air pressure until the flow is recognized.";
    std::vector<std::string> vszSeen;
    for (const std::string &csz : watch.vsz)
        if (csz == cszIncrease || csz == cszSteady + "20 s." || csz == cszSteady + "5 s." ||
            csz == cszSteady + "1 s.")
            vszSeen.push_back(csz);
    EXPECT_EQ(vszSeen,
              (std::vector<std::string>{cszIncrease, cszSteady + "20 s.", cszSteady + "5 s.", cszIncrease,
                                        cszSteady + "20 s.", cszSteady + "5 s.", cszSteady + "1 s."}));
    EXPECT_EQ(CallsFrom(rig.Port(), "SetFlowThreshold", {"SetFlowThreshold", "SetLEDState"}),
              (std::vector<std::string>{"SetFlowThresholdToAdjust", "SetLEDState 2", "SetLEDState 1",
                                        "SetFlowThresholdToDetect"}));
    EXPECT_EQ(NTest::WaitForLogEntries(rig.Web(), 2),
              (std::vector<std::string>{"action 0: Set Dry Air Flow started.",
                                        "action 0: Set Dry Air Flow completed."}));
    EXPECT_TRUE(rig.Port().Calls("SetValves").empty());
}

// A cancel while waiting for the flow sets the threshold back to detect and logs the cancel.
TEST(HWOperation, SetPurgeFlowCancelSetsTheThresholdBackToDetect) {
    NTest::COperationRig rig;
    rig.Port().State().fPressureSwitchPresent = true;
    rig.Port().ScriptState([](SHWState &r, const CFakeHWPort &) { r.fPressureSwitchFlow = false; });
    rig.ResumeWhenSuspended();
    rig.CancelAt(5000);
    CHWOperation op(1, rig.Port(), rig.Status());
    EXPECT_TRUE(Throws<cancel_exception>([&] { op.OtherOperation(ceOtherOpSetPurgeFlow); }));
    EXPECT_EQ(rig.Port().Calls("SetFlowThreshold"),
              (std::vector<std::string>{"SetFlowThresholdToAdjust", "SetFlowThresholdToDetect"}));
    EXPECT_EQ(NTest::WaitForLogEntries(rig.Web(), 2),
              (std::vector<std::string>{"action 0: Set Dry Air Flow started.",
                                        "action 0: Set Dry Air Flow canceled."}));
    EXPECT_EQ(StatusText(rig.Status().GetStatus()), "");
}
