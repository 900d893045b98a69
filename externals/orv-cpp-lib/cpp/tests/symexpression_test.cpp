/*
 * Checks arithmetic expressions from text to number: Parse builds a tree of reference-counted
 * nodes, asking a context about names, and Evaluate walks the tree and reports failure through a
 * flag. Parse errors and evaluation errors are separate: the first come back as text with a bool,
 * the second only as the flag. Hosts add names by deriving from the context, and code can also
 * build trees directly with operators. Probe nodes record the order of evaluation and the moment
 * of deletion, which the results alone would not show.
 */
#include "base/cstr.h"
#include "base/symexpression.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

const double cdInf = std::numeric_limits<double>::infinity();

// fParseError starts as true, so a parse that left it untouched would show up as a failure.
struct SParsed {
    CSymExpression cExpr{0.0};
    bool fParseError = true;
    std::string szErrors;
};

SParsed ParseWith(const std::string& csz, const CSymExpressionContext& rcContext) {
    SParsed s;
    // The old text is there on purpose: each check of szErrors also proves that Parse cleared it.
    CStr szErrors("stale");
    s.cExpr = CSymExpression::Parse(csz.c_str(), rcContext, s.fParseError, szErrors);
    s.szErrors = szErrors.GetStringPtr();
    return s;
}

SParsed Parse(const std::string& csz) { return ParseWith(csz, CSymExpressionContext()); }

double Eval(const CSymExpression& c, bool& rfError) {
    CSymExpressionContext cContext;
    // The flag has to be cleared first, because Evaluate takes a set flag as an earlier failure
    // and leaves it set. Each call therefore also wipes the result of the previous one in the
    // caller's variable.
    rfError = false;
    return c.Evaluate(cContext, rfError);
}

// A host context with one more constant and one more function.
class CRadiusContext : public CSymExpressionContext {
public:
    bool HasConstant(const char* szName) const override {
        return std::string(szName) == "r" || CSymExpressionContext::HasConstant(szName);
    }
    CSymExpression Constant(const char* szName) const override {
        return std::string(szName) == "r" ? CSymExpression(1.5) : CSymExpressionContext::Constant(szName);
    }
    bool HasFunction(const char* szName) const override {
        return std::string(szName) == "sqr" || CSymExpressionContext::HasFunction(szName);
    }
    // sqr becomes a product whose two operands share the node of cArg, so no copy of the argument
    // tree is needed. Other names go on to the base class.
    CSymExpression Function(const char* szName, const CSymExpression& cArg) const override {
        return std::string(szName) == "sqr" ? cArg * cArg : CSymExpressionContext::Function(szName, cArg);
    }
};

// A leaf that counts its evaluations and deletions.
class CProbe : public CSymExpressionImp {
public:
    // Keeps references to the test's variables, so these must be declared before the expressions
    // that hold the probe and outlive them.
    CProbe(double dVal, std::vector<double>& rvEvaluated, int& riDeleted)
        : m_dVal(dVal), m_rvEvaluated(rvEvaluated), m_riDeleted(riDeleted) {}
    ~CProbe() override { ++m_riDeleted; }
    // Ignores the flag and records its value regardless, so the record shows whether operands are
    // still visited after a failure.
    double Evaluate(CSymExpressionContext&, bool&) const override {
        m_rvEvaluated.push_back(m_dVal);
        return m_dVal;
    }

private:
    double m_dVal;
    std::vector<double>& m_rvEvaluated;
    int& m_riDeleted;
};

std::string Repeat(const std::string& csz, int n) {
    std::string sz;
    for (int i = 0; i < n; ++i)
        sz += csz;
    return sz;
}

} // namespace

