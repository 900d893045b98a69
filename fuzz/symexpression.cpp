// The expression evaluator: parse a formula text and evaluate it. Promises: a syntax error is
// reported with a message; nothing recurses without bound.
#include "base/symexpression.h"
#include "base/cstr.h"
#include "fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t uiSize) {
    const std::string szText(reinterpret_cast<const char *>(pData), uiSize);
    CSymExpressionContext cContext;
    bool fError = false;
    CStr szErrors;
    const CSymExpression cExpr = CSymExpression::Parse(szText.c_str(), cContext, fError, szErrors);
    NFuzz::Check(fError == !szErrors.IsEmpty(), "an error is reported exactly with a message");
    bool fEvalError = false;
    cExpr.Evaluate(cContext, fEvalError);
    return 0;
}
