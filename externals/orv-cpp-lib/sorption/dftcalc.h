#pragma once
// CDFTCalc: a pore-size distribution (or, with a surface-energy kernel, an adsorption-energy
// distribution) from one measured isotherm, or from two isotherms of one sample measured with
// different gases or temperatures, by non-negative deconvolution against DFT kernels
// (dftmodel.h). Everything is computed in the constructor; the object only answers afterwards.
//
// Two solutions: the NNLS solution, one surface-area increment per used class, optionally
// smoothed by second-difference rows weighted with dReg (plain, or aware of the class spacing);
// and the B-spline solution, a non-negative combination of cubic B-splines over log10 of the
// class value whose knot count is chosen automatically.
//
// Result classes are the analysable classes of the kernel; used classes below them add their
// volume to the smaller-pore volume, used classes above them their area to the larger-pore area.
// Bad input never throws: the outcome is GetErrorCode(), and a calculation that stops before its
// solution has no result; nor has one whose solution is refused (codes 9, 11 and 12).

#include "num/nummatrix.h"
#include "num/numvector.h"
#include "sorption/dftmodelspecbase.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CDFTModel;
class CDFTModelBase;
class CDFTDualModel;

class CDFTCalc {
public:
    struct SInput {
        // The first isotherm: pressures ascending, in the unit of the model pressures;
        // quantities in the unit of the kernel values; equal lengths.
        CNumVector<double> vdIso1Press;
        CNumVector<double> vdIso1QuantAds;
        // The header of the first model: its file name is the model file, and a header that is
        // not valid means no model was chosen.
        CDFTModelSpecBase ModelSpec1;
        CStr szGas1;       // the analysis gas of the first isotherm
        double dTemp1 = 0; // its analysis temperature
        // A second isotherm, taken when ModelSpec2 is valid (the dual calculation).
        CNumVector<double> vdIso2Press;
        CNumVector<double> vdIso2QuantAds;
        CDFTModelSpecBase ModelSpec2;
        CStr szGas2;
        double dTemp2 = 0;
        double dReg = 0;                  // smoothing of the NNLS solution; 0 for none
        bool fNewSmoothing = false;       // spacing-aware smoothing and roughness
        bool fUseBSplineSolution = false; // the B-spline solution in place of the NNLS one
    };

    enum ECalcError : int32_t {
        ceSuccess = 0,
        ceErrNoModel = 1,       // no first model chosen, or its file cannot be read
        ceErrBadModel = 2,      // the joined model is not valid; or a smoothing row fell back
        ceErrBadPressure = 3,   // a measured isotherm with unequal lengths, a non-finite value or
                                // a decreasing pressure
        ceErrRangeTooSmall = 4, // a model cannot be prepared, or fewer than two classes are used
        ceErrGas1BadMatch = 5,  // the first header's gas is not the first isotherm's
        ceErrTemp1BadMatch = 6, // its bath temperature is not within 2 of the analysis's
        ceErrGas2BadMatch = 7,  // the same for the second header
        ceErrTemp2BadMatch = 8,
        ceErrBadSplineCalc = 9,        // no knot count passes, or a measured quantity is not positive
        ceWarnDuplicateClassVals = 10, // two neighbouring classes are equal; the result stands
        ceErrBadRegularization = 11,   // NNLS solution: a smoothing weight that is negative, no number,
                                       // or above NDFTSystem::cdLargestReg
        ceErrNotFinite = 12,           // a result is no finite number (quantities too large to square)
    };

    explicit CDFTCalc(const SInput &rInput);

    bool IsOK() const { return m_Error == ceSuccess || m_Error == ceWarnDuplicateClassVals; }
    ECalcError GetErrorCode() const { return m_Error; }
    double GetRegularizationParam() const { return m_cdReg; }
    bool IsDualModel() const { return m_cfIsDualModel; }
    EDFTCategory GetCategory() const { return m_ceCategory; }

    // Measured minus fitted quantity at fitted point i; 0 past the end.
    double Error(uint16_t i) const;
    // Error(i) over the measured quantity, within +-9.9999; 0 for a measured 0 and past the end.
    double RelError(uint16_t i) const;
    // sqrt(sum of Error(i)^2 / points); 0 without points.
    double RMSError() const;
    double RMSRoughness() const { return m_RMSRoughness; }