TEST(SymExpressionParse, Values) {
    // Powers group from the right, so 2^3^2 is 2^9 = 512, while the other operators group from the
    // left: 8/4/2 is 1. Unary minus binds tighter than ^, so -2^2 is (-2)^2 = 4.
    struct {
        const char* sz;
        double d;
    } const aCases[] = {
        {"1+2*3", 7},
        {"2^3^2", 512},
        {"8/4/2", 1},
        {"1-2-3", -4},
        {"-2^2", 4},
        {"2^-1", 0.5},
        {"--3", 3},
        {"-(2+3)*2", -10},
        {"2*-3", -6},
        {" 1 + 2 ", 3},
        {"\t( 1\t)\t*\t- 2 ^ 2 ", 4},
        {"log (exp(2))", 2},
        {"exp (0)", 1},
        {"pi", 3.141592653589793},
        {"42", 42},
        {"1e5", 100000},
        {"1E+5", 100000},
        {"25e-1", 2.5},
        {"5.", 5},
        {"5.e1", 50},
        {".5", 0.5},
        {".5E1", 5},
        {"2.25", 2.25},
        {".07", 0.06999999999999999}, // built from the last digit backwards, not the nearest double
        {"0.1+0.2", 0.30000000000000004},
        {"007", 7},
        {"9223372036854775807", 9223372036854775807.0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"1e400", cdInf},
        {"1e-400", 0},
        {"1e99999999999999", cdInf},
        {"1e-99999999999999", 0},
    };
    for (const auto& c : aCases) {
        SParsed s = Parse(c.sz);
        EXPECT_FALSE(s.fParseError) << c.sz;
        EXPECT_EQ(s.szErrors, "") << c.sz;
        bool fError;
        // The comparison is exact, so the way the parser builds a number from its digits is part
        // of what is checked. Exponents too large for a double give infinity or 0 without a parse
        // error.
        EXPECT_EQ(Eval(s.cExpr, fError), c.d) << c.sz;
        EXPECT_FALSE(fError) << c.sz;
    }
}

TEST(SymExpressionParse, HostContextNames) {
    // The unknown x_1 is reported but counts as 0, so the rest can still be evaluated: 2 * pi *
    // 2.25 + 2.25 + 0.
    SParsed s = ParseWith("2*pi*r^2 + sqr(r)+ x_1", CRadiusContext());
    EXPECT_EQ(s.szErrors, "Unknown constant: 'x_1'\n");
    bool fError;
    EXPECT_DOUBLE_EQ(Eval(s.cExpr, fError), 2 * 3.141592653589793 * 2.25 + 2.25);
    EXPECT_FALSE(fError);
}

TEST(SymExpressionParse, ErrorLines) {
    // A syntax error stops the parse at the first character that does not fit, while unknown names
    // are collected and parsing goes on, so "foo+(1" gives two lines. Blanks may separate tokens
    // but not split a number. A name followed by a parenthesis is looked up as a function, any
    // other as a constant, and case matters: "exp" alone and "LOG(2)" are both unknown.
    struct {
        const char* sz;
        const char* szErrors;
    } const aCases[] = {
        {"", "Unexpected eof\n"},
        {" \t", "Unexpected eof\n"},
        {"+1", "Unexpected '+'\n"},
        {"1 .5", "Unexpected '.'\n"},
        {"1..5", "Unexpected '.'\n"},
        {"1e 5", "Unexpected ' '\n"},
        {"1e+ 5", "Unexpected ' '\n"},
        {"1e\t5", "Unexpected input\n"},
        {"1e", "Unexpected eof\n"},
        {".", "Unexpected eof\n"},
        {". 5", "Unexpected ' '\n"},
        {"x(1,2)", "Unexpected ','\n"},
        {"1\n", "Unexpected input\n"},
        {"1\r", "Unexpected input\n"},
        {"1\\", "Unexpected input\n"},
        {"2*\xC3\xA9", "Unexpected input\n"},
        {"log()", "Unexpected ')'\n"},
        {"(1", "Unexpected eof\n"},
        {"1)", "Unexpected ')'\n"},
        {"1 2", "Unexpected '2'\n"},
        {"2^", "Unexpected eof\n"},
        {"1#", "Unexpected '#'\n"},
        {"~1", "Unexpected '~'\n"},
        {"PI", "Unknown constant: 'PI'\n"},
        {"Pi*2", "Unknown constant: 'Pi'\n"},
        {"exp", "Unknown constant: 'exp'\n"},
        {"pi(2)", "Unknown function: 'pi'\n"},
        {"LOG(2)", "Unknown function: 'LOG'\n"},
        {"foo+bar(2)", "Unknown constant: 'foo'\nUnknown function: 'bar'\n"},
        {"foo+(1", "Unknown constant: 'foo'\nUnexpected eof\n"},
    };
    for (const auto& c : aCases) {
        SParsed s = Parse(c.sz);
        // Unknown names alone also set the error, although the parse reaches the end.
        EXPECT_TRUE(s.fParseError) << c.sz;
        EXPECT_EQ(s.szErrors, c.szErrors) << c.sz;
    }
}

// Unknown names do not stop the parse: a constant becomes 0, a call becomes its argument.
TEST(SymExpressionParse, UnknownNamesKeepTheirPlaceInTheTree) {
    bool fError;
    EXPECT_EQ(Eval(Parse("PI").cExpr, fError), 0);
    EXPECT_FALSE(fError);
    EXPECT_EQ(Eval(Parse("bar(2)").cExpr, fError), 2);
    // foo counts as 0 and bar(2) as 2, so this is 0 + 2 * 3 = 6.
    EXPECT_EQ(Eval(Parse("foo+bar(2)*3").cExpr, fError), 6);
    EXPECT_FALSE(fError);
}

