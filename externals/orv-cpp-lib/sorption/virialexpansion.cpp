/*
 * Fits the a and b series to measured points, or takes given coefficients, and evaluates pressure,
 * spreading pressure and heat from them. The fitting constructor filters the points, solves one
 * linear least-squares system by SVD and leaves the temperature open; the other constructor fixes
 * it. Spreading pressure, and pressure from a quantity alone, need the fixed temperature and
 * return fallback values without it. Pressure is a function of quantity here, not the reverse, so
 * the range and target searches run over the quantity.
 */
#include "sorption/virialexpansion.h"

#include "base/dataitems.h"
#include "num/allfinite.h"
#include "num/nummatrix.h"
#include "num/numsvd.h"
#include "num/numutil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace NIsothermModel {

namespace {

constexpr double cdGasConstant = 0.00831441; // kJ/(mol K)
constexpr double cdNoSpreadingPressure = 1e-6;
constexpr double cdSingularRelative = 1e-9;
constexpr double cdTargetRelTol = 1e-4;
// Each step changes the quantity tenfold, so the searches reach from 0.01 down to 1e-12 and from 1
// up to 1e10.
constexpr int ciMaxRangeSteps = 10;

// sum of c_i Q^i.
double Series(const std::vector<double> &vdC, double dQ) {
    double d = 0;
    // Horner's scheme from the highest power down: for c = {1, 2, 3} and Q = 2, d runs 3, 8, 17.
    // An empty series gives 0.
    for (auto it = vdC.rbegin(); it != vdC.rend(); ++it)
        d = d * dQ + *it;
    return d;
}

// sum of i c_i Q^i / (i + 1).
double SpreadingSeries(const std::vector<double> &vdC, double dQ) {
    double d = 0, dQi = 1;
    // The constant term drops out through the factor i. For c = {5, 2, 3} and Q = 2 the sum is 0 +
    // 2 + 8 = 10.
    for (size_t i = 0; i < vdC.size(); ++i, dQi *= dQ)
        d += double(i) * vdC[i] * dQi / double(i + 1);
    return d;
}

bool IsZeroTemperature(double dTemperatureKelvin) { return std::fabs(dTemperatureKelvin) <= DBL_EPSILON; }

struct SPoint {
    double dP, dQ, dT;
};

std::vector<SPoint> UsablePoints(const std::vector<CVirialExpansion::SInputIso> &vIso) {
    std::vector<SPoint> v;
    for (const CVirialExpansion::SInputIso &r : vIso) {
        const double T = r.dTemperatureKelvin;
        // Written as !(T > 0) so that a NaN is left out as well.
        if (!(T > 0) || !std::isfinite(T))
            continue;
        for (size_t i = 0; i < std::min(r.vdP.size(), r.vdQ.size()); ++i) {
            const double P = r.vdP[i], Q = r.vdQ[i];
            if (P > 0 && Q > 0 && std::isfinite(P) && std::isfinite(Q))
                v.push_back({P, Q, T});
        }
    }
    return v;
}

// The a and b series are told apart only by 1/T: points at a single temperature leave them
// singular.
bool AtTwoTemperatures(const std::vector<SPoint> &vPoints) {
    // With no points the predicate is not called, so front() is not touched and the result is
    // false.
    return std::any_of(vPoints.begin(), vPoints.end(),
                       [&vPoints](const SPoint &r) { return r.dT != vPoints.front().dT; });
}

} // namespace

CVirialExpansion::CVirialExpansion(const SInput &rInput) {
    const std::vector<SPoint> vPoints = UsablePoints(rInput.vIso);
    if (!AtTwoTemperatures(vPoints)) {
        m_eStatus = ceCalcFailNotEnoughIsotherms;
        return;
    }
    // A highest power n takes n + 1 coefficients, so -1 means no series. 32767 + 1 does not fit in
    // 16 bits; where the cast wraps, it turns negative and is refused below.
    const int16_t nA = static_cast<int16_t>(rInput.iASeries + 1);
    const int16_t nB = static_cast<int16_t>(rInput.iBSeries + 1);
    // One series may be empty and the fit still runs, but IsValid() then stays false because it
    // asks for both.
    if (nA < 0 || nB < 0 || nA + nB < 1) {
        m_eStatus = ceCalcFailBadParams;
        return;
    }
    const size_t cnA = size_t(nA), cnColumns = size_t(nA + nB);
    if (vPoints.size() < cnColumns) {
        m_eStatus = ceCalcFailUnderconstrained;
        return;
    }
    // A row per point: Q^i / T for the a series, then Q^j for the b series; ln(P/Q) beside it.
    CNumMatrix<double> A(vPoints.size(), cnColumns);
    CNumVector<double> b(vPoints.size());
    for (size_t r = 0; r < vPoints.size(); ++r) {
        const SPoint &p = vPoints[r];
        double dQi = 1;
        for (size_t i = 0; i < cnA; ++i, dQi *= p.dQ)
            A(r, i) = dQi / p.dT;
        dQi = 1;
        for (size_t j = cnA; j < cnColumns; ++j, dQi *= p.dQ)
            A(r, j) = dQi;
        // With ln Q moved to this side the model is linear in its coefficients. For Q = 2, T = 300
        // and highest powers 1 and 1, the row is 1/300, 2/300, 1, 2.
        b[r] = NNumUtil::SafeLog(p.dP / p.dQ);
    }
    CNumSVD cSVD(A);
    // Nearly dependent columns give tiny singular values, and dividing by those would blow up the
    // coefficients.
    cSVD.ZeroBelowRelative(cdSingularRelative);
    CNumVector<double> x;
    cSVD.BackSub(b, x);
    m_vdA.assign(x.begin(), x.begin() + cnA);
    m_vdB.assign(x.begin() + cnA, x.end());
    // Quantities near 1e300 or 1e-300 overflow their powers.
    if (!NNumUtil::AllFinite(m_vdA) || !NNumUtil::AllFinite(m_vdB)) {
        m_vdA.clear();
        m_vdB.clear();
        m_eStatus = ceCalcFailNotFinite;
        return;
    }
    m_eStatus = ceCalcSuccess;
}

