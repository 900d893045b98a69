/*
 * Counts frequencies in equal steps along an axis that is the value itself or its natural
 * logarithm. Reset puts the range ends on that axis, Bin maps a value to its counter, and Midpoint
 * and Endpoint map channels back to values. Each Add goes through Bin, so a frequency lands in one
 * counter only.
 */
#include "num/numhistogram.h"

#include <algorithm>
#include <cmath>
#include <utility>

void CNumHistogram::Reset(size_t uiBins, double dMin, double dMax, EChannelDist eDist) {
    if (dMin > dMax)
        std::swap(dMin, dMax);
    m_vdFreq.SetDim(uiBins);
    m_eDistType = eDist;
    m_dMin = dMin;
    m_dMax = dMax;
    if (dMin == dMax)
        m_vdFreq.SetDim(0);
    // A logarithmic range needs dMin above 0: with dMin = 0 the axis starts at −infinity, and Bin
    // sends what lies in the range to the high counter.
    m_dLinMin = IsLogarithmic() ? std::log(dMin) : dMin;
    m_dLinMax = IsLogarithmic() ? std::log(dMax) : dMax;
    Reset();
}

void CNumHistogram::Reset() {
    m_vdFreq.Zero();
    m_dLowFreq = 0;
    m_dHighFreq = 0;
}

double &CNumHistogram::Bin(double dValue) {
    if (dValue < m_dMin)
        return m_dLowFreq;
    // The range is half-open: dMin belongs to the first channel, dMax already counts as high.
    if (dValue >= m_dMax)
        return m_dHighFreq;
    const double u = IsLogarithmic() ? std::log(dValue) : dValue;
    // With 4 channels from 0 to 10, the value 5 gives 0.5 · 4 = 2, the third channel.
    const double dIndex = (u - m_dLinMin) / (m_dLinMax - m_dLinMin) * double(NumBins());
    // Rounding at the top, no channels, or no defined axis (a NaN) all end up high.
    if (!(dIndex >= 0 && dIndex < double(NumBins())))
        return m_dHighFreq;
    return m_vdFreq[static_cast<size_t>(dIndex)];
}

void CNumHistogram::Add(const CNumVector<double> &vdValues) {
    for (double dValue : vdValues)
        Bin(dValue) += 1;
}

void CNumHistogram::Add(const CNumVector<double> &vdValues, const CNumVector<double> &vdFrequencies) {
    const size_t n = std::min(vdValues.Dim(), vdFrequencies.Dim());
    for (size_t i = 0; i < n; ++i)
        Bin(vdValues[i]) += vdFrequencies[i];
}

double CNumHistogram::FromAxis(double u) const { return IsLogarithmic() ? std::exp(u) : u; }

double CNumHistogram::Midpoint(size_t i) const {
    if (i >= NumBins())
        return m_dMax;
    // Halfway on the axis: one logarithmic channel from 1 to 100 has its centre at 10, not 50.5.
    return FromAxis(m_dLinMin + (double(i) + 0.5) * (m_dLinMax - m_dLinMin) / double(NumBins()));
}

double CNumHistogram::Endpoint(size_t i) const {
    if (i >= NumBins())
        return m_dMax;
    return FromAxis(m_dLinMin + (m_dLinMax - m_dLinMin) * double(i) / double(NumBins()));
}

CNumVector<double> CNumHistogram::Midpoints() const {
    CNumVector<double> vd(NumBins());
    for (size_t i = 0; i < NumBins(); ++i)
        vd[i] = Midpoint(i);
    return vd;
}

CNumVector<double> CNumHistogram::Endpoints() const {
    CNumVector<double> vd(NumBins() + 1);
    for (size_t i = 0; i <= NumBins(); ++i)
        vd[i] = Endpoint(i);
    return vd;
}

double CNumHistogram::InRangeFrequency() const {
    double dSum = 0;
    for (double dFreq : m_vdFreq)
        dSum += dFreq;
    return dSum;
}
