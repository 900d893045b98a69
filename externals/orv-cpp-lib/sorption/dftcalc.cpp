/*
 * Fits one or two measured isotherms with DFT model kernels and derives the pore area and volume
 * distributions. The constructor does all the work: Prepare checks each isotherm and configures
 * its model, then Solve takes either the regularized or the B-spline route. Both routes store the
 * fitted isotherm first, then the pore results, and last the roughness, and the query methods read
 * those stored vectors. m_Error is shared by all the steps and a later code replaces an earlier
 * one, so the order of the checks decides which is reported.
 */
#include "sorption/dftcalc.h"

#include "num/allfinite.h"
#include "sorption/dftbspline.h"
#include "sorption/dftdualmodel.h"
#include "sorption/dftsystem.h"

#include <algorithm>
#include <cmath>

namespace {

// Equal lengths, finite values and pressures that do not decrease; an empty isotherm passes
// here and fails the preparation.
bool IsMeasuredIsotherm(const CNumVector<double> &vdPress, const CNumVector<double> &vdQuant) {
    // Finiteness is tested before the order because comparisons with NaN are false and would make
    // the sortedness test meaningless.
    return vdPress.size() == vdQuant.size() && NNumUtil::AllFinite(vdPress) && NNumUtil::AllFinite(vdQuant) &&
           std::is_sorted(vdPress.begin(), vdPress.end());
}

CNumVector<double> Joined(const CNumVector<double> &vd1, const CNumVector<double> &vd2) {
    CNumVector<double> vd(vd1.size() + vd2.size());
    std::copy(vd2.begin(), vd2.end(), std::copy(vd1.begin(), vd1.end(), vd.begin()));
    return vd;
}

// Both ends count: 2 to 5 gives 4, and a maximum below the minimum gives an empty range instead of
// a wrapped size.
size_t RangeSize(const CDFTModelBase::SBounds &rB) {
    return rB.uiMax >= rB.uiMin ? static_cast<size_t>(rB.uiMax - rB.uiMin) + 1 : 0;
}

// The start value is included in every entry: increments 1, 2, 3 from 0.5 give 1.5, 3.5, 6.5.
void RunningSum(const CNumVector<double> &vdIncrement, double dStart, CNumVector<double> &rvdSum) {
    rvdSum.SetDim(vdIncrement.size());
    for (size_t i = 0; i < vdIncrement.size(); ++i)
        rvdSum[i] = dStart += vdIncrement[i];
}

} // namespace

// One measured isotherm with the header of its model and the codes of a mismatch.
struct CDFTCalc::SIsotherm {
    // The reference members borrow from the constructor's input, so an SIsotherm must not outlive
    // that call.
    const CDFTModelSpecBase &rSpec;
    const CStr &rszGas;
    double dTemp;
    const CNumVector<double> &rvdPress;
    const CNumVector<double> &rvdQuant;
    ECalcError eGasMismatch, eTempMismatch;
};

CDFTCalc::CDFTCalc(const SInput &r)
    : m_cdReg(r.dReg), m_ceCategory(r.ModelSpec1.IsValid() ? r.ModelSpec1.Category() : ceDFTCategoryPorosity),
      m_cfIsDualModel(r.ModelSpec2.IsValid()) {
    if (!r.ModelSpec1.IsValid()) {
        m_Error = ceErrNoModel;
        return;
    }
    CDFTModel model1(r.ModelSpec1.GetFileName());
    if (!model1.IsValid()) {
        m_Error = ceErrNoModel;
        return;
    }
    // In the joined vectors of a dual model this size marks where the second isotherm begins.
    m_uiIsothermMeasured1Size = r.vdIso1Press.size();
    m_PressureMeasured = m_cfIsDualModel ? Joined(r.vdIso1Press, r.vdIso2Press) : r.vdIso1Press;
    m_QuantAdsMeasured = m_cfIsDualModel ? Joined(r.vdIso1QuantAds, r.vdIso2QuantAds) : r.vdIso1QuantAds;

    // A gas or temperature mismatch does not stop the preparation, but the calculation stops
    // after it.
    const SIsotherm iso1{r.ModelSpec1,     r.szGas1,          r.dTemp1,          r.vdIso1Press,
                         r.vdIso1QuantAds, ceErrGas1BadMatch, ceErrTemp1BadMatch};
    if (!Prepare(model1, iso1, r.fUseBSplineSolution))
        return;
    CDFTModel model2(r.ModelSpec2.GetFileName());
    if (!m_cfIsDualModel) {
        Solve(model1, nullptr, r);
        return;
    }
    const SIsotherm iso2{r.ModelSpec2,     r.szGas2,          r.dTemp2,          r.vdIso2Press,
                         r.vdIso2QuantAds, ceErrGas2BadMatch, ceErrTemp2BadMatch};
    if (!Prepare(model2, iso2, r.fUseBSplineSolution))
        return;
    // The dual model is given the addresses of both local models, so they must stay alive, and be
    // prepared, until Solve returns.
    const CDFTDualModel dual(&model1, &model2);
    if (!dual.IsValid()) {
        m_Error = ceErrBadModel;
        return;
    }
    Solve(dual, &dual, r);
}

