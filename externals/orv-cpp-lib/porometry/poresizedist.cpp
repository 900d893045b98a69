#include "porometry/poresizedist.h"

#include "porometry/cfpinterpolate.h"
#include "porometry/modifiedsgderiv.h"
#include "porometry/pressurecdf.h"
#include "porometry/smoothingwindow.h"

#include <algorithm>
#include <cmath>

namespace NCfp {

namespace {

// µm·psi per dyne/cm: the capillary equation's constant for a shape factor of 1.
constexpr double cdCapillaryConstant = 0.580152973106341;
// The table opens no lower than the pressure of a pore this wide, µm.
constexpr double cdSmallestOpeningPore = 0.2;
// Percentages strictly between these count toward the smoothing window.
constexpr double cdWindowLowPercent = 5;
constexpr double cdWindowHighPercent = 95;
// Up to this many such points the pressure distribution comes from finite differences.
constexpr size_t ciMaxDifferencePoints = 15;
// Points of the modelled dry curve.
constexpr size_t ciDryCurvePoints = 200;

bool IsPositiveNumber(double d) { return std::isfinite(d) && d > 0; }

double FiniteOrZero(double d) { return std::isfinite(d) ? d : 0; }

SPoreData CharacteristicPore(TPressure dPressure, TPercent dPercent, TFlow dWetFlow,
                             const SPSDParams &sParams) {
    SPoreData sPore;
    sPore.dPoreDiameter =
        TDiameter(FiniteOrZero(CalcPoreDiameter(dPressure, sParams.dShapeFactor, sParams.dSurfTension)));
    sPore.dFilterFlowPercent = dPercent;
    sPore.dPorePressure = TPressure(FiniteOrZero(dPressure));
    sPore.dWetFlow = TFlow(FiniteOrZero(dWetFlow));
    return sPore;
}

// Forward and backward at the ends, central elsewhere; at least two values.
std::vector<double> FiniteDifferences(const std::vector<TPercent> &vdF, double dSpacing) {
    const size_t n = vdF.size();
    std::vector<double> vdDeriv(n);
    vdDeriv[0] = (vdF[1] - vdF[0]) / dSpacing;
    vdDeriv[n - 1] = (vdF[n - 1] - vdF[n - 2]) / dSpacing;
    for (size_t j = 1; j + 1 < n; ++j)
        vdDeriv[j] = (vdF[j + 1] - vdF[j - 1]) / (2 * dSpacing);
    return vdDeriv;
}

// The derivative of the cumulative filter flow along the grid: smoothed where more than 15 grid
// points above the bubble point lie within the distribution (5 to 95 %), negative slopes then
// dropped; otherwise finite differences.
std::vector<double> PressureDistribution(const SPoreSizeDist &r, double dSpacing) {
    size_t c = 0;
    for (size_t j = 0; j < r.vdPressure.size(); ++j) {
        const double dF = r.vdFilterFlowPercent[j];
        if (r.vdPressure[j] > r.sBubblePoint.dPorePressure && dF > cdWindowLowPercent &&
            dF < cdWindowHighPercent)
            ++c;
    }
    if (c <= ciMaxDifferencePoints)
        return FiniteDifferences(r.vdFilterFlowPercent, dSpacing);
    std::vector<double> vdDeriv = GetModifiedSGDeriv1(r.vdFilterFlowPercent, dSpacing, WindowHalfWidth(c));
    for (double &d : vdDeriv)
        d = std::max(d, 0.0);
    return vdDeriv;
}

// Straight lines between the points, handed over highest pressure first.
TNumInterpolate<TPressure, TFlow> FromTheTop(const std::vector<TPressure> &vdP,
                                             const std::vector<TFlow> &vdFlow) {
    TNumInterpolate<TPressure, TFlow> cInterp(CNumInterpolate::ceLinear);
    cInterp.SetDescending(std::min(vdP.size(), vdFlow.size()), vdP.data(), vdFlow.data());
    return cInterp;
}

// Appends one table point.
void AddPoint(SPoreSizeDist &r, TPressure dP, TDiameter dD, TPercent dF, TPercent dIncrement,
              double dPressureDist, double dPoreDist, TFlow dWet, TFlow dDry) {
    r.vdPressure.push_back(dP);
    r.vdPoreDiameter.push_back(dD);
    r.vdAverageDiameter.push_back(dD);
    r.vdFilterFlowPercent.push_back(dF);
    r.vdIncrementalFilterFlow.push_back(dIncrement);
    r.vdPressureDistribution.push_back(dPressureDist);
    r.vdPoreDistribution.push_back(dPoreDist);
    r.vdWetFlow.push_back(dWet);
    r.vdDryFlow.push_back(dDry);
}

// Two points in front of the table: the opening pressure with nothing through the sample, and the
// first grid pressure again with no filter flow yet.
void AddOpeningPoints(SPoreSizeDist &r, const SPSDParams &sParams) {
    TDiameter dLargest =
        CalcPoreDiameter(sParams.dInitialPressure, sParams.dShapeFactor, sParams.dSurfTension);
    TPressure dOpening = sParams.dInitialPressure;
    if (dLargest < cdSmallestOpeningPore) {
        dLargest = TDiameter(cdSmallestOpeningPore);
        dOpening = CalcDifferentialPressure(dLargest, sParams.dShapeFactor, sParams.dSurfTension);
    }
    if (!(dOpening > 0 && dOpening < r.vdPressure.front()))
        return;
    const TFlow dDryAtOpening(std::max(LinearAlong(r.vdDryPressureIn, r.vdDryFlowIn)(dOpening).Value(), 0.0));
    const auto Front = [](auto &v, auto a, auto b) { v.insert(v.begin(), {a, b}); };
    Front(r.vdPressure, dOpening, r.vdPressure.front());
    Front(r.vdPoreDiameter, dLargest, r.vdPoreDiameter.front());
    Front(r.vdAverageDiameter, dLargest, r.vdAverageDiameter.front());
    Front(r.vdFilterFlowPercent, TPercent(0), TPercent(0));
    Front(r.vdIncrementalFilterFlow, TPercent(0), TPercent(0));
    Front(r.vdPoreDistribution, 0.0, 0.0);
    Front(r.vdPressureDistribution, 0.0, 0.0);
    Front(r.vdWetFlow, TFlow(0), TFlow(0));
    Front(r.vdDryFlow, dDryAtOpening, r.vdDryFlow.front());
}

} // namespace

TDiameter CalcPoreDiameter(TPressure dDifferentialPressure, TPure dShapeFactor,
                           TSurfaceTension dSurfTension) {
    if (!(dDifferentialPressure > 0))
        return TDiameter(0);
    return TDiameter(dShapeFactor.Value() * cdCapillaryConstant * dSurfTension.Value() /
                     dDifferentialPressure.Value());
}

TPressure CalcDifferentialPressure(TDiameter dPoreDiameter, TPure dShapeFactor,
                                   TSurfaceTension dSurfTension) {
    if (!(dPoreDiameter > 0))
        return TPressure(0);
    return TPressure(dShapeFactor.Value() * cdCapillaryConstant * dSurfTension.Value() /
                     dPoreDiameter.Value());
}

SPoreSizeDist CalcPSDData(const CPreparedWetDryData &cData, const SPSDParams &sParams) {
    SPoreSizeDist r;
    r.eBPStatus = cData.GetBubblePointStatus();
    if (!IsPositiveNumber(sParams.dShapeFactor) || !IsPositiveNumber(sParams.dSurfTension))
        return r;
    if (cData.HasBubblePoint())
        r.sBubblePoint = CharacteristicPore(cData.GetBubblePointPressure(), TPercent(0), TFlow(0), sParams);
    if (!cData.HasWetCurve())
        return r;
    r.vdWetPressureIn = cData.GetWetPressure();
    r.vdWetFlowIn = cData.GetWetFlow();
    r.vdDryPressureIn = cData.GetDryPressure();
    r.vdDryFlowIn = cData.GetDryFlow();

    const CPressureCDF cCDF(cData);
    if (!cCDF.HasDistribution())
        return r;
    r.calculatedDryCurve = cCDF.GetCalculatedDryCurve();
    const std::vector<TPressure> &vdP = cCDF.GetPressureVec();
    const std::vector<TPercent> &vdF = cCDF.GetFilterFlowPercentVec();

    // Where the wet curve crosses the dry curve the table ends.
    const TPressure dCrossing = cCDF.GetPressureFlowAt(TPercent(100)).first;
    const bool fCrossing = dCrossing > 0;
    const TPressure dMax = fCrossing ? dCrossing : vdP.back();
    const auto sSmallest = cCDF.GetPressureFlowAt(TPercent(98));
    if (sSmallest.first > 0)
        r.sSmallestReportedPore =
            CharacteristicPore(sSmallest.first, TPercent(98), sSmallest.second, sParams);
    const auto sMeanFlow = cCDF.GetPressureFlowAt(TPercent(50));
    if (sMeanFlow.first > 0)
        r.sMeanFlowPoint = CharacteristicPore(sMeanFlow.first, TPercent(50), sMeanFlow.second, sParams);

    const TPressure dMin = cCDF.GetMinimumPressure();
    const size_t N =
        size_t(std::count_if(vdP.begin(), vdP.end(), [&](TPressure d) { return dMin <= d && d <= dMax; }));
    if (N <= 1)
        return r;

    // The grid, its pore diameters (0 at 0 psig) and the cumulative filter flow along it.
    const double dStep = (dMax - dMin) / double(N - 1);
    const auto cPercent = LinearAlong(vdP, vdF);
    for (size_t j = 0; j < N; ++j) {
        const TPressure dP(dMin + double(j) * dStep);
        r.vdPressure.push_back(dP);
        r.vdPoreDiameter.push_back(CalcPoreDiameter(dP, sParams.dShapeFactor, sParams.dSurfTension));
        r.vdFilterFlowPercent.push_back(cPercent(dP));
    }
    r.vdAverageDiameter = r.vdPoreDiameter;
    const double dSpacing = r.vdPressure[1] - r.vdPressure[0];

    r.vdPressureDistribution = PressureDistribution(r, dSpacing);

    // Per pore diameter (diameter goes as 1/pressure), the increments and the flows.
    const auto cWet = FromTheTop(vdP, cCDF.GetWetFlowVec());
    const auto cDry = FromTheTop(vdP, cCDF.GetDryFlowVec());
    for (size_t j = 0; j < N; ++j) {
        const double dD = r.vdPoreDiameter[j];
        r.vdPoreDistribution.push_back(dD > 0 ? r.vdPressure[j].Value() * r.vdPressureDistribution[j] / dD
                                              : 0);
        r.vdIncrementalFilterFlow.push_back(j == 0 ? TPercent(0)
                                                   : r.vdFilterFlowPercent[j] - r.vdFilterFlowPercent[j - 1]);
        r.vdWetFlow.push_back(cWet(r.vdPressure[j]));
        r.vdDryFlow.push_back(cDry(r.vdPressure[j]));
    }

    if (fCrossing) {
        // The crossing again, then the last measured pressure with the wet flow as the dry flow.
        AddPoint(r, r.vdPressure.back(), r.vdPoreDiameter.back(), r.vdFilterFlowPercent.back(), TPercent(0),
                 0, 0, r.vdWetFlow.back(), r.vdDryFlow.back());
        const TPressure dLast = vdP.back();
        const TFlow dWetLast = cWet(dLast);
        AddPoint(r, dLast, CalcPoreDiameter(dLast, sParams.dShapeFactor, sParams.dSurfTension),
                 r.vdFilterFlowPercent.back(), TPercent(0), 0, 0, dWetLast, dWetLast);
    }
    AddOpeningPoints(r, sParams);
    return r;
}

bool SPoreSizeDist::HasBubblePoint() const { return sBubblePoint.dPoreDiameter > 0; }

bool SPoreSizeDist::HasMeanFlow() const {
    const TPressure dMeanFlow = sMeanFlowPoint.dPorePressure;
    return HasBubblePoint() && vdPressure.size() > 1 && dMeanFlow > 0 &&
           dMeanFlow > sBubblePoint.dPorePressure;
}

bool SPoreSizeDist::HasSmallestReportedPore() const {
    return vdPressure.size() > 1 && HasMeanFlow() && sSmallestReportedPore.dPoreDiameter > 0;
}

bool SPoreSizeDist::BubblePointIsAtLowerPressure() const {
    return HasBubblePoint() && eBPStatus == ceBPBelowRange;
}

bool SPoreSizeDist::BubblePointIsAtHigherPressure() const {
    return HasBubblePoint() && eBPStatus == ceBPAboveRange;
}

std::pair<std::vector<TPressure>, std::vector<TFlow>> SPoreSizeDist::GetCalculatedDryCurve() const {
    std::pair<std::vector<TPressure>, std::vector<TFlow>> curve;
    if (vdWetPressureIn.empty())
        return curve;
    const double dMax = vdWetPressureIn.back();
    for (size_t k = 0; k < ciDryCurvePoints; ++k)
        curve.first.emplace_back(double(k) * dMax / double(ciDryCurvePoints - 1));
    curve.second = calculatedDryCurve.GetFlow(curve.first);
    return curve;
}

} // namespace NCfp
