/*
 * Builds up and empties the content of a graph. The Add methods create an object, store it in the
 * graph and return a plain pointer for further setup; the graph stays the owner, so such a pointer
 * to an axis, curve, overlay or surface dies with Reset. The units context is shared state: it is
 * stored here and handed to axes and curves as they are added, so it may be set before or after
 * them. Adding a curve tells the views, whereas adding an axis, overlay or surface makes no such
 * call here.
 */
#include "report/rsgraphdata.h"

#include "base/unitscontext.h"
#include "num/numpolynomial.h"
#include "num/numpolynomialextrap.h"

CReportGraphData::CReportGraphData() {
    // The text items must exist before anything else runs, because the font call and Reset below
    // dereference them. They are not replaced afterwards, so the slots are never null.
    for (auto &pText : m_aTxtBox)
        pText = std::make_unique<CReportTextData>();
    m_aTxtBox[ceGphTitle]->SetFontType(ceGraphTitle);
    AddLegend(CRSGraphLegendData::ceAboveHorz);
    Reset();
}

CReportGraphData::~CReportGraphData() = default;

void CReportGraphData::SetUnitsContext(std::shared_ptr<CUnitsContext> pContext) {
    // Stored as well as handed out, since AddAxis and AddCurve read the member for whatever is
    // added later.
    m_pUnitContext = std::move(pContext);
    for (auto &cAxis : m_aAxisMap)
        cAxis.second->SetUnitsContext(m_pUnitContext);
    for (auto &pCurve : m_aCurve)
        pCurve->SetUnitsContext(m_pUnitContext);
    for (auto &pText : m_aTxtBox)
        pText->SetUnitsContext(m_pUnitContext);
}

void CReportGraphData::ShowTitle(bool f) {
    if (f == m_fShowTitle)
        return;
    m_fShowTitle = f;
    UpdateView(ceGeneric);
}

CRSGraphAxisData *CReportGraphData::AddAxis(EAxisType eType, int iID, const CUnitsStr &szTitle) {
    auto pAxis = std::make_unique<CRSGraphAxisData>(eType, iID);
    pAxis->SetTitleText(szTitle);
    pAxis->SetUnitsContext(m_pUnitContext);
    // The assignment destroys an axis already held under iID, so pointers to that one become
    // invalid. The address is read from the map's own entry, as pAxis is empty after the move.
    return (m_aAxisMap[iID] = std::move(pAxis)).get();
}

CRSGraphAxisData *CReportGraphData::AddAxis(EAxisType eType, int iID, const CStr &szTitle) {
    return AddAxis(eType, iID, CUnitsStr(szTitle));
}

CRSGraphAxisData *CReportGraphData::GetAxis(int iID) {
    // Uses find because operator[] would insert a null axis for an unknown id, which
    // SetUnitsContext and MarkInitialScale would then dereference.
    auto it = m_aAxisMap.find(iID);
    return it == m_aAxisMap.end() ? nullptr : it->second.get();
}

const CRSGraphAxisData *CReportGraphData::GetAxis(int iID) const {
    // The cast is harmless because the lookup changes nothing.
    return const_cast<CReportGraphData *>(this)->GetAxis(iID);
}

void CReportGraphData::MarkInitialScale() {
    for (auto &cAxis : m_aAxisMap)
        cAxis.second->MarkInitial();
}

CRSGraphCurveData *CReportGraphData::AddCurve(const CUnitsStr &szTitle, int iHorzAxisID, int iVertAxisID,
                                              int iDepthAxisID) {
    m_aCurve.push_back(std::make_unique<CRSGraphCurveData>(szTitle, iHorzAxisID, iVertAxisID, iDepthAxisID));
    CRSGraphCurveData *pCurve = m_aCurve.back().get();
    pCurve->SetUnitsContext(m_pUnitContext);
    // The views are told while the columns are still empty; the caller adds points through the
    // returned pointer afterwards. That pointer survives later additions, because the vector moves
    // only the owning pointers and not the curves.
    UpdateView(ceGeneric);
    return pCurve;
}

CRSGraphCurveData *CReportGraphData::AddCurve(const CStr &szTitle, int iHorzAxisID, int iVertAxisID,
                                              int iDepthAxisID) {
    return AddCurve(CUnitsStr(szTitle), iHorzAxisID, iVertAxisID, iDepthAxisID);
}

