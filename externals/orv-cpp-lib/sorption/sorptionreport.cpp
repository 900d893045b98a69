/*
 * Provides the pieces from which report plots and validation blocks are put together: a title
 * lookup that tolerates short lists, axes, the faded sub-curve, a straight overlay line and the
 * check rows. The functions keep no state and work on the graph, curve, overlay or table passed
 * in.
 */
#include "sorption/sorptionreport.h"

#include "num/numpolynomialextrap.h"
#include "report/rsgraphcurvetypes.h"
#include "report/rsgraphdata.h"
#include "report/rsoptionstable.h"

namespace NSorptionReport {
namespace {

constexpr unsigned int cuiIdsPassed = 10022;
constexpr unsigned int cuiIdsNotFitted = 32016;

} // namespace

CStr TitleAt(const std::vector<CStr> &cvTitles, size_t i) {
    return i < cvTitles.size() ? cvTitles[i] : CStr();
}

CRSGraphAxisData *AddAxis(CReportGraphData &rGraph, CRSGraphAxisData::EType eType, int iID,
                          const CUnitsStr &szTitle, const CUnits &cUnits,
                          const CRSGraphAxisData::SSetup &cSetup) {
    CRSGraphAxisData *pAxis = rGraph.AddAxis(eType, iID, szTitle);
    pAxis->SetUnits(cUnits);
    pAxis->Setup(cSetup);
    return pAxis;
}

CRSGraphCurveData *AddNotFitted(CRSGraphCurveData &rCurve, COLORREF ulColor, uint16_t uiOverlay) {
    using namespace NRSGraphCurveData;
    CRSGraphCurveData *pSub = rCurve.AddSubCurve(CUnitsStr(CStr(cuiIdsNotFitted)));
    pSub->SetType(cePoints);
    pSub->SetPenColor(SaturateColor(ulColor, 0.4f));
    pSub->SetPenStyle(0);
    // Overlay 0 takes palette entry 0, overlay 1 entry 2, overlay 2 entry 3.
    pSub->SetSymbol(SymbolPalette(uiOverlay > 0 ? static_cast<uint16_t>(uiOverlay + 1) : 0), false);
    pSub->SetShow();
    return pSub;
}

void SetLine(CRSGraphOverlayData &rOverlay, double dSlope, double dIntercept) {
    // The constant term comes first.
    rOverlay.SetPolynomial(CNumPolynomialExtrap(CNumPolynomial(dIntercept, dSlope)));
}

bool AddCheck(CReportOptionsTable *pTable, const CStr &szLabel, bool fWarn, const CStr &szFirst,
              const CStr &szSecond) {
    // Without a table the verdict is still returned, so a caller can check without building a
    // report.
    if (pTable)
        pTable->AddValidation(szLabel, fWarn ? szFirst : CStr(cuiIdsPassed), fWarn ? szSecond : CStr());
    return fWarn;
}

} // namespace NSorptionReport
