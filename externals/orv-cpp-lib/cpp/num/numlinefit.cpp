/*
 * Fits a straight line from seven running sums, without keeping the points. AddPoint feeds the
 * sums with weight 1 or 1/var, and the query methods combine them on demand, returning 0 where a
 * denominator vanishes. The line type affects only the line's parameters and their errors, not the
 * averages, variances or correlation. CalculateVariance is the one step that rewrites the sums, so
 * it belongs after the last point and before the parameter variances are read.
 */
#include "num/numlinefit.h"

#include <cmath>

CNumLineFit::CNumLineFit(ELineType eLineType) : m_eLineType(eLineType >= ceNumber ? ceGeneral : eLineType) {}

CNumLineFit::CNumLineFit(size_t N, const double *cadX, const double *cadY, ELineType eLineType)
    : CNumLineFit(eLineType) {
    AddPoint(N, cadX, cadY);
}

CNumLineFit::CNumLineFit(size_t N, const double *cadX, const double *cadY, const double *cadVar,
                         ELineType eLineType)
    : CNumLineFit(eLineType) {
    AddPoint(N, cadX, cadY, cadVar);
}

CNumLineFit::CNumLineFit(size_t N, const float *caflX, const float *caflY, ELineType eLineType)
    : CNumLineFit(eLineType) {
    AddPoint(N, caflX, caflY);
}

CNumLineFit::CNumLineFit(size_t N, const float *caflX, const float *caflY, const float *caflVar,
                         ELineType eLineType)
    : CNumLineFit(eLineType) {
    AddPoint(N, caflX, caflY, caflVar);
}

void CNumLineFit::AddPoint(double x, double y) {
    m_dN += 1;
    m_dS += 1;
    m_dSX += x;
    m_dSXX += x * x;
    m_dSY += y;
    m_dSYY += y * y;
    m_dSXY += x * y;
}

// var has to be non-zero, since a 0 would make the sums infinite. m_dN still counts points, while
// m_dS holds the total weight.
void CNumLineFit::AddPoint(double x, double y, double var) {
    m_dN += 1;
    m_dS += 1 / var;
    m_dSX += x / var;
    m_dSXX += x * x / var;
    m_dSY += y / var;
    m_dSYY += y * y / var;
    m_dSXY += x * y / var;
}

void CNumLineFit::AddPoint(size_t N, const double *cadX, const double *cadY) {
    for (size_t i = 0; i < N; ++i)
        AddPoint(cadX[i], cadY[i]);
}

void CNumLineFit::AddPoint(size_t N, const double *cadX, const double *cadY, const double *cadVar) {
    for (size_t i = 0; i < N; ++i)
        AddPoint(cadX[i], cadY[i], cadVar[i]);
}

void CNumLineFit::AddPoint(size_t N, const float *caflX, const float *caflY) {
    for (size_t i = 0; i < N; ++i)
        AddPoint(double(caflX[i]), double(caflY[i]));
}

void CNumLineFit::AddPoint(size_t N, const float *caflX, const float *caflY, const float *caflVar) {
    for (size_t i = 0; i < N; ++i)
        AddPoint(double(caflX[i]), double(caflY[i]), double(caflVar[i]));
}

// The weights are added as they stand, so both fits need the same scale; merge before
// CalculateVariance, not after.
void CNumLineFit::AddPoint(const CNumLineFit &rPoints) {
    m_dN += rPoints.m_dN;
    m_dS += rPoints.m_dS;
    m_dSX += rPoints.m_dSX;
    m_dSXX += rPoints.m_dSXX;
    m_dSY += rPoints.m_dSY;
    m_dSYY += rPoints.m_dSYY;
    m_dSXY += rPoints.m_dSXY;
}

double CNumLineFit::AveX() const { return m_dS == 0 ? 0 : m_dSX / m_dS; }

double CNumLineFit::AveY() const { return m_dS == 0 ? 0 : m_dSY / m_dS; }

double CNumLineFit::VarX() const {
    if (m_dS == 0)
        return 0;
    const double dAve = m_dSX / m_dS;
    const double dVar = m_dSXX / m_dS - dAve * dAve;
    // Rounding can push the difference slightly below 0, which would make SigmaX take the root of
    // a negative number. The divisor is the total weight: x = 1 and 3 give 10/2 - 4 = 1.
    return dVar < 0 ? 0 : dVar;
}

double CNumLineFit::VarY() const {
    if (m_dS == 0)
        return 0;
    const double dAve = m_dSY / m_dS;
    const double dVar = m_dSYY / m_dS - dAve * dAve;
    return dVar < 0 ? 0 : dVar;
}

double CNumLineFit::SigmaX() const { return std::sqrt(VarX()); }

double CNumLineFit::SigmaY() const { return std::sqrt(VarY()); }

double CNumLineFit::CovarXY() const {
    if (m_dS == 0)
        return 0;
    return m_dSXY / m_dS - (m_dSX / m_dS) * (m_dSY / m_dS);
}

