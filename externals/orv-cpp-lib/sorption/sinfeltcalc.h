#pragma once
// CSinfeltCalc: the Sinfelt extrapolation of static chemisorption. The primary (total), repeat
// (weak) and difference (strong) isotherms are each extrapolated to zero pressure by a straight
// line through their chosen fit points; the quantity chemisorbed is primary less repeat, with
// the error from the two intercepts' variances. The catalyst figures of each result come from
// the metal table through a CActiveSurfaceCalc.
//
// A primary isotherm with a single fit point takes the points themselves: its own, the repeat's
// first fit point, and the difference's first fit point as the Sinfelt result.
//
// Units: pressures as given (mmHg); quantities in cm³ STP per gram; figures as in
// activesurfacecalc.h. Everything is computed in the constructor; bad data never throws.

#include "num/numlinefit.h"
#include "sorption/activesurfacecalc.h"

#include <cstdint>
#include <utility>
#include <vector>

class CSinfeltCalc {
public:
    enum EResult : int32_t {
        ceSuccess = 0,
        ceErrNoPrimaryIsothermData = 1,
        ceErrToFewPrimaryFitPoints = 2,
        ceWarnZeroTotalPercentageWeight = 3,
        ceWarnNoMetalsInTable = 4,
        ceUninitialized = 5
    };
    enum EType : int32_t { cePrimary = 0, ceRepeat = 1, ceDifference = 2, ceSinfelt = 3 };

    // (pressure, quantity) pairs.
    using CPoints = std::vector<std::pair<double, double>>;
    struct SDataPoints {
        CPoints allPoints;    // the whole isotherm
        CPoints fitPoints;    // those of the zero-pressure extrapolation
        CPoints nonfitPoints; // the rest
    };
    struct SInput {
        std::vector<SMetalInfo> vsMetalInfo;
        SDataPoints sPrimary;
        SDataPoints sRepeat;
        SDataPoints sDifference;
    };

    CSinfeltCalc();
    explicit CSinfeltCalc(const SInput &crInput);

    // The quantity and pressure of a result; 0 for a type outside EType.
    double GetQuantityAds(EType eType) const;
    double GetPressure(EType eType) const;
    // Whether the result exists; false for a type outside EType.
    bool HasQuantityAdsorbed(EType eType) const;
    double GetDispersion(EType eType) const { return m_cMetalCalc.GetDispersion(GetQuantityAds(eType)); }
    double GetSurfaceArea(EType eType) const {
        return m_cMetalCalc.GetSurfaceAreaSample(GetQuantityAds(eType));
    }
    double GetMetalSurfaceArea(EType eType) const {
        return m_cMetalCalc.GetSurfaceAreaMetal(GetQuantityAds(eType));
    }
    double GetVolumeToAreaRatio(EType eType) const {
        return m_cMetalCalc.GetVolumeToAreaRatio(GetQuantityAds(eType));
    }
    // The repeat's line for ceRepeat, the difference's for ceDifference and ceSinfelt, else the
    // primary's.
    const CNumLineFit &GetLineFit(EType eType) const;
    const CActiveSurfaceCalc &GetMetalCalc() const { return m_cMetalCalc; }

    EResult ErrorCode() const { return m_eResult; }
    // Success, or one of the two metal-table warnings, under which the isotherm results stand.
    bool OK() const {
        return m_eResult == ceSuccess || m_eResult == ceWarnZeroTotalPercentageWeight ||
               m_eResult == ceWarnNoMetalsInTable;
    }
    bool IsSinglePoint() const { return m_fSinglePoint; }
    const SDataPoints &GetPrimaryIsotherm() const { return m_sPrimary; }
    const SDataPoints &GetRepeatIsotherm() const { return m_sRepeat; }
    const SDataPoints &GetDifferenceIsotherm() const { return m_sDifference; }
    double GetSinfeltQadsError() const { return m_dSinfeltQadsError; }

private:
    void SinglePoint();
    void SeveralPoints();

    EResult m_eResult = ceUninitialized;
    bool m_fSinglePoint = false;
    SDataPoints m_sPrimary;
    SDataPoints m_sRepeat;
    SDataPoints m_sDifference;
    CNumLineFit m_PrimaryFit;
    CNumLineFit m_RepeatFit;
    CNumLineFit m_DifferenceFit;
    double m_dPrimaryPressure = 0;
    double m_dPrimaryQads = 0;
    double m_dRepeatPressure = 0;
    double m_dRepeatQads = 0;
    double m_dDiffPressure = 0;
    double m_dDiffQads = 0;
    double m_dSinfeltPressure = 0;
    double m_dSinfeltQads = 0;
    double m_dSinfeltQadsError = 0;
    bool m_fRepeatQads = false;
    bool m_fPrimaryQads = false;
    bool m_fDifferenceQads = false;
    bool m_fSinfeltQads = false;
    const CActiveSurfaceCalc m_cMetalCalc;
};
