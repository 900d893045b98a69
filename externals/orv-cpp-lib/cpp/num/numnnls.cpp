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
    const size_t cn = m_a->Columns();
    m_x.SetDim(cn);
    m_x.Zero();
    m_z.SetDim(cn);
    m_Zero.SetDim(cn);
    Plus.SetDim(cn);
    Ep.SetDim(m_a->Rows(), cn);
    // The caller may have re-shaped A since the history was sized.
    SizeZeroHist();
    m_uiNumIter = 0;
    m_eState = ceStart;
}

void CNumNNLS::StopExec() {
    Ep.SetDim(0, 0);
    m_z.SetDim(0);
    m_Zero.SetDim(0);
    Plus.SetDim(0);
    m_uiNumIter = 0;
}

bool CNumNNLS::NextStep() {
    switch (m_eState) {
    case ceStart: {
        const bool cfAllFree = m_eInitCond == ceAll;
        std::fill(m_Zero.begin(), m_Zero.end(), cfAllFree ? 0 : 1);
        std::fill(Plus.begin(), Plus.end(), cfAllFree ? 1 : 0);
        if (cfAllFree) {
            Ep = *m_a;
            m_eState = ceInitLoop;
        } else {
            Ep.Zero();
            m_eState = ceLoop;
        }
        return true;
    }
    case ceInitLoop:
        ls(Ep, *m_b, m_z, m_Zero);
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
    const long t = WMax(*m_a, *m_b, m_x, m_Zero);
    if (t < 0 || ++m_uiNumIter > m_uiMaxIter) {
        m_eState = ceEnd;
        return false;
    }
    FreeVariable(static_cast<size_t>(t));
    const size_t cn = m_x.Dim();
    for (;;) {
        ls(Ep, *m_b, m_z, m_Zero);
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
    for (size_t i = 0; i < Ep.Rows(); ++i)
        Ep(i, j) = (*m_a)(i, j);
}

void CNumNNLS::FixVariable(size_t j) {
    m_Zero[j] = 1;
    Plus[j] = 0;
    for (size_t i = 0; i < Ep.Rows(); ++i)
        Ep(i, j) = 0.0;
}

long CNumNNLS::WMax(const CNumMatrix<double> &A, const CNumVector<double> &b, const CNumVector<double> &x,
                    const CNumVector<unsigned char> &Zero) {
    if (b.Dim() != A.Rows() || x.Dim() != A.Columns() || Zero.Dim() != A.Columns()) {
        OrvAssertFailed(10, __FILE__, __LINE__);
        return -1;
    }
    const size_t cm = A.Rows(), cn = A.Columns();
    m_w.SetDim(cm);
    for (size_t i = 0; i < cm; ++i) {
        double dSum = 0.0;
        for (size_t k = 0; k < cn; ++k)
            if (!Zero[k])
                dSum += A(i, k) * x[k];
        m_w[i] = b[i] - dSum;
    }
    long t = -1;
    double dBest = 0.0;
    for (size_t j = 0; j < cn; ++j) {
        if (!Zero[j])
            continue;
        double dDot = 0.0, dNorm = 0.0;
        for (size_t i = 0; i < cm; ++i) {
            dDot += A(i, j) * m_w[i];
            dNorm += A(i, j) * A(i, j);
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

size_t CNumNNLS::ls(const CNumMatrix<double> &Ep, const CNumVector<double> &b, CNumVector<double> &z,
                    const CNumVector<unsigned char> &Zero) {
    if (b.Dim() != Ep.Rows() || z.Dim() != Ep.Columns() || Zero.Dim() != Ep.Columns()) {
        OrvAssertFailed(10, __FILE__, __LINE__);
        return 0;
    }
    const size_t cm = Ep.Rows(), cn = Ep.Columns();
    const size_t co = static_cast<size_t>(std::count(Zero.begin(), Zero.end(), 0));
    Lookup.SetDim(co);
    for (size_t j = 0, q = 0; j < cn; ++j)
        if (!Zero[j])
            Lookup[q++] = j;
    r.SetDim(cm, co);
    m_c.SetDim(cm, 1);
    for (size_t i = 0; i < cm; ++i) {
        for (size_t q = 0; q < co; ++q)
            r(i, q) = Ep(i, Lookup[q]);
        m_c(i, 0) = b[i];
    }
    m_h.SetDim(co);
    g.SetDim(co);
    m_p.SetDim(co);
    Zint.SetDim(1, co);

    // Householder triangularisation with the largest remaining column first.
    const size_t cDiag = std::min(co, cm);
    double dHMax = 0.0;
    for (size_t j = 0; j < cDiag; ++j) {
        size_t lmax = j;
        bool fRecompute = j == 0;
        if (!fRecompute) {
            for (size_t l = j; l < co; ++l) {
                m_h[l] -= r(j - 1, l) * r(j - 1, l);
                if (m_h[l] > m_h[lmax])
                    lmax = l;
            }
            fRecompute = dHMax + 0.001 * m_h[lmax] == dHMax;
        }
        if (fRecompute) {
            lmax = j;
            for (size_t l = j; l < co; ++l) {
                m_h[l] = 0.0;
                for (size_t i = j; i < cm; ++i)
                    m_h[l] += r(i, l) * r(i, l);
                if (m_h[l] > m_h[lmax])
                    lmax = l;
            }
            dHMax = m_h[lmax];
        }
        m_p[j] = lmax;
        if (lmax != j) {
            for (size_t i = 0; i < cm; ++i)
                std::swap(r(i, j), r(i, lmax));
            m_h[lmax] = m_h[j];
        }
        h1(j, j + 1, cm, co, r, m_h[j], r, j + 1, co - j - 1, false);
        h2(j, j + 1, cm, co, r, m_h[j], m_c, 0, 1, false);
    }

    // Pseudo-rank, relative to the first diagonal element.
    size_t k = 0;
    if (cDiag > 0) {
        const double cdLimit = m_dTau * std::fabs(r(0, 0));
        while (k < cDiag && std::fabs(r(k, k)) > cdLimit)
            ++k;
    }
    // Rank deficient: fold the trailing columns into the leading triangle for the minimum length.
    if (k < co)
        for (size_t i = k; i-- > 0;)
            h1(i, k, cm, co, r, g[i], r, 0, i, true);

    for (size_t i = k; i-- > 0;) {
        double s = m_c(i, 0);
        for (size_t j = i + 1; j < k; ++j)
            s -= r(i, j) * Zint(0, j);
        Zint(0, i) = s / r(i, i);
    }
    for (size_t i = k; i < co; ++i)
        Zint(0, i) = 0.0;
    if (k < co)
        for (size_t i = 0; i < k; ++i)
            h2(i, k, cm, co, r, g[i], Zint, 0, 1, true);
    for (size_t i = cDiag; i-- > 0;)
        std::swap(Zint(0, i), Zint(0, m_p[i]));
    for (size_t q = 0; q < co; ++q)
        z[Lookup[q]] = Zint(0, q);
    return k;
}

// The reflection's pivot is v[p][p]; its other elements are v[l..m-1][p] (column mode) or
// v[p][l..n-1] (row mode). Applied to columns (column mode) or rows (row mode) cj..cj+nu-1 of c.
void CNumNNLS::h1(size_t p, size_t l, size_t m, size_t n, CNumMatrix<double> &v, double &h,
                  CNumMatrix<double> &c, size_t cj, size_t nu, bool row) {
    const size_t cEnd = row ? n : m;
    const double cdPivot = v(p, p);
    double s = cdPivot * cdPivot;
    for (size_t i = l; i < cEnd; ++i) {
        const double u = row ? v(p, i) : v(i, p);
        s += u * u;
    }
    const double d = cdPivot >= 0.0 ? -std::sqrt(s) : std::sqrt(s);
    h = cdPivot - d;
    v(p, p) = d;
    h2(p, l, m, n, v, h, c, cj, nu, row);
}

void CNumNNLS::h2(size_t p, size_t l, size_t m, size_t n, const CNumMatrix<double> &v, double h,
                  CNumMatrix<double> &c, size_t cj, size_t nu, bool row) {
    const double b = h * v(p, p);
    if (b == 0.0 || nu == 0)
        return;
    const size_t cEnd = row ? n : m;
    for (size_t q = cj; q < cj + nu; ++q) {
        double &tp = row ? c(q, p) : c(p, q);
        double s = tp * h;
        for (size_t i = l; i < cEnd; ++i)
            s += (row ? c(q, i) : c(i, q)) * (row ? v(p, i) : v(i, p));
        s /= b;
        tp += s * h;
        for (size_t i = l; i < cEnd; ++i)
            (row ? c(q, i) : c(i, q)) += s * (row ? v(p, i) : v(i, p));
    }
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
