#pragma once
// Pore-size histograms: boundaries b[0] … b[n] (the calculations of this library store them
// largest first) and one amount per interval between neighbouring boundaries, with the
// cumulative, differential and log-differential forms every report draws. CBJHPoreDistribution
// is what the BJH calculation fills; CImportedPoreDistribution holds a distribution the host
// brings from elsewhere, with the amounts beyond either end as tails. Units pass through as the
// caller gave them. Nothing here throws: a distribution whose vectors do not fit together is
// simply not valid, and the getters that return a bool then return false and leave their
// outputs alone.

#include "num/numvector.h"

#include <vector>

class CPoreDistribution {
public:
    virtual ~CPoreDistribution() = default;
    // The cumulative amounts, one per interval (emptied first; empty when not valid).
    // fLarger: running sums from the first interval, the amount in larger pores; otherwise from
    // the last, the amount in smaller pores.
    virtual void GetCumulative(CNumVector<double> &rvdCuml, bool fLarger) const;
    // Amount per unit of size, one value per interval.
    virtual bool GetDifferential(CNumVector<double> &rvdDeriv, bool fDoSmoothing) const = 0;
    // Amount per decade of size, one value per interval.
    virtual bool GetLogDifferential(CNumVector<double> &rvdDeriv, bool fDoSmoothing) const = 0;
    // The cumulative amounts with the size each belongs to: the smaller boundary of its interval.
    virtual bool GetCumulativeXY(CNumVector<double> &rvdPoreDiam, CNumVector<double> &rvdCuml,
                                 bool fLarger) const;

    // Replaces both vectors when the boundaries are not empty and hold one value more than the
    // amounts; otherwise changes nothing.
    void Set(const CNumVector<double> &crvdPoreDiam, const CNumVector<double> &crvdIncremental);
    bool IsValid() const;
    // Copies of the boundaries and the amounts, also when not valid.
    void GetPoreDiameters(CNumVector<double> &rvdX) const { rvdX = m_vdPoreDiam; }
    void GetIncremental(CNumVector<double> &rvdInc) const { rvdInc = m_vdIncremental; }
    // The interval midpoints; rvdX is left alone when not valid.
    void GetAverageDiameters(CNumVector<double> &rvdX) const;

    // In place: running sums from the front (fLarger) or from the back; false when empty.
    static bool IncrementalToCumulative(std::vector<double> &rvdDist, bool fLarger);

protected:
    CPoreDistribution() = default;
    CPoreDistribution(const CNumVector<double> &crvdPoreDiam, const CNumVector<double> &crvdIncremental);
    CPoreDistribution(const CPoreDistribution &) = default;
    CPoreDistribution &operator=(const CPoreDistribution &) = default;

    // Amount over the width of its interval, or over the decades it spans (fDoLog); an interval
    // of zero width gives 0.
    bool ComputeDifferential(CNumVector<double> &rvdDeriv, bool fDoLog) const;
    // The derivative of the cumulative curve of larger pores, smoothed, at the given sizes.
    bool ComputeDifferentialSmoothed(const CNumVector<double> &crvdPoreDiamEval, CNumVector<double> &rvdDeriv,
                                     bool fDoLog) const;

    CNumVector<double> m_vdPoreDiam;
    CNumVector<double> m_vdIncremental;
};

// The form the BJH calculation stores; its smoothed differentials are taken at the smaller
// boundary of every interval.
class CBJHPoreDistribution : public CPoreDistribution {
public:
    CBJHPoreDistribution() = default;
    CBJHPoreDistribution(const CNumVector<double> &crvdPoreDiam, const CNumVector<double> &crvdIncremental)
        : CPoreDistribution(crvdPoreDiam, crvdIncremental) {}

    bool GetDifferential(CNumVector<double> &rvdDeriv, bool fDoSmoothing) const override {
        return GetDifferential(rvdDeriv, false, fDoSmoothing);
    }
    bool GetLogDifferential(CNumVector<double> &rvdDeriv, bool fDoSmoothing) const override {
        return GetDifferential(rvdDeriv, true, fDoSmoothing);
    }

private:
    bool GetDifferential(CNumVector<double> &rvdDeriv, bool fDoLog, bool fDoSmoothing) const;
};

// A distribution from elsewhere, with the amounts in pores larger than b[0] and smaller than b[n]
// that no interval covers. One tail joins the amounts as an extra interval, so the cumulative
// and incremental forms carry one value per boundary; the smoothed differentials are taken at
// the interval midpoints.
class CImportedPoreDistribution : public CPoreDistribution {
public:
    CImportedPoreDistribution() = default;
    // A size mismatch leaves the distribution empty and not valid; the tails are kept.
    CImportedPoreDistribution(const CNumVector<double> &crvdPoreDiam,
                              const CNumVector<double> &crvdIncremental, double dIncTailLarge,
                              double dIncTailSmall)
        : CPoreDistribution(crvdPoreDiam, crvdIncremental), m_dIncTailLarge(dIncTailLarge),
          m_dIncTailSmall(dIncTailSmall) {}

    void GetCumulative(CNumVector<double> &rvdCuml, bool fLarger) const override;
    bool GetDifferential(CNumVector<double> &rvdDeriv, bool fDoSmoothing) const override {
        return GetDifferential(rvdDeriv, false, fDoSmoothing);
    }
    bool GetLogDifferential(CNumVector<double> &rvdDeriv, bool fDoSmoothing) const override {
        return GetDifferential(rvdDeriv, true, fDoSmoothing);
    }
    // All boundaries with the cumulative amounts; false (both emptied) when the counts differ.
    bool GetCumulativeXY(CNumVector<double> &rvdPoreDiam, CNumVector<double> &rvdCuml,
                         bool fLarger) const override;
    // All boundaries, and the amounts with the tail added.
    void GetIncrementalXY(CNumVector<double> &rvdPoreDiam, CNumVector<double> &rvdInc) const;

    // A cumulative curve at the sizes rvdX turned into amounts between neighbouring sizes plus
    // the tail beyond its first value: a rising curve (amount in larger pores) gives the large
    // tail, a falling one the small tail. The direction is the clear majority of the steps (a
    // minority of at most two, or under a third); false, with nothing changed, for unequal
    // lengths, fewer than two sizes, a flat curve or no clear direction.
    static bool CumulativeToIncremental(const std::vector<double> &rvdX, std::vector<double> &rvdDist,
                                        double &rdIncTailLarge, double &rdIncTailSmall);
    // The tail added, then the running sums.
    static bool IncrementalToCumulative(const std::vector<double> &rvdX, std::vector<double> &rvdDist,
                                        double dIncTailLarge, double dIncTailSmall, bool fLarger);
    using CPoreDistribution::IncrementalToCumulative;

protected:
    // Only when the amounts hold one value fewer than the sizes: a positive large tail, or a
    // zero small tail, goes in front; otherwise the small tail goes at the end.
    static void IncrementalWithTailToIncremental(const std::vector<double> &rvdX,
                                                 std::vector<double> &rvdDist, double dIncTailLarge,
                                                 double dIncTailSmall);

private:
    bool GetDifferential(CNumVector<double> &rvdDeriv, bool fDoLog, bool fDoSmoothing) const;

    double m_dIncTailLarge = 0;
    double m_dIncTailSmall = 0;
};
