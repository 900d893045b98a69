// The hardware process on the board emulator when a pressure step can no longer be judged: the
// transducer fails during a fill or an evacuation, or the step's pressure is not a number (a
// record as the user interface's datagrams carry it). Every valve of the board is closed within
// seconds, the step is over and tells that it ended so, and the system log says why.
#include "boardemulator.h"
#include "hardware/boardprotocol.h"
#include "hardwarerig.h"
#include "hwtestsupport.h"
#include "reportpipe.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// The board's valve bits: inlet 0x80, sample 0x08, reference 0x10, vent 0x20, vacuum 0x04.
const int ciInletAndSample = 0x88;
const int ciReferenceAndVacuum = 0x14;
const int ciVent = 0x20;

const float cflNaN = std::numeric_limits<float>::quiet_NaN();

class SlowHWProcessNotANumber : public ::testing::Test {
protected:
    void SetUp() override {
        rig.Start();
        rig.HW().GetHW().SetConfig(false, 25.0f);
        ASSERT_TRUE(NTest::WaitForState(rig.HW().GetHW(), [](const SHWState &s) { return s.fIsInit; }));
    }

    bool WaitForValves(int iMask) {
        return NTest::WaitFor([&] { return board.Outputs().iValveMask == iMask; }, 5000);
    }
    // The valve masks of the frames the board received after the time dAfterMs (BoardClockMs).
    std::vector<int> ValveFramesAfter(double dAfterMs) const {
        std::vector<int> vi;
        for (const NTest::SBoardFrame &s : board.Frames("rx"))
            if (s.dTimeMs > dAfterMs && static_cast<uint8_t>(s.szBytes[1]) == NBoardProtocol::ceSetValves)
                vi.push_back(static_cast<uint8_t>(s.szBytes[2]));
        return vi;
    }
    // The transducer fails while the step runs with the valves iOpen open: the board is closed and
    // the step ends, told in the system log as cszWhy.
    void ExpectClosedOnAFailedTransducer(int iOpen, const std::string &cszWhy) {
        ASSERT_TRUE(WaitForValves(iOpen));
        const double dFailed = NTest::BoardClockMs();
        board.Command("transducer nan");
        EXPECT_TRUE(rig.WaitForStep(5000)) << "the step waits for a reading that never comes";
        EXPECT_TRUE(rig.HW().StepEndedWithoutANumber());
        EXPECT_TRUE(WaitForValves(0)) << "the board's valves stayed open";
        EXPECT_EQ(ValveFramesAfter(dFailed), std::vector<int>{0})
            << "every valve closed, the post states never";
        EXPECT_EQ(NTest::SyslogLinesUntilQuiet(report, 500, cszWhy.substr(0, 10)),
                  std::vector<std::string>{cszWhy});
    }

    NTest::CBoardEmulator board;
    NTest::CReportPipe report;
    // Made before the rig forks its processes, whose syslog lines it then carries.
    NTest::CSyslogToReport syslog{report};
    NTest::CHardwareRig rig{NTest::CHardwareRig::Board(), board.SlavePath()};
};

} // namespace

// A fill by hand to 30 psia: the inlet would stay open as long as the transducer reads nothing.
TEST_F(SlowHWProcessNotANumber, AFillIsClosedWhenTheTransducerFails) {
    rig.HW().SetValvesAndWaitPressure({ceInletValve, ceSampleValve}, 30.0f, {ceSampleValve});
    ExpectClosedOnAFailedTransducer(
        ciInletAndSample, "Pressure step ended, every valve closed: the pressure reading is not a number");
}

// An evacuation to 1.2 psia: the vacuum valve would stay open.
TEST_F(SlowHWProcessNotANumber, AnEvacuationIsClosedWhenTheTransducerFails) {
    rig.HW().SetValvesAndWaitEvac({ceReferenceValve, ceVacuumValve}, 1.2f, {ceReferenceValve});
    ExpectClosedOnAFailedTransducer(
        ciReferenceAndVacuum,
        "Evacuation step ended, every valve closed: the pressure reading is not a number");
}

// A step to a pressure that is not a number ends at once: its valves never open, and those that
// were open close.
TEST_F(SlowHWProcessNotANumber, AStepToAPressureThatIsNotANumberClosesEveryValveAtOnce) {
    TValveBytes abPre = {};
    abPre[ceInletValve] = abPre[ceSampleValve] = abPre[ceVacuumValve] = 1;
    TValveBytes abPost = {};
    abPost[ceSampleValve] = 1;
    for (bool fEvac : {false, true}) {
        SCOPED_TRACE(fEvac ? "evacuation" : "fill");
        // The vent open by the step's last frame.
        rig.HW().SetValvesAndWaitTime({}, CTimeInterval::MilliSec(0u), {ceVentValve});
        ASSERT_TRUE(WaitForValves(ciVent));
        ASSERT_TRUE(rig.WaitForStep(5000));
        EXPECT_FALSE(rig.HW().StepEndedWithoutANumber()) << "a step that ended as asked";
        const double dAsked = NTest::BoardClockMs();
        if (fEvac)
            rig.HW().SetValvesAndWaitEvac(CHWProcess::SWaitEvac{cflNaN, abPre, abPost});
        else
            rig.HW().SetValvesAndWaitPressure(CHWProcess::SWaitPressure{cflNaN, abPre, abPost});
        EXPECT_TRUE(rig.WaitForStep(5000));
        EXPECT_TRUE(rig.HW().StepEndedWithoutANumber());
        EXPECT_TRUE(WaitForValves(0));
        EXPECT_EQ(ValveFramesAfter(dAsked), std::vector<int>{0});
        const std::string cszWhy =
            fEvac ? "Evacuation step ended, every valve closed: the pressure to fall to "
                    "is not a number"
                  : "Pressure step ended, every valve closed: the pressure to reach is not "
                    "a number";
        EXPECT_EQ(NTest::SyslogLinesUntilQuiet(report, 500, cszWhy.substr(0, 10)),
                  std::vector<std::string>{cszWhy});
    }
}
