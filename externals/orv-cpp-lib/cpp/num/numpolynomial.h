#pragma once
// CNumPolynomial: a sparse polynomial in one variable, a list of (exponent, coefficient) terms kept
// in the order in which they were given, with its binary and text forms.

#include "num/numvector.h"

#include <cstddef>
#include <istream>
#include <ostream>

class CNumPolynomial {
public:
    // Version byte of the binary form.
    static constexpr unsigned char cuVersion = 1;

    CNumPolynomial() = default;
    CNumPolynomial(const CNumVector<unsigned short> &rvuiExp, const CNumVector<double> &rvdCoef);
    // Term i has exponent i.
    explicit CNumPolynomial(const CNumVector<double> &rvdCoef);
    CNumPolynomial(double dC0, double dC1);
    CNumPolynomial(double dC0, double dC1, double dC2);

    unsigned short Degree() const;
    double Eval(double x) const;
    double operator()(double x) const { return Eval(x); }
    double Derivative(double x) const;
    bool HasCoefficient(unsigned short iCoef) const;
    // The coefficient of the first term with this exponent, 0 when there is none.
    double Coefficient(unsigned short iCoef) const;

    // Binary form: version byte 1, then the exponent and the coefficient vectors.
    void Write(std::ostream &os) const;
    void Read(std::istream &is);
    size_t GetBuffSize() const;
    char *PutBuff(char *pBuff) const;
    const char *GetBuff(const char *pBuff, bool *pfValid = nullptr);
    // The two vectors alone, for readers that have already taken the version byte.
    void ReadTerms(std::istream &is);
    const char *GetBuffTerms(const char *pBuff, bool *pfValid);

    friend std::ostream &operator<<(std::ostream &os, const CNumPolynomial &rcPoly);
    friend std::istream &operator>>(std::istream &is, CNumPolynomial &rPoly);

private:
    // Terms that have both an exponent and a coefficient: a polynomial built from vectors of
    // different lengths, or read from a damaged stream, never reads past either of them.
    size_t Terms() const;

    CNumVector<unsigned short> m_vuiExp;
    CNumVector<double> m_vdCoef;
};
