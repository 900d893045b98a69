#pragma once
// CNumPeakList: the peaks of a sampled distribution, each described by the index of its maximum
// and its bounds. Bounds are edge indices into the matching cumulative curve, whose entry i is the
// running total up to the start of bin i: a peak covers the bins from its lower bound up to, but
// not including, its upper bound.

#include "num/numvector.h"

class CNumPeakList {
public:
    CNumPeakList() = default;

    size_t NumPeaks() const { return m_auiMode.Dim(); }
    unsigned long Mode(size_t i) const { return m_auiMode[i]; }
    unsigned long LowerBound(size_t i) const { return m_auiLower[i]; }
    unsigned long UpperBound(size_t i) const { return m_auiUpper[i]; }

    // Walks the curve from left to right, merges neighbours whose valley is not deeper than
    // cdMinValleyFraction of the lower height, and removes peaks holding less than
    // cdMinPeakFraction of the total on the cumulative curve (an empty cumulative removes none).
    static CNumPeakList Find(const CNumVector<double> &cradDifferential,
                             const CNumVector<double> &cradCumulative, double cdMinValleyFraction,
                             double cdMinPeakFraction);
    // One peak searched from the first entry of craWidths[i] for every entry i of cradMin (an empty
    // entry gives the placeholder peak 0, 0, 0); the search ends at the first position without a
    // peak. The values of cradMin and cradMax are not used.
    static CNumPeakList Find(const CNumVector<double> &cradDifferential,
                             const CNumVector<double> &cradCumulative,
                             const CNumVector<CNumVector<unsigned long>> &craWidths,
                             const CNumVector<double> &cradMin, const CNumVector<double> &cradMax);
    // One peak per range [cradMin[i], cradMax[i]] of the ascending bin axis cradBounds that holds
    // bins of cradData, with its mode at the highest of those bins.
    static CNumPeakList CreateFromBounds(const CNumVector<double> &cradData,
                                         const CNumVector<double> &cradBounds,
                                         const CNumVector<double> &cradMin,
                                         const CNumVector<double> &cradMax);

private:
    CNumPeakList(const CNumVector<unsigned long> &cauiMode, const CNumVector<unsigned long> &cauiLower,
                 const CNumVector<unsigned long> &cauiUpper)
        : m_auiMode(cauiMode), m_auiLower(cauiLower), m_auiUpper(cauiUpper) {}

    CNumVector<unsigned long> m_auiMode;
    CNumVector<unsigned long> m_auiLower;
    CNumVector<unsigned long> m_auiUpper;
};
