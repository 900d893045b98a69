/*
 * Loads a DFT kernel from a binary file and prepares it against one measured isotherm. The
 * constructor reads the header, then the body in file order, and a failure at any point leaves an
 * empty model with its reason in m_eReadError. Configure later marks the model pressures the
 * isotherm covers, interpolates the measured quantities there, and derives the class range from
 * the kernel at the outermost of those pressures. The resulting bounds and flags are kept in
 * m_sPressB and m_sClassB, which the dual model reads when it joins two kernels.
 */
#include "sorption/dftmodel.h"

#include "base/dataarchive.h"
#include "num/allfinite.h"
#include "num/numinterpolate.h"
#include "sorption/dftfileread.h"
#include "sorption/gasconstants.h"

#include <algorithm>
#include <cmath>
#include <istream>

// Vectors and kernel rows are read straight into their storage.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "DFT model files are little-endian");

namespace {

bool Ascending(const CNumVector<double> &vd) { return std::is_sorted(vd.begin(), vd.end()); }

bool ReadU32(std::istream &is, uint32_t &rui) {
    char ach[4];
    if (!is.read(ach, sizeof ach))
        return false;
    rui = NDFTFileRead::U32(ach);
    return true;
}

// n doubles; the caller has checked that they fit in what is left of the file.
EDFTReadError ReadDoubles(std::istream &is, double *pd, uint64_t n) {
    if (n > 0 && !is.read(reinterpret_cast<char *>(pd), static_cast<std::streamsize>(n * sizeof(double))))
        return ceDFTReadBodyShort;
    return NNumUtil::AllFinite(pd, pd + n) ? ceDFTReadOK : ceDFTReadNonFinite;
}

// A count, then as many doubles, which must not decrease.
EDFTReadError ReadVector(std::istream &is, CNumVector<double> &rvd) {
    uint32_t n = 0;
    if (!ReadU32(is, n))
        return ceDFTReadBodyShort;
    // Both limits are checked before SetDim, so a corrupt count cannot cause a huge allocation.
    // The division rounds down: 20 bytes left hold 2 doubles, and a count of 3 is refused.
    if (n > NNumVector::cuiMaxReadCount)
        return ceDFTReadCountOverLimit;
    if (n > CDataArchive::ReadLimit(is) / sizeof(double))
        return ceDFTReadBodyShort;
    rvd.SetDim(n);
    // Finiteness is checked before order, because a NaN would make the sorted test meaningless.
    // Equal neighbours pass.
    const EDFTReadError eError = ReadDoubles(is, rvd.Data(), n);
    if (eError != ceDFTReadOK)
        return eError;
    return Ascending(rvd) ? ceDFTReadOK : ceDFTReadOutOfOrder;
}

} // namespace

// ---- CDFTModelBase ----

double CDFTModelBase::GeometryFactor(EDFTGeometry eGeometry) {
    return eGeometry == ceDFTGeometryCylinder ? 4 : 2;
}

// Adsorption per area divided by the pore volume per area, which is width over geometry factor;
// hence the factor multiplies here and divides in IncrementalVolume. Returns 0 for an energy
// kernel or an index out of range.
double CDFTModelBase::Density(size_t uiPress, size_t uiClass) const {
    if (GetCategory() != ceDFTCategoryPorosity || uiPress >= m_Adsorption.Rows() ||
        uiClass >= m_Adsorption.Columns() || uiClass >= m_Classes.size())
        return 0;
    return m_Adsorption(uiPress, uiClass) / m_Classes[uiClass] * 1e8 / NGas::cdMolarVolume / 10000 *
           GeometryFactor(Geometry(uiClass));
}

// An area of 100 in class 20 gives 100 / 2 * 20 * 1e-4 = 0.1 for a slit and 0.05 for a cylinder.
double CDFTModelBase::IncrementalVolume(size_t uiClass, double dAreaIncrement) const {
    return dAreaIncrement / GeometryFactor(Geometry(uiClass)) * Class(uiClass) * 1e-4;
}

