#pragma once
// The Cellumet methods for cellular materials (foams): how much of a sample's envelope volume is
// open to the gas, from the pycnometer volume of the sample and its geometry. Lengths in cm,
// areas in cm2, volumes in cm3, mass in g, densities in g/cm3, pressures in psi, results in per
// cent. The calculators are plain values, all zero until set; a result that cannot be formed
// (no envelope volume, too few cycles) is NaN, never an exception.
//
// The forms (after the open-cell test methods for rigid cellular plastics):
// - envelope volume Vg: entered, or the shape's volume times the number of pieces;
// - closed cells: (V - m / resin density) / Vg * 100 for a pycnometer volume V (walls taken out);
// - C, no correction: open cells (Vg - V) / Vg * 100;
// - A, correction by cell size: the cells cut open at the cut (unskinned) surface, area A, hold
//   Vcut = A d / 2 for a cell diameter d (entered, or from the mean chord length t as t / 0.623);
//   open cells (Vg - V - Vcut) / (Vg - Vcut) * 100;
// - B, correction by recutting: the sample is cut again so that its cut surface doubles; the
//   volume lost, Vcut = V - Vrecut, is that of the cells opened by the first cuts; open cells as
//   for A;
// - D, compressibility test: the least-squares line of the cycle volumes over their fill
//   pressures gives the volume change over the pressures tested (slope times their span); its
//   per cent of Vg is the result;
// - E, cell fracture test: the first cycle runs at a pressure that breaks cells, the third at a
//   low one; fractured cells (V1 - V3) / V1 * 100.

#include "num/numvector.h"

#include <array>
#include <cstdint>

namespace NPyc {

enum EMeasureBy : std::uint16_t { ceChordLength, ceCellDiameter };
enum EComputeVolume : std::uint16_t { ceComputed, ceUserEntered };
enum EShape : std::uint16_t { ceCube, ceCylinder, ceRectangular };

// The cycles of one run as the methods take them, one entry per cycle in order: volume (cm3),
// fill and expansion pressures relative to the cycle's P0 (psig), elapsed time (s), exclusion
// flag (non-zero: excluded).
struct SCellumetRaw {
    CNumVector<double> adVol;
    CNumVector<double> adP1;
    CNumVector<double> adP2;
    CNumVector<unsigned int> aulTime;
    CNumVector<unsigned char> afExclude;
};

} // namespace NPyc

// What every method knows of the sample: its envelope (geometric) volume, mass and the density of
// its cell walls.
class CCalcCellumetCommon {
public:
    double GeometricVolume() const;
    void SetEnteredGeometryVolume(double dVolume);
    // iPieces: how many such pieces make the sample.
    void SetCubeGeometry(double dSide, int iPieces);
    void SetCylinderGeometry(double dDiameter, double dLength, int iPieces);
    void SetRectangleGeometry(double dLength, double dWidth, double dHeight, int iPieces);
    void SetSampleMass(double dMass) { m_dMass = dMass; }
    void SetResinDensity(double dDensity) { m_dResinDensity = dDensity; }

    double SampleMass() const { return m_dMass; }
    double ResinDensity() const { return m_dResinDensity; }
    NPyc::EComputeVolume ComputeVolume() const { return m_eComputeVolume; }
    NPyc::EShape Shape() const { return m_eShape; }
    // Closed cells in per cent of Vg for a pycnometer volume; NaN without Vg or resin density.
    double ClosedCellPercent(double dVolume) const;

protected:
    // (Vg - dVolume - dCut) / (Vg - dCut) * 100; NaN when Vg - dCut is not above 0.
    double OpenPercent(double dVolume, double dCut) const;
    // The sides of the shape (unused ones 0) and the number of pieces.
    const std::array<double, 3> &Sides() const { return m_adSides; }
    int Pieces() const { return m_iPieces; }

private:
    void SetShape(NPyc::EShape eShape, std::array<double, 3> adSides, int iPieces);

    NPyc::EComputeVolume m_eComputeVolume = NPyc::ceComputed;
    NPyc::EShape m_eShape = NPyc::ceCube;
    std::array<double, 3> m_adSides = {}; // cube: side; cylinder: diameter, length; box: three sides
    int m_iPieces = 0;
    double m_dEnteredVolume = 0.0;
    double m_dMass = 0.0;
    double m_dResinDensity = 0.0;
};

class CCalcCellumetMethodA : public CCalcCellumetCommon {
public:
    // Taken in place of the computed area when the envelope volume is entered.
    void SetEnteredGeometryArea(double dArea) { m_dEnteredArea = dArea; }
    // Skinned faces, which are not cut: of a cube 0 to 6, of a cylinder its ends (0 to 2), of a box
    // its two largest, two smallest and two other faces (0 to 2 each); held to those ranges.
    void SetCubeSkins(int iSkins);
    void SetCylinderSkins(int iSkins);
    void SetRectangleSkins(int iLarge, int iSmall, int iOther);
    void SetChordLength(double dChord);
    void SetCellDiameter(double dDiameter);

    // The cut surface of all pieces.
    double ActiveArea() const;
    NPyc::EMeasureBy MeasureBy() const { return m_eMeasureBy; }
    // The cell diameter entered, or derived from the chord length.
    double CellDiameter() const;
    // The volume of the cells cut open at the active area.
    double CutCellVolume() const;
    double OpenCellPercent(double dMeanVolume) const;

private:
    double m_dEnteredArea = 0.0;
    int m_iCubeSkins = 0;
    int m_iCylinderSkins = 0;
    std::array<int, 3> m_aiBoxSkins = {}; // large, small, other
    NPyc::EMeasureBy m_eMeasureBy = NPyc::ceChordLength;
    double m_dChordLength = 0.0;
    double m_dCellDiameter = 0.0;
};

class CCalcCellumetMethodB : public CCalcCellumetCommon {
public:
    double OpenCellPercent(double dMeanVolume, double dRecutMeanVolume) const;
};

class CCalcCellumetMethodC : public CCalcCellumetCommon {
public:
    double OpenCellPercent(double dMeanVolume) const;
};

class CCalcCellumetMethodD : public CCalcCellumetCommon {
public:
    // The fitted volume change (cm3) over the span of the fill pressures of the cycles that are not
    // excluded; NaN with fewer than two of them or without a spread of pressures.
    double AverageVolumeChange(const CNumVector<double> &cadVol, const CNumVector<double> &cadP1,
                               const CNumVector<unsigned char> &cafExclude) const;
    // dChange in per cent of the envelope volume; NaN without one.
    double PercentAverageVolumeChange(double dChange) const;
};

class CCalcCellumetMethodE : public CCalcCellumetCommon {
public:
    double PercentFracturedCells(double dVolume1, double dVolume3) const;
};
