#include "pulsechem/peaktrace.h"

#include "num/numlinefit.h"
#include "num/numsmoothsg.h"

#include <algorithm>

namespace NPeakTrace {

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
        } else if (fFlatSoFar) {
            fFlatSoFar = IsFlat(sWindow.Deriv1());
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
    CNumSmoothSG sWindow{size_t(h), size_t(h), 1};
    std::vector<double> vdDeriv;
    int iBlock = std::max(2 * h + 1, 1024);
    for (int iTop = n - h - 2; iTop > h; iTop -= iBlock, iBlock *= 2) {
        if (iTop <= ciFlatTo)
            return 1;
        // Slopes of the centres iLow … iTop, from one window rolled forwards.
        const int iLow = std::max({iTop - iBlock + 1, h + 1, ciFlatTo + 1});
        vdDeriv.clear();
        for (int j = iLow - h; j < iLow + h; ++j)
            sWindow.AddPoint(cvdScaled[j]);
        for (int c = iLow; c <= iTop; ++c) {
            sWindow.AddPoint(cvdScaled[c + h]);
            vdDeriv.push_back(sWindow.Deriv1());
        }
        for (int c = iTop; c >= iLow; --c) {
            if (!IsFlat(vdDeriv[c - iLow]))
                return c + 1;
        }
        iBlock = iTop - iLow + 1;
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
