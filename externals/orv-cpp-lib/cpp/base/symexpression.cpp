#include "base/symexpression.h"

#include <cmath>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace {

// Divisors this close to zero give 0 rather than a huge quotient.
const double cdMinDivisor = 2e-52;

} // namespace

CSymExpression::CSymExpression(double dVal) : m_pImp(new CSymExpressionImpConst(dVal)) {}

CSymExpression::CSymExpression(CSymExpressionImp* pImp) : m_pImp(pImp) {}

CSymExpression::CSymExpression(const CSymExpression& cOther) : m_pImp(cOther.m_pImp) {
    ++m_pImp->m_iRefCount;
}

CSymExpression& CSymExpression::operator=(const CSymExpression& cOther) {
    if (cOther.m_pImp != m_pImp) {
        Release();
        m_pImp = cOther.m_pImp;
        ++m_pImp->m_iRefCount;
    }
    return *this;
}

CSymExpression::~CSymExpression() { Release(); }

void CSymExpression::Release() {
    if (--m_pImp->m_iRefCount == 0)
        delete m_pImp;
}

double CSymExpression::Evaluate(CSymExpressionContext& rcContext, bool& rfError) const {
    return m_pImp->Evaluate(rcContext, rfError);
}

double CSymExpressionImpConst::Evaluate(CSymExpressionContext&, bool&) const { return m_dVal; }

double CSymExpressionImpUnary::Evaluate(CSymExpressionContext& rcContext, bool& rfError) const {
    double d = m_cExpr.Evaluate(rcContext, rfError);
    if (rfError)
        return 0;
    switch (m_eOper) {
    case ceMinus:
        return -d;
    case ceExp:
        return std::exp(d);
    case ceLog:
        if (d > 0)
            return std::log(d);
        break;
    }
    rfError = true;
    return 0;
}

namespace {

// The left operand as a further link of a left-deep chain of plain binary nodes (a long sum or
// product), or null. A host class derived from the binary node keeps its own behaviour.
const CSymExpressionImpBinary* ChainLink(const CSymExpressionImp* pImp) {
    return pImp && typeid(*pImp) == typeid(CSymExpressionImpBinary)
               ? static_cast<const CSymExpressionImpBinary*>(pImp)
               : nullptr;
}

double Combine(CSymExpressionImpBinary::EOper eOper, double dLHS, double dRHS, bool& rfError) {
    if (rfError)
        return 0;
    switch (eOper) {
    case CSymExpressionImpBinary::ceMultiply:
        return dLHS * dRHS;
    case CSymExpressionImpBinary::ceDivide:
        return std::fabs(dRHS) <= cdMinDivisor ? 0 : dLHS / dRHS;
    case CSymExpressionImpBinary::ceAdd:
        return dLHS + dRHS;
    case CSymExpressionImpBinary::ceSubtract:
        return dLHS - dRHS;
    case CSymExpressionImpBinary::ceExponentiate:
        return std::pow(dLHS, dRHS);
    }
    rfError = true;
    return 0;
}

} // namespace

// A sum of any length parses into a left-deep chain: it is released link by link, so that its
// length is not bounded by the stack.
CSymExpressionImpBinary::~CSymExpressionImpBinary() {
    while (ChainLink(m_cLHS.m_pImp) && m_cLHS.m_pImp->m_iRefCount == 1) {
        const CSymExpression cNext = static_cast<CSymExpressionImpBinary*>(m_cLHS.m_pImp)->m_cLHS;
        m_cLHS = cNext; // deletes the link, whose own left operand is still held here
    }
}

// The chain is walked likewise: innermost left operand first, then each link's right operand, in
// the order of the recursion it replaces.
double CSymExpressionImpBinary::Evaluate(CSymExpressionContext& rcContext, bool& rfError) const {
    std::vector<const CSymExpressionImpBinary*> vpChain{this};
    while (const CSymExpressionImpBinary* p = ChainLink(vpChain.back()->m_cLHS.m_pImp))
        vpChain.push_back(p);
    double dValue = vpChain.back()->m_cLHS.Evaluate(rcContext, rfError);
    for (auto it = vpChain.rbegin(); it != vpChain.rend(); ++it)
        dValue = Combine((*it)->m_eOper, dValue, (*it)->m_cRHS.Evaluate(rcContext, rfError), rfError);
    return dValue;
}

bool CSymExpressionContext::HasConstant(const char* szName) const { return strcmp(szName, "pi") == 0; }

CSymExpression CSymExpressionContext::Constant(const char* szName) const {
    return CSymExpression(HasConstant(szName) ? 3.141592653589793 : 0.0);
}

bool CSymExpressionContext::HasFunction(const char* szName) const {
    return strcmp(szName, "exp") == 0 || strcmp(szName, "log") == 0;
}

CSymExpression CSymExpressionContext::Function(const char* szName, const CSymExpression& cArgument) const {
    if (strcmp(szName, "exp") == 0)
        return exp(cArgument);
    if (strcmp(szName, "log") == 0)
        return log(cArgument);
    return CSymExpression(0.0);
}

CSymExpression operator-(const CSymExpression& cExpr) {
    return CSymExpression(new CSymExpressionImpUnary(CSymExpressionImpUnary::ceMinus, cExpr));
}

CSymExpression log(const CSymExpression& cExpr) {
    return CSymExpression(new CSymExpressionImpUnary(CSymExpressionImpUnary::ceLog, cExpr));
}

CSymExpression exp(const CSymExpression& cExpr) {
    return CSymExpression(new CSymExpressionImpUnary(CSymExpressionImpUnary::ceExp, cExpr));
}

CSymExpression operator*(const CSymExpression& cLHS, const CSymExpression& cRHS) {
    return CSymExpression(new CSymExpressionImpBinary(cLHS, CSymExpressionImpBinary::ceMultiply, cRHS));
}

CSymExpression operator/(const CSymExpression& cLHS, const CSymExpression& cRHS) {
    return CSymExpression(new CSymExpressionImpBinary(cLHS, CSymExpressionImpBinary::ceDivide, cRHS));
}

CSymExpression operator+(const CSymExpression& cLHS, const CSymExpression& cRHS) {
    return CSymExpression(new CSymExpressionImpBinary(cLHS, CSymExpressionImpBinary::ceAdd, cRHS));
}

CSymExpression operator-(const CSymExpression& cLHS, const CSymExpression& cRHS) {
    return CSymExpression(new CSymExpressionImpBinary(cLHS, CSymExpressionImpBinary::ceSubtract, cRHS));
}

CSymExpression pow(const CSymExpression& cLHS, const CSymExpression& cRHS) {
    return CSymExpression(new CSymExpressionImpBinary(cLHS, CSymExpressionImpBinary::ceExponentiate, cRHS));
}
