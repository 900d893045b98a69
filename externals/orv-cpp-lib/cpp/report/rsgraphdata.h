#pragma once
// CReportGraphData: the graph item of a report page: axes by integer id, curves, overlay lines,
// at most one surface, a title and a subtitle, the legend placement, the curves' drawing order,
// the border colour and the units context in which its texts are expanded. It draws nothing: the
// views and the rendering read it. It owns everything it holds; curves and surfaces share their
// data columns with whoever else holds them.

#include "base/cstr.h"
#include "base/unitsstr.h"
#include "report/colorref.h"
#include "report/rsdataitembase.h"
#include "report/rsdataset.h"
#include "report/rsgraphaxisdata.h"
#include "report/rsgraphcurvedata.h"
#include "report/rsgraphlegenddata.h"
#include "report/rsgraphoverlaydata.h"
#include "report/rsgraphsurfacedata.h"
#include "report/rstextdata.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CNumPolynomialExtrap;
class CUnitsContext;

class CReportGraphData : public CReportDataItemBase {
public:
    enum EGraphTextItem { ceGphTitle = 0, ceGphSubTitle = 1, ceGphItemCount = 2 };
    using EAxisType = CRSGraphAxisData::EType;
    using VCurves = std::vector<std::unique_ptr<CRSGraphCurveData>>;
    using VOverlays = std::vector<std::unique_ptr<CRSGraphOverlayData>>;

    // An empty plot with the legend above it; the title text in the graph-title font.
    CReportGraphData();
    ~CReportGraphData() override;

    bool CanExpandView() const override { return true; }

    // Handed to every axis (in id order), every curve, the title and the subtitle; axes and curves
    // added later receive it too. Overlays and the surface take none.
    void SetUnitsContext(std::shared_ptr<CUnitsContext> pContext);
    const std::shared_ptr<CUnitsContext> &GetUnitsContext() const { return m_pUnitContext; }

    // The text items tell their own views.
    void SetTitle(const CUnitsStr &szTitle) { m_aTxtBox[ceGphTitle]->SetTextData(szTitle); }
    void SetSubTitle(const CUnitsStr &szTitle) { m_aTxtBox[ceGphSubTitle]->SetTextData(szTitle); }
    const CReportTextData &GetTitleData() const { return *m_aTxtBox[ceGphTitle]; }
    CReportTextData &GetTitleData() { return *m_aTxtBox[ceGphTitle]; }
    const CReportTextData &GetSubTitleData() const { return *m_aTxtBox[ceGphSubTitle]; }
    CReportTextData &GetSubTitleData() { return *m_aTxtBox[ceGphSubTitle]; }
    // Tells the views only when the value changes.
    void ShowTitle(bool f);
    bool IsTitleShown() const { return m_fShowTitle; }
    void SetBorderColor(COLORREF ulColor) { m_ulBorderColor = ulColor; }
    COLORREF GetBorderColor() const { return m_ulBorderColor; }
    // Curves are drawn first to last from now on; only Reset turns it off.
    void SetForwardDrawOrder() { m_fUseForwardDrawOrder = true; }
    bool IsForwardDrawOrder() const { return m_fUseForwardDrawOrder; }

    // A new axis under iID, replacing (and destroying) one held there, with the graph's context.
    CRSGraphAxisData *AddAxis(EAxisType eType, int iID, const CUnitsStr &szTitle);
    CRSGraphAxisData *AddAxis(EAxisType eType, int iID, const CStr &szTitle);
    bool HasAxis(int iID) const { return m_aAxisMap.count(iID) != 0; }
    // Null for an id that no axis has.
    CRSGraphAxisData *GetAxis(int iID);
    const CRSGraphAxisData *GetAxis(int iID) const;
    const std::map<int, std::unique_ptr<CRSGraphAxisData>> &GetAxes() const { return m_aAxisMap; }
    void MarkInitialScale();

    // Each appends the curve, gives it the graph's context and tells the views.
    //
    // A curve with new empty columns on these axes (a depth column only for an id above 0).
    CRSGraphCurveData *AddCurve(const CUnitsStr &szTitle, int iHorzAxisID, int iVertAxisID, int iDepthAxisID);
    CRSGraphCurveData *AddCurve(const CStr &szTitle, int iHorzAxisID, int iVertAxisID, int iDepthAxisID);
    // A default curve that takes each column given (a null one leaves its slot as it is), the gap
    // indexes and the title.
    CRSGraphCurveData *AddCurve(const CStr &szTitle, PCDataSetColumn pHorz, int iHorzAxisID,
                                PCDataSetColumn pVert, int iVertAxisID, PCDataSetColumn pDepth,
                                int iDepthAxisID, const std::vector<uint64_t> &cvuiGaps);
    int GetNumCurves() const { return static_cast<int>(m_aCurve.size()); }
    // Null for an index outside the list.
    CRSGraphCurveData *GetCurve(int i);
    const CRSGraphCurveData *GetCurve(int i) const;
    const VCurves &GetCurves() const { return m_aCurve; }
    // Every curve with its sub-curves and overlay; the views are not told.
    void DeleteAllCurves() { m_aCurve.clear(); }

    // Overlays are appended, shown, black and solid; the views are not told.
    //
    // A copy of the polynomial.
    CRSGraphOverlayData *AddOverlayPolynomial(const CNumPolynomialExtrap &cPoly, int iHorzAxisID,
                                              int iVertAxisID);
    // The line intercept + slope x, without extrapolation rules.
    CRSGraphOverlayData *AddOverlayLine(double dSlope, double dIntercept, int iHorzAxisID, int iVertAxisID);
    CRSGraphOverlayData *AddOverlayVerticalLine(double dX, int iHorzAxisID, int iVertAxisID);
    const VOverlays &GetOverlays() const { return m_aOverlay; }

    // An empty surface, replacing (and destroying) an earlier one.
    CRSGraphSurfaceData *AddSurface(int iXAxisID, int iYAxisID, int iZAxisID);
    CRSGraphSurfaceData *GetSurface() { return m_pSurface.get(); }
    const CRSGraphSurfaceData *GetSurface() const { return m_pSurface.get(); }

    // Sets the placement; never null.
    CRSGraphLegendData *AddLegend(CRSGraphLegendData::EType eType);
    CRSGraphLegendData &GetLegend() { return m_LegendData; }
    const CRSGraphLegendData &GetLegend() const { return m_LegendData; }

    // Back to an empty plot: title hidden, draw order last to first, both title texts empty (their
    // items tell their views), border black, no surface, overlays, curves or axes. The legend
    // placement, the units context, the frame, the layout and the font slots stay; the graph's
    // views are not told.
    void Reset();

    // A version byte, then the item base record: 61 bytes. Nothing the graph holds is kept.
    void SerializeData(CDataArchive &rAr, const VDataItem &cvDataItems) override;

private:
    bool m_fShowTitle = false;
    bool m_fUseForwardDrawOrder = false;
    COLORREF m_ulBorderColor = 0;
    std::shared_ptr<CUnitsContext> m_pUnitContext;
    std::map<int, std::unique_ptr<CRSGraphAxisData>> m_aAxisMap;
    VCurves m_aCurve;
    VOverlays m_aOverlay;
    std::unique_ptr<CRSGraphSurfaceData> m_pSurface;
    std::array<std::unique_ptr<CReportTextData>, ceGphItemCount> m_aTxtBox;
    CRSGraphLegendData m_LegendData{CRSGraphLegendData::ceAboveHorz};
};
