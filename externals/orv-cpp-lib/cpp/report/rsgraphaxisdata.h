#pragma once
// CRSGraphAxisData: one axis of a graph: its position, title, display units and scale. Curves,
// overlays and scale limits hold internal values; the axis alone turns them into displayed values
// and back. While the inverter is active (its unit selection on the chosen choice) the axis shows
// the mirror value minus the internal value, so its lower and upper ends swap.

#include "base/cstr.h"
#include "base/units.h"
#include "base/unitsstr.h"
#include "report/colorref.h"

#include <memory>

class CUnitsContext;
class CUnitSelection;

class CRSGraphAxisData {
public:
    enum EType { ceBottom = 0, ceTop = 1, ceLeft = 2, ceRight = 3, ceDepthLeft = 4, ceDepthRight = 5 };

    // A whole scale at once.
    struct SSetup {
        bool fIsLinear;
        bool fMinAuto;
        bool fMaxAuto;
        double dMinValue;
        double dMaxValue;
        bool fScaleInverted;
    };

    CRSGraphAxisData(EType eType, int iID) : m_eType(eType), m_uiID(iID) {}

    int GetID() const { return m_uiID; }
    EType GetType() const { return m_eType; }
    void SetShow(bool f) { m_fShow = f; }
    bool IsShown() const { return m_fShow; }
    void SetTitleText(const CUnitsStr &szTitle) { m_TitleText = szTitle; }
    // The title as stored, before expansion.
    const CUnitsStr &GetTitle() const { return m_TitleText; }
    void SetTitleColor(COLORREF ulColor) { m_ulTitleColor = ulColor; }
    COLORREF GetTitleColor() const { return m_ulTitleColor; }
    void SetScaleColor(COLORREF ulColor) { m_ulScaleColor = ulColor; }
    COLORREF GetScaleColor() const { return m_ulScaleColor; }
    void SetAllowGrid(bool f) { m_fAllowGrid = f; }
    bool GetAllowGrid() const { return m_fAllowGrid; }

    // Tenths of a degree: 900 on the left, 2700 on the right, 0 elsewhere.
    int GetTitleOrientation() const;
    // The title expanded by the axis's units context (the default context without one); with
    // fAddUnits and a non-empty units label, followed by " (label)".
    CStr GetTitleText(bool fAddUnits) const;

    void SetUnits(const CUnits &cUnits) { m_Units = cUnits; }
    const CUnits &GetUnits() const { return m_Units; }
    void SetUnitsContext(std::shared_ptr<CUnitsContext> pContext) { m_pUnitContext = std::move(pContext); }
    // Mirrors the values (shows dInvertValue - x) while pSel's current choice is iChoice; a null
    // selection turns mirroring off.
    void SetInverter(std::shared_ptr<CUnitSelection> pSel, int iChoice, double dInvertValue);
    bool IsInverterActive() const;
    // Internal to displayed: mirrored first when the inverter is active, then through the units.
    double DisplayValue(double dInternal) const;
    // The exact inverse of DisplayValue under the current unit choices.
    double ConvertToInternal(double dDisplay) const;
    // An inverter is set, or the units are not the default units.
    bool HasUnitsConversion() const;

    bool IsLinear() const { return m_fIsLinear; }
    bool IsLogarithmic() const { return !m_fIsLinear; }
    void SetLinear() { m_fIsLinear = true; }
    void SetLogarithmic() { m_fIsLinear = false; }
    bool AllowLogAxis() const { return m_fAllowLogAxis; }
    void SetAllowLogAxis(bool f) { m_fAllowLogAxis = f; }

    bool IsMinAutoscale() const { return m_fMinAuto; }
    bool IsMaxAutoscale() const { return m_fMaxAuto; }
    void SetMinAutoscale(bool f) { m_fMinAuto = f; }
    void SetMaxAutoscale(bool f) { m_fMaxAuto = f; }
    void SetAutoscale(bool fMin, bool fMax) {
        m_fMinAuto = fMin;
        m_fMaxAuto = fMax;
    }

    // Limits in internal units, stored as given.
    void SetMinScale(double d) { m_dMinValue = d; }
    void SetMaxScale(double d) { m_dMaxValue = d; }
    void SetScale(double dMin, double dMax) {
        m_dMinValue = dMin;
        m_dMaxValue = dMax;
    }
    // Limits in displayed units: the lower and the upper end of the scale as shown.
    double GetMinScale() const;
    double GetMaxScale() const;
    // Limits given in displayed units, stored in internal units.
    void SetDisplayMinMaxScale(double dMin, double dMax);

    void SetMinSeparation(double d) { m_dMinSeparation = d; }
    double GetMinSeparation() const { return m_dMinSeparation; }
    void SetScaleInverted(bool f) { m_fScaleInverted = f; }
    bool IsScaleInverted() const { return m_fScaleInverted; }

    void Setup(const SSetup &cSetup);
    // The same without the inverted flag, which stays.
    void Setup(bool fLinear, bool fAutoScaleMin, bool fAutoScaleMax, double dMin, double dMax);

    // The range of the plotted data, stored in internal units as given.
    void SetDataRange(double dMin, double dMax) {
        m_dDataMin = dMin;
        m_dDataMax = dMax;
    }
    // The range in displayed units, lower end first.
    double GetDataMin() const;
    double GetDataMax() const;

    // Remembers both limits and both autoscale flags; ReloadInitial brings them back, and does
    // nothing before the first MarkInitial.
    void MarkInitial();
    void ReloadInitial();

private:
    const EType m_eType;
    const int m_uiID;
    CUnitsStr m_TitleText;
    COLORREF m_ulTitleColor = 0;
    std::shared_ptr<CUnitsContext> m_pUnitContext;
    CUnits m_Units;
    std::shared_ptr<CUnitSelection> m_pInvertUnitSel;
    int m_iSelForInvert = 0;
    double m_dInvertValue = 0;
    bool m_fIsLinear = true;
    bool m_fAllowLogAxis = true;
    bool m_fMinAuto = true;
    bool m_fMaxAuto = true;
    double m_dMinValue = 0.1;
    double m_dMaxValue = 1.0;
    double m_dMinSeparation = 0;
    bool m_fScaleInverted = false;
    bool m_fAllowGrid = true;
    COLORREF m_ulScaleColor = 0;
    bool m_fInitialMarked = false;
    double m_dInitMinValue = 0;
    double m_dInitMaxValue = 0;
    bool m_fInitMinAuto = false;
    bool m_fInitMaxAuto = false;
    bool m_fShow = true;
    double m_dDataMin = 0.1;
    double m_dDataMax = 1.0;
};
