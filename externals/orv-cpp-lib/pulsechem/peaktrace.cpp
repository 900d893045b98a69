#include "pulsechem/peaktrace.h"

#include "num/numlinefit.h"
#include "num/numsmoothsg.h"

#include <algorithm>
#include <cfloat>
#include <limits>
#include <memory>

namespace NPeakTrace {

// The smoother's window of 2h + 1 points (order 1, no stored coefficients) takes its slope by
// least squares: Σ (j − c)·x_j over its points j, divided by Σ (j − c)². This keeps that sum for
// a centre c moving one point at a time by the sliding rule, with a running bound on how far
// rounding has taken it from the true sum, and gives bounds on the slope that the whole window's
// sum can yield, so that a centre whose slope is clearly flat or clearly steep needs no pass over
// its window.
class CSlopeBound {
public:
    // Null unless every value is finite and not so large that a window's sums could overflow,
    // the window has a centre, and the point spacing is a finite positive number.
    static std::unique_ptr<CSlopeBound> Make(const std::vector<double> &cvdScaled, int ciHalf, int ciCentre,
                                             double cdSecPerPt) {
        if (ciHalf < 1 || !(cdSecPerPt > 0) || !std::isfinite(cdSecPerPt))
            return nullptr;
        double dLargest = 0;
        for (double d : cvdScaled) {
            if (!std::isfinite(d))
                return nullptr;
            dLargest = std::max(dLargest, std::fabs(d));
        }
        if (dLargest > 1e250 || ciHalf > (1 << 24))
            return nullptr;
        return std::unique_ptr<CSlopeBound>(new CSlopeBound(cvdScaled, ciHalf, ciCentre, dLargest));
    }

    // Moves the centre by ciDir, 1 or −1; the window must stay inside the run.
    void Step(int ciDir) {
        const std::vector<double> &x = m_rvdX;
        const int h = m_iHalf;
        const double dOut = ciDir > 0 ? x[size_t(m_iCentre - h)] : x[size_t(m_iCentre + h)];
        const double dIn = ciDir > 0 ? x[size_t(m_iCentre + h + 1)] : x[size_t(m_iCentre - h - 1)];
        // Forward: S' = S − W + (h + 1)·out + h·in; backward the mirror, S' = S + W − (h + 1)·out − h·in.
        const double p = (h + 1.0) * dOut, q = h * dIn;
        const double t1 = ciDir > 0 ? m_dSum - m_dW : m_dSum + m_dW;
        double e = m_dSumErr + m_dWErr + Unit(t1);
        const double t2 = ciDir > 0 ? t1 + p : t1 - p;
        e += Unit(p) + Unit(t2);
        const double t3 = ciDir > 0 ? t2 + q : t2 - q;
        e += Unit(q) + Unit(t3);
        const double w1 = m_dW - dOut;
        const double w2 = w1 + dIn;
        m_dWErr += Unit(w1) + Unit(w2);
        m_dSum = t3;
        m_dSumErr = e;
        m_dW = w2;
        m_iCentre += ciDir;
        if (++m_iSteps >= 4 * (2 * h + 1))
            Reset(m_iCentre);
    }

    // −1 when the slope of the current window is surely flat, 1 when surely steep, 0 when only
    // the whole window can tell.
    template <typename TIsFlat> int Judge(TIsFlat IsFlat) const {
        constexpr double dUp = 1 + 1e-6, dDown = 1 - 1e-6;
        const double dSlack = (m_dSumErr + m_dOwnErr) * dUp;
        const double dHigh = (std::fabs(m_dSum) + dSlack) * dUp;
        if (IsFlat(dHigh / m_dSumSqLow))
            return -1;
        const double dLow = (std::fabs(m_dSum) - dSlack) * dDown;
        if (dLow > 0 && !IsFlat(dLow / m_dSumSqHigh))
            return 1;
        return 0;
    }

private:
    CSlopeBound(const std::vector<double> &cvdScaled, int ciHalf, int ciCentre, double cdLargest)
        : m_rvdX(cvdScaled), m_iHalf(ciHalf) {
        const int w = 2 * ciHalf + 1;
        // The divisor exactly as the window's slope sums it.
        const double dCentre = double(w - 1) / 2;
        double dSumSq = 0;
        for (int i = 0; i < w; ++i) {
            const double u = double(i) - dCentre;
            dSumSq += u * u;
        }
        m_dSumSqLow = dSumSq * (1 - 1e-9);
        m_dSumSqHigh = dSumSq * (1 + 1e-9);
        // The window's own rounding of its sum: at most w·eps·Σ |j − c|·|x_j|, plus underflow.
        m_dOwnErr =
            (w * DBL_EPSILON * (double(ciHalf) * (ciHalf + 1) * cdLargest) + w * cdDenormMin) * (1 + 1e-6);
        Reset(ciCentre);
    }

