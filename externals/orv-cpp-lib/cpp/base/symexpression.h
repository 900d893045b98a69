#pragma once
// Symbolic formulas: shared trees of constants and operators, parsed from text and evaluated to a
// double with an error flag. Names are resolved through a context that host programs extend.

#include <cstddef>

class CStr;
class CSymExpressionContext;
class CSymExpressionImp;

// A handle on an immutable node; copies share the node. The count is a plain counter, so a tree
// may be shared within one thread only.
class CSymExpression {
public:
    CSymExpression(double dVal);
    // Takes over a new node whose count is already 1.
    explicit CSymExpression(CSymExpressionImp* pImp);
    CSymExpression(const CSymExpression& cOther);
    CSymExpression& operator=(const CSymExpression& cOther);
    ~CSymExpression();

    // The flag is only ever set; the caller clears it before the call.
    double Evaluate(CSymExpressionContext& rcContext, bool& rfError) const;

    // Parses szInput against rcContext. rfError is set exactly when lines were added to rszErrors;
    // after a syntax error or a stack overflow the result is the constant 0.
    static CSymExpression Parse(const char* szInput, const CSymExpressionContext& rcContext, bool& rfError,
                                CStr& rszErrors);

private:
    friend class CSymExpressionImpBinary;
    void Release();

    CSymExpressionImp* m_pImp;
};

class CSymExpressionImp {
public:
    CSymExpressionImp() = default;
    CSymExpressionImp(const CSymExpressionImp&) = delete;
    CSymExpressionImp& operator=(const CSymExpressionImp&) = delete;
    virtual double Evaluate(CSymExpressionContext& rcContext, bool& rfError) const = 0;
    virtual ~CSymExpressionImp() = default;

    size_t m_iRefCount = 1;
};

class CSymExpressionImpConst : public CSymExpressionImp {
public:
    explicit CSymExpressionImpConst(double dVal) : m_dVal(dVal) {}
    double Evaluate(CSymExpressionContext& rcContext, bool& rfError) const override;

    double m_dVal;
};

class CSymExpressionImpUnary : public CSymExpressionImp {
public:
    enum EOper { ceMinus = 0, ceLog = 1, ceExp = 2 };

    CSymExpressionImpUnary(EOper eOper, const CSymExpression& cExpr) : m_eOper(eOper), m_cExpr(cExpr) {}
    double Evaluate(CSymExpressionContext& rcContext, bool& rfError) const override;

    EOper m_eOper;
    CSymExpression m_cExpr;
};

class CSymExpressionImpBinary : public CSymExpressionImp {
public:
    enum EOper { ceMultiply = 0, ceDivide = 1, ceAdd = 2, ceSubtract = 3, ceExponentiate = 4 };

    CSymExpressionImpBinary(const CSymExpression& cLHS, EOper eOper, const CSymExpression& cRHS)
        : m_cLHS(cLHS), m_eOper(eOper), m_cRHS(cRHS) {}
    ~CSymExpressionImpBinary() override;
    double Evaluate(CSymExpressionContext& rcContext, bool& rfError) const override;

    CSymExpression m_cLHS;
    EOper m_eOper;
    CSymExpression m_cRHS;
};

// Knows the constant "pi" and the functions "exp" and "log"; names compare whole and case-sensitively.
class CSymExpressionContext {
public:
    virtual ~CSymExpressionContext() = default;
    virtual bool HasConstant(const char* szName) const;
    virtual CSymExpression Constant(const char* szName) const;
    virtual bool HasFunction(const char* szName) const;
    virtual CSymExpression Function(const char* szName, const CSymExpression& cArgument) const;
};

CSymExpression operator-(const CSymExpression& cExpr);
CSymExpression log(const CSymExpression& cExpr);
CSymExpression exp(const CSymExpression& cExpr);
CSymExpression operator*(const CSymExpression& cLHS, const CSymExpression& cRHS);
CSymExpression operator/(const CSymExpression& cLHS, const CSymExpression& cRHS);
CSymExpression operator+(const CSymExpression& cLHS, const CSymExpression& cRHS);
CSymExpression operator-(const CSymExpression& cLHS, const CSymExpression& cRHS);
CSymExpression pow(const CSymExpression& cLHS, const CSymExpression& cRHS);