// Flags the classes up to two past uiMax, and decides the last class separately. With 10 classes
// and uiMax 3, classes 0 to 5 are used; class 9 joins them without B-splines (7 used) but not with
// them, since 5 < 8. The 64-bit arithmetic lets C - 2 go negative for short lists.
void CDFTModelBase::SetClassFlags(int32_t uiMax) {
    const int64_t C = static_cast<int64_t>(m_Classes.size());
    bool fLast = true;
    if (m_fBSplineDeconvolution) {
        // A last class far beyond the one before stays out of the spline fit.
        fLast = int64_t{uiMax} + 2 >= C - 2 && !(C >= 2 && m_Classes[C - 1] > 5 * m_Classes[C - 2]);
    }
    m_sClassB.Include.clear();
    for (int64_t j = 0; j + 1 < C; ++j)
        m_sClassB.Include.push_back(j <= int64_t{uiMax} + 2 ? 1 : 0);
    if (C > 0)
        m_sClassB.Include.push_back(fLast ? 1 : 0);
    m_sClassB.uiNum = static_cast<int32_t>(std::count(m_sClassB.Include.begin(), m_sClassB.Include.end(), 1));
}

// ---- CDFTModel ----

CDFTModel::CDFTModel(const CStr &szPath) {
    CRegularFileIn file(szPath);
    std::istream &is = file.Stream();
    m_ModelSpec = CDFTModelSpecBase(is, szPath);
    // A file that did not open takes precedence over the header error that follows from it.
    if (file.Result() != CRegularFileIn::ceOpened)
        m_eReadError = NDFTFileRead::OpenError(file.Result());
    else if (!m_ModelSpec.IsValid())
        m_eReadError = m_ModelSpec.GetReadError();
    else
        m_eReadError = ReadBody(is);

    // Drops whatever was read before the failure, so no partly filled kernel remains.
    if (m_eReadError != ceDFTReadOK) {
        m_Pressures.SetDim(0);
        m_Classes.SetDim(0);
        m_Adsorption.SetDim(0, 0);
        m_dRhoMin = 0;
        m_ModelSpec.SetParamDefaults();
        m_eStatus = ceCannotReadFile;
        return;
    }
    // One zero per model pressure; those outside the measured range keep it.
    m_QuantAds.SetDim(m_Pressures.size());
    m_QuantAds.Zero();
    m_eStatus = ceSuccess;
}

EDFTReadError CDFTModel::ReadBody(std::istream &is) {
    EDFTReadError eError = ReadDoubles(is, &m_dRhoMin, 1);
    if (eError == ceDFTReadOK)
        eError = ReadVector(is, m_Pressures);
    if (eError == ceDFTReadOK)
        eError = ReadVector(is, m_Classes);
    if (eError != ceDFTReadOK)
        return eError;
    // Density divides by the pore width.
    if (GetCategory() == ceDFTCategoryPorosity && !m_Classes.empty() && m_Classes[0] <= 0)
        return ceDFTReadNonPositiveClass;

    uint32_t uiRows = 0, uiColumns = 0;
    if (!ReadU32(is, uiRows) || !ReadU32(is, uiColumns))
        return ceDFTReadBodyShort;
    if (uiRows != m_Pressures.size() || uiColumns != m_Classes.size())
        return ceDFTReadShapeMismatch;
    // Widened first: 65536 rows by 65536 columns would wrap to 0 in 32 bits and pass the limit.
    const uint64_t uiValues = static_cast<uint64_t>(uiRows) * uiColumns;
    if (uiValues > NNumVector::cuiMaxReadCount)
        return ceDFTReadKernelTooLarge;
    if (uiValues > CDataArchive::ReadLimit(is) / sizeof(double))
        return ceDFTReadBodyShort;
    m_Adsorption.SetDim(uiRows, uiColumns);
    for (size_t i = 0; i < uiRows; ++i) {
        eError = ReadDoubles(is, m_Adsorption[i].Data(), uiColumns);
        if (eError != ceDFTReadOK)
            return eError;
    }
    return ceDFTReadOK;
}

CDFTModel::EStatus CDFTModel::Configure(const CNumVector<double> &vdPressures,
                                        const CNumVector<double> &vdQuantities, bool fIsBSpline) {
    // Set first, because SetClassFlags reads it at the end of SetClassBounds; that in turn needs
    // the pressure bounds, so the order of the calls below matters.
    m_fBSplineDeconvolution = fIsBSpline;
    // Include holds flags once the model was prepared: a second preparation fails.
    const bool fOK =
        m_sPressB.Include.empty() && SetPressureBounds(vdPressures, vdQuantities) && SetClassBounds();
    if (!fOK)
        m_eStatus = ceBoundaryError;
    // m_eStatus is never reset here, so after one failure even a later successful preparation
    // still reports the failure.
    return fOK ? m_eStatus : ceBoundaryError;
}

