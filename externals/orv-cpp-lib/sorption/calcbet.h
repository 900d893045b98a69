#pragma once
// CCalcBET: the BET surface area of a sample from the points of an adsorption isotherm. The
// host flags the points that take part and those of the fit range; the constructor fits a line
// to the BET transform of the fit range and derives the surface area, the BET constant C, the
// monolayer quantity and their uncertainties, and evaluates the fitted isotherm at every point.
// Afterwards the object only answers queries. Bad input never throws: the state tells.
//
// Units: relative pressure P/P0; quantity adsorbed in cm³/g STP; cross-section in nm²;
// surface area in m²/g; the monolayer quantity in the unit of the quantity adsorbed.

#include "base/errorstate.h"
#include "num/numvector.h"

#include <cstdint>

// The codes of a CCalcBET state.
enum EBETError : uint16_t {
    ceBETErr_toofew = 0,          // fewer than two fit-range points
    ceBETErr_Yintzero = 1,        // no line: the fit-range points share one P/P0, or the intercept is 0
    ceBETWarn_RelPressEqual1 = 2, // a taking-part point at P/P0 >= 1 was left out (debug severity)
    ceBETErr_SumZero = 3,         // slope + intercept is exactly 0
    ceBETErr_NotFinite = 4,       // the surface area, C or the monolayer quantity is no finite number
    ceBETErr_Negative = 5,        // the surface area or the monolayer quantity is negative (debug severity)
};

class CCalcBET {
public:
    struct SInput {
        CNumVector<double> vdPress;       // relative pressure of every isotherm point
        CNumVector<double> vdVolAds;      // quantity adsorbed at each point
        CNumVector<short> vfBETPointType; // flags of each point: 2 takes part, 4 lies in the fit range
        double dCSA = 0;                  // molecular cross-sectional area, nm²
    };

    // Cross-section 1, no points, state (ceErrError, ceBETErr_toofew).
    CCalcBET();
    // A point is taken only where all three input vectors hold it, and only when its pressure
    // and quantity are finite numbers; the model still has one value per pressure.
    explicit CCalcBET(const SInput &rInput);

    // The fit range, the taking-part points outside it, and all input points.
    const CNumVector<double> &GetVectorPress() const { return m_vdPress; }
    const CNumVector<double> &GetVectorVols() const { return m_vdVols; }
    const CNumVector<double> &GetVectorPressNonFit() const { return m_vdPressNonFit; }
    const CNumVector<double> &GetVectorVolsNonFit() const { return m_vdVolsNonFit; }
    const CNumVector<double> &GetVectorPressAll() const { return m_vdPressAll; }
    const CNumVector<double> &GetVectorVolsAll() const { return m_vdVolsAll; }
    // The fitted isotherm at every input pressure (0 at one that is no finite number).
    const CNumVector<double> &GetVectorModel() const { return m_vdModel; }
    const CNumVector<double> &GetVectorTransform() const { return m_vdTransform; }
    const CNumVector<double> &GetVectorTransformNonFit() const { return m_vdTransformNonFit; }
    const CNumVector<double> &GetVectorCheckTransform() const { return m_vdCheckTransform; }
    const CNumVector<double> &GetVectorCheckTransformNonFit() const { return m_vdCheckTransformNonFit; }

    double GetSurfaceArea() const { return m_dSurfaceArea; }
    double GetSurfaceAreaErr() const { return m_dSurfaceAreaErr; }
    double GetSlope() const { return m_dSlope; }
    double GetSlopeErr() const { return m_dSlopeErr; }
    double GetYIntercept() const { return m_dYIntercept; }
    double GetYInterceptErr() const { return m_dYInterceptErr; }
    double GetCorrCoef() const { return m_dCorrCoef; }
    double GetC() const { return m_dC; }
    double GetVM() const { return m_dVM; }
    double GetCrossSection() const { return m_cdCrossSection; }

    // The report pages show a result whose state IsOK(), a negative one with its warnings.
    const CErrorState &GetErrorState() const { return m_cErrState; }
    // A surface area the host may use: no error, and neither the area nor the monolayer quantity
    // negative.
    bool DataOK() const { return m_cErrState.IsOK() && m_cErrState.Code() != ceBETErr_Negative; }
    // OK, but with a warning to show (a point at P/P0 >= 1 left out).
    bool DataWarning() const { return DataOK() && m_cErrState != CErrorState(); }
    uint16_t ErrorCode() const { return m_cErrState.Code(); }

    // y = P / ((1 - P) Q); a divisor below 1e-30 in size is taken as +1e-30.
    static double Transform(double P, double Q);
    // The transform or the check transform Q (1 - P) of each point held by both inputs.
    static bool Transform(const CNumVector<double> &vdPress, const CNumVector<double> &vdVols,
                          CNumVector<double> &vdOut);
    static bool TransformCheck(const CNumVector<double> &vdPress, const CNumVector<double> &vdVols,
                               CNumVector<double> &vdOut);

private:
    void SetAllToZero();
    bool DoLineFit();
    bool DoIsoCalc();

    const double m_cdCrossSection;
    CNumVector<double> m_vdPressAll;
    CNumVector<double> m_vdVolsAll;
    CNumVector<short> m_vfPointType;

    double m_dSurfaceArea = 0;
    double m_dSurfaceAreaErr = 0;
    double m_dSlope = 0;
    double m_dSlopeErr = 0;
    double m_dYIntercept = 0;
    double m_dYInterceptErr = 0;
    double m_dC = 0;
    double m_dVM = 0;
    double m_dCorrCoef = 0;
    CErrorState m_cErrState;

    CNumVector<double> m_vdVols;
    CNumVector<double> m_vdPress;
    CNumVector<double> m_vdVolsNonFit;
    CNumVector<double> m_vdPressNonFit;
    CNumVector<double> m_vdModel;
    CNumVector<double> m_vdTransform;
    CNumVector<double> m_vdTransformNonFit;
    CNumVector<double> m_vdCheckTransform;
    CNumVector<double> m_vdCheckTransformNonFit;
};
