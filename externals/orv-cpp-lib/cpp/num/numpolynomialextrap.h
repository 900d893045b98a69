#pragma once
// CNumPolynomialExtrap: a polynomial continued by straight lines below a lower and above an upper
// limit, so that a fitted curve can be evaluated beyond the range where it was fitted.

#include "num/numpolynomial.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

class CNumPolynomialExtrap {
public:
    // Every non-zero value other than ceLinear behaves as ceConstant.
    enum EExtrapType : uint16_t { ceNone = 0, ceConstant = 1, ceLinear = 2 };

    // Version byte of the binary form; a plain polynomial's version byte is read as well.
    static constexpr unsigned char cuVersion = 2;

    CNumPolynomialExtrap() = default;
    explicit CNumPolynomialExtrap(const CNumPolynomial &rcPoly);
    CNumPolynomialExtrap(const CNumPolynomial &rcPoly, double dUpper, EExtrapType eExtrapUpper, double dLower,
                         EExtrapType eExtrapLower);

    void SetPolynomial(const CNumPolynomial &rcPoly);
    void SetUpperExtrap(double dUpper, EExtrapType eExtrap);
    void SetLowerExtrap(double dLower, EExtrapType eExtrap);

    // Below (or at) the lower limit the lower line, else above (or at) the upper limit the upper
    // line, else the polynomial: where the two ranges overlap the lower line wins.
    double Eval(double x) const;
    double operator()(double x) const { return Eval(x); }
    double Derivative(double x) const;

    unsigned short Degree() const { return m_Poly.Degree(); }
    bool HasCoefficient(unsigned short iCoef) const { return m_Poly.HasCoefficient(iCoef); }
    double Coefficient(unsigned short iCoef) const { return m_Poly.Coefficient(iCoef); }
    const CNumPolynomial &GetPolynomial() const { return m_Poly; }

    EExtrapType GetUpperExtrapType() const { return m_eUpperExtrap; }
    double GetUpperLimit() const { return m_dUpper; }
    double GetUpperSlope() const { return m_dUpperSlope; }
    double GetUpperOffset() const { return m_dUpperOffset; }
    EExtrapType GetLowerExtrapType() const { return m_eLowerExtrap; }
    double GetLowerLimit() const { return m_dLower; }
    double GetLowerSlope() const { return m_dLowerSlope; }
    double GetLowerOffset() const { return m_dLowerOffset; }

    // Binary form: version byte 2, the polynomial's binary form, then lower type and limit and
    // upper type and limit. The lines are not stored; they are recomputed on reading.
    void Write(std::ostream &os) const;
    void Read(std::istream &is);
    size_t GetBuffSize() const;
    char *PutBuff(char *pBuff) const;
    const char *GetBuff(const char *pBuff, bool *pfValid = nullptr);

    friend std::ostream &operator<<(std::ostream &os, const CNumPolynomialExtrap &rcPoly);
    friend std::istream &operator>>(std::istream &is, CNumPolynomialExtrap &rPoly);

private:
    // The four stored fields after the polynomial.
    static constexpr size_t ciLimitsSize = 2 * (sizeof(uint16_t) + sizeof(double));

    void UpdateCache();
    void MakePlain();
    char *PutLimits(char *pBuff) const;
    const char *GetLimits(const char *pBuff);

    CNumPolynomial m_Poly;
    EExtrapType m_eLowerExtrap = ceNone;
    double m_dLower = 0;
    EExtrapType m_eUpperExtrap = ceNone;
    double m_dUpper = 0;
    double m_dLowerSlope = 0;
    double m_dLowerOffset = 0;
    double m_dUpperSlope = 0;
    double m_dUpperOffset = 0;
};
