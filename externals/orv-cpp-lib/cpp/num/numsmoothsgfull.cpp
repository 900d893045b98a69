/*
 * Smooths a series either in one call through Filter or sample by sample through a state machine,
 * taking coefficients from the shared cache in both cases. The stream fills the first window,
 * gives its first nl + 1 outputs, then alternates one raw sample with one output, and after
 * EndOfData gives the last nr outputs from the final window. m_eState decides which calls have an
 * effect, and the two flags tell the caller whose turn it is. m_cX is kept in time order, so Apply
 * can use a plain dot product.
 */
#include "num/numsmoothsgfull.h"

#include "num/numsmoothsg.h"

#include <algorithm>

namespace {

double Dot(const double *pdCoef, const double *pdValues, size_t n) {
    double dSum = 0;
    for (size_t j = 0; j < n; ++j)
        dSum += pdCoef[j] * pdValues[j];
    return dSum;
}

} // namespace

CNumSmoothSGFull::CNumSmoothSGFull(uint16_t nl, uint16_t nr, uint16_t m) : m_uiNL(nl), m_uiNR(nr), m_uiM(m) {}

const double *CNumSmoothSGFull::Coef(size_t uiLeft, size_t uiRight, size_t uiDeriv) const {
    return CNumSmoothSG::FindSmooth(uiLeft, uiRight, m_uiM, uiDeriv);
}

void CNumSmoothSGFull::Filter(size_t n, const double *in, double *out, size_t uiDeriv) const {
    const size_t w = Width();
    if (n < w) {
        std::copy(in, in + n, out);
        return;
    }
    // All left-edge outputs read the first window and differ only in coefficients: with nl = nr =
    // 2, outputs 0 and 1 use arms (0, 4) and (1, 3).
    for (size_t i = 0; i < m_uiNL; ++i)
        out[i] = Dot(Coef(i, w - 1 - i, uiDeriv), in, w);
    const double *pdBody = Coef(m_uiNL, m_uiNR, uiDeriv);
    // The window in[p - nl .. p + nr] stays inside the input; with n = 7 and nl = nr = 2, p runs
    // over 2, 3, 4. Since n is at least w here, n - nr cannot wrap.
    for (size_t p = m_uiNL; p < n - m_uiNR; ++p)
        out[p] = Dot(pdBody, in + p - m_uiNL, w);
    // r counts back from the last sample, which has no right neighbours and so uses arms (w - 1,
    // 0).
    for (size_t r = 0; r < m_uiNR; ++r)
        out[n - 1 - r] = Dot(Coef(w - 1 - r, r, uiDeriv), in + n - w, w);
}

void CNumSmoothSGFull::Smooth(size_t n, const double *in, double *out) const { Filter(n, in, out, 0); }

std::vector<double> CNumSmoothSGFull::Deriv1(const std::vector<double> &vdValues, double dSpacing) const {
    std::vector<double> vdOut(vdValues.size());
    Filter(vdValues.size(), vdValues.data(), vdOut.data(), 1);
    if (vdValues.size() < Width())
        return vdOut;
    const double dDivisor = dSpacing == 0 ? 1 : dSpacing;
    for (double &rd : vdOut)
        rd /= dDivisor;
    return vdOut;
}

double CNumSmoothSGFull::Apply() const { return Dot(m_aCoef, m_cX.Data(), Width()); }

void CNumSmoothSGFull::AddRaw(double dRaw) {
    switch (m_eState) {
    case ceIdle:
        m_cX.SetDim(Width());
        m_cX[0] = dRaw;
        m_uiCount = 1;
        m_eState = ceInitLoad;
        m_fNeedsRaw = true;
        // A window of width 1 is already complete after this first sample.
        LoadedOne();
        break;
    case ceInitLoad:
        m_cX[m_uiCount++] = dRaw;
        LoadedOne();
        break;
    case ceBodyPut:
        std::copy(m_cX.begin() + 1, m_cX.end(), m_cX.begin());
        m_cX[Width() - 1] = dRaw;
        m_eState = ceBodyGet;
        m_fNeedsRaw = false;
        m_fHasSmooth = true;
        break;
    default:
        break;
    }
}

// After a sample of the first window: once it is complete, its first nl + 1 outputs are due.
void CNumSmoothSGFull::LoadedOne() {
    if (m_uiCount != Width())
        return;
    m_eState = ceInitGet;
    m_uiCurrent = 0;
    m_fNeedsRaw = false;
    m_fHasSmooth = true;
}

double CNumSmoothSGFull::GetSmooth() {
    const size_t w = Width();
    double dValue = 0;
    switch (m_eState) {
    case ceInitGet:
        m_aCoef = Coef(m_uiCurrent, w - 1 - m_uiCurrent);
        dValue = Apply();
        // The output at nl is the first centred one; every later output needs a new raw sample
        // until the data ends.
        if (m_uiCurrent == m_uiNL) {
            m_eState = ceBodyPut;
            m_fNeedsRaw = true;
            m_fHasSmooth = false;
        } else {
            ++m_uiCurrent;
        }
        break;
    case ceBodyGet:
        // m_aCoef still holds the centred coefficients chosen by the last ceInitGet output.
        dValue = Apply();
        m_eState = ceBodyPut;
        m_fNeedsRaw = true;
        m_fHasSmooth = false;
        break;
    case ceFinalGet:
        // m_uiCurrent is the number of samples to the right and counts down to 0: with nl = nr = 2
        // the arms are (3, 1), then (4, 0).
        m_aCoef = Coef(w - 1 - m_uiCurrent, m_uiCurrent);
        dValue = Apply();
        if (m_uiCurrent == 0)
            Finish();
        else
            --m_uiCurrent;
        break;
    case ceFewPoints:
        dValue = m_cX[m_uiCurrent++];
        if (m_uiCurrent >= m_uiCount)
            Finish();
        break;
    default:
        break;
    }
    return dValue;
}

// While an output is waiting in ceInitGet or ceBodyGet this call is ignored, so the caller must
// take those values first.
void CNumSmoothSGFull::EndOfData() {
    switch (m_eState) {
    case ceIdle:
    case ceInitLoad:
        if (m_uiCount == 0) {
            Finish();
            break;
        }
        m_eState = ceFewPoints;
        m_uiCurrent = 0;
        m_fNeedsRaw = false;
        m_fHasSmooth = true;
        break;
    case ceBodyPut:
        m_fNeedsRaw = false;
        // With no right arm, the body outputs have already reached the last sample.
        if (m_uiNR == 0) {
            Finish();
            break;
        }
        m_eState = ceFinalGet;
        m_uiCurrent = m_uiNR - 1;
        m_fHasSmooth = true;
        break;
    default:
        break;
    }
}

// NeedsRaw() is false afterwards, yet AddRaw still starts a new series from ceIdle. m_uiCurrent
// needs no reset, because it is set again before the next output.
void CNumSmoothSGFull::Finish() {
    m_eState = ceIdle;
    m_uiCount = 0;
    m_fNeedsRaw = false;
    m_fHasSmooth = false;
}