// Records at most one mismatch, the gas before the temperature. Unusable data or a failed
// configuration then replaces that code, so the caller sees the more basic problem.
bool CDFTCalc::Prepare(CDFTModel &rModel, const SIsotherm &rIso, bool fBSpline) {
    // The caller's header is compared, not the one in the file.
    if (!rIso.rSpec.IsGasMatch(rIso.rszGas))
        m_Error = rIso.eGasMismatch;
    else if (!rIso.rSpec.IsTemperatureMatch(rIso.dTemp))
        m_Error = rIso.eTempMismatch;
    if (!IsMeasuredIsotherm(rIso.rvdPress, rIso.rvdQuant)) {
        m_Error = ceErrBadPressure;
        return false;
    }
    if (rModel.Configure(rIso.rvdPress, rIso.rvdQuant, fBSpline) != CDFTModel::ceSuccess)
        m_Error = ceErrRangeTooSmall;
    return IsOK();
}

void CDFTCalc::Solve(const CDFTModelBase &rModel, const CDFTDualModel *pDual, const SInput &rInput) {
    // Class widths, differences and roughness need two classes; a surface-energy kernel of one
    // class prepares but cannot be resolved.
    if (rModel.GetClassBounds().uiNum < 2) {
        m_Error = ceErrRangeTooSmall;
        return;
    }
    const CNumVector<double> &vdClasses = rModel.GetClasses();
    m_vdModelClasses.assign(vdClasses.begin(), vdClasses.end());
    // Equal neighbours must be flagged before the solvers run, because SolveNNLS reads this code
    // when it chooses the smoothing.
    if (std::adjacent_find(m_vdModelClasses.begin(), m_vdModelClasses.end()) != m_vdModelClasses.end())
        m_Error = ceWarnDuplicateClassVals;
    if (rInput.fUseBSplineSolution)
        SolveBSpline(rModel, pDual);
    else
        SolveNNLS(rModel, pDual, rInput.fNewSmoothing);
    // Quantities whose squares overflow give a solution that is no number; none of it is kept.
    if (!HasFiniteResult()) {
        m_Error = ceErrNotFinite;
        ClearResult();
    }
}

bool CDFTCalc::HasFiniteResult() const {
    using NNumUtil::AllFinite;
    return AllFinite(m_QuantAdsFit) && AllFinite(m_AreaIncrement) && AllFinite(m_VolumeIncrement) &&
           AllFinite(m_AreaCumulative) && AllFinite(m_VolumeCumulative) &&
           AllFinite({m_dAreaLarger, m_dVolumeSmaller, m_RMSRoughness});
}

// Empties the solution only: the measured input, the list of model classes and the knot count stay
// readable.
void CDFTCalc::ClearResult() {
    for (CNumVector<double> *pv : {&m_Pressure, &m_QuantAds, &m_QuantAdsFit, &m_Class, &m_AreaIncrement,
                                   &m_VolumeIncrement, &m_AreaCumulative, &m_VolumeCumulative})
        pv->SetDim(0);
    m_uiIsothermModel1Size = 0;
    m_fExtraLarge = m_fExtraSmall = false;
    m_dAreaLarger = m_dVolumeSmaller = m_RMSRoughness = 0;
}

void CDFTCalc::SolveNNLS(const CDFTModelBase &rModel, const CDFTDualModel *pDual, bool fNewSmoothing) {
    // A negative weight would smooth as its opposite; beyond the largest one nothing is fitted.
    if (!(m_cdReg >= 0 && m_cdReg <= NDFTSystem::cdLargestReg)) {
        m_Error = ceErrBadRegularization;
        return;
    }
    // Neighbouring classes of equal value have no spacing to weight by, so they fall back to plain
    // smoothing, as surface-energy models do.
    const bool fSpacingAware =
        fNewSmoothing && m_ceCategory != ceDFTCategorySurfaceEnergy && m_Error != ceWarnDuplicateClassVals;
    const NDFTSystem::SSystem s = NDFTSystem::BuildSystem(rModel, m_cdReg, fSpacingAware);
    // The error is recorded without returning, so the steps below still run.
    if (s.fZeroWidth)
        m_Error = ceErrBadModel;
    const CNumVector<double> x = NDFTSystem::Solve(s.A, s.b);
    SetFittedIsotherm(rModel, pDual, s.A, x, s.b);
    SetPoreResults(rModel, x);
    // The spacing roughness reads m_Class and m_AreaIncrement, so it has to follow SetPoreResults.
    m_RMSRoughness = fSpacingAware ? NDFTSystem::SpacingRoughness(m_Class, m_AreaIncrement)
                                   : NDFTSystem::PlainRoughness(x);
}

