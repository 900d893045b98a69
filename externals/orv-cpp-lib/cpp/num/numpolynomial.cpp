/*
 * Evaluates and differentiates a sparse polynomial and converts it to and from stream, buffer and
 * text forms. Exponents and coefficients sit in two parallel vectors, and the calculations, the
 * lookups and the text output stop at Terms(), the length of the shorter one. The binary forms
 * store both vectors whole behind a version byte, which is checked before any term is replaced.
 * Terms need not be sorted or unique.
 */
#include "num/numpolynomial.h"

#include "base/dataarchive.h"

#include <algorithm>
#include <cmath>

CNumPolynomial::CNumPolynomial(const CNumVector<unsigned short> &rvuiExp, const CNumVector<double> &rvdCoef)
    : m_vuiExp(rvuiExp), m_vdCoef(rvdCoef) {}

// Exponents have 16 bits, so this numbering is unique for up to 65536 coefficients.
CNumPolynomial::CNumPolynomial(const CNumVector<double> &rvdCoef)
    : m_vuiExp(rvdCoef.Dim()), m_vdCoef(rvdCoef) {
    for (size_t i = 0; i < m_vuiExp.Dim(); ++i)
        m_vuiExp[i] = static_cast<unsigned short>(i);
}

CNumPolynomial::CNumPolynomial(double dC0, double dC1)
    : m_vuiExp(static_cast<unsigned short>(0), static_cast<unsigned short>(1)), m_vdCoef(dC0, dC1) {}

CNumPolynomial::CNumPolynomial(double dC0, double dC1, double dC2)
    : m_vuiExp(static_cast<unsigned short>(0), static_cast<unsigned short>(1),
               static_cast<unsigned short>(2)),
      m_vdCoef(dC0, dC1, dC2) {}

size_t CNumPolynomial::Terms() const { return std::min(m_vuiExp.Dim(), m_vdCoef.Dim()); }

unsigned short CNumPolynomial::Degree() const {
    unsigned short uiDegree = 0;
    for (size_t i = 0; i < Terms(); ++i)
        uiDegree = std::max(uiDegree, m_vuiExp[i]);
    return uiDegree;
}

// Terms with the same exponent add up here, whereas Coefficient reports only the first of them.
// The terms (0, 2) and (2, 3) at x = 2 give 2 + 3 * 4 = 14.
double CNumPolynomial::Eval(double x) const {
    double dSum = 0;
    for (size_t i = 0; i < Terms(); ++i)
        dSum += m_vuiExp[i] == 0 ? m_vdCoef[i] : m_vdCoef[i] * std::pow(x, m_vuiExp[i]);
    return dSum;
}

double CNumPolynomial::Derivative(double x) const {
    double dSum = 0;
    for (size_t i = 0; i < Terms(); ++i) {
        unsigned short uiExp = m_vuiExp[i];
        // Constant terms are left out altogether: a power of -1 would be infinite at x = 0, and 0
        // times that is not a number. The term (2, 3) at x = 2 gives 2 * 3 * 2 = 12.
        if (uiExp == 1)
            dSum += m_vdCoef[i];
        else if (uiExp > 1)
            dSum += uiExp * m_vdCoef[i] * std::pow(x, uiExp - 1);
    }
    return dSum;
}

// Tells a stored term with coefficient 0 from an absent one, which Coefficient cannot do.
bool CNumPolynomial::HasCoefficient(unsigned short iCoef) const {
    for (size_t i = 0; i < Terms(); ++i)
        if (m_vuiExp[i] == iCoef)
            return true;
    return false;
}

double CNumPolynomial::Coefficient(unsigned short iCoef) const {
    for (size_t i = 0; i < Terms(); ++i)
        if (m_vuiExp[i] == iCoef)
            return m_vdCoef[i];
    return 0;
}

void CNumPolynomial::Write(std::ostream &os) const {
    os.put(static_cast<char>(cuVersion));
    m_vuiExp.Write(os);
    m_vdCoef.Write(os);
}

void CNumPolynomial::Read(std::istream &is) {
    char cVersion = 0;
    is.get(cVersion);
    // At the end of the stream cVersion is still 0, so it is refused like a wrong version. The
    // terms stay as they were.
    if (static_cast<unsigned char>(cVersion) != cuVersion) {
        is.clear(std::ios::failbit);
        return;
    }
    ReadTerms(is);
}

void CNumPolynomial::ReadTerms(std::istream &is) {
    // The coefficients are read even when the exponents were refused.
    m_vuiExp.Read(is);
    m_vdCoef.Read(is);
}

// Must match what PutBuff writes, which has no bounds check of its own; the 1 is the version byte.
size_t CNumPolynomial::GetBuffSize() const { return 1 + m_vuiExp.GetBuffSize() + m_vdCoef.GetBuffSize(); }

char *CNumPolynomial::PutBuff(char *pBuff) const {
    *pBuff++ = static_cast<char>(cuVersion);
    return m_vdCoef.PutBuff(m_vuiExp.PutBuff(pBuff));
}

const char *CNumPolynomial::GetBuff(const char *pBuff, bool *pfValid) {
    // A flag that is already false makes this a no-op, so several reads can be chained and checked
    // once at the end. Without a flag a refusal is not reported.
    if (pfValid && !*pfValid)
        return pBuff;
    if (static_cast<unsigned char>(*pBuff) != cuVersion) {
        if (pfValid)
            *pfValid = false;
        return pBuff + 1;
    }
    return GetBuffTerms(pBuff + 1, pfValid);
}

const char *CNumPolynomial::GetBuffTerms(const char *pBuff, bool *pfValid) {
    return m_vdCoef.GetBuff(m_vuiExp.GetBuff(pBuff, pfValid), pfValid);
}

std::ostream &operator<<(std::ostream &os, const CNumPolynomial &rcPoly) {
    // 1.5 + 2x is written as "2 0 1.5 1 2": the count, then exponent and coefficient of each term.
    os << rcPoly.Terms();
    for (size_t i = 0; i < rcPoly.Terms(); ++i)
        os << ' ' << rcPoly.m_vuiExp[i] << ' ' << rcPoly.m_vdCoef[i];
    return os;
}

std::istream &operator>>(std::istream &is, CNumPolynomial &rPoly) {
    // Each term takes at least four characters (" e c"): a count the stream cannot hold is refused
    // before anything is allocated for it.
    const size_t ciMinTermChars = 4;
    size_t iCount = 0;
    is >> iCount;
    if (!is)
        return is;
    // Dividing the limit avoids the overflow that multiplying a huge count could cause. A limit of
    // 10 allows 10 / 4 = 2 terms.
    if (iCount > CDataArchive::ReadLimit(is) / ciMinTermChars) {
        is.setstate(std::ios::failbit);
        return is;
    }
    CNumVector<unsigned short> vuiExp(iCount);
    CNumVector<double> vdCoef(iCount);
    for (size_t i = 0; i < iCount; ++i)
        is >> vuiExp[i] >> vdCoef[i];
    // A text cut short leaves the polynomial as it was rather than with unread terms.
    if (is) {
        rPoly.m_vuiExp.Swap(vuiExp);
        rPoly.m_vdCoef.Swap(vdCoef);
    }
    return is;
}
