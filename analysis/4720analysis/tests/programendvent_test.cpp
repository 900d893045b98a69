// The end of an analysis vents the chambers to the room's pressure however high they are, on the
// simulator: with a gas supply far above the instrument's range the cycle's fill overshoots the
// overrange limit, the overrange fails the analysis, and its end vents from there.
#include "analysisrun.h"
#include "hardware/hwstate.h"
#include "operations/udpclientfunctions.h"
#include "programrigs.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using NTest::WaitFor;

// A supply at which one step of the fill overshoots the fill pressure by far more than the
// overrange limit, so that the vent needs seconds to bring the chambers below it, psia.
constexpr float cflSupplyPsia = 30000.0f;

const std::string cszOverrange = "post: Pressure overrange (";

// Told, with the reading of an overrange message left out: it depends on the overshoot.
std::vector<std::string> ToldWithoutReadings(const NTest::CWebAppStandin &cWeb, const SMoment &cFrom) {
    std::vector<std::string> v = Told(cWeb, cFrom);
    for (std::string &rsz : v)
        if (rsz.rfind(cszOverrange, 0) == 0 && rsz.find(')') != std::string::npos)
            rsz = cszOverrange + "...)" + rsz.substr(rsz.find(')') + 1);
    return v;
}

} // namespace

TEST(FixedPortSlowProgramEndVent, AnOverrangeEndVentsTheChambersToTheRoom) {
    SInitialisedProgram s;
    ASSERT_TRUE(s.fReady);
    UDPSetSimInletPressure(cflSupplyPsia);
    const uint32_t cuiAnlID = 74;
    UDPStartAnalysis(NLauncher::ShortAnalysis(cuiAnlID, 3));
    // From the vent before the cycle's P0 on, nothing is told until the fill.
    ASSERT_TRUE(WaitFor([] { return UDPGetHWState().afValveOpen[ceVentValve]; }, 60000))
        << s.program.Output();
    const SMoment cNow = Moment(*s.pWeb);

    float flHighest = 0.0f;
    EXPECT_TRUE(WaitFor(
        [&] {
            flHighest = std::max(flHighest, UDPGetHWState().flPressure);
            return HasEnded(*s.pWeb, cuiAnlID, cNow);
        },
        120000));
    SHWState cLast = UDPGetHWState();
    printf("Highest reading %.1f psia; at the end %.2f psia, the last P0 %.2f psia.\n", flHighest,
           cLast.flPressure, cLast.flLastP0);
    EXPECT_EQ(ToldWithoutReadings(*s.pWeb, cNow),
              (std::vector<std::string>{cszOverrange + "...) detected. Analysis canceled.",
                                        "log: Analysis error.", AnalysisEndNotice(cuiAnlID, "E")}));
    // At rest by then, or within seconds: vented and closed.
    EXPECT_TRUE(WaitFor(
        [&] {
            cLast = UDPGetHWState();
            return std::fabs(cLast.flPressure - cLast.flLastP0) <= 0.5f &&
                   cLast.afValveOpen == TValveStates{};
        },
        15000))
        << cLast.flPressure << " psia";
}
