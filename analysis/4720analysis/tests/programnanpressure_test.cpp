// A pressure reading that is not a number on the board emulator: the hardware process ends a step
// to a pressure at once with every valve closed, so that no fill runs on; a fill by hand simply
// ends, without a message, and the pressure calibration's dose fails the calibration as any other
// fill fails its operation, while the web application holds that message for 25 s.
#include "boardprogramsuite.h"
#include "operations/udpclientfunctions.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using NTest::WaitFor;

const std::string cszNotANumber = "Pressure reading is not a number. Operation canceled.";

} // namespace

class FixedPortSlowProgramNaNPressure : public TBoardProgramSuite<FixedPortSlowProgramNaNPressure> {
public:
    static std::vector<std::string> WebArgs() { return {"--hold-message", cszNotANumber + "=25"}; }
};

// Request 14: inlet and sample open until 30 psia; the transducer fails a second in, at about
// 19 psia.
TEST_F(FixedPortSlowProgramNaNPressure, AFillByHandEndsAtOnceWithoutAMessage) {
    CHWProcess::SWaitPressure sWait;
    sWait.flPressureMin = 30.0f;
    sWait.afPreValveState[ceInletValve] = 1;
    sWait.afPreValveState[ceSampleValve] = 1;
    UDPSetValvesAndWaitPressure(sWait);
    NTest::CBoardEmulator &rBoard = Rig().Board();
    ASSERT_TRUE(
        WaitFor([&] { return rBoard.Outputs().iValveMask == (ciBoardInlet | ciBoardSample); }, 10000));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(UDPHWIsOperationActive());

    const SMoment cNow = Moment(Rig().Web());
    rBoard.Command("transducer nan");
    const SValvesClosed c = BoardValvesClosed(rBoard, cNow, 40000);
    printf("Closed after the failure: the inlet at %.2f s, every valve at %.2f s.\n", c.dInlet, c.dAll);
    EXPECT_GE(c.dAll, 0.0) << "a valve stayed open";
    EXPECT_LE(c.dAll, 2.0) << "seconds until every valve closed";
    EXPECT_TRUE(WaitFor([] { return !UDPHWIsOperationActive(); }, 5000));
    // Time for a message, were there one.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(Told(Rig().Web(), cNow), std::vector<std::string>());
    EXPECT_EQ(rBoard.Outputs().iValveMask, 0);
}

// The first dose: inlet, reference, sample and expansion open until 9.75 psi above the ambient
// pressure; the stand-in answers the forms with their defaults.
TEST_F(FixedPortSlowProgramNaNPressure, ThePressureCalibrationsDoseEndsAndTheCalibrationFails) {
    const uint32_t cuiOperID = Started(71);
    UDPHWPressCalibration(cuiOperID);
    NTest::CBoardEmulator &rBoard = Rig().Board();
    const int ciDose = ciBoardInlet | ciBoardReference | ciBoardSample | ciBoardExpansion;
    ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == ciDose; }, 60000));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(rBoard.Outputs().iValveMask, ciDose);

    const SMoment cNow = Moment(Rig().Web());
    rBoard.Command("transducer nan");
    ExpectStoppedThenTold(BoardValvesClosed(rBoard, cNow, 40000), 3.0, Rig().Web(), cNow,
                          {"post: " + cszNotANumber}, cuiOperID, "E");
    EXPECT_EQ(Rig().Web().Posts("/rest/hwcal_save_pressure/").size(), 0u);
}
