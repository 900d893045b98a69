#include "sorption/lognnls.h"

#include "base/orvsyslog.h"
#include "num/numutil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>

int debugNNLS = 0;

double **NewMatrix(uint_16 uiRows, uint_16 uiCols) {
    double **ppd = new (std::nothrow) double *[uiRows + 1u];
    if (!ppd)
        return nullptr;
    for (uint_16 i = 0; i < uiRows; ++i) {
        ppd[i] = new (std::nothrow) double[uiCols]();
        if (!ppd[i]) {
            DeleteMatrix(ppd);
            return nullptr;
        }
    }
    ppd[uiRows] = nullptr;
    return ppd;
}

void DeleteMatrix(double **ptr) {
    if (!ptr)
        return;
    for (double **ppd = ptr; *ppd; ++ppd)
        delete[] * ppd;
    delete[] ptr;
}

namespace {

struct SMatrixDeleter {
    void operator()(double **ppd) const { DeleteMatrix(ppd); }
};
using PMatrix = std::unique_ptr<double *, SMatrixDeleter>;

constexpr size_t ciMaxTerms = 5;
// A column interchange is redone from fresh norms once the down-dated ones have lost this share.
constexpr double cdNormRecomputeFactor = 0.001;
// A first diagonal element below this leaves no usable pivot.
constexpr double cdSmallestPivot = 1e-20;
constexpr double cdSearchTolerance = 1e-5;
constexpr int ciMaxSearchSteps = 10000;

// The terms of the model at temperature dT: 1, 1/T, ln T, T, T².
void Terms(double dT, double adTerm[ciMaxTerms]) {
    adTerm[0] = 1;
    adTerm[1] = 1 / dT;
    adTerm[2] = NNumUtil::SafeLog(dT);
    adTerm[3] = dT;
    adTerm[4] = dT * dT;
}

// A Householder reflection Q = I + u uᵀ / (up · u(p)) acting on the elements p and l1 … m−1 of a
// vector, whose other elements it leaves alone. Building it turns u(p) into the transformed pivot
// and returns up, the pivot's share of u; 0 when there is nothing to reflect (no element below
// the pivot, or all of them and the pivot 0), which makes applying it do nothing.
template <class FnU> double BuildReflection(FnU u, size_t p, size_t l1, size_t m) {
    if (l1 >= m)
        return 0;
    double dCl = std::fabs(u(p));
    for (size_t i = l1; i < m; ++i)
        dCl = std::max(std::fabs(u(i)), dCl);
    if (!(dCl > 0))
        return 0;
    // Scaled so that the sum of squares neither overflows nor underflows.
    const double dClInv = 1 / dCl;
    double dSm = (u(p) * dClInv) * (u(p) * dClInv);
    for (size_t i = l1; i < m; ++i)
        dSm += (u(i) * dClInv) * (u(i) * dClInv);
    dCl *= std::sqrt(dSm);
    if (u(p) > 0)
        dCl = -dCl;
    const double dUp = u(p) - dCl;
    u(p) = dCl;
    return dUp;
}

template <class FnU, class FnC>
void ApplyReflection(FnU u, size_t p, size_t l1, size_t m, double dUp, FnC c) {
    const double dB = dUp * u(p);
    if (!(dB < 0))
        return;
    double dSm = c(p) * dUp;
    for (size_t i = l1; i < m; ++i)
        dSm += c(i) * u(i);
    if (dSm == 0)
        return;
    dSm *= 1 / dB;
    c(p) += dSm * dUp;
    for (size_t i = l1; i < m; ++i)
        c(i) += dSm * u(i);
}

} // namespace

CLogNNLS::CLogNNLS(const NPsatVsT::VData &cvData)
    : m_adCoeff(std::min(ciMaxTerms, cvData.size()), 0.0), m_cvData(cvData) {
    CalcCoefficients();
}

double CLogNNLS::GetX(double dY) const {
    double adTerm[ciMaxTerms];
    Terms(dY, adTerm);
    double d = 0;
    for (size_t i = 0; i < m_adCoeff.size(); ++i)
        d += m_adCoeff[i] * adTerm[i];
    return std::exp(d);
}

double CLogNNLS::GetY(double dX) const {
    if (m_cvData.empty())
        return 0;
    size_t i = 0;
    while (i < m_cvData.size() && !(GetX(m_cvData[i].dTemperature) > dX))
        ++i;
    if (i == m_cvData.size())
        return m_cvData.back().dTemperature;
    double dT = m_cvData[i].dTemperature;
    if (i == 0)
        return dT;
    double dStep = (m_cvData[i - 1].dTemperature - dT) / 2;
    double dF = GetX(dT) - dX;
    // Where the fit climbs too steeply for the tolerance to be met in double precision, the step
    // halves until the temperature no longer changes and the search would walk on: the cap ends it.
    for (int iStep = 0; iStep < ciMaxSearchSteps && std::fabs(dF) > cdSearchTolerance * dX; ++iStep) {
        dT += dStep;
        const double dFNext = GetX(dT) - dX;
        if (dFNext * dF < 0)
            dStep = -dStep / 2;
        dF = dFNext;
    }
    return dT;
}

bool CLogNNLS::Check1stDeriv() const {
    if (m_cvData.empty())
        return true;
    const double dT0 = m_cvData.front().dTemperature;
    const double dT = dT0 + 0.99 * (m_cvData.back().dTemperature - dT0);
    // d/dT of the terms 1, 1/T, ln T, T, T².
    const double adSlope[ciMaxTerms] = {0, -1 / (dT * dT), 1 / dT, 1, 2 * dT};
    double dSlope = 0;
    for (size_t i = 0; i < m_adCoeff.size(); ++i)
        dSlope += m_adCoeff[i] * adSlope[i];
    return !(dSlope < 0);
}

