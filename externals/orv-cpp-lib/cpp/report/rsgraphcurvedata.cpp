/*
 * Holds a graph curve's style, its data columns by axis slot, and a chain of sub-curves in which
 * each curve owns the next. Style setters run down the chain as far as the curves still agree with
 * this one, while visibility reaches the whole chain and its overlays. Data goes into columns held
 * by shared pointers, created on demand when appending. Links can lead back into the chain, so
 * code that walks or destroys it goes by GetSubCurves instead of following links until null.
 */
#include "report/rsgraphcurvedata.h"

#include "base/unitscontext.h"
#include "num/numpolynomial.h"
#include "num/numpolynomialextrap.h"
#include "report/rsdataitembase.h"

#include <algorithm>
#include <cmath>

using namespace NRSGraphCurveData;

namespace {

// The cast turns a negative value into a large one, so a single comparison rejects both ends of
// the range.
bool IsSlot(EAxis eAxis) { return static_cast<unsigned>(eAxis) < ceAxisNum; }

} // namespace

CRSGraphCurveData::CRSGraphCurveData(EType eType, ESymbol eSymbol, ELabelLoc eLabelLoc, EInterp eInterp,
                                     COLORREF uiColor, int iPenStyle, CStr szTitle)
    : m_TitleText(std::move(szTitle)), m_eType(eType), m_eSymbol(eSymbol), m_eInterp(eInterp),
      m_ulPenColor(uiColor), m_ulBrushColor(uiColor), m_iPenStyle(iPenStyle), m_eLabelLoc(eLabelLoc) {}

CRSGraphCurveData::CRSGraphCurveData()
    : CRSGraphCurveData(ceCurve, ceSymPlus, ceCenter, ceAkimaSpline, 0, 0, "") {}

// Horizontal and vertical columns are made at once; a depth column only for an axis ID above 0, so
// a curve without one leaves that slot unused.
CRSGraphCurveData::CRSGraphCurveData(const CUnitsStr &szTitle, int iXAxisID, int iYAxisID, int iZAxisID)
    : CRSGraphCurveData() {
    m_TitleText = szTitle;
    SetHorzDataSet(CDataSetColumn::Create(), iXAxisID);
    SetVertDataSet(CDataSetColumn::Create(), iYAxisID);
    if (iZAxisID > 0)
        SetDepthDataSet(CDataSetColumn::Create(), iZAxisID);
}

// Left to the members' own destructors, a link leading back into the chain would delete a curve
// twice.
CRSGraphCurveData::~CRSGraphCurveData() { RemoveSubCurves(); }

CStr CRSGraphCurveData::GetTitleText() const {
    return (m_pContext ? m_pContext : CUnitsContext::GetDefault())->ConvertString(m_TitleText);
}

// Applies fnSet to this curve and to the unbroken run of sub-curves below it with the same value
// in pmCompared. With thicknesses 1, 1, 2, 1, setting 3 gives 3, 3, 2, 1: the curve with 2 ends
// the run, and the last one keeps its 1 although it matches.
template <typename T, typename FnSet>
void CRSGraphCurveData::PassDownChain(T CRSGraphCurveData::*pmCompared, FnSet fnSet) {
    // The run is collected before anything is set; changing curves on the way would compare the
    // next one with the new value and stop too early.
    std::vector<CRSGraphCurveData *> vpChanged{this};
    for (CRSGraphCurveData *p : GetSubCurves()) {
        if (!(p->*pmCompared == vpChanged.back()->*pmCompared))
            break;
        vpChanged.push_back(p);
    }
    for (CRSGraphCurveData *p : vpChanged)
        fnSet(*p);
}

template <typename T> void CRSGraphCurveData::SetDownChain(T CRSGraphCurveData::*pmMember, T tValue) {
    PassDownChain(pmMember, [pmMember, &tValue](CRSGraphCurveData &c) { c.*pmMember = tValue; });
}

void CRSGraphCurveData::SetType(EType eType) { SetDownChain(&CRSGraphCurveData::m_eType, eType); }

