#pragma once
// CNumDistribution: weighted values kept as running power sums up to the fourth power, with
// their minimum and maximum; mean, variances and higher moments are derived from the sums.

#include <cstddef>

class CNumDistribution {
public:
    CNumDistribution() { Init(); }
    explicit CNumDistribution(double x);
    CNumDistribution(double dX, double dW);
    CNumDistribution(size_t N, const double *cadX);
    CNumDistribution(size_t N, const float *caflX);
    CNumDistribution(size_t N, const double *cadX, const double *cadW);
    CNumDistribution(size_t N, const float *caflX, const float *caflW);

    // Empty: no weight, minimum and maximum at the opposite ends of the double range.
    void Init();

    void Add(double x);
    // The minimum and maximum follow x whatever its weight, also for w = 0.
    void Add(double x, double w);
    void Add(size_t N, const double *cadX);
    void Add(size_t N, const float *caflX);
    void Add(size_t N, const double *cadX, const double *cadW);
    void Add(size_t N, const float *caflX, const float *caflW);
    void Add(const CNumDistribution &rDist);

    bool operator==(const CNumDistribution &rhs) const;
    bool operator!=(const CNumDistribution &rhs) const { return !(*this == rhs); }

    double Min() const { return m_dMin; }
    double Max() const { return m_dMax; }
    double Weight() const { return m_dSX0; }
    double Ave() const;
    // Population variance; not clamped, so rounding can leave it slightly negative.
    double Var() const;
    double StdDev() const;
    double SampleVar() const;
    double SampleStdDev() const;
    // Zero unless the mean is positive.
    double CoefVar() const;
    double Skewness() const;
    // Excess kurtosis.
    double Kurtosis() const;

    // Read directly by the result calculations (m_dMin and m_dMax above all).
    double m_dSX0;
    double m_dSX1;
    double m_dSX2;
    double m_dSX3;
    double m_dSX4;
    double m_dMin;
    double m_dMax;

private:
    void Extend(double x);
};
