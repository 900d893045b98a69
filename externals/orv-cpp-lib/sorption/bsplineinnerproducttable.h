#pragma once
// The generated table behind GetBSplineInnerProduct (bsplineinnerproducttable.cpp, written by
// make-bsplineinnerproduct.py).

#include <cstdint>

namespace NBSplineInnerProduct {

constexpr unsigned cuiMinIntervals = 4;
constexpr unsigned cuiMaxIntervals = 26;

struct SRatio {
    uint32_t uiNum;
    uint32_t uiDen;
};
// Row i of the band: G_n(i, i), G_n(i, i + 1), G_n(i, i + 2), G_n(i, i + 3); 0 past the last basis.
struct SBand {
    SRatio aEntry[4];
};

// For n = cuiMinIntervals .. cuiMaxIntervals, the n + 3 rows of the band.
extern const SBand *const capBands[cuiMaxIntervals - cuiMinIntervals + 1];

} // namespace NBSplineInnerProduct
