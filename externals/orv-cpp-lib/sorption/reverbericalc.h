#pragma once
// CReverberiCalc: a pore network of cavities joined by narrower windows (throats), seen through
// a series of cumulative pore-volume curves, each scan filling pores up to a larger cavity than
// the one before. Each pair of neighbouring curves gives a set of points: throat diameter,
// conicity ratio (cavity / throat) and the cumulative, incremental, differential and
// log-differential volume of the pores whose cavity is the pair's cavity dimension.
//
// Curves have x = pore diameter ascending, y = cumulative pore volume. Computed in the
// constructor; a failed calculation keeps the sets built before the failure.

#include "num/numinterpolate.h"

#include <cstdint>
#include <vector>

class CReverberiCalc {
public:
    enum EStatus : int32_t {
        ceCalcUninitialized = 0,
        ceCalcFailFewerThanTwoInterps = 1,
        ceCalcFailUnordered = 2, // a curve does not reach beyond the one before, or has no points
        ceCalcSuccess = 3
    };

    struct SPoint {
        double dThroatDiameter;
        double dConicityRatio; // cavity dimension / throat diameter; 0 for a diameter <= 0
        double dCumulative;
        double dIncrementalVolume;
        double dDifferentialVolume;    // per unit of diameter
        double dLogDifferentialVolume; // per decade of diameter
    };

    // The points of one pair of curves, by decreasing throat diameter. The high curve's largest
    // diameter is the cavity dimension; the walk goes down its diameters and stops before the
    // first below the low curve's smallest. The first point, at the cavity dimension, holds no
    // volume. Volumes are clamped at 0; the walk carries the unclamped cumulative value.
    struct SSet {
        SSet(const CNumInterpolate &rHigh, const CNumInterpolate &rLow);

        const double cdCavityDimension;
        std::vector<SPoint> vPoint;
    };

    CReverberiCalc() = default;
    // Neighbouring curves form the sets, each curve reaching beyond the one before.
    explicit CReverberiCalc(const std::vector<CNumInterpolate> &vCurves);

    bool IsValid() const { return m_eStatus == ceCalcSuccess; }
    EStatus GetStatus() const { return m_eStatus; }
    const std::vector<SSet> &GetSets() const { return m_vSet; }

private:
    EStatus m_eStatus = ceCalcUninitialized;
    std::vector<SSet> m_vSet;
};
