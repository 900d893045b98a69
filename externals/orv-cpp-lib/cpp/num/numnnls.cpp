#include "num/numnnls.h"

#include "base/orvdebug.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

void CNumNNLS::SetDefault() {
    Reset();
    m_dTau = 1e-6;
    m_uiMaxIter = 500;
    m_eInitCond = ceNone;
    m_dCutoff = 1e-6;
    m_eWMaxType = ceSteepestDescent;
    m_adNormX = nullptr;
    m_uiRepeatCheck = 0;
    m_a = nullptr;
    m_b = nullptr;
}

void CNumNNLS::Set(const CNumMatrix<double> &A, const CNumVector<double> &b) {
    Reset();
    if (b.Dim() != A.Rows()) {
        OrvAssertFailed(10, __FILE__, __LINE__);
        m_a = nullptr;
        m_b = nullptr;
        return;
    }
    m_a = &A;
    m_b = &b;
    SizeZeroHist();
}

void CNumNNLS::Tau(double d) {
    Reset();
    m_dTau = d;
}

void CNumNNLS::MaxIter(size_t n) {
    Reset();
    m_uiMaxIter = n;
}

void CNumNNLS::InitCond(EInitCond e) {
    Reset();
    m_eInitCond = e;
}

void CNumNNLS::Cutoff(double d) {
    Reset();
    m_dCutoff = d;
}

void CNumNNLS::WMaxType(EWMaxType eType, const double *NormX) {
    Reset();
    m_eWMaxType = eType;
    m_adNormX = NormX;
}

void CNumNNLS::RepeatCheck(uint16_t uiRepeat) {
    m_uiRepeatCheck = uiRepeat;
    SizeZeroHist();
}

bool CNumNNLS::IsSet() const { return m_a && m_b && m_b->Dim() == m_a->Rows(); }

void CNumNNLS::SizeZeroHist() {
    if (m_uiRepeatCheck > 0 && m_a)
        m_muiZeroHist.SetDim(m_uiRepeatCheck, m_a->Columns());
}

void CNumNNLS::InitExec() {
    if (!IsSet()) {
        OrvAssertFailed(10, __FILE__, __LINE__);
        m_x.SetDim(0);
        m_eState = ceEnd;
        return;
    }
    const size_t cm = m_a->Rows(), cn = m_a->Columns();
    m_x.SetDim(cn);
    m_x.Zero();
    m_z.SetDim(cn);
    m_Zero.SetDim(cn);
    Plus.SetDim(cn);
    m_vdA.resize(cm * cn);
    for (size_t i = 0; i < cm; ++i)
        for (size_t j = 0; j < cn; ++j)
            m_vdA[j * cm + i] = (*m_a)(i, j);
    r.resize(cm * cn);
    m_c.resize(cm);
    m_h.resize(cn);
    g.resize(cn);
    Zint.resize(cn);
    m_p.resize(cn);
    Lookup.resize(cn);
    m_w.resize(cm);
    m_dSum.resize(cm);
    // The caller may have re-shaped A since the history was sized.
    SizeZeroHist();
    m_uiNumIter = 0;
    m_eState = ceStart;
}

void CNumNNLS::StopExec() {
    m_z.SetDim(0);
    m_Zero.SetDim(0);
    Plus.SetDim(0);
    for (std::vector<double> *pvd : {&m_vdA, &r, &m_c, &m_h, &g, &Zint, &m_w, &m_dSum})
        std::vector<double>().swap(*pvd);
    std::vector<size_t>().swap(m_p);
    std::vector<size_t>().swap(Lookup);
    m_uiNumIter = 0;
}

bool CNumNNLS::NextStep() {
    switch (m_eState) {
    case ceStart: {
        const bool cfAllFree = m_eInitCond == ceAll;
        std::fill(m_Zero.begin(), m_Zero.end(), cfAllFree ? 0 : 1);
        std::fill(Plus.begin(), Plus.end(), cfAllFree ? 1 : 0);
        m_eState = cfAllFree ? ceInitLoop : ceLoop;
        return true;
    }
    case ceInitLoop:
        ls();
        if (!RemClass()) {
            m_x = m_z;
            m_eState = ceLoop;
        }
        return true;
    case ceLoop:
        return Loop();
    case ceEnd:
        break;
    }
    return false;
}