double CNumLineFit::Correlation() const {
    const double dVarXY = VarX() * VarY();
    if (!(dVarXY > 0))
        return 0;
    return CovarXY() / std::sqrt(dVarXY);
}

// Solves the normal equations. Points (0, 1) and (1, 3) give S = 2, SX = 1, SXX = 1, SY = 4, SXY =
// 3, so Det is 1, the slope 2 * 3 - 1 * 4 = 2 and the intercept 1 * 4 - 1 * 3 = 1.
double CNumLineFit::Slope() const {
    if (IsGeneral()) {
        const double dDet = Det();
        return dDet == 0 ? 0 : (m_dS * m_dSXY - m_dSX * m_dSY) / dDet;
    }
    if (IsForceZero())
        return m_dSXX == 0 ? 0 : m_dSXY / m_dSXX;
    return 0;
}

double CNumLineFit::YIntercept() const {
    if (!IsGeneral())
        return 0;
    const double dDet = Det();
    return dDet == 0 ? 0 : (m_dSXX * m_dSY - m_dSX * m_dSXY) / dDet;
}

// The formula of YIntercept with x and y exchanged. It equals -YIntercept / Slope only when the
// points lie exactly on a sloping line; otherwise the two regressions differ.
double CNumLineFit::XIntercept() const {
    if (!IsGeneral())
        return 0;
    const double dDen = m_dS * m_dSYY - m_dSY * m_dSY;
    return dDen == 0 ? 0 : (m_dSYY * m_dSX - m_dSY * m_dSXY) / dDen;
}

// Rests on the weights alone, not on the scatter about the line. With weight 1 throughout, it
// reflects the actual scatter only after CalculateVariance.
double CNumLineFit::VarSlope() const {
    double dVar = 0;
    if (IsGeneral()) {
        const double dDet = Det();
        if (dDet == 0 || IsExactPair())
            return 0;
        dVar = m_dS / dDet;
    } else if (IsForceZero()) {
        if (m_dSXX == 0)
            return 0;
        dVar = 1 / m_dSXX;
    }
    return dVar > 0 ? dVar : 0;
}

double CNumLineFit::VarYIntercept() const {
    if (!IsGeneral())
        return 0;
    const double dDet = Det();
    if (dDet == 0 || IsExactPair())
        return 0;
    const double dVar = m_dSXX / dDet;
    return dVar > 0 ? dVar : 0;
}

double CNumLineFit::SigmaSlope() const { return std::sqrt(VarSlope()); }

double CNumLineFit::SigmaYIntercept() const { return std::sqrt(VarYIntercept()); }

double CNumLineFit::CovarSlopeYIntercept() const {
    if (!IsGeneral())
        return 0;
    const double dDet = Det();
    return dDet == 0 ? 0 : -m_dSX / dDet;
}

double CNumLineFit::RMSError() const {
    if (m_dS == 0)
        return 0;
    double dMeanSq = 0;
    if (IsGeneral()) {
        const double a = YIntercept();
        const double b = Slope();
        // The weighted sum of (y - a - b * x)² multiplied out, so that the sums suffice. When Det
        // is 0, a and b are both 0 and the result is the root mean square of y itself.
        dMeanSq =
            (m_dSYY - 2 * a * m_dSY - 2 * b * m_dSXY + 2 * a * b * m_dSX + m_dS * a * a + m_dSXX * b * b) /
            m_dS;
    } else if (IsForceZero()) {
        if (m_dSXX == 0)
            return 0;
        dMeanSq = (m_dSYY - m_dSXY * m_dSXY / m_dSXX) / m_dS;
    }
    return dMeanSq > 0 ? std::sqrt(dMeanSq) : 0;
}

void CNumLineFit::CalculateVariance() {
    if (m_dN <= 2)
        return;
    const double dRms = RMSError();
    if (!(dRms > 0))
        return;
    // The residual sum of squares over N - 2. Dividing all sums by it leaves slope, intercepts and
    // RMSError as they were, since the factor cancels, but multiplies VarSlope and VarYIntercept
    // by dScale. An RMS of 2 over 6 points of weight 1 gives 4 * 6 / 4 = 6. A perfect fit returned
    // earlier because its scale would be 0.
    const double dScale = dRms * dRms * m_dS / (m_dN - 2);
    m_dS /= dScale;
    m_dSX /= dScale;
    m_dSXX /= dScale;
    m_dSY /= dScale;
    m_dSYY /= dScale;
    m_dSXY /= dScale;
}

// Compares the sums exactly and ignores the line type; the same points added in another order can
// differ by rounding.
bool CNumLineFit::operator==(const CNumLineFit &rhs) const {
    return m_dN == rhs.m_dN && m_dS == rhs.m_dS && m_dSX == rhs.m_dSX && m_dSXX == rhs.m_dSXX &&
           m_dSY == rhs.m_dSY && m_dSYY == rhs.m_dSYY && m_dSXY == rhs.m_dSXY;
}
