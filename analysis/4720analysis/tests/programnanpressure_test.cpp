// A pressure reading that is not a number on the board emulator: the hardware process ends a step
// to a pressure at once with every valve closed, so that no fill runs on; a fill by hand simply
// ends, without a message, and the pressure calibration's dose fails the calibration as any other
// fill fails its operation, however briefly the reading was lost, while the web application holds
// that message for 25 s. An analysis whose transducer fails in a fill still vents its chambers to
// the room's pressure before it ends.
#include "analysisrun.h"
#include "boardprogramsuite.h"
#include "operations/udpclientfunctions.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using NTest::WaitFor;

const std::string cszNotANumber = "Pressure reading is not a number. Operation canceled.";

// The board emulator's vent leads to the room at this pressure.
constexpr double cdRoomPsia = 14.7;

void PrintPressures(const char *cszWhen, const NTest::SBoardOutputs &c) {
    printf("%s: transducer %.2f, sample %.2f, reference %.2f psia.\n", cszWhen, c.dPressure,
           c.dSamplePressure, c.dReferencePressure);
}

bool IsAtRoomPressure(const NTest::SBoardOutputs &c) {
    for (const double d : {c.dPressure, c.dSamplePressure, c.dReferencePressure})
        if (!(std::fabs(d - cdRoomPsia) <= 0.5))
            return false;
    return true;
}

} // namespace

class FixedPortSlowProgramNaNPressure : public TBoardProgramSuite<FixedPortSlowProgramNaNPressure> {
public:
    static std::vector<std::string> WebArgs() { return {"--hold-message", cszNotANumber + "=25"}; }

protected:
    // The pressure calibration's first dose: inlet, reference, sample and expansion open until 9.75
    // psi above the ambient pressure, the stand-in answering the forms with their defaults. The
    // transducer fails a second into the dose, for good or, with fBriefly, for a quarter of a
    // second: every valve is closed at once, the failure told, and nothing calibrated.
    void ExpectTheFailedDoseToFailTheCalibration(uint32_t uiOperID, bool fBriefly) {
        UDPHWPressCalibration(Started(uiOperID));
        NTest::CBoardEmulator &rBoard = Rig().Board();
        const int ciDose = ciBoardInlet | ciBoardReference | ciBoardSample | ciBoardExpansion;
        ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == ciDose; }, 60000));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_EQ(rBoard.Outputs().iValveMask, ciDose);

        const SMoment cNow = Moment(Rig().Web());
        rBoard.Command("transducer nan");
        if (fBriefly) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            rBoard.Command("transducer ok");
        }
        ExpectStoppedThenTold(BoardValvesClosed(rBoard, cNow, 40000), 3.0, Rig().Web(), cNow,
                              {"post: " + cszNotANumber}, uiOperID, "E");
        EXPECT_EQ(Rig().Web().Posts("/rest/hwcal_save_pressure/").size(), 0u);
    }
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

TEST_F(FixedPortSlowProgramNaNPressure, ThePressureCalibrationsDoseEndsAndTheCalibrationFails) {
    ExpectTheFailedDoseToFailTheCalibration(71, false);
}

// The dose ended on the lost reading is not taken as reached once the reading is back.
TEST_F(FixedPortSlowProgramNaNPressure, AQuarterSecondWithoutAReadingInTheDoseFailsTheCalibration) {
    ExpectTheFailedDoseToFailTheCalibration(72, true);
}

// The transducer fails above 25 psia in an analysis's cycle fill: the inlet closes at once, the
// failure is told once, then the analysis's own line and its end; by then, or within seconds,
// the sample, reference and transducer volumes are back at the room's pressure, although the
// reading stays lost.
TEST_F(FixedPortSlowProgramNaNPressure, AnAnalysisVentsItsChambersAfterItsTransducerFailedInAFill) {
    // Without temperature control the analysis starts its cycles at once.
    UDPSetTempControl(0.0f, 0);
    const uint32_t cuiAnlID = Started(73);
    UDPStartAnalysis(NLauncher::ShortAnalysis(cuiAnlID, 3));
    NTest::CBoardEmulator &rBoard = Rig().Board();
    ASSERT_TRUE(WaitFor(
        [&] {
            const NTest::SBoardOutputs c = rBoard.Outputs();
            return (c.iValveMask & ciBoardInlet) != 0 && c.dPressure > 25.0;
        },
        120000));

    const SMoment cNow = Moment(Rig().Web());
    rBoard.Command("transducer nan");
    ExpectStoppedThenTold(
        BoardValvesClosed(rBoard, cNow, 40000), 3.0, Rig().Web(), cNow,
        {"post: Pressure reading is not a number. Analysis canceled.", "log: Analysis error."},
        AnalysisEndNotice(cuiAnlID, "E"));
    PrintPressures("At the end", rBoard.Outputs());
    NTest::SBoardOutputs cLast;
    EXPECT_TRUE(WaitFor([&] { return IsAtRoomPressure(cLast = rBoard.Outputs()); }, 15000));
    PrintPressures("Then", cLast);
}
