// A board that stops answering during an analysis, on the board emulator: the hardware state keeps
// its last reading until the loss is declared, and that reading is no measurement. No P2 settles
// on it, no cycle is posted and no step goes on; the loss is told within about 5 s of the silence,
// and the analysis ends canceled.
#include "analysisrun.h"
#include "boardprogramsuite.h"
#include "operations/udpclientfunctions.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using NTest::WaitFor;

const std::string cszLost = "post: Cannot communicate with the instrument hardware.";

} // namespace

class FixedPortSlowProgramFrozenReadings : public TBoardProgramSuite<FixedPortSlowProgramFrozenReadings> {
public:
    static std::vector<std::string> WebArgs() { return {}; }
};

// The board deaf for 14 s from about a second into the first P2, the expansion under way.
TEST_F(FixedPortSlowProgramFrozenReadings, AP2OnTheReadingsOfASilentBoardSettlesNothing) {
    // Without temperature control the analysis starts its cycles at once.
    UDPSetTempControl(0.0f, 0);
    const uint32_t cuiAnlID = Started(4701);
    UDPStartAnalysis(NLauncher::ShortAnalysis(cuiAnlID, 3));
    NTest::CBoardEmulator &rBoard = Rig().Board();
    ASSERT_TRUE(
        WaitFor([&] { return rBoard.Outputs().iValveMask == (ciBoardSample | ciBoardExpansion); }, 180000));
    std::this_thread::sleep_for(std::chrono::seconds(1));

    const SMoment cNow = Moment(Rig().Web());
    rBoard.Command("deaf 14");
    ASSERT_TRUE(WaitFor([&] { return HasEnded(Rig().Web(), cuiAnlID, cNow); }, 120000));
    const std::vector<std::string> vszTold = Told(Rig().Web(), cNow);
    for (const std::string &csz : vszTold)
        printf("Told: %s\n", csz.c_str());

    for (const NTest::SWebPost &c : Rig().Web().Posts("/rest/anldata/")) {
        const rapidjson::Document doc = c.Json();
        printf("Posted a cycle: p1 %.2f, p2 %.2f psia.\n", doc["p1"][0].GetDouble(),
               doc["p2"][0].GetDouble());
        ADD_FAILURE() << "a cycle from the readings of a silent board";
    }
    EXPECT_EQ(BoardOpeningMasks(rBoard, cNow.dMs), std::vector<int>())
        << "a valve frame after the silence that opens a valve: the cycle went on";
    const double cdLost = SecondsUntilTold(Rig().Web(), cNow, cszLost);
    printf("The loss was told at %.2f s.\n", cdLost);
    EXPECT_GE(cdLost, 0.0) << "the loss was not told";
    // Five reads of a second each, then the post; a loaded machine adds to it.
    EXPECT_LE(cdLost, 10.0) << "seconds until the loss was told";
    EXPECT_EQ(vszTold.back(), AnalysisEndNotice(cuiAnlID, "X"));
}
