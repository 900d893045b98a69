/*
 * Checks CNumPolynomial, a sum of exponent and coefficient terms, and CNumPolynomialExtrap, which
 * replaces the polynomial by a straight line beyond an upper or lower limit. Both are tested for
 * evaluation, then for their binary form through streams and memory buffers, then for their text
 * form. Known polynomials and the fixed byte string of 2 + 3x serve as references throughout. The
 * failure tests pin down how much of an object a broken input may change, which differs between
 * the version check, the term data and the limits.
 */
#include "bytes.h"
#include "num/numpolynomial.h"
#include "num/numpolynomialextrap.h"
#include "serialized.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using EExtrap = CNumPolynomialExtrap::EExtrapType;

// x² has easy tangents: at t the line is 2t·x - t², so the expected slopes and offsets below can
// be checked by hand.
CNumPolynomial Square() { return CNumPolynomial(0.0, 0.0, 1.0); }

// Exponents and coefficients pair up by index, so the order of the terms must not affect the
// value: at x = -1 the sum is 0.5 + 1.25 - 2 + 0.125 = -0.125.
CNumPolynomial Sparse() {
    // 0.5 − 1.25·x + 2·x³ + 0.125·x⁶, terms deliberately out of order.
    const unsigned short cauiExp[] = {6, 0, 3, 1};
    const double cadCoef[] = {0.125, 0.5, 2.0, -1.25};
    return CNumPolynomial(CNumVector<unsigned short>(4, cauiExp), CNumVector<double>(4, cadCoef));
}

// Bytes of CNumPolynomial(2, 3).
const std::string cszLineBytes =
    Bytes({1, 2, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0x08, 0x40});

} // namespace

// By hand for x = 3: 0.5 - 3.75 + 54 + 91.125 = 141.875, and the slope is -1.25 + 6·9 + 0.75·243 =
// 235.
TEST(NumPolynomial, EvaluatesSparseTermsLikeNumpy) {
    // numpy.polynomial.polynomial.polyval(x, c) and polyval(x, polyder(c)) with
    // c = [0.5, -1.25, 0, 2, 0, 0, 0.125].
    struct {
        double x, dValue, dSlope;
    } const caCases[] = {
        {-2.5, 2.892578125, -36.9921875},
        {-1, -0.125, 4.0},
        {0, 0.5, -1.25},
        {0.3, 0.17909112500000002, -0.7081775},
        {1.7, 11.218196125, 26.738927499999996},
        {3, 141.875, 235.0},
    };
    CNumPolynomial cPoly = Sparse();
    for (const auto &c : caCases) {
        // The 1 + |value| keeps the tolerance from shrinking to nothing for results near zero,
        // such as -0.125.
        EXPECT_NEAR(cPoly.Eval(c.x), c.dValue, 1e-12 * (1 + std::fabs(c.dValue))) << c.x;
        EXPECT_DOUBLE_EQ(cPoly(c.x), cPoly.Eval(c.x));
        EXPECT_NEAR(cPoly.Derivative(c.x), c.dSlope, 1e-12 * (1 + std::fabs(c.dSlope))) << c.x;
    }
    // The degree is the largest exponent, neither the number of terms (4) nor the exponent stored
    // last (1).
    EXPECT_EQ(cPoly.Degree(), 6);
    EXPECT_TRUE(cPoly.HasCoefficient(3));
    // An exponent without a term reads as coefficient 0, so HasCoefficient is what tells an absent
    // term from a stored zero.
    EXPECT_FALSE(cPoly.HasCoefficient(2));
    EXPECT_EQ(cPoly.Coefficient(1), -1.25);
    EXPECT_EQ(cPoly.Coefficient(2), 0.0);
}