bool CNumNNLS::Loop() {
    const bool cfRepeated = m_uiRepeatCheck > 0 && RepeatedZeroSet();
    const long t = WMax();
    if (t < 0 || ++m_uiNumIter > m_uiMaxIter) {
        m_eState = ceEnd;
        return false;
    }
    FreeVariable(static_cast<size_t>(t));
    const size_t cn = m_x.Dim();
    for (;;) {
        ls();
        if (m_z.empty())
            break;
        double S = 0.0;
        for (size_t j = 0; j < cn; ++j) {
            if (m_Zero[j])
                m_z[j] = 0.0;
            S += m_z[j];
        }
        if (S <= 0.0)
            S = 1e-20;
        const double cdZero = S * m_dTau;
        double dAlpha = DBL_MAX;
        bool fBlocked = false;
        for (size_t j = 0; j < cn; ++j) {
            if (Plus[j] && m_z[j] <= cdZero) {
                fBlocked = true;
                const double cdStep = m_x[j] / (m_x[j] - m_z[j]);
                if (cdStep < dAlpha)
                    dAlpha = cdStep;
            }
        }
        if (!fBlocked) {
            m_x = m_z;
            break;
        }
        for (size_t j = 0; j < cn; ++j)
            m_x[j] += dAlpha * (m_z[j] - m_x[j]);
        for (size_t j = 0; j < cn; ++j) {
            if (Plus[j] && m_x[j] <= cdZero) {
                m_x[j] = 0.0;
                FixVariable(j);
            }
        }
    }
    if (cfRepeated)
        m_eState = ceEnd;
    return !cfRepeated;
}

bool CNumNNLS::RepeatedZeroSet() {
    const size_t cuiRows = std::min<size_t>(m_uiNumIter, m_uiRepeatCheck);
    bool fRepeated = false;
    for (size_t i = 0; i < cuiRows && !fRepeated; ++i)
        fRepeated = m_muiZeroHist[i] == m_Zero;
    m_muiZeroHist[m_uiNumIter % m_uiRepeatCheck] = m_Zero;
    return fRepeated;
}

bool CNumNNLS::RemClass() {
    double S = 0.0;
    for (size_t j = 0; j < m_z.Dim(); ++j)
        if (Plus[j])
            S += m_z[j];
    const double cdZero = S * m_dTau;
    bool fFixed = false;
    for (size_t j = 0; j < m_z.Dim(); ++j) {
        if (Plus[j] && m_z[j] < cdZero) {
            FixVariable(j);
            m_z[j] = 0.0;
            fFixed = true;
        }
    }
    return fFixed;
}

void CNumNNLS::FreeVariable(size_t j) {
    m_Zero[j] = 0;
    Plus[j] = 1;
}

void CNumNNLS::FixVariable(size_t j) {
    m_Zero[j] = 1;
    Plus[j] = 0;
}

long CNumNNLS::WMax() {
    const size_t cm = m_a->Rows(), cn = m_a->Columns();
    // The residual b - A x over the free columns; each row's sum runs over the columns in order.
    std::fill(m_dSum.begin(), m_dSum.end(), 0.0);
    for (size_t k = 0; k < cn; ++k) {
        if (m_Zero[k])
            continue;
        const double *pdA = m_vdA.data() + k * cm, cdX = m_x[k];
        for (size_t i = 0; i < cm; ++i)
            m_dSum[i] += pdA[i] * cdX;
    }
    for (size_t i = 0; i < cm; ++i)
        m_w[i] = (*m_b)[i] - m_dSum[i];
    long t = -1;
    double dBest = 0.0;
    for (size_t j = 0; j < cn; ++j) {
        if (!m_Zero[j])
            continue;
        const double *pdA = m_vdA.data() + j * cm;
        double dDot = 0.0, dNorm = 0.0;
        for (size_t i = 0; i < cm; ++i) {
            dDot += pdA[i] * m_w[i];
            dNorm += pdA[i] * pdA[i];
        }
        double dValue;
        switch (m_eWMaxType) {
        case ceLargestStep:
            if (m_adNormX)
                dNorm /= m_adNormX[j];
            dValue = dDot / dNorm;
            break;
        case ceMostDecrease:
            // Only a positive gradient promises a decrease: freeing a variable against its
            // gradient would fix it again at once, and the run would cycle.
            dValue = dDot > 0.0 ? dDot * dDot / dNorm : 0.0;
            break;
        default:
            dValue = dDot;
            break;
        }
        if (dValue > dBest) {
            dBest = dValue;
            t = static_cast<long>(j);
        }
    }
    return dBest < m_dCutoff ? -1 : t;
}

