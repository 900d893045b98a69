#pragma once
// NIsothermModel: analytic adsorption isotherms fitted to measured (pressure, quantity adsorbed)
// points, and what a mixture calculation asks of them: the quantity adsorbed at a pressure, the
// reduced spreading pressure (the integral of q(p)/p from 0 to P) and the pressure that reaches a
// given spreading pressure. Models are fitted in their constructors and only read afterwards.
// Pressures and quantities are in the caller's units.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace NIsothermModel {

struct SPressQAds {
    double dP = 0; // pressure
    double dQ = 0; // quantity adsorbed
};

class CModel {
public:
    // The fit succeeded.
    virtual bool IsValid() const = 0;
    virtual double GetModelQuantityAds(double dP) const = 0;
    // 0: a model that gives the quantity from the pressure cannot say.
    virtual double GetModelPressure(double dQ) const;
    // The reduced spreading pressure at dP.
    virtual double GetModelSpreadingPressure(double dP) const = 0;
    // (the smaller of the spreading pressure at dPMin and 1e-6, the spreading pressure at dPMax).
    virtual std::pair<double, double> GetModelSpreadingPressureRange(double dPMin, double dPMax) const;
    // True: the model answers every question by itself.
    virtual bool IsComplete() const;
    virtual bool IsPressureIndependentVariable() const;
    // The pressure and quantity adsorbed at which the spreading pressure reaches dTargetPiStar,
    // searched from the caller's rdP. False when not found: rdP and rdQ are left as they were.
    virtual bool GetModelPressureAndQuantityAds(double dTargetPiStar, double &rdP, double &rdQ) const;
    virtual ~CModel();
};

// How models are handed around: several calculations may share one.
using CModelPtr = std::shared_ptr<const CModel>;

// For an increasing Y: x with |Y(x) - dyTarget| within dyTarget * dyRelTol, searched by factors
// of ten from dxGuess (at most 20 each way) and then by bisection (at most 200 steps).
// -1 for a target of 0 or less and for no bracket; 0 when the bisection ends without meeting
// the tolerance, does not run (a tolerance of 1 or more) or ends at an x of 0 or less.
double FindXTarget(std::function<double(double)> Y, double dyTarget, double dyRelTol, double dxGuess);

// The spreading pressure of measured points by the trapezoidal rule on ln P: one result per
// consecutive pair with both pressures non-zero, at the pair's second pressure, accumulated in
// input order. Fewer than two points give none.
std::vector<SPressQAds> GetSpreadingPressure(const std::vector<SPressQAds> &vPoints);

} // namespace NIsothermModel
