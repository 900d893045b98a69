// The hardware process object's records and requests: the byte forms of the valve-and-wait records
// and the shared record, what each sender writes into the pipe, what it sets in the shared record
// first, and the valve-and-wait step's rules in the hardware process.
#include "base/dataarchive.h"
#include "hwprocessfixture.h"
#include "hwtestsupport.h"
#include "linux/udppayload.h"
#include "recordinghw.h"
#include "reportpipe.h"
#include "testsupport.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

template <class T> std::string RecordBytes(const T &c) {
    return NTest::Hex(std::string(reinterpret_cast<const char *>(&c), sizeof c));
}

// The archive form of a text, as the base library writes it.
std::string ArchiveBytes(const CStr &csz) {
    std::ostringstream os;
    CDataArchive ar(os);
    CStr sz = csz;
    Serialize(ar, sz);
    return os.str();
}

// A hardware process object on a recording interface, as its hardware process sees it.
struct SRecordingProcess {
    NTest::CRecordingHW *pHW = new NTest::CRecordingHW;
    NTest::CTestHWProcess hw{std::unique_ptr<CHWInterface>(pHW)};
};

constexpr TValveStates Open(std::initializer_list<EValve> ce) {
    TValveStates af = {};
    for (EValve e : ce)
        af[e] = true;
    return af;
}

} // namespace

