#pragma once
// Raw step data whose preparation gives exactly the curves asked for, so that the distribution
// tests can state their input as prepared curves.
#include "porometry/cfprecords.h"
#include "quantities.h"

#include <vector>

// The wet curve goes behind a point 0 at dFirstWet psig, which the preparation drops; with no
// bubble-point trace, that pressure becomes the bubble point (status "use default"). Both curves
// must start at 0 psig with strictly increasing pressures.
inline NCfp::SWetDryData StepData(const std::vector<double> &vdWetP, const std::vector<double> &vdWetF,
                                  const std::vector<double> &vdDryP, const std::vector<double> &vdDryF,
                                  double dFirstWet = 0) {
    NCfp::SWetDryData s;
    std::vector<double> vdP{dFirstWet}, vdF{0};
    vdP.insert(vdP.end(), vdWetP.begin(), vdWetP.end());
    vdF.insert(vdF.end(), vdWetF.begin(), vdWetF.end());
    s.sWetCurve.vdPressure = Pressures(vdP);
    s.sWetCurve.vdFlow = Flows(vdF);
    s.sDryCurve.vdPressure = Pressures(vdDryP);
    s.sDryCurve.vdFlow = Flows(vdDryF);
    return s;
}

// 0, 1, ..., n - 1.
inline std::vector<double> Steps(size_t n) {
    std::vector<double> vd;
    for (size_t i = 0; i < n; ++i)
        vd.push_back(double(i));
    return vd;
}
