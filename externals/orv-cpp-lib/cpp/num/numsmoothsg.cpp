/*
 * Keeps recent samples in the queue m_pX and computes the value and derivatives as dot products
 * with coefficient arrays, or from the mean and a direct slope where no array is set. Construction
 * goes through SetCoeff, which replaces the queue and chooses the three arrays together; adding,
 * shifting or clearing samples leaves those arrays alone. The arrays belong to the stored tables
 * or the process-wide cache, so this object does not free them. A moved-from object has a null
 * m_pX: its results are 0 and its updates do nothing.
 */
#include "num/numsmoothsg.h"

CNumSmoothSG::CNumSmoothSG(size_t nl, size_t nr, size_t m) { SetCoeff(nl, nr, m, nullptr, 0); }

CNumSmoothSG::CNumSmoothSG(size_t dim) : CNumSmoothSG(dim / 2, dim / 2, 2) {}

CNumSmoothSG::CNumSmoothSG(size_t nl, size_t nr, size_t m, const double *x) {
    SetCoeff(nl, nr, m, x, nl + nr + 1);
}

CNumSmoothSG::CNumSmoothSG(size_t nl, size_t nr, size_t m, const CNumVector<double> &x)
    : CNumSmoothSG(nl, nr, m) {
    for (double dValue : x)
        AddPoint(dValue);
}

CNumSmoothSG::CNumSmoothSG(const CNumVector<double> &x) : CNumSmoothSG(x.Dim(), x.Data()) {}

CNumSmoothSG::CNumSmoothSG(size_t dim, const double *x) { SetCoeff(dim / 2, dim / 2, 2, x, dim); }

CNumSmoothSG::~CNumSmoothSG() = default;

void CNumSmoothSG::SetCoeff(size_t nl, size_t nr, size_t m, const double *x, size_t n) {
    // With values given, the capacity is n even where the arms ask for another length: four values
    // with arms of 2 and 2 would need 5 coefficients, so the arrays stay unset.
    m_pX = x ? std::make_unique<CCircularQueue>(n, x) : std::make_unique<CCircularQueue>(nl + nr + 1);
    m_pdSmooth = m_pdDeriv1 = m_pdDeriv2 = nullptr;
    // Coefficients of another length would weigh the window's values wrongly: smooth with the mean.
    if (m_pX->Capacity() != nl + nr + 1)
        return;
    for (const SCoef &rCoef : s_asCoef) {
        if (rCoef.uiM == m && rCoef.uiNL == nl && rCoef.uiNR == nr) {
            m_pdSmooth = rCoef.pdSmooth;
            m_pdDeriv1 = rCoef.pdDeriv1;
            // A stored entry holds only the smoothing and first-derivative arrays, so the second
            // derivative comes from the cache.
            m_pdDeriv2 = FindSmooth(nl, nr, m, 2);
            return;
        }
    }
    if (nl == nr && m <= 2)
        return;
    m_pdSmooth = FindSmooth(nl, nr, m, 0);
    m_pdDeriv1 = FindSmooth(nl, nr, m, 1);
    m_pdDeriv2 = FindSmooth(nl, nr, m, 2);
}

void CNumSmoothSG::SetDim(size_t nl, size_t nr, size_t m) {
    if (!m_pX)
        return;
    // SetCoeff overwrites m_pX, so the old queue is held here until its samples have been
    // replayed, oldest first.
    const std::unique_ptr<CCircularQueue> pOld = std::move(m_pX);
    SetCoeff(nl, nr, m, nullptr, 0);
    for (size_t i = 0; i < pOld->Size(); ++i)
        m_pX->PopfrontPushback((*pOld)[i]);
}

void CNumSmoothSG::AddPoint(double x) {
    if (m_pX)
        m_pX->PopfrontPushback(x);
}

void CNumSmoothSG::ShiftData(double shift) {
    if (m_pX)
        m_pX->ShiftData(shift);
}

void CNumSmoothSG::Clear() {
    if (m_pX)
        m_pX->Clear();
}

double CNumSmoothSG::Dot(const double *pdCoef) const {
    double dSum = 0;
    for (size_t i = 0; i < m_pX->Size(); ++i)
        dSum += pdCoef[i] * (*m_pX)[i];
    return dSum;
}

double CNumSmoothSG::Smooth() const {
    if (!m_pX)
        return 0;
    if (m_pdSmooth)
        return Dot(m_pdSmooth);
    return m_pX->IsEmpty() ? 0 : m_pX->Sum() / double(m_pX->Size());
}

double CNumSmoothSG::Deriv1() const {
    if (!m_pX)
        return 0;
    if (m_pdDeriv1)
        return Dot(m_pdDeriv1);
    const size_t uiSize = m_pX->Size();
    if (uiSize % 2 == 0 || uiSize < 2)
        return 0;
    // Least-squares slope about the window centre.
    const double dCentre = double(uiSize - 1) / 2;
    // Values 1, 2, 4 have u of -1, 0, 1, giving sums 3 and 2 and a slope of 1.5.
    double dSumUY = 0, dSumUU = 0;
    for (size_t i = 0; i < uiSize; ++i) {
        const double u = double(i) - dCentre;
        dSumUY += u * (*m_pX)[i];
        dSumUU += u * u;
    }
    return dSumUY / dSumUU;
}

double CNumSmoothSG::Deriv2() const {
    if (!m_pdDeriv2 || !m_pX || m_pX->IsEmpty())
        return 0;
    // The array yields the quadratic coefficient c of the fitted polynomial, whose second
    // derivative is 2c.
    return 2 * Dot(m_pdDeriv2);
}
