/*
 * Extends a polynomial beyond a lower and an upper limit with straight lines, each side being
 * switched on separately. The slope and offset of each line are cached, and Eval and Derivative
 * read only that cache outside the limits, so whatever changes the polynomial, a limit or an
 * active side's type has to end in UpdateCache. The cached lines are not stored: the binary and
 * text forms carry the polynomial, types and limits, and the readers recompute the rest. The
 * binary readers also accept a plain polynomial, told apart by its version byte.
 */
#include "num/numpolynomialextrap.h"

#include <cstring>

namespace {

// Copies bytes because the fields are packed: a double that follows a 16-bit type need not be
// aligned. The bytes keep the machine's own order.
char *PutField(char *pBuff, const void *pField, size_t iSize) {
    std::memcpy(pBuff, pField, iSize);
    return pBuff + iSize;
}

const char *GetField(const char *pBuff, void *pField, size_t iSize) {
    std::memcpy(pField, pBuff, iSize);
    return pBuff + iSize;
}

} // namespace

CNumPolynomialExtrap::CNumPolynomialExtrap(const CNumPolynomial &rcPoly) : m_Poly(rcPoly) {}

CNumPolynomialExtrap::CNumPolynomialExtrap(const CNumPolynomial &rcPoly, double dUpper,
                                           EExtrapType eExtrapUpper, double dLower, EExtrapType eExtrapLower)
    : m_Poly(rcPoly), m_eLowerExtrap(eExtrapLower), m_dLower(dLower), m_eUpperExtrap(eExtrapUpper),
      m_dUpper(dUpper) {
    UpdateCache();
}

void CNumPolynomialExtrap::SetPolynomial(const CNumPolynomial &rcPoly) {
    m_Poly = rcPoly;
    UpdateCache();
}

void CNumPolynomialExtrap::SetUpperExtrap(double dUpper, EExtrapType eExtrap) {
    m_dUpper = dUpper;
    m_eUpperExtrap = eExtrap;
    UpdateCache();
}

void CNumPolynomialExtrap::SetLowerExtrap(double dLower, EExtrapType eExtrap) {
    m_dLower = dLower;
    m_eLowerExtrap = eExtrap;
    UpdateCache();
}

// A side without extrapolation keeps its old line; it is not used.
void CNumPolynomialExtrap::UpdateCache() {
    // The offset makes the line meet the polynomial at the limit. For x^2 with an upper limit of
    // 3, ceLinear gives slope 6 and offset 9 - 18 = -9, so x = 4 yields 15. Types other than
    // ceNone and ceLinear get slope 0 and hold the value 9.
    auto fnLine = [this](EExtrapType eType, double dLimit, double &rdSlope, double &rdOffset) {
        if (eType == ceNone)
            return;
        rdSlope = eType == ceLinear ? m_Poly.Derivative(dLimit) : 0;
        rdOffset = m_Poly.Eval(dLimit) - rdSlope * dLimit;
    };
    fnLine(m_eLowerExtrap, m_dLower, m_dLowerSlope, m_dLowerOffset);
    fnLine(m_eUpperExtrap, m_dUpper, m_dUpperSlope, m_dUpperOffset);
}

// Only the types are reset; the limits keep their values but have no effect while the type is
// ceNone.
void CNumPolynomialExtrap::MakePlain() {
    m_eLowerExtrap = ceNone;
    m_eUpperExtrap = ceNone;
}

// The lower side is tested first and wins if the limits cross. A limit itself already belongs to
// its line.
double CNumPolynomialExtrap::Eval(double x) const {
    if (m_eLowerExtrap != ceNone && x <= m_dLower)
        return m_dLowerSlope * x + m_dLowerOffset;
    if (m_eUpperExtrap != ceNone && x >= m_dUpper)
        return m_dUpperSlope * x + m_dUpperOffset;
    return m_Poly.Eval(x);
}

// Uses the same tests as Eval so that slope and value come from the same branch. At the limit of a
// constant side the result is therefore 0, not the polynomial's slope.
double CNumPolynomialExtrap::Derivative(double x) const {
    if (m_eLowerExtrap != ceNone && x <= m_dLower)
        return m_dLowerSlope;
    if (m_eUpperExtrap != ceNone && x >= m_dUpper)
        return m_dUpperSlope;
    return m_Poly.Derivative(x);
}

void CNumPolynomialExtrap::Write(std::ostream &os) const {
    char aLimits[ciLimitsSize];
    os.put(static_cast<char>(cuVersion));
    m_Poly.Write(os);
    // ciLimitsSize has to equal the bytes PutLimits writes, two 16-bit types and two doubles,
    // since the whole array goes to the stream.
    PutLimits(aLimits);
    os.write(aLimits, sizeof aLimits);
}

