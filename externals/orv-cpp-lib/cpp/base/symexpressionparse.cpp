// The formula parser. It is a recursive descent that keeps the stack depth a bottom-up LALR(1)
// automaton of the formula grammar would reach, so that texts hit the 32-entry stack limit exactly
// where that automaton does. The grammar as the automaton holds it, one stack entry per symbol:
//
//   text     : [white] exp eof
//   exp      : term | exp "+" term | exp "-" term
//   term     : power | term "*" power | term "/" power
//   power    : factor | factor "^" power
//   factor   : number | name | name "(" exp ")" | "(" exp ")" | "-" factor
//   number   : integer point expfield white          (point, expfield, white may be empty symbols)
//            | integer "." fraction expfield white
//            | "." fraction expfield white
//   integer  : digit | integer digit
//   fraction : digit | digit fraction
//   expfield : ("e" | "E") ["+" | "-"] digits
//   name     : letter | name letter | name digit, reduced with the white space after it
//
// An operator or parenthesis is reduced together with the white space after it; a run of white
// space is one symbol.

#include "base/cstr.h"
#include "base/symexpression.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const int ciStackEntries = 32;
const size_t cuiMaxNameLength = 255; // the name buffer holds 256 characters with the terminator

// Thrown after the line that ends the parse has been added.
struct SStop {};