namespace {

// A vector inside a column-major array: element e at p[e * stride]. A column has stride 1, a row
// the leading dimension.
struct SStrided {
    double *p;
    size_t stride;
    double &operator[](size_t e) const { return p[e * stride]; }
};

// Applies the reflection (u, h), pivot u[p], other elements u[l .. end-1], to each target.
template <typename TTargets>
void ApplyReflection(size_t p, size_t l, size_t end, SStrided u, double h, TTargets targets, size_t nu) {
    const double b = h * u[p];
    if (b == 0.0 || nu == 0)
        return;
    for (size_t q = 0; q < nu; ++q) {
        const SStrided c = targets(q);
        double &tp = c[p];
        double s = tp * h;
        for (size_t i = l; i < end; ++i)
            s += c[i] * u[i];
        s /= b;
        tp += s * h;
        for (size_t i = l; i < end; ++i)
            c[i] += s * u[i];
    }
}

// ApplyReflection for cuiBlock neighbouring columns of a column-major array (leading dimension
// ld) and a column u, b = h u[p] not 0. The columns go through each loop together: every column
// still sums in its own order, but the sums no longer wait for each other.
template <size_t cuiBlock>
void ApplyToBlock(size_t p, size_t l, size_t end, const double *u, double h, double b, double *C, size_t ld) {
    double *c[cuiBlock];
    double s[cuiBlock];
    for (size_t k = 0; k < cuiBlock; ++k) {
        c[k] = C + k * ld;
        s[k] = c[k][p] * h;
    }
    for (size_t i = l; i < end; ++i) {
        const double cdU = u[i];
        for (size_t k = 0; k < cuiBlock; ++k)
            s[k] += c[k][i] * cdU;
    }
    for (size_t k = 0; k < cuiBlock; ++k) {
        s[k] /= b;
        c[k][p] += s[k] * h;
        double *const pdC = c[k];
        const double cdS = s[k];
        for (size_t i = l; i < end; ++i)
            pdC[i] += cdS * u[i];
    }
}

// ApplyReflection for nu neighbouring columns of a column-major array and a column u.
void ApplyToColumns(size_t p, size_t l, size_t end, const double *u, double h, double *C, size_t ld,
                    size_t nu) {
    const double b = h * u[p];
    if (b == 0.0)
        return;
    constexpr size_t cuiBlock = 4;
    size_t q = 0;
    for (; q + cuiBlock <= nu; q += cuiBlock)
        ApplyToBlock<cuiBlock>(p, l, end, u, h, b, C + q * ld, ld);
    for (; q < nu; ++q)
        ApplyToBlock<1>(p, l, end, u, h, b, C + q * ld, ld);
}

// Turns u into the reflection that zeroes u[l .. end-1] against its pivot u[p]; returns h.
double MakeReflection(size_t p, size_t l, size_t end, SStrided u) {
    const double cdPivot = u[p];
    double s = cdPivot * cdPivot;
    for (size_t i = l; i < end; ++i)
        s += u[i] * u[i];
    const double d = cdPivot >= 0.0 ? -std::sqrt(s) : std::sqrt(s);
    u[p] = d;
    return cdPivot - d;
}

} // namespace

