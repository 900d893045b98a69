/*
 * Builds and evaluates the spline form of the pore-size fit. Grid collects the classes,
 * DesignMatrix turns the kernel into one equation per used pressure, and Increments turns the
 * solved coefficients back into one amount per class. ChooseKnotCount knows nothing of the model:
 * it walks a decision table and asks its callback whether a count works.
 */
#include "sorption/dftbspline.h"

#include "num/cardinalbspline.h"
#include "num/numutil.h"
#include "sorption/bsplineinnerproduct.h"
#include "sorption/dftsystem.h"

#include <algorithm>

namespace {

// A trial and the count tried next when it passes or fails; 0 ends the search.
struct STrial {
    // Each nonzero successor must have its own row in the table, since the lookup in
    // ChooseKnotCount dereferences its match unchecked.
    unsigned n, uiOnPass, uiOnFail;
};
constexpr STrial caTrials[] = {
    {26, 0, 4},   {4, 15, 0},  {15, 21, 10}, {21, 24, 18}, {24, 25, 23}, {25, 0, 0},  {23, 0, 0},
    {18, 20, 17}, {20, 0, 19}, {19, 0, 0},   {17, 0, 16},  {16, 0, 0},   {10, 13, 7}, {13, 0, 14},
    {14, 0, 0},   {7, 9, 6},   {9, 0, 8},    {8, 0, 0},    {6, 0, 5},    {5, 0, 0},
};

} // namespace

NDFTBSpline::SGrid NDFTBSpline::Grid(const CDFTModelBase &rModel) {
    SGrid g;
    const std::vector<uint8_t> &vfUsed = rModel.GetClassBounds().Include;
    // The walk stops at the first unused class, so used classes after a gap would not enter the
    // grid.
    for (size_t c = 0; c < vfUsed.size() && vfUsed[c] == 1; ++c) {
        g.vdLog.push_back(NNumUtil::SafeLog10(rModel.Class(c)));
        g.vdClasses.push_back(rModel.Class(c));
    }
    return g;
}

bool NDFTBSpline::DesignMatrix(const CDFTModelBase &rModel, const SGrid &rGrid, unsigned n,
                               CNumMatrix<double> &rA) {
    if (rGrid.vdLog.empty())
        return false;
    const std::vector<uint8_t> &vfUsed = rModel.GetPressBounds().Include;
    const size_t uiRows = static_cast<size_t>(std::count(vfUsed.begin(), vfUsed.end(), 1));
    // Cubic splines on n equal intervals have n + 3 basis functions, so 26 intervals give 29
    // columns.
    const size_t uiBases = n + 3;
    const double dSpan = rGrid.vdLog.back() - rGrid.vdLog.front();
    CNumMatrix<double> A(uiRows, uiBases);
    std::vector<double> vdRow(rGrid.vdLog.size());
    size_t r = 0;
    for (size_t p = 0; p < vfUsed.size(); ++p) {
        if (vfUsed[p] != 1)
            continue;
        for (size_t c = 0; c < vdRow.size(); ++c)
            vdRow[c] = rModel.Adsorption()(p, c);
        const CardinalBSpline fit(rGrid.vdLog, vdRow, n);
        const std::vector<double> &vdCoeff = fit.GetCoefficients();
        if (!fit.IsValid() || vdCoeff.size() != uiBases)
            return false;
        for (size_t j = 0; j < uiBases; ++j) {
            // G_n(i, j) is 0 for i more than 3 from j.
            double dSum = 0;
            // The bounds keep i within 3 of j and inside the matrix: j = 5 sums i from 2 to 8, j =
            // 1 from 0 to 4.
            for (size_t i = j > 3 ? j - 3 : 0; i < std::min(uiBases, j + 4); ++i)
                dSum += vdCoeff[i] *
                        GetBSplineInnerProduct(n, static_cast<unsigned>(i), static_cast<unsigned>(j));
            A(r, j) = dSpan * dSum;
        }
        ++r;
    }
    // Handing over only a finished matrix lets a failed trial leave the one from the last passing
    // count in place.
    rA = std::move(A);
    return true;
}

unsigned NDFTBSpline::ChooseKnotCount(const std::function<bool(unsigned)> &fnTry) {
    unsigned uiPassed = 0;
    // If 4 to 18 pass and larger counts fail, the trials run 26, 4, 15, 21, 18, 20, 19 and the
    // result is 18.
    for (unsigned n = caTrials[0].n; n != 0;) {
        const STrial &t = *std::find_if(std::begin(caTrials), std::end(caTrials),
                                        [n](const STrial &rTrial) { return rTrial.n == n; });
        const bool fPassed = fnTry(n);
        if (fPassed)
            uiPassed = n;
        n = fPassed ? t.uiOnPass : t.uiOnFail;
    }
    return uiPassed;
}

std::vector<double> NDFTBSpline::Increments(const SGrid &rGrid, unsigned n, const CNumVector<double> &a) {
    if (rGrid.vdLog.empty())
        return {};
    const CardinalBSpline spline(NCardinalBSpline::GetKnotVector(rGrid.vdLog.front(), rGrid.vdLog.back(), n),
                                 std::vector<double>(a.begin(), a.end()));
    std::vector<double> vd = spline.Evaluate(rGrid.vdLog);
    // The spline gives a density per decade, so the width of each class in decades turns it into
    // an amount.
    for (size_t i = 0; i < vd.size(); ++i)
        vd[i] *= NDFTSystem::ClassLogWidth(rGrid.vdClasses, i);
    return vd;
}
