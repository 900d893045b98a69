#pragma once
// CCalcTPlot: the t-plot of an adsorption isotherm. Every relative pressure becomes a statistical
// thickness through a borrowed thickness curve; a straight line fitted to the quantity adsorbed
// against the thickness over a thickness range gives the micropore volume (intercept) and the
// external surface area (slope), and with a total surface area from the host the micropore area.
// Everything is computed in the constructor; afterwards the object only answers queries. Bad
// input never throws: the state tells.
//
// Units: relative pressure P/P0; quantity adsorbed in cm³/g STP; thickness in ångströms; the
// density conversion factor in cm³ liquid per cm³ STP; micropore volume in cm³/g liquid; areas
// in m²/g.

#include "sorption/thicknessfunction.h"

#include <cstddef>
#include <vector>

class CCalcTPlot {
public:
    enum EResult {
        ceSuccess = 0,
        ceWarnSurfaceAreaZeroOrNegative = 1,
        ceErrNotInitialized = 2,
        ceErrToFew = 3,
        ceErrToFewFit = 4, // fewer than two points in the range, or all of them at one thickness
        ceErrNoThicknessFunction = 5,
        // The fit and the micropore volume stand; the areas, which the factor divides, stay 0.
        ceErrSACorrectionFactorZero = 6,
        // A setting (density factor, total area, correction factor) or a derived value is no
        // finite number: the fit stands, the derived values stay 0.
        ceErrNotFinite = 7,
    };

    struct SInput {
        std::vector<double> vdPress;             // relative pressure of every isotherm point
        std::vector<double> vdQuantAds;          // quantity adsorbed at each point
        double DCF = 0;                          // density conversion factor
        const CThicknessFunction *pEq = nullptr; // not owned: it must outlive the result
        double dThicknessMin = 0;                // the fit's thickness range, both ends included, Å
        double dThicknessMax = 0;
        double dTotalSurfaceArea = 0;   // m²/g, split into external and micropore area
        double dSACorrectionFactor = 1; // divides the external area
    };

    // Everything 0, no curve, no points, ceErrNotInitialized.
    CCalcTPlot();
    // A point takes part only where both input vectors hold it.
    explicit CCalcTPlot(const SInput &rInput);

    double GetDCF() const { return m_cdDCF; }
    double GetSACorrectionFactor() const { return m_cdSACorrectionFactor; }
    double GetTotSurfArea() const { return m_cdTotSurfArea; }
    double GetMinThickness() const { return m_cdMin; }
    double GetMaxThickness() const { return m_cdMax; }
    const CThicknessFunction *GetThicknessFunction() const { return m_cpThickness; }
    double GetFitSlope() const { return m_dSlope; }
    double GetFitSlopeErr() const { return m_dSlopeErr; }
    double GetFitYIntercept() const { return m_dYIntercept; }
    double GetFitYInterceptErr() const { return m_dYInterceptErr; }
    double GetCorrCoef() const { return m_dCorrCoef; }
    double GetMicroPoreVol() const { return m_dMicrPoreVol; }
    double GetMicroPoreVolErr() const { return m_dMicrPoreVolErr; }
    double GetMicroPoreArea() const { return m_dMicrPoreArea; }
    double GetExtSurfArea() const { return m_dExtSurfArea; }
    double GetAreaErr() const { return m_dAreasErr; }
    // The input vectors as given.
    const std::vector<double> &GetPressures() const { return m_vdPress; }
    const std::vector<double> &GetQuantityAds() const { return m_vdQuantAds; }
    // The thickness of each point both input vectors hold, in point order; empty when the curve
    // was unusable or there were fewer than two points. A thickness may be 0, -1 or not finite.
    const std::vector<double> &GetThickness() const { return m_vdThickness; }
    EResult GetErrorState() const { return m_eResult; }

    // ceSuccess or ceWarnSurfaceAreaZeroOrNegative.
    bool OK() const { return m_eResult == ceSuccess || m_eResult == ceWarnSurfaceAreaZeroOrNegative; }
    // ceWarnSurfaceAreaZeroOrNegative.
    bool Warn() const { return m_eResult == ceWarnSurfaceAreaZeroOrNegative; }
    // The micropore volume is positive and the external area below the total surface area.
    bool MicroPoreAreaOK() const;
    bool IsThicknessInRange(double t) const { return m_cdMin <= t && t <= m_cdMax; }
    // Whether point i entered the fit: a finite thickness in the range and a finite quantity of
    // at least 0.
    bool IsFitted(size_t i) const;

private:
    void Calculate();
    // False when the points do not spread along the thickness: no line to fit.
    bool FitLine(const std::vector<double> &vdT, const std::vector<double> &vdQ);
    void DeriveValues();

    double m_dSlope = 0;
    double m_dSlopeErr = 0;
    double m_dYIntercept = 0;
    double m_dYInterceptErr = 0;
    double m_dCorrCoef = 0;
    double m_dMicrPoreVol = 0;
    double m_dMicrPoreVolErr = 0;
    double m_dMicrPoreArea = 0;
    double m_dExtSurfArea = 0;
    double m_dAreasErr = 0;

    const double m_cdMin;
    const double m_cdMax;
    const double m_cdDCF;
    const double m_cdSACorrectionFactor;
    const double m_cdTotSurfArea;

    const CThicknessFunction *m_cpThickness;
    std::vector<double> m_vdPress;
    std::vector<double> m_vdQuantAds;
    std::vector<double> m_vdThickness;
    EResult m_eResult = ceErrNotInitialized;
};