    // A bound on the rounding of a result r: eps·|r| covers half an ulp with room, the smallest
    // subnormal covers a product that underflowed.
    static double Unit(double r) { return DBL_EPSILON * std::fabs(r) + cdDenormMin; }

    void Reset(int ciCentre) {
        const std::vector<double> &x = m_rvdX;
        m_iCentre = ciCentre;
        m_iSteps = 0;
        m_dSum = m_dSumErr = m_dW = m_dWErr = 0;
        for (int j = ciCentre - m_iHalf; j <= ciCentre + m_iHalf; ++j) {
            const double p = double(j - ciCentre) * x[size_t(j)];
            m_dSum += p;
            m_dSumErr += Unit(p) + Unit(m_dSum);
            m_dW += x[size_t(j)];
            m_dWErr += Unit(m_dW);
        }
    }

    static constexpr double cdDenormMin = std::numeric_limits<double>::denorm_min();

    const std::vector<double> &m_rvdX;
    const int m_iHalf;
    double m_dSumSqLow = 0, m_dSumSqHigh = 0;
    double m_dOwnErr = 0;
    int m_iCentre = 0;
    int m_iSteps = 0;
    double m_dSum = 0, m_dSumErr = 0; // Σ (j − c)·x_j and its bound
    double m_dW = 0, m_dWErr = 0;     // Σ x_j and its bound
};

template <typename TExact> bool CSmoothedTrace::IsFlatAt(const CSlopeBound *cpBound, TExact Exact) const {
    if (cpBound) {
        const int iJudged = cpBound->Judge([this](double d) { return IsFlat(d); });
        if (iJudged != 0)
            return iJudged < 0;
    }
    return IsFlat(Exact());
}

CSmoothedTrace::CSmoothedTrace(const std::vector<double> &cvdScaled, int ciWidth, double cdSecPerPt,
                               double cdMaxSlope)
    : m_iHalf(ciWidth / 2), m_dSecPerPt(cdSecPerPt), m_dMaxSlope(cdMaxSlope), m_vdSmooth(cvdScaled.size()) {
    const int n = int(cvdScaled.size());
    const int h = m_iHalf;
    CNumSmoothSG sWindow{size_t(h), size_t(h), 1};
    for (int i = 0; i < ciWidth - 1; ++i)
        sWindow.AddPoint(cvdScaled[i]);
    // Last point known to lie in the initial flat run, and whether every centre so far did.
    int iFlatTo = -1;
    bool fFlatSoFar = true;
    double dS = 0;
    std::unique_ptr<CSlopeBound> pBound;
    for (int i = h; i <= n - h - 1; ++i) {
        sWindow.AddPoint(cvdScaled[i + h]);
        dS = sWindow.Smooth();
        m_vdSmooth[i] = dS;
        if (i == h) {
            // The points before the first centre share its window.
            m_dFirstDeriv = sWindow.Deriv1();
            for (int j = 0; j < h; ++j)
                m_vdSmooth[j] = dS - (h - j) * m_dFirstDeriv;
            fFlatSoFar = IsFlat(m_dFirstDeriv);
            if (fFlatSoFar && ciWidth == 2 * h + 1)
                pBound = CSlopeBound::Make(cvdScaled, h, i, cdSecPerPt);
        } else if (fFlatSoFar) {
            if (pBound)
                pBound->Step(1);
            fFlatSoFar = IsFlatAt(pBound.get(), [&] { return sWindow.Deriv1(); });
        }
        if (fFlatSoFar)
            iFlatTo = i;
    }
    const int iLast = n - h - 1;
    m_dLastDeriv = sWindow.Deriv1();
    for (int i = std::max(n - h, 0); i < n; ++i)
        m_vdSmooth[i] = dS + (i - iLast) * m_dLastDeriv;
    if (fFlatSoFar)
        iFlatTo = n - 1;
    m_iFlatStartEnd = std::min(std::max(iFlatTo, 0), n - 2);
    m_iFlatEndStart = FindFlatEndStart(cvdScaled, iFlatTo);
}

int CSmoothedTrace::FindFlatEndStart(const std::vector<double> &cvdScaled, int ciFlatTo) const {
    const int n = int(cvdScaled.size());
    const int h = m_iHalf;
    // The points after the last centre share its window.
    if (!IsFlat(m_dLastDeriv))
        return n - 1;
    std::unique_ptr<CSlopeBound> pBound;
    if (n - h - 2 > std::max(h, ciFlatTo))
        pBound = CSlopeBound::Make(cvdScaled, h, n - h - 1, m_dSecPerPt);
    CNumSmoothSG sWindow{size_t(h), size_t(h), 1};
    for (int c = n - h - 2; c > h; --c) {
        if (c <= ciFlatTo)
            return 1;
        if (pBound)
            pBound->Step(-1);
        const auto Exact = [&] {
            sWindow.Clear();
            for (int j = c - h; j <= c + h; ++j)
                sWindow.AddPoint(cvdScaled[size_t(j)]);
            return sWindow.Deriv1();
        };
        if (!IsFlatAt(pBound.get(), Exact))
            return c + 1;
    }
    // The points up to the first centre share its window.
    return IsFlat(m_dFirstDeriv) ? 1 : h + 1;
}

namespace {

// Slope and intercept of the baseline over a flat end.
struct SLine {
    double dSlope = 0;
    double dIntercept = 0;
};

// A fit steeper than this is no baseline.
bool IsTooSteep(double cdSlope, double cdTime) {
    return std::fabs(cdSlope * cdTime) > 5 || std::fabs(cdSlope) > 0.5;
}

} // namespace

bool EstimateBaseline(const double *cadTim, const std::vector<double> &cvdScaled,
                      const CSmoothedTrace &crsTrace, SBaseline &rsBaseline) {
    const int n = int(cvdScaled.size());
    const std::vector<double> &cvdSmooth = crsTrace.Values();

    int iBeg = crsTrace.FlatStartEnd();
    SLine sBeg{0, cvdSmooth[0]};
    if (iBeg > 0) {
        const CNumLineFit fit(size_t(iBeg) + 1, cadTim, cvdScaled.data());
        if (IsTooSteep(fit.Slope(), cadTim[iBeg]))
            iBeg = 0;
        else
            sBeg = {fit.Slope(), fit.YIntercept()};
    }

    int iEnd = crsTrace.FlatEndStart();
    SLine sEnd{0, cvdSmooth[n - 1]};
    if (iEnd < n - 1) {
        const int iCount = n - iEnd;
        const CNumLineFit fit(size_t(iCount), cadTim + iEnd, cvdScaled.data() + iEnd);
        // Judged at the time whose index is the number of fitted points, not at the last fitted time.
        if (IsTooSteep(fit.Slope(), cadTim[iCount]))
            iEnd = n - 1;
        else
            sEnd = {fit.Slope(), fit.YIntercept()};
    }

    std::vector<double> &rvdBase = rsBaseline.vdBase;
    rvdBase.assign(n, 0);
    for (int i = 0; i <= iBeg; ++i)
        rvdBase[i] = sBeg.dIntercept + sBeg.dSlope * cadTim[i];
    for (int i = iEnd; i < n; ++i)
        rvdBase[i] = sEnd.dIntercept + sEnd.dSlope * cadTim[i];
    rsBaseline.iBegBase = iBeg;
    rsBaseline.iEndBase = iEnd;
    if (std::fabs(cadTim[iEnd] - cadTim[iBeg]) <= 1e-5)
        return false;
    const double dSlope = iEnd == iBeg ? 0 : (rvdBase[iEnd] - rvdBase[iBeg]) / (cadTim[iEnd] - cadTim[iBeg]);
    for (int i = iBeg + 1; i < iEnd; ++i)
        rvdBase[i] = rvdBase[iBeg] + dSlope * (cadTim[i] - cadTim[iBeg]);
    return true;
}

} // namespace NPeakTrace
