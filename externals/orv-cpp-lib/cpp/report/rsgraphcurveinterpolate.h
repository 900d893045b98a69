#pragma once
// NRSGraphCurveView::InterpolateCurve: the dense polyline drawn for a curve that asks for a spline
// through its points. The points are split into runs of rising or falling x, each followed by an
// Akima spline, and into vertical steps where two neighbours share their x; every interval of a
// run is sampled at ten equal steps.

#include <utility>
#include <vector>

class CRSGraphCurveData;

namespace NRSGraphCurveView {

// x values first, then y values, of equal length, in internal units; two empty lists for fewer
// than two points. Reads only the number lists of the curve's horizontal and vertical columns,
// pairing the first n entries, n the shorter length. A curve recorded from high to low x (first
// x above last) is reversed first. Each interval of a run gives 11 points, both ends included,
// so neighbouring intervals repeat their shared point; the points of a falling run come out in
// rising x. A vertical step gives its two points. A point whose x is not a number joins no run.
std::pair<std::vector<double>, std::vector<double>> InterpolateCurve(const CRSGraphCurveData &cData);

} // namespace NRSGraphCurveView
