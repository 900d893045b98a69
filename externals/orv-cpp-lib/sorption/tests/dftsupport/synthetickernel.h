#pragma once
// A synthetic DFT kernel whose pore filling is known by construction. A pore of width w (Å)
// fills in a logistic step in ln p around p_w = exp(-c / w):
//     f(p, w) = 1 / (1 + exp(-(ln p + c / w) / s)),
// and its kernel value, the gas (cm³ STP) adsorbed per m² of pore wall, is
//     K(p, w) = rho * 22414 * w * 1e-4 / g * f(p, w),   g = 4 for cylinders, 2 for slits,
// so that the density of the adsorbate in the pore is rho * f: a pore counts as filled
// (density >= rho / 2) exactly from p_w on.

#include "dftmodelwriter.h"

#include <cstdint>
#include <vector>

namespace NDFTTest {

struct SSyntheticKernel {
    std::vector<double> vdWidths;    // pore widths, Å, ascending
    std::vector<double> vdPressures; // relative pressures, ascending
    uint16_t uiGeometry = 0;         // EDFTGeometry
    double dRho = 0.02;              // density of the filled pore, mol/cm³
    double dC = 10;                  // Å: p_w = exp(-c / w)
    double dStep = 0.05;             // width of the step in ln p
};

// n values from dFirst to dLast, evenly spaced on a log scale (n >= 2).
std::vector<double> LogSpaced(double dFirst, double dLast, size_t n);

double FillingPressure(const SSyntheticKernel &rK, double dWidth);
double Filling(const SSyntheticKernel &rK, double dPressure, double dWidth);
double KernelValue(const SSyntheticKernel &rK, double dPressure, double dWidth);

// The quantity adsorbed (cm³ STP/g) at each pressure by pores with these wall areas (m²/g),
// one per width.
std::vector<double> Isotherm(const SSyntheticKernel &rK, const std::vector<double> &vdAreas,
                             const std::vector<double> &vdPressures);

// A model file of the kernel: pressures, widths, kernel, geometry and a minimum filling density
// of rho / 2; the header fields other than the geometry are taken from rHeader.
SModelFile ModelFile(const SSyntheticKernel &rK, const SModelFile &rHeader = SModelFile());

} // namespace NDFTTest