CVirialExpansion::CVirialExpansion(const SParams &rParams)
    : m_vdA(rParams.vdA), m_vdB(rParams.vdB), m_dTemperatureKelvinFixed(rParams.dTemperatureKelvin) {
    if (!(m_dTemperatureKelvinFixed > 0) || !std::isfinite(m_dTemperatureKelvinFixed)) {
        m_vdA.clear();
        m_vdB.clear();
        m_eStatus = ceCalcFailBadTemperature;
        return;
    }
    // Set before the coefficients are checked, so IsComplete() can be true for a model that
    // IsValid() refuses.
    m_fTemperatureFixed = true;
    const bool fBad =
        m_vdA.empty() || m_vdB.empty() || !NNumUtil::AllFinite(m_vdA) || !NNumUtil::AllFinite(m_vdB);
    m_eStatus = fBad ? ceCalcFailBadParams : ceCalcSuccess;
}

double CVirialExpansion::GetModelQuantityAds(double) const {
    return DVolAds0::GetStaticFormat().GetDefault();
}

double CVirialExpansion::GetModelPressure(double dQ) const {
    if (!m_fTemperatureFixed)
        return DPressureAbsFull::GetStaticFormat().GetDefault();
    return GetModelPressure(m_dTemperatureKelvinFixed, dQ);
}

double CVirialExpansion::GetModelSpreadingPressure(double) const { return cdNoSpreadingPressure; }

std::pair<double, double> CVirialExpansion::GetModelSpreadingPressureRange(double dP1, double dP2) const {
    if (!m_fTemperatureFixed)
        return {cdNoSpreadingPressure, cdNoSpreadingPressure};
    double dQ = 0.01;
    double dLow = GetModelSpreadingPressureFromQAds(dQ);
    // Lowers Q until the model pressure is no longer above dP1. With all coefficients zero P
    // equals Q, so dP1 = 0.005 stops at Q = 0.001.
    for (int i = 0; GetModelPressure(dQ) > dP1; ++i) {
        if (i == ciMaxRangeSteps) {
            dLow = cdNoSpreadingPressure;
            break;
        }
        dQ *= 0.1;
        dLow = GetModelSpreadingPressureFromQAds(dQ);
    }
    dQ = 1;
    double dHigh = GetModelSpreadingPressureFromQAds(dQ);
    for (int i = 0; i < ciMaxRangeSteps && GetModelPressure(dQ) < dP2; ++i) {
        dQ *= 10;
        // The largest value is kept because negative coefficients can make the spreading pressure
        // fall as Q grows.
        dHigh = std::max(dHigh, GetModelSpreadingPressureFromQAds(dQ));
    }
    return {dLow, dHigh};
}

bool CVirialExpansion::GetModelPressureAndQuantityAds(double dTargetPiStar, double &rdP, double &rdQ) const {
    const double Q = FindXTarget([this](double q) { return GetModelSpreadingPressureFromQAds(q); },
                                 dTargetPiStar, cdTargetRelTol, rdQ);
    // Also refuses a NaN; rdP is then left as it was.
    if (!(Q > 0))
        return false;
    rdQ = Q;
    rdP = GetModelPressure(Q);
    return true;
}

double CVirialExpansion::ASeries(double dQ) const { return Series(m_vdA, dQ); }

double CVirialExpansion::BSeries(double dQ) const { return Series(m_vdB, dQ); }

CVirialExpansion::SParams CVirialExpansion::GetModelParameters() const {
    // A fitted model gives temperature 0 here, which the second constructor refuses until the
    // caller sets a real one.
    return {m_vdA, m_vdB, m_fTemperatureFixed ? m_dTemperatureKelvinFixed : 0};
}

// At constant Q the slope of ln P against 1/T is A(Q), and the heat is -R times that slope: A(Q) =
// -3000 gives about 24.9 kJ/mol.
double CVirialExpansion::GetIsostericHeat(double dQAds) const { return -cdGasConstant * ASeries(dQAds); }

double CVirialExpansion::GetHenryCoefficient(double dTemperatureKelvin) const {
    // IsValid() also guarantees that both series have the element 0 read below.
    if (!IsValid() || IsZeroTemperature(dTemperatureKelvin))
        return 0;
    // The limit of Q/P as Q goes to 0, where the higher powers vanish: a0 = -3000, b0 = 10 and T =
    // 300 give exp(0) = 1.
    return std::exp(-m_vdA[0] / dTemperatureKelvin - m_vdB[0]);
}

double CVirialExpansion::GetModelPressure(double dTemperatureKelvin, double dQAds) const {
    if (IsZeroTemperature(dTemperatureKelvin))
        return 0;
    return std::exp(NNumUtil::SafeLog(dQAds) + ASeries(dQAds) / dTemperatureKelvin + BSeries(dQAds));
}

double CVirialExpansion::GetModelSpreadingPressureFromQAds(double dQ) const {
    if (!m_fTemperatureFixed)
        return cdNoSpreadingPressure;
    // The integral of Q d(ln P) from 0 to Q, taken term by term: ln Q contributes the 1, and a
    // term c Q^i contributes i c Q^i / (i + 1), with Q factored out.
    return dQ * (1 + SpreadingSeries(m_vdB, dQ) + SpreadingSeries(m_vdA, dQ) / m_dTemperatureKelvinFixed);
}

} // namespace NIsothermModel