TEST(NumPolynomial, SmallForms) {
    CNumPolynomial cLine(2, 3);
    EXPECT_EQ(cLine.Eval(2), 8.0);
    EXPECT_EQ(cLine.Derivative(-7), 3.0);
    EXPECT_EQ(cLine.Degree(), 1);

    // Without terms every result is 0 and so is the degree, which therefore does not tell an empty
    // polynomial from a constant.
    CNumPolynomial cEmpty;
    EXPECT_EQ(cEmpty.Eval(5), 0.0);
    EXPECT_EQ(cEmpty.Derivative(5), 0.0);
    EXPECT_EQ(cEmpty.Degree(), 0);

    // Repeated exponents: both terms count, Coefficient gives the first.
    const unsigned short cauiExp[] = {2, 2};
    // The two doubles are the elements 1 and 5, not a size and a fill value, so the polynomial is
    // x² + 5x² and gives 6 at x = 1.
    CNumPolynomial cTwice(CNumVector<unsigned short>(2, cauiExp), CNumVector<double>(1.0, 5.0));
    EXPECT_EQ(cTwice.Coefficient(2), 1.0);
    EXPECT_EQ(cTwice.Eval(1), 6.0);

    // With coefficients alone, the index is the exponent: 1 - 2x + 0.5x², which is -1 at x = 2.
    CNumPolynomial cFromCoef(CNumVector<double>(1.0, -2.0, 0.5));
    EXPECT_EQ(cFromCoef.Eval(2), 1.0 - 4.0 + 2.0);
    EXPECT_EQ(cFromCoef.Degree(), 2);
}

// Three exponents meet two coefficients, so exponent 2 has no partner and must be ignored
// everywhere: 1 + 2·10 = 21, degree 1, and a term count of 2 in the text form.
TEST(NumPolynomial, MismatchedTermVectorsUseOnlyCompleteTerms) {
    const unsigned short cauiExp[] = {0, 1, 2};
    CNumPolynomial cShortCoef(CNumVector<unsigned short>(3, cauiExp), CNumVector<double>(1.0, 2.0));
    EXPECT_EQ(cShortCoef.Eval(10), 21.0);
    EXPECT_EQ(cShortCoef.Degree(), 1);
    EXPECT_FALSE(cShortCoef.HasCoefficient(2));
    std::ostringstream os;
    os << cShortCoef;
    EXPECT_EQ(os.str(), "2 0 1 1 2");
}

TEST(NumPolynomial, BinaryLayout) {
    EXPECT_EQ(Written(CNumPolynomial()), Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Written(CNumPolynomial(2, 3)), cszLineBytes);
    // Callers size their buffer with GetBuffSize, so it must match exactly what PutBuff writes;
    // PutBuff returns the position just after its last byte.
    EXPECT_EQ(CNumPolynomial(2, 3).GetBuffSize(), cszLineBytes.size());

    std::string szBuff(cszLineBytes.size(), '\0');
    EXPECT_EQ(CNumPolynomial(2, 3).PutBuff(&szBuff[0]), &szBuff[0] + szBuff.size());
    EXPECT_EQ(szBuff, cszLineBytes);
}

TEST(NumPolynomial, BinaryRoundTrips) {
    CNumPolynomial cOrig = Sparse();
    std::istringstream is(Written(cOrig));
    CNumPolynomial cRead;
    cRead.Read(is);
    // good() also rules out eofbit: Read takes just the bytes of the form and does not try to read
    // past them.
    EXPECT_TRUE(is.good());
    // Comparing the written bytes covers the order of the terms as well, which a comparison of
    // values would miss.
    EXPECT_EQ(Written(cRead), Written(cOrig));

    std::string szBuff(cOrig.GetBuffSize(), '\0');
    cOrig.PutBuff(&szBuff[0]);
    CNumPolynomial cMem;
    bool fValid = true;
    EXPECT_EQ(cMem.GetBuff(szBuff.data(), &fValid), szBuff.data() + szBuff.size());
    EXPECT_TRUE(fValid);
    EXPECT_EQ(Written(cMem), Written(cOrig));
    // The validity flag is optional; without it the buffer is read in the same way.
    CNumPolynomial cNoFlag;
    EXPECT_EQ(cNoFlag.GetBuff(szBuff.data()), szBuff.data() + szBuff.size());
    EXPECT_EQ(cNoFlag.Eval(1.5), cOrig.Eval(1.5));
}

