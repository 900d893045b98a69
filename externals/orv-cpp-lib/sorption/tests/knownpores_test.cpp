#include "bjhtest.h"

#include "sorption/harkinsthickness.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace NBJHTest;

namespace {

using VD = std::vector<double>;

struct SPopulation {
    double dDiameter, dVolume;
};
const SPopulation casPopulations[] = {{40, 0.3}, {100, 0.2}};

} // namespace

// The methods whose pore model is the one the sample was built with (the Kruk-Jaroniec-Sayari
// correction moves the diameters by design) find both populations where they are.
TEST(CalcBJHKnownPores, PopulationsFound) {
    VD vdP, vdQ;
    KnownPoresDesorption(vdP, vdQ);
    ASSERT_EQ(vdP.size(), 80u);
    const CHarkinsThickness cCurve;
    for (EMethod e : {ceStandard, ceFaas, ceDollimoreHeal}) {
        SCOPED_TRACE(MethodName(e));
        const CCalcBJH c(Input(&cCurve, e, vdP, vdQ));
        ASSERT_TRUE(c.OK()) << c.ErrorCode();
        const VD vdAvg = c.GetColumnData(ceBJHColAverageDiameter, false, true, false);
        const VD vdVol = c.GetColumnData(ceBJHColIncrementalPoreVolume, false, true, false);
        for (const SPopulation &s : casPopulations) {
            double dFound = 0;
            for (size_t i = 0; i < vdAvg.size(); ++i)
                if (std::fabs(vdAvg[i] - s.dDiameter) <= 0.1 * s.dDiameter)
                    dFound += vdVol[i];
            EXPECT_NEAR(dFound, s.dVolume, 0.05 * s.dVolume) << s.dDiameter << " Å";
        }

        CCalcBJH::SInput sIn = Input(&cCurve, e, vdP, vdQ);
        sIn.dMinPoreDiameter = 17;
        sIn.dMaxPoreDiameter = 300;
        const CCalcBJH cRange(sIn);
        ASSERT_TRUE(cRange.OK());
        EXPECT_NEAR(cRange.GetTotalPoreVolume(), 0.5, 0.06 * 0.5);

        // The two highest local maxima of the smoothed density per decade, at the sizes where it
        // is taken (the smaller boundary of each interval).
        const VD vdBounds = c.GetColumnData(ceBJHColDiameterInterval, false, true, false);
        const VD vdDensity = c.GetColumnData(ceBJHColPoredVdlogD, true, true, false);
        ASSERT_EQ(vdDensity.size() + 1, vdBounds.size());
        std::vector<std::pair<double, double>> vPeaks;
        for (size_t i = 1; i + 1 < vdDensity.size(); ++i)
            if (vdDensity[i] > vdDensity[i - 1] && vdDensity[i] >= vdDensity[i + 1])
                vPeaks.push_back({vdDensity[i], vdBounds[i + 1]});
        ASSERT_GE(vPeaks.size(), 2u);
        std::sort(vPeaks.rbegin(), vPeaks.rend());
        const double dSmall = std::min(vPeaks[0].second, vPeaks[1].second);
        const double dLarge = std::max(vPeaks[0].second, vPeaks[1].second);
        EXPECT_NEAR(dSmall, 40, 0.15 * 40);
        EXPECT_NEAR(dLarge, 100, 0.15 * 100);
    }
}
