#pragma once
// CRSGraphCurveData: one data series of a graph: its point data in shared data columns, its
// drawing style, its legend title, the ids of the graph axes it is plotted against, a chain of
// sub-curves drawn with it and an optional straight overlay line of its own.
//
// Each curve owns its next sub-curve and its overlay. Every walk along the chain (style passed
// down, show and hide, appending, the emptiness test, destruction) ends before a curve met
// already, so a chain that loops back cannot hang it; a loop's back link is never the owner that
// destroys its curve.

#include "base/cstr.h"
#include "base/unitsstr.h"
#include "num/numvector.h"
#include "report/colorref.h"
#include "report/rsdataset.h"
#include "report/rsgraphcurvetypes.h"
#include "report/rsgraphoverlaydata.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CUnitsContext;

class CRSGraphCurveData {
public:
    using EType = NRSGraphCurveData::EType;
    using ESymbol = NRSGraphCurveData::ESymbol;
    using EInterp = NRSGraphCurveData::EInterp;
    using ELabelLoc = NRSGraphCurveData::ELabelLoc;
    using EAxis = NRSGraphCurveData::EAxis;

    CRSGraphCurveData(EType eType, ESymbol eSymbol, ELabelLoc eLabelLoc, EInterp eInterp, COLORREF uiColor,
                      int iPenStyle, CStr szTitle);
    // A curve, plus symbol, centred labels, Akima spline, black, solid, untitled; no data columns.
    CRSGraphCurveData();
    // The default curve with this title and new empty columns: horizontal on iXAxisID, vertical
    // on iYAxisID, and depth on iZAxisID only when iZAxisID is above 0.
    CRSGraphCurveData(const CUnitsStr &szTitle, int iXAxisID, int iYAxisID, int iZAxisID);
    ~CRSGraphCurveData();
    CRSGraphCurveData(const CRSGraphCurveData &) = delete;
    CRSGraphCurveData &operator=(const CRSGraphCurveData &) = delete;

    // The title expanded by the curve's units context, or by the default one without it.
    CStr GetTitleText() const;
    const CUnitsStr &GetTitle() const { return m_TitleText; }
    void SetTitleText(const CUnitsStr &szTitle) { m_TitleText = szTitle; }
    void SetTitleText(const CStr &szTitle) { m_TitleText = CUnitsStr(szTitle); }
    // This curve's only: sub-curves keep their own.
    void SetUnitsContext(std::shared_ptr<CUnitsContext> pContext) { m_pContext = std::move(pContext); }
    const std::shared_ptr<CUnitsContext> &GetUnitsContext() const { return m_pContext; }

    EType GetType() const { return m_eType; }
    ESymbol GetSymbol() const { return m_eSymbol; }
    bool GetSymbolHollow() const { return m_fHollowSymbol; }
    EInterp GetInterp() const { return m_eInterp; }
    bool IsShown() const { return m_fShow; }
    COLORREF GetPenColor() const { return m_ulPenColor; }
    int GetPenStyle() const { return m_iPenStyle; }
    COLORREF GetBrushColor() const { return m_ulBrushColor; }
    int GetBrushType() const { return m_iBrushType; }
    bool GetDefThickness() const { return m_fDefThickness; }
    int GetThickness() const { return m_iThickness; }
    ELabelLoc GetLabelLocation() const { return m_eLabelLoc; }
    COLORREF GetLabelColor() const { return m_ulLabelColor; }
    bool IsIncludeInExport() const { return m_fIncludeInExport; }
    bool IsForwardSubCurveDrawOrder() const { return m_fForwardSubCurveDrawOrder; }

    // Style setters that pass the change down the chain: to the next sub-curve while its value
    // equals the old value of the curve above it. SetSymbol compares the symbol alone and sets
    // symbol and hollow flag together.
    void SetType(EType eType);
    void SetSymbol(ESymbol eSymbol, bool fHollow);
    void SetInterp(EInterp eInterp);
    void SetPenColor(COLORREF ulColor);
    void SetPenStyle(int iStyle);
    void SetBrushColor(COLORREF ulColor);
    void SetBrushType(int iType);
    void SetThickness(int iThickness);
    void SetDefThickness(bool f);