void CDFTCalc::SolveBSpline(const CDFTModelBase &rModel, const CDFTDualModel *pDual) {
    const NDFTBSpline::SGrid grid = NDFTBSpline::Grid(rModel);
    CNumMatrix<double> A;
    // A and m_uiKnotIntervals change together and only on a passing trial, so after the search
    // both belong to the last count that passed.
    NDFTBSpline::ChooseKnotCount([&](unsigned n) {
        if (!NDFTBSpline::DesignMatrix(rModel, grid, n, A))
            return false;
        m_uiKnotIntervals = static_cast<uint16_t>(n);
        return true;
    });
    // The search tries no count outside 4 to 26, so a value beyond these limits means that no
    // trial passed.
    if (m_uiKnotIntervals < 4 || m_uiKnotIntervals > 26) {
        m_Error = ceErrBadSplineCalc;
        return;
    }
    const std::vector<uint8_t> &vfUsed = rModel.GetPressBounds().Include;
    std::vector<double> vdB;
    // Quantities are gathered in the same pressure order as the rows of A, which pairs each row
    // with its measurement.
    for (size_t p = 0; p < vfUsed.size(); ++p)
        if (vfUsed[p] == 1)
            vdB.push_back(rModel.QuantityAds(p));
    // A measured 0 (or below) leaves the spline no positive data to follow there.
    if (vdB.size() != A.Rows() || !std::all_of(vdB.begin(), vdB.end(), [](double d) { return d > 0; })) {
        m_Error = ceErrBadSplineCalc;
        return;
    }
    const CNumVector<double> b(vdB);
    const CNumVector<double> a = NDFTSystem::Solve(A, b);
    SetFittedIsotherm(rModel, pDual, A, a, b);
    // The solution holds n + 3 spline coefficients, not class amounts; Increments converts it to
    // the one value per class that SetPoreResults requires.
    SetPoreResults(rModel, CNumVector<double>(NDFTBSpline::Increments(grid, m_uiKnotIntervals, a)));
    m_RMSRoughness = NDFTSystem::SpacingRoughness(m_Class, m_AreaIncrement);
}

// Row k of A and b is taken to belong to pressure uiMin + k, which holds only while the used
// pressures form one unbroken run. Only the first N rows are read, so further rows in the system
// do not reach the fitted isotherm.
void CDFTCalc::SetFittedIsotherm(const CDFTModelBase &rModel, const CDFTDualModel *pDual,
                                 const CNumMatrix<double> &A, const CNumVector<double> &x,
                                 const CNumVector<double> &b) {
    const CDFTModelBase::SBounds &rB = rModel.GetPressBounds();
    const size_t N = RangeSize(rB);
    m_Pressure.SetDim(N);
    m_QuantAds.SetDim(N);
    m_QuantAdsFit.SetDim(N);
    for (size_t k = 0; k < N; ++k) {
        m_Pressure[k] = rModel.Pressure(static_cast<size_t>(rB.uiMin) + k);
        m_QuantAds[k] = b[k];
        double dFit = 1;
        // A solution without one value per column cannot be multiplied out; the fit is then 1 at
        // every point.
        if (x.size() == A.Columns()) {
            dFit = 0;
            for (size_t j = 0; j < x.size(); ++j)
                dFit += A(k, j) * x[j];
        }
        m_QuantAdsFit[k] = dFit;
    }
    // For a dual model this is where the second isotherm starts among the fitted points; for a
    // single model it covers them all.
    m_uiIsothermModel1Size = pDual ? pDual->GetModel1NumPressures() : N;
}

