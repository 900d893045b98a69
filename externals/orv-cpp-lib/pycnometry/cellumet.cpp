/*
 * Turns pycnometer volumes and sample geometry into open-cell, closed-cell, volume-change and
 * fracture percentages. The setters only store inputs, and each result is computed afresh from
 * them, so the geometry must be set before a result that needs the envelope volume is asked for.
 * Methods A, B and C differ only in the cut-cell volume they hand to the shared open-cell formula:
 * from surface and cell size, from a recut, or zero. D fits a line through the cycles, while E
 * compares two volumes without any geometry.
 */
#include "pycnometry/cellumet.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr double cdNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double cdPi = 3.14159265358979323846;
// Mean chord length over cell diameter of a foam's cells.
constexpr double cdChordPerDiameter = 0.623;

// Overflow or a division by zero could give an infinity; mapping it to NaN leaves callers one
// failure value to test.
double FiniteOrNaN(double d) { return std::isfinite(d) ? d : cdNaN; }

} // namespace

void CCalcCellumetCommon::SetShape(NPyc::EShape eShape, std::array<double, 3> adSides, int iPieces) {
    // The latest geometry setter decides the mode; an entered volume stays stored but is ignored
    // from here on.
    m_eComputeVolume = NPyc::ceComputed;
    m_eShape = eShape;
    m_adSides = adSides;
    // A negative count becomes 0, which makes the computed envelope volume 0 and its percentages
    // NaN.
    m_iPieces = std::max(iPieces, 0);
}

void CCalcCellumetCommon::SetEnteredGeometryVolume(double dVolume) {
    m_eComputeVolume = NPyc::ceUserEntered;
    m_dEnteredVolume = dVolume;
}

void CCalcCellumetCommon::SetCubeGeometry(double dSide, int iPieces) {
    SetShape(NPyc::ceCube, {dSide}, iPieces);
}

void CCalcCellumetCommon::SetCylinderGeometry(double dDiameter, double dLength, int iPieces) {
    SetShape(NPyc::ceCylinder, {dDiameter, dLength}, iPieces);
}

void CCalcCellumetCommon::SetRectangleGeometry(double dLength, double dWidth, double dHeight, int iPieces) {
    SetShape(NPyc::ceRectangular, {dLength, dWidth, dHeight}, iPieces);
}

double CCalcCellumetCommon::GeometricVolume() const {
    if (m_eComputeVolume == NPyc::ceUserEntered)
        return m_dEnteredVolume;
    const auto &a = m_adSides;
    switch (m_eShape) {
    case NPyc::ceCube:
        return m_iPieces * a[0] * a[0] * a[0];
    case NPyc::ceCylinder:
        return m_iPieces * cdPi / 4 * a[0] * a[0] * a[1];
    default:
        return m_iPieces * a[0] * a[1] * a[2];
    }
}

double CCalcCellumetCommon::ClosedCellPercent(double dVolume) const {
    const double dGeometric = GeometricVolume();
    // The negated comparisons also reject NaN, which a plain "<= 0" test would let through.
    if (!(dGeometric > 0) || !(m_dResinDensity > 0))
        return cdNaN;
    // With 95 cm3 measured, 3 g at 1.5 g/cm3 and an envelope of 100 cm3, the walls take 2 cm3 and
    // the result is 93.
    return FiniteOrNaN((dVolume - m_dMass / m_dResinDensity) / dGeometric * 100);
}

double CCalcCellumetCommon::OpenPercent(double dVolume, double dCut) const {
    const double dUncut = GeometricVolume() - dCut;
    if (!(dUncut > 0))
        return cdNaN;
    return FiniteOrNaN((dUncut - dVolume) / dUncut * 100);
}

void CCalcCellumetMethodA::SetCubeSkins(int iSkins) { m_iCubeSkins = std::clamp(iSkins, 0, 6); }

void CCalcCellumetMethodA::SetCylinderSkins(int iSkins) { m_iCylinderSkins = std::clamp(iSkins, 0, 2); }

void CCalcCellumetMethodA::SetRectangleSkins(int iLarge, int iSmall, int iOther) {
    m_aiBoxSkins = {std::clamp(iLarge, 0, 2), std::clamp(iSmall, 0, 2), std::clamp(iOther, 0, 2)};
}

void CCalcCellumetMethodA::SetChordLength(double dChord) {
    m_eMeasureBy = NPyc::ceChordLength;
    m_dChordLength = dChord;
}

void CCalcCellumetMethodA::SetCellDiameter(double dDiameter) {
    m_eMeasureBy = NPyc::ceCellDiameter;
    m_dCellDiameter = dDiameter;
}