    // Each fills out with one value per result class (nothing without a result).
    void GetPoreDiameters(CNumVector<double> &out) const { out = m_Class; }
    void GetEnergies(CNumVector<double> &out) const { out = m_Class; }
    void GetIncrementalVolume(CNumVector<double> &out) const { out = m_VolumeIncrement; }
    void GetCumulativeVolume(CNumVector<double> &out) const { out = m_VolumeCumulative; }
    void GetIncrementalArea(CNumVector<double> &out) const { out = m_AreaIncrement; }
    void GetCumulativeArea(CNumVector<double> &out) const { out = m_AreaCumulative; }
    // Per unit of class value, and per decade of it.
    void GetDifferentialVolume(CNumVector<double> &out) const { Divided(m_VolumeIncrement, false, out); }
    void GetDifferentialArea(CNumVector<double> &out) const { Divided(m_AreaIncrement, false, out); }
    void GetLogDifferentialVolume(CNumVector<double> &out) const { Divided(m_VolumeIncrement, true, out); }
    void GetLogDifferentialArea(CNumVector<double> &out) const { Divided(m_AreaIncrement, true, out); }

    double GetTotalPoreVolume() const;
    // The larger-pore area is added for pore sizes, not for energies.
    double GetTotalSurfaceArea() const;

    bool IsBSplineSolution() const { return m_uiKnotIntervals != 0; }
    uint16_t GetNumKnotIntervals() const { return m_uiKnotIntervals; }
    // Every class of the kernel used (the merged classes of a dual calculation).
    const std::vector<double> &GetModelClasses() const { return m_vdModelClasses; }

    // The fitted isotherm: model pressures, the measured quantity there, the fitted quantity.
    double Pressure(uint16_t i) const { return i < m_Pressure.size() ? m_Pressure[i] : 0.0; }
    const CNumVector<double> &GetPressures() const { return m_Pressure; }
    const CNumVector<double> &GetQuantityAds() const { return m_QuantAds; }
    const CNumVector<double> &GetQuantityAdsFit() const { return m_QuantAdsFit; }
    // The measured points: the first isotherm, then the second of a dual calculation.
    const CNumVector<double> &GetPressuresMeasured() const { return m_PressureMeasured; }
    const CNumVector<double> &GetQuantityAdsMeasured() const { return m_QuantAdsMeasured; }
    const CNumVector<double> &GetClasses() const { return m_Class; }
    size_t GetIsothermMeasuredSize() const { return m_uiIsothermMeasured1Size; }
    size_t GetIsothermModelSize() const { return m_uiIsothermModel1Size; }
    size_t IsothermSize() const { return m_Pressure.size(); }
    size_t Size() const { return m_Class.size(); }
    bool IsAreaLargerAvailable() const { return m_fExtraLarge; }
    bool IsVolumeSmallerAvailable() const { return m_fExtraSmall; }
    double GetAreaLarger() const { return m_dAreaLarger; }
    double GetVolumeSmaller() const { return m_dVolumeSmaller; }

private:
    struct SIsotherm;
    bool Prepare(CDFTModel &rModel, const SIsotherm &rIso, bool fBSpline);
    void Solve(const CDFTModelBase &rModel, const CDFTDualModel *pDual, const SInput &rInput);
    void SolveNNLS(const CDFTModelBase &rModel, const CDFTDualModel *pDual, bool fNewSmoothing);
    void SolveBSpline(const CDFTModelBase &rModel, const CDFTDualModel *pDual);
    void SetFittedIsotherm(const CDFTModelBase &rModel, const CDFTDualModel *pDual,
                           const CNumMatrix<double> &A, const CNumVector<double> &x,
                           const CNumVector<double> &b);
    void SetPoreResults(const CDFTModelBase &rModel, const CNumVector<double> &x);
    bool HasFiniteResult() const;
    void ClearResult();
    void Divided(const CNumVector<double> &vdIncrement, bool fLog, CNumVector<double> &out) const;
    double ClassWidth(size_t i) const;

    const double m_cdReg;
    const EDFTCategory m_ceCategory;
    const bool m_cfIsDualModel;
    ECalcError m_Error = ceSuccess;
    size_t m_uiIsothermMeasured1Size = 0;
    size_t m_uiIsothermModel1Size = 0;
    CNumVector<double> m_PressureMeasured;
    CNumVector<double> m_QuantAdsMeasured;
    CNumVector<double> m_Pressure;
    CNumVector<double> m_QuantAds;
    CNumVector<double> m_QuantAdsFit;
    CNumVector<double> m_Class;
    CNumVector<double> m_AreaIncrement;
    CNumVector<double> m_VolumeIncrement;
    CNumVector<double> m_AreaCumulative;
    CNumVector<double> m_VolumeCumulative;
    std::vector<double> m_vdModelClasses;
    bool m_fExtraLarge = false;
    double m_dAreaLarger = 0;
    bool m_fExtraSmall = false;
    double m_dVolumeSmaller = 0;
    double m_RMSRoughness = 0;
    uint16_t m_uiKnotIntervals = 0;
};