void CNumPolynomialExtrap::Read(std::istream &is) {
    char cVersion = 0;
    is.get(cVersion);
    switch (static_cast<unsigned char>(cVersion)) {
    case CNumPolynomial::cuVersion:
        // The byte just read was a plain polynomial's own version byte.
        m_Poly.ReadTerms(is);
        MakePlain();
        break;
    case cuVersion: {
        // The nested polynomial has its own version byte, so Read is used here and not ReadTerms.
        // If it fails, the read of the limits fails too and the old ones stay.
        m_Poly.Read(is);
        char aLimits[ciLimitsSize];
        if (is.read(aLimits, sizeof aLimits))
            GetLimits(aLimits);
        break;
    }
    default:
        is.clear(std::ios::failbit);
        break;
    }
    // Runs after failures as well, because the polynomial may have changed before the stream
    // failed.
    UpdateCache();
}

size_t CNumPolynomialExtrap::GetBuffSize() const { return 1 + m_Poly.GetBuffSize() + ciLimitsSize; }

char *CNumPolynomialExtrap::PutBuff(char *pBuff) const {
    *pBuff++ = static_cast<char>(cuVersion);
    return PutLimits(m_Poly.PutBuff(pBuff));
}

const char *CNumPolynomialExtrap::GetBuff(const char *pBuff, bool *pfValid) {
    if (pfValid && !*pfValid)
        return pBuff;
    // A local flag lets a refused polynomial be noticed even when the caller passes no pfValid.
    // The caller's flag is only ever set to false, so an earlier failure in a chain is kept.
    bool fValid = true;
    const char *pNext = pBuff + 1;
    switch (static_cast<unsigned char>(*pBuff)) {
    case CNumPolynomial::cuVersion:
        pNext = m_Poly.GetBuffTerms(pNext, &fValid);
        MakePlain();
        break;
    case cuVersion:
        pNext = m_Poly.GetBuff(pNext, &fValid);
        // After a refused polynomial the bytes that follow describe nothing: the limits stay.
        if (fValid)
            pNext = GetLimits(pNext);
        break;
    default:
        fValid = false;
        break;
    }
    if (pfValid && !fValid)
        *pfValid = false;
    UpdateCache();
    return pNext;
}

// GetLimits must read the same fields in the same order and sizes. Copying sizeof(uint16_t) bytes
// requires the enum to be stored in 16 bits.
char *CNumPolynomialExtrap::PutLimits(char *pBuff) const {
    pBuff = PutField(pBuff, &m_eLowerExtrap, sizeof(uint16_t));
    pBuff = PutField(pBuff, &m_dLower, sizeof(double));
    pBuff = PutField(pBuff, &m_eUpperExtrap, sizeof(uint16_t));
    return PutField(pBuff, &m_dUpper, sizeof(double));
}

// Leaves the cached lines untouched; the caller has to run UpdateCache afterwards.
const char *CNumPolynomialExtrap::GetLimits(const char *pBuff) {
    pBuff = GetField(pBuff, &m_eLowerExtrap, sizeof(uint16_t));
    pBuff = GetField(pBuff, &m_dLower, sizeof(double));
    pBuff = GetField(pBuff, &m_eUpperExtrap, sizeof(uint16_t));
    return GetField(pBuff, &m_dUpper, sizeof(double));
}

std::ostream &operator<<(std::ostream &os, const CNumPolynomialExtrap &rcPoly) {
    os << rcPoly.m_Poly << ' ' << static_cast<unsigned>(rcPoly.m_eLowerExtrap);
    // The limit is written only for an active side, so the reader must look at the type before it
    // expects a number.
    if (rcPoly.m_eLowerExtrap != CNumPolynomialExtrap::ceNone)
        os << ' ' << rcPoly.m_dLower;
    os << ' ' << static_cast<unsigned>(rcPoly.m_eUpperExtrap);
    if (rcPoly.m_eUpperExtrap != CNumPolynomialExtrap::ceNone)
        os << ' ' << rcPoly.m_dUpper;
    return os;
}

std::istream &operator>>(std::istream &is, CNumPolynomialExtrap &rPoly) {
    auto fnSide = [&is](CNumPolynomialExtrap::EExtrapType &reType, double &rdLimit) {
        // A side is taken only when it was read completely.
        uint16_t uiType = 0;
        // Starting from the old limit keeps it when the type is ceNone and no number follows.
        double dLimit = rdLimit;
        if (is >> uiType && (uiType == CNumPolynomialExtrap::ceNone || is >> dLimit)) {
            reType = static_cast<CNumPolynomialExtrap::EExtrapType>(uiType);
            rdLimit = dLimit;
        }
    };
    is >> rPoly.m_Poly;
    fnSide(rPoly.m_eLowerExtrap, rPoly.m_dLower);
    fnSide(rPoly.m_eUpperExtrap, rPoly.m_dUpper);
    // Needed even after a failed read: the polynomial may be new while a side kept its old type
    // and limit, and its line must follow the new polynomial.
    rPoly.UpdateCache();
    return is;
}