    // This curve, every curve of its chain and the overlay of each.
    void SetShow(bool f);
    void SetShow() { SetShow(true); }
    void SetHide() { SetShow(false); }

    void SetLabelLocation(ELabelLoc eLoc) { m_eLabelLoc = eLoc; }
    void SetLabelColor(COLORREF ulColor) { m_ulLabelColor = ulColor; }
    void IncludeInExport(bool f) { m_fIncludeInExport = f; }
    // New sub-curves go to the end of the chain (true) or to its front (false).
    void SetForwardSubCurveDrawOrder(bool f) { m_fForwardSubCurveDrawOrder = f; }

    // Symbol and colour of palette entry uiMainIndex, faded toward grey for a sub-index above 0;
    // then type, solid pen, shown; all passed down the chain.
    void SetProperties(EType eType, uint16_t uiMainIndex, uint16_t uiSubIndex);
    // Type, symbol, interpolation, pen and brush colours, brush type, pen style and thickness of
    // pCurve; the hollow and show flags and the label location and colour stay. This curve only.
    void CopyStyle(const CRSGraphCurveData *pCurve);

    // A slot beyond ceFillFlag is ignored. A null column only marks the slot unused, keeping its
    // column and axis id; otherwise the slot takes both and is marked used.
    void SetDataSet(EAxis eAxis, PCDataSetColumn pDataSet, int iAxisID);
    void SetHorzDataSet(PCDataSetColumn pDataSet, int iAxisID);
    void SetVertDataSet(PCDataSetColumn pDataSet, int iAxisID);
    void SetDepthDataSet(PCDataSetColumn pDataSet, int iAxisID);
    void SetLabelDataSet(PCDataSetColumn pDataSet);
    // SetDataSet on the vertical slot with its present column: without one, only marks it unused.
    void SetVertDataSetAxisID(int iAxisID);

    // The slot's column; null for a slot without one or beyond ceFillFlag.
    PCDataSetColumn GetDataSet(EAxis eAxis);
    std::shared_ptr<const CDataSetColumn> GetDataSet(EAxis eAxis) const;
    PCDataSetColumn GetHorzDataSet() { return GetDataSet(NRSGraphCurveData::ceHorz); }
    std::shared_ptr<const CDataSetColumn> GetHorzDataSet() const {
        return GetDataSet(NRSGraphCurveData::ceHorz);
    }
    PCDataSetColumn GetVertDataSet() { return GetDataSet(NRSGraphCurveData::ceVert); }
    std::shared_ptr<const CDataSetColumn> GetVertDataSet() const {
        return GetDataSet(NRSGraphCurveData::ceVert);
    }
    PCDataSetColumn GetDepthDataSet() { return GetDataSet(NRSGraphCurveData::ceDepth); }
    std::shared_ptr<const CDataSetColumn> GetDepthDataSet() const {
        return GetDataSet(NRSGraphCurveData::ceDepth);
    }
    PCDataSetColumn GetLabelDataSet() { return GetDataSet(NRSGraphCurveData::ceLabel); }
    std::shared_ptr<const CDataSetColumn> GetLabelDataSet() const {
        return GetDataSet(NRSGraphCurveData::ceLabel);
    }
    // 0 and false for a slot beyond ceFillFlag.
    int GetAxisID(EAxis eAxis) const;
    int GetHorzAxisID() const { return GetAxisID(NRSGraphCurveData::ceHorz); }
    int GetVertAxisID() const { return GetAxisID(NRSGraphCurveData::ceVert); }
    int GetDepthAxisID() const { return GetAxisID(NRSGraphCurveData::ceDepth); }
    bool IsUsed(EAxis eAxis) const;

    // Indexes of points at which the drawn line is interrupted.
    void SetGapIndexes(const std::vector<uint64_t> &cvuiGaps) { m_vuiGapIdx = cvuiGaps; }
    const std::vector<uint64_t> &GetGapIndexes() const { return m_vuiGapIdx; }

