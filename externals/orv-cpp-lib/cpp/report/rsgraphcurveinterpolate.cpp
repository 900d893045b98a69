/*
 * Samples a curve's points densely enough to be joined by straight segments. InterpolateCurve
 * trims and orients its own copies of the lists, then walks them once: EmitRun splines each
 * strictly rising or falling stretch, while equal neighbours bypass it because a spline needs
 * distinct x values. Both paths append through Emit, which keeps the x and y lists equally long.
 */
#include "report/rsgraphcurveinterpolate.h"

#include "num/numinterpolate.h"
#include "report/rsgraphcurvedata.h"

#include <algorithm>
#include <cstddef>

namespace NRSGraphCurveView {

namespace {

using VPolyline = std::pair<std::vector<double>, std::vector<double>>;

std::vector<double> Numbers(const std::shared_ptr<const CDataSetColumn> &pColumn) {
    return pColumn ? pColumn->GetFloatList() : std::vector<double>();
}

void Emit(VPolyline &rLine, double dX, double dY) {
    rLine.first.push_back(dX);
    rLine.second.push_back(dY);
}

// The k points from i, ascending in x, through an Akima spline: 11 points per interval.
void EmitRun(VPolyline &rLine, const std::vector<double> &cvdX, const std::vector<double> &cvdY, size_t i,
             size_t k) {
    CNumInterpolate interp(CNumInterpolate::ceLinear);
    interp.Set(CNumInterpolate::ceAkima);
    interp.Set(k, cvdX.data() + i, cvdY.data() + i);
    for (size_t j = 1; j < interp.Dim(); ++j) {
        const double x0 = interp.X(j - 1), x1 = interp.X(j);
        Emit(rLine, x0, interp(x0));
        for (int s = 1; s <= 9; ++s) {
            const double x = (x1 - x0) * s / 10 + x0;
            Emit(rLine, x, interp(x));
        }
        Emit(rLine, x1, interp(x1));
    }
}

} // namespace

VPolyline InterpolateCurve(const CRSGraphCurveData &cData) {
    std::vector<double> vdX = Numbers(cData.GetHorzDataSet());
    std::vector<double> vdY = Numbers(cData.GetVertDataSet());
    const size_t n = std::min(vdX.size(), vdY.size());
    VPolyline line;
    if (n < 2)
        return line;
    // Trimming has to come before the reversal: with 3 x values and 5 y values, reversing the
    // untrimmed lists would pair the last x with the fifth y.
    vdX.resize(n);
    vdY.resize(n);
    if (vdX.front() > vdX.back()) {
        std::reverse(vdX.begin(), vdX.end());
        std::reverse(vdY.begin(), vdY.end());
    }
    for (size_t i = 0; i + 1 < n;) {
        if (vdX[i + 1] == vdX[i]) {
            Emit(line, vdX[i], vdY[i]);
            Emit(line, vdX[i], vdY[i + 1]);
            ++i;
            continue;
        }
        const bool fRising = vdX[i + 1] > vdX[i];
        size_t k = 1;
        while (i + k < n && (fRising ? vdX[i + k] > vdX[i + k - 1] : vdX[i + k] < vdX[i + k - 1]))
            ++k;
        // Stepping by one keeps the loop moving, since k - 1 would be 0 here.
        if (k < 2) { // x[i] or x[i+1] is not a number
            ++i;
            continue;
        }
        EmitRun(line, vdX, vdY, i, k);
        // The run's last point also starts the next piece: x = 1, 2, 3, 3, 4 gives a run at i = 0
        // with k = 3, a vertical step at i = 2 and a run at i = 3.
        i += k - 1;
    }
    return line;
}

} // namespace NRSGraphCurveView