bool CLogNNLS::CalcCoefficients() {
    const size_t uiN = m_adCoeff.size();
    const uint_16 uiRows = static_cast<uint_16>(std::min<size_t>(m_cvData.size(), UINT16_MAX));
    const PMatrix pE(NewMatrix(uiRows, static_cast<uint_16>(uiN)));
    if (!pE)
        return false;
    std::vector<double> adB(uiRows);
    double **ppdE = pE.get();
    for (uint_16 i = 0; i < uiRows; ++i) {
        double adTerm[ciMaxTerms];
        Terms(m_cvData[i].dTemperature, adTerm);
        std::copy(adTerm, adTerm + uiN, ppdE[i]);
        adB[i] = NNumUtil::SafeLog(m_cvData[i].dPsat);
    }
    LeastSquares5d(uiRows, ppdE, adB.data());
    return true;
}

int CLogNNLS::LeastSquares5d(uint_16 ciNumPoints, double **e, double *b) {
    const size_t uiM = ciNumPoints, uiN = m_adCoeff.size();
    const size_t uiDiag = std::min(uiM, uiN);
    if (uiDiag == 0)
        return 0;
    // The working copy: A in columns 0 … n−1, b in column n.
    const PMatrix pA(NewMatrix(ciNumPoints, static_cast<uint_16>(uiN + 1)));
    if (!pA)
        return 0;
    double **a = pA.get();
    for (size_t i = 0; i < uiM; ++i) {
        std::copy(e[i], e[i] + uiN, a[i]);
        a[i][uiN] = b[i];
    }
    auto Column = [a](size_t l) { return [a, l](size_t i) -> double & { return a[i][l]; }; };
    auto Row = [a](size_t r) { return [a, r](size_t j) -> double & { return a[r][j]; }; };

    // Triangularise with column interchanges: each step takes the column of largest remaining
    // norm. The squared norms are down-dated row by row and recomputed once they have lost too
    // much to be trusted.
    double adH[ciMaxTerms] = {}, adUp[ciMaxTerms] = {};
    size_t aiPivot[ciMaxTerms] = {};
    double dHMax = 0;
    for (size_t j = 0; j < uiDiag; ++j) {
        size_t lMax = j;
        bool fRecompute = j == 0;
        if (j > 0) {
            for (size_t l = j; l < uiN; ++l) {
                adH[l] -= a[j - 1][l] * a[j - 1][l];
                if (adH[l] > adH[lMax])
                    lMax = l;
            }
            fRecompute = !(dHMax + cdNormRecomputeFactor * adH[lMax] > dHMax);
        }
        if (fRecompute) {
            lMax = j;
            for (size_t l = j; l < uiN; ++l) {
                adH[l] = 0;
                for (size_t i = j; i < uiM; ++i)
                    adH[l] += a[i][l] * a[i][l];
                if (adH[l] > adH[lMax])
                    lMax = l;
            }
            dHMax = adH[lMax];
        }
        aiPivot[j] = lMax;
        if (lMax != j) {
            for (size_t i = 0; i < uiM; ++i)
                std::swap(a[i][j], a[i][lMax]);
            std::swap(adH[j], adH[lMax]);
        }
        adUp[j] = BuildReflection(Column(j), j, j + 1, uiM);
        for (size_t l = j + 1; l <= uiN; ++l)
            ApplyReflection(Column(j), j, j + 1, uiM, adUp[j], Column(l));
    }

    const double dR00 = std::fabs(a[0][0]);
    if (!(dR00 >= cdSmallestPivot))
        return 0;
    // The pseudo-rank ends where a diagonal element is no larger than the rounding of the
    // arithmetic (an ulp of the first one for each row or column): what lies below is rounding
    // left by columns that depend on the others (pairs sharing a temperature), not information.
    const double dRankTolerance = std::numeric_limits<double>::epsilon() * double(std::max(uiM, uiN)) * dR00;
    size_t k = 0;
    while (k < uiDiag && std::fabs(a[k][k]) > dRankTolerance)
        ++k;
    if (k == 0)
        return 0;

    // Short of full rank: reflections from the right fold columns k … n−1 into the first k, so
    // that the solution found is the one of minimal length.
    double adG[ciMaxTerms] = {};
    if (k < uiN)
        for (size_t i = k; i-- > 0;) {
            adG[i] = BuildReflection(Row(i), i, k, uiN);
            for (size_t r = 0; r < i; ++r)
                ApplyReflection(Row(i), i, k, uiN, adG[i], Row(r));
        }

    double adX[ciMaxTerms] = {};
    for (size_t i = k; i-- > 0;) {
        double dSm = 0;
        for (size_t j = i + 1; j < k; ++j)
            dSm += a[i][j] * adX[j];
        adX[i] = (a[i][uiN] - dSm) / a[i][i];
    }
    if (k < uiN) {
        auto X = [&adX](size_t j) -> double & { return adX[j]; };
        for (size_t i = 0; i < k; ++i)
            ApplyReflection(Row(i), i, k, uiN, adG[i], X);
    }
    for (size_t j = uiDiag; j-- > 0;)
        std::swap(adX[j], adX[aiPivot[j]]);
    std::copy(adX, adX + uiN, m_adCoeff.begin());
    return static_cast<int>(k);
}