TEST(NumPolynomial, BinaryReadFailures) {
    // A wrong version byte: exactly failbit, nothing more read, polynomial unchanged.
    std::istringstream isVersion(Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0}));
    CNumPolynomial cPoly(2, 3);
    cPoly.Read(isVersion);
    // Comparing the whole state, not just fail(), shows that neither eofbit nor badbit was raised
    // along with failbit.
    EXPECT_EQ(isVersion.rdstate(), std::ios::failbit);
    EXPECT_EQ(Written(cPoly), cszLineBytes);

    // An exponent count of 10,000,001 is refused before anything is allocated for it; the
    // coefficients are still read (from the failed stream: none), so the exponents kept have no
    // coefficients and the polynomial has no complete term.
    std::istringstream isCount(Bytes({1, 0x81, 0x96, 0x98, 0x00, 0, 0, 0, 0}));
    // Unlike a wrong version byte, this failure does change the polynomial: 2 + 3x is lost and
    // evaluates to 0 afterwards.
    cPoly.Read(isCount);
    EXPECT_TRUE(isCount.fail());
    EXPECT_EQ(cPoly.Eval(2), 0.0);
    EXPECT_EQ(cPoly.Degree(), 0);
    // Restores 2 + 3x, which the memory checks below need as the value that has to survive.
    cPoly = CNumPolynomial(2, 3);

    // Memory form: wrong version byte and an already failed flag.
    const std::string cszBad = Bytes({7, 0, 0, 0, 0});
    bool fValid = true;
    // On a wrong version byte the returned pointer stands just after that byte; nothing behind it
    // is consumed.
    EXPECT_EQ(cPoly.GetBuff(cszBad.data(), &fValid), cszBad.data() + 1);
    EXPECT_FALSE(fValid);
    // fValid is still false from the call before, so even well-formed bytes are not read and the
    // pointer comes back unmoved. This lets a caller chain several GetBuff calls and test the flag
    // once at the end.
    EXPECT_EQ(cPoly.GetBuff(cszLineBytes.data(), &fValid), cszLineBytes.data());
    EXPECT_EQ(cPoly.Eval(2), 8.0);
    EXPECT_EQ(cPoly.GetBuff(cszBad.data()), cszBad.data() + 1);
}

TEST(NumPolynomial, TextForm) {
    std::ostringstream os;
    // The text is the number of terms followed by exponent and coefficient pairs, so an empty
    // polynomial is just "0".
    os << CNumPolynomial(1.5, 2);
    EXPECT_EQ(os.str(), "2 0 1.5 1 2");
    std::ostringstream osEmpty;
    osEmpty << CNumPolynomial();
    EXPECT_EQ(osEmpty.str(), "0");

    std::ostringstream osSparse;
    // 17 significant digits are enough to bring any double back unchanged; the stream default of 6
    // would not be in general.
    osSparse.precision(17);
    osSparse << Sparse();
    std::istringstream is(osSparse.str());
    CNumPolynomial cRead;
    is >> cRead;
    EXPECT_FALSE(is.fail());
    EXPECT_EQ(Written(cRead), Written(Sparse()));
}

TEST(NumPolynomial, TextReadFailuresLeaveThePolynomial) {
    const char *caszBad[] = {
        "x 0 1",                // no count
        "3 0 1 1 2",            // cut short
        "1000000 0 1",          // more terms than the text can hold
        "18446744073709551615", // a count that would overflow any allocation
        "-1 0 1",               // a negative count
        "1 70000 1",            // exponent beyond 16 bits
    };
    for (const char *csz : caszBad) {
        std::istringstream is(csz);
        // A new 2 + 3x for each text, so that damage done by one case cannot hide in the next.
        CNumPolynomial cPoly(2, 3);
        is >> cPoly;
        EXPECT_TRUE(is.fail()) << csz;
        // Nothing may be taken over before the whole text has been accepted: "3 0 1 1 2" holds two
        // complete terms, yet neither may reach the polynomial.
        EXPECT_EQ(Written(cPoly), cszLineBytes) << csz;
    }
}

