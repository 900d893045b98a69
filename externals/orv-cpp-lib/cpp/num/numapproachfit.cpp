#include "num/numapproachfit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace {

constexpr int ciScanPoints = 64;
constexpr int ciGoldenSteps = 60;

struct SLinear {
    double dLevel;
    double dAmplitude;
    double dSSE;
    double dSYY; // the spread about the mean
};

// The points, x counted from their smallest.
struct SPoints {
    size_t N;
    const double *cadX;
    const double *cadY;
    double dX0;

    // The best level and amplitude for the rate dRate.
    SLinear SolveFor(double dRate) const;
};

SLinear SPoints::SolveFor(double dRate) const {
    // Centred sums: the columns 1 and exp(−k x) are nearly alike for a slow rate.
    double dMeanE = 0.0;
    double dMeanY = 0.0;
    for (size_t j = 0; j < N; ++j) {
        dMeanE += std::exp(-dRate * (cadX[j] - dX0));
        dMeanY += cadY[j];
    }
    dMeanE /= static_cast<double>(N);
    dMeanY /= static_cast<double>(N);
    double dSEE = 0.0;
    double dSEY = 0.0;
    double dSYY = 0.0;
    for (size_t j = 0; j < N; ++j) {
        const double cdE = std::exp(-dRate * (cadX[j] - dX0)) - dMeanE;
        const double cdY = cadY[j] - dMeanY;
        dSEE += cdE * cdE;
        dSEY += cdE * cdY;
        dSYY += cdY * cdY;
    }
    const double cdAmplitude = dSEE > 0.0 ? dSEY / dSEE : 0.0;
    return {dMeanY - cdAmplitude * dMeanE, cdAmplitude, dSYY - cdAmplitude * dSEY, dSYY};
}

} // namespace

CNumApproachFit::CNumApproachFit(size_t N, const double *cadX, const double *cadY, double dMinRate,
                                 double dMaxRate) {
    if (!(dMinRate > 0.0 && dMaxRate >= dMinRate) || std::set<double>(cadX, cadX + N).size() < 3)
        return;
    m_dX0 = *std::min_element(cadX, cadX + N);
    // Points that do not vary are their level: rounding in their mean would leave a spread of a
    // few ulps, which no rate explains.
    if (std::adjacent_find(cadY, cadY + N, std::not_equal_to<double>()) == cadY + N) {
        m_dLevel = cadY[0];
        m_dRate = dMinRate;
        m_dRSquared = 1.0;
        m_fValid = std::isfinite(m_dLevel);
        return;
    }
    const SPoints cp = {N, cadX, cadY, m_dX0};
    // The scan brackets the best rate between its neighbours; the search narrows that in log(k).
    const double cdLogMin = std::log(dMinRate);
    const double cdStep = (std::log(dMaxRate) - cdLogMin) / (ciScanPoints - 1);
    int iBest = 0;
    double dBestSSE = cp.SolveFor(dMinRate).dSSE;
    for (int i = 1; i < ciScanPoints; ++i) {
        const double cdSSE = cp.SolveFor(std::exp(cdLogMin + i * cdStep)).dSSE;
        if (cdSSE < dBestSSE) {
            dBestSSE = cdSSE;
            iBest = i;
        }
    }
    double dLo = cdLogMin + std::max(iBest - 1, 0) * cdStep;
    double dHi = cdLogMin + std::min(iBest + 1, ciScanPoints - 1) * cdStep;
    const double cdRatio = (std::sqrt(5.0) - 1.0) / 2.0;
    double d1 = dHi - cdRatio * (dHi - dLo);
    double d2 = dLo + cdRatio * (dHi - dLo);
    double dSSE1 = cp.SolveFor(std::exp(d1)).dSSE;
    double dSSE2 = cp.SolveFor(std::exp(d2)).dSSE;
    for (int i = 0; i < ciGoldenSteps; ++i) {
        if (dSSE1 <= dSSE2) {
            dHi = d2;
            d2 = d1;
            dSSE2 = dSSE1;
            d1 = dHi - cdRatio * (dHi - dLo);
            dSSE1 = cp.SolveFor(std::exp(d1)).dSSE;
        } else {
            dLo = d1;
            d1 = d2;
            dSSE1 = dSSE2;
            d2 = dLo + cdRatio * (dHi - dLo);
            dSSE2 = cp.SolveFor(std::exp(d2)).dSSE;
        }
    }
    m_dRate = std::exp(dSSE1 <= dSSE2 ? d1 : d2);
    const SLinear cs = cp.SolveFor(m_dRate);
    m_dLevel = cs.dLevel;
    m_dAmplitude = cs.dAmplitude;
    m_dRSquared = cs.dSYY > 0.0 ? 1.0 - std::max(cs.dSSE, 0.0) / cs.dSYY : 1.0;
    m_fValid = std::isfinite(m_dLevel) && std::isfinite(m_dAmplitude) && std::isfinite(cs.dSSE);
}

double CNumApproachFit::Value(double x) const {
    if (!m_fValid)
        return 0.0;
    return m_dLevel + m_dAmplitude * std::exp(-m_dRate * (x - m_dX0));
}
