/*
 * Turns a DFT model and its measured quantities into a least-squares system, and solves it for a
 * non-negative amount per pore class. BuildSystem stacks one row per used pressure on top of the
 * optional smoothing rows, and Solve takes the matrix and vector it returns. The two roughness
 * functions rate a distribution by the same second differences that the smoothing rows penalise.
 * Spacing supplies the weights to both sides, so a change there moves the fit and the reported
 * roughness together.
 */
#include "sorption/dftsystem.h"

#include "num/numnnls.h"
#include "num/numutil.h"

#include <algorithm>
#include <cmath>

namespace {

using NNumUtil::SafeLog10;

// The result maps a matrix row or column back to its index in the model; an Include value other
// than 1 leaves the entry out.
std::vector<size_t> UsedIndices(const CDFTModelBase::SBounds &rB) {
    std::vector<size_t> vui;
    for (size_t i = 0; i < rB.Include.size(); ++i)
        if (rB.Include[i] == 1)
            vui.push_back(i);
    return vui;
}

double Squared(double d) { return d * d; }

} // namespace

double NDFTSystem::ClassLogWidth(const double *pdW, size_t uiCount, size_t i) {
    if (uiCount < 2 || i >= uiCount)
        return 1;
    if (i == 0)
        return SafeLog10(pdW[1] / pdW[0]);
    if (i == uiCount - 1)
        return SafeLog10(pdW[i] / pdW[i - 1]);
    return SafeLog10(pdW[i + 1] / pdW[i - 1]) / 2;
}

double NDFTSystem::MeanLogSpacing(const std::vector<double> &w) {
    // The last class is left out of the span: for w = 1, 10, 100, 1000 this is log10(100 / 1) / 2
    // = 1.
    const size_t K = w.size();
    return K > 2 ? SafeLog10(w[K - 2] / w[0]) / static_cast<double>(K - 2) : 1;
}

NDFTSystem::SSpacing NDFTSystem::Spacing(const std::vector<double> &w, double g, size_t i) {
    // Classes evenly spaced on the log scale give f = h = m = 1 and weights of 1, which is the
    // plain 1, -2, 1 difference.
    const double f = SafeLog10(w[i] / w[i - 1]) / g;
    const double h = SafeLog10(w[i + 1] / w[i]) / g;
    const double m = (f + h) / 2;
    SSpacing s;
    s.La = ClassLogWidth(w, i - 1) / g * f * m;
    s.Lb = ClassLogWidth(w, i) / g * f * h;
    s.Lc = ClassLogWidth(w, i + 1) / g * h * m;
    // Two equal neighbouring classes have a log step of 0, and the callers divide by these
    // weights.
    s.fZero = s.La == 0 || s.Lb == 0 || s.Lc == 0;
    return s;
}

NDFTSystem::SSystem NDFTSystem::BuildSystem(const CDFTModelBase &rModel, double dReg, bool fSpacingAware) {
    const std::vector<size_t> vuiRows = UsedIndices(rModel.GetPressBounds());
    const std::vector<size_t> vuiCols = UsedIndices(rModel.GetClassBounds());
    const size_t R = vuiRows.size(), K = vuiCols.size();
    // The K >= 2 test keeps the unsigned K - 2 from wrapping; 5 used classes give 3 smoothing
    // rows.
    const size_t uiPenalty = dReg != 0 && K >= 2 ? K - 2 : 0;
    SSystem s;
    s.A.SetDim(R + uiPenalty, K);
    s.A.Zero();
    s.b.SetDim(R + uiPenalty);
    s.b.Zero();
    for (size_t k = 0; k < K; ++k)
        s.vdWidths.push_back(rModel.Class(vuiCols[k]));
    // A plain smoothing row has squares adding up to 1 + 4 + 1 = 6 times q², so K - 2 of them
    // total dReg² times this sum.
    double S = 0;
    for (size_t r = 0; r < R; ++r) {
        for (size_t k = 0; k < K; ++k) {
            s.A(r, k) = rModel.Adsorption()(vuiRows[r], vuiCols[k]);
            S += Squared(s.A(r, k));
        }
        s.b[r] = rModel.QuantityAds(vuiRows[r]);
    }
    if (uiPenalty == 0)
        return s;

    // The smoothing weight scales with the size of the kernel, so that dReg means the same for
    // every model.
    const double q = dReg * std::sqrt(S / (6 * static_cast<double>(K - 2)));
    const double g = MeanLogSpacing(s.vdWidths);
    for (size_t i = 1; i + 1 < K; ++i) {
        double *pdRow = s.A[R + i - 1].Data();
        // The plain row goes in first, so that it stands when a zero weight skips the
        // spacing-aware one.
        pdRow[i - 1] = q;
        pdRow[i] = -2 * q;
        pdRow[i + 1] = q;
        if (!fSpacingAware)
            continue;
        const SSpacing sp = Spacing(s.vdWidths, g, i);
        if (sp.fZero) {
            s.fZeroWidth = true;
            continue;
        }
        pdRow[i - 1] = q / sp.La;
        pdRow[i] = -2 * q / sp.Lb;
        pdRow[i + 1] = q / sp.Lc;
    }
    return s;
}

CNumVector<double> NDFTSystem::Solve(const CNumMatrix<double> &A, const CNumVector<double> &b) {
    CNumNNLS nnls(A, b);
    nnls.Tau(cdTolerance);
    nnls.InitCond(CNumNNLS::ceAll);
    // The empty test avoids dereferencing the end iterator, and the outer max keeps the cutoff
    // from going negative when b has no positive entry.
    nnls.Cutoff(1e-5 * std::max(0.0, b.empty() ? 0.0 : *std::max_element(b.begin(), b.end())));
    nnls.MaxIter(100);
    nnls.Run();
    return nnls.X();
}

double NDFTSystem::PlainRoughness(const CNumVector<double> &x) {
    const size_t K = x.size();
    if (K <= 2)
        return 0;
    double dSum = 0;
    for (size_t i = 0; i + 2 < K; ++i)
        dSum += Squared(x[i] - 2 * x[i + 1] + x[i + 2]);
    return std::sqrt(dSum / static_cast<double>(K - 2));
}

double NDFTSystem::SpacingRoughness(const CNumVector<double> &w, const CNumVector<double> &x) {
    const size_t K = w.size();
    if (K != x.size() || K <= 2)
        return 0;
    const std::vector<double> vdW(w.begin(), w.end());
    const double g = MeanLogSpacing(vdW);
    double dSum = 0;
    for (size_t i = 1; i + 1 < K; ++i) {
        const SSpacing sp = Spacing(vdW, g, i);
        // The same fallback as in BuildSystem, so a row and its roughness term agree.
        dSum += Squared(sp.fZero ? x[i - 1] - 2 * x[i] + x[i + 1]
                                 : x[i - 1] / sp.La - 2 * x[i] / sp.Lb + x[i + 1] / sp.Lc);
    }
    return std::sqrt(dSum / static_cast<double>(K - 2));
}
