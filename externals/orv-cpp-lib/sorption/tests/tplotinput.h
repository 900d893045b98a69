#pragma once
// The t-plot input of the tests: the Harkins and Jura curve's pressures for 4 to 8 Å and the
// input record around them.

#include "sorption/calctplot.h"

#include <utility>
#include <vector>

namespace NTPlotInput {

using VD = std::vector<double>;

// Pressures where the Harkins and Jura curve at its defaults gives t = 4, 5, 6, 7 and 8 Å, from
// the inverse P = 10^(0.034 - 13.99/t²) with /usr/bin/python3. The one for 7 Å is moved down
// two floating-point steps, so that its thickness (6.999999999999999) stays inside a range ending
// at 7, and the one for 8 Å up one step, to give 8 exactly.
inline const VD cvdPress = {0.14441922164100907, 0.2981261008172247, 0.44196602858883416, 0.5603892504346615,
                            0.6537417932617733};

inline CCalcTPlot::SInput Input(const CThicknessFunction *pCurve, VD vdPress, VD vdQuant, double dMax = 7) {
    CCalcTPlot::SInput c;
    c.vdPress = std::move(vdPress);
    c.vdQuantAds = std::move(vdQuant);
    c.DCF = 0.0015;
    c.pEq = pCurve;
    c.dThicknessMin = 4.5;
    c.dThicknessMax = dMax;
    c.dTotalSurfaceArea = 100;
    c.dSACorrectionFactor = 1;
    return c;
}

// Q = 2 + 2 t on the first four points.
inline CCalcTPlot::SInput OnTheLine(const CThicknessFunction *pCurve) {
    return Input(pCurve, VD(cvdPress.begin(), cvdPress.begin() + 4), {10, 12, 14, 16});
}

} // namespace NTPlotInput
