#include "base/symexpression.h"

#include <cmath>
#include <cstring>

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

double CSymExpressionImpBinary::Evaluate(CSymExpressionContext& rcContext, bool& rfError) const {
    double dLHS = m_cLHS.Evaluate(rcContext, rfError);
    double dRHS = m_cRHS.Evaluate(rcContext, rfError);
    if (rfError)
        return 0;
    switch (m_eOper) {
    case ceMultiply:
        return dLHS * dRHS;
    case ceDivide:
        return std::fabs(dRHS) <= cdMinDivisor ? 0 : dLHS / dRHS;
    case ceAdd:
        return dLHS + dRHS;
    case ceSubtract:
        return dLHS - dRHS;
    case ceExponentiate:
        return std::pow(dLHS, dRHS);
    }
    rfError = true;
    return 0;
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