    // Point data. A curve without a horizontal or vertical column is given a new empty one on
    // the slot's present axis id first, so no point is dropped.
    //
    // Makes both columns number columns (nothing cleared) and appends dX and dY.
    void AppendData(double dX, double dY);
    // The same, then appends szLabel to the label column, made on axis id 0 when the slot has none.
    void AppendData(double dX, double dY, const CUnitsStr &szLabel);
    // Both columns become number columns holding the first uCount values of adX and adY; a null
    // array counts as none, so both columns come out empty. Labels and gap indexes stay.
    template <typename TX, typename TY> void SetData(const TX *adX, const TY *adY, size_t uCount) {
        if (!adX || !adY)
            uCount = 0;
        Column(NRSGraphCurveData::ceHorz).FillData(adX, uCount);
        Column(NRSGraphCurveData::ceVert).FillData(adY, uCount);
    }
    // The first n pairs, n being the shorter length.
    void SetData(const CNumVector<double> &adX, const CNumVector<double> &adY);
    void ClearData();
    // The horizontal column holds no items: of this curve alone, or with fCheckSubCurves of every
    // curve of the chain. False as soon as a curve met has no horizontal column.
    bool IsDataSetEmpty(bool fCheckSubCurves) const;

    // Gives pCurve this curve's show state (through its own chain), then puts it with its chain at
    // the end of this curve's chain; in reverse order it goes first instead, its own former chain
    // destroyed and replaced by this curve's present chain.
    void AddSubCurve(std::unique_ptr<CRSGraphCurveData> pCurve);
    // A new sub-curve with this title on this curve's axes (with new empty columns), added as
    // above, with this curve's style; owned by the chain.
    CRSGraphCurveData *AddSubCurve(const CUnitsStr &szTitle);
    CRSGraphCurveData *GetSubCurve() { return m_pNextSubCurve.get(); }
    const CRSGraphCurveData *GetSubCurve() const { return m_pNextSubCurve.get(); }
    // The curves below this one, nearest first, ending before a curve met already.
    std::vector<CRSGraphCurveData *> GetSubCurves();
    std::vector<const CRSGraphCurveData *> GetSubCurves() const;
    // Destroys the whole chain below this curve, deepest first.
    void RemoveSubCurves();

    // Replaces the curve's overlay by the line dYInt + dSlope x on the curve's axes, in the curve's
    // pen colour and style, shown.
    CRSGraphOverlayData *AddOverlayLine(double dSlope, double dYInt);
    CRSGraphOverlayData *GetOverlay() { return m_pOverlay.get(); }
    const CRSGraphOverlayData *GetOverlay() const { return m_pOverlay.get(); }

private:
    // Sets a style attribute on this curve and on the curves below it while each had the value
    // of the one above: pmCompared names the attribute compared, fnSet sets the new value.
    template <typename T, typename FnSet> void PassDownChain(T CRSGraphCurveData::*pmCompared, FnSet fnSet);
    template <typename T> void SetDownChain(T CRSGraphCurveData::*pmMember, T tValue);
    // The slot's column, made empty on the slot's axis id when there is none.
    CDataSetColumn &Column(EAxis eAxis);

    std::shared_ptr<CUnitsContext> m_pContext;
    bool m_fIncludeInExport = true;
    CUnitsStr m_TitleText;
    EType m_eType;
    ESymbol m_eSymbol;
    bool m_fHollowSymbol = false;
    EInterp m_eInterp;
    bool m_fShow = true;
    COLORREF m_ulPenColor;
    COLORREF m_ulBrushColor;
    int m_iBrushType = -1;
    int m_iPenStyle;
    bool m_fDefThickness = true;
    int m_iThickness = 1;
    ELabelLoc m_eLabelLoc;
    COLORREF m_ulLabelColor = 0;
    std::array<bool, NRSGraphCurveData::ceAxisNum> m_abAxisUsed{};
    std::array<int, NRSGraphCurveData::ceAxisNum> m_aiAxisID{};
    std::array<PCDataSetColumn, NRSGraphCurveData::ceAxisNum> m_pacDataSet;
    std::vector<uint64_t> m_vuiGapIdx;
    std::unique_ptr<CRSGraphCurveData> m_pNextSubCurve;
    std::unique_ptr<CRSGraphOverlayData> m_pOverlay;
    bool m_fForwardSubCurveDrawOrder = true;
};
