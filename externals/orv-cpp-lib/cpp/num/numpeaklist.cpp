/*
 * Locates peaks in a sampled curve and returns them as parallel arrays of mode, lower and upper
 * index. Both Find variants collect candidates by scanning from left to right, then merge
 * neighbours without a sufficient valley, then drop peaks with too small a share of the cumulative
 * curve. CreateFromBounds skips the search and takes the highest bin in each given range. The
 * three arrays are always resized and written together, so entry k describes the same peak in
 * each. Upper bounds are stored exclusive, one past the last bin, except where CreateFromBounds
 * limits them to the last axis entry.
 */
#include "num/numpeaklist.h"

#include <algorithm>
#include <cmath>

namespace {

using CIndexes = CNumVector<unsigned long>;

// Values in use stay at the front.
void ResizeAll(CIndexes &rauiMode, CIndexes &rauiLower, CIndexes &rauiUpper, size_t uiCount) {
    rauiMode.Resize(uiCount);
    rauiLower.Resize(uiCount);
    rauiUpper.Resize(uiCount);
}

void Record(CIndexes &rauiMode, CIndexes &rauiLower, CIndexes &rauiUpper, size_t k, unsigned long uiMode,
            unsigned long uiLower, unsigned long uiUpper) {
    rauiMode[k] = uiMode;
    rauiLower[k] = uiLower;
    rauiUpper[k] = uiUpper;
}

// Whether a peak starts at or after uiLastUpper. Its mode is the first non-zero point that is higher
// than its right neighbour (across a flat top, the last point before the descent); its bounds are
// where the curve reaches 0 or starts to rise again on either side, the lower one never below
// uiLastUpper. uiUpper is the index of the last bin of the peak.
bool FindModeLowerUpper(const CNumVector<double> &cradData, unsigned long &ruiMode, unsigned long &ruiUpper,
                        unsigned long &ruiLower, unsigned long uiLastUpper) {
    const size_t n = cradData.Dim();
    if (n < 2 || uiLastUpper >= n - 1)
        return false;
    size_t uiMode = uiLastUpper;
    // A curve that is still rising or flat at its last point has no descent there, so that stretch
    // yields no peak.
    while (uiMode < n - 1 && !(cradData[uiMode] != 0 && cradData[uiMode] > cradData[uiMode + 1]))
        ++uiMode;
    if (uiMode == n - 1)
        return false;
    size_t uiLower = uiMode;
    while (uiLower > uiLastUpper && cradData[uiLower] != 0 && !(cradData[uiLower - 1] > cradData[uiLower]))
        --uiLower;
    size_t uiUpper = uiMode;
    // The walk crosses level stretches and stops on the valley bin itself, which therefore belongs
    // to the left peak.
    while (uiUpper < n - 1 && cradData[uiUpper] != 0 && !(cradData[uiUpper + 1] > cradData[uiUpper]))
        ++uiUpper;
    ruiMode = uiMode;
    ruiLower = uiLower;
    ruiUpper = uiUpper;
    return true;
}

// Each search starts just after the previous peak's last bin, so peaks never overlap. For {0, 2,
// 5, 3, 1, 4, 2} the first peak has mode 2 and bounds 0 and 5, the second has mode 5 and bounds 5
// and 7.
void FindPeaks(const CNumVector<double> &cradData, CIndexes &rauiMode, CIndexes &rauiLower,
               CIndexes &rauiUpper) {
    const size_t n = cradData.Dim();
    // A peak takes at least two bins, its mode and the lower one after it, so n / 2 entries are
    // enough for any curve.
    const size_t uiRoom = n / 2;
    ResizeAll(rauiMode, rauiLower, rauiUpper, uiRoom);
    size_t k = 0;
    unsigned long uiMode = 0, uiLower = 0, uiUpper = 0;
    for (unsigned long uiStart = 0; k < uiRoom && uiStart < n; uiStart = uiUpper + 1) {
        if (!FindModeLowerUpper(cradData, uiMode, uiUpper, uiLower, uiStart))
            break;
        // The search returns the last bin of the peak; adding 1 turns it into the exclusive edge
        // index, which can be n.
        Record(rauiMode, rauiLower, rauiUpper, k++, uiMode, uiLower, uiUpper + 1);
    }
    ResizeAll(rauiMode, rauiLower, rauiUpper, k);
}

// Separate unless the valley between the two modes is at most cdMin of the lower height deep. A mode
// outside the curve (a placeholder peak) never merges.
bool PeaksAreSeparate(const CNumVector<double> &cradData, unsigned long uiLowMode, unsigned long uiHighMode,
                      double cdMin) {
    if (uiHighMode < uiLowMode || uiHighMode >= cradData.Dim())
        return true;
    const double h = std::min(cradData[uiLowMode], cradData[uiHighMode]);
    if (h <= 0)
        return true;
    double v = h;
    for (unsigned long i = uiLowMode; i < uiHighMode; ++i)
        v = std::min(v, cradData[i]);
    // Modes of 10 and 8 with a valley of 6 give h = 8 and a depth of (8 - 6) / 8 = 0.25: separate
    // for a cdMin of 0.2, merged for 0.3. Two equal modes have depth 0 and merge.
    return (h - v) / h > cdMin;
}

void MergePeaks(const CNumVector<double> &cradData, CIndexes &rauiMode, CIndexes &rauiLower,
                CIndexes &rauiUpper, double cdMin) {
    if (rauiMode.Dim() == 0)
        return;
    size_t uiLast = 0;
    // Compacts in place: uiLast stays below k until Record advances it, so no entry is overwritten
    // before it has been read. Each candidate is compared with the merged peak so far, not with
    // its original neighbour.
    for (size_t k = 1; k < rauiMode.Dim(); ++k) {
        if (PeaksAreSeparate(cradData, rauiMode[uiLast], rauiMode[k], cdMin)) {
            Record(rauiMode, rauiLower, rauiUpper, ++uiLast, rauiMode[k], rauiLower[k], rauiUpper[k]);
            continue;
        }
        // The merged peak keeps its lower bound and takes the later upper bound; at equal heights
        // the earlier mode stays.
        rauiUpper[uiLast] = rauiUpper[k];
        if (cradData[rauiMode[k]] > cradData[rauiMode[uiLast]])
            rauiMode[uiLast] = rauiMode[k];
    }
    ResizeAll(rauiMode, rauiLower, rauiUpper, uiLast + 1);
}

// An edge index past a cumulative curve without its closing entry reads the last entry.
void RemoveSmallPeaks(const CNumVector<double> &cradCumulative, CIndexes &rauiMode, CIndexes &rauiLower,
                      CIndexes &rauiUpper, double cdMin) {
    const size_t n = cradCumulative.Dim();
    if (n == 0)
        return;
    auto At = [&](unsigned long i) { return cradCumulative[std::min<size_t>(i, n - 1)]; };
    // Absolute differences let the cumulative curve run upwards or downwards. With a total of 100
    // and cdMin 0.05, a peak whose edges read 20 and 24 holds 4, less than 5, and is dropped.
    const double cdTotal = std::fabs(cradCumulative[0] - cradCumulative[n - 1]);
    size_t uiKept = 0;
    for (size_t k = 0; k < rauiMode.Dim(); ++k)
        if (cdTotal * cdMin <= std::fabs(At(rauiLower[k]) - At(rauiUpper[k])))
            Record(rauiMode, rauiLower, rauiUpper, uiKept++, rauiMode[k], rauiLower[k], rauiUpper[k]);
    ResizeAll(rauiMode, rauiLower, rauiUpper, uiKept);
}

} // namespace