bool IsWhite(unsigned char c) { return c == ' ' || c == '\t'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

class CSymParser {
public:
    CSymParser(const char* szInput, const CSymExpressionContext& rcContext, CStr& rszErrors)
        : m_pch(reinterpret_cast<const unsigned char*>(szInput)), m_rcContext(rcContext),
          m_rszErrors(rszErrors) {}

    CSymExpression ParseText();
    bool HasErrors() const { return m_fErrors; }

private:
    unsigned char Peek() const { return *m_pch; }
    void Push();
    void Pop(int iCount) { m_iDepth -= iCount; }
    void Shift();
    void ShiftWhite();
    void ShiftOperator();
    void Expect(unsigned char c);
    void AddLine(const std::string& cszLine);
    [[noreturn]] void Stop(const std::string& cszLine);
    [[noreturn]] void Unexpected();

    CSymExpression Exp();
    CSymExpression Term();
    CSymExpression Power();
    CSymExpression Factor();
    CSymExpression NameFactor();
    std::string Name();
    CSymExpression Number();
    void ShiftDigitList();
    double Integer();
    double Fraction();
    int ExponentField();

    const unsigned char* m_pch;
    const CSymExpressionContext& m_rcContext;
    CStr& m_rszErrors;
    bool m_fErrors = false;
    int m_iDepth = 1; // the start state
};

void CSymParser::Push() {
    if (m_iDepth == ciStackEntries)
        Stop("Parser stack overflow.");
    ++m_iDepth;
}

void CSymParser::Shift() {
    Push();
    ++m_pch;
}

// A run of white space as one symbol.
void CSymParser::ShiftWhite() {
    Push();
    while (IsWhite(Peek()))
        ++m_pch;
}

// The byte and the white space after it, reduced into one symbol.
void CSymParser::ShiftOperator() {
    Shift();
    if (IsWhite(Peek())) {
        ShiftWhite();
        Pop(1);
    }
}

void CSymParser::Expect(unsigned char c) {
    if (Peek() != c)
        Unexpected();
}

void CSymParser::AddLine(const std::string& cszLine) {
    m_rszErrors.Append(CStr(cszLine + "\n"));
    m_fErrors = true;
}

void CSymParser::Stop(const std::string& cszLine) {
    AddLine(cszLine);
    throw SStop();
}

void CSymParser::Unexpected() {
    unsigned char c = Peek();
    if (c == 0)
        Stop("Unexpected eof");
    if (c >= 0x20 && c <= 0x7E && c != '\\')
        Stop(std::string("Unexpected '") + static_cast<char>(c) + "'");
    Stop("Unexpected input");
}

CSymExpression CSymParser::ParseText() {
    try {
        if (IsWhite(Peek()))
            ShiftWhite();
        CSymExpression cResult = Exp();
        Expect(0);
        Push();
        return cResult;
    } catch (const SStop&) {
        return CSymExpression(0.0);
    }
}

CSymExpression CSymParser::Exp() {
    CSymExpression cResult = Term();
    for (unsigned char c = Peek(); c == '+' || c == '-'; c = Peek()) {
        ShiftOperator();
        CSymExpression cRHS = Term();
        Pop(2);
        cResult = c == '+' ? cResult + cRHS : cResult - cRHS;
    }
    return cResult;
}

CSymExpression CSymParser::Term() {
    CSymExpression cResult = Power();
    for (unsigned char c = Peek(); c == '*' || c == '/'; c = Peek()) {
        ShiftOperator();
        CSymExpression cRHS = Power();
        Pop(2);
        cResult = c == '*' ? cResult * cRHS : cResult / cRHS;
    }
    return cResult;
}

// Right-associative: the stack grows by two entries per "^".
CSymExpression CSymParser::Power() {
    CSymExpression cBase = Factor();
    if (Peek() != '^')
        return cBase;
    ShiftOperator();
    CSymExpression cExponent = Power();
    Pop(2);
    return pow(cBase, cExponent);
}

CSymExpression CSymParser::Factor() {
    unsigned char c = Peek();
    if (c == '(') {
        ShiftOperator();
        CSymExpression cInner = Exp();
        Expect(')');
        ShiftOperator();
        Pop(2);
        return cInner;
    }
    if (c == '-') {
        ShiftOperator();
        CSymExpression cOperand = Factor();
        Pop(1);
        return -cOperand;
    }
    if (IsLetter(c))
        return NameFactor();
    if (IsDigit(c) || c == '.')
        return Number();
    Unexpected();
}

// Unknown names are reported and parsing goes on.
CSymExpression CSymParser::NameFactor() {
    std::string szName = Name();
    if (Peek() != '(') {
        if (m_rcContext.HasConstant(szName.c_str()))
            return m_rcContext.Constant(szName.c_str());
        AddLine("Unknown constant: '" + szName + "'");
        return CSymExpression(0.0);
    }
    ShiftOperator();
    CSymExpression cArgument = Exp();
    Expect(')');
    ShiftOperator();
    Pop(3);
    if (m_rcContext.HasFunction(szName.c_str()))
        return m_rcContext.Function(szName.c_str(), cArgument);
    AddLine("Unknown function: '" + szName + "'");
    return cArgument;
}

std::string CSymParser::Name() {
    std::string szName(1, static_cast<char>(Peek()));
    Shift();
    while (IsLetter(Peek()) || IsDigit(Peek())) {
        if (szName.size() == cuiMaxNameLength)
            Stop("Name longer than 255 characters.");
        szName += static_cast<char>(Peek());
        Shift();
        Pop(1);
    }
    if (IsWhite(Peek())) {
        ShiftWhite();
        Pop(1);
    }
    return szName;
}

CSymExpression CSymParser::Number() {
    double dVal;
    int iEntries = 2;
    if (Peek() == '.') {
        Shift();
        if (!IsDigit(Peek()))
            Unexpected();
        dVal = Fraction();
    } else {
        dVal = Integer();
        if (Peek() == '.') {
            Shift();
            if (IsDigit(Peek())) {
                dVal += Fraction();
                ++iEntries;
            }
        } else {
            Push(); // no point
        }
    }
    if (Peek() == 'e' || Peek() == 'E')
        dVal *= std::pow(10.0, ExponentField());
    else
        Push(); // no exponent field
    if (IsWhite(Peek()))
        ShiftWhite();
    else
        Push(); // no white space
    iEntries += 2;
    Pop(iEntries - 1);
    return CSymExpression(dVal);
}

// A left-recursive list: the first digit stays on the stack, each further one is reduced into it.
void CSymParser::ShiftDigitList() {
    Shift();
    while (IsDigit(Peek())) {
        Shift();
        Pop(1);
    }
}

// Exact in a signed 64-bit integer; longer digit runs take the nearest double.
double CSymParser::Integer() {
    const unsigned char* pchStart = m_pch;
    ShiftDigitList();
    int64_t iVal = 0;
    for (const unsigned char* pch = pchStart; pch != m_pch; ++pch) {
        int iDigit = *pch - '0';
        if (iVal > (INT64_MAX - iDigit) / 10)
            return strtod(std::string(pchStart, m_pch).c_str(), nullptr);
        iVal = iVal * 10 + iDigit;
    }
    return static_cast<double>(iVal);
}

// Right-recursive: every digit stays on the stack until the last one, then the value is built from
// the last digit backwards.
double CSymParser::Fraction() {
    const unsigned char* pchStart = m_pch;
    while (IsDigit(Peek()))
        Shift();
    double dVal = 0;
    for (const unsigned char* pch = m_pch; pch != pchStart;)
        dVal = (*--pch - '0' + dVal) / 10;
    Pop(static_cast<int>(m_pch - pchStart) - 1);
    return dVal;
}

// Beyond the signed 32-bit range the exponent saturates, which still gives infinity or 0.
int CSymParser::ExponentField() {
    Shift();
    int iEntries = 2;
    bool fNegative = Peek() == '-';
    if (Peek() == '+' || Peek() == '-') {
        Shift();
        ++iEntries;
    }
    if (!IsDigit(Peek()))
        Unexpected();
    const unsigned char* pchStart = m_pch;
    ShiftDigitList();
    int iExp = 0;
    for (const unsigned char* pch = pchStart; pch != m_pch; ++pch) {
        int iDigit = *pch - '0';
        iExp = iExp > (INT_MAX - iDigit) / 10 ? INT_MAX : iExp * 10 + iDigit;
    }
    Pop(iEntries - 1);
    return fNegative ? -iExp : iExp;
}

} // namespace

CSymExpression CSymExpression::Parse(const char* szInput, const CSymExpressionContext& rcContext,
                                     bool& rfError, CStr& rszErrors) {
    rfError = false;
    rszErrors.Clear();
    CSymParser cParser(szInput, rcContext, rszErrors);
    CSymExpression cResult = cParser.ParseText();
    rfError = cParser.HasErrors();
    return cResult;
}
