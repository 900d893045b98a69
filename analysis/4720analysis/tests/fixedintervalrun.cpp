/*
 * Runs analyses with a fixed interval on the board emulator and gathers their outcome. The run is
 * followed live by the valve mask, which gives each cycle's P1 moment on the board's clock; after
 * the end these moments locate each P2 in the board's frame log, while pressures and volumes come
 * from the run data posted to the web side. The two callers at the end of the file add the demand
 * for end state "C" and a full count of cycles.
 */
#include "fixedintervalrun.h"

#include "analysisrun.h"
#include "hardware/boardprotocol.h"
#include "operations/udpclientfunctions.h"
#include "testsupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <rapidjson/document.h>
#include <string>
#include <vector>

using NTest::WaitFor;

namespace {

// The cycle's P2 from the frame log from dP1Ms (the cycle's P1 seen) on: the first valve command
// with the expansion open, and the next one with other valves.
SP2OnBoard P2OnBoard(const NTest::CBoardEmulator &cBoard, double dP1Ms) {
    // A negative time in s stands for "not seen": callers get it back when the log holds no
    // expansion or no later valve change.
    SP2OnBoard s;
    int iMask = 0;
    for (const SValveFrame &c : BoardValveFrames(cBoard, dP1Ms)) {
        if (s.dExpansionMs < 0.0 && (c.iMask & ciBoardExpansion) != 0) {
            s.dExpansionMs = c.dMs;
            iMask = c.iMask;
        } else if (s.dExpansionMs >= 0.0 && c.iMask != iMask) {
            s.dEndMs = c.dMs;
            break;
        }
    }
    if (s.dExpansionMs < 0.0)
        return s;
    // A reading is made when the board takes the status query it answers: the last one received
    // before each reply.
    double dAskedMs = -1.0;
    // The first gap counts from the opening of the expansion valve, not from a reading.
    double dMadeMs = s.dExpansionMs;
    for (const NTest::SBoardFrame &f : cBoard.Frames()) {
        if (f.dTimeMs < s.dExpansionMs || f.szBytes.size() < 2 ||
            static_cast<uint8_t>(f.szBytes[1]) != NBoardProtocol::ceGetStatus)
            continue;
        // Only a query received after the end stops the scan, so a late reply to an earlier query
        // still counts.
        if (s.dEndMs >= 0.0 && f.dTimeMs > s.dEndMs && f.szKind == "rx")
            break;
        if (f.szKind == "rx") {
            dAskedMs = f.dTimeMs;
        } else if (f.szKind == "tx" && dAskedMs >= 0.0) {
            // Keeps the longest gap between readings: with the expansion at 1000 ms and answered
            // queries at 1100, 1200 and 1500 ms, it is 1200 to 1500. A query without a reply is
            // overwritten by the next one and so lengthens the gap.
            if (dAskedMs - dMadeMs > s.dGapToMs - s.dGapFromMs) {
                s.dGapFromMs = dMadeMs;
                s.dGapToMs = dAskedMs;
            }
            dMadeMs = dAskedMs;
        }
    }
    return s;
}

} // namespace

