// A board that misses a try now and then and answers the next, on the board emulator without
// noise: a valve frame that repeats the states, its acknowledgement garbled 5 s into a
// fixed-interval P2, or every other LED acknowledgement garbled all through the step. The board
// takes what it lacks and nothing more, so the step's readings go on standing for it: P2 is taken
// at the undisturbed cycles' moment after the expansion, with their (P2 - P0) / (P1 - P0). Before,
// every other LED acknowledgement garbled set the board's valves again after each LED refresh,
// and P2 was taken 0.66 s late (10810 ms against 10149 ms).
#include "analysisrun.h"
#include "boardprogramsuite.h"
#include "hardware/boardprotocol.h"
#include "operations/udpclientfunctions.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <thread>
#include <vector>

using NTest::WaitFor;

class FixedPortSlowProgramMissedTries : public TBoardProgramSuite<FixedPortSlowProgramMissedTries> {
public:
    static std::vector<std::string> WebArgs() { return {}; }
};

TEST_F(FixedPortSlowProgramMissedTries, AFixedIntervalP2IsTakenAtItsMomentWithTheUndisturbedRatio) {
    const struct {
        const char *cszCase;
        int iAfterMs; // after the board took the expansion; -1: undisturbed
        const char *cszFault;
        bool fAskValves; // for the frame that repeats them
    } aCycles[] = {
        {"undisturbed", -1, "", false},
        {"a valve acknowledgement garbled at 5 s", 5000, "fault crc 1 36", true},
        {"every other LED acknowledgement garbled", 0, "every 2 crc 38", false},
        {"undisturbed", -1, "", false},
    };
    constexpr rapidjson::SizeType cuiCycles = sizeof(aCycles) / sizeof(aCycles[0]);
    UDPSetTempControl(0.0f, 0);
    const uint32_t cuiAnlID = Started(4713);
    NOperation::SAnalysisParameters s = NLauncher::ShortAnalysis(cuiAnlID, cuiCycles);
    s.eP1_P2_EndBy = NOperation::ceEndByFixedInterval;
    s.iIntervalTime = 10;
    const SMoment cStart = Moment(Rig().Web());
    UDPStartAnalysis(s);
    NTest::CBoardEmulator &rBoard = Rig().Board();
    for (const auto &c : aCycles) {
        // The cycle's P1 (only the sample valve open), then its expansion: the valves pass through
        // the expansion's again after P2, on their way to the vent.
        ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == ciBoardSample; }, 180000))
            << Rig().Program().Output() << ::testing::PrintToString(Told(Rig().Web(), cStart));
        rBoard.Command("clear");
        ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == (ciBoardSample | ciBoardExpansion); },
                            120000));
        if (c.iAfterMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.iAfterMs));
            rBoard.Command(c.cszFault);
            if (c.fAskValves)
                UDPOpenValve(ceExpansionValve);
        }
    }
    const bool cfEnded = WaitFor([&] { return HasEnded(Rig().Web(), cuiAnlID, cStart); }, 180000);
    rBoard.Command("clear");
    ASSERT_TRUE(cfEnded);
    const std::vector<std::string> cvszTold = Told(Rig().Web(), cStart);
    EXPECT_EQ(cvszTold.back(), AnalysisEndNotice(cuiAnlID, "C")) << ::testing::PrintToString(cvszTold);
    // Each P2 step's length on the board's clock: from the frame of the expansion to the next
    // frame that changes the valves.
    std::vector<double> vdStepMs;
    double dExpansionMs = -1.0;
    int iMask = -1;
    for (const NTest::SBoardFrame &f : rBoard.Frames("rx")) {
        if (f.dTimeMs < cStart.dMs || f.szBytes.size() < 3 ||
            static_cast<uint8_t>(f.szBytes[1]) != NBoardProtocol::ceSetValves)
            continue;
        const int ciMask = static_cast<uint8_t>(f.szBytes[2]);
        if (ciMask == iMask)
            continue;
        if (dExpansionMs >= 0.0)
            vdStepMs.push_back(f.dTimeMs - dExpansionMs);
        dExpansionMs =
            iMask == ciBoardSample && ciMask == (ciBoardSample | ciBoardExpansion) ? f.dTimeMs : -1.0;
        iMask = ciMask;
    }
    const std::vector<NTest::SWebPost> vPosts = Rig().Web().Posts("/rest/anldata/");
    ASSERT_FALSE(vPosts.empty());
    const rapidjson::Document doc = vPosts.back().Json();
    ASSERT_EQ(doc["p2"].Size(), cuiCycles) << vPosts.back().szBody;
    ASSERT_EQ(vdStepMs.size(), cuiCycles);
    double adRatio[cuiCycles] = {};
    for (rapidjson::SizeType i = 0; i < cuiCycles; ++i) {
        const double p0 = doc["p0"][i].GetDouble();
        adRatio[i] = (doc["p2"][i].GetDouble() - p0) / (doc["p1"][i].GetDouble() - p0);
        printf("Cycle %u (%s): P2 after %.0f ms, (P2 - P0) / (P1 - P0) = %.5f\n", i + 1, aCycles[i].cszCase,
               vdStepMs[i], adRatio[i]);
    }
    const double cdUndisturbed = (adRatio[0] + adRatio[cuiCycles - 1]) / 2.0;
    const double cdUndisturbedMs = (vdStepMs[0] + vdStepMs[cuiCycles - 1]) / 2.0;
    for (rapidjson::SizeType i = 1; i + 1 < cuiCycles; ++i) {
        SCOPED_TRACE(aCycles[i].cszCase);
        EXPECT_NEAR(adRatio[i], cdUndisturbed, 0.0005);
        // Within the look at the record (every 100 ms) and a loaded machine's lateness.
        EXPECT_NEAR(vdStepMs[i], cdUndisturbedMs, 500.0);
    }
}