TEST(SymExpressionParse, StoppedParseGivesZeroAndStaleErrorsAreCleared) {
    bool fError;
    // The 7 already read is dropped: after a syntax error the whole expression is 0.
    SParsed s = Parse("7+");
    EXPECT_EQ(Eval(s.cExpr, fError), 0);
    s = Parse("7");
    EXPECT_FALSE(s.fParseError);
    EXPECT_EQ(s.szErrors, ""); // the stale text is cleared
}

// The 32-entry stack: each pair sits on both sides of a limit.
TEST(SymExpressionParse, StackLimits) {
    // Each builder makes input that cannot be reduced until its end is read, so its length fills
    // the stack. A level of log( costs more than a bare parenthesis: 13 levels fit, against 27.
    // Any change to the grammar or the stack size can shift these limits.
    auto Parens = [](int n) { return Repeat("(", n) + "7" + Repeat(")", n); };
    auto Digits = [](int n) { return "0." + Repeat("1", n); };
    auto Powers = [](int n) { return "1" + Repeat("^1", n - 1); };
    auto Logs = [](int n) { return Repeat("log(", n) + "2" + Repeat(")", n); };
    struct {
        std::string sz;
        bool fOverflow;
    } const aCases[] = {
        {Parens(27), false}, {Parens(28), true}, {Digits(29), false}, {Digits(30), true},
        {Powers(14), false}, {Powers(15), true}, {Logs(13), false},   {Logs(14), true},
    };
    for (const auto& c : aCases) {
        SParsed s = Parse(c.sz);
        EXPECT_EQ(s.fParseError, c.fOverflow) << c.sz;
        EXPECT_EQ(s.szErrors, c.fOverflow ? "Parser stack overflow.\n" : "") << c.sz;
    }
    bool fError;
    EXPECT_EQ(Eval(Parse(Parens(27)).cExpr, fError), 7);
    // Built backwards from the last digit (python3: f = (1 + f) / 10, 29 times).
    EXPECT_EQ(Eval(Parse(Digits(29)).cExpr, fError), 0.11111111111111112);
    EXPECT_EQ(Eval(Parse(Powers(14)).cExpr, fError), 1);
    EXPECT_FALSE(fError);
    // Unknown names found before the overflow stay in the error text.
    EXPECT_EQ(Parse("bar+" + Parens(28)).szErrors, "Unknown constant: 'bar'\nParser stack overflow.\n");
}

TEST(SymExpressionParse, SumsAndProductsOfAnyLength) {
    bool fError;
    // A sum groups from the left, so each + lets the parser reduce what came before and the stack
    // stays flat, unlike the chain of powers above.
    EXPECT_EQ(Eval(Parse("0" + Repeat(" + 1", 20000)).cExpr, fError), 20000);
    // 2^60 is a power of two and so an exact double, which allows the exact comparison.
    EXPECT_EQ(Eval(Parse("1" + Repeat("*2", 60)).cExpr, fError), std::ldexp(1.0, 60));
    EXPECT_FALSE(fError);
    // Far longer than the stack could hold as nested calls: evaluated and released all the same.
    EXPECT_EQ(Eval(Parse("0" + Repeat("+1", 300000)).cExpr, fError), 300000);
    EXPECT_FALSE(fError);
}

// A name fills at most 255 characters of its buffer; a longer one ends the parse.
TEST(SymExpressionParse, OverLongName) {
    class CLongNameContext : public CSymExpressionContext {
    public:
        // Accepts only names that arrive with all 255 characters; a shorter one would be reported
        // as unknown.
        bool HasConstant(const char* szName) const override { return std::string(szName).size() == 255; }
        CSymExpression Constant(const char*) const override { return CSymExpression(3.0); }
    };
    bool fError;
    SParsed s = ParseWith("1+" + std::string(255, 'n'), CLongNameContext());
    EXPECT_EQ(s.szErrors, "");
    EXPECT_EQ(Eval(s.cExpr, fError), 4);
    for (size_t uiLength : {256u, 100000u}) {
        // The name is one letter and then digits, uiLength characters in all. Cut to 255 it would
        // be accepted by this context, so the error proves that long names are refused and not
        // shortened.
        s = ParseWith("a" + std::string(uiLength - 1, '1') + "+1", CLongNameContext());
        EXPECT_TRUE(s.fParseError);
        EXPECT_EQ(s.szErrors, "Name longer than 255 characters.\n");
    }
    EXPECT_EQ(Parse(std::string(300, 'f') + "(1)").szErrors, "Name longer than 255 characters.\n");
}

