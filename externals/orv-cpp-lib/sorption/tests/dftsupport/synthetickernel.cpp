/*
 * Evaluates a closed-form pore filling model and derives from it both a kernel file and the
 * isotherm of a given pore distribution. Both go through KernelValue, so a test can compare what
 * is computed from the file with wall areas it chose itself.
 */
#include "synthetickernel.h"

#include <cmath>
#include <stdexcept>

namespace NDFTTest {

namespace {
constexpr double cdMolarVolume = 22414.0; // cm³ STP per mole
} // namespace

std::vector<double> LogSpaced(double dFirst, double dLast, size_t n) {
    // The step divides by n - 1, and the logarithm needs a positive ratio.
    if (n < 2 || dFirst <= 0 || dLast <= 0)
        throw std::invalid_argument("LogSpaced: two positive ends and two values at least");
    std::vector<double> vd(n);
    const double dStep = std::log(dLast / dFirst) / static_cast<double>(n - 1);
    for (size_t i = 0; i < n; ++i)
        vd[i] = dFirst * std::exp(dStep * static_cast<double>(i));
    // Sets the end exactly, since the exponential may miss it by rounding.
    vd[n - 1] = dLast;
    return vd;
}

double FillingPressure(const SSyntheticKernel &rK, double dWidth) { return std::exp(-rK.dC / dWidth); }

double Filling(const SSyntheticKernel &rK, double dPressure, double dWidth) {
    return 1.0 / (1.0 + std::exp(-(std::log(dPressure) + rK.dC / dWidth) / rK.dStep));
}

double KernelValue(const SSyntheticKernel &rK, double dPressure, double dWidth) {
    const double dGeometryFactor = rK.uiGeometry == 1 ? 4.0 : 2.0;
    // The factor 1e-4 joins 1e-8 cm per Å with 1e4 cm² per m². A filled 20 Å slit at density 0.02
    // gives 0.44828.
    return rK.dRho * cdMolarVolume * dWidth * 1e-4 / dGeometryFactor * Filling(rK, dPressure, dWidth);
}

std::vector<double> Isotherm(const SSyntheticKernel &rK, const std::vector<double> &vdAreas,
                             const std::vector<double> &vdPressures) {
    std::vector<double> vd;
    for (double p : vdPressures) {
        double dSum = 0;
        // Stops at the shorter list, so widths without an area add nothing.
        for (size_t j = 0; j < rK.vdWidths.size() && j < vdAreas.size(); ++j)
            dSum += KernelValue(rK, p, rK.vdWidths[j]) * vdAreas[j];
        vd.push_back(dSum);
    }
    return vd;
}

SModelFile ModelFile(const SSyntheticKernel &rK, const SModelFile &rHeader) {
    SModelFile file = rHeader;
    file.uiGeometry = rK.uiGeometry;
    file.dRhoMin = rK.dRho / 2;
    file.vdPressures = rK.vdPressures;
    file.vdClasses = rK.vdWidths;
    // rHeader may bring its own kernel, which would otherwise stay in front.
    file.vdKernel.clear();
    for (double p : rK.vdPressures)
        for (double w : rK.vdWidths)
            file.vdKernel.push_back(KernelValue(rK, p, w));
    return file;
}

} // namespace NDFTTest