// Only the symbol decides how far the change reaches; the hollow flag is overwritten along the
// way, even where it differed.
void CRSGraphCurveData::SetSymbol(ESymbol eSymbol, bool fHollow) {
    PassDownChain(&CRSGraphCurveData::m_eSymbol, [eSymbol, fHollow](CRSGraphCurveData &c) {
        c.m_eSymbol = eSymbol;
        c.m_fHollowSymbol = fHollow;
    });
}

void CRSGraphCurveData::SetInterp(EInterp eInterp) { SetDownChain(&CRSGraphCurveData::m_eInterp, eInterp); }

void CRSGraphCurveData::SetPenColor(COLORREF ulColor) {
    SetDownChain(&CRSGraphCurveData::m_ulPenColor, ulColor);
}

void CRSGraphCurveData::SetPenStyle(int iStyle) { SetDownChain(&CRSGraphCurveData::m_iPenStyle, iStyle); }

void CRSGraphCurveData::SetBrushColor(COLORREF ulColor) {
    SetDownChain(&CRSGraphCurveData::m_ulBrushColor, ulColor);
}

void CRSGraphCurveData::SetBrushType(int iType) { SetDownChain(&CRSGraphCurveData::m_iBrushType, iType); }

void CRSGraphCurveData::SetThickness(int iThickness) {
    SetDownChain(&CRSGraphCurveData::m_iThickness, iThickness);
}

void CRSGraphCurveData::SetDefThickness(bool f) { SetDownChain(&CRSGraphCurveData::m_fDefThickness, f); }

// Unlike the style setters, this compares nothing: sub-curves hidden or shown on their own are
// overwritten too.
void CRSGraphCurveData::SetShow(bool f) {
    std::vector<CRSGraphCurveData *> vpChain = GetSubCurves();
    vpChain.insert(vpChain.begin(), this);
    for (CRSGraphCurveData *p : vpChain) {
        p->m_fShow = f;
        if (p->m_pOverlay)
            p->m_pOverlay->SetShow(f);
    }
}

// Each setter called here measures its own run down the chain, so a sub-curve may take the new
// colour and yet keep its own symbol or type.
void CRSGraphCurveData::SetProperties(EType eType, uint16_t uiMainIndex, uint16_t uiSubIndex) {
    SetSymbol(SymbolPalette(uiMainIndex), false);
    COLORREF ulColor = ColorPalette(uiMainIndex);
    if (uiSubIndex != 0) {
        // 0.5 - 0.1 n in single precision, one rounding: sub-curves fade toward grey, to a floor.
        const float flFactor = std::fmaf(-0.1f, static_cast<float>(uiSubIndex), 0.5f);
        ulColor = SaturateColor(ulColor, std::max(flFactor, 0.1f));
    }
    SetPenColor(ulColor);
    SetBrushColor(ulColor);
    SetType(eType);
    SetPenStyle(0);
    SetShow();
}

// Assigns the fields directly, so sub-curves are not touched. Title, data, visibility, label
// location and the hollow flag are not copied.
void CRSGraphCurveData::CopyStyle(const CRSGraphCurveData *pCurve) {
    if (!pCurve || pCurve == this)
        return;
    m_eType = pCurve->m_eType;
    m_eSymbol = pCurve->m_eSymbol;
    m_eInterp = pCurve->m_eInterp;
    m_ulPenColor = pCurve->m_ulPenColor;
    m_ulBrushColor = pCurve->m_ulBrushColor;
    m_iBrushType = pCurve->m_iBrushType;
    m_iPenStyle = pCurve->m_iPenStyle;
    m_fDefThickness = pCurve->m_fDefThickness;
    m_iThickness = pCurve->m_iThickness;
}

// A null column only marks the slot unused: the old column and axis ID stay, and GetDataSet still
// returns that column. Callers must ask IsUsed to know whether the slot counts.
void CRSGraphCurveData::SetDataSet(EAxis eAxis, PCDataSetColumn pDataSet, int iAxisID) {
    if (!IsSlot(eAxis))
        return;
    if (!pDataSet) {
        m_abAxisUsed[eAxis] = false;
        return;
    }
    m_pacDataSet[eAxis] = std::move(pDataSet);
    m_aiAxisID[eAxis] = iAxisID;
    m_abAxisUsed[eAxis] = true;
}

