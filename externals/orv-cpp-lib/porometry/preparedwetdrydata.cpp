#include "porometry/preparedwetdrydata.h"

#include "num/numsmoothsgfull.h"
#include "porometry/smoothingwindow.h"

#include <algorithm>
#include <cmath>

namespace NCfp {

namespace {

// 273.15 held in single precision, as the stored results were computed with it.
constexpr double cdZeroCelsiusK = 273.1499938964844;
// Both the ambient pressure added to a gauge pressure and the standard pressure, psi.
constexpr double cdStandardPsi = 14.696;
// Finite differences over a shorter time step (1 ms, in minutes) give no rate.
constexpr double cdShortestStepMin = 1.6666666666666667e-05;
// Up to this many points the rate comes from finite differences, above it from a smoother.
constexpr size_t ciMaxDifferencePoints = 15;

// The points from iFirst on whose readings are all numbers (pressure, flow, and for a ramp the
// time); one that is not would carry into every later step of the calculation. The flows, and for
// a ramp the times, are at least as many as the pressures.
std::vector<size_t> UsablePoints(const SRawCurve &cRaw, size_t iFirst, bool fRamp) {
    std::vector<size_t> vi;
    for (size_t i = iFirst; i < cRaw.vdPressure.size(); ++i)
        if (std::isfinite(cRaw.vdPressure[i].Value()) && std::isfinite(cRaw.vdFlow[i].Value()) &&
            (!fRamp || std::isfinite(cRaw.vdTime[i].Value())))
            vi.push_back(i);
    return vi;
}

// A measured step curve: the wet curve without its point 0, both starting at 0 psig.
void PrepareStepCurve(const SRawCurve &cRaw, bool fWet, std::vector<TPressure> &rvdPressure,
                      std::vector<TFlow> &rvdFlow) {
    rvdPressure.clear();
    rvdFlow.clear();
    const std::vector<size_t> vi = UsablePoints(cRaw, fWet ? 1 : 0, false);
    if (vi.empty())
        return;
    if (cRaw.vdPressure[vi.front()] != 0) {
        rvdPressure.emplace_back(0);
        rvdFlow.emplace_back(0);
    }
    for (size_t i : vi) {
        rvdPressure.push_back(cRaw.vdPressure[i]);
        rvdFlow.push_back(cRaw.vdFlow[i]);
    }
}

// Keeps point 0 and every later point above the last one kept.
void ForceIncreasingPressure(std::vector<TPressure> &rvdPressure, std::vector<TFlow> &rvdFlow) {
    if (rvdPressure.empty() || rvdPressure.size() != rvdFlow.size())
        return;
    size_t iKept = 0;
    for (size_t i = 1; i < rvdPressure.size(); ++i) {
        if (rvdPressure[i] > rvdPressure[iKept]) {
            ++iKept;
            rvdPressure[iKept] = rvdPressure[i];
            rvdFlow[iKept] = rvdFlow[i];
        }
    }
    rvdPressure.resize(iKept + 1);
    rvdFlow.resize(iKept + 1);
}

// The rate of change, cm³/min, of gas quantities (cm³) at times in seconds, one per point.
std::vector<double> TimeDerivative(const std::vector<double> &vdQ, const std::vector<double> &vdTime) {
    const size_t n = vdQ.size();
    if (n == 1)
        return {0};
    if (n > ciMaxDifferencePoints) {
        // The spacing is the mean of at most 100 intervals after point 0.
        const size_t m = std::min<size_t>(n - 1, 101), k = std::min<size_t>(n - 2, 100);
        const double dInterval = (vdTime[m] - vdTime[1]) / double(k);
        const uint16_t h = WindowHalfWidth(n);
        return CNumSmoothSGFull(h, h, 1).Deriv1(vdQ, dInterval / 60);
    }
    std::vector<double> vdRate(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t iLow = i == 0 ? 0 : i - 1, iHigh = i + 1 == n ? i : i + 1;
        const double dStepMin = (vdTime[iHigh] - vdTime[iLow]) / 60;
        vdRate[i] = dStepMin < cdShortestStepMin ? 0 : (vdQ[iHigh] - vdQ[iLow]) / dStepMin;
    }
    return vdRate;
}

// As long as the pressures, and every temperature finite and above absolute zero (at it the gas
// quantity would be infinite).
bool TemperaturesUsable(const SRawCurve &cRaw) {
    if (cRaw.vdTemperature.size() != cRaw.vdPressure.size())
        return false;
    return std::all_of(cRaw.vdTemperature.begin(), cRaw.vdTemperature.end(),
                       [](TTemperature d) { return std::isfinite(d.Value()) && d > -cdZeroCelsiusK; });
}

// A ramp curve less the gas that went into the chamber: from 0 psig, each point's flow minus the
// rate at which the gas quantity in the chamber grew there, never below 0. The wet curve drops
// its point 0, the dry curve only when it lies at 0 psig. Temperatures are at least as many as
// the pressures.
void CorrectRampCurve(const SRawCurve &cRaw, bool fWet, double dVolume, std::vector<TPressure> &rvdPressure,
                      std::vector<TFlow> &rvdFlow) {
    rvdPressure.clear();
    rvdFlow.clear();
    if (cRaw.vdPressure.empty())
        return;
    const std::vector<size_t> vi = UsablePoints(cRaw, fWet || cRaw.vdPressure[0] == 0 ? 1 : 0, true);
    std::vector<double> vdQ, vdTime;
    for (size_t i : vi) {
        // Gas in the chamber at standard conditions, cm³.
        vdQ.push_back((cRaw.vdPressure[i] + cdStandardPsi) / cdStandardPsi * dVolume * cdZeroCelsiusK /
                      (cRaw.vdTemperature[i] + cdZeroCelsiusK));
        vdTime.push_back(cRaw.vdTime[i]);
    }
    const std::vector<double> vdRate = TimeDerivative(vdQ, vdTime);
    rvdPressure.emplace_back(0);
    rvdFlow.emplace_back(0);
    for (size_t k = 0; k < vdRate.size(); ++k) {
        rvdPressure.push_back(cRaw.vdPressure[vi[k]]);
        rvdFlow.emplace_back(std::max(cRaw.vdFlow[vi[k]] - vdRate[k], 0.0));
    }
}

} // namespace

CPreparedWetDryData::CPreparedWetDryData(const SWetDryData &cData)
    : m_cfRampAnalysis(false), m_cfUseCalculatedDry(cData.fUseCalcDry) {
    const SRawCurve &cWet = cData.sWetCurve;
    const SRawCurve &cDry = cData.sDryCurve;
    // The dry flows are read along the dry pressures.
    const bool fDryComplete = cDry.vdFlow.size() >= cDry.vdPressure.size();
    if (fDryComplete) {
        m_vdDryPressure = cDry.vdPressure;
        m_vdDryFlow = cDry.vdFlow;
    }
    if (!InitializeBubblePoint(cData) || !fDryComplete || cWet.vdFlow.size() != cWet.vdPressure.size())
        return;
    PrepareStepCurve(cWet, true, m_vdWetPressure, m_vdWetFlow);
    PrepareStepCurve(cDry, false, m_vdDryPressure, m_vdDryFlow);
    ForceIncreasingPressure(m_vdWetPressure, m_vdWetFlow);
    ForceIncreasingPressure(m_vdDryPressure, m_vdDryFlow);
}

CPreparedWetDryData::CPreparedWetDryData(const SWetDryData &cData, TVolume dChamberVolume)
    : m_cfRampAnalysis(true), m_cfUseCalculatedDry(cData.fUseCalcDry) {
    const SRawCurve &cWet = cData.sWetCurve;
    const SRawCurve &cDry = cData.sDryCurve;
    // Times, and the dry flows, are read along the pressures.
    const bool fComplete = cWet.vdTime.size() >= cWet.vdPressure.size() &&
                           cDry.vdTime.size() >= cDry.vdPressure.size() &&
                           cDry.vdFlow.size() >= cDry.vdPressure.size();
    if (!InitializeBubblePoint(cData) || !fComplete)
        return;
    const double dVolume = dChamberVolume;
    if (!std::isfinite(dVolume) || dVolume < 0)
        return;
    if (!TemperaturesUsable(cWet) || !TemperaturesUsable(cDry))
        return;
    if (cWet.vdFlow.size() != cWet.vdPressure.size() || cWet.vdPressure.size() < 2)
        return;
    CorrectRampCurve(cWet, true, dVolume, m_vdWetPressure, m_vdWetFlow);
    CorrectRampCurve(cDry, false, dVolume, m_vdDryPressure, m_vdDryFlow);
    ForceIncreasingPressure(m_vdWetPressure, m_vdWetFlow);
    ForceIncreasingPressure(m_vdDryPressure, m_vdDryFlow);
}

bool CPreparedWetDryData::HasWetCurve() const {
    return m_vdWetPressure.size() > 4 && m_vdWetFlow.size() == m_vdWetPressure.size();
}

bool CPreparedWetDryData::UseCalculatedDry() const {
    if (m_vdDryFlow.empty() && !m_vdWetPressure.empty())
        return true;
    return m_cfUseCalculatedDry;
}

bool CPreparedWetDryData::HasBubblePoint() const {
    return m_eBPStatus >= ceBPCalculated && m_eBPStatus <= ceBPUseDefault;
}

std::vector<TFlow> CPreparedWetDryData::GetHalfDryFlow() const {
    std::vector<TFlow> vdHalf;
    vdHalf.reserve(m_vdDryFlow.size());
    for (TFlow d : m_vdDryFlow)
        vdHalf.push_back(d * 0.5);
    return vdHalf;
}

} // namespace NCfp
