// Short silences of the board emulator (shorter than the loss, so nothing is canceled), and tries
// it misses and answers at the next, where an operation takes a result: the result is still the
// board's. A P2 ended at a fixed interval after a silence at its start, or a missed try, has the
// undisturbed cycles' (P2 - P0) / (P1 - P0) on a board without noise; a leaking chamber whose hold
// ends while the board is silent fails the leak test with the board's rate.
#include "analysisrun.h"
#include "boardprogramsuite.h"
#include "hardware/boardprotocol.h"
#include "operations/udpclientfunctions.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <thread>
#include <vector>

using NTest::WaitFor;

class FixedPortSlowProgramStepReadings : public TBoardProgramSuite<FixedPortSlowProgramStepReadings> {
public:
    static std::vector<std::string> WebArgs() { return {}; }
};

// P2 at a fixed 10 s on the board without noise, in cycles between two undisturbed ones: the board
// deaf for a while inside the step, or across the interval's end; or missing a try that it answers
// at the next (a valve frame that repeats the states, its acknowledgement garbled 5 s into the
// step; every other LED acknowledgement garbled all through it). The disturbed cycles'
// (P2 - P0) / (P1 - P0) is the undisturbed cycles' mean within the spread of this board's
// undisturbed cycles on a loaded machine, and after a missed try P2 is taken at the undisturbed
// moment after the expansion: the step's readings went on standing for it. Before, the window
// started again after the silence and P2 was taken seconds later: 0.52372 against 0.52077; and
// every other LED acknowledgement garbled set the board's valves again after each LED refresh, so
// that no reading stood for the step: the analysis ended "E".
TEST_F(FixedPortSlowProgramStepReadings,
       AFixedIntervalP2AfterAShortSilenceOrAMissedTryHasTheUndisturbedRatio) {
    const struct {
        const char *cszCase;
        int iAfterMs; // after the board took the expansion; -1: undisturbed
        const char *cszFault;
        bool fAskValves; // for the frame that repeats them
        bool fOnTime;    // P2 taken at the undisturbed cycles' moment
    } aCycles[] = {
        {"undisturbed", -1, "", false, true},
        {"deaf 2 s from 6 s", 6000, "deaf 2.0", false, false},
        {"deaf 3.5 s from 7 s", 7000, "deaf 3.5", false, false},
        {"a valve acknowledgement garbled at 5 s", 5000, "fault crc 1 36", true, true},
        {"every other LED acknowledgement garbled", 0, "every 2 crc 38", false, true},
        {"undisturbed", -1, "", false, true},
    };
    constexpr rapidjson::SizeType cuiCycles = sizeof(aCycles) / sizeof(aCycles[0]);
    UDPSetTempControl(0.0f, 0);
    const uint32_t cuiAnlID = Started(4711);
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
        printf("Cycle %u (%s): P0 %.4f, P1 %.4f, P2 %.4f psia after %.0f ms, (P2 - P0) / (P1 - P0) = %.5f\n",
               i + 1, aCycles[i].cszCase, p0, doc["p1"][i].GetDouble(), doc["p2"][i].GetDouble(), vdStepMs[i],
               adRatio[i]);
    }
    const double cdUndisturbed = (adRatio[0] + adRatio[cuiCycles - 1]) / 2.0;
    const double cdUndisturbedMs = (vdStepMs[0] + vdStepMs[cuiCycles - 1]) / 2.0;
    for (rapidjson::SizeType i = 1; i + 1 < cuiCycles; ++i) {
        SCOPED_TRACE(aCycles[i].cszCase);
        EXPECT_NEAR(adRatio[i], cdUndisturbed, 0.0005);
        // Within the look at the record (every 100 ms) and a loaded machine's lateness.
        if (aCycles[i].fOnTime) {
            EXPECT_NEAR(vdStepMs[i], cdUndisturbedMs, 500.0);
        }
    }
}

// The board leaking 0.0042 psi/min (the limit is 0.004), deaf 3.95 s from 57 s into the first
// sub-test's hold. Before, the reading from 3 s before the hold's end was taken over the full
// 60 s: "-0.0040 psi/min", the reference chamber passed.
TEST_F(FixedPortSlowProgramStepReadings, ALeakingChamberWhoseHoldEndsInASilenceFails) {
    UDPSetTempControl(0.0f, 0);
    NTest::CBoardEmulator &rBoard = Rig().Board();
    ASSERT_TRUE(WaitFor(
        [&] { return !UDPGetHWState().fIsTempControlActive && rBoard.Outputs().dCurrent == 0.0; }, 10000));
    rBoard.Command("set block_temp 22");
    rBoard.Command("set leak 0.0042");
    const SMoment cStart = Moment(Rig().Web());
    UDPOtherOperation(Started(41), NOperation::ceOtherOpLeakTest);
    ASSERT_TRUE(WaitFor([] { return LeakHoldSeconds() >= 57; }, 240000)) << Rig().Program().Output();
    rBoard.Command("deaf 3.95");
    ASSERT_TRUE(WaitFor([&] { return HasEnded(Rig().Web(), 41, cStart); }, 120000));
    rBoard.Command("set leak 0");
    const std::vector<std::string> vszTold = Told(Rig().Web(), cStart);
    const std::string cszFailed = "post: Leak Test failed during Reference Chamber sub-test. Leak rate: ";
    std::vector<std::string> vszFailed;
    for (const std::string &csz : vszTold)
        if (csz.rfind(cszFailed, 0) == 0)
            vszFailed.push_back(csz);
    ASSERT_EQ(vszFailed.size(), 1u) << ::testing::PrintToString(vszTold);
    EXPECT_NEAR(std::strtod(vszFailed[0].c_str() + cszFailed.size(), nullptr), -0.0042, 0.0001)
        << vszFailed[0];
    EXPECT_EQ(vszTold.back(), EndNotice(41, "C"));
}
