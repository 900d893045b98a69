// The block temperature controller's columns of the diagnostic log.
#include "children.h"
#include "hardware/diaglogcontroller.h"
#include "hardware/diaglogfiles.h"
#include "tempctrlfixture.h"
#include "temppaths.h"
#include "testsupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <iomanip>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string cszTitles =
    "\tTC Current Command (A)\tTC Fan Speed Mode\tTC Temp. Control Mode\tTC Target Temp. (C)\tTC Temp. Error "
    "(C)"
    "\tTC Integral Error (C)\tTC P Term\tTC I Term\tTC Current Fraction, Pre-Clip\tTC Current Fraction"
    "\tTC Remainder Current (A)\tTC Voltage Jump Correction State\tTC High Current Start Temp. (C)"
    "\tTC Reach Spec Timer (s)\tTC Stable Timer (s)\tTC Tolerance Timer (s)\tTC Unresponsive Timer (s)"
    "\tTC Block Temp. (C)\tTC Valve Manifold Temp. (C)\tTC Heatsink Temp. (C)\tTC Board Temp. (C)"
    "\tTC Smooth Block Temp. Rate (C/min)\tTC Smooth Valve Manifold Temp. Rate (C/min)\tTC Temp. Control "
    "Error"
    "\tTC Is Stable";

// Columns 4 to 17 outside the PID mode.
const std::string cszNoPID = "\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0"
                             "\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000";

// One line as the diagnostic log composes it: fixed-point, 6 decimals.
std::string Line(CHWTempCtrl &rCtrl) {
    CTempCtrlLogger logger(nullptr, &rCtrl);
    std::ostringstream os;
    os << std::fixed << std::setprecision(6);
    logger.LogLine(os);
    // The next source writes as before.
    EXPECT_EQ(os.precision(), 6);
    EXPECT_EQ(os.flags() & (std::ios_base::floatfield | std::ios_base::boolalpha), std::ios_base::fixed);
    return os.str();
}

} // namespace

TEST(TempCtrlLog, TwentyFiveColumnsWithTheirTitles) {
    NTest::STempCtrlLoop loop;
    CTempCtrlLogger logger(nullptr, &loop.ctrl);
    std::ostringstream os;
    logger.LogHeader(os);
    EXPECT_EQ(os.str(), cszTitles);
}

TEST(TempCtrlLog, EachModeWritesItsValues) {
    NTest::SMessages msgs;
    NTest::STempCtrlLoop loop;
    SHWState &r = loop.hw.sState;
    r.flHeatSinkTemp = 22.0f;
    r.flAirTemp = 23.0f;
    // Idle, with full windows: block and valve manifold rising 0.6 and 1.2 °C/min.
    for (int k = 1; k <= 31; ++k) {
        r.flBlockTemp = static_cast<float>(20.0 + 0.01 * k);
        r.flInletTemp = static_cast<float>(21.0 + 0.02 * k);
        loop.Cycle();
    }
    EXPECT_EQ(Line(loop.ctrl), "\t0.0000\tLow\tIdle" + cszNoPID +
                                   "\t20.3100\t21.6200\t22.0000\t23.0000\t0.6000\t1.2000\t\tfalse");

    // PID: one cycle 5 °C below the target set 2.5 s before it; the cycle restarted both
    // stability timers, a second ago.
    loop.ctrl.SetTargetTemp(25.0);
    loop.clock.Advance(CTimeInterval::MilliSec(2500u));
    r.flBlockTemp = 20.0f;
    r.flInletTemp = 21.5f;
    loop.Cycle();
    EXPECT_EQ(Line(loop.ctrl), "\t0.5000\tLow\tPID\t25.0000\t-5.0000\t0.0000\t4.0000\t0.0000\t4.0000\t0.0500"
                               "\t0.0000\t-6\t0.0000\t0.0000\t1.0000\t1.0000\t0.0000"
                               "\t20.0000\t21.5000\t22.0000\t23.0000\t0.6000\t1.2000\t\tfalse");

    // Error: 0 A, fan high, the text.
    r.flBlockTemp = 75.0f;
    loop.Cycle();
    EXPECT_EQ(Line(loop.ctrl), "\t0.0000\tHigh\tError" + cszNoPID +
                                   "\t75.0000\t21.5000\t22.0000\t23.0000\t0.6000\t1.2000"
                                   "\tSample block temperature too high, above 70.00 °C.\tfalse");
}

// The controller registers with the diagnostic log given to it, after the sources made before,
// and leaves it when it goes.
TEST(TempCtrlLog, TheColumnsFollowThoseOfTheSourcesMadeBefore) {
    NTest::CTempPlatformPaths paths;
    CDiagLogController log;
    NTest::CChildGuard guard(log.GetProcess().PID());
    {
        CHWTempCtrl ctrl(&log);
        log.SetLog(CDiagLogController::ceAutoOn, "");
        log.AddLogLine();
    }
    log.AddLogLine();
    log.SetLog(CDiagLogController::ceManualOn, "sync"); // written after everything before it
    const std::string cszManual = PlatformPaths().szManualDiagLogFolder + "sync";
    for (int i = 0; i < 500 && NTest::ReadFile(cszManual).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::istringstream is(NTest::ReadFile(NDiagLogFile::AutoLogFullPath(1)));
    std::string szHeader, szLine, szAfter;
    std::getline(is, szHeader);
    std::getline(is, szLine);
    std::getline(is, szAfter);
    EXPECT_EQ(szHeader, "Local Time\tElapsed Time (min)" + cszTitles);
    std::vector<std::string> vszFields;
    std::istringstream isLine(szLine);
    for (std::string sz; std::getline(isLine, sz, '\t');)
        vszFields.push_back(sz);
    ASSERT_EQ(vszFields.size(), 27u);
    EXPECT_EQ(vszFields[4], "Idle");
    EXPECT_EQ(std::count(szAfter.begin(), szAfter.end(), '\t'), 1);
}