TEST(HWProcessRecords, WaitRecordsAreTheirSixteenBytesAndTheSharedRecordItsTwentyFour) {
    CHWProcess::SWaitEvac sEvac;
    sEvac.flPressureMax = 1.2f;
    sEvac.afPreValveState[ceSampleValve] = 1;
    sEvac.afPreValveState[ceVacuumValve] = 1;
    EXPECT_EQ(RecordBytes(sEvac), "9A 99 99 3F 00 01 00 00 00 01 00 00 00 00 00 00");

    CHWProcess::SWaitTime sTime;
    sTime.uiWaitTimeMS = 300000;
    sTime.afPostValveState[ceInletValve] = 1;
    sTime.afPostValveState[ceVentValve] = 1;
    EXPECT_EQ(RecordBytes(sTime), "E0 93 04 00 00 00 00 00 00 00 01 00 00 00 01 00");

    CHWProcess::SWaitPressure sPressure;
    sPressure.flPressureMin = 30.0f;
    sPressure.afPreValveState[ceExpansionValve] = 1;
    EXPECT_EQ(RecordBytes(sPressure), "00 00 F0 41 00 00 00 01 00 00 00 00 00 00 00 00");
    EXPECT_EQ(RecordBytes(CHWProcess::SWaitPressure()), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");

    // The shared record as the constructor leaves it: nothing numbered, no step ended on a
    // pressure that is not a number, not stable, the last request handled.
    SRecordingProcess s;
    EXPECT_EQ(RecordBytes(s.hw.Shared()),
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF FF 00 01 00 00");
    EXPECT_FALSE(s.hw.IsOperationActive());
    EXPECT_FALSE(s.hw.StepEndedWithoutANumber());
    EXPECT_FALSE(s.hw.IsTemperatureStable());
}

// A valve-and-wait record from outside: its value as it came, each valve byte 1 when it was not 0,
// and a buffer one byte short refused with the record untouched.
TEST(HWProcessRecords, WaitRecordDecodersReadAnyNonZeroValveByteAsOpen) {
    const std::string szBytes("\x9A\x99\x99\x3F"
                              "\x02\x80\xFF\x00\x01\x00"
                              "\x00\x7F\x00\x00\x00\x10",
                              16);
    const std::string szDecoded = "9A 99 99 3F 01 01 01 00 01 00 00 01 00 00 00 01";
    CHWProcess::SWaitTime sTime;
    ASSERT_TRUE(DecodeRecord(szBytes.data(), szBytes.size(), sTime));
    EXPECT_EQ(RecordBytes(sTime), szDecoded);
    CHWProcess::SWaitPressure sPressure;
    NUDPPayload::ReadValue(sPressure, szBytes.data()); // as the UDP server reads its payload
    EXPECT_EQ(RecordBytes(sPressure), szDecoded);
    EXPECT_FLOAT_EQ(sPressure.flPressureMin, 1.2f);
    CHWProcess::SWaitEvac sEvac;
    ASSERT_TRUE(DecodeRecord(szBytes.data(), szBytes.size(), sEvac));
    EXPECT_EQ(RecordBytes(sEvac), szDecoded);

    CHWProcess::SWaitEvac sUntouched;
    sUntouched.flPressureMax = 3.0f;
    EXPECT_FALSE(DecodeRecord(szBytes.data(), 15, sUntouched));
    EXPECT_EQ(RecordBytes(sUntouched), "00 00 40 40 00 00 00 00 00 00 00 00 00 00 00 00");
}

// Each sender's request as the hardware process's pipe carries it: its id, then its arguments.
TEST(HWProcessRequests, EachSenderWritesItsIdAndArgumentsIntoThePipe) {
    NTest::CReportPipe record;
    SRecordingProcess s;
    CQueueProcess &rQueue = s.hw.GetProcess();
    CQueueProcess::CIDCallBackMap map;
    for (int iID = CHWProcess::ceSetLEDState; iID <= CHWProcess::ceSetDiagnosticLog; ++iID)
        map[iID] = [&record, iID](CDataArchive &rAr) {
            const std::string szPayload(std::istreambuf_iterator<char>(rAr.GetIstream()), {});
            record.Send(std::to_string(iID) + ":" + NTest::Hex(szPayload));
        };
    rQueue.SetRequestMap(std::move(map));
    rQueue.SetProcessFcn([&rQueue] {
        for (;;)
            rQueue.Wait().WaitTimeOrEvent(CTimeInterval::MilliSec(100u));
    });
    rQueue.RunProcess("DBG_TEST_HWPROCESS");
    const NTest::CChildGuard guard(rQueue.PID());
    NTest::CSyslogToReport syslog(record);

    CHWProcess::SWaitTime sTime;
    sTime.uiWaitTimeMS = 1000;
    sTime.afPreValveState[ceSampleValve] = 2; // any byte other than 0 opens, and travels as it is
    struct SCase {
        std::function<void()> fcnSend;
        std::vector<std::string> vszReceived; // syslog lines of the sender first
    };
    const SCase acCases[] = {
        {[&] { s.hw.SetLEDState(CHWProcess::ceLEDAnalysisComplete); }, {"0:03 00"}},
        {[&] { s.hw.SetLEDError(true); }, {"1:01 00"}},
        {[&] { s.hw.SetLEDColor(1, 2, 3); }, {"2:01 02 03"}},
        {[&] { s.hw.SetPurgeFlowInfo(15.0f); }, {"3:00 00 70 41"}},
        {[&] { s.hw.SetTempControl(2.5f, 1200); }, {"4:00 00 20 40 B0 04"}},
        {[&] { s.hw.SetTempTarget(25.0f); }, {"5:00 00 C8 41"}},
        {[&] { s.hw.SetValvesAndWaitTime(sTime); },
         {"6:E8 03 00 00 00 02 00 00 00 00 00 00 00 00 00 00 01 00 00 00"}},
        {[&] {
             s.hw.SetValvesAndWaitTime({ceInletValve, ceVentValve}, CTimeInterval::MilliSec(300000u), {});
         },
         {"6:E0 93 04 00 01 00 00 00 01 00 00 00 00 00 00 00 02 00 00 00"}},
        {[&] { s.hw.SetValvesAndWaitPressure({}, 30.0f, {ceExpansionValve}); },
         {"7:00 00 F0 41 00 00 00 00 00 00 00 00 00 01 00 00 03 00 00 00"}},
        {[&] {
             s.hw.SetValvesAndWaitEvac({ceSampleValve, ceVacuumValve}, 1.2f, {});
         },
         {"8:9A 99 99 3F 00 01 00 00 00 01 00 00 00 00 00 00 04 00 00 00"}},
        // A value that names no valve is left out, never written beyond the six bytes.
        {[&] {
             s.hw.SetValvesAndWaitEvac({ceVentValve, static_cast<EValve>(6), static_cast<EValve>(-1)}, 0.0f,
                                       {static_cast<EValve>(99)});
         },
         {"syslog SetValvesAndWaitEvac: no valve 6, left out",
          "syslog SetValvesAndWaitEvac: no valve -1, left out",
          "syslog SetValvesAndWaitEvac: no valve 99, left out",
          "8:00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 05 00 00 00"}},
        // A step's record is followed by its number, a cancel is its number: one counter for both.
        {[&] { s.hw.CancelSetValvesAndWait(); }, {"9:06 00 00 00"}},
        {[&] { s.hw.SetValvesAndWaitTime({}, CTimeInterval::MilliSec(0u), {}); },
         {"6:00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 07 00 00 00"}},
        {[&] { s.hw.SetDiagnosticLog(CDiagLogController::ceManualOn, "run 1.txt"); },
         {"10:00 00 " + NTest::Hex(ArchiveBytes("run 1.txt"))}},
        {[&] { s.hw.SetDiagnosticLog(CDiagLogController::ceAutoOff, ""); },
         {"10:03 00 " + NTest::Hex(ArchiveBytes(""))}},
    };
    for (const SCase &c : acCases) {
        c.fcnSend();
        for (const std::string &csz : c.vszReceived)
            EXPECT_EQ(record.Next(), csz);
    }
}

// What the senders set in the shared record before they write, seen from every process: each step
// and each stop takes the next number; only the hardware process finishes them.
TEST(HWProcessSenders, StepSendersNumberTheStepAndTemperatureSendersClearTheFlags) {
    SRecordingProcess s;
    struct SCase {
        const char *szName;
        std::function<void()> fcnSend;
        uint32_t uiStepSent, uiStopSent, uiFinished; // the counter is the newest of the first two
        bool fActive;
    };
    const SCase acSteps[] = {
        {"timed", [&] { s.hw.SetValvesAndWaitTime({}, CTimeInterval::MilliSec(0u), {}); }, 1, 0, 0, true},
        {"pressure", [&] { s.hw.SetValvesAndWaitPressure({}, 1.0f, {}); }, 2, 0, 0, true},
        {"evacuation", [&] { s.hw.SetValvesAndWaitEvac({}, 1.0f, {}); }, 3, 0, 0, true},
        {"cancel", [&] { s.hw.CancelSetValvesAndWait(); }, 3, 4, 0, true},
        {"cancel handled", [&] { s.hw.DoCancelSetValvesAndWait(4); }, 3, 4, 4, false},
        // A step sent after the stop is active until it is over, whatever is handled before.
        {"step after the stop", [&] { s.hw.SetValvesAndWaitTime({}, CTimeInterval::MilliSec(0u), {}); }, 5, 4,
         4, true},
        {"the stop handled again", [&] { s.hw.DoCancelSetValvesAndWait(4); }, 5, 4, 4, true},
        {"the step ended",
         [&] {
             s.hw.DoSetValvesAndWaitTime(CHWProcess::SWaitTime{}, 5);
             s.hw.CheckOperation();
         },
         5, 4, 5, false},
    };
    for (const SCase &c : acSteps) {
        // The sender is another process: the operation process or the UDP request server.
        const NTest::SChildResult r = NTest::RunInChild(c.fcnSend);
        ASSERT_TRUE(r.fExited && r.iExitStatus == 0) << c.szName;
        const CHWProcess::SHWProcessState cShared = s.hw.Shared();
        EXPECT_EQ(cShared.uiNumbered, std::max(c.uiStepSent, c.uiStopSent)) << c.szName;
        EXPECT_EQ(cShared.uiStepSent, c.uiStepSent) << c.szName;
        EXPECT_EQ(cShared.uiStopSent, c.uiStopSent) << c.szName;
        EXPECT_EQ(cShared.uiFinished, c.uiFinished) << c.szName;
        EXPECT_EQ(s.hw.IsOperationActive(), c.fActive) << c.szName;
        EXPECT_FALSE(s.hw.StepEndedWithoutANumber()) << c.szName;
    }

    // The temperature flags, the record's last four bytes.
    const auto Flags = [&s] { return RecordBytes(s.hw.Shared()).substr(3 * 20); };
    // A target: the flags cleared, control marked active at the target in the hardware state.
    s.hw.SetTempTarget(30.0f);
    EXPECT_EQ(Flags(), "00 00 00 00");
    EXPECT_FALSE(s.hw.IsTemperatureStable());
    EXPECT_TRUE(s.pHW->sState.fIsTempControlActive);
    EXPECT_EQ(s.pHW->sState.flTempControlTarget, 30.0f);
    s.hw.DoSetTempTarget(30.0f); // handled (no controller: the target is not kept)
    EXPECT_EQ(Flags(), "00 01 00 00");

    // A manual current: the flags cleared, control marked inactive, the target left as it was.
    s.hw.SetTempControl(1.5f, 750);
    EXPECT_EQ(Flags(), "00 00 00 00");
    EXPECT_FALSE(s.pHW->sState.fIsTempControlActive);
    EXPECT_EQ(s.pHW->sState.flTempControlTarget, 30.0f);
    s.hw.DoSetTempControl(1.5f, 750);
    EXPECT_EQ(Flags(), "00 01 00 00");
    ASSERT_EQ(s.pHW->vTempCommands.size(), 1u);
    EXPECT_EQ(s.pHW->vTempCommands[0].flCurrent, 1.5f);
    EXPECT_EQ(s.pHW->vTempCommands[0].uiFanSpeed, 750);
}

// The step in the hardware process: the pre states when the request is handled, the end condition
// at each pass, the post states once when it is met; a new step or a cancel drops the post states.
// A pressure is judged only once the instrument has given a reading since the request was handled.
TEST(HWProcessSteps, EachStepEndsOnItsConditionAndSetsItsPostStatesOnce) {
    CTimeTestClock clock(1000);
    struct SPass {
        uint32_t uiAtMs;  // the clock since the request was handled
        float flPressure; // the hardware's reading
        bool fPostStates; // the post states were commanded at this pass
        bool fNew = true; // a new reading since the pass before (the request for the first)
    };
    struct SCase {
        const char *szName;
        std::function<void(NTest::CTestHWProcess &)> fcnHandle;
        std::vector<SPass> vsPasses;
    };
    // Sent, as the operation process does, then handled, as the hardware process does.
    auto Time = [](uint32_t uiMs) {
        return [uiMs](NTest::CTestHWProcess &r) {
            CHWProcess::SWaitTime s;
            s.uiWaitTimeMS = uiMs;
            s.afPreValveState[ceInletValve] = 1;
            s.afPostValveState[ceVentValve] = 1;
            r.SendAndTakeUp(s);
        };
    };
    auto Pressure = [](float flMin) {
        return [flMin](NTest::CTestHWProcess &r) {
            CHWProcess::SWaitPressure s;
            s.flPressureMin = flMin;
            s.afPreValveState[ceInletValve] = 1;
            s.afPostValveState[ceVentValve] = 1;
            r.SendAndTakeUp(s);
        };
    };
    auto Evac = [](float flMax) {
        return [flMax](NTest::CTestHWProcess &r) {
            CHWProcess::SWaitEvac s;
            s.flPressureMax = flMax;
            s.afPreValveState[ceInletValve] = 1;
            s.afPostValveState[ceVentValve] = 1;
            r.SendAndTakeUp(s);
        };
    };
    const SCase acCases[] = {
        {"0 ms", Time(0), {{0, 14.7f, true}, {10, 14.7f, false}}},
        {"300 ms",
         Time(300),
         {{0, 14.7f, false}, {299, 14.7f, false}, {300, 14.7f, true}, {310, 14.7f, false}}},
        {"pressure up to 20",
         Pressure(20.0f),
         {{0, 14.7f, false}, {10, 19.999998f, false}, {20, 20.0f, true}, {30, 25.0f, false}}},
        {"pressure below the reading", Pressure(10.0f), {{0, 14.7f, true}}},
        {"pressure below a reading from before the request",
         Pressure(10.0f),
         {{0, 14.7f, false, false}, {10, 14.7f, false, false}, {20, 14.7f, true}}},
        {"evacuation down to 1.2",
         Evac(1.2f),
         {{0, 14.7f, false}, {10, 1.2000002f, false}, {20, 1.2f, true}, {30, 0.0f, false}}},
    };
    for (const SCase &c : acCases) {
        SRecordingProcess s;
        const uint64_t uiStart = clock.Now();
        c.fcnHandle(s.hw);
        ASSERT_TRUE(s.hw.IsOperationActive()) << c.szName;
        ASSERT_EQ(s.pHW->vValveCommands, std::vector<TValveStates>{Open({ceInletValve})}) << c.szName;
        bool fEnded = false;
        for (const SPass &p : c.vsPasses) {
            clock.Set(uiStart + p.uiAtMs);
            s.pHW->sState.flPressure = p.flPressure;
            if (p.fNew)
                ++s.pHW->sState.uiStatusReplies;
            s.hw.CheckOperation();
            const size_t n = s.pHW->vValveCommands.size();
            EXPECT_EQ(n, fEnded || p.fPostStates ? 2u : 1u) << c.szName << " at " << p.uiAtMs;
            fEnded |= p.fPostStates;
            if (p.fPostStates) {
                EXPECT_EQ(s.pHW->vValveCommands.back(), Open({ceVentValve})) << c.szName;
            }
            EXPECT_EQ(s.hw.IsOperationActive(), !fEnded) << c.szName;
            EXPECT_FALSE(s.hw.StepEndedWithoutANumber()) << c.szName;
        }
    }
}

// A timed step's time runs from when the hardware shows its valves: a board that holds the command
// (a missed try, or away) neither shortens the step nor, should its end come first, merges the open
// and the close so that the valve never opens. An interface that cannot reach the board at all
// will never show them: the time runs from the request, as nothing else could end the step.
TEST(HWProcessSteps, ATimedStepsTimeRunsFromWhenTheHardwareShowsItsValves) {
    CTimeTestClock clock(1000);
    for (const bool cfFatal : {false, true}) {
        SRecordingProcess s;
        s.pHW->fTakesValves = false;
        s.pHW->sState.fIsHardwareFatalError = cfFatal;
        CHWProcess::SWaitTime sStep;
        sStep.uiWaitTimeMS = 300;
        sStep.afPreValveState[ceSampleValve] = 1;
        sStep.afPostValveState[ceVentValve] = 1;
        const uint64_t uiStart = clock.Now();
        s.hw.SendAndTakeUp(sStep);
        const auto ActiveAt = [&](uint32_t uiMs) {
            clock.Set(uiStart + uiMs);
            s.hw.CheckOperation();
            return s.hw.IsOperationActive();
        };
        if (cfFatal) {
            EXPECT_TRUE(ActiveAt(299));
            EXPECT_FALSE(ActiveAt(300));
            continue;
        }
        EXPECT_TRUE(ActiveAt(300));
        EXPECT_TRUE(ActiveAt(2000)) << "the board still holds the valves";
        s.pHW->sState.afValveOpen = Open({ceSampleValve});
        EXPECT_TRUE(ActiveAt(2010));
        EXPECT_TRUE(ActiveAt(2309));
        EXPECT_FALSE(ActiveAt(2310));
        EXPECT_EQ(s.pHW->vValveCommands,
                  (std::vector<TValveStates>{Open({ceSampleValve}), Open({ceVentValve})}));
    }
}

// A pressure or evacuation step whose reading is not finite, or whose bound is not a number, could
// never be judged: it ends at once with every valve closed, not with its post states, and the system
// log says why. A step that cannot be judged from the start opens nothing. Before, an infinite
// reading either met the condition (the step ended as asked) or never did (the valve stayed open).
TEST(HWProcessSteps, AStepThatCannotBeJudgedEndsAtOnceWithEveryValveClosed) {
    const float flNaN = std::numeric_limits<float>::quiet_NaN();
    const float flInf = std::numeric_limits<float>::infinity();
    const char *const cszFillReading =
        "Pressure step ended, every valve closed: the pressure reading is not a number";
    const char *const cszEvacReading =
        "Evacuation step ended, every valve closed: the pressure reading is not a number";
    struct SCase {
        const char *szName;
        bool fEvac;
        float flBound;
        float flAtRequest;                   // the reading when the request is handled
        std::vector<float> vflPasses;        // the reading at each pass after it
        std::vector<TValveStates> vCommands; // every valve command of the step
        const char *szSyslog;
    };
    const SCase acCases[] = {
        {"a fill whose transducer fails",
         false,
         30.0f,
         14.7f,
         {20.0f, flNaN},
         {Open({ceInletValve}), {}},
         cszFillReading},
        {"an evacuation whose transducer fails",
         true,
         1.2f,
         14.7f,
         {5.0f, flNaN},
         {Open({ceVacuumValve}), {}},
         cszEvacReading},
        {"a fill whose transducer reads +inf",
         false,
         30.0f,
         14.7f,
         {20.0f, flInf},
         {Open({ceInletValve}), {}},
         cszFillReading},
        {"a fill whose transducer reads -inf",
         false,
         30.0f,
         14.7f,
         {20.0f, -flInf},
         {Open({ceInletValve}), {}},
         cszFillReading},
        {"an evacuation whose transducer reads -inf",
         true,
         1.2f,
         14.7f,
         {5.0f, -flInf},
         {Open({ceVacuumValve}), {}},
         cszEvacReading},
        {"an evacuation whose transducer reads +inf",
         true,
         1.2f,
         14.7f,
         {5.0f, flInf},
         {Open({ceVacuumValve}), {}},
         cszEvacReading},
        {"a fill without a reading from the start", false, 30.0f, flNaN, {}, {{}}, cszFillReading},
        {"an evacuation with a reading of -inf from the start", true, 1.2f, -flInf, {}, {{}}, cszEvacReading},
        {"a fill to a pressure that is not a number",
         false,
         flNaN,
         14.7f,
         {},
         {{}},
         "Pressure step ended, every valve closed: the pressure to reach is not a number"},
        {"an evacuation to a pressure that is not a number",
         true,
         flNaN,
         14.7f,
         {},
         {{}},
         "Evacuation step ended, every valve closed: the pressure to fall to is not a number"},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szName);
        NTest::CReportPipe report;
        NTest::CSyslogToReport syslog(report);
        SRecordingProcess s;
        s.pHW->sState.flPressure = c.flAtRequest;
        TValveBytes abPre = {};
        TValveBytes abPost = {};
        abPre[c.fEvac ? ceVacuumValve : ceInletValve] = 1;
        abPost[ceVentValve] = 1;
        if (c.fEvac)
            s.hw.SendAndTakeUp(CHWProcess::SWaitEvac{c.flBound, abPre, abPost});
        else
            s.hw.SendAndTakeUp(CHWProcess::SWaitPressure{c.flBound, abPre, abPost});
        for (size_t i = 0; i < c.vflPasses.size(); ++i) {
            EXPECT_TRUE(s.hw.IsOperationActive()) << "before pass " << i;
            EXPECT_FALSE(s.hw.StepEndedWithoutANumber()) << "before pass " << i;
            // Each pass a new reading of the board's, judged by the step's condition.
            s.pHW->sState.flPressure = c.vflPasses[i];
            ++s.pHW->sState.uiStatusReplies;
            s.hw.CheckOperation();
        }
        EXPECT_FALSE(s.hw.IsOperationActive());
        EXPECT_TRUE(s.hw.StepEndedWithoutANumber());
        // A reading that would have met the condition comes too late: nothing more is commanded.
        s.pHW->sState.flPressure = c.fEvac ? 0.0f : 100.0f;
        ++s.pHW->sState.uiStatusReplies;
        s.hw.CheckOperation();
        EXPECT_EQ(s.pHW->vValveCommands, c.vCommands);
        EXPECT_EQ(NTest::SyslogLinesUntilQuiet(report, 100), std::vector<std::string>{c.szSyslog});
    }
}

// The step sent last tells that it ended on a pressure that is not a number once it is over, and
// only that step: not one sent after it, also when the hardware process ends the first so after
// the second was sent.
TEST(HWProcessSteps, OnlyTheStepSentLastTellsThatItEndedOnAPressureThatIsNotANumber) {
    SRecordingProcess s;
    s.pHW->sState.flPressure = 14.7f;
    CHWProcess::SWaitPressure sFill;
    sFill.flPressureMin = 30.0f;
    sFill.afPreValveState[ceInletValve] = 1;
    CHWProcess::SWaitTime sVent;
    sVent.afPreValveState[ceVentValve] = 1;

    s.hw.SendAndTakeUp(sFill);
    s.pHW->sState.flPressure = std::numeric_limits<float>::quiet_NaN();
    s.hw.SetValvesAndWaitTime(sVent);
    s.hw.CheckOperation(); // the fill ends on the reading
    EXPECT_TRUE(s.hw.IsOperationActive()) << "the vent is still to come";
    EXPECT_FALSE(s.hw.StepEndedWithoutANumber());
    s.pHW->sState.flPressure = 14.7f;
    s.hw.DoSetValvesAndWaitTime(sVent, s.hw.Shared().uiStepSent);
    s.hw.CheckOperation();
    EXPECT_FALSE(s.hw.IsOperationActive());
    EXPECT_FALSE(s.hw.StepEndedWithoutANumber()) << "the vent ended as asked";
    EXPECT_EQ(s.pHW->vValveCommands,
              (std::vector<TValveStates>{Open({ceInletValve}), {}, Open({ceVentValve}), {}}));

    // Ended so at once; a stop after it leaves it the step sent last, the next step does not.
    s.pHW->sState.flPressure = std::numeric_limits<float>::quiet_NaN();
    s.hw.SendAndTakeUp(sFill);
    EXPECT_FALSE(s.hw.IsOperationActive());
    EXPECT_TRUE(s.hw.StepEndedWithoutANumber());
    s.hw.SendAndTakeUpCancel();
    EXPECT_TRUE(s.hw.StepEndedWithoutANumber());
    s.hw.SetValvesAndWaitTime(sVent);
    EXPECT_FALSE(s.hw.StepEndedWithoutANumber());
}

TEST(HWProcessSteps, ANewStepReplacesTheRunningOneAndACancelLeavesTheValves) {
    SRecordingProcess s;
    CHWProcess::SWaitPressure sFirst;
    sFirst.flPressureMin = 100.0f;
    sFirst.afPreValveState[ceInletValve] = 1;
    sFirst.afPostValveState[ceVentValve] = 1;
    s.hw.SendAndTakeUp(sFirst);
    s.pHW->sState.flPressure = 50.0f;
    s.hw.CheckOperation();

    // Replaced before its condition was met: its post states never come.
    CHWProcess::SWaitTime sSecond;
    sSecond.afPreValveState[ceSampleValve] = 1;
    sSecond.afPostValveState[ceReferenceValve] = 1;
    s.hw.SendAndTakeUp(sSecond);
    s.pHW->sState.flPressure = 200.0f;
    s.hw.CheckOperation();
    s.hw.CheckOperation();
    EXPECT_EQ(s.pHW->vValveCommands, (std::vector<TValveStates>{Open({ceInletValve}), Open({ceSampleValve}),
                                                                Open({ceReferenceValve})}));
    EXPECT_FALSE(s.hw.IsOperationActive());

    // Cancelled: the valves stay as the pre states left them.
    CHWProcess::SWaitEvac sThird;
    sThird.flPressureMax = 0.5f;
    sThird.afPreValveState[ceVacuumValve] = 1;
    s.hw.SendAndTakeUp(sThird);
    EXPECT_TRUE(s.hw.IsOperationActive());
    s.hw.SendAndTakeUpCancel();
    EXPECT_FALSE(s.hw.IsOperationActive());
    s.pHW->sState.flPressure = 0.0f;
    s.hw.CheckOperation();
    EXPECT_EQ(s.pHW->vValveCommands.size(), 4u);
    EXPECT_EQ(s.pHW->vValveCommands.back(), Open({ceVacuumValve}));
    // A cancel without a step only finishes itself.
    s.hw.SendAndTakeUpCancel();
    EXPECT_EQ(s.pHW->vValveCommands.size(), 4u);
    EXPECT_FALSE(s.hw.IsOperationActive());
}

// A step is void once a stop was sent after it, before the hardware process has heard of that
// stop: taken up then, it opens nothing and is over at once; running, it ends at its next test
// without its post states, its condition met or not.
TEST(HWProcessSteps, AStepWhoseStopWasSentCommandsNothingMore) {
    NTest::CReportPipe report;
    NTest::CSyslogToReport syslog(report);
    SRecordingProcess s;
    CHWProcess::SWaitPressure sFill;
    sFill.flPressureMin = 100.0f;
    sFill.afPreValveState[ceInletValve] = 1;
    sFill.afPostValveState[ceVentValve] = 1;

    s.hw.SetValvesAndWaitPressure(sFill);
    const uint32_t cuiFill = s.hw.Shared().uiStepSent;
    s.hw.CancelSetValvesAndWait();
    s.hw.DoSetValvesAndWaitPressure(sFill, cuiFill);
    EXPECT_EQ(s.pHW->vValveCommands, std::vector<TValveStates>());
    EXPECT_FALSE(s.hw.IsOperationActive());
    EXPECT_EQ(NTest::SyslogLinesUntilQuiet(report, 100),
              std::vector<std::string>{"Valve-and-wait step taken up after its stop: nothing opened"});
    s.hw.DoCancelSetValvesAndWait(s.hw.Shared().uiStopSent);
    EXPECT_FALSE(s.hw.IsOperationActive());

    s.hw.SendAndTakeUp(sFill);
    s.hw.CancelSetValvesAndWait();
    s.pHW->sState.flPressure = 200.0f;
    s.hw.CheckOperation();
    EXPECT_FALSE(s.hw.IsOperationActive());
    s.hw.DoCancelSetValvesAndWait(s.hw.Shared().uiStopSent);
    s.hw.CheckOperation();
    EXPECT_EQ(s.pHW->vValveCommands, std::vector<TValveStates>{Open({ceInletValve})});
    EXPECT_EQ(NTest::SyslogLinesUntilQuiet(report, 100), std::vector<std::string>());
}

// The valve bytes of a record from outside are read as bytes: 2 and 255 open like 1. Under the
// undefined-behaviour checks a byte 2 read as a bool would end the test.
TEST(HWProcessSteps, AnyValveByteOtherThanZeroOpensTheValve) {
    SRecordingProcess s;
    // A datagram's payload as the UDP request server copies it into the record.
    const std::string cszPayload = NTest::FromHex("00 00 00 00 02 00 FF 00 01 80 00 07 00 00 00 01");
    CHWProcess::SWaitTime sWait;
    ASSERT_EQ(cszPayload.size(), sizeof sWait);
    std::memcpy(&sWait, cszPayload.data(), sizeof sWait);
    s.hw.SendAndTakeUp(sWait);
    s.hw.CheckOperation();
    EXPECT_EQ(s.pHW->vValveCommands,
              (std::vector<TValveStates>{Open({ceInletValve, ceReferenceValve, ceVentValve, ceVacuumValve}),
                                         Open({ceSampleValve, ceVacuumValve})}));
    EXPECT_EQ(ValveStatesOf({0, 1, 2, 127, 128, 255}), (TValveStates{false, true, true, true, true, true}));
}