size_t CNumNNLS::ls() {
    const size_t cm = m_a->Rows(), cn = m_a->Columns();
    size_t co = 0;
    for (size_t j = 0; j < cn; ++j)
        if (!m_Zero[j])
            Lookup[co++] = j;
    double *const R = r.data();
    for (size_t q = 0; q < co; ++q)
        std::copy_n(m_vdA.data() + Lookup[q] * cm, cm, R + q * cm);
    std::copy(m_b->begin(), m_b->end(), m_c.begin());
    const auto Column = [R, cm](size_t q) { return SStrided{R + q * cm, 1}; };
    const auto Row = [R, cm](size_t i) { return SStrided{R + i, cm}; };

    // Householder triangularisation with the largest remaining column first.
    const size_t cDiag = std::min(co, cm);
    double dHMax = 0.0;
    for (size_t j = 0; j < cDiag; ++j) {
        size_t lmax = j;
        bool fRecompute = j == 0;
        if (!fRecompute) {
            for (size_t l = j; l < co; ++l) {
                m_h[l] -= R[l * cm + j - 1] * R[l * cm + j - 1];
                if (m_h[l] > m_h[lmax])
                    lmax = l;
            }
            fRecompute = dHMax + 0.001 * m_h[lmax] == dHMax;
        }
        if (fRecompute) {
            lmax = j;
            for (size_t l = j; l < co; ++l) {
                const double *pdCol = R + l * cm;
                m_h[l] = 0.0;
                for (size_t i = j; i < cm; ++i)
                    m_h[l] += pdCol[i] * pdCol[i];
                if (m_h[l] > m_h[lmax])
                    lmax = l;
            }
            dHMax = m_h[lmax];
        }
        m_p[j] = lmax;
        if (lmax != j) {
            std::swap_ranges(R + j * cm, R + (j + 1) * cm, R + lmax * cm);
            m_h[lmax] = m_h[j];
        }
        m_h[j] = MakeReflection(j, j + 1, cm, Column(j));
        ApplyToColumns(j, j + 1, cm, R + j * cm, m_h[j], R + (j + 1) * cm, cm, co - j - 1);
        ApplyToColumns(j, j + 1, cm, R + j * cm, m_h[j], m_c.data(), cm, 1);
    }

    // Pseudo-rank, relative to the first diagonal element.
    size_t k = 0;
    if (cDiag > 0) {
        const double cdLimit = m_dTau * std::fabs(R[0]);
        while (k < cDiag && std::fabs(R[k * cm + k]) > cdLimit)
            ++k;
    }
    // Rank deficient: fold the trailing columns into the leading triangle for the minimum length.
    if (k < co) {
        for (size_t i = k; i-- > 0;) {
            g[i] = MakeReflection(i, k, co, Row(i));
            ApplyReflection(i, k, co, Row(i), g[i], Row, i);
        }
    }

    for (size_t i = k; i-- > 0;) {
        double s = m_c[i];
        for (size_t j = i + 1; j < k; ++j)
            s -= R[j * cm + i] * Zint[j];
        Zint[i] = s / R[i * cm + i];
    }
    for (size_t i = k; i < co; ++i)
        Zint[i] = 0.0;
    if (k < co) {
        const SStrided z{Zint.data(), 1};
        for (size_t i = 0; i < k; ++i)
            ApplyReflection(
                i, k, co, Row(i), g[i], [z](size_t) { return z; }, 1);
    }
    for (size_t i = cDiag; i-- > 0;)
        std::swap(Zint[i], Zint[m_p[i]]);
    for (size_t q = 0; q < co; ++q)
        m_z[Lookup[q]] = Zint[q];
    return k;
}

void CNumD2RegNNLS::Set(const CNumMatrix<double> &a0, const CNumVector<double> &b, double dGamma,
                        double dThresh) {
    if (b.Dim() != a0.Rows()) {
        OrvAssertFailed(10, __FILE__, __LINE__);
        m_aPrime.SetDim(0, 0);
        m_bPrime.SetDim(0);
        m_cNNLS.Reset();
        return;
    }
    const size_t cm = a0.Rows(), cn = a0.Columns();
    m_bPrime.SetDim(cn);
    m_aPrime.SetDim(cn, cn);
    for (size_t j = 0; j < cn; ++j) {
        m_bPrime[j] = 0.0;
        for (size_t i = 0; i < cm; ++i)
            m_bPrime[j] += a0(i, j) * b[i];
        for (size_t k = 0; k < cn; ++k) {
            double dSum = 0.0;
            for (size_t i = 0; i < cm; ++i)
                dSum += a0(i, j) * a0(i, k);
            const size_t cDist = j > k ? j - k : k - j;
            const double cdPenalty = cDist == 0 ? 5.0 : cDist == 1 ? -4.0 : cDist == 2 ? 2.0 : 0.0;
            m_aPrime(j, k) = dSum + dGamma * cdPenalty;
        }
    }
    double dNormSq = 0.0, dMax = 0.0;
    for (double d : m_bPrime) {
        dNormSq += d * d;
        dMax = std::max(dMax, std::fabs(d));
    }
    m_cNNLS.Cutoff(dThresh * std::sqrt(dNormSq) * dMax);
}