CNumPeakList CNumPeakList::Find(const CNumVector<double> &cradDifferential,
                                const CNumVector<double> &cradCumulative, double cdMinValleyFraction,
                                double cdMinPeakFraction) {
    CIndexes auiMode, auiLower, auiUpper;
    // Merging has to come before the size test, so that the pieces of a peak split by shallow dips
    // are measured together rather than dropped one by one.
    FindPeaks(cradDifferential, auiMode, auiLower, auiUpper);
    MergePeaks(cradDifferential, auiMode, auiLower, auiUpper, cdMinValleyFraction);
    RemoveSmallPeaks(cradCumulative, auiMode, auiLower, auiUpper, cdMinPeakFraction);
    return CNumPeakList(auiMode, auiLower, auiUpper);
}

CNumPeakList CNumPeakList::Find(const CNumVector<double> &cradDifferential,
                                const CNumVector<double> &cradCumulative,
                                const CNumVector<CNumVector<unsigned long>> &craWidths,
                                const CNumVector<double> &cradMin, const CNumVector<double> & /*cradMax*/) {
    const size_t uiCount = std::min(cradMin.Dim(), craWidths.Dim());
    CIndexes auiMode(uiCount), auiLower(uiCount), auiUpper(uiCount);
    size_t k = 0;
    for (size_t i = 0; i < uiCount; ++i) {
        if (craWidths[i].Dim() == 0) {
            Record(auiMode, auiLower, auiUpper, k++, 0, 0, 0);
            continue;
        }
        unsigned long uiMode, uiLower, uiUpper;
        // The first width index is only the start of the search and the lowest possible lower
        // bound; the mode may lie further right.
        if (!FindModeLowerUpper(cradDifferential, uiMode, uiUpper, uiLower, craWidths[i][0]))
            break;
        Record(auiMode, auiLower, auiUpper, k++, uiMode, uiLower, uiUpper + 1);
    }
    ResizeAll(auiMode, auiLower, auiUpper, k);
    // A threshold of 0 merges only peaks with no dip between them, as when two searches end on the
    // same mode. For {1, 3, 5, 2, 0}, starts 0 and 1 both find mode 2 and become one peak with
    // bounds 0 and 5.
    MergePeaks(cradDifferential, auiMode, auiLower, auiUpper, 0);
    // With a minimum share of 0, even a peak whose two edges read the same value is kept.
    RemoveSmallPeaks(cradCumulative, auiMode, auiLower, auiUpper, 0);
    return CNumPeakList(auiMode, auiLower, auiUpper);
}