// Fills rEnd step by step, so a failed assertion leaves it partly filled. fcnAt runs inside the
// loop, with false at a cycle's P1 and true at its expansion; the second call is left out when the
// analysis ends in between.
void RunFixedIntervalAnalysis(CBoardProgram &rRig, uint32_t uiAnlID, size_t uiCycles, int iIntervalSec,
                              const std::function<void(size_t, bool)> &fcnAt, SFixedIntervalEnd &rEnd) {
    UDPSetTempControl(0.0f, 0);
    NOperation::SAnalysisParameters s = NLauncher::ShortAnalysis(uiAnlID, static_cast<int32_t>(uiCycles));
    s.eP1_P2_EndBy = NOperation::ceEndByFixedInterval;
    s.iIntervalTime = iIntervalSec;
    rEnd = SFixedIntervalEnd();
    // Taken before the start, so that what was told earlier under the same id is not counted as
    // this run's.
    rEnd.cStart = Moment(rRig.Web());
    UDPStartAnalysis(s);
    NTest::CBoardEmulator &rBoard = rRig.Board();
    const auto Ended = [&] { return HasEnded(rRig.Web(), uiAnlID, rEnd.cStart); };
    std::vector<double> vdP1Ms;
    for (size_t i = 0; i < uiCycles; ++i) {
        // The cycle's P1, then its expansion: the valves pass through the expansion's again after
        // P2, on their way to the vent.
        ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == ciBoardSample || Ended(); }, 180000))
            << rRig.Program().Output() << ::testing::PrintToString(Told(rRig.Web(), rEnd.cStart));
        if (rBoard.Outputs().iValveMask != ciBoardSample && Ended())
            break;
        rEnd.uiCyclesBegun = i + 1;
        vdP1Ms.push_back(NTest::BoardClockMs());
        fcnAt(i, false);
        // A P1 refused ends the analysis before its expansion.
        const auto Expanded = [&] { return rBoard.Outputs().iValveMask == (ciBoardSample | ciBoardExpansion); };
        ASSERT_TRUE(WaitFor([&] { return Expanded() || Ended(); }, 120000))
            << rRig.Program().Output() << ::testing::PrintToString(Told(rRig.Web(), rEnd.cStart));
        if (!Expanded() && Ended())
            break;
        fcnAt(i, true);
    }
    const bool cfEnded = WaitFor(Ended, 180000);
    rEnd.dEndedMs = NTest::BoardClockMs();
    // Sent before the assertion, so that the board gets it also when the wait timed out.
    rBoard.Command("clear");
    ASSERT_TRUE(cfEnded);
    rEnd.vszTold = Told(rRig.Web(), rEnd.cStart);
    rEnd.szState = AnalysisEndState(uiAnlID, rEnd.vszTold);
    // One entry for each cycle begun, so vP2 can be longer than vCycles.
    for (const double cdP1Ms : vdP1Ms)
        rEnd.vP2.push_back(P2OnBoard(rBoard, cdP1Ms));
    const std::optional<NTest::SWebPost> coRunData = LastRunData(rRig.Web(), uiAnlID);
    if (!coRunData)
        return;
    const rapidjson::Document doc = coRunData->Json();
    // Only cycles with all three pressures count: sizes 3, 3 and 2 give 2 cycles.
    const rapidjson::SizeType cuiDone = std::min({doc["p0"].Size(), doc["p1"].Size(), doc["p2"].Size()});
    for (rapidjson::SizeType i = 0; i < cuiDone; ++i)
        rEnd.vCycles.push_back(
            {doc["p0"][i].GetDouble(), doc["p1"][i].GetDouble(), doc["p2"][i].GetDouble()});
    for (const NLauncher::SCycleVolume &c : NLauncher::CycleVolumes(coRunData->szBody, s))
        rEnd.vdVolumes.push_back(c.dVolume);
}

void RunFixedIntervalCycles(CBoardProgram &rRig, uint32_t uiAnlID, size_t uiCycles, int iIntervalSec,
                            const std::function<void(size_t, bool)> &fcnAt, SMoment &rStart,
                            std::vector<SCyclePressures> &rvCycles) {
    SFixedIntervalEnd end;
    ASSERT_NO_FATAL_FAILURE(RunFixedIntervalAnalysis(rRig, uiAnlID, uiCycles, iIntervalSec, fcnAt, end));
    // Set before the checks, so the caller has the start also when the analysis ended in another
    // state.
    rStart = end.cStart;
    ASSERT_EQ(end.szState, "C") << ::testing::PrintToString(end.vszTold);
    ASSERT_EQ(end.vCycles.size(), uiCycles) << ::testing::PrintToString(end.vszTold);
    rvCycles = end.vCycles;
}

// Each value brings its own leading space: 1.5 and 2.25 give " 1.5000 2.2500".
std::string JoinedValues(const std::vector<double> &cvd) {
    std::string sz;
    for (const double d : cvd) {
        char ach[16];
        snprintf(ach, sizeof ach, " %.4f", d);
        sz += ach;
    }
    return sz.empty() ? " none" : sz;
}

// Analyses once per interval and answers later calls from the map. The key is the interval alone,
// so another uiCycles gets the stored mean. A failed run stores nothing and leaves rdMean as it
// was; the next call analyses again.
void CPromptMeans::Mean(int iInterval, size_t uiCycles, const std::function<void(SFixedIntervalEnd &)> &fcnAnalyse,
                        double &rdMean) {
    const auto cit = m_mapMean.find(iInterval);
    if (cit != m_mapMean.end()) {
        rdMean = cit->second;
        return;
    }
    SFixedIntervalEnd end;
    ASSERT_NO_FATAL_FAILURE(fcnAnalyse(end));
    ASSERT_EQ(end.szState, "C") << ::testing::PrintToString(end.vszTold);
    ASSERT_EQ(end.vdVolumes.size(), uiCycles);
    rdMean = NLauncher::MeanAndSD(end.vdVolumes).dMean;
    printf("Prompt at %d s:%s cm3, mean %.4f, C after %.0f s\n", iInterval, JoinedValues(end.vdVolumes).c_str(),
           rdMean, end.Sec());
    fflush(stdout); // seen also when a later case runs out of the test's time
    m_mapMean[iInterval] = rdMean;
}