void CRSGraphCurveData::SetHorzDataSet(PCDataSetColumn pDataSet, int iAxisID) {
    SetDataSet(ceHorz, std::move(pDataSet), iAxisID);
}

void CRSGraphCurveData::SetVertDataSet(PCDataSetColumn pDataSet, int iAxisID) {
    SetDataSet(ceVert, std::move(pDataSet), iAxisID);
}

void CRSGraphCurveData::SetDepthDataSet(PCDataSetColumn pDataSet, int iAxisID) {
    SetDataSet(ceDepth, std::move(pDataSet), iAxisID);
}

void CRSGraphCurveData::SetLabelDataSet(PCDataSetColumn pDataSet) {
    SetDataSet(ceLabel, std::move(pDataSet), 0);
}

// Goes through SetDataSet, so an existing column is marked used again, while without a column the
// new ID is not stored.
void CRSGraphCurveData::SetVertDataSetAxisID(int iAxisID) {
    SetDataSet(ceVert, m_pacDataSet[ceVert], iAxisID);
}

PCDataSetColumn CRSGraphCurveData::GetDataSet(EAxis eAxis) {
    return IsSlot(eAxis) ? m_pacDataSet[eAxis] : nullptr;
}

std::shared_ptr<const CDataSetColumn> CRSGraphCurveData::GetDataSet(EAxis eAxis) const {
    return IsSlot(eAxis) ? m_pacDataSet[eAxis] : nullptr;
}

int CRSGraphCurveData::GetAxisID(EAxis eAxis) const { return IsSlot(eAxis) ? m_aiAxisID[eAxis] : 0; }

bool CRSGraphCurveData::IsUsed(EAxis eAxis) const { return IsSlot(eAxis) && m_abAxisUsed[eAxis]; }

// The slot must be valid, as it is not checked here. A new column takes the axis ID already stored
// for the slot.
CDataSetColumn &CRSGraphCurveData::Column(EAxis eAxis) {
    if (!m_pacDataSet[eAxis])
        SetDataSet(eAxis, CDataSetColumn::Create(), m_aiAxisID[eAxis]);
    return *m_pacDataSet[eAxis];
}

// Both columns grow by one value, which keeps points paired. The columns may be shared, and then
// other holders see the new point too.
void CRSGraphCurveData::AppendData(double dX, double dY) {
    Column(ceHorz).GetFloatList().push_back(dX);
    Column(ceVert).GetFloatList().push_back(dY);
}

void CRSGraphCurveData::AppendData(double dX, double dY, const CUnitsStr &szLabel) {
    AppendData(dX, dY);
    if (!m_pacDataSet[ceLabel])
        SetDataSet(ceLabel, CDataSetColumn::Create(), 0);
    m_pacDataSet[ceLabel]->AppendItem(szLabel);
}

// The shorter vector sets the count: 5 x values with 3 y values pass 3 points.
void CRSGraphCurveData::SetData(const CNumVector<double> &adX, const CNumVector<double> &adY) {
    SetData(adX.Data(), adY.Data(), std::min(adX.Dim(), adY.Dim()));
}

// The types are spelled out because a null pointer gives the template nothing to deduce them from.
void CRSGraphCurveData::ClearData() { SetData<double, double>(nullptr, nullptr, 0); }

// Only the horizontal column is examined, and the first curve with items in it settles the answer.
bool CRSGraphCurveData::IsDataSetEmpty(bool fCheckSubCurves) const {
    std::vector<const CRSGraphCurveData *> vpCurves{this};
    if (fCheckSubCurves) {
        const std::vector<const CRSGraphCurveData *> vpBelow = GetSubCurves();
        vpCurves.insert(vpCurves.end(), vpBelow.begin(), vpBelow.end());
    }
    for (const CRSGraphCurveData *p : vpCurves) {
        const PCDataSetColumn &pHorz = p->m_pacDataSet[ceHorz];
        if (!pHorz || pHorz->GetItemCount() != 0)
            return false;
    }
    return true;
}

// The list runs from the nearest sub-curve to the last and leaves out this curve, so callers that
// need it add it themselves.
std::vector<CRSGraphCurveData *> CRSGraphCurveData::GetSubCurves() {
    return FollowLayoutLinks(this, [](CRSGraphCurveData *p) { return p->m_pNextSubCurve.get(); });
}

