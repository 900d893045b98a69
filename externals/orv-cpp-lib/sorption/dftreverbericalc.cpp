/*
 * Works out how much pore volume each larger cavity opens behind each window size. The constructor
 * does the whole analysis: it checks the series, turns each usable scan into a row of cells set
 * against the row before, and then sums up the valid cells. The getters only read that stored
 * result. Cells of neighbouring scans are paired by their upper window boundary, which works
 * because all boundaries come from one list of model classes.
 */
#include "sorption/dftreverbericalc.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using TCalc = std::shared_ptr<CDFTCalc>;

bool IsOK(const TCalc &rpCalc) { return rpCalc && rpCalc->IsOK(); }

// The lower and upper boundary of the model class that value v is (relatively) the same as:
// halfway to the neighbouring classes, half a step beyond the end classes. Both 0 when no class
// matches or there are fewer than two classes.
std::pair<double, double> ClassBoundaries(const std::vector<double> &m, double v) {
    const size_t K = m.size();
    if (K < 2)
        return {0.0, 0.0};
    const auto it =
        std::find_if(m.begin(), m.end(), [v](double dClass) { return CDFTReverberiCalc::IsSame(v, dClass); });
    if (it == m.end())
        return {0.0, 0.0};
    const size_t j = static_cast<size_t>(it - m.begin());
    // With classes 10, 12 and 16, class 10 spans 9 to 11, class 12 spans 11 to 14 and class 16
    // spans 14 to 18, so neighbours share a boundary.
    const double dLower = j == 0 ? 1.5 * m[0] - 0.5 * m[1] : (m[j - 1] + m[j]) / 2;
    const double dUpper = j == K - 1 ? m[K - 1] + (m[K - 1] - m[K - 2]) / 2 : (m[j] + m[j + 1]) / 2;
    return {dLower, dUpper};
}

// The incremental volume of the previous scan's first cell whose upper window boundary is the same.
std::optional<double> VolumeBelow(const std::vector<CDFTReverberiCalc::CCell> &vPrevious, double dMaxWindow) {
    for (const CDFTReverberiCalc::CCell &rCell : vPrevious)
        if (CDFTReverberiCalc::IsSame(dMaxWindow, rCell.GetMaxWindow()))
            return rCell.GetIncVol();
    return std::nullopt;
}

} // namespace

double CDFTReverberiCalc::CCell::GetIncDifference() const {
    return m_pdIncVolBelow ? std::max(0.0, m_dIncVol - *m_pdIncVolBelow) : 0.0;
}

double CDFTReverberiCalc::CCell::GetDiffVol() const {
    // A window from 11 to 14 and a cavity from 20 to 30 give an area of 30; an added volume of
    // 0.06 then yields 0.002.
    const double cdArea = GetWidth() * GetHeight();
    return cdArea > 0 ? GetIncDifference() / cdArea : 0.0;
}

