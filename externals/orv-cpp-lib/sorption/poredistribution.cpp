/*
 * Holds a pore distribution as n + 1 bounding diameters and n amounts between them, and derives
 * mean diameters, running totals and derivatives from it. Set and IsValid keep to that length
 * rule, on which the indexing elsewhere depends. The plain derivative divides each amount by its
 * interval's width, while the smoothed one differentiates the cumulative curve. An imported
 * distribution also carries an amount beyond one end, its tail, which joins the amounts before
 * they are summed, so its totals match all n + 1 diameters.
 */
#include "sorption/poredistribution.h"

#include "num/numutil.h"
#include "sorption/computedifferentials.h"

#include <utility>

CPoreDistribution::CPoreDistribution(const CNumVector<double> &crvdPoreDiam,
                                     const CNumVector<double> &crvdIncremental) {
    Set(crvdPoreDiam, crvdIncremental);
}

void CPoreDistribution::Set(const CNumVector<double> &crvdPoreDiam,
                            const CNumVector<double> &crvdIncremental) {
    // A pair of mismatched lengths is ignored and the distribution held before stays in place.
    if (crvdPoreDiam.empty() || crvdPoreDiam.Dim() != crvdIncremental.Dim() + 1)
        return;
    m_vdPoreDiam = crvdPoreDiam;
    m_vdIncremental = crvdIncremental;
}

bool CPoreDistribution::IsValid() const {
    return !m_vdPoreDiam.empty() && m_vdPoreDiam.Dim() == m_vdIncremental.Dim() + 1;
}

void CPoreDistribution::GetAverageDiameters(CNumVector<double> &rvdX) const {
    if (!IsValid())
        return;
    // Bounds 10, 6, 4 give the means 8 and 5. With an invalid distribution rvdX keeps its old
    // content, unlike in GetCumulative, which empties its result first.
    rvdX.SetDim(m_vdIncremental.Dim());
    for (size_t i = 0; i < rvdX.Dim(); ++i)
        rvdX[i] = (m_vdPoreDiam[i] + m_vdPoreDiam[i + 1]) * 0.5;
}

void CPoreDistribution::GetCumulative(CNumVector<double> &rvdCuml, bool fLarger) const {
    rvdCuml.SetDim(0);
    if (!IsValid())
        return;
    // The sum runs in place, so it works on a copy to leave the stored amounts incremental.
    std::vector<double> vd = m_vdIncremental;
    IncrementalToCumulative(vd, fLarger);
    rvdCuml = CNumVector<double>(vd);
}

bool CPoreDistribution::GetCumulativeXY(CNumVector<double> &rvdPoreDiam, CNumVector<double> &rvdCuml,
                                        bool fLarger) const {
    if (!IsValid())
        return false;
    GetCumulative(rvdCuml, fLarger);
    // Summed from the front, total i covers the intervals down to bound i + 1, so the first
    // diameter has no total and is dropped: bounds 10, 6, 4 with amounts 2 and 3 give 2 at 6 and 5
    // at 4.
    rvdPoreDiam = CNumVector<double>(m_vdPoreDiam.Dim() - 1, m_vdPoreDiam.Data() + 1);
    return true;
}

bool CPoreDistribution::IncrementalToCumulative(std::vector<double> &rvdDist, bool fLarger) {
    if (rvdDist.empty())
        return false;
    const size_t m = rvdDist.size();
    // Amounts 2, 3, 4 become 2, 5, 9 when summed from the front and 9, 7, 4 when summed from the
    // back.
    if (fLarger) {
        for (size_t i = 1; i < m; ++i)
            rvdDist[i] += rvdDist[i - 1];
    } else {
        // The test comes before the decrement takes effect, so the unsigned index handles 0 as its
        // last element and a single amount skips the loop.
        for (size_t i = m - 1; i-- > 0;)
            rvdDist[i] += rvdDist[i + 1];
    }
    return true;
}

bool CPoreDistribution::ComputeDifferential(CNumVector<double> &rvdDeriv, bool fDoLog) const {
    if (!IsValid())
        return false;
    rvdDeriv.SetDim(m_vdIncremental.Dim());
    for (size_t i = 0; i < rvdDeriv.Dim(); ++i) {
        const double b0 = m_vdPoreDiam[i], b1 = m_vdPoreDiam[i + 1];
        // The width is positive when the diameters descend: an amount of 3 between 6 and 4 gives 3
        // / 2 = 1.5.
        const double dWidth = fDoLog ? NNumUtil::SafeLog10(b0 / b1) : b0 - b1;
        // Two equal bounds have no width in either form; the derivative is set to 0 instead of
        // dividing by it.
        rvdDeriv[i] = dWidth == 0 ? 0 : m_vdIncremental[i] / dWidth;
    }
    return true;
}

bool CPoreDistribution::ComputeDifferentialSmoothed(const CNumVector<double> &crvdPoreDiamEval,
                                                    CNumVector<double> &rvdDeriv, bool fDoLog) const {
    CNumVector<double> vdSizes, vdCuml;
    if (!GetCumulativeXY(vdSizes, vdCuml, true))
        return false;
    return NGasAds::ComputeDifferentials(vdSizes, vdCuml, crvdPoreDiamEval, rvdDeriv, false, fDoLog);
}

bool CBJHPoreDistribution::GetDifferential(CNumVector<double> &rvdDeriv, bool fDoLog,
                                           bool fDoSmoothing) const {
    if (!fDoSmoothing)
        return ComputeDifferential(rvdDeriv, fDoLog);
    // Has to precede the next statement, where Dim() - 1 would wrap around for an empty vector.
    if (!IsValid())
        return false;
    const CNumVector<double> vdLower(m_vdPoreDiam.Dim() - 1, m_vdPoreDiam.Data() + 1);
    return ComputeDifferentialSmoothed(vdLower, rvdDeriv, fDoLog);
}

