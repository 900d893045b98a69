/*
 * Reads the symmetric product from a table row chosen by the smaller index and a column given by
 * the index distance: (5, 3) and (3, 5) both read row 3, entry 2.
 */
#include "sorption/bsplineinnerproduct.h"

#include "sorption/bsplineinnerproducttable.h"

#include <algorithm>

double GetBSplineInnerProduct(unsigned n, unsigned i, unsigned j) {
    using namespace NBSplineInnerProduct;
    if (n < cuiMinIntervals || n > cuiMaxIntervals || i > n + 2 || j > n + 2)
        return 0;
    const unsigned uiLow = std::min(i, j), uiDist = std::max(i, j) - uiLow;
    if (uiDist > 3)
        return 0;
    const SRatio &r = capBands[n - cuiMinIntervals][uiLow].aEntry[uiDist];
    return static_cast<double>(r.uiNum) / r.uiDen;
}