CNumPeakList CNumPeakList::CreateFromBounds(const CNumVector<double> &cradData,
                                            const CNumVector<double> &cradBounds,
                                            const CNumVector<double> &cradMin,
                                            const CNumVector<double> &cradMax) {
    const size_t nb = cradBounds.Dim();
    const size_t uiRanges = std::min(cradMin.Dim(), cradMax.Dim());
    CIndexes auiMode(uiRanges), auiLower(uiRanges), auiUpper(uiRanges);
    size_t k = 0;
    for (size_t i = 0; i < uiRanges; ++i) {
        size_t s = 0;
        while (s < nb && !(cradBounds[s] >= cradMin[i]))
            ++s;
        size_t e = s;
        while (e < nb && cradBounds[e] <= cradMax[i])
            ++e;
        const size_t uiEnd = std::min(e, cradData.Dim());
        // Ranges without bins are skipped, so the result can be shorter than the input and peak k
        // need not belong to range k. This also keeps nb - 1 below from wrapping on an empty axis.
        if (s >= uiEnd)
            continue;
        size_t uiMode = s;
        // The strict comparison keeps the first of several equally high bins.
        for (size_t j = s + 1; j < uiEnd; ++j)
            if (cradData[j] > cradData[uiMode])
                uiMode = j;
        // e is one past the last bound inside the range and is limited to the last axis entry. On
        // the axis 1, 2, 3, 4, 5 the range [2, 4] gives s = 1 and e = 4, while [4, 5] gives e = 5,
        // stored as 4.
        Record(auiMode, auiLower, auiUpper, k++, uiMode, std::min(s, nb - 1), std::min(e, nb - 1));
    }
    ResizeAll(auiMode, auiLower, auiUpper, k);
    return CNumPeakList(auiMode, auiLower, auiUpper);
}