bool CDFTModel::SetPressureBounds(const CNumVector<double> &vdPressures,
                                  const CNumVector<double> &vdQuantities) {
    const size_t n = vdPressures.size();
    if (n == 0 || vdQuantities.size() != n ||
        !NNumUtil::AllFinite(vdPressures.Data(), vdPressures.Data() + n) ||
        !NNumUtil::AllFinite(vdQuantities.Data(), vdQuantities.Data() + n) || !Ascending(vdPressures))
        return false;
    if (m_Pressures.empty())
        return false;
    const CNumInterpolate interp(vdPressures, vdQuantities, CNumInterpolate::ceAkima);
    const double dFirst = vdPressures[0], dLast = vdPressures[n - 1];
    const size_t P = m_Pressures.size();
    // Starts at the highest index so that the first used pressure lowers it. Model pressures 0.1,
    // 0.2, 0.3, 0.4 against an isotherm from 0.15 to 0.3 give flags 0, 1, 1, 0, with uiMin 1,
    // uiMax 2 and uiNum 2. Nothing is extrapolated.
    m_sPressB.uiMin = static_cast<int32_t>(P - 1);
    m_sPressB.uiNum = 0;
    for (size_t i = 0; i < P; ++i) {
        const bool fUsed = dFirst <= m_Pressures[i] && m_Pressures[i] <= dLast;
        m_sPressB.Include.push_back(fUsed ? 1 : 0);
        if (!fUsed)
            continue;
        m_QuantAds[i] = interp.Interpolate(m_Pressures[i]);
        m_sPressB.uiMax = static_cast<int32_t>(i);
        m_sPressB.uiMin = std::min(m_sPressB.uiMin, static_cast<int32_t>(i));
        ++m_sPressB.uiNum;
    }
    return m_sPressB.uiNum >= 1;
}

bool CDFTModel::SetClassBounds() {
    const int32_t C = static_cast<int32_t>(m_Classes.size());
    if (C == 0)
        return false;
    SBounds &rB = m_sClassB;
    if (GetCategory() == ceDFTCategorySurfaceEnergy) {
        rB.uiMin = 0;
        rB.uiMax = C - 1;
        rB.uiNum = C;
        rB.Include.assign(static_cast<size_t>(C), 1);
        return true;
    }
    // The analysable classes: from the first one still empty at the lowest used pressure, to the
    // last one before the first still empty at the highest.
    rB.uiMin = 0;
    rB.uiMax = C - 1;
    const size_t uiLow = static_cast<size_t>(m_sPressB.uiMin), uiHigh = static_cast<size_t>(m_sPressB.uiMax);
    // If classes 0 and 1 reach m_dRhoMin at the lowest used pressure and class 4 is the first
    // below it at the highest, the range is 2 to 3.
    for (int32_t c = 0; c < C; ++c) {
        if (Density(uiLow, static_cast<size_t>(c)) >= m_dRhoMin)
            rB.uiMin = c + 1;
        if (Density(uiHigh, static_cast<size_t>(c)) < m_dRhoMin) {
            rB.uiMax = c - 1;
            break;
        }
    }
    rB.uiMax = std::max(rB.uiMax, 0);
    // When the kernel's own lowest pressure is used, the range starts at the first class whatever
    // the densities say.
    if (m_sPressB.uiMin == 0)
        rB.uiMin = 0;
    // Widens a single-class range to two: 3 to 3 becomes 2 to 3, and 0 to 0 becomes 0 to 1 if a
    // second class exists.
    if (rB.uiMin == rB.uiMax) {
        if (rB.uiMax > 0)
            rB.uiMin = rB.uiMax - 1;
        else if (C > 1)
            rB.uiMax = 1;
    }
    SetClassFlags(rB.uiMax);
    // Also refuses a crossed range, where uiMin ended above uiMax, and a kernel with one class.
    return rB.uiNum >= 2 && 0 <= rB.uiMin && rB.uiMin < rB.uiMax && rB.uiMax >= 1 && rB.uiNum >= rB.uiMax;
}