void CImportedPoreDistribution::GetCumulative(CNumVector<double> &rvdCuml, bool fLarger) const {
    rvdCuml.SetDim(0);
    if (!IsValid())
        return;
    std::vector<double> vd = m_vdIncremental;
    IncrementalToCumulative(m_vdPoreDiam, vd, m_dIncTailLarge, m_dIncTailSmall, fLarger);
    rvdCuml = CNumVector<double>(vd);
}

bool CImportedPoreDistribution::GetCumulativeXY(CNumVector<double> &rvdPoreDiam, CNumVector<double> &rvdCuml,
                                                bool fLarger) const {
    if (!IsValid())
        return false;
    GetCumulative(rvdCuml, fLarger);
    rvdPoreDiam = m_vdPoreDiam;
    // A valid distribution of 3 diameters has 2 amounts, and the tail makes them 3 totals, one for
    // each diameter; no result of unequal lengths is handed out.
    if (rvdPoreDiam.Dim() != rvdCuml.Dim()) {
        rvdPoreDiam.SetDim(0);
        rvdCuml.SetDim(0);
        return false;
    }
    return true;
}

void CImportedPoreDistribution::GetIncrementalXY(CNumVector<double> &rvdPoreDiam,
                                                 CNumVector<double> &rvdInc) const {
    std::vector<double> vd = m_vdIncremental;
    IncrementalWithTailToIncremental(m_vdPoreDiam, vd, m_dIncTailLarge, m_dIncTailSmall);
    rvdPoreDiam = m_vdPoreDiam;
    rvdInc = CNumVector<double>(vd);
}

bool CImportedPoreDistribution::GetDifferential(CNumVector<double> &rvdDeriv, bool fDoLog,
                                                bool fDoSmoothing) const {
    if (!fDoSmoothing)
        return ComputeDifferential(rvdDeriv, fDoLog);
    if (!IsValid())
        return false;
    CNumVector<double> vdMid;
    // Evaluates the slope in the middle of each interval, where CBJHPoreDistribution takes the
    // bounds after the first.
    GetAverageDiameters(vdMid);
    return ComputeDifferentialSmoothed(vdMid, rvdDeriv, fDoLog);
}

// Splits a cumulative curve into its steps and the amount it starts from. Rising 1, 3, 6 gives
// amounts 2, 3 and a large tail of 1; falling 6, 3, 1 gives 3, 2 and a small tail of 1. Steps
// against the main direction stay in as negative amounts.
bool CImportedPoreDistribution::CumulativeToIncremental(const std::vector<double> &rvdX,
                                                        std::vector<double> &rvdDist, double &rdIncTailLarge,
                                                        double &rdIncTailSmall) {
    const size_t m = rvdDist.size();
    if (rvdX.size() != m || m < 2)
        return false;
    size_t uiRises = 0, uiFalls = 0;
    for (size_t i = 1; i < m; ++i) {
        uiRises += rvdDist[i] > rvdDist[i - 1] ? 1 : 0;
        uiFalls += rvdDist[i] < rvdDist[i - 1] ? 1 : 0;
    }
    // A clear majority: the other direction at most twice, or in fewer than a third of the steps.
    auto Clear = [](size_t uiMost, size_t uiFew) {
        // The first test rejects ties, which the allowance of two would let through. So 3 against
        // 2 is clear, 8 against 3 is not, and 10 against 3 is again, as 9 < 10.
        return uiMost > uiFew && (3 * uiFew < uiMost || uiFew <= 2);
    };
    std::vector<double> vdInc(m - 1);
    if (Clear(uiRises, uiFalls)) {
        for (size_t j = 1; j < m; ++j)
            vdInc[j - 1] = rvdDist[j] - rvdDist[j - 1];
        rdIncTailLarge = rvdDist[0];
        rdIncTailSmall = 0;
    } else if (Clear(uiFalls, uiRises)) {
        for (size_t j = 0; j + 1 < m; ++j)
            vdInc[j] = rvdDist[j] - rvdDist[j + 1];
        rdIncTailLarge = 0;
        rdIncTailSmall = rvdDist[m - 1];
    } else {
        return false;
    }
    // The input is replaced only on success, one element shorter; a failed call leaves it and both
    // tails unchanged.
    rvdDist = std::move(vdInc);
    return true;
}

bool CImportedPoreDistribution::IncrementalToCumulative(const std::vector<double> &rvdX,
                                                        std::vector<double> &rvdDist, double dIncTailLarge,
                                                        double dIncTailSmall, bool fLarger) {
    // The tail has to be in the list before the summing, or the totals would lack it.
    IncrementalWithTailToIncremental(rvdX, rvdDist, dIncTailLarge, dIncTailSmall);
    return CPoreDistribution::IncrementalToCumulative(rvdDist, fLarger);
}

void CImportedPoreDistribution::IncrementalWithTailToIncremental(const std::vector<double> &rvdX,
                                                                 std::vector<double> &rvdDist,
                                                                 double dIncTailLarge, double dIncTailSmall) {
    // A list that already has its tail is as long as rvdX and stays as it is, so a second call
    // adds nothing.
    if (rvdDist.size() + 1 != rvdX.size())
        return;
    // One tail is inserted, a positive large one taking precedence. With both 0 a zero still goes
    // in front, so that the length grows to that of rvdX.
    if (dIncTailLarge > 0 || dIncTailSmall == 0)
        rvdDist.insert(rvdDist.begin(), dIncTailLarge);
    else
        rvdDist.push_back(dIncTailSmall);
}