CRSGraphCurveData *CReportGraphData::AddCurve(const CStr &szTitle, PCDataSetColumn pHorz, int iHorzAxisID,
                                              PCDataSetColumn pVert, int iVertAxisID, PCDataSetColumn pDepth,
                                              int iDepthAxisID, const std::vector<uint64_t> &cvuiGaps) {
    m_aCurve.push_back(std::make_unique<CRSGraphCurveData>());
    CRSGraphCurveData *pCurve = m_aCurve.back().get();
    pCurve->SetUnitsContext(m_pUnitContext);
    if (pHorz)
        pCurve->SetHorzDataSet(std::move(pHorz), iHorzAxisID);
    if (pVert)
        pCurve->SetVertDataSet(std::move(pVert), iVertAxisID);
    if (pDepth)
        pCurve->SetDepthDataSet(std::move(pDepth), iDepthAxisID);
    pCurve->SetGapIndexes(cvuiGaps);
    pCurve->SetTitleText(szTitle);
    // Comes last so that views are told only once columns, gaps and title are in place.
    UpdateView(ceGeneric);
    return pCurve;
}

CRSGraphCurveData *CReportGraphData::GetCurve(int i) {
    // The sign test must precede the cast, which would turn -1 into a huge index.
    return i >= 0 && i < GetNumCurves() ? m_aCurve[static_cast<size_t>(i)].get() : nullptr;
}

const CRSGraphCurveData *CReportGraphData::GetCurve(int i) const {
    return const_cast<CReportGraphData *>(this)->GetCurve(i);
}

CRSGraphOverlayData *CReportGraphData::AddOverlayPolynomial(const CNumPolynomialExtrap &cPoly,
                                                            int iHorzAxisID, int iVertAxisID) {
    m_aOverlay.push_back(
        std::make_unique<CRSGraphOverlayData>(CRSGraphOverlayData::cePolynomial, iHorzAxisID, iVertAxisID));
    m_aOverlay.back()->SetPolynomial(cPoly);
    return m_aOverlay.back().get();
}

CRSGraphOverlayData *CReportGraphData::AddOverlayLine(double dSlope, double dIntercept, int iHorzAxisID,
                                                      int iVertAxisID) {
    // Coefficients go in with the lowest power first: slope 2 and intercept 5 are passed as (5,
    // 2), meaning 5 + 2x.
    return AddOverlayPolynomial(CNumPolynomialExtrap(CNumPolynomial(dIntercept, dSlope)), iHorzAxisID,
                                iVertAxisID);
}

CRSGraphOverlayData *CReportGraphData::AddOverlayVerticalLine(double dX, int iHorzAxisID, int iVertAxisID) {
    m_aOverlay.push_back(
        std::make_unique<CRSGraphOverlayData>(CRSGraphOverlayData::ceVerticalLine, iHorzAxisID, iVertAxisID));
    m_aOverlay.back()->SetXPos(dX);
    return m_aOverlay.back().get();
}

CRSGraphSurfaceData *CReportGraphData::AddSurface(int iXAxisID, int iYAxisID, int iZAxisID) {
    m_pSurface = std::make_unique<CRSGraphSurfaceData>(iXAxisID, iYAxisID, iZAxisID);
    return m_pSurface.get();
}

CRSGraphLegendData *CReportGraphData::AddLegend(CRSGraphLegendData::EType eType) {
    m_LegendData.SetType(eType);
    // The legend is a member, so each call returns the same address and changes the placement seen
    // through earlier pointers.
    return &m_LegendData;
}

void CReportGraphData::Reset() {
    m_fShowTitle = false;
    m_fUseForwardDrawOrder = false;
    // The text items are emptied rather than recreated, so references from GetTitleData and
    // GetSubTitleData stay valid across a reset, as does the title's font.
    for (auto &pText : m_aTxtBox)
        pText->SetTextData(CUnitsStr());
    m_ulBorderColor = 0;
    m_pSurface.reset();
    m_aOverlay.clear();
    m_aCurve.clear();
    m_aAxisMap.clear();
}

void CReportGraphData::SerializeData(CDataArchive &rAr, const VDataItem &cvDataItems) {
    SerializePlainRecord(rAr, cvDataItems);
}
