/*
 * Builds one units context, mapping placeholder names to unit selections and unit functions, and
 * hands the same shared object to each caller.
 */
#include "sorption/unitscontextgaslib.h"

#include "base/unitcatalogue.h"

namespace {

CUnitsContext::Ptr MakeUnitsContextGasLib() {
    CUnitsContext::TUnitSelMap aUnitSels = {
        {"BJHPoreDim", UnitSelBJHPoreDim()},
        {"CircleArea", UnitSelCircleArea()},
    };
    CUnitsContext::TUnitMap aUnits = {
        {"BJHPoreDim", fcn_UT_BJHPoreDim()},
        {"CircleArea", fcn_UT_CircleArea()},
        {"InvRelativePressure", fcn_UT_InvRelativePressure()},
        {"RelativePressure", fcn_UT_RelativePressure()},
    };
    return CUnitsContext::Create("UnitsContextGasLib", std::move(aUnitSels), std::move(aUnits));
}

} // namespace

std::shared_ptr<CUnitsContext> UnitsContextGasLib() {
    // A function-local static is initialised once, even when several threads make the first call.
    static const CUnitsContext::Ptr s_pContext = MakeUnitsContextGasLib();
    return s_pContext;
}
