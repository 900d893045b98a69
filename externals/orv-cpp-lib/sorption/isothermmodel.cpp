/*
 * Inverts a model's spreading pressure numerically and supplies the defaults that a derived model
 * may override. GetModelPressureAndQuantityAds hands the model's own spreading pressure to
 * FindXTarget as a function, then evaluates the quantity at the pressure found. The search relies
 * on that function rising with pressure. GetSpreadingPressure needs no model and integrates the
 * measured points directly.
 */
#include "sorption/isothermmodel.h"

#include "num/numutil.h"

#include <algorithm>
#include <cmath>

namespace NIsothermModel {

namespace {

constexpr double cdLowestSpreadingPressure = 1e-6;
constexpr double cdTargetRelTol = 1e-4;
constexpr int ciMaxBracketSteps = 20;
constexpr double cdBracketUp = 10;
constexpr double cdBracketDown = 0.1;
// Halves any bracket of realistic width far below every tolerance; a model that jumps across
// its target must not keep the bisection going for ever.
constexpr int ciMaxBisectionSteps = 200;

} // namespace

double CModel::GetModelPressure(double) const { return 0; }

std::pair<double, double> CModel::GetModelSpreadingPressureRange(double dPMin, double dPMax) const {
    return {std::min(GetModelSpreadingPressure(dPMin), cdLowestSpreadingPressure),
            GetModelSpreadingPressure(dPMax)};
}

bool CModel::IsComplete() const { return true; }

bool CModel::IsPressureIndependentVariable() const { return true; }

bool CModel::GetModelPressureAndQuantityAds(double dTargetPiStar, double &rdP, double &rdQ) const {
    const double P = FindXTarget([this](double p) { return GetModelSpreadingPressure(p); }, dTargetPiStar,
                                 cdTargetRelTol, rdP);
    // Catches the search's -1 and 0 and also NaN, which a plain P <= 0 test would let through. rdP
    // was the starting guess and is overwritten only past this test.
    if (!(P > 0))
        return false;
    rdP = P;
    rdQ = GetModelQuantityAds(P);
    return true;
}

CModel::~CModel() = default;

double FindXTarget(std::function<double(double)> Y, double dyTarget, double dyRelTol, double dxGuess) {
    if (dyTarget <= 0)
        return -1;
    const double dTol = dyTarget * dyRelTol;
    const double y = Y(dxGuess);
    if (std::fabs(y - dyTarget) < dTol)
        return dxGuess;

    double dLo = dxGuess, dHi = dxGuess;
    // Only one end moves; the guess stays as the other. With a guess of 100 and the answer at 3, x
    // goes to 10, then 1, and the bracket becomes 1 to 100.
    if (y > dyTarget) {
        double x = dxGuess * cdBracketDown;
        int iEvaluations = 1;
        while (Y(x) > dyTarget) {
            if (iEvaluations == ciMaxBracketSteps)
                return -1;
            x *= cdBracketDown;
            ++iEvaluations;
        }
        dLo = x;
    } else {
        double x = dxGuess * cdBracketUp;
        int iEvaluations = 1;
        double yx = Y(x);
        while (yx < dyTarget) {
            if (iEvaluations == ciMaxBracketSteps)
                return -1;
            x *= cdBracketUp;
            yx = Y(x);
            ++iEvaluations;
        }
        if (std::fabs(yx - dyTarget) < dTol)
            return x;
        dHi = x;
    }

    // A model value that is not a number never meets the tolerance.
    double dMid = 0, dDiff = 1;
    for (int i = 0; !(std::fabs(dDiff) <= dTol); ++i) {
        if (i == ciMaxBisectionSteps)
            return 0;
        dMid = (dLo + dHi) * 0.5;
        dDiff = dyTarget - Y(dMid);
        if (dDiff > 0)
            dLo = dMid;
        else
            dHi = dMid;
    }
    return dMid > 0 ? dMid : 0;
}

std::vector<SPressQAds> GetSpreadingPressure(const std::vector<SPressQAds> &vPoints) {
    std::vector<SPressQAds> vResult;
    double dTotal = 0;
    for (size_t i = 1; i < vPoints.size(); ++i) {
        const SPressQAds &rPrev = vPoints[i - 1], &rCur = vPoints[i];
        // A zero pressure has no logarithm, so both pairs that touch it drop out while dTotal
        // carries on.
        if (rPrev.dP == 0 || rCur.dP == 0)
            continue;
        // q dp/p equals q d(ln p), so the trapezoid is the mean quantity times the log of the
        // pressure ratio. From (1, 10) to (2, 20) it adds 15 ln 2, about 10.4.
        dTotal += 0.5 * (rPrev.dQ + rCur.dQ) * NNumUtil::SafeLog(rCur.dP / rPrev.dP);
        vResult.push_back({rCur.dP, dTotal});
    }
    return vResult;
}

} // namespace NIsothermModel