double CCalcCellumetMethodA::ActiveArea() const {
    // An entered area stands for the whole sample: neither skins nor the piece count is applied to
    // it.
    if (ComputeVolume() == NPyc::ceUserEntered)
        return m_dEnteredArea;
    const auto &a = Sides();
    double dArea;
    switch (Shape()) {
    case NPyc::ceCube:
        dArea = (6 - m_iCubeSkins) * a[0] * a[0];
        break;
    case NPyc::ceCylinder:
        dArea = cdPi * a[0] * a[1] + (2 - m_iCylinderSkins) * cdPi / 4 * a[0] * a[0];
        break;
    default: {
        // Sorts a copy in descending order so that the skin counts meet the right faces whatever
        // order the sides were entered in. Sides 2, 5, 3 become 5, 3, 2, giving faces of 15
        // (large), 6 (small) and 10 (other).
        std::array<double, 3> ad = a;
        std::sort(ad.begin(), ad.end(), std::greater<double>());
        dArea = (2 - m_aiBoxSkins[0]) * ad[0] * ad[1] + (2 - m_aiBoxSkins[1]) * ad[1] * ad[2] +
                (2 - m_aiBoxSkins[2]) * ad[0] * ad[2];
    }
    }
    return Pieces() * dArea;
}

double CCalcCellumetMethodA::CellDiameter() const {
    return m_eMeasureBy == NPyc::ceCellDiameter ? m_dCellDiameter : m_dChordLength / cdChordPerDiameter;
}

double CCalcCellumetMethodA::CutCellVolume() const { return ActiveArea() * CellDiameter() / 2; }

double CCalcCellumetMethodA::OpenCellPercent(double dMeanVolume) const {
    return OpenPercent(dMeanVolume, CutCellVolume());
}

double CCalcCellumetMethodB::OpenCellPercent(double dMeanVolume, double dRecutMeanVolume) const {
    // For an envelope of 100, a volume of 30 and a recut volume of 25, the cut is 5 and the result
    // (95 - 30) / 95, about 68.4.
    return OpenPercent(dMeanVolume, dMeanVolume - dRecutMeanVolume);
}

double CCalcCellumetMethodC::OpenCellPercent(double dMeanVolume) const {
    return OpenPercent(dMeanVolume, 0.0);
}

double CCalcCellumetMethodD::AverageVolumeChange(const CNumVector<double> &cadVol,
                                                 const CNumVector<double> &cadP1,
                                                 const CNumVector<unsigned char> &cafExclude) const {
    const size_t uiCount = std::min(cadVol.Dim(), cadP1.Dim());
    double dN = 0, dSumP = 0, dSumV = 0, dMinP = HUGE_VAL, dMaxP = -HUGE_VAL;
    for (size_t i = 0; i < uiCount; ++i) {
        // Cycles beyond the end of the flags count as included, so an empty flag vector excludes
        // nothing.
        if (i < cafExclude.Dim() && cafExclude[i] != 0)
            continue;
        dN += 1;
        dSumP += cadP1[i];
        dSumV += cadVol[i];
        dMinP = std::min(dMinP, cadP1[i]);
        dMaxP = std::max(dMaxP, cadP1[i]);
    }
    // Equal pressures would leave dSumPP at zero and the slope undefined.
    if (dN < 2 || !(dMaxP > dMinP))
        return cdNaN;
    const double dMeanP = dSumP / dN, dMeanV = dSumV / dN;
    double dSumPP = 0, dSumPV = 0;
    for (size_t i = 0; i < uiCount; ++i) {
        if (i < cafExclude.Dim() && cafExclude[i] != 0)
            continue;
        dSumPP += (cadP1[i] - dMeanP) * (cadP1[i] - dMeanP);
        dSumPV += (cadP1[i] - dMeanP) * (cadVol[i] - dMeanV);
    }
    // The sign is kept: volumes 10 and 9.8 at pressures 2 and 4 give slope -0.1 times span 2, so
    // -0.2.
    return FiniteOrNaN(dSumPV / dSumPP * (dMaxP - dMinP));
}

double CCalcCellumetMethodD::PercentAverageVolumeChange(double dChange) const {
    const double dGeometric = GeometricVolume();
    return dGeometric > 0 ? FiniteOrNaN(dChange / dGeometric * 100) : cdNaN;
}

double CCalcCellumetMethodE::PercentFracturedCells(double dVolume1, double dVolume3) const {
    // Volumes of 8 and 7.6 give 5 per cent; a third volume above the first gives a negative result
    // when the first is positive.
    return dVolume1 != 0 ? FiniteOrNaN((dVolume1 - dVolume3) / dVolume1 * 100) : cdNaN;
}
