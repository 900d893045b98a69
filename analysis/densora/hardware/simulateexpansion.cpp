#include "hardware/simulateexpansion.h"

#include "pycnometry/gascompressibility.h"

#include <cmath>

using NPyc::NP1P2P0::GasCompressibilityPsiaKelvin;

namespace {

// 273.15 as the single-precision constant it has always been, widened: 273.1499938964844.
constexpr double cdZeroCelsiusK = static_cast<double>(273.15f);
constexpr double cdRelativeTolerance = 1e-14;
// The iteration converges in a few steps for any Z near 1. The bound ends it for inputs it cannot
// settle on (not-a-number pressures, no free volume) and for a Z that flips in its last bits.
constexpr int ciMaxIterations = 100;

} // namespace

CSimulateExpansion::CSimulateExpansion(double dVS, double dVR, double dAlphaC, double dT0C, double dVI,
                                       double dAlphaI, double dT0I, double dVB)
    : m_dVS(dVS), m_dVR(dVR), m_dAlphaC(dAlphaC), m_dT0C(dT0C), m_dVI(dVI), m_dAlphaI(dAlphaI), m_dT0I(dT0I),
      m_dVB(dVB) {}

double CSimulateExpansion::EquilPressure(double dPS, double dPR, double dT, const CStr &cszGas) const {
    const double dTK = dT + cdZeroCelsiusK;
    const double dZS = GasCompressibilityPsiaKelvin(dPS, dTK, cszGas);
    const double dZR = GasCompressibilityPsiaKelvin(dPR, dTK, cszGas);

    // A volume grows by three times the linear coefficient.
    const double dChamberFactor = 1 + 3 * m_dAlphaC * (dT - m_dT0C);
    const double dVIT = (1 + 3 * m_dAlphaI * (dT - m_dT0I)) * m_dVI;
    const double dVSF = dChamberFactor * m_dVS - dVIT - m_dVB;
    const double dVRT = dChamberFactor * m_dVR;

    // The gas of both chambers spread over their joint volume, as pressure over Z: the result is
    // the pressure P at which P / Z(P) equals it.
    const double dP0 = (dVSF * dPS / dZS + dVRT * dPR / dZR) / (dVSF + dVRT);
    double dZPrev = 1;
    double dP = dP0;
    for (int i = 0; i < ciMaxIterations; ++i) {
        const double dZ = GasCompressibilityPsiaKelvin(dP, dTK, cszGas);
        const double dPNew = dZ * dP / dZPrev;
        // Relative, and true for 0 = 0: evacuated chambers end here at once.
        if (std::fabs(dPNew - dP) <= cdRelativeTolerance * std::fabs(dPNew))
            return dPNew;
        dZPrev = dZ;
        dP = dPNew;
    }
    return dP;
}