TEST(NumPolynomialExtrap, LinesBeyondTheLimits) {
    CNumPolynomialExtrap cLinear(Square());
    // The tangent of x² at 1 is 2x - 1, which gives 5 at x = 3 where the polynomial itself would
    // give 9.
    cLinear.SetUpperExtrap(1, CNumPolynomialExtrap::ceLinear);
    EXPECT_EQ(cLinear.Eval(3), 5.0);
    EXPECT_EQ(cLinear.Derivative(3), 2.0);
    EXPECT_EQ(cLinear.Eval(1), 1.0); // at the limit the line is used and meets the curve
    EXPECT_EQ(cLinear.Eval(0.5), 0.25);
    EXPECT_EQ(cLinear.Eval(-4), 16.0); // no lower extrapolation
    EXPECT_EQ(cLinear.GetUpperSlope(), 2.0);
    EXPECT_EQ(cLinear.GetUpperOffset(), -1.0);

    CNumPolynomialExtrap cConstant(Square());
    // A constant side holds the value at its limit, here 1² = 1, and its slope is 0.
    cConstant.SetUpperExtrap(1, CNumPolynomialExtrap::ceConstant);
    EXPECT_EQ(cConstant(3), 1.0);
    EXPECT_EQ(cConstant.Derivative(3), 0.0);
    // Any non-zero type other than linear is constant.
    cConstant.SetLowerExtrap(-2, static_cast<EExtrap>(7));
    // The lower limit is -2, so everything below it stays at (-2)² = 4.
    EXPECT_EQ(cConstant.Eval(-5), 4.0);
    EXPECT_EQ(cConstant.Derivative(-5), 0.0);

    // Overlapping ranges: the lower line wins.
    CNumPolynomialExtrap cBoth(Square(), 1, CNumPolynomialExtrap::ceConstant, 2,
                               CNumPolynomialExtrap::ceLinear);
    // The constructor takes the upper side first, so the lower limit is 2 and the upper one 1, and
    // 1.5 lies in both ranges. The tangent at 2 gives 4·1.5 - 4 = 2, whereas the upper constant
    // would give 1 and the polynomial 2.25.
    EXPECT_EQ(cBoth.Eval(1.5), 4.0 * 1.5 - 4.0);
    EXPECT_EQ(cBoth.Derivative(1.5), 4.0);
    // 3 is above the lower limit 2, so the upper constant applies.
    EXPECT_EQ(cBoth.Eval(3), 1.0);
    EXPECT_EQ(cBoth.Derivative(3), 0.0);

    // Changing the polynomial recomputes the lines.
    cBoth.SetPolynomial(CNumPolynomial(1, 1));
    // For 1 + x the lower tangent is the line itself, slope 1 and offset 1, and the upper constant
    // is its value at 1, which is 2. Stale lines would still show slope 4 and offset -4 below.
    EXPECT_EQ(cBoth.GetLowerSlope(), 1.0);
    EXPECT_EQ(cBoth.GetLowerOffset(), 1.0);
    EXPECT_EQ(cBoth.GetUpperSlope(), 0.0);
    EXPECT_EQ(cBoth.GetUpperOffset(), 2.0);
    EXPECT_EQ(cBoth.Degree(), 1);
    EXPECT_EQ(cBoth.Coefficient(0), 1.0);
    EXPECT_TRUE(cBoth.HasCoefficient(1));
}