void CDFTCalc::SetPoreResults(const CDFTModelBase &rModel, const CNumVector<double> &x) {
    const CDFTModelBase::SBounds &rB = rModel.GetClassBounds();
    // A solution of another length is refused before a pore vector is touched.
    if (x.size() != static_cast<size_t>(rB.uiNum))
        return;
    const size_t N = RangeSize(rB);
    m_Class.SetDim(N);
    for (size_t k = 0; k < N; ++k)
        m_Class[k] = rModel.Class(static_cast<size_t>(rB.uiMin) + k);
    m_AreaIncrement.SetDim(N);
    m_AreaIncrement.Zero();
    m_VolumeIncrement.SetDim(N);
    m_VolumeIncrement.Zero();

    // x holds one value per used class; the walk takes them in order.
    double dVolumeSmaller = 0, dAreaLarger = 0;
    size_t k = 0;
    for (int32_t c = 0; c < rB.uiNum; ++c) {
        const size_t uiClass = static_cast<size_t>(c);
        const double a = x[k], v = rModel.IncrementalVolume(uiClass, a);
        const bool fUsed = rB.Include[uiClass] == 1;
        // With five used classes and a range of 1 to 3, the volume of class 0 goes to the smaller
        // pores, classes 1 to 3 fill entries 0 to 2, and the area of class 4 goes to the larger
        // pores.
        if (c < rB.uiMin) {
            if (fUsed)
                dVolumeSmaller += v;
        } else if (c > rB.uiMax) {
            dAreaLarger += a;
        } else {
            m_AreaIncrement[uiClass - static_cast<size_t>(rB.uiMin)] = a;
            m_VolumeIncrement[uiClass - static_cast<size_t>(rB.uiMin)] = v;
        }
        if (fUsed)
            ++k;
    }
    RunningSum(m_AreaIncrement, 0, m_AreaCumulative);
    // For porosity models the cumulative volume starts with the pores below the range, so its last
    // entry includes them. The area starts at 0 instead, and GetTotalSurfaceArea adds the larger
    // pores at the end.
    RunningSum(m_VolumeIncrement, m_ceCategory == ceDFTCategoryPorosity ? dVolumeSmaller : 0,
               m_VolumeCumulative);
    m_fExtraLarge = static_cast<size_t>(rB.uiMax) + 1 < rModel.NumClasses();
    if (m_fExtraLarge)
        m_dAreaLarger = dAreaLarger;
    m_fExtraSmall = rB.uiMin > 0;
    if (m_fExtraSmall)
        m_dVolumeSmaller = dVolumeSmaller;
}

// Positive where the fit lies below the measurement; an index past the fitted points gives 0.
double CDFTCalc::Error(uint16_t i) const {
    return i < m_QuantAds.size() ? m_QuantAds[i] - m_QuantAdsFit[i] : 0.0;
}

double CDFTCalc::RelError(uint16_t i) const {
    if (i >= m_QuantAds.size() || m_QuantAds[i] == 0)
        return 0;
    // A measured 0.01 against a fit of 1 gives -99, which is cut to -9.9999.
    return std::clamp(Error(i) / m_QuantAds[i], -9.9999, 9.9999);
}

double CDFTCalc::RMSError() const {
    double dSum = 0;
    for (size_t i = 0; i < m_QuantAds.size(); ++i)
        dSum += (m_QuantAds[i] - m_QuantAdsFit[i]) * (m_QuantAds[i] - m_QuantAdsFit[i]);
    // Differences of 3 and 4 give sqrt(25 / 2), about 3.54; testing the sum first also avoids 0 /
    // 0 when there are no points.
    return dSum > 0 ? std::sqrt(dSum / static_cast<double>(m_QuantAds.size())) : 0.0;
}

double CDFTCalc::GetTotalPoreVolume() const {
    return m_VolumeCumulative.empty() ? 0.0 : m_VolumeCumulative[m_VolumeCumulative.size() - 1];
}

double CDFTCalc::GetTotalSurfaceArea() const {
    const double dArea = m_AreaCumulative.empty() ? 0.0 : m_AreaCumulative[m_AreaCumulative.size() - 1];
    return m_fExtraLarge && m_ceCategory != ceDFTCategorySurfaceEnergy ? dArea + m_dAreaLarger : dArea;
}

// Inner classes take half the distance between their neighbours, end classes the distance to their
// only neighbour: classes 1, 2, 4 have widths 1, 1.5 and 2. With fewer than two classes the width
// is 1, which leaves an increment unchanged when divided.
double CDFTCalc::ClassWidth(size_t i) const {
    const size_t N = m_Class.size();
    if (N < 2)
        return 1;
    if (i == 0)
        return m_Class[1] - m_Class[0];
    if (i == N - 1)
        return m_Class[i] - m_Class[i - 1];
    return (m_Class[i + 1] - m_Class[i - 1]) / 2;
}

// Turns increments into a density, per decade with fLog and per unit of class value without. The
// increments must run parallel to m_Class, as SetPoreResults stores them.
void CDFTCalc::Divided(const CNumVector<double> &vdIncrement, bool fLog, CNumVector<double> &out) const {
    out.SetDim(vdIncrement.size());
    for (size_t i = 0; i < vdIncrement.size(); ++i)
        out[i] = vdIncrement[i] / (fLog ? NDFTSystem::ClassLogWidth(m_Class, i) : ClassWidth(i));
}