TEST(SymExpressionEvaluate, DivisionLogarithmAndPower) {
    // Division by zero or by a tiny number gives 0 without setting the flag, while the logarithm
    // of 0 or less gives 0 and sets it. Once set, the flag makes the operators above give 0 as
    // well: log(-1)+5 is 0, not 5. Overflow to infinity is not an error.
    struct {
        const char* sz;
        double d;
        bool fError;
    } const aCases[] = {
        {"1/0", 0, false},
        {"1/1e-60", 0, false},
        {"1/3e-52", 1 / (3 * std::pow(10.0, -52)), false},
        {"log(0)", 0, true},
        {"log(-1)+5", 0, true},
        {"-log(0)*2", 0, true},
        {"exp(1000)", cdInf, false},
        {"log(exp(1000))", cdInf, false},
    };
    for (const auto& c : aCases) {
        bool fError;
        EXPECT_EQ(Eval(Parse(c.sz).cExpr, fError), c.d) << c.sz;
        EXPECT_EQ(fError, c.fError) << c.sz;
    }
    bool fError;
    // A negative base with a fractional exponent gives NaN, and the flag stays clear.
    EXPECT_TRUE(std::isnan(Eval(Parse("(-8)^(1/3)").cExpr, fError)));
    EXPECT_FALSE(fError);
    // The logarithm refuses NaN too. Comparisons with NaN are false, so a test for x <= 0 alone
    // would let it through.
    EXPECT_EQ(Eval(Parse("log((-8)^(1/3))").cExpr, fError), 0);
    EXPECT_TRUE(fError);
}

TEST(SymExpressionEvaluate, DivisorThreshold) {
    bool fError;
    CSymExpression cOne(1.0);
    // The limit itself still counts as zero, for both signs; the next double above it is divided
    // normally.
    EXPECT_EQ(Eval(cOne / CSymExpression(2e-52), fError), 0);
    EXPECT_EQ(Eval(cOne / CSymExpression(-2e-52), fError), 0);
    const double cdAbove = std::nextafter(2e-52, 1.0);
    EXPECT_EQ(Eval(cOne / CSymExpression(cdAbove), fError), 1 / cdAbove);
    EXPECT_FALSE(fError);
}

TEST(SymExpressionEvaluate, SetFlagMakesOperatorsYieldZero) {
    CSymExpressionContext cContext;
    // The flag is set before evaluation. Operators then give 0, but a plain number keeps its
    // value, and nothing clears the flag.
    bool fError = true;
    EXPECT_EQ(Parse("1+2").cExpr.Evaluate(cContext, fError), 0);
    EXPECT_EQ(Parse("-2").cExpr.Evaluate(cContext, fError), 0);
    EXPECT_EQ(Parse("5").cExpr.Evaluate(cContext, fError), 5);
    EXPECT_TRUE(fError);
}

TEST(SymExpressionEvaluate, OperatorOutsideEnumerationSetsFlag) {
    bool fError;
    // The cast makes an operator value the node does not know; evaluation must answer it with 0
    // and the flag. The expression takes over the new node.
    CSymExpression cUnary(new CSymExpressionImpUnary(static_cast<CSymExpressionImpUnary::EOper>(3), 4.0));
    EXPECT_EQ(Eval(cUnary, fError), 0);
    EXPECT_TRUE(fError);
    CSymExpression cBinary(
        new CSymExpressionImpBinary(4.0, static_cast<CSymExpressionImpBinary::EOper>(5), 2.0));
    EXPECT_EQ(Eval(cBinary, fError), 0);
    EXPECT_TRUE(fError);
}

// Both operands are evaluated, left first, even when the left one fails.
TEST(SymExpressionEvaluate, BothOperandsInOrder) {
    std::vector<double> vEvaluated;
    int iDeleted = 0;
    CSymExpression cLeft(new CProbe(0, vEvaluated, iDeleted));
    CSymExpression cRight(new CProbe(2, vEvaluated, iDeleted));
    bool fError;
    // log(0) sets the flag and makes the sum 0, yet the right probe is still visited.
    EXPECT_EQ(Eval(log(cLeft) + cRight, fError), 0);
    EXPECT_TRUE(fError);
    EXPECT_EQ(vEvaluated, (std::vector<double>{0, 2}));
}