TEST(NumPolynomialExtrap, BinaryLayoutAndRoundTrip) {
    CNumPolynomialExtrap cPoly(CNumPolynomial(2, 3), 4.0, CNumPolynomialExtrap::ceLinear, -1.0,
                               CNumPolynomialExtrap::ceConstant);
    // The form wraps the unchanged bytes of the plain polynomial: its own version byte comes
    // first, the extrapolation data last.
    const std::string cszExpected = Bytes({2}) + cszLineBytes + Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xBF,
                                                                       2, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x40});
    EXPECT_EQ(Written(cPoly), cszExpected);
    EXPECT_EQ(cPoly.GetBuffSize(), cszExpected.size());
    std::string szBuff(cszExpected.size(), '\0');
    EXPECT_EQ(cPoly.PutBuff(&szBuff[0]), &szBuff[0] + szBuff.size());
    EXPECT_EQ(szBuff, cszExpected);

    std::istringstream is(cszExpected);
    CNumPolynomialExtrap cRead;
    cRead.Read(is);
    EXPECT_TRUE(is.good());
    EXPECT_EQ(Written(cRead), cszExpected);
    EXPECT_EQ(cRead.GetLowerOffset(), 2.0 - 3.0); // recomputed, not stored
    EXPECT_EQ(cRead.GetUpperSlope(), 3.0);

    CNumPolynomialExtrap cMem;
    bool fValid = true;
    EXPECT_EQ(cMem.GetBuff(szBuff.data(), &fValid), szBuff.data() + szBuff.size());
    EXPECT_TRUE(fValid);
    EXPECT_EQ(Written(cMem), cszExpected);
    // Below -1 the constant 2 - 3 = -1 holds; the bare polynomial would give -7, so the lines are
    // rebuilt after a memory read too.
    EXPECT_EQ(cMem.Eval(-3), -1.0);
}

// Bytes written by a plain CNumPolynomial are accepted as well and switch both sides to no
// extrapolation. The type checks matter here: the tangent of 2 + 3x is 2 + 3x itself, so Eval(10)
// = 32 would also hold if the linear upper side had stayed on.
TEST(NumPolynomialExtrap, ReadsAPlainPolynomial) {
    CNumPolynomialExtrap cStream(Square(), 1, CNumPolynomialExtrap::ceLinear, -5,
                                 CNumPolynomialExtrap::ceLinear);
    std::istringstream is(cszLineBytes);
    cStream.Read(is);
    EXPECT_TRUE(is.good());
    EXPECT_EQ(cStream.GetLowerExtrapType(), CNumPolynomialExtrap::ceNone);
    EXPECT_EQ(cStream.GetUpperExtrapType(), CNumPolynomialExtrap::ceNone);
    EXPECT_EQ(cStream.GetLowerLimit(), -5.0); // limits are kept
    EXPECT_EQ(cStream.GetUpperLimit(), 1.0);
    EXPECT_EQ(cStream.Eval(10), 32.0);

    CNumPolynomialExtrap cMem(Square(), 1, CNumPolynomialExtrap::ceLinear, -5,
                              CNumPolynomialExtrap::ceLinear);
    bool fValid = true;
    EXPECT_EQ(cMem.GetBuff(cszLineBytes.data(), &fValid), cszLineBytes.data() + cszLineBytes.size());
    EXPECT_TRUE(fValid);
    EXPECT_EQ(cMem.Eval(10), 32.0);
    EXPECT_EQ(cMem.GetUpperExtrapType(), CNumPolynomialExtrap::ceNone);
}

