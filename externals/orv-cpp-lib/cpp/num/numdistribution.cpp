/*
 * Sums w, w·x, w·x², w·x³ and w·x⁴ as values arrive and works out the statistics from those sums
 * on request. Constructors start empty and go through the same Add methods as later values. As the
 * state is only sums and bounds, two distributions merge without their values.
 */
#include "num/numdistribution.h"

#include <cfloat>
#include <cmath>

CNumDistribution::CNumDistribution(double x) : CNumDistribution() { Add(x); }

CNumDistribution::CNumDistribution(double dX, double dW) : CNumDistribution() { Add(dX, dW); }

CNumDistribution::CNumDistribution(size_t N, const double *cadX) : CNumDistribution() { Add(N, cadX); }

CNumDistribution::CNumDistribution(size_t N, const float *caflX) : CNumDistribution() { Add(N, caflX); }

CNumDistribution::CNumDistribution(size_t N, const double *cadX, const double *cadW) : CNumDistribution() {
    Add(N, cadX, cadW);
}

CNumDistribution::CNumDistribution(size_t N, const float *caflX, const float *caflW) : CNumDistribution() {
    Add(N, caflX, caflW);
}

void CNumDistribution::Init() {
    m_dSX0 = m_dSX1 = m_dSX2 = m_dSX3 = m_dSX4 = 0;
    // Inverted bounds let the first finite value replace both, and let an empty distribution be
    // merged without moving either.
    m_dMin = DBL_MAX;
    m_dMax = -DBL_MAX;
}

void CNumDistribution::Extend(double x) {
    // Two separate tests, since a first value has to set both bounds. A NaN fails both and leaves
    // them alone, though it spoils the sums.
    if (x > m_dMax)
        m_dMax = x;
    if (x < m_dMin)
        m_dMin = x;
}

void CNumDistribution::Add(double x) {
    m_dSX0 += 1;
    m_dSX1 += x;
    m_dSX2 += x * x;
    m_dSX3 += x * x * x;
    m_dSX4 += x * x * x * x;
    Extend(x);
}

void CNumDistribution::Add(double x, double w) {
    m_dSX0 += w;
    m_dSX1 += x * w;
    m_dSX2 += x * w * x;
    m_dSX3 += x * w * x * x;
    m_dSX4 += x * w * x * x * x;
    Extend(x);
}

void CNumDistribution::Add(size_t N, const double *cadX) {
    for (size_t i = 0; i < N; ++i)
        Add(cadX[i]);
}

void CNumDistribution::Add(size_t N, const float *caflX) {
    for (size_t i = 0; i < N; ++i)
        Add(double(caflX[i]));
}

void CNumDistribution::Add(size_t N, const double *cadX, const double *cadW) {
    for (size_t i = 0; i < N; ++i)
        Add(cadX[i], cadW[i]);
}

void CNumDistribution::Add(size_t N, const float *caflX, const float *caflW) {
    for (size_t i = 0; i < N; ++i)
        Add(double(caflX[i]), double(caflW[i]));
}

void CNumDistribution::Add(const CNumDistribution &rDist) {
    m_dSX0 += rDist.m_dSX0;
    m_dSX1 += rDist.m_dSX1;
    m_dSX2 += rDist.m_dSX2;
    m_dSX3 += rDist.m_dSX3;
    m_dSX4 += rDist.m_dSX4;
    if (rDist.m_dMin < m_dMin)
        m_dMin = rDist.m_dMin;
    if (rDist.m_dMax > m_dMax)
        m_dMax = rDist.m_dMax;
}

// Exact comparison: the same values added in another order can differ by rounding.
bool CNumDistribution::operator==(const CNumDistribution &rhs) const {
    return m_dSX0 == rhs.m_dSX0 && m_dSX1 == rhs.m_dSX1 && m_dSX2 == rhs.m_dSX2 && m_dSX3 == rhs.m_dSX3 &&
           m_dSX4 == rhs.m_dSX4 && m_dMin == rhs.m_dMin && m_dMax == rhs.m_dMax;
}

double CNumDistribution::Ave() const { return m_dSX0 > 0 ? m_dSX1 / m_dSX0 : 0; }

double CNumDistribution::Var() const {
    if (!(m_dSX0 > 0))
        return 0;
    const double dMean = m_dSX1 / m_dSX0;
    // Mean square less squared mean: 1 and 3 give 10/2 − 2² = 1.
    return m_dSX2 / m_dSX0 - dMean * dMean;
}

double CNumDistribution::StdDev() const {
    const double v = Var();
    return v < 0 ? 0 : std::sqrt(v);
}

// The weight counts as a number of samples: 1 and 3 give 1·2/1 = 2. A total weight below 2 gives
// 0.
double CNumDistribution::SampleVar() const { return m_dSX0 >= 2 ? Var() * m_dSX0 / (m_dSX0 - 1) : 0; }

double CNumDistribution::SampleStdDev() const {
    const double v = SampleVar();
    return v < 0 ? 0 : std::sqrt(v);
}

double CNumDistribution::CoefVar() const {
    const double dMean = Ave();
    return dMean > 0 ? StdDev() / dMean : 0;
}

double CNumDistribution::Skewness() const {
    const double v = Var();
    if (!(m_dSX0 > 0 && v > 0))
        return 0;
    const double mu = Ave();
    // Third central moment from raw sums, over v^1.5: 0, 0, 3 have mu 1 and v 2, so (9 − 6 −
    // 1)/2.83 = 0.71.
    return (m_dSX3 / m_dSX0 - 3 * mu * v - mu * mu * mu) / (v * std::sqrt(v));
}

double CNumDistribution::Kurtosis() const {
    const double v = Var();
    if (!(m_dSX0 > 0 && v > 0))
        return 0;
    const double mu = Ave();
    // Fourth central moment, its last two terms merged into −3·mu⁴: 1 and 3 give 49 − 48 = 1, so
    // 1/1 − 3 = −2.
    return ((m_dSX4 - 4 * mu * m_dSX3 + 6 * mu * mu * m_dSX2) / m_dSX0 - 3 * mu * mu * mu * mu) / (v * v) - 3;
}
