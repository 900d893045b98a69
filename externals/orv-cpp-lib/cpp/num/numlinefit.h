#pragma once
// CNumLineFit: a weighted least-squares straight line kept as running sums, so that points can be
// added one at a time and fits merged; every result is computed from the sums when asked.

#include <cstddef>

class CNumLineFit {
public:
    enum ELineType { ceGeneral = 0, ceForceZero = 1, ceNumber = 2 };

    explicit CNumLineFit(ELineType eLineType = ceGeneral);
    CNumLineFit(size_t N, const double *cadX, const double *cadY, ELineType eLineType = ceGeneral);
    CNumLineFit(size_t N, const double *cadX, const double *cadY, const double *cadVar,
                ELineType eLineType = ceGeneral);
    CNumLineFit(size_t N, const float *caflX, const float *caflY, ELineType eLineType = ceGeneral);
    CNumLineFit(size_t N, const float *caflX, const float *caflY, const float *caflVar,
                ELineType eLineType = ceGeneral);

    // Weight 1, or 1/var with a variance.
    void AddPoint(double x, double y);
    void AddPoint(double x, double y, double var);
    void AddPoint(size_t N, const double *cadX, const double *cadY);
    void AddPoint(size_t N, const double *cadX, const double *cadY, const double *cadVar);
    void AddPoint(size_t N, const float *caflX, const float *caflY);
    void AddPoint(size_t N, const float *caflX, const float *caflY, const float *caflVar);
    // Merges another fit's points; its line type plays no part.
    void AddPoint(const CNumLineFit &rPoints);

    int NumberOfPoints() const { return m_dN; }
    double AveX() const;
    double AveY() const;
    double VarX() const;
    double VarY() const;
    double SigmaX() const;
    double SigmaY() const;
    double CovarXY() const;
    double Correlation() const;

    double Slope() const;
    double YIntercept() const;
    // Intercept of the least-squares line of x on y.
    double XIntercept() const;
    double VarSlope() const;
    double VarYIntercept() const;
    double SigmaSlope() const;
    double SigmaYIntercept() const;
    double CovarSlopeYIntercept() const;
    // Weighted root-mean-square residual.
    double RMSError() const;

    // Rescales the weights to 1/s², s² the residual variance of the fit, so that the parameter
    // variances afterwards are the estimated ones. Call once after adding all points.
    void CalculateVariance();

    bool operator==(const CNumLineFit &rhs) const;
    bool operator!=(const CNumLineFit &rhs) const { return !(*this == rhs); }

private:
    bool IsGeneral() const { return m_eLineType == ceGeneral; }
    bool IsForceZero() const { return m_eLineType == ceForceZero; }
    double Det() const { return m_dS * m_dSXX - m_dSX * m_dSX; }
    // Two unweighted points leave no scatter to estimate the parameter variances from.
    bool IsExactPair() const { return m_dN == 2 && m_dS == 2; }

public:
    // Read directly by the fitting code of the calculation libraries (m_dN above all).
    int m_dN = 0;
    double m_dS = 0;
    double m_dSX = 0;
    double m_dSXX = 0;
    double m_dSY = 0;
    double m_dSYY = 0;
    double m_dSXY = 0;
    ELineType m_eLineType;
};
