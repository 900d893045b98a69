#pragma once
// CNumApproachFit: a least-squares fit of a first-order approach to a final level,
// y = c + a·exp(−k·(x − x0)), x0 the smallest x. For each rate k the level c and the amplitude a
// solve a linear least-squares problem; k minimises the sum of squared errors within
// [dMinRate, dMaxRate] (a logarithmic scan, then a golden-section search around the best). With
// fewer than three distinct x, or a result that is not finite, there is no fit.

#include <cstddef>

class CNumApproachFit {
public:
    CNumApproachFit(size_t N, const double *cadX, const double *cadY, double dMinRate, double dMaxRate);

    bool IsValid() const { return m_fValid; }
    // The fitted curve at x; 0 without a fit.
    double Value(double x) const;
    double Level() const { return m_dLevel; }
    double Amplitude() const { return m_dAmplitude; }
    double Rate() const { return m_dRate; }
    // The share of the points' spread about their mean that the curve explains; 1 when y does not
    // vary (the curve is then that level, its amplitude 0).
    double RSquared() const { return m_dRSquared; }

private:
    double m_dX0 = 0.0;
    bool m_fValid = false;
    double m_dLevel = 0.0;
    double m_dAmplitude = 0.0;
    double m_dRate = 0.0;
    double m_dRSquared = 0.0;
};
