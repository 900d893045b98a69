#pragma once
// The shared steps of the Levenberg-Marquardt isotherm fits (not installed).

#include "num/marquettefit.h"
#include "sorption/isothermmodel.h"

#include <vector>

namespace NIsothermModel {

// The parameters fitted from vStart to every point, each with unit weight; empty when a point
// holds a value that is not finite, when the fit fails, or when a parameter comes out not finite.
VCurveParam FitIsotherm(const std::vector<SPressQAds> &vPoints, VCurveParam vStart, const FnCurveFit &fn);

// The start of a capacity: the quantity at the highest pressure, wherever that point stands (the
// last of equal pressures, so that ascending points start from their last one). 0 for no point.
double QuantityAtHighestPressure(const std::vector<SPressQAds> &vPoints);

// What a fit function gives at P <= 0: nothing adsorbed, and no parameter changes that.
inline double NothingAdsorbed(VCurveParam &rvParam) {
    for (SCurveFitParam &p : rvParam)
        p.dDyda = 0;
    return 0;
}

} // namespace NIsothermModel