// A chain of left operands is evaluated innermost first, each right operand after its left one,
// and a flag set on the way makes every later link 0; a link shared elsewhere outlives the chain.
TEST(SymExpressionEvaluate, LeftChainsInOrder) {
    std::vector<double> vEvaluated;
    int iDeleted = 0;
    auto Probe = [&](double d) { return CSymExpression(new CProbe(d, vEvaluated, iDeleted)); };
    bool fError;
    // Holds the nodes of probes 1 and 2 beyond the inner block, where the chain uses them as its
    // innermost link.
    CSymExpression cShared = Probe(1) + Probe(2);
    {
        CSymExpression cChain = (cShared - Probe(3)) * Probe(4) / Probe(5);
        EXPECT_DOUBLE_EQ(Eval(cChain, fError), (1.0 + 2 - 3) * 4 / 5);
        EXPECT_EQ(vEvaluated, (std::vector<double>{1, 2, 3, 4, 5}));
        vEvaluated.clear();
        // log(0) fails first, so each later link gives 0, yet probes 6 and 7 are still visited.
        // The 8.0 is a plain number and leaves no record.
        EXPECT_EQ(Eval((log(Probe(0)) + Probe(6)) * Probe(7) + 8.0, fError), 0);
        EXPECT_TRUE(fError);
        EXPECT_EQ(vEvaluated, (std::vector<double>{0, 6, 7}));
        // Only the temporary tree with probes 0, 6 and 7 is gone so far. Probes 3, 4 and 5 follow
        // when cChain leaves the block, which makes 6.
        EXPECT_EQ(iDeleted, 3);
    }
    EXPECT_EQ(iDeleted, 6);
    vEvaluated.clear();
    EXPECT_EQ(Eval(cShared, fError), 3);
    EXPECT_EQ(vEvaluated, (std::vector<double>{1, 2}));
}

TEST(SymExpression, OperatorsBuildTrees) {
    CSymExpression x(3.0), y(2.0);
    bool fError;
    // 9 - 6 + 1.5 + 2 = 6.5; the last term is minus the negated y.
    EXPECT_EQ(Eval(pow(x, y) - x * y + x / y - -y, fError), 9 - 6 + 1.5 + 2);
    EXPECT_DOUBLE_EQ(Eval(log(exp(x)), fError), 3);
    EXPECT_FALSE(fError);
}

TEST(SymExpression, SharedNodesLiveAsLongAsTheirHolders) {
    std::vector<double> vEvaluated;
    int iDeleted = 0;
    CProbe* pProbe = new CProbe(1, vEvaluated, iDeleted);
    {
        // The expression takes over the raw node and becomes its first holder, so the test must
        // not delete pProbe itself.
        CSymExpression a(pProbe);
        EXPECT_EQ(pProbe->m_iRefCount, 1u);
        CSymExpression b(a);
        // Both assignments put the same node back into a, so the count has to stay 2: one for a
        // and one for b.
        a = a;
        a = b;
        EXPECT_EQ(pProbe->m_iRefCount, 2u);
        {
            CSymExpression cSum = a + b;
            // The sum holds the node once for each operand, 2 + 2 = 4. When a and b move on to the
            // 5.0, only those two remain and keep the probe alive for the evaluation.
            EXPECT_EQ(pProbe->m_iRefCount, 4u);
            a = CSymExpression(5.0);
            b = a;
            EXPECT_EQ(pProbe->m_iRefCount, 2u);
            bool fError;
            EXPECT_EQ(Eval(cSum, fError), 2);
        }
        // The sum was the last holder. pProbe now points to a deleted node, so only the counter
        // may be read from here on.
        EXPECT_EQ(iDeleted, 1);
    }
    EXPECT_EQ(iDeleted, 1);
}

TEST(SymExpressionContext, BaseNames) {
    CSymExpressionContext c;
    EXPECT_TRUE(c.HasConstant("pi"));
    // Names must match as a whole; a known beginning such as "pi" is not enough.
    EXPECT_FALSE(c.HasConstant("pi2"));
    EXPECT_FALSE(c.HasConstant("exp"));
    EXPECT_TRUE(c.HasFunction("exp"));
    EXPECT_TRUE(c.HasFunction("log"));
    EXPECT_FALSE(c.HasFunction("Log"));
    bool fError;
    EXPECT_EQ(Eval(c.Constant("e"), fError), 0);
    // The base context gives 0 for a function it does not know, whereas a parsed unknown call
    // keeps its argument. Parse therefore cannot rely on this result and has to treat unknown
    // functions itself.
    EXPECT_EQ(Eval(c.Function("sqrt", 4.0), fError), 0);
    EXPECT_EQ(Eval(c.Function("exp", 0.0), fError), 1);
    EXPECT_FALSE(fError);
}
