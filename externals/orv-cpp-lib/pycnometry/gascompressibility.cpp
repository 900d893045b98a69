// Second virial coefficients:
// - nitrogen: the correlation of Tsonopoulos (AIChE J. 20, 1974) for normal fluids from the
//   critical temperature and pressure and the acentric factor; it puts the Boyle temperature
//   (B = 0) at 329 K against 327 K measured;
// - helium: a constant 11.8 cm3/mol. Helium's coefficient changes by only a few per cent between
//   0 and 100 degrees C; at 30 psia that moves Z by less than 1e-4.

#include "pycnometry/gascompressibility.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace NPyc {
namespace NP1P2P0 {
namespace {

constexpr double cdGasConstant = 8.314462618;        // J / (mol K)
constexpr double cdPascalPerPsi = 6894.757293168361; // 0.45359237 kg * 9.80665 m/s2 / (0.0254 m)^2

// Nitrogen's critical point and acentric factor.
constexpr double cdN2CriticalK = 126.192;
constexpr double cdN2CriticalPa = 3.3958e6;
constexpr double cdN2Acentric = 0.0372;

constexpr double cdHeliumB = 11.8e-6; // m3/mol

enum class EGas { ceIdeal, ceHelium, ceNitrogen };

EGas FindGas(const CStr &cszGas) {
    std::string sz = cszGas.GetStringPtr();
    std::transform(sz.begin(), sz.end(), sz.begin(), [](unsigned char c) { return std::tolower(c); });
    if (sz == "helium" || sz == "he")
        return EGas::ceHelium;
    if (sz == "nitrogen" || sz == "n2")
        return EGas::ceNitrogen;
    return EGas::ceIdeal;
}

// B in m3/mol from the reduced temperature's two terms, simple fluid and correction.
double TsonopoulosB(double dKelvin, double dCriticalK, double dCriticalPa, double dAcentric) {
    const double dTr = dKelvin / dCriticalK;
    const double dTr2 = dTr * dTr, dTr3 = dTr2 * dTr, dTr8 = std::pow(dTr, 8);
    const double dF0 = 0.1445 - 0.330 / dTr - 0.1385 / dTr2 - 0.0121 / dTr3 - 0.000607 / dTr8;
    const double dF1 = 0.0637 + 0.331 / dTr2 - 0.423 / dTr3 - 0.008 / dTr8;
    return cdGasConstant * dCriticalK / dCriticalPa * (dF0 + dAcentric * dF1);
}

} // namespace

double GasCompressibilityPsiaKelvin(double dPsia, double dKelvin, const CStr &cszGas) {
    double dB;
    switch (FindGas(cszGas)) {
    case EGas::ceHelium:
        dB = cdHeliumB;
        break;
    case EGas::ceNitrogen:
        dB = TsonopoulosB(dKelvin, cdN2CriticalK, cdN2CriticalPa, cdN2Acentric);
        break;
    default:
        return 1.0;
    }
    return 1.0 + dB * dPsia * cdPascalPerPsi / (cdGasConstant * dKelvin);
}

} // namespace NP1P2P0
} // namespace NPyc