TEST(NumPolynomialExtrap, BinaryReadFailures) {
    // Version 3: exactly failbit, the object keeps its values.
    CNumPolynomialExtrap cPoly(Square(), 1, CNumPolynomialExtrap::ceLinear, 0, CNumPolynomialExtrap::ceNone);
    // A valid polynomial follows the version byte, so the byte alone causes the refusal.
    std::istringstream isVersion(Bytes({3}) + cszLineBytes);
    cPoly.Read(isVersion);
    EXPECT_EQ(isVersion.rdstate(), std::ios::failbit);
    // Still the tangent of x² at 1: 2·3 - 1 = 5.
    EXPECT_EQ(cPoly.Eval(3), 5.0);

    // A version-2 form cut short inside the limits leaves the limits as they were.
    std::string szCut = Written(CNumPolynomialExtrap(
        CNumPolynomial(2, 3), 9, CNumPolynomialExtrap::ceConstant, 0, CNumPolynomialExtrap::ceNone));
    // Removes the end of the last limit, behind a complete polynomial.
    szCut.resize(szCut.size() - 4);
    std::istringstream isCut(szCut);
    // This failed read leaves a mixed object: the new polynomial 2 + 3x is in place, while limits
    // and types are still the old ones. Code that needs the old object after a failure has to keep
    // a copy.
    cPoly.Read(isCut);
    EXPECT_TRUE(isCut.fail());
    EXPECT_EQ(cPoly.GetUpperLimit(), 1.0);
    EXPECT_EQ(cPoly.GetUpperExtrapType(), CNumPolynomialExtrap::ceLinear);
    EXPECT_EQ(cPoly.GetUpperSlope(), 3.0); // cache follows the polynomial read, 2 + 3x
    // 11 comes from the new polynomial; the old tangent would give 5.
    EXPECT_EQ(cPoly.Eval(3), 3.0 * 3 + 2.0);

    // Memory form: a wrong outer or inner version byte reports invalid and takes no limits.
    CNumPolynomialExtrap cMem(Square(), 1, CNumPolynomialExtrap::ceLinear, 0, CNumPolynomialExtrap::ceNone);
    const std::string cszOuter = Bytes({3, 0, 0});
    bool fValid = true;
    EXPECT_EQ(cMem.GetBuff(cszOuter.data(), &fValid), cszOuter.data() + 1);
    EXPECT_FALSE(fValid);
    // With the flag already false nothing is consumed, not even the outer version byte.
    EXPECT_EQ(cMem.GetBuff(cszOuter.data(), &fValid), cszOuter.data());

    const std::string cszInner = Bytes({2, 9, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    fValid = true;
    // The outer byte 2 is accepted and the inner 9 is not, so reading stops after two bytes and
    // the limit data behind them is never reached.
    EXPECT_EQ(cMem.GetBuff(cszInner.data(), &fValid), cszInner.data() + 2);
    EXPECT_FALSE(fValid);
    EXPECT_EQ(cMem.GetUpperExtrapType(), CNumPolynomialExtrap::ceLinear);
    EXPECT_EQ(cMem.Eval(3), 5.0);
    EXPECT_EQ(cMem.GetBuff(cszInner.data()), cszInner.data() + 2);
}

TEST(NumPolynomialExtrap, TextForm) {
    CNumPolynomialExtrap cPoly(CNumPolynomial(1.5, 2), 4, CNumPolynomialExtrap::ceLinear, 0,
                               CNumPolynomialExtrap::ceNone);
    std::ostringstream os;
    os << cPoly;
    // After the terms comes the lower side, then the upper one. A side without extrapolation is a
    // lone 0, an active one its type and limit, here 2 for linear and 4.
    EXPECT_EQ(os.str(), "2 0 1.5 1 2 0 2 4");
    std::ostringstream osPlain;
    osPlain << CNumPolynomialExtrap(CNumPolynomial(1.5, 2));
    EXPECT_EQ(osPlain.str(), "2 0 1.5 1 2 0 0");

    // Reads as the single term 1·x², then a constant lower side at -0.5, then a linear upper side
    // at 3.
    std::istringstream is("1 2 1 1 -0.5 2 3");
    CNumPolynomialExtrap cRead;
    is >> cRead;
    EXPECT_FALSE(is.fail());
    EXPECT_EQ(cRead.GetLowerExtrapType(), CNumPolynomialExtrap::ceConstant);
    EXPECT_EQ(cRead.GetLowerLimit(), -0.5);
    EXPECT_EQ(cRead.GetUpperExtrapType(), CNumPolynomialExtrap::ceLinear);
    EXPECT_EQ(cRead.GetUpperLimit(), 3.0);
    // 6·4 - 9 = 15, not 16, so the line and not the curve is used.
    EXPECT_EQ(cRead.Eval(4), 6.0 * 4 - 9.0); // tangent of x² at 3
    // The constant is the value at the lower limit, (-0.5)² = 0.25, where the curve would give 1.
    EXPECT_EQ(cRead.Eval(-1), 0.25);

    // A side cut short is not taken.
    std::istringstream isCut("1 2 1 2");
    CNumPolynomialExtrap cCut(Square(), 5, CNumPolynomialExtrap::ceConstant, 0, CNumPolynomialExtrap::ceNone);
    isCut >> cCut;
    EXPECT_TRUE(isCut.fail());
    EXPECT_EQ(cCut.GetLowerExtrapType(), CNumPolynomialExtrap::ceNone);
    EXPECT_EQ(cCut.GetUpperLimit(), 5.0);
}