std::vector<const CRSGraphCurveData *> CRSGraphCurveData::GetSubCurves() const {
    return FollowLayoutLinks(this, [](const CRSGraphCurveData *p) { return p->m_pNextSubCurve.get(); });
}

// Takes ownership of pCurve. With A and B in the chain, adding C gives A, B, C in forward order
// and C, A, B otherwise. In forward order C keeps sub-curves of its own, which follow it.
void CRSGraphCurveData::AddSubCurve(std::unique_ptr<CRSGraphCurveData> pCurve) {
    if (!pCurve)
        return;
    pCurve->SetShow(m_fShow);
    if (m_fForwardSubCurveDrawOrder) {
        const std::vector<CRSGraphCurveData *> vpChain = GetSubCurves();
        CRSGraphCurveData *pLast = vpChain.empty() ? this : vpChain.back();
        // A link out of the last curve leads back into the chain, whose curves all have an owner
        // earlier in it: let go of it without destroying anything.
        static_cast<void>(pLast->m_pNextSubCurve.release());
        pLast->m_pNextSubCurve = std::move(pCurve);
    } else {
        // The new curve's single link is needed for the existing chain, so sub-curves it brought
        // along are destroyed first.
        pCurve->RemoveSubCurves();
        // The existing chain must move behind the new curve before the next line; assigning over
        // the link while it still owned the chain would destroy it.
        pCurve->m_pNextSubCurve = std::move(m_pNextSubCurve);
        m_pNextSubCurve = std::move(pCurve);
    }
}

// The new curve shares this one's axis IDs and style but gets empty columns of its own. The chain
// owns it, so the returned pointer is valid only until the curve is removed.
CRSGraphCurveData *CRSGraphCurveData::AddSubCurve(const CUnitsStr &szTitle) {
    auto pCurve =
        std::make_unique<CRSGraphCurveData>(szTitle, GetHorzAxisID(), GetVertAxisID(), GetDepthAxisID());
    CRSGraphCurveData *pNew = pCurve.get();
    AddSubCurve(std::move(pCurve));
    pNew->CopyStyle(this);
    return pNew;
}

void CRSGraphCurveData::RemoveSubCurves() {
    // Each curve of the chain is taken from the link that owns it; a link left on the last one
    // leads back into the chain, to a curve owned already. Then the deepest goes first.
    const size_t uiCurves = GetSubCurves().size();
    std::vector<std::unique_ptr<CRSGraphCurveData>> vpOwned;
    std::unique_ptr<CRSGraphCurveData> *pLink = &m_pNextSubCurve;
    for (size_t i = 0; i < uiCurves; ++i) {
        vpOwned.push_back(std::move(*pLink));
        // The link lies inside the curve, not inside the vector, so it stays valid when the vector
        // grows.
        pLink = &vpOwned.back()->m_pNextSubCurve;
    }
    static_cast<void>(pLink->release());
    // By now no curve owns another, so each destructor finds an empty chain and destruction does
    // not nest, however long the chain was.
    while (!vpOwned.empty())
        vpOwned.pop_back();
}

// Replaces any earlier overlay, which leaves pointers returned for it dangling. Pen colour and
// style are taken as they are now; later changes to the curve's pen do not reach the line.
CRSGraphOverlayData *CRSGraphCurveData::AddOverlayLine(double dSlope, double dYInt) {
    m_pOverlay = std::make_unique<CRSGraphOverlayData>(CRSGraphOverlayData::cePolynomial, GetHorzAxisID(),
                                                       GetVertAxisID());
    // The constant term comes first: slope 2 and intercept 1 give 1 + 2x.
    m_pOverlay->SetPolynomial(CNumPolynomialExtrap(CNumPolynomial(dYInt, dSlope)));
    m_pOverlay->SetPenColor(m_ulPenColor);
    m_pOverlay->SetPenStyle(m_iPenStyle);
    // The line starts visible even on a hidden curve; the next SetShow brings both into step.
    m_pOverlay->SetShow(true);
    return m_pOverlay.get();
}