CDFTReverberiCalc::CDFTReverberiCalc(std::vector<TCalc> vCalcs) {
    if (vCalcs.size() < 2) {
        m_eStatus = ceCalcFailFewerThanTwoScans;
        return;
    }
    if (std::count_if(vCalcs.begin(), vCalcs.end(), [](const TCalc &rp) { return !IsOK(rp); }) > 2) {
        m_eStatus = ceCalcFailMoreThanTwoBadCalcs;
        return;
    }
    // Needed for the total volume below, and it also guarantees that the search for the first OK
    // scan finds one.
    if (!IsOK(vCalcs.back())) {
        m_eStatus = ceCalcFailLastFailed;
        return;
    }
    m_VolStats.dTotal = vCalcs.back()->GetTotalPoreVolume();
    // Every scan shares one kernel; a failed scan has no classes.
    const std::vector<double> vdClasses =
        (*std::find_if(vCalcs.begin(), vCalcs.end(), IsOK))->GetModelClasses();

    std::optional<double> pdPrevCavity;
    for (const TCalc &rpCalc : vCalcs) {
        // A skipped scan leaves pdPrevCavity and m_vData alone, so the next scan is compared with
        // the last one taken.
        if (!IsOK(rpCalc) || rpCalc->Size() < 2)
            continue;
        CNumVector<double> vdIncVol, vdDiameter;
        rpCalc->GetIncrementalVolume(vdIncVol);
        rpCalc->GetPoreDiameters(vdDiameter);
        const double cdCavity = ClassBoundaries(vdClasses, vdDiameter[vdDiameter.size() - 1]).second;
        // Equal cavities fail too, as the cells would have no height. The volume sums are still 0
        // at this point, since they are built after the loop.
        if (pdPrevCavity && *pdPrevCavity >= cdCavity) {
            m_eStatus = ceCalcFailUnordered;
            return;
        }
        std::vector<CCell> vScan;
        for (size_t i = 0; i < vdDiameter.size(); ++i) {
            const auto [dMinWindow, dMaxWindow] = ClassBoundaries(vdClasses, vdDiameter[i]);
            // The current scan is appended only after this loop, so back() is still the scan
            // before it.
            const std::optional<double> pdBelow =
                m_vData.empty() ? std::nullopt : VolumeBelow(m_vData.back(), dMaxWindow);
            vScan.emplace_back(pdPrevCavity, cdCavity, vdDiameter[i], dMinWindow, dMaxWindow, vdIncVol[i],
                               pdBelow);
        }
        m_vData.push_back(std::move(vScan));
        pdPrevCavity = cdCavity;
    }

    for (const std::vector<CCell> &rvScan : m_vData) {
        for (const CCell &rCell : rvScan) {
            // This leaves out the whole first scan, which has no previous cavity or volume.
            if (!rCell.IsValid())
                continue;
            m_VolStats.dIncTotal += rCell.GetIncDifference();
            m_VolStats.dIncMax = std::max(m_VolStats.dIncMax, rCell.GetIncDifference());
            m_VolStats.dDiffVolMax = std::max(m_VolStats.dDiffVolMax, rCell.GetDiffVol());
        }
    }
    m_eStatus = ceCalcSuccess;
}

const std::vector<CDFTReverberiCalc::CCell> &CDFTReverberiCalc::GetScan(uint16_t uiScan) const {
    static const std::vector<CCell> cvEmpty;
    // The index counts the scans taken, not the calculations passed in: after a skipped one, later
    // scans move down by one.
    return uiScan < m_vData.size() ? m_vData[uiScan] : cvEmpty;
}

double CDFTReverberiCalc::GetVolumeInScan(uint16_t uiScan) const {
    double dSum = 0;
    for (const CCell &rCell : GetScan(uiScan))
        if (rCell.IsValid())
            dSum += rCell.GetIncDifference();
    return dSum;
}

double CDFTReverberiCalc::GetLargestPoreInScan(uint16_t uiScan) const {
    const std::vector<CCell> &rvScan = GetScan(uiScan);
    // One cell is enough, because all cells of a scan carry the same largest cavity.
    return rvScan.empty() ? 0.0 : rvScan.front().GetMaxCavity();
}

// The order of arguments matters, and a first value of 0 or below matches nothing, not even
// itself. For 100, a difference of 0.05 passes and 0.2 does not.
bool CDFTReverberiCalc::IsSame(double a, double b) { return std::fabs(a - b) < 0.001 * a; }

bool CDFTReverberiCalc::AreScansDegenerate(std::shared_ptr<CDFTCalc> pCalc1,
                                           std::shared_ptr<CDFTCalc> pCalc2) {
    if (!IsOK(pCalc1) && !IsOK(pCalc2))
        return false;
    if (!pCalc1 || !pCalc2 || pCalc1->Size() == 0 || pCalc2->Size() == 0)
        return false;
    // This is an exact comparison, without the tolerance of IsSame; the size test above keeps the
    // index in range.
    return pCalc1->GetClasses()[pCalc1->Size() - 1] == pCalc2->GetClasses()[pCalc2->Size() - 1];
}
