#pragma once
// DFT kernels: tables of theoretical isotherms, one column per pore class (pore width in Å, or
// adsorption energy), one row per pressure. CDFTModelBase holds a kernel with the pressures and
// classes that take part in a calculation; CDFTModel reads one from a model file and prepares it
// against one measured isotherm (Configure).
//
// The model file is the header (see dftmodelspecbase.h) followed by, all little-endian:
//   minimum pore-filling density f64 (mol/cm³); pressure count P u32, P pressures f64;
//   class count C u32, C class values f64; row count u32, column count u32, the kernel f64 row
//   after row. Bytes after the kernel are ignored.
// The file comes from outside, so every count is checked before anything is allocated (P and C
// at most 10,000,000, the kernel P x C with at most 10,000,000 values, none beyond the bytes
// left in the file), every number must be finite, pressures and classes must not decrease, and
// pore widths must be positive. A refused file loads nothing; GetReadError() says why.

#include "num/nummatrix.h"
#include "num/numvector.h"
#include "sorption/dftmodelspecbase.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CDFTModelBase {
public:
    // Which pressures or classes take part in a calculation.
    struct SBounds {
        int32_t uiMin = 0;            // lowest index of the analysable range
        int32_t uiMax = 0;            // highest index of the analysable range
        int32_t uiNum = 0;            // flags set in Include
        std::vector<uint8_t> Include; // 1 = used, one per pressure or class
    };

    virtual ~CDFTModelBase() = default;
    virtual bool IsDualModel() const = 0;
    virtual EDFTCategory GetCategory() const = 0;
    virtual EDFTGeometry Geometry(size_t uiClass) const = 0;
    virtual bool IsValid() const = 0;

    // 0 past the end.
    double Pressure(size_t i) const { return i < m_Pressures.size() ? m_Pressures[i] : 0.0; }
    double Class(size_t i) const { return i < m_Classes.size() ? m_Classes[i] : 0.0; }
    double QuantityAds(size_t i) const { return i < m_QuantAds.size() ? m_QuantAds[i] : 0.0; }
    const CNumVector<double> &GetClasses() const { return m_Classes; }
    const CNumMatrix<double> &Adsorption() const { return m_Adsorption; }
    size_t NumPressures() const { return m_Pressures.size(); }
    size_t NumClasses() const { return m_Classes.size(); }
    const SBounds &GetPressBounds() const { return m_sPressB; }
    const SBounds &GetClassBounds() const { return m_sClassB; }
    bool IsBSplineDeconvolution() const { return m_fBSplineDeconvolution; }

    // 4 for cylindrical pores, 2 otherwise.
    static double GeometryFactor(EDFTGeometry eGeometry);
    // The molar density (mol/cm³) of the adsorbate in a pore of the class at the pressure: 0 for
    // surface-energy kernels and indices out of range.
    double Density(size_t uiPress, size_t uiClass) const;
    // Pore volume (cm³/g) of the class from its pore wall area (m²/g).
    double IncrementalVolume(size_t uiClass, double dAreaIncrement) const;

protected:
    // Class flags for the highest analysable class uiMax: every class up to uiMax + 2, and the
    // last class always for the NNLS solution; for the B-spline solution only when uiMax reaches
    // near the end and the last class is not more than 5 times the one before. Sets uiNum.
    void SetClassFlags(int32_t uiMax);

    CNumVector<double> m_Pressures;
    CNumVector<double> m_QuantAds;
    CNumVector<double> m_Classes;
    CNumMatrix<double> m_Adsorption;
    SBounds m_sPressB;
    SBounds m_sClassB;
    size_t m_uiIsothermModel1Size = 0;
    bool m_fBSplineDeconvolution = false;
};

class CDFTModel : public CDFTModelBase {
public:
    enum EStatus : int32_t { ceSuccess = 0, ceCannotReadFile = 1, ceBoundaryError = 2 };

    // Reads the whole file; opening never blocks, and only a regular file is read.
    explicit CDFTModel(const CStr &szPath);

    bool IsDualModel() const override { return false; }
    EDFTCategory GetCategory() const override { return m_ModelSpec.Category(); }
    EDFTGeometry Geometry(size_t) const override { return m_ModelSpec.Geometry(); }
    bool IsValid() const override { return m_eStatus == ceSuccess; }

    // Prepares the kernel against one measured isotherm: the model pressures within the measured
    // range take part, each with the measured quantity interpolated there (Akima), and the
    // classes that fill within that range. The vectors must have equal lengths, finite values and
    // pressures that do not decrease. Returns ceBoundaryError on failure (and keeps it), else the
    // status unchanged. Once per model: a second call fails.
    EStatus Configure(const CNumVector<double> &vdPressures, const CNumVector<double> &vdQuantities,
                      bool fIsBSpline);

    EStatus GetStatus() const { return m_eStatus; }
    EDFTReadError GetReadError() const { return m_eReadError; }
    double GetRhoMin() const { return m_dRhoMin; }
    const CDFTModelSpecBase &GetModelSpec() const { return m_ModelSpec; }

private:
    EDFTReadError ReadBody(std::istream &is);
    bool SetPressureBounds(const CNumVector<double> &vdPressures, const CNumVector<double> &vdQuantities);
    bool SetClassBounds();

    EStatus m_eStatus = ceCannotReadFile;
    EDFTReadError m_eReadError = ceDFTReadCannotOpen;
    double m_dRhoMin = 0;
    CDFTModelSpecBase m_ModelSpec;
};
